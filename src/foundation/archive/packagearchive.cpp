/*
 * Reads, extracts, builds and saves package archives: a short header, then a usually compressed
 * content stream holding a table of contents followed by the members' data. Opening recognises the
 * format and turns the table into a list of members; the data itself is read later, by seeking in
 * the stream that stays open. Added members only refer to a file on disk until saving reads it.
 * Sizes and positions taken from an archive are checked against the read limits before use.
 * Extracting and saving both write a temporary file and rename it into place. Failures are thrown
 * as HException.
 */
#include "foundation/archive/packagearchive.h"
#include "foundation/archive/packagearchivecompressedinputfile.h"
#include "foundation/archive/packagearchivecompressedoutputfile.h"

#include "foundation/hexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// Two of these open a file directly. MagicVersion1 stands either at the start of an uncompressed
// archive or as the first word inside the zlib stream behind MagicCompressedVersion1.
const quint32 MagicVersion2 = 0x71F5C6B1;
const quint32 MagicCompressedVersion1 = 0xB231F47A;
const quint32 MagicVersion1 = 0x4152C3C8;

// 1024 bytes of name plus four 32-bit fields: data position, size, read-only flag and time.
const int Version1EntrySize = 1040;
const int Version1NameField = 1024;
// A 16-bit name length, then position, size, mode and time of 32 bits each: 2 + 4 * 4 = 18. The
// name follows the head.
const int Version2EntryHeadSize = 18;
// Only the first four bytes, the member count, are used; the rest is written as zeros.
const int Version2StreamHeadSize = 20;

// Write permission for owner, group and others; a member with none of them counts as read-only.
const quint32 WriteBits = 0222;
// The largest member a byte array can hold.
const quint32 MaximumMemberSize = 0x7FFFFFFFu - 64;
// Members are read in pieces at least this large, so that memory grows with the data that
// really arrives rather than with a size that a damaged file may claim.
const quint32 MinimumReadChunk = 1u << 20;

// A unique_ptr does not call its deleter for null, so an empty FileHandle needs no check here.
struct FileCloser
{
    void operator()(FILE *file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Being noreturn, it lets a function with a result end in a call to it, as createInputStream does.
[[noreturn]] void fail(const QByteArray &text)
{
    throw HException(text.constData());
}

// Member names are stored as Latin-1, the counterpart of fromLatin1 in readTableOfContents;
// characters outside that set do not survive saving.
QByteArray eightBit(const QString &text)
{
    return text.toLatin1();
}

// Paths on disk use the file system's encoding, unlike member names, so the two conversions must
// not be swapped.
QByteArray pathBytes(const QString &path)
{
    return QFile::encodeName(path);
}

quint32 readLE32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 readLE16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

void putLE32(char *p, quint32 value)
{
    qToLittleEndian<quint32>(value, p);
}

void putLE16(char *p, quint16 value)
{
    qToLittleEndian<quint16>(value, p);
}

// Opens a regular file for reading. Anything else is refused before a read could block:
// opening a FIFO waits for a writer, so the open itself does not block.
FILE *openRegularFile(const QString &path, off_t *size)
{
    const int fd = ::open(pathBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status;
    FILE *file = nullptr;
    // The check is made on the open descriptor rather than the path, so it describes the very file
    // that will be read. Blocking mode is restored for the reads that follow.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
        && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) {
        file = ::fdopen(fd, "rb");
    }
    // Until fdopen succeeds the descriptor still belongs to this function, whichever step failed.
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    *size = status.st_size;
    return file;
}

// Renames the file to path; without replace, a file that is already there is kept (errno
// EEXIST). Returns false on failure.
bool moveIntoPlace(const QByteArray &file, const QByteArray &path, bool replace)
{
    if (replace)
        return ::rename(file.constData(), path.constData()) == 0;
    // The kernel tests for an existing name and renames in one step, so a file appearing at the
    // last moment is not lost. Other errors leave errno for extractFile to examine.
    if (::renameat2(AT_FDCWD, file.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without the flag: a hard link fails on an existing name just the same.
    if ((errno != EINVAL && errno != ENOSYS) || ::link(file.constData(), path.constData()) != 0)
        return false;
    ::unlink(file.constData());
    return true;
}

QByteArray number(quint64 value)
{
    return QByteArray::number(value);
}

// The permission bits a newly made file gets from this process.
mode_t creationMode()
{
    // Used when the status file cannot be read or has no such line. The umask system call can only
    // report the mask by changing it, which would affect every thread for a moment.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The value after the six characters of "Umask:" is octal.
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(value);
            }
        }
    }
    // A mask of 027, for example, gives 0640.
    return 0666 & ~mask;
}

bool isSafeMemberName(const QString &name)
{
    // A null character would end the path early in the C calls, so the name checked would differ
    // from the name used.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || name.contains(QChar(0))) {
        return false;
    }
    // Both slashes count as separators and only whole parts are compared: "a\..\b" is refused,
    // "a..b" is accepted.
    const QStringList parts = name.split(QRegExp(QStringLiteral("[/\\\\]")));
    return !parts.contains(QStringLiteral(".."));
}

