/*
 * Runs the file helpers on real files and checks the outcome by separate means: lstat for modes
 * and times, directory listings, and the md5sum and bzip2 programs for digests. Before each test
 * function or data row, init() makes a fresh folder below one shared temporary directory, and at()
 * turns short names into paths inside it. Rows therefore never meet each other's files. The later
 * tests cover saving by replacement, including the temporary siblings that an interrupted save
 * leaves behind.
 */
#include "foundation/fileutils.h"
#include "testregistry.h"

#include "../support/hostilefiles.h"
#include "../support/testfiles.h"
#include "foundation/path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "tooldata.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat describes a link itself, not the file it names. The word struct is needed in the return
// type because a function called stat shares the name.
struct stat statOf(const QString &name)
{
    struct stat s = {};
    ::lstat(QFile::encodeName(name).constData(), &s);
    return s;
}

mode_t modeOf(const QString &name)
{
    // Drops the file type and keeps the permission, set-id and sticky bits: a regular file's
    // 0100644 becomes 0644.
    return statOf(name).st_mode & 07777;
}

// chmod applies the mode exactly, without the umask, and follows links, so given a link it changes
// the target.
void setMode(const QString &name, mode_t mode)
{
    ::chmod(QFile::encodeName(name).constData(), mode);
}

// Sets access and modification time to the same instant. Call it after the content is written,
// since a later write would move the modification time again.
void setTimes(const QString &name, qint64 seconds, long nanoseconds)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(seconds);
    times[0].tv_nsec = times[1].tv_nsec = nanoseconds;
    ::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0);
}

} // namespace

class tst_FileUtils : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Folder of the running test or row; valid only once init() has run.
    QString m_root;

    QString at(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }

private slots:
    // Qt Test calls this before every test function and again before every data row.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/')
                 + QString::fromLatin1(QTest::currentTestFunction());
        // Row tags may hold spaces, colons or slashes, so their hash serves as the folder suffix.
        // Without a suffix all rows of a function would share one folder. The tag is null in
        // functions that have no data.
        if (QTest::currentDataTag())
            m_root += QLatin1Char('-')
                      + QString::number(qHash(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(QDir().mkpath(m_root));
    }

    void makingDirectoriesCreatesMissingParents()
    {
        QVERIFY(makeDirectoryPath(QDir(at("a/b/c"))));
        QVERIFY(QFileInfo(at("a/b/c")).isDir());
        QVERIFY(makeDirectoryPath(QDir(at("a/b/c")))); // already there
        QVERIFY(ensureDirectory(at("d/e")));
        QVERIFY(QFileInfo(at("d/e")).isDir());

        // Creates f/g but not the last component, which is taken as the file's name.
        ensureParentDirectory(at("f/g/file.txt"));
        QVERIFY(QFileInfo(at("f/g")).isDir());
        QVERIFY(!QFileInfo::exists(at("f/g/file.txt")));
        ensureParentDirectory(QString()); // does nothing

        // A file in the way cannot become a directory.
        QVERIFY(writeBytes(at("blocker"), "x"));
        // Its parent is a regular file, so the call must report failure.
        QVERIFY(!makeDirectoryPath(QDir(at("blocker/sub"))));
    }

    void parentOfADirectory_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("parent");
        QTest::newRow("nested") << "/usr/share/doc"
                                << "/usr/share";
        QTest::newRow("below root") << "/usr"
                                    << "/";
        // The trailing slash does not count as an empty last component: the parent of /usr/share/
        // is /usr, not /usr/share.
        QTest::newRow("trailing separator") << "/usr/share/"
                                            << "/usr";
    }
    void parentOfADirectory()
    {
        QFETCH(QString, dir);
        QFETCH(QString, parent);
        QCOMPARE(parentDirectory(QDir(dir)).absolutePath(), parent);
    }

    void removingFiles()
    {
        QVERIFY(writeBytes(at("ro.txt"), "data"));
        setMode(at("ro.txt"), 0444);
        QVERIFY(removeFile(at("ro.txt")));
        QVERIFY(!QFileInfo::exists(at("ro.txt")));
        // The name is already gone, and removing a missing file counts as failure.
        QVERIFY(!removeFile(at("ro.txt")));

        // A link goes, and the file it names keeps its mode.
        QVERIFY(writeBytes(at("target.txt"), "data"));
        setMode(at("target.txt"), 0444);
        QVERIFY(QFile::link(at("target.txt"), at("link")));
        QVERIFY(removeFile(at("link")));
        QVERIFY(!QFileInfo(at("link")).isSymLink());
        // chmod follows links, so a removal that first made its path writable would alter this
        // target; the unchanged 0444 shows that it did not.
        QCOMPARE(modeOf(at("target.txt")), mode_t(0444));
    }

    void removingATreeLeavesHiddenEntries()
    {
        QVERIFY(QDir().mkpath(at("tree/keep/deeper")));
        QVERIFY(QDir().mkpath(at("tree/gone/deeper")));
        QVERIFY(writeBytes(at("tree/keep/deeper/.hidden"), "h"));
        QVERIFY(writeBytes(at("tree/keep/visible"), "v"));
        QVERIFY(writeBytes(at("tree/gone/deeper/ro"), "r"));
        setMode(at("tree/gone/deeper/ro"), 0444);
        QVERIFY(writeBytes(at("tree/top"), "t"));
        // Links are removed, never followed.
        QVERIFY(QDir().mkpath(at("outside")));
        QVERIFY(writeBytes(at("outside/precious"), "p"));
        QVERIFY(QFile::link(at("outside"), at("tree/dirlink")));

        // The result is false because .hidden stays, and with it tree/keep/deeper, tree/keep and
        // tree. Everything else must still go, so one entry left behind may not end the walk
        // early.
        QVERIFY(!removeDirectoryTree(at("tree")));
        QVERIFY(QFileInfo::exists(at("tree/keep/deeper/.hidden")));
        QVERIFY(!QFileInfo::exists(at("tree/keep/visible")));
        QVERIFY(!QFileInfo::exists(at("tree/gone")));
        QVERIFY(!QFileInfo::exists(at("tree/top")));
        // isSymLink() examines the link itself, whereas exists() would answer for the folder it
        // points to.
        QVERIFY(!QFileInfo(at("tree/dirlink")).isSymLink());
        QCOMPARE(readBytes(at("outside/precious")), QByteArray("p"));

        QVERIFY(QDir().mkpath(at("plain/sub")));
        QVERIFY(writeBytes(at("plain/sub/f"), "f"));
        QVERIFY(removeDirectoryTree(at("plain")));
        QVERIFY(!QFileInfo::exists(at("plain")));
        // Clearing a folder that does not exist succeeds, as there is nothing left to clear, while
        // removing such a folder fails.
        QVERIFY(removeDirectoryContents(at("no-such-directory")));
        QVERIFY(!removeDirectory(at("no-such-directory")));
    }

    void removingEmptyDirectoriesClimbsWhileEmpty()
    {
        QVERIFY(QDir().mkpath(at("base/x/y/z")));
        QVERIFY(writeBytes(at("base/other"), "o"));
        // Removes z, then y, then x, and stops at base because it still holds the file other.
        // Stopping there counts as success.
        QVERIFY(removeEmptyDirectories(at("base/x/y/z")));
        QVERIFY(!QFileInfo::exists(at("base/x")));
        QVERIFY(QFileInfo::exists(at("base/other")));

        // A hidden entry counts as content.
        QVERIFY(QDir().mkpath(at("base/h/i")));
        QVERIFY(writeBytes(at("base/h/.dot"), "d"));
        // Removes i but must stop at h, whose only remaining entry is .dot.
        QVERIFY(removeEmptyDirectories(at("base/h/i")));
        QVERIFY(!QFileInfo::exists(at("base/h/i")));
        QVERIFY(QFileInfo::exists(at("base/h/.dot")));
        // A starting folder that does not exist is no error.
        QVERIFY(removeEmptyDirectories(at("base/missing")));
    }

    void copyingAFileKeepsNameTimesAndMode_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("mode");
        QTest::newRow("empty") << 0 << 0644;
        QTest::newRow("read-only") << 10 << 0444;
        // The size is odd, so blocks of any even size leave a partial last one, which must be
        // copied too.
        QTest::newRow("several blocks") << 300001 << 0750;
    }
    void copyingAFileKeepsNameTimesAndMode()
    {
        QFETCH(int, size);
        QFETCH(int, mode);
        const QByteArray data = ToolData::randomBytes(size, quint32(size));
        QVERIFY(writeBytes(at("source.bin"), data));
        // Done after writing, which would reset the time. The nanoseconds show whether the copy
        // keeps more than whole seconds.
        setTimes(at("source.bin"), 1500000000, 123456789);
        setMode(at("source.bin"), mode_t(mode));
        QVERIFY(QDir().mkpath(at("into")));

        // The target is an existing folder, so the copy goes inside it under the source's own
        // name.
        QVERIFY(copyFile(at("source.bin"), at("into"), false));
        const QString copy = at("into/source.bin");
        QCOMPARE(readBytes(copy), data);
        QCOMPARE(statOf(copy).st_mtim.tv_sec, time_t(1500000000));
        QCOMPARE(statOf(copy).st_mtim.tv_nsec, 123456789L);
        QCOMPARE(fileModificationTime(copy), qint64(1500000000));
        // The mask removes write permission for group and others. 0644, 0444 and 0750 have neither
        // bit, so here the copy's mode must equal the source's.
        QCOMPARE(modeOf(copy), mode_t(mode) & ~mode_t(022));
    }

    void copyingAFileToNewPlaces()
    {
        QVERIFY(writeBytes(at("s"), "abc"));
        QVERIFY(!copyFile(at("missing"), at("t"), true));
        // The last argument decides whether missing parent folders are created: with false the
        // copy fails, with true new/dir is made.
        QVERIFY(!copyFile(at("s"), at("new/dir/t"), false));
        QVERIFY(copyFile(at("s"), at("new/dir/t"), true));
        QCOMPARE(readBytes(at("new/dir/t")), QByteArray("abc"));
        QVERIFY(writeBytes(at("existing"), "longer old content"));
        // The old content is longer than the three new bytes, so a copy that did not cut the file
        // short would leave its tail behind.
        QVERIFY(copyFile(at("s"), at("existing"), false));
        QCOMPARE(readBytes(at("existing")), QByteArray("abc"));
    }

    void copyingAFileOntoItselfKeepsIt()
    {
        const QByteArray data = ToolData::randomBytes(1000, 5);
        QVERIFY(writeBytes(at("self"), data));
        // Naming the folder amounts to naming the file itself, as the source's name is appended to
        // it.
        QVERIFY(!copyFile(at("self"), m_root, false));
        QVERIFY(!copyFile(at("self"), at("self"), false));
        QVERIFY(!copyFile(at("self"), at("./sub/../self"), false));
        // A hard link has a different path but the same inode, so comparing names cannot detect
        // this case. Opening the target for truncation would empty the source before it was read.
        QVERIFY(::link(QFile::encodeName(at("self")).constData(),
                       QFile::encodeName(at("hard")).constData())
                == 0);
        QVERIFY(!copyFile(at("self"), at("hard"), false));
        QCOMPARE(readBytes(at("self")), data);
    }

    void aFailedWriteIsReported()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        QVERIFY(writeBytes(at("s"), "abc"));
        // Linux refuses every write to /dev/full for lack of space. With so little data the error
        // may appear only when buffers are flushed, and it must still reach the result.
        QVERIFY(!copyFile(at("s"), QStringLiteral("/dev/full"), false));
        QVERIFY(!writeFileKeepingTime(QStringLiteral("/dev/full"), "abc", false, 1000));
    }

    void copyingATree()
    {
        QVERIFY(QDir().mkpath(at("src/a/b")));
        QVERIFY(QDir().mkpath(at("src/empty")));
        QVERIFY(writeBytes(at("src/top"), "1"));
        QVERIFY(writeBytes(at("src/a/mid"), "2"));
        QVERIFY(writeBytes(at("src/a/b/leaf"), "3"));
        // One target subfolder exists beforehand, so the copy has to merge into it.
        QVERIFY(QDir().mkpath(at("dst/a")));

        QVERIFY(copyDirectory(at("src"), at("dst")));
        QCOMPARE(readBytes(at("dst/top")), QByteArray("1"));
        QCOMPARE(readBytes(at("dst/a/mid")), QByteArray("2"));
        QCOMPARE(readBytes(at("dst/a/b/leaf")), QByteArray("3"));
        QVERIFY(QFileInfo(at("dst/empty")).isDir());

        // The target folder itself must already exist; only folders below it are created.
        QVERIFY(!copyDirectory(at("src"), at("no-target")));
        QVERIFY(!copyDirectory(at("no-source"), at("dst")));
        QVERIFY(QDir().mkpath(at("clash")));
        QVERIFY(writeBytes(at("clash/a"), "a file where a directory belongs"));
        // src/a is a folder but clash/a is a file, so the tree cannot be reproduced and the copy
        // must report it.
        QVERIFY(!copyDirectory(at("src"), at("clash")));
    }

    void settingFilesWritable()
    {
        QVERIFY(writeBytes(at("w"), "w"));
        setMode(at("w"), 0644);
        QVERIFY(setFileWritable(at("w"), false));
        // Clearing removes write permission for everybody; setting it again adds only the owner's
        // bit, so 0644 becomes 0444 and then 0644.
        QCOMPARE(modeOf(at("w")), mode_t(0444));
        QVERIFY(setFileWritable(at("w"), true));
        QCOMPARE(modeOf(at("w")), mode_t(0644));
        QVERIFY(!setFileWritable(at("missing"), true));
    }

    void writingWithAGivenTime_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only") << qint64(1234567890) << true;
        QTest::newRow("writable") << qint64(86400) << false;
        // This value is above 2147483647, the largest signed 32-bit number, so a time narrowed to
        // 32 bits on the way would come back wrong.
        QTest::newRow("after 2038") << qint64(4102444800) << true;
    }
    void writingWithAGivenTime()
    {
        QFETCH(qint64, time);
        QFETCH(bool, readOnly);
        QVERIFY(writeFileKeepingTime(at("stamped"), "payload", readOnly, time));
        QCOMPARE(qint64(statOf(at("stamped")).st_atime), time); // before reading touches it
        QCOMPARE(fileModificationTime(at("stamped")), time);
        QCOMPARE(readBytes(at("stamped")), QByteArray("payload"));
        QCOMPARE(bool(modeOf(at("stamped")) & S_IWUSR), !readOnly);
        // Zero stands for a missing file, so callers cannot tell it from a file stamped at the
        // epoch.
        QCOMPARE(fileModificationTime(at("missing")), qint64(0));
        QVERIFY(!writeFileKeepingTime(at("no/such/dir/f"), "x", false, time));
    }

    void openingFiles()
    {
        QVERIFY(writeBytes(at("open"), "text"));
        // The last argument is a creation mode, which has no effect without O_CREAT.
        const int fd = openFileShared(at("open"), O_RDONLY, 0);
        QVERIFY(fd >= 0);
        QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC); // not inherited by child processes
        ::close(fd);
        QCOMPARE(openFileShared(at("missing"), O_RDONLY, 0), -1);

        FILE *stream = openFileWide(at("open"), "rb");
        QVERIFY(stream);
        char buffer[8] = {};
        // Eight bytes are requested and four exist. The rest of the zeroed buffer ends the string
        // for the next comparison.
        QCOMPARE(std::fread(buffer, 1, 8, stream), size_t(4));
        QCOMPARE(QByteArray(buffer), QByteArray("text"));
        std::fclose(stream);
        QCOMPARE(openFileWide(at("missing"), "rb"), nullptr);
    }

    // Sizes around MD5's block padding, against md5sum and the CRC that bzip2 records for its
    // first block (which holds up to 900 kB).
    void fileDigestsAgreeWithTheTools_data()
    {
        QTest::addColumn<int>("size");
        // MD5 works on 64-byte blocks and appends one marker byte and an 8-byte length. 55 + 1 + 8
        // = 64 still fits one block, while 56 needs a second. The largest size, 524288 bytes,
        // stays within a single bzip2 block.
        for (int size : {0, 1, 55, 56, 63, 64, 65, 1 << 19})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void fileDigestsAgreeWithTheTools()
    {
        QFETCH(int, size);
        const QByteArray data = ToolData::randomBytes(size, quint32(size) + 99);
        QVERIFY(writeBytes(at("digest"), data));
        // md5sum prints 32 hexadecimal digits followed by a file name, which is cut off here.
        const QByteArray md5 = ToolData::pipeThrough(QStringLiteral("md5sum"), {}, data).left(32);
        QCOMPARE(fileMd5(Path(at("digest"))).toLatin1(), md5);

        // A value other than zero, so the empty file's result of 0 must really have been written.
        quint32 crc = 0xDEADBEEF;
        QVERIFY(fileCrc32(Path(at("digest")), crc));
        // bzip2 writes no block for empty input, so there is no recorded block checksum to compare
        // with.
        if (size == 0) {
            QCOMPARE(crc, 0u);
        } else {
            const QByteArray stream = ToolData::pipeThrough(QStringLiteral("bzip2"), {"-c"}, data);
            // The stream starts with a 4-byte header and the block's 6-byte marker, so the block
            // checksum occupies bytes 10 to 13, highest byte first.
            const QByteArray recorded = stream.mid(10, 4);
            QCOMPARE(crc,
                     quint32(uchar(recorded[0])) << 24 | quint32(uchar(recorded[1])) << 16
                             | quint32(uchar(recorded[2])) << 8 | uchar(recorded[3]));
        }
    }

    void digestsOfMissingFiles()
    {
        quint32 crc = 0xDEADBEEF;
        QVERIFY(!fileCrc32(Path(at("missing")), crc));
        // On failure the caller's variable keeps its value, so the return value must be checked
        // before it is used.
        QCOMPARE(crc, 0xDEADBEEFu);
        QVERIFY(fileMd5(Path(at("missing"))).isEmpty());
    }

    // The program's own files in a project folder that arrived from elsewhere: a save gives
    // the name a file of its own, a read takes nothing but a regular file, and neither waits
    // on a FIFO or reaches outside through a link.
    void hostileNamesAreNeitherOpenedNorWrittenThrough_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("kind");
        // Pairs both uses with every kind: kind.first only labels the row, while kind.second is
        // the value handed to HostileFiles::make().
        for (const char *use : {"save", "read"}) {
            for (const auto &kind : HostileFiles::kinds())
                QTest::addRow("%s: %s", use, qPrintable(kind.first)) << use << kind.second;
        }
    }

    void hostileNamesAreNeitherOpenedNorWrittenThrough()
    {
        QFETCH(QString, use);
        QFETCH(QString, kind);
        const QString path = at("project/record");
        const QString outside = at("outside.txt");
        QString why;
        if (!HostileFiles::make(kind, path, outside, &why))
            QSKIP(qPrintable(why));
        // Created before the call under test, so that a call that blocks is covered; fired() is
        // checked once it has returned.
        const HangWatch watch(path);
        if (use == "save") {
            // Only a folder keeps its place.
            QCOMPARE(saveFileWhole(path, "new"), kind != "folder");
            // Anything but a folder must have become a regular file. For a link this means that
            // the link is replaced, not its target rewritten.
            QCOMPARE(HostileFiles::kindAt(path), kind == "folder" ? QString("folder") : "file");
            if (kind != "folder")
                QCOMPARE(readBytes(path), QByteArray("new"));
        } else {
            // Filled beforehand to show that a refused read empties the buffer and leaves no old
            // bytes for the caller.
            QByteArray bytes = "stale";
            const FileReadResult result = readRegularFile(path, 1 << 20, bytes);
            // A link that names a regular file is read; nothing else is opened.
            QCOMPARE(result, kind == "link" ? FileReadResult::Read : FileReadResult::NotRegular);
            QCOMPARE(bytes, kind == "link" ? HostileFiles::outsideBytes() : QByteArray());
            QCOMPARE(HostileFiles::kindAt(path), kind);
        }
        QVERIFY(!watch.fired());
        if (kind == "link")
            QCOMPARE(readBytes(outside), HostileFiles::outsideBytes());
        // The filters include hidden and system entries, so FIFOs, dangling links and dot files
        // are listed. Finding record alone proves that no temporary file stayed behind.
        QCOMPARE(QDir(at("project"))
                         .entryList(QDir::Hidden | QDir::System | QDir::AllEntries
                                    | QDir::NoDotAndDotDot),
                 QStringList{"record"});
    }

    void aSaveKeepsTheModeOfTheFileItReplaces()
    {
        QVERIFY(writeBytes(at("script"), "old"));
        setMode(at("script"), 0750);
        const ino_t before = statOf(at("script")).st_ino;
        QVERIFY(saveFileWhole(at("script"), "new"));
        QCOMPARE(readBytes(at("script")), QByteArray("new"));
        QCOMPARE(modeOf(at("script")), mode_t(0750));
        // A new inode shows that the name was given to another file and that the old one was not
        // overwritten in place.
        QVERIFY(statOf(at("script")).st_ino != before);
        // Fixes the mask so that the result does not depend on the caller's environment: 0666
        // without 022 is 0644.
        const mode_t mask = ::umask(022);
        QVERIFY(saveFileWhole(at("new"), "made"));
        ::umask(mask);
        QCOMPARE(modeOf(at("new")), mode_t(0644));
    }

    // What a save that died left beside the file is the next save's to remove; a save under
    // way holds its file locked, and files of other programs' naming are theirs.
    void aSaveRemovesWhatADeadSaveLeft()
    {
        QVERIFY(writeBytes(at("f.txt"), "old"));
        // A leftover is recognised by a dot, the file's name, ".ambrel-" and six more characters.
        // The next files each differ in one respect: one is locked, one lacks the mark and one
        // belongs to g.txt.
        QVERIFY(writeBytes(at(".f.txt.ambrel-dead01"), QByteArray(4096, 'x')));
        QVERIFY(writeBytes(at(".f.txt.ambrel-live01"), "writing"));
        QVERIFY(writeBytes(at(".f.txt.Ab12Cd"), "another program's"));
        QVERIFY(writeBytes(at(".g.txt.ambrel-dead02"), "another file's"));
        const int held = ::open(QFile::encodeName(at(".f.txt.ambrel-live01")).constData(),
                                O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        // An flock lock belongs to the open file, not to the process, so it also stops a save made
        // from this same process.
        QCOMPARE(::flock(held, LOCK_EX), 0);
        QVERIFY(saveFileWhole(at("f.txt"), "new"));
        ::close(held);
        // Only .f.txt.ambrel-dead01 has gone, and the save's own temporary file is no longer there
        // either.
        QCOMPARE(QDir(m_root).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({".f.txt.Ab12Cd",
                              ".f.txt.ambrel-live01",
                              ".g.txt.ambrel-dead02",
                              "f.txt"}));
        // A name too long for the mark is cut to fit, and still found.
        const QString longName = at(QString(125, QChar(0x00e9)));
        QVERIFY(saveFileWhole(longName, "long"));
        QString temporary;
        // Closing the descriptor without finishing the save leaves the sibling as a dead save
        // would, since any flock lock on it ends then.
        const int fd = makeSaveSibling(longName, temporary);
        QVERIFY2(fd >= 0, qPrintable(qt_error_string(errno)));
        ::close(fd);
        QVERIFY(QFileInfo::exists(temporary));
        QVERIFY(removeStaleSaveSiblings(longName).isEmpty());
        QVERIFY(!QFileInfo::exists(temporary));
    }

    void temporaryNamesAreClaimed()
    {
        const QString first = makeTempFileName(m_root);
        const QString second = makeTempFileName(m_root);
        // The first file already exists when the second name is chosen, so the two cannot
        // coincide.
        QVERIFY(first != second);
        for (const QString &name : {first, second}) {
            QVERIFY2(name.startsWith(m_root + QLatin1String("/tmp")), qPrintable(name));
            // The ten characters are the slash, "tmp" and six that vary.
            QCOMPARE(name.size(), m_root.size() + 10);
            // Created at once, for the owner only, so nobody else can take the name.
            QVERIFY(QFileInfo(name).isFile());
            QCOMPARE(QFileInfo(name).size(), qint64(0));
            QCOMPARE(modeOf(name), mode_t(0600));
        }
        // A folder that does not exist gives an empty name, and callers have to check for it.
        QVERIFY(makeTempFileName(at("no/such/dir")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_FileUtils)
#include "tst_fileutils.moc"
