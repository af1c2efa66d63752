/*
 * Drives PackageArchive through writing, reading, extraction and refusal, and checks the results
 * against files on disk, byte layouts built by hand and a separate Python tool. Test data starts
 * as Member values, which diskFile() puts on disk with their mode and time; from there they go
 * into an archive through addFile() and save(), or through makeWithTool(). Damaged archives are
 * put together from little-endian pieces instead, so that a table can claim what the content does
 * not hold. All tests share one temporary directory, and data-driven tests reuse the same file
 * names from row to row, so a step must cope with what an earlier row left behind.
 */
#include "archivetesthelpers.h"
#include "testpaths.h"
#include "testregistry.h"

#include "foundation/archive/packagearchive.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

// What a member should look like after a round trip. The same value is used to create the source
// file and to check the result.
struct Member
{
    QString name;
    QByteArray data;
    // A full st_mode value: the type bits 0100000 of a regular file plus the permissions. Version
    // 2 keeps it whole, while from version 1 only writable or read-only can be told.
    uint mode;
    // Seconds since the epoch.
    uint mtime;
};

// Covers the cases that tend to break a format: a large member, an empty one, names with folders
// and a read-only file. Each time is different, so a mix-up between neighbouring members shows.
// The order matters, because the tests compare by index.
QList<Member> sampleMembers()
{
    return {
            {QStringLiteral("readme.txt"), "Read me first.\n", 0100644, 1500000000},
            {QStringLiteral("bin/tool"), sampleData(300000, 11), 0100755, 1600000001},
            {QStringLiteral("empty"), QByteArray(), 0100644, 1400000002},
            {QStringLiteral("ro/data.bin"), sampleData(40000, 12), 0100444, 1700000003},
    };
}

// The stream of a version-2 archive with zlib, made by hand so that its table can lie.
QByteArray zlibStream(const QByteArray &content)
{
    // The prefix is four bytes long, and the archive formats do not have it: their zlib stream
    // starts directly after the header.
    return qCompress(content).mid(4); // qCompress puts the size in front of the zlib stream
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(value, bytes.data());
    return bytes;
}

// Eight bytes in all. The 16-bit field holds the algorithm in its top four bits and the version in
// the lower twelve: version 2 with bzip2 gives 1 * 4096 + 2 = 0x1002. Algorithm 0 is zlib and 1 is
// bzip2.
QByteArray versionTwoHeader(int version, int algorithm)
{
    return le32(0x71F5C6B1) + le16(quint16(algorithm * 4096 + version)) + le16(0);
}

// Builds a table entry of 18 fixed bytes followed by the name, which has no terminator because its
// length comes first. The position counts from the start of the uncompressed content, not of the
// file. Neither position nor size is checked here, so callers can pass values that lie.
QByteArray versionTwoEntry(const QByteArray &name, quint32 position, quint32 size)
{
    return le16(quint16(name.size())) + le32(position) + le32(size) + le32(0100644)
           + le32(1600000000) + name;
}

// An archive with a 13-byte header of its own in front, the way the symbol archive keeps one.
class HeaderedArchive : public PackageArchive
{
public:
    // The text is 9 bytes and the escapes add 4, three of them zero. The literal macro takes its
    // length from the array, so the zeros count; building it from a plain char pointer would stop
    // at the first one.
    static QByteArray header() { return QByteArrayLiteral("SYMHEADER\x01\x00\x00\x00"); }

protected:
    void writeUserHeader(FILE *file) override { std::fwrite(header().constData(), 1, 13, file); }
    // Throws when the header is short or different, and the exception is expected to come out of
    // open().
    void readUserHeader(FILE *file) override
    {
        char got[13];
        // The explicit length 13 is needed for the comparison, as the header contains zero bytes.
        if (std::fread(got, 1, 13, file) != 13 || QByteArray(got, 13) != header())
            throw HException("bad symbol header");
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration on one object. A slot ending in
// _data fills the table for the slot of the same name without that ending, which then runs once
// per row.
class TestPackageArchive : public QObject
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Without a file name of its own the source takes the member's name, so members with folders
    // get the same folders below the source folder.
    QString diskFile(const Member &member,
                     const QString &folder = QStringLiteral("src"),
                     const QString &fileName = QString());
    QByteArray tool(const QStringList &arguments);
    void makeWithTool(const QString &form,
                      const QString &out,
                      const QList<Member> &members,
                      const QStringList &options = {});
    QJsonObject readWithTool(const QString &file, int offset = 0);

    // Lives as long as the test object and takes its content along when it is destroyed. Nothing
    // is cleared between tests or rows.
    QTemporaryDir m_dir;

private slots:
    void writtenFormsRoundTrip_data();
    void writtenFormsRoundTrip();
    void readsArchivesOfIndependentWriter_data();
    void readsArchivesOfIndependentWriter();
    void emptyArchiveLayout();
    void versionOneNameLength();
    void headerCases_data();
    void headerCases();
    void failedOpenKeepsFoundVersion();
    void missingArchive();
    void userHeaderHook();
    void damagedMemberTable_data();
    void damagedMemberTable();
    void addFileTwiceKeepsOneMember();
    void findPackageDescription();
    void extractReadOnlyMemberKeepsTime();
    void extractOntoExistingFile();
    void failedReplaceKeepsTheOldFile();
    void readLimits_data();
    void readLimits();
    void onlyRegularFilesAreOpened();
    void refusesMembersLeavingTarget_data();
    void refusesMembersLeavingTarget();
    void failedSaveKeepsPreviousArchive();
    void bzip2LevelIsClamped_data();
    void bzip2LevelIsClamped();
};

// Creates the source file for a member and returns its full path. An existing file of that name is
// replaced, so two calls with the same name leave only the later content.
QString
TestPackageArchive::diskFile(const Member &member, const QString &folder, const QString &fileName)
{
    const QString file
            = path(folder + QLatin1Char('/') + (fileName.isEmpty() ? member.name : fileName));
    QDir().mkpath(QFileInfo(file).absolutePath());
    // A row before may have left this file read-only, as with ro/data.bin, and then it could not
    // be opened for writing. Removing it needs only write access to the folder.
    QFile::remove(file);
    // The order counts: content goes in before chmod() can take away write access, and the time is
    // set last because writing would change it again.
    writeBytes(file, member.data);
    const QByteArray name = QFile::encodeName(file);
    ::chmod(name.constData(), mode_t(member.mode & 07777));
    const struct utimbuf times = {time_t(member.mtime), time_t(member.mtime)};
    ::utime(name.constData(), &times);
    return file;
}

QByteArray TestPackageArchive::tool(const QStringList &arguments)
{
    return runTool(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral(TESTS_SOURCE_DIR "/archivetool.py")} + arguments);
}

