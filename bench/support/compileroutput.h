/*
 * Builds a list of exactly count lines by appending whole blocks of five or seven lines until
 * there are enough, then cutting off the surplus; every varying figure comes from one generator
 * local to the call, so nothing carries over between calls.
 */
#pragma once

// Made-up but realistic build output for the log benchmarks: the progress lines of a build
// tool and gcc's diagnostics with colour forced (function context, an unused-variable
// warning with its source excerpt and caret line), and, every errorEvery blocks, an error
// with its note. The same seed gives the same lines.

#include <QString>
#include <QStringList>

inline QStringList gccColouredOutput(int count, quint32 seed, int errorEvery = 0)
{
    QStringList lines;
    // The last block starts with at most count - 1 lines present and adds at most seven, so the 16
    // spare places cover the overshoot.
    lines.reserve(count + 16);
    quint32 x = seed;
    // The unsigned product wraps modulo 2^32; the low eight bits are dropped because in such a
    // generator they repeat after short periods. Adding or reordering calls changes all later
    // output for a seed.
    const auto next = [&x] {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % 100000u;
    };
    int block = 0;
    while (lines.size() < count) {
        const QString file = QStringLiteral("src/module%1/source%2.c").arg(next() % 40).arg(next());
        const QString name = QStringLiteral("value%1").arg(next());
        const int line = int(next() % 2000) + 1;
        const int column = int(next() % 60) + 1;
        lines << QStringLiteral("\x1b[32m[ %1%]\x1b[0m Building C object %2.o")
                         .arg(next() % 100, 3)
                         .arg(file);
        lines << QStringLiteral("\x1b[01m\x1b[K%1:\x1b[m\x1b[K In function '\x1b[01m\x1b[Kmain"
                                "\x1b[m\x1b[K':")
                         .arg(file);
        lines << QStringLiteral("\x1b[01m\x1b[K%1:%2:%3:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: "
                                "\x1b[m\x1b[Kunused variable '\x1b[01m\x1b[K%4\x1b[m\x1b[K' "
                                "[\x1b[01;35m\x1b[K-Wunused-variable\x1b[m\x1b[K]")
                         .arg(file)
                         .arg(line)
                         .arg(column)
                         .arg(name);
        // Padding the number to four places, enough for 2000, keeps the bar and the name above the
        // next line's bar and caret.
        lines << QStringLiteral(" %1 |     int \x1b[01;35m\x1b[K%2\x1b[m\x1b[K = 0;")
                         .arg(line, 4)
                         .arg(name);
        lines << QStringLiteral("      |         \x1b[01;35m\x1b[K^~~~~~~~\x1b[m\x1b[K");
        // Testing errorEvery first avoids a modulo by zero; with 3, blocks 3, 6, 9 get the error.
        if (errorEvery > 0 && ++block % errorEvery == 0) {
            lines << QStringLiteral("\x1b[01m\x1b[K%1:%2:%3:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror: "
                                    "\x1b[m\x1b[K'\x1b[01m\x1b[K%4\x1b[m\x1b[K' undeclared "
                                    "(first use in this function)")
                             .arg(file)
                             .arg(line + 3)
                             .arg(column)
                             .arg(name);
            lines << QStringLiteral("\x1b[01m\x1b[K%1:%2:%3:\x1b[m\x1b[K \x1b[01;36m\x1b[Knote: "
                                    "\x1b[m\x1b[Keach undeclared identifier is reported only "
                                    "once for each function it appears in")
                             .arg(file)
                             .arg(line + 3)
                             .arg(column);
        }
    }
    // With count 12 and no errors, three blocks give 15 lines and the last three go, so the output
    // may end inside a block.
    lines.erase(lines.begin() + count, lines.end());
    return lines;
}
