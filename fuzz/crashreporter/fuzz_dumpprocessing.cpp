// Feeds arbitrary bytes to the crash reporter both as a minidump and as a symbol archive:
// neither may crash it, hang it or make it allocate more than the bytes justify.
#include "crashreporter/crashinformation.h"
#include "crashreporter/dumpprocessing.h"
#include "crashreporter/symbolarchive.h"
#include "foundation/hexception.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <iostream>
#include <unistd.h>

namespace {

const quint32 LargestMemberRead = 64u << 20;

const QString &inputPath()
{
    static const QString path
            = QDir::temp().filePath(QStringLiteral("fuzz-dumpprocessing-%1.bin").arg(::getpid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::ostringstream processorLog;
    static const bool quiet = [] {
        std::clog.rdbuf(processorLog.rdbuf());
        std::cerr.rdbuf(processorLog.rdbuf());
        return true;
    }();
    Q_UNUSED(quiet)
    {
        QFile file(inputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    SymbolArchive unopened;
    processCrashDump(inputPath(), &unopened);

    try {
        SymbolArchive archive;
        archive.open(inputPath());
        for (PackageArchiveFile *member : archive.files()) {
            if (member->size() <= LargestMemberRead)
                archive.readFile(member);
        }
    } catch (const HException &) {
    }
    // One dump per run is what the streams are made for; the fuzzer makes thousands.
    crashInfoStream().str(std::string());
    processorLog.str(std::string());
    return 0;
}