// Lets the Python tool write an archive in the given form. The tool has to stay silent: any output
// fails the comparison at the end. QCOMPARE leaves only this helper by default, so the calling
// test goes on to its next line although it is already marked as failed.
void TestPackageArchive::makeWithTool(const QString &form,
                                      const QString &out,
                                      const QList<Member> &members,
                                      const QStringList &options)
{
    QStringList arguments{QStringLiteral("write"), form, out};
    arguments += options;
    for (const Member &member : members) {
        // Names may be hostile: the sources get names of their own.
        const QString source = diskFile(
                member, QStringLiteral("tool"), QStringLiteral("member%1").arg(arguments.size()));
        // The tool takes name=source:mode:mtime with the mode in octal, for instance
        // readme.txt=<source>:100644:1500000000.
        arguments << QStringLiteral("%1=%2:%3:%4")
                             .arg(member.name, source)
                             .arg(member.mode, 0, 8)
                             .arg(member.mtime);
    }
    QCOMPARE(tool(arguments), QByteArray());
}

// Returns what the tool found as a JSON object. Output that is not valid JSON gives an empty
// object, whose missing keys then fail the caller's comparisons.
QJsonObject TestPackageArchive::readWithTool(const QString &file, int offset)
{
    return QJsonDocument::fromJson(
                   tool({QStringLiteral("read"), file, "--offset", QString::number(offset)}))
            .object();
}

// An empty start means a fresh archive. Otherwise start is the file name of an empty archive that
// is opened first, to set the form that save() uses.
void TestPackageArchive::writtenFormsRoundTrip_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("algorithm");
    QTest::newRow("new archive: compressed version 1") << QString() << 1 << 0;
    QTest::newRow("version 2, zlib") << QStringLiteral("v2-zlib") << 2 << 0;
    QTest::newRow("version 2, bzip2") << QStringLiteral("v2-bzip2") << 2 << 1;
}

// Saves the sample members, then checks the result twice: with PackageArchive itself and with the
// Python reader. An error made in the same way by writing and reading would pass the first check
// but not the second.
void TestPackageArchive::writtenFormsRoundTrip()
{
    QFETCH(QString, start);
    QFETCH(int, version);
    QFETCH(int, algorithm);
    const QList<Member> members = sampleMembers();

    PackageArchive archive;
    if (!start.isEmpty()) {
        // An opened archive saves in the form it was read in.
        makeWithTool(
                QStringLiteral("v2"), path(start), {}, {"--algorithm", QString::number(algorithm)});
        archive.open(path(start));
        QVERIFY(archive.files().isEmpty());
    }
    for (const Member &member : members)
        QCOMPARE(archive.addFile(diskFile(member), member.name)->name(), member.name);
    archive.save(path("out.pkg"));

    PackageArchive reread(path("out.pkg"));
    QCOMPARE(reread.version(), version);
    QCOMPARE(reread.compressionAlgorithm(), algorithm);
    QCOMPARE(reread.files().size(), members.size());
    for (int i = 0; i < members.size(); ++i) {
        // Members come back in the order in which they were added.
        PackageArchiveFile *file = reread.files().at(i);
        QCOMPARE(file->name(), members[i].name);
        QCOMPARE(file->size(), quint32(members[i].data.size()));
        QVERIFY(reread.readFile(file) == members[i].data);
        QCOMPARE(file->lastModified().toSecsSinceEpoch(), qint64(members[i].mtime));
        QCOMPARE(file->isReadOnly(), (members[i].mode & 0222) == 0);
        // Version 1 is left out here because it keeps no full mode, only whether the file is
        // read-only.
        if (version == 2)
            QCOMPARE(file->mode(), members[i].mode);
    }
    QVERIFY(isPackageArchiveFile(path("out.pkg")));

    // The independent reader sees the same archive.
    const QJsonObject seen = readWithTool(path("out.pkg"));
    QCOMPARE(seen["version"].toInt(), version);
    QCOMPARE(seen["algorithm"].toInt(), algorithm);
    const QJsonArray seenMembers = seen["members"].toArray();
    QCOMPARE(seenMembers.size(), members.size());
    for (int i = 0; i < members.size(); ++i) {
        const QJsonObject m = seenMembers[i].toObject();
        QCOMPARE(m["name"].toString(), members[i].name);
        QVERIFY(QByteArray::fromHex(m["data"].toString().toLatin1()) == members[i].data);
        // A double holds any 32-bit unsigned value exactly, so the conversion loses nothing.
        QCOMPARE(uint(m["mtime"].toDouble()), members[i].mtime);
        if (version == 1)
            QCOMPARE(m["readonly"].toInt(), (members[i].mode & 0222) == 0 ? 1 : 0);
    }
    if (version == 1) {
        // The size hint in a compressed version 1 header is computed from 2080 bytes per member
        // plus the data, then one percent more and 13. One member of 20 bytes would give 2100 + 21
        // + 13 = 2134. The arithmetic is in whole numbers, so the percentage is rounded down.
        quint32 m = 2080u * quint32(members.size());
        for (const Member &member : members)
            m += quint32(member.data.size());
        QCOMPARE(quint32(seen["hint"].toDouble()), m + m / 100 + 13);
        // The compressed stream has to end exactly where the file ends.
        QCOMPARE(seen["trailing"].toInt(), 0);
    }
}

