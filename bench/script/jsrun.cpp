// A program that only runs a script: reads the file named by its argument, evaluates it in a
// fresh context and prints the completion value (or the error) on standard output. The
// whole-process side of the JavaScript benchmark, and the measure of the engine's start-up.
#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esproperties.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    // --memory-limit <MiB> replaces the engine's default limit; --time prints a second line,
    // "evaluated in <ms> ms": the evaluation alone, compiling included, without the process's
    // start.
    qint64 limit = 0;
    bool timed = false;
    for (;;) {
        if (argc >= 3 && std::strcmp(argv[1], "--memory-limit") == 0) {
            limit = std::atoll(argv[2]) << 20;
            argv += 2;
            argc -= 2;
        } else if (argc >= 2 && std::strcmp(argv[1], "--time") == 0) {
            timed = true;
            ++argv;
            --argc;
        } else {
            break;
        }
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--memory-limit MiB] [--time] <script.js>\n", argv[0]);
        return 2;
    }
    // Read with stdio: opening through QFile would set up the locale's text codec first.
    std::FILE *file = std::fopen(argv[1], "rb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
        return 2;
    }
    QByteArray bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, int(n));
    std::fclose(file);
    const QString source = QString::fromUtf8(bytes);
    ESContext context;
    context.initialise();
    if (limit > 0)
        context.setMemoryLimit(limit);
    ESResult result;
    const auto start = std::chrono::steady_clock::now();
    try {
        result = context.evaluate(QString::fromUtf8(argv[1]), source);
    } catch (const ESFatalError &error) {
        std::printf("fatal: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    const std::chrono::duration<double, std::milli> evaluation
            = std::chrono::steady_clock::now() - start;
    if (result.kind == ESResult::Normal) {
        std::printf("%s\n", toString(&context, result.value).toUtf8().constData());
        if (timed)
            std::printf("evaluated in %.3f ms\n", evaluation.count());
        return 0;
    }
    // An error object shows its message and line; any other thrown value its text.
    QString text = toString(&context, result.value);
    if (result.value.isObject() && result.value.object) {
        const auto property = [&](const char *name) {
            return getProperty(&context, result.value.object, internString(QLatin1String(name)));
        };
        text = toString(&context, property("message")) + QStringLiteral(" (line ")
               + toString(&context, property("lineNumber")) + QLatin1Char(')');
    }
    std::printf("error: %s\n", text.toUtf8().constData());
    return 1;
}