bool isInside(const QString &path, const QString &directory)
{
    // The added slash keeps "/data/outer" from counting as inside "/data/out". The root needs its
    // own case because adding a slash would give "//".
    return path == directory || path.startsWith(directory + QLatin1Char('/'))
           || directory == QLatin1String("/");
}

// True when a folder on the way from the directory to the member is a symbolic link that
// leads out of the directory.
bool leavesThroughLink(const QString &directory, const QString &name)
{
    // The result is empty when the directory does not exist yet, and then it cannot contain links.
    const QString root = QFileInfo(directory).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // The last part is the member itself and is not followed: extractFile replaces a link at that
    // place by renaming over it.
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        parts.removeLast();
    QString path = directory;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // Nothing can exist below a missing folder, so the walk ends. A dangling link also reports
        // that it does not exist, hence the second test.
        if (!info.exists() && !info.isSymLink())
            return false;
        if (info.isSymLink()) {
            const QString target = info.canonicalFilePath();
            // Links that stay below the directory are allowed; one whose target cannot be resolved
            // is treated as leading out.
            if (target.isEmpty() || !isInside(target, root))
                return true;
        }
    }
    return false;
}

} // namespace

// What is known of one member. The source decides where readFile finds the data: at dataPosition
// in the content stream, or in the file at sourcePath.
class PackageArchiveFileData
{
public:
    int source = PackageArchiveFile::InArchive;
    QString name;
    QString sourcePath;
    // Counted in the inflated content stream, table of contents included, not in the file on disk.
    quint32 dataPosition = 0;
    quint32 size = 0;
    quint32 mode = 0;
    // Seconds since the epoch, none for a member never given a time. Kept as the number: a
    // local QDateTime made for every entry of a large table of contents cost more than reading
    // the table.
    std::optional<qint64> modified;
};

namespace {

// The stored form of a member's time: whole seconds, 0 for none.
quint32 secondsOf(const PackageArchiveFileData &file)
{
    // Times before 1970 become 0 and times beyond 32 bits stay at the largest value instead of
    // wrapping round.
    return quint32(std::clamp<qint64>(file.modified.value_or(0), 0, 0xFFFFFFFFll));
}

} // namespace

// The state shared by all archive operations. The stream has to stay open as long as members with
// the source InArchive may be read, and the list owns its members.
class PackageArchiveData
{
public:
    std::unique_ptr<PackageArchiveIOFileInterface> stream;
    QList<PackageArchiveFile *> files;
    // An archive that was never opened is therefore saved as version 1 with zlib.
    qint32 version = 1;
    qint32 algorithm = PackageArchive::Zlib;
    PackageArchiveReadLimits limits;
    // How far the content stream of the open archive may be inflated.
    quint64 contentAllowance = ~quint64(0);
};

// --- PackageArchiveFile ---

PackageArchiveFile::PackageArchiveFile()
    : d(std::make_unique<PackageArchiveFileData>())
{}

