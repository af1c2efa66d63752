#include "crashreporter/symbolarchive.h"

#include "foundation/hexception.h"
#include "platform/platformnames.h"

#include <QDate>
#include <QTime>
#include <QtEndian>

#include <sys/stat.h>

namespace {

const quint32 Magic = 0x004D7953; // "SyM" and a zero byte
const char Version = 1;
const int HeaderSize = 13;

// What one symbol archive may cost to read. An archive holds one text symbol file for each
// module of the product, and a module's symbols are tens of megabytes at most (those of a
// 47 MB web engine library are 34 MB, compressing 10 to 12 times); a damaged or hostile
// archive that claims more fails with a clear error rather than taking memory and minutes.
PackageArchiveReadLimits symbolArchiveLimits()
{
    PackageArchiveReadLimits limits;
    limits.maximumMembers = 16384;
    limits.maximumMemberSize = 512u << 20;
    limits.maximumExpansion = 64;
    return limits;
}

} // namespace

SymbolArchive::SymbolArchive()
{
    setReadLimits(symbolArchiveLimits());
}

SymbolArchive::~SymbolArchive() = default;

QString SymbolArchive::entryName(const QString &debugFile, const QString &identifier)
{
    const int slash = std::max(debugFile.lastIndexOf(QLatin1Char('/')),
                               debugFile.lastIndexOf(QLatin1Char('\\')));
    const QString base = debugFile.mid(slash + 1);
    QString stem = base;
    if (stem.endsWith(QLatin1String(".pdb"), Qt::CaseInsensitive))
        stem.chop(4);
    return base + QLatin1Char('/') + identifier + QLatin1Char('/') + stem + QLatin1String(".sym");
}

// The file belongs to the archive, which closes it once whatever happens here.
void SymbolArchive::readUserHeader(FILE *file)
{
    char header[HeaderSize];
    if (std::fread(header, 1, HeaderSize, file) != HeaderSize)
        throw HException("cannot read user header header");
    if (qFromLittleEndian<quint32>(header) != Magic)
        throw HException("not a symbol file");
    if (header[4] != Version)
        throw HException("invalid symbol file version");
    const quint32 length = qFromLittleEndian<quint32>(header + 5);

    // The length is believed only as far as the file really holds bytes.
    struct stat status;
    const off_t position = ftello(file);
    if (length == 0 || ::fstat(fileno(file), &status) != 0 || position < 0
        || status.st_size < position || quint64(status.st_size - position) < length) {
        throw HException("cannot read build version string");
    }
    QByteArray text(int(length), Qt::Uninitialized);
    if (std::fread(text.data(), 1, length, file) != length)
        throw HException("cannot read build version string");
    buildDescription = QString::fromLatin1(text);
}

void SymbolArchive::writeUserHeader(FILE *file)
{
    const QString description = QLatin1String("OS: ") + Platform::platformName() + QLatin1Char(' ')
                                + Platform::architectureName() + QLatin1String("\nDate: ")
                                + QDate::currentDate().toString(Qt::TextDate) + QLatin1Char(' ')
                                + QTime::currentTime().toString(Qt::TextDate);
    const QByteArray bytes = description.toLatin1();
    char header[HeaderSize] = {};
    qToLittleEndian<quint32>(Magic, header);
    header[4] = Version;
    qToLittleEndian<quint32>(quint32(bytes.size()), header + 5);
    if (std::fwrite(header, 1, HeaderSize, file) != HeaderSize)
        throw HException("cannot write user header");
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) != size_t(bytes.size()))
        throw HException("cannot write build version string");
}