// The offset rows put the archive behind other bytes, so positions have to be taken relative to
// the archive's start and not to the file's.
void TestPackageArchive::readsArchivesOfIndependentWriter_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("offset");
    QTest::newRow("compressed version 1") << QStringLiteral("v1c") << 0 << 0;
    QTest::newRow("compressed version 1 at offset 37") << QStringLiteral("v1c") << 0 << 37;
    QTest::newRow("plain version 1") << QStringLiteral("v1p") << 0 << 0;
    QTest::newRow("version 2, zlib") << QStringLiteral("v2") << 0 << 0;
    QTest::newRow("version 2, bzip2 at offset 5") << QStringLiteral("v2") << 1 << 5;
}

// The opposite direction of the round trip: the tool writes and PackageArchive reads, so the
// reader is not judged by files of its own making.
void TestPackageArchive::readsArchivesOfIndependentWriter()
{
    QFETCH(QString, form);
    QFETCH(int, algorithm);
    QFETCH(int, offset);
    const QList<Member> members = sampleMembers();
    makeWithTool(form,
                 path("theirs.pkg"),
                 members,
                 {"--algorithm", QString::number(algorithm), "--offset", QString::number(offset)});

    PackageArchive archive;
    archive.open(path("theirs.pkg"), offset);
    QCOMPARE(archive.files().size(), members.size());
    QList<QByteArray> forward;
    for (int i = 0; i < members.size(); ++i) {
        PackageArchiveFile *file = archive.files().at(i);
        QCOMPARE(file->name(), members[i].name);
        QCOMPARE(file->lastModified().toSecsSinceEpoch(), qint64(members[i].mtime));
        // Version 1 members get a mode made up from the read-only flag, 0666 or 0444, without file
        // type bits. Version 2 returns the stored value unchanged, so 0100755 stays 0100755.
        const uint expectedMode = form == QLatin1String("v2") ? members[i].mode
                                  : (members[i].mode & 0222)  ? 0666u
                                                              : 0444u;
        QCOMPARE(file->mode(), expectedMode);
        forward << archive.readFile(file);
        QVERIFY(forward.last() == members[i].data);
    }
    // Going backwards restarts decompression each time and gives the same bytes.
    for (int i = members.size() - 1; i >= 0; --i)
        QVERIFY(archive.readFile(archive.files().at(i)) == forward.at(i));
    // The check looks at the start of the file only and takes no offset, so an archive further in
    // is not recognised.
    QCOMPARE(isPackageArchiveFile(path("theirs.pkg")), offset == 0);
}

// Pins the bytes of the smallest archive. The header is the magic number 0xB231F47A and a 1, both
// little-endian, then the size hint in big-endian order: with no members it is 0 + 0 + 13 = 0x0d.
void TestPackageArchive::emptyArchiveLayout()
{
    PackageArchive archive;
    archive.save(path("empty.pkg"));
    const QByteArray bytes = readBytes(path("empty.pkg"));
    QCOMPARE(bytes.left(12).toHex(' '), QByteArray("7a f4 31 b2 01 00 00 00 00 00 00 0d"));
    // Python's zlib unpacks what follows the 12 header bytes. Expected are the inner magic
    // 0x4152C3C8 and a member count of zero, no bytes left over after the stream, and a stream
    // that was properly finished.
    QCOMPARE(runPython(QStringLiteral("import sys, zlib; d = zlib.decompressobj(); "
                                      "c = d.decompress(sys.stdin.buffer.read()); "
                                      "print(c.hex(), len(d.unused_data), d.eof)"),
                       {},
                       bytes.mid(12)),
             QByteArray("c8c3524100000000 0 True\n"));

    PackageArchive reread(path("empty.pkg"));
    QVERIFY(reread.files().isEmpty());
    QCOMPARE(reread.version(), 1);
}

// A version 1 table has 1024 bytes for a name, so 1023 characters and a terminator just fit and
// one more must fail. The source on disk has a short name, since common file systems do not allow
// such long ones; only the name given to addFile() is long.
void TestPackageArchive::versionOneNameLength()
{
    const Member longest{QString(1023, QLatin1Char('n')), "long", 0100644, 1600000000};
    PackageArchive archive;
    archive.addFile(diskFile({QStringLiteral("short"), "x", 0100644, 1}), longest.name);
    archive.save(path("long.pkg"));
    PackageArchive reread(path("long.pkg"));
    QCOMPARE(reread.files().size(), 1);
    QCOMPARE(reread.files().first()->name(), longest.name);

    archive.addFile(diskFile({QStringLiteral("short"), "x", 0100644, 1}),
                    QString(1024, QLatin1Char('m')));
    // The length is checked when saving, not when adding, because only then does the form matter.
    // The refusal must not leave a partial file.
    COMPARE_HEXCEPTION(archive.save(path("toolong.pkg")), "filename too long");
    QVERIFY(!QFile::exists(path("toolong.pkg")));
}