PackageArchiveFile::~PackageArchiveFile() = default;

QString PackageArchiveFile::name() const
{
    return d->name;
}

QDateTime PackageArchiveFile::lastModified() const
{
    // A member without a time gives an invalid date, not the epoch.
    return d->modified ? QDateTime::fromSecsSinceEpoch(*d->modified) : QDateTime();
}

bool PackageArchiveFile::isReadOnly() const
{
    return (d->mode & WriteBits) == 0;
}

quint32 PackageArchiveFile::size() const
{
    return d->size;
}

quint32 PackageArchiveFile::mode() const
{
    return d->mode;
}

// --- PackageArchive ---

PackageArchive::PackageArchive(const QString &fileName, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PackageArchiveData>())
{
    // An empty name leaves an empty archive to be filled with addFile; otherwise the constructor
    // throws whatever open throws.
    if (!fileName.isEmpty())
        open(fileName, 0);
}

PackageArchive::~PackageArchive()
{
    close();
}

// Pointers obtained from files, findFile or addFile are invalid afterwards. The version, algorithm
// and limits are kept.
void PackageArchive::close()
{
    qDeleteAll(d->files);
    d->files.clear();
    d->stream.reset();
}

const QList<PackageArchiveFile *> &PackageArchive::files() const
{
    return d->files;
}

void PackageArchive::setReadLimits(const PackageArchiveReadLimits &limits)
{
    d->limits = limits;
}

const PackageArchiveReadLimits &PackageArchive::readLimits() const
{
    return d->limits;
}

// The end is an offset in the inflated content; one exactly at the allowance passes. Callers check
// before reading up to it, so an archive that expands too far is refused without being inflated
// that far.
void PackageArchive::checkContentEnd(quint64 end, const QByteArray &failure) const
{
    if (end > d->contentAllowance) {
        fail(failure + ": the archive's content would inflate beyond " + number(d->contentAllowance)
             + " bytes, " + number(d->limits.maximumExpansion) + " times its size on disk");
    }
}

qint32 PackageArchive::version() const
{
    return d->version;
}

qint32 PackageArchive::compressionAlgorithm() const
{
    return d->algorithm;
}

PackageArchiveFile *PackageArchive::findFile(const QString &name) const
{
    // The match is exact and case-sensitive; with duplicate names the first member wins.
    for (PackageArchiveFile *file : d->files) {
        if (file->d->name == name)
            return file;
    }
    return nullptr;
}

PackageArchiveFile *PackageArchive::findPackageDescription() const
{
    for (PackageArchiveFile *file : d->files) {
        if (file->d->name.endsWith(QLatin1String("_package.xml"), Qt::CaseSensitive))
            return file;
    }
    return nullptr;
}

// Takes over the file in every case: the stream gets it, or it is closed here before the
// exception. Callers must release their own handle first.
std::unique_ptr<PackageArchiveCompressedInputFile>
PackageArchive::createInputStream(qint32 algorithm, FILE *file)
{
    switch (algorithm) {
    case Zlib:
        return std::make_unique<PackageArchiveCompressedGzInputFile>(file);
    case Bzip2:
        return std::make_unique<PackageArchiveCompressedBzInputFile>(file);
    default:
        std::fclose(file);
        fail("unsupported compression algorithm");
    }
}

// Owns the file from the call on, as createInputStream does, even when the algorithm is unknown.
std::unique_ptr<PackageArchiveCompressedOutputFile>
PackageArchive::createOutputStream(qint32 algorithm, FILE *file, qint32 level)
{
    switch (algorithm) {
    case Zlib:
        return std::make_unique<PackageArchiveCompressedGzOutputFile>(file, level);
    case Bzip2:
        return std::make_unique<PackageArchiveCompressedBzOutputFile>(file, level);
    default:
        std::fclose(file);
        fail("unsupported compression algorithm");
    }
}

// Called before the archive header is written. Whatever is put here has to be consumed exactly by
// readUserHeader, or openStream will not find the magic number.
void PackageArchive::writeUserHeader(FILE *) {}

