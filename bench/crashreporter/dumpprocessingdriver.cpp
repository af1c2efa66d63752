// dumpprocessingdriver ARCHIVE DUMP
// The crash reporter's dump processing as a whole process, for the benchmark to set beside the
// minidump processor's own tool: opens the symbol archive, processes the dump through it and
// writes the crash information to standard output. Exit status 0 when the dump was processed.
#include "crashreporter/crashinformation.h"
#include "crashreporter/dumpprocessing.h"
#include "crashreporter/symbolarchive.h"
#include "foundation/hexception.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dumpprocessingdriver ARCHIVE DUMP\n");
        return 2;
    }
    SymbolArchive archive;
    try {
        archive.open(QString::fromLocal8Bit(argv[1]));
        if (!processCrashDump(QString::fromLocal8Bit(argv[2]), &archive))
            return 1;
    } catch (const HException &) {
        return 1;
    }
    const std::string text = crashInfoStream().str();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