// An empty error means that open() must succeed. The isArchive column is the expected answer of
// isPackageArchiveFile(), which can be true for a file that open() refuses: it judges the header,
// not the table.
void TestPackageArchive::headerCases_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<bool>("isArchive");

    // The 20-byte head of version 2 content: a member count of zero and 16 further bytes.
    const QByteArray emptyContent = le32(0) + QByteArray(16, '\0');
    // Content that is no table at all must do no harm here: the archive opens without error and
    // has no members.
    QTest::newRow("version 2 header saying version 1 opens empty")
            << versionTwoHeader(1, 0) + zlibStream("anything at all") << QByteArray() << true;
    QTest::newRow("version 2 header saying version 3")
            << versionTwoHeader(3, 0) + zlibStream(emptyContent)
            << QByteArray("unsupported package file format") << false;
    QTest::newRow("unknown magic") << QByteArray("PK\x03\x04 not ours at all")
                                   << QByteArray("unsupported package file format") << false;
    // The first three bytes of the version 2 magic number in file order, so it is the length that
    // fails and not the value.
    QTest::newRow("shorter than a header")
            << QByteArray("\xB1\xC6\xF5") << QByteArray("unsupported package file format") << false;
    QTest::newRow("unknown compression algorithm")
            << versionTwoHeader(2, 2) + emptyContent
            << QByteArray("unsupported compression algorithm") << false;
    // The outer header is right and the fault only shows after decompression. The expected false
    // means that isPackageArchiveFile() has to look into the stream for this form.
    QTest::newRow("compressed version 1 with a wrong inner magic")
            << le32(0xB231F47A) + le32(1) + le32(0) + zlibStream(le32(0x12345678) + le32(0))
            << QByteArray("unsupported package file format") << false;
    // Four bytes of content, where the head alone needs 20.
    QTest::newRow("version 2 content shorter than its head")
            << versionTwoHeader(2, 0) + zlibStream(le32(1)) << QByteArray("error reading stream")
            << true;
    // Five entries are counted, but the file holds the 1040 bytes of just one.
    QTest::newRow("plain version 1 with fewer entries than counted")
            << le32(0x4152C3C8) + le32(5) + QByteArray(1040, 'a')
            << QByteArray("bad table of contents") << true;
    // The full entry has 18 + 6 = 24 bytes. Cutting it to 21 leaves the fixed part and "abc",
    // while the length field still says 6.
    QTest::newRow("version 2 entry name cut off")
            << versionTwoHeader(2, 0)
                       + zlibStream(le32(1) + QByteArray(16, '\0')
                                    + versionTwoEntry("abcdef", 0, 0).left(21))
            << QByteArray("error reading stream") << true;
}

// Besides the error this checks that no file descriptor is lost: the count must be the same after
// a failed open() and close(), and again after isPackageArchiveFile(). Calling close() after a
// failed open() has to be allowed.
void TestPackageArchive::headerCases()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, error);
    QFETCH(bool, isArchive);
    QVERIFY(writeBytes(path("case.pkg"), bytes));
    const int descriptors = openDescriptorCount();
    PackageArchive archive;
    COMPARE_HEXCEPTION(archive.open(path("case.pkg")), error);
    QVERIFY(archive.files().isEmpty());
    archive.close();
    QCOMPARE(openDescriptorCount(), descriptors);
    QCOMPARE(isPackageArchiveFile(path("case.pkg")), isArchive);
    QCOMPARE(openDescriptorCount(), descriptors);
}

// The header field is 1 * 4096 + 3, so version 3 and algorithm 1 are known before the archive is
// refused. Both stay readable afterwards, and save() refuses the version as well instead of
// falling back to a form it can write.
void TestPackageArchive::failedOpenKeepsFoundVersion()
{
    QVERIFY(writeBytes(path("v3.pkg"), versionTwoHeader(3, 1) + QByteArray(30, '\0')));
    PackageArchive archive;
    COMPARE_HEXCEPTION(archive.open(path("v3.pkg")), "unsupported package file format");
    QCOMPARE(archive.version(), 3);
    QCOMPARE(archive.compressionAlgorithm(), 1);
    COMPARE_HEXCEPTION(archive.save(path("again.pkg")), "unsupported package file version");
    QVERIFY(!QFile::exists(path("again.pkg")));
}

void TestPackageArchive::missingArchive()
{
    const QString missing = path("no such archive.pkg");
    COMPARE_HEXCEPTION(PackageArchive archive(missing),
                       QFile::encodeName(missing) + " does not exist");
    QVERIFY(!isPackageArchiveFile(missing));
}