void PackageArchive::readUserHeader(FILE *) {}

// Recognises the format and returns the stream placed at the start of the table's entries for
// version 1, or at the table's own head for version 2. The count is set for version 1 only. An
// unknown format gives null, an unknown compression algorithm throws.
std::unique_ptr<PackageArchiveIOFileInterface> PackageArchive::openStream(const QString &fileName,
                                                                          qint32 startOffset,
                                                                          qint32 &version,
                                                                          quint32 &count)
{
    version = 0;
    off_t size = 0;
    FileHandle file(openRegularFile(fileName, &size));
    if (!file)
        return nullptr;
    if (startOffset != 0 && (startOffset < 0 || fseeko(file.get(), startOffset, SEEK_SET) != 0))
        return nullptr;
    d->contentAllowance = ~quint64(0);
    // A maximum expansion of 0 switches this limit off.
    if (d->limits.maximumExpansion != 0) {
        // Only the bytes from the offset on count. With 1000 bytes stored and an expansion of 100,
        // the allowance is 100000 bytes, or the minimum allowance if that is larger.
        const quint64 stored = quint64(std::max<off_t>(size - startOffset, 0));
        d->contentAllowance = std::max<quint64>(d->limits.minimumContentAllowance,
                                                stored * d->limits.maximumExpansion);
    }
    // The file stays ours whatever the hook does, so it is closed exactly once.
    readUserHeader(file.get());

    char head[8];
    if (std::fread(head, 1, sizeof head, file.get()) != sizeof head)
        return nullptr;
    const quint32 magic = readLE32(head);
    std::unique_ptr<PackageArchiveIOFileInterface> stream;
    if (magic == MagicVersion2) {
        // The upper four bits hold the algorithm and the lower twelve the version: 0x1002 means
        // algorithm 1, version 2.
        const quint16 field = readLE16(head + 4);
        d->algorithm = field >> 12;
        d->version = field & 0xFFF;
        version = d->version;
        stream = createInputStream(d->algorithm, file.release());
    } else if (magic == MagicCompressedVersion1) {
        // The size hint is read only to get past it; its value is not used.
        char sizeHint[4];
        if (std::fread(sizeHint, 1, sizeof sizeHint, file.get()) != sizeof sizeHint)
            return nullptr;
        stream = createInputStream(Zlib, file.release());
        char content[8];
        // The real version 1 head lies inside the compressed data. If it is absent, version stays
        // 0 and the result is null.
        if (stream->read(content, sizeof content) == sizeof content
            && readLE32(content) == MagicVersion1) {
            version = d->version = 1;
            count = readLE32(content + 4);
        }
    } else {
        // An uncompressed archive: the eight bytes already read are its magic number and member
        // count, so the entries come next.
        stream = std::make_unique<PackageArchiveIOFile>(file.release());
        if (magic == MagicVersion1) {
            version = d->version = 1;
            count = readLE32(head + 4);
        }
    }
    if (version == 1 || version == 2)
        return stream;
    return nullptr;
}

void PackageArchive::open(const QString &fileName, qint32 startOffset)
{
    try {
        // The previous content is dropped first, even if the new file then turns out to be
        // unreadable.
        close();
        const QFileInfo info(fileName);
        if (!info.exists())
            fail(pathBytes(fileName) + " does not exist");
        if (!info.isFile())
            fail(pathBytes(fileName) + " is not a regular file");
        qint32 version = 0;
        quint32 count = 0;
        d->stream = openStream(fileName, startOffset, version, count);
        if (!d->stream)
            fail("unsupported package file format");
        readTableOfContents(version, count);
    } catch (const HException &) {
        // A table that failed halfway must not leave some of its members listed.
        close();
        throw;
    }
}

// The list takes ownership. Duplicate names are not looked for here; addFile does that itself.
PackageArchiveFile *PackageArchive::appendFile(const QString &name)
{
    auto *file = new PackageArchiveFile;
    file->d->name = name;
    d->files.append(file);
    return file;
}

