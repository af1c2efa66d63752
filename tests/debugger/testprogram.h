#pragma once

// The C program the debugger tests examine, compiled at test time with gcc -g.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

inline const char *testProgramSource()
{
    return R"(#include <stdio.h>
#include <string.h>

struct point {
    int x;
    unsigned flags;
    char label[8];
};

struct point origin = { 3, 0x0F, "origin" };
int numbers[5] = { 1, 2, 3, 4, 5 };
const char *greeting = "hello";
static int calls;

int factorial(int n)
{
    calls++;
    if (n <= 1)
        return 1; /* line 19: the innermost call */
    return n * factorial(n - 1); /* line 20 */
}

int main(void)
{
    struct point *p = &origin;
    int total = 0;
    for (int i = 0; i < 5; ++i)
        total += numbers[i];
    p->x = total; /* line 29 */
    total = factorial(4);
    printf("%d %s %d\n", total, greeting, p->x);
    return 0;
}
)";
}

// A C program that says once that it loops (it makes the file "<program>.spinning"), then
// loops for ever in spin(); given an argument, it exits with 7 after 0.2 s instead.
inline const char *loopingProgramSource()
{
    return R"(#include <stdio.h>
#include <unistd.h>
volatile unsigned long turns;

void spin(void)
{
    for (;;)
        ++turns; /* line 8 */
}

int main(int argc, char **argv)
{
    char name[4096];
    if (argc > 1) { usleep(200000); return 7; }
    snprintf(name, sizeof name, "%s.spinning", argv[0]);
    fclose(fopen(name, "w"));
    spin();
    return 0;
}
)";
}

// The looping program's lines (from 1): the loop's body, and a line it never reaches.
constexpr int loopingProgramLoopLine = 8;
constexpr int loopingProgramUnreachedLine = 18;

// Compiles a C source into the folder under the name (the source beside it as <name>.c); the
// executable's path, or an empty text with the reason in error.
inline QString compileProgramIn(const QString &folder,
                                const QByteArray &sourceText,
                                const QString &name,
                                QString &error,
                                const QStringList &flags = QStringList())
{
    const QString source = folder + QLatin1Char('/') + name + QStringLiteral(".c");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(sourceText) < 0) {
        error = QStringLiteral("cannot write ") + source;
        return QString();
    }
    file.close();
    const QString executable = folder + QLatin1Char('/') + name;
    QProcess gcc;
    gcc.setWorkingDirectory(folder);
    gcc.start(QStringLiteral("gcc"),
              QStringList{QStringLiteral("-g"), QStringLiteral("-O0")} + flags
                      + QStringList{QStringLiteral("-o"), executable, source});
    if (!gcc.waitForFinished(120000) || gcc.exitCode() != 0) {
        error = QStringLiteral("gcc failed: ") + QString::fromLocal8Bit(gcc.readAllStandardError());
        return QString();
    }
    return executable;
}

// The same into a temporary folder.
inline QString compileProgram(const QTemporaryDir &dir,
                              const QByteArray &sourceText,
                              const QString &name,
                              QString &error,
                              const QStringList &flags = QStringList())
{
    return compileProgramIn(dir.path(), sourceText, name, error, flags);
}

// Compiles the program into dir; the executable's path, or an empty text with the reason in
// error.
inline QString compileTestProgram(const QTemporaryDir &dir,
                                  QString &error,
                                  const QStringList &flags = QStringList())
{
    return compileProgram(dir, testProgramSource(), QStringLiteral("program"), error, flags);
}
