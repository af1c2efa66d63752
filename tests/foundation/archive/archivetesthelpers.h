#pragma once

#include "testdeadlines.h"

#include "../../support/testfiles.h"
#include "foundation/hexception.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

// The text an HException carries, whatever string type holds it.
inline QByteArray messageOf(const HException &e)
{
    return QByteArray(e.message.data(), int(e.message.size()));
}

// Runs the statement and compares the text of the HException it throws; an empty text when
// nothing was thrown.
#define COMPARE_HEXCEPTION(statement, text) \
    do { \
        QByteArray thrown_; \
        try { \
            statement; \
        } catch (const HException &e_) { \
            thrown_ = messageOf(e_); \
        } \
        QCOMPARE(thrown_, QByteArray(text)); \
    } while (false)

// Runs a program and gives its standard output; fails the test when it does not succeed.
inline QByteArray runTool(const QString &program,
                          const QStringList &arguments,
                          const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(childDeadlineMs))
        return QByteArray("<cannot start ") + program.toUtf8() + '>';
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(childDeadlineMs);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return QByteArray("<failed>");
    }
    return process.readAllStandardOutput();
}

// Python from the system, never a user's environment, for the independent cross-checks.
inline QByteArray runPython(const QString &script,
                            const QStringList &arguments = {},
                            const QByteArray &input = QByteArray())
{
    return runTool(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral("-c"), script} + arguments,
                   input);
}

// Data that compresses somewhat but not trivially, the same for a given seed.
inline QByteArray sampleData(int size, uint seed = 1)
{
    QByteArray data(size, Qt::Uninitialized);
    uint x = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        data[i] = char("abcdefgh \n"[(x >> 16) % 10] + ((x >> 28) & 1));
    }
    return data;
}

// Open file descriptors of this process, to see that files are closed exactly once.
inline int openDescriptorCount()
{
    return QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
            .size();
}