void PackageArchive::readTableOfContents(qint32 version, quint32 count)
{
    PackageArchiveIOFileInterface &stream = *d->stream;
    // Applied before any entry is read, so an absurd count is refused without allocating members.
    const auto checkCount = [this](quint32 count) {
        if (count > d->limits.maximumMembers) {
            fail("the archive lists " + number(count) + " members, more than the limit of "
                 + number(d->limits.maximumMembers));
        }
    };
    if (version == 1) {
        checkCount(count);
        // Eight bytes of head and 1040 for each entry: ten members need 10408 bytes. The 64-bit
        // arithmetic keeps a large count from wrapping.
        checkContentEnd(8 + quint64(count) * Version1EntrySize, "bad table of contents");
        // Entries are read one at a time: the count is only believed as far as the stream
        // really holds entries.
        char entry[Version1EntrySize];
        for (quint32 i = 0; i < count; ++i) {
            if (stream.read(entry, Version1EntrySize) != Version1EntrySize)
                fail("bad table of contents");
            // The name ends at its first null byte, or fills all 1024 bytes if there is none.
            PackageArchiveFile *file = appendFile(
                    QString::fromLatin1(entry, int(qstrnlen(entry, Version1NameField))));
            file->d->dataPosition = readLE32(entry + 1024);
            file->d->size = readLE32(entry + 1028);
            // Version 1 stores just a read-only flag, so plain permissions are made up from it.
            file->d->mode = entry[1032] ? 0444 : 0666;
            file->d->modified = readLE32(entry + 1036);
        }
        return;
    }
    char head[Version2StreamHeadSize];
    if (stream.read(head, Version2StreamHeadSize) != Version2StreamHeadSize)
        fail("bad header");
    // Version 2 keeps its count inside the stream, so the argument is replaced.
    count = readLE32(head);
    checkCount(count);
    quint64 end = Version2StreamHeadSize + quint64(count) * Version2EntryHeadSize;
    checkContentEnd(end, "bad table of contents");
    char entry[Version2EntryHeadSize];
    // Large enough for the longest name a 16-bit length can describe, 65535 bytes.
    char name[0x10000];
    for (quint32 i = 0; i < count; ++i) {
        if (stream.read(entry, Version2EntryHeadSize) != Version2EntryHeadSize)
            fail("bad table of contents");
        const int length = readLE16(entry);
        // Name lengths become known one by one, so the end of the table moves on and is checked
        // again before each name is read.
        end += quint64(length);
        checkContentEnd(end, "bad table of contents");
        if (stream.read(name, length) != length)
            fail("bad table of contents");
        PackageArchiveFile *file = appendFile(QString::fromLatin1(name, length));
        file->d->dataPosition = readLE32(entry + 2);
        file->d->size = readLE32(entry + 6);
        file->d->mode = readLE32(entry + 10);
        file->d->modified = readLE32(entry + 14);
    }
}

// Returns the whole member or throws, never a part of it. A null member gives an empty array.
QByteArray PackageArchive::readFile(PackageArchiveFile *file)
{
    if (!file)
        return QByteArray();
    const PackageArchiveFileData &member = *file->d;
    if (member.source == PackageArchiveFile::OnDisk) {
        QFile source(member.sourcePath);
        if (!source.open(QIODevice::ReadOnly))
            fail("cannot read file " + eightBit(member.name));
        return source.readAll();
    }
    // Made only when it is needed: most reads succeed, and archives hold thousands of members.
    const auto failure = [&member]() -> QByteArray {
        return "cannot read file " + eightBit(member.name) + " from archive";
    };
    if (member.size > d->limits.maximumMemberSize) {
        fail(failure() + ": it holds " + number(member.size) + " bytes, more than the limit of "
             + number(d->limits.maximumMemberSize));
    }
    // The sum is made in 64 bits because position and size may each be close to the 32-bit limit.
    const quint64 end = quint64(member.dataPosition) + member.size;
    if (end > d->contentAllowance)
        checkContentEnd(end, failure());
    // Size and position come from the file: they are trusted only as far as the content
    // stream really delivers data.
    if (!d->stream || member.size > MaximumMemberSize
        || quint64(member.dataPosition) + member.size > 0xFFFFFFFFull) {
        fail(failure());
    }
    d->stream->seek(member.dataPosition);
    QByteArray data;
    quint32 done = 0;
    while (done < member.size) {
        // Starts with 1 MiB and then doubles what is there: a member of 5 MiB is read in pieces of
        // 1, 1, 2 and 1 MiB.
        const quint32 chunk = std::min(member.size - done, std::max(MinimumReadChunk, done));
        data.resize(int(done + chunk));
        if (d->stream->read(data.data() + done, qint32(chunk)) != qint32(chunk))
            fail(failure());
        done += chunk;
    }
    return data;
}