// A subclass can put bytes of its own in front of the archive. Everything behind them must stay an
// ordinary archive, which is shown by opening the same file with a plain PackageArchive at offset
// 13.
void TestPackageArchive::userHeaderHook()
{
    const QList<Member> members = sampleMembers();
    HeaderedArchive archive;
    for (const Member &member : members)
        archive.addFile(diskFile(member), member.name);
    archive.save(path("symbols.sym"));
    const QByteArray bytes = readBytes(path("symbols.sym"));
    QCOMPARE(bytes.left(13), HeaderedArchive::header());
    // The magic number of a compressed version 1 archive follows the 13 header bytes directly.
    QCOMPARE(bytes.mid(13, 4).toHex(), QByteArray("7af431b2"));
    QVERIFY(!isPackageArchiveFile(path("symbols.sym")));

    HeaderedArchive reread;
    reread.open(path("symbols.sym"));
    QCOMPARE(reread.files().size(), members.size());
    QVERIFY(reread.readFile(reread.findFile(QStringLiteral("bin/tool"))) == members[1].data);
    // The plain archive reads the same file behind the header by its start offset.
    PackageArchive plain;
    plain.open(path("symbols.sym"), 13);
    QCOMPARE(plain.files().size(), members.size());

    // A hook that refuses the header: its exception passes on, the file is closed once.
    QByteArray damaged = bytes;
    damaged[0] = 'X';
    QVERIFY(writeBytes(path("damaged.sym"), damaged));
    // Closed before counting, so that a descriptor still held for the previous file is not part of
    // the number compared below.
    reread.close();
    const int descriptors = openDescriptorCount();
    COMPARE_HEXCEPTION(reread.open(path("damaged.sym")), "bad symbol header");
    QVERIFY(reread.files().isEmpty());
    QCOMPARE(openDescriptorCount(), descriptors);
}

// The tables here are well formed but promise data that is not there. Opening succeeds and the
// error belongs to the reading of the member.
void TestPackageArchive::damagedMemberTable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("error");

    const QByteArray name = "member";
    // Head, fixed part of the entry and name: 20 + 18 + 6 = 44, where the data really starts.
    const quint32 dataStart = 20 + 18 + quint32(name.size());
    const QByteArray head = le32(1) + QByteArray(16, '\0');
    QTest::newRow("size past the end of a compressed stream")
            << versionTwoHeader(2, 0)
                       + zlibStream(head + versionTwoEntry(name, dataStart, 100000000) + "tiny")
            << QByteArray("error reading stream");
    QTest::newRow("size no byte array can hold")
            << versionTwoHeader(2, 0)
                       + zlibStream(head + versionTwoEntry(name, dataStart, 0xFFFFFFF0u) + "tiny")
            << QByteArray("cannot read file member from archive");
    // 0xFFFFFF00 + 0x1000 is 0x100000F00. In 32 bits the sum would wrap round to 0xF00 and look
    // like a harmless end position, so the check needs wider arithmetic.
    QTest::newRow("position and size beyond 4 GiB")
            << versionTwoHeader(2, 0)
                       + zlibStream(head + versionTwoEntry(name, 0xFFFFFF00u, 0x1000) + "tiny")
            << QByteArray("cannot read file member from archive");
    // The data has to be skipped up to position 900000 first, and the stream ends during that
    // skipping. That is why the message differs from the one for a size that is too large.
    QTest::newRow("position past the end of a compressed stream")
            << versionTwoHeader(2, 1)
                       + runTool(QStringLiteral("bzip2"),
                                 {QStringLiteral("-c")},
                                 head + versionTwoEntry(name, 900000, 4) + "tiny")
            << QByteArray("error reading from compressed stream");
    // A plain version 1 entry: 1024 bytes for the name, then position and size. The replaced
    // ranges are as long as the new bytes, so the entry stays at 1040. The position 8 + 1040 =
    // 1048 is right, but only 4 bytes follow it, not 50000000.
    QByteArray entry(1040, '\0');
    entry.replace(0, 6, name);
    entry.replace(1024, 8, le32(8 + 1040) + le32(50000000));
    QTest::newRow("size past the end of a plain file")
            << le32(0x4152C3C8) + le32(1) + entry + "tiny"
            << QByteArray("cannot read file member from archive");
}

void TestPackageArchive::damagedMemberTable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, error);
    QVERIFY(writeBytes(path("lying.pkg"), bytes));
    PackageArchive archive(path("lying.pkg"));
    QCOMPARE(archive.files().size(), 1);
    COMPARE_HEXCEPTION(archive.readFile(archive.files().first()), error);
}

// Adding under a name already in use replaces that member's size, mode and time instead of listing
// it twice. The member is read without saving first, so its bytes come from the source file.
void TestPackageArchive::addFileTwiceKeepsOneMember()
{
    PackageArchive archive;
    const QString first = diskFile({QStringLiteral("one"), "first", 0100644, 1000000000});
    const QString second = diskFile({QStringLiteral("two"), "second!", 0100600, 1200000000});
    archive.addFile(first, QStringLiteral("same"));
    PackageArchiveFile *file = archive.addFile(second, QStringLiteral("same"));
    QCOMPARE(archive.files().size(), 1);
    QCOMPARE(file->size(), 7u);
    QCOMPARE(file->mode(), 0100600u);
    QCOMPARE(file->lastModified().toSecsSinceEpoch(), 1200000000);
    QCOMPARE(archive.readFile(file), QByteArray("second!"));

    // Set-user, set-group and sticky bits never travel.
    ::chmod(QFile::encodeName(first).constData(), 07755);
    // Of 07755 only 0755 is kept, and the regular file type is added: 0100755.
    QCOMPARE(archive.addFile(first, QStringLiteral("setuid"))->mode(), 0100755u);
    COMPARE_HEXCEPTION(archive.addFile(path("absent"), QStringLiteral("x")),
                       "cannot read " + QFile::encodeName(path("absent")));
    // A folder is refused like a missing file. The folder src exists because diskFile() has put
    // the sources there.
    COMPARE_HEXCEPTION(archive.addFile(path("src"), QStringLiteral("x")),
                       "cannot read " + QFile::encodeName(path("src")));
}

