// Opens arbitrary bytes as a package archive and reads every member: whatever the bytes, the
// reader must end in an HException, never in a crash, a hang or an outsized allocation.
#include "foundation/archive/packagearchive.h"
#include "foundation/hexception.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <unistd.h>

namespace {

// Members claiming more than this are skipped: memory follows the data that really
// decompresses, and a bzip2 bomb of a few bytes would only spend the fuzzer's time.
const quint32 LargestMemberRead = 64u << 20;

const QString &inputPath()
{
    static const QString path
            = QDir::temp().filePath(QStringLiteral("fuzz-packagearchive-%1.bin").arg(::getpid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(inputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    isPackageArchiveFile(inputPath());
    try {
        PackageArchive archive(inputPath());
        archive.findPackageDescription();
        for (PackageArchiveFile *member : archive.files()) {
            if (member->size() > LargestMemberRead)
                continue;
            try {
                const QByteArray bytes = archive.readFile(member);
                if (quint32(bytes.size()) != member->size())
                    __builtin_trap();
            } catch (const HException &) {
            }
        }
    } catch (const HException &) {
    }
    return 0;
}