// Records only the size, mode and time; the data is read from the path when the archive is saved,
// so the file must stay unchanged until then.
PackageArchiveFile *PackageArchive::addFile(const QString &path, const QString &name)
{
    const QByteArray failure = "cannot read " + pathBytes(path);
    // Opening the file, though nothing is read, reveals missing read permission now instead of
    // during the save.
    const int fd = ::open(pathBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(failure);
    struct stat status;
    const bool ok = ::fstat(fd, &status) == 0;
    ::close(fd);
    // Only regular files below 2 GiB can be read back whole when the archive is saved.
    if (!ok || !S_ISREG(status.st_mode) || status.st_size > 0x7FFFFFFFll - 64)
        fail(failure);

    // A member of the same name is redirected to the new file and keeps its place in the list.
    PackageArchiveFile *file = findFile(name);
    if (!file)
        file = appendFile(name);
    file->d->size = quint32(status.st_size);
    // Type and permission bits only: set-user, set-group and sticky bits never travel.
    file->d->mode = quint32(status.st_mode) & 0xE1FF;
    file->d->modified = status.st_mtim.tv_sec;
    file->d->source = PackageArchiveFile::OnDisk;
    file->d->sourcePath = path;
    return file;
}

bool PackageArchive::landsInside(const QString &directory, const QString &name)
{
    // The name is checked as text first, then the folders that exist on disk now.
    return isSafeMemberName(name) && !leavesThroughLink(directory, name);
}

// The way to extract below a directory: the name is checked with landsInside before extractFile,
// which takes its target as given, creates any folder.
void PackageArchive::extractFileInto(PackageArchiveFile *file,
                                     const QString &directory,
                                     bool replace)
{
    if (!file)
        return;
    const QString target = directory + QLatin1Char('/') + file->d->name;
    if (!landsInside(directory, file->d->name))
        fail("cannot create output file " + pathBytes(target));
    extractFile(file, target, replace);
}

void PackageArchive::extractFile(PackageArchiveFile *file, const QString &target, bool replace)
{
    if (!file)
        return;
    // Reading comes first, so a damaged member fails before any folder or file is made.
    const QByteArray data = readFile(file);
    const QByteArray path = pathBytes(target);
    struct stat status;
    // lstat does not follow links, so even a dangling link counts as an existing target.
    if (::lstat(path.constData(), &status) != 0)
        QDir().mkpath(QFileInfo(target).absolutePath());
    else if (!replace)
        fail("cannot overwrite file " + path);

    // The member is written whole beside the target and renamed into place only when it is
    // complete and on disk: a failed write (a full disk) leaves the old file as it was. The
    // rename replaces a link rather than writing through it.
    const QFileInfo info(target);
    // The temporary file must be in the target's folder, since a rename cannot cross file systems.
    // Cutting the name to 100 bytes leaves room for the additions within the usual limit of 255.
    QByteArray temporary = pathBytes(info.absolutePath()) + "/."
                           + pathBytes(info.fileName()).left(100) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        fail("cannot create output file " + path);
    // Usable only while the descriptor is open; it does not return, because fail throws.
    const auto discard = [&](const QByteArray &failure) {
        ::close(fd);
        ::unlink(temporary.constData());
        fail(failure);
    };
    qint64 written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        // An interrupted write is repeated and a short one continues with the rest.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    if (written != data.size() || ::fsync(fd) != 0)
        discard("cannot write to output file " + path);
    struct stat created;
    ::fstat(fd, &created);
    const quint32 seconds = secondsOf(*file->d);
    const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ::futimens(fd, times);
    // Set-user, set-group and sticky bits come from the new file, never from the member: a stored
    // 0104755 on a file made as 0600 gives 0755.
    const mode_t mode = mode_t((file->d->mode & ~017000u) | (created.st_mode & 017000u)) & 07777;
    if (::fchmod(fd, mode) != 0)
        discard("cannot set mode of output file " + path);
    // Closing may still report a write error. The descriptor is gone by then, so discard cannot be
    // used.
    if (::close(fd) != 0) {
        ::unlink(temporary.constData());
        fail("cannot write to output file " + path);
    }
    if (!moveIntoPlace(temporary, path, replace)) {
        // errno is examined before unlink, which may overwrite it.
        const bool appeared = !replace && errno == EEXIST;
        ::unlink(temporary.constData());
        fail((appeared ? "cannot overwrite file " : "cannot create output file ") + path);
    }
}

void PackageArchive::save(const QString &fileName, qint32 level)
{
    // A negative level selects the default of 7.
    if (level < 0)
        level = 7;
    if (level > 9)
        level = 9;
    if (d->version != 1 && d->version != 2)
        fail("unsupported package file version");

    // The archive is written beside its final name and renamed into place only when it is
    // complete, so a failed save never leaves a damaged archive under that name.
    QString finalName = fileName;
    const QFileInfo info(fileName);
    // The file behind a link is replaced, so the link itself stays.
    if (info.isSymLink())
        finalName = info.symLinkTarget();
    QByteArray temporary = pathBytes(finalName) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        fail("cannot open output file");
    // mkostemp creates the file with mode 0600, so the permissions of the archive being replaced
    // are copied, or those of an ordinary new file are used.
    struct stat existing;
    ::fchmod(fd,
             ::stat(pathBytes(finalName).constData(), &existing) == 0 ? existing.st_mode & 07777
                                                                      : creationMode());
    FILE *file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(temporary.constData());
        fail("cannot open output file");
    }
    try {
        // Closes the file on success and on failure, so only the name is left to remove.
        writeArchive(file, level);
    } catch (const HException &) {
        ::unlink(temporary.constData());
        throw;
    }
    // When an open archive is saved over itself, its stream still reads the old file, which lives
    // on until closed; the members' positions keep matching it.
    if (::rename(temporary.constData(), pathBytes(finalName).constData()) != 0) {
        ::unlink(temporary.constData());
        fail("cannot open output file");
    }
}