// The name must end in "_package.xml", in lower case; a further extension or capitals rule it out.
// Two names qualify and the one added first is returned. The underscore is required, so a plain
// "package.xml" gives null.
void TestPackageArchive::findPackageDescription()
{
    PackageArchive archive;
    const QString source = diskFile({QStringLiteral("any"), "x", 0100644, 1});
    for (const char *name : {"docs/a.xml",
                             "x_package.xml.bak",
                             "Y_PACKAGE.XML",
                             "sub/board_package.xml",
                             "z_package.xml"}) {
        archive.addFile(source, QString::fromLatin1(name));
    }
    QVERIFY(archive.findPackageDescription());
    QCOMPARE(archive.findPackageDescription()->name(), QStringLiteral("sub/board_package.xml"));
    QCOMPARE(archive.findFile(QStringLiteral("docs/a.xml"))->name(), QStringLiteral("docs/a.xml"));
    QVERIFY(!archive.findFile(QStringLiteral("DOCS/a.xml")));

    PackageArchive none;
    none.addFile(source, QStringLiteral("package.xml"));
    QVERIFY(!none.findPackageDescription());
}

// Write access may only be taken away once content and time are in place, and the result must have
// both. Missing folders are created on the way, and a null member is accepted without an error.
void TestPackageArchive::extractReadOnlyMemberKeepsTime()
{
    const QList<Member> members{
            {QStringLiteral("deep/folder/locked.txt"), "locked", 0100444, 1300000000},
            {QStringLiteral("open.txt"), "open", 0100644, 1310000000},
    };
    makeWithTool(QStringLiteral("v1c"), path("v1.pkg"), members);
    PackageArchive archive(path("v1.pkg"));
    const QString target = path("extracted");
    for (PackageArchiveFile *file : archive.files())
        archive.extractFileInto(file, target, false);
    archive.extractFileInto(nullptr, target, false);

    const QFileInfo locked(target + QStringLiteral("/deep/folder/locked.txt"));
    QCOMPARE(readBytes(locked.filePath()), QByteArray("locked"));
    QCOMPARE(locked.lastModified().toSecsSinceEpoch(), 1300000000);
    QVERIFY(!(locked.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
    const QFileInfo open(target + QStringLiteral("/open.txt"));
    QCOMPARE(open.lastModified().toSecsSinceEpoch(), 1310000000);
    QVERIFY(open.permissions() & QFile::WriteOwner);
}

// The last argument decides whether an existing file may be replaced. extractFileInto() takes a
// folder and appends the member's name, while extractFile() takes the full path of the output
// file.
void TestPackageArchive::extractOntoExistingFile()
{
    PackageArchive archive;
    PackageArchiveFile *file = archive.addFile(
            diskFile({QStringLiteral("new.txt"), "new content", 0100644, 1234567890}),
            QStringLiteral("file.txt"));
    const QString target = path("existing/file.txt");
    QDir().mkpath(path("existing"));
    QVERIFY(writeBytes(target, "old content"));
    ::chmod(QFile::encodeName(target).constData(), 0444);

    COMPARE_HEXCEPTION(archive.extractFileInto(file, path("existing"), false),
                       "cannot overwrite file " + QFile::encodeName(target));
    QCOMPARE(readBytes(target), QByteArray("old content"));

    // Replacing removes the read-only file first.
    archive.extractFile(file, target, true);
    QCOMPARE(readBytes(target), QByteArray("new content"));
    QCOMPARE(QFileInfo(target).lastModified().toSecsSinceEpoch(), 1234567890);
}

// Replacing must be all or nothing: if the new content cannot be written completely, the old file
// stays as it was and no partial file remains beside it.
void TestPackageArchive::failedReplaceKeepsTheOldFile()
{
    PackageArchive archive;
    PackageArchiveFile *file = archive.addFile(
            diskFile({QStringLiteral("big"), sampleData(1 << 20, 5), 0100644, 1234567890}),
            QStringLiteral("big"));
    QDir().mkpath(path("full"));
    const QString target = path("full/file.txt");
    QVERIFY(writeBytes(target, "old content"));

    // A child whose files may not grow past 64 KiB stands for a full disk: the write of the
    // new content fails part way.
    const pid_t child = ::fork();
    // The limit holds for a whole process, so it is set in a child and the parent can still write
    // large files afterwards.
    QVERIFY(child >= 0);
    if (child == 0) {
        // 64 << 10 is 65536 bytes, against a member of 1 << 20 = 1048576 bytes, so the write is
        // bound to stop part way.
        const struct rlimit limit = {64 << 10, 64 << 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Going past the limit sends SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error that the archive code can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The child reports by exit code: 0 for the expected message, 2 for another one, 3 if
        // nothing was thrown. It leaves with _exit() so that it neither returns into the test run
        // nor flushes output buffers inherited from the parent a second time.
        try {
            archive.extractFile(file, target, true);
        } catch (const HException &e) {
            ::_exit(messageOf(e) == "cannot write to output file " + QFile::encodeName(target) ? 0
                                                                                               : 2);
        }
        ::_exit(3);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(readBytes(target), QByteArray("old content"));
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    QCOMPARE(QDir(path("full")).entryList(QDir::Files | QDir::Hidden), QStringList{"file.txt"});

    // Without the limit the same extraction replaces the file whole.
    archive.extractFile(file, target, true);
    QCOMPARE(readBytes(target), sampleData(1 << 20, 5));
    QCOMPARE(QDir(path("full")).entryList(QDir::Files | QDir::Hidden), QStringList{"file.txt"});
}

// The limit column picks what readLimits() sets: 0 nothing, 1 at most 2 members, 2 at most 4096
// bytes per member, 3 an expansion of 64. An empty error means that the step must succeed.
void TestPackageArchive::readLimits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("openError");
    QTest::addColumn<QByteArray>("readError");

    const QByteArray name = "member";
    const quint32 dataStart = 20 + 18 + quint32(name.size());
    const QByteArray one = le32(1) + QByteArray(16, '\0') + versionTwoEntry(name, dataStart, 4);
    QTest::newRow("within every limit") << versionTwoHeader(2, 0) + zlibStream(one + "data") << 0
                                        << QByteArray() << QByteArray();
    QTest::newRow("more members than allowed")
            << versionTwoHeader(2, 0)
                       + zlibStream(le32(3) + QByteArray(16, '\0')
                                    + versionTwoEntry("a", 0, 0).repeated(3))
            << 1 << QByteArray("the archive lists 3 members, more than the limit of 2")
            << QByteArray();
    // With the row before this fixes the boundary: two members pass a limit of 2 and three do not.
    // The entries may share a name and have no data, since just the count matters.
    QTest::newRow("exactly as many members as allowed")
            << versionTwoHeader(2, 0)
                       + zlibStream(le32(2) + QByteArray(16, '\0')
                                    + versionTwoEntry("a", 0, 0).repeated(2))
            << 1 << QByteArray() << QByteArray();
    QTest::newRow("member exactly as large as allowed")
            << versionTwoHeader(2, 0)
                       + zlibStream(le32(1) + QByteArray(16, '\0')
                                    + versionTwoEntry(name, dataStart, 4096)
                                    + QByteArray(4096, 'x'))
            << 2 << QByteArray() << QByteArray();
    // Opening still succeeds, as the size limit concerns a member when it is read and not the
    // archive as a whole.
    QTest::newRow("member larger than allowed")
            << versionTwoHeader(2, 0)
                       + zlibStream(le32(1) + QByteArray(16, '\0')
                                    + versionTwoEntry(name, dataStart, 5000)
                                    + QByteArray(5000, 'x'))
            << 2 << QByteArray()
            << QByteArray("cannot read file member from archive: it holds 5000 bytes, more than "
                          "the limit of 4096");
    // 40 MB of zeros compress to some 40 KB: far more than 64 times that, and more than the
    // allowance every archive has.
    QTest::newRow("content inflating far past its size")
            << versionTwoHeader(2, 0)
                       + zlibStream(le32(1) + QByteArray(16, '\0')
                                    + versionTwoEntry(name, dataStart, 40000000)
                                    + QByteArray(40000000, '\0'))
            << 3 << QByteArray()
            << QByteArray("cannot read file member from archive: the archive's content would "
                          "inflate beyond 16777216 bytes, 64 times its size on disk");
    // Here the table itself is the large part: 400 entries of 18 + 65535 bytes make 26221200,
    // again beyond 16777216. The name has the greatest length a 16-bit field can give. The limit
    // has to work during open(), before a member is read.
    QTest::newRow("table inflating far past its size")
            << versionTwoHeader(2, 0)
                       + zlibStream(le32(400) + QByteArray(16, '\0')
                                    + versionTwoEntry(QByteArray(65535, 'n'), 0, 0).repeated(400))
            << 3
            << QByteArray("bad table of contents: the archive's content would inflate beyond "
                          "16777216 bytes, 64 times its size on disk")
            << QByteArray();
}

// Reads each archive twice, first without limits and then with them, so that a refusal is known to
// come from the limit and not from a broken archive.
void TestPackageArchive::readLimits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QFETCH(QByteArray, openError);
    QFETCH(QByteArray, readError);
    QVERIFY(writeBytes(path("limited.pkg"), bytes));

    // Without limits every archive here reads as it claims.
    PackageArchive unlimited(path("limited.pkg"));
    QVERIFY(!unlimited.files().isEmpty());
    unlimited.readFile(unlimited.files().first());

    // Limits not named by the row keep their defaults. They have to be set before open(), which
    // already checks the member count and the expansion of the table.
    PackageArchiveReadLimits limits;
    if (limit == 1)
        limits.maximumMembers = 2;
    if (limit == 2)
        limits.maximumMemberSize = 4096;
    if (limit == 3)
        limits.maximumExpansion = 64;
    PackageArchive archive;
    archive.setReadLimits(limits);
    COMPARE_HEXCEPTION(archive.open(path("limited.pkg")), openError);
    if (openError.isEmpty())
        COMPARE_HEXCEPTION(archive.readFile(archive.files().first()), readError);
    else
        QVERIFY(archive.files().isEmpty());
}

// isPackageArchiveFile() answers false where open() throws, for a FIFO as well as for a folder.
void TestPackageArchive::onlyRegularFilesAreOpened()
{
    // Opening a FIFO for reading would wait for a writer for ever.
    const QString fifo = path("fifo.pkg");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QVERIFY(!isPackageArchiveFile(fifo));
    PackageArchive archive;
    COMPARE_HEXCEPTION(archive.open(fifo), QFile::encodeName(fifo) + " is not a regular file");
    const QString folder = m_dir.path();
    QVERIFY(!isPackageArchiveFile(folder));
    COMPARE_HEXCEPTION(archive.open(folder), QFile::encodeName(folder) + " is not a regular file");
}

// Backslashes count as separators here, so "a\..\..\escaped" is a way out like its twin with
// slashes. The last two rows guard against refusing too much: a link may be followed if it ends
// inside the target, and dots within a longer name are no parent folder.
void TestPackageArchive::refusesMembersLeavingTarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("parent") << QStringLiteral("../escaped") << true;
    QTest::newRow("parent inside") << QStringLiteral("a/../../escaped") << true;
    QTest::newRow("parent with backslash") << QStringLiteral("a\\..\\..\\escaped") << true;
    QTest::newRow("absolute") << QStringLiteral("/tmp/escaped") << true;
    QTest::newRow("through a link leading out") << QStringLiteral("out/escaped") << true;
    QTest::newRow("through a link staying inside") << QStringLiteral("in/kept") << false;
    QTest::newRow("dots in a name") << QStringLiteral("a..b/..c") << false;
}

// The names pass open() unchanged and are judged at extraction. Allowing replacement with the last
// argument must not weaken the refusal.
void TestPackageArchive::refusesMembersLeavingTarget()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    const QString target = path("target");
    const QString outside = path("outside");
    QDir().mkpath(target + QStringLiteral("/real"));
    QDir().mkpath(outside);
    // The first argument is what the link points to, the second the link itself. In later rows the
    // links exist already and the calls change nothing.
    QFile::link(outside, target + QStringLiteral("/out"));
    QFile::link(target + QStringLiteral("/real"), target + QStringLiteral("/in"));

    makeWithTool(QStringLiteral("v2"), path("names.pkg"), {{name, "payload", 0100644, 1600000000}});
    PackageArchive archive(path("names.pkg"));
    QCOMPARE(archive.files().first()->name(), name);
    if (refused) {
        COMPARE_HEXCEPTION(archive.extractFileInto(archive.files().first(), target, true),
                           "cannot create output file "
                                   + QFile::encodeName(target + QLatin1Char('/') + name));
        QVERIFY(QDir(outside).isEmpty());
        // One level above the target, where the names with parent folders would end up.
        QVERIFY(!QFile::exists(path("escaped")));
    } else {
        archive.extractFileInto(archive.files().first(), target, true);
        QCOMPARE(readBytes(target + QLatin1Char('/') + name), QByteArray("payload"));
    }
}

