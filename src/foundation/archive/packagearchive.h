#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdio>
#include <memory>

class PackageArchiveIOFileInterface;
class PackageArchiveCompressedInputFile;
class PackageArchiveCompressedOutputFile;
class PackageArchiveData;
class PackageArchiveFileData;

// One member of a package archive: its data lies either in the archive's content stream or,
// once added with PackageArchive::addFile, in a file on disk.
class PackageArchiveFile
{
public:
    enum Source { InArchive = 1, OnDisk = 2 };

    PackageArchiveFile();
    virtual ~PackageArchiveFile();

    QString name() const;
    QDateTime lastModified() const;
    // True when the mode has none of the write bits.
    bool isReadOnly() const;
    quint32 size() const;
    quint32 mode() const;

private:
    friend class PackageArchive;
    std::unique_ptr<PackageArchiveFileData> d;
    Q_DISABLE_COPY(PackageArchiveFile)
};

// Bounds on what reading one archive may cost, so that a damaged or hostile file fails with a
// clear error instead of taking the machine's memory and time. Each bound is checked before
// the work it guards is done; the defaults bound nothing.
struct PackageArchiveReadLimits
{
    // Entries of the table of contents.
    quint32 maximumMembers = 0xFFFFFFFFu;
    // Bytes of one member.
    quint32 maximumMemberSize = 0xFFFFFFFFu;
    // How far the content stream may be inflated, as a multiple of the archive's compressed
    // size on disk (0: no bound). Reaching a member means inflating everything before it.
    quint32 maximumExpansion = 0;
    // Inflated bytes always allowed, whatever the expansion, so that small archives of very
    // regular data still read.
    quint32 minimumContentAllowance = 16u << 20;
};

// The framework's container file: a header, then one content stream compressed as a whole
// with zlib or bzip2 that holds the table of contents and the data of every member.
// Subclasses may keep a header of their own in front of it through the two user-header hooks.
// Every failure is an HException.
class PackageArchive : public QObject
{
    Q_OBJECT
public:
    enum Algorithm { Zlib = 0, Bzip2 = 1 };

    // An empty archive; a non-empty name is opened at offset 0.
    explicit PackageArchive(const QString &fileName = QString(), QObject *parent = nullptr);
    ~PackageArchive() override;

    // Replaces the contents with the archive that starts at startOffset in the file.
    void open(const QString &fileName, qint32 startOffset = 0);
    void close();

    // Applies to every later open and read; a subclass sets them for the data it expects.
    void setReadLimits(const PackageArchiveReadLimits &limits);
    const PackageArchiveReadLimits &readLimits() const;

    const QList<PackageArchiveFile *> &files() const;
    PackageArchiveFile *findFile(const QString &name) const;
    // The first member named like "*_package.xml".
    PackageArchiveFile *findPackageDescription() const;

    QByteArray readFile(PackageArchiveFile *file);
    PackageArchiveFile *addFile(const QString &path, const QString &name);
    // Writes the member below the directory; a name that would leave it is refused.
    void extractFileInto(PackageArchiveFile *file, const QString &directory, bool replace);
    // Whether extractFileInto takes a member of this name for the directory: a safe name, and
    // no folder on the way a link that leads out of it. Checking every member first makes an
    // unpacking all or nothing.
    static bool landsInside(const QString &directory, const QString &name);
    void extractFile(PackageArchiveFile *file, const QString &target, bool replace);
    // Writes every member to a new archive file; a negative level is the default (7).
    void save(const QString &fileName, qint32 level = -1);

    // 1 for a new archive, else that of the file last opened.
    qint32 version() const;
    // 0 (zlib) for a new archive, else that of the version-2 file last opened.
    qint32 compressionAlgorithm() const;

    // Opens the file and returns its member stream positioned after the archive header, or
    // null when it is no archive. Sets version to 1 or 2 and, for the version-1 forms, count.
    std::unique_ptr<PackageArchiveIOFileInterface>
    openStream(const QString &fileName, qint32 startOffset, qint32 &version, quint32 &count);

protected:
    // Both take ownership of the file, also when they throw.
    virtual std::unique_ptr<PackageArchiveCompressedInputFile> createInputStream(qint32 algorithm,
                                                                                 FILE *file);
    virtual std::unique_ptr<PackageArchiveCompressedOutputFile>
    createOutputStream(qint32 algorithm, FILE *file, qint32 level);
    // Hooks for a header of a subclass in front of the archive. The file belongs to the
    // archive: a hook reads or writes, may throw, and never closes it.
    virtual void writeUserHeader(FILE *file);
    virtual void readUserHeader(FILE *file);

private:
    void readTableOfContents(qint32 version, quint32 count);
    // Fails when reading up to the content position would pass the read limits.
    void checkContentEnd(quint64 end, const QByteArray &failure) const;
    void writeArchive(FILE *file, qint32 level);
    PackageArchiveFile *appendFile(const QString &name);

    std::unique_ptr<PackageArchiveData> d;
};

// True when the file starts with a package archive header of version 1 or 2. Never throws.
bool isPackageArchiveFile(const QString &path);