// Writes header, table and data in a single pass, so every position must be computed before the
// data is written. Takes over the file.
void PackageArchive::writeArchive(FILE *rawFile, qint32 level)
{
    FileHandle file(rawFile);
    const quint32 count = quint32(d->files.size());
    const bool version1 = d->version == 1;

    char header[12] = {};
    int headerSize = 8;
    if (version1) {
        // Twice the table plus the data, grown as a compressor's worst case; only a hint.
        quint32 m = 2080u * count;
        for (const PackageArchiveFile *member : d->files)
            m += member->d->size;
        putLE32(header, MagicCompressedVersion1);
        putLE32(header + 4, 1);
        // The hint is big-endian, unlike the other fields: m = 100000 gives 101013.
        qToBigEndian<quint32>(m + m / 100 + 13, header + 8);
        headerSize = 12;
    } else {
        putLE32(header, MagicVersion2);
        // The counterpart of the split in openStream: algorithm 1 gives 4096 + 2 = 0x1002.
        putLE16(header + 4, quint16(d->algorithm * 4096 + 2));
    }
    writeUserHeader(file.get());
    if (std::fwrite(header, 1, size_t(headerSize), file.get()) != size_t(headerSize))
        fail("cannot write header");

    // The stream owns the file from here on; this pointer serves the final flush and is valid only
    // while the stream exists.
    FILE *output = file.release();
    std::unique_ptr<PackageArchiveCompressedOutputFile> stream
            = createOutputStream(version1 ? Zlib : d->algorithm, output, level);

    quint32 position = 0;
    if (version1) {
        char head[8];
        putLE32(head, MagicVersion1);
        putLE32(head + 4, count);
        if (stream->write(head, 8) != 8)
            fail("cannot write header2");
        // Data starts right behind the table: with two members at 8 + 2 * 1040 = 2088.
        position = 8 + Version1EntrySize * count;
        for (const PackageArchiveFile *member : d->files) {
            const QByteArray name = eightBit(member->d->name);
            // At most 1023 bytes, so the zeroed field always keeps a terminating null.
            if (name.size() >= Version1NameField)
                fail("filename too long");
            char entry[Version1EntrySize] = {};
            std::memcpy(entry, name.constData(), size_t(name.size()));
            putLE32(entry + 1024, position);
            putLE32(entry + 1028, member->d->size);
            // Little-endian order puts the 1 in the first byte, the one readTableOfContents tests.
            putLE32(entry + 1032, (member->d->mode & WriteBits) == 0 ? 1 : 0);
            putLE32(entry + 1036, secondsOf(*member->d));
            if (stream->write(entry, Version1EntrySize) != Version1EntrySize)
                fail("cannot write table of contents");
            position += member->d->size;
        }
    } else {
        char head[Version2StreamHeadSize] = {};
        putLE32(head, count);
        if (stream->write(head, Version2StreamHeadSize) != Version2StreamHeadSize)
            fail("cannot write header2");
        // All name lengths are added before the first entry is written, because that entry already
        // needs the data's start. Two names of 5 and 7 bytes give 20 + 36 + 12 = 68.
        position = 20 + Version2EntryHeadSize * count;
        for (const PackageArchiveFile *member : d->files)
            position += quint32(eightBit(member->d->name).size());
        for (const PackageArchiveFile *member : d->files) {
            const QByteArray name = eightBit(member->d->name);
            if (name.size() > 0xFFFF)
                fail("filename too long");
            char entry[Version2EntryHeadSize];
            putLE16(entry, quint16(name.size()));
            putLE32(entry + 2, position);
            putLE32(entry + 6, member->d->size);
            putLE32(entry + 10, member->d->mode);
            putLE32(entry + 14, secondsOf(*member->d));
            if (stream->write(entry, Version2EntryHeadSize) != Version2EntryHeadSize)
                fail("cannot write table of contents");
            if (stream->write(name.constData(), name.size()) != name.size())
                fail("cannot write table of contents filename");
            position += member->d->size;
        }
    }

    // The order must be that of the table, whose positions assume the data follows without gaps.
    for (PackageArchiveFile *member : d->files) {
        const QByteArray data = readFile(member);
        // A disk file that changed since it was added would no longer match its entry.
        if (quint32(data.size()) != member->d->size)
            fail("cannot read file " + eightBit(member->d->name));
        if (stream->write(data.constData(), data.size()) != data.size())
            fail("cannot write file");
    }
    // The compressor has to deliver its last data before the file is flushed and synced; save
    // renames the file only after this succeeded.
    stream->finish();
    if (std::fflush(output) != 0 || std::ferror(output) || ::fsync(fileno(output)) != 0)
        fail("cannot write file");
}

// Tests the header, and for a compressed version 1 archive the start of its content, but not the
// table of contents, so open may still fail on a file accepted here. Exceptions count as no.
bool isPackageArchiveFile(const QString &path)
{
    try {
        PackageArchive archive;
        qint32 version = 0;
        quint32 count = 0;
        return archive.openStream(path, 0, version, count) != nullptr;
    } catch (const HException &) {
        return false;
    } catch (const std::exception &) {
        return false;
    }
}