// save() reads the sources only when it writes, so a source that has gone makes it fail half way.
// The archive that stood under that name must then be unchanged, byte for byte, with no other file
// beside it.
void TestPackageArchive::failedSaveKeepsPreviousArchive()
{
    PackageArchive first;
    first.addFile(diskFile({QStringLiteral("a"), "version one", 0100644, 1}), QStringLiteral("a"));
    // The folder does not exist yet, and save() does not create it. After the failure the same
    // object can still be saved.
    COMPARE_HEXCEPTION(first.save(path("kept/archive.pkg")), "cannot open output file");
    QDir().mkpath(path("kept"));
    first.save(path("kept/archive.pkg"));
    const QByteArray before = readBytes(path("kept/archive.pkg"));

    PackageArchive second;
    second.addFile(diskFile({QStringLiteral("b"), "will vanish", 0100644, 1}), QStringLiteral("b"));
    QVERIFY(QFile::remove(path("src/b")));
    COMPARE_HEXCEPTION(second.save(path("kept/archive.pkg")), "cannot read file b");
    QCOMPARE(readBytes(path("kept/archive.pkg")), before);
    QCOMPARE(QDir(path("kept")).entryList(QDir::Files), QStringList{"archive.pkg"});
}

// A bzip2 stream starts with "BZh" and the digit of its block size, so the level used can be read
// from the output. 12 is lowered to 9 and -1 stands for the default 7, but 0 is not raised to 1:
// it is an error. The result column holds either those four bytes or the message.
void TestPackageArchive::bzip2LevelIsClamped_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("default") << -1 << QByteArray("BZh7");
    QTest::newRow("3") << 3 << QByteArray("BZh3");
    QTest::newRow("above 9") << 12 << QByteArray("BZh9");
    QTest::newRow("0") << 0 << QByteArray("cannot initialise deflate");
}

void TestPackageArchive::bzip2LevelIsClamped()
{
    QFETCH(int, level);
    QFETCH(QByteArray, result);
    // A new archive would be saved as version 1 with zlib, so an empty bzip2 archive is opened
    // first to get the other algorithm.
    makeWithTool(QStringLiteral("v2"), path("bz.pkg"), {}, {"--algorithm", "1"});
    PackageArchive archive(path("bz.pkg"));
    archive.addFile(diskFile({QStringLiteral("data"), sampleData(1000), 0100644, 1}),
                    QStringLiteral("data"));
    // Without this the bytes of the row before could be taken for the result of this one.
    QFile::remove(path("level.pkg"));
    QByteArray got;
    try {
        archive.save(path("level.pkg"), level);
        // The stream starts right after the 8 bytes of the version 2 header.
        got = readBytes(path("level.pkg")).mid(8, 4);
    } catch (const HException &e) {
        got = messageOf(e);
    }
    QCOMPARE(got, result);
}

// Runs without a GUI application, so no display is needed. The class with Q_OBJECT is defined in
// this source file, which is why its moc code is included below, after the definition.
QTEST_GUILESS_MAIN(TestPackageArchive)
#include "tst_packagearchive.moc"
