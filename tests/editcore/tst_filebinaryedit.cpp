// The bytes of a file for the binary editor: the operations of the byte source against a plain
// byte array, files that cannot be used, files changed on disk while open, saving beside and
// renaming, and files of many gigabytes that are never loaded whole.

#include "editcore/bytepiecetable.h"
#include "editcore/bytestore.h"
#include "editcore/documentfile.h"
#include "editcore/filebinaryedit.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Drives FileBinaryEdit through edits, searches and saves and compares its bytes with a QByteArray
// or with the file read back from disk. Each test writes its files into a folder of its own, which
// init() makes anew, and so may leave files behind. Inside the tests, allBytes() shows what the
// editor holds and contents() what is on disk. Keeping the two apart matters for the tests of
// failed saves, where the edited bytes must stay in the editor and the old ones in the file.
class tst_FileBinaryEdit : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init();
    void emptyPathGivesWritableGrowableData();
    void operations_data();
    void operations();
    void readOnlyFixesTheSize();
    void randomEditsMatchAByteArray();
    void loadsAnEmptyFile();
    void refusesFilesThatCannotBeRead_data();
    void refusesFilesThatCannotBeRead();
    void unwritableFileOpensReadOnly();
    void saveReplacesTheFileAndKeepsABackup();
    void saveAsMovesToTheNewFile();
    void failedSaveKeepsTheOldFileAndModified();
    void fileThatShrinksOnDisk();
    void hugeSparseFileEditsOneByte();

private:
    // Writes a file into the test's folder and returns its full path.
    QString write(const QString &name, const QByteArray &bytes);
    QByteArray contents(const QString &path);

    // Owns the folder. Replacing or destroying the object also deletes the folder with its
    // contents.
    QScopedPointer<QTemporaryDir> m_dir;
};

namespace {

QByteArray allBytes(const BinaryEditInterface &data)
{
    // The size goes through an int, so this is meant for small data and not for the huge file.
    QByteArray out(int(data.size()), '\0');
    const qint64 got = data.read(0, out.data(), data.size());
    // Cuts the result to what was really read, so a short read shows up as missing bytes and not
    // as zeros.
    out.resize(int(got));
    return out;
}

} // namespace

void tst_FileBinaryEdit::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

QString tst_FileBinaryEdit::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // Stops the whole run on failure, because a test macro cannot return from a function that has
    // a result.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray tst_FileBinaryEdit::contents(const QString &path)
{
    QFile file(path);
    // The marker keeps a missing or unreadable file from looking like an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

void tst_FileBinaryEdit::emptyPathGivesWritableGrowableData()
{
    // Without a path there is no file behind the data, which then starts empty and can be edited
    // in memory.
    FileBinaryEdit data{Path()};
    QCOMPARE(data.size(), qint64(0));
    QVERIFY(!data.isReadOnly());
    QVERIFY(!data.isFixedSize());
    QVERIFY(!data.isModified());
    QVERIFY(data.canRead() && data.canWrite() && data.canResize());
    bool valid = true;
    // Reading past the end gives 0, which is also a valid byte, so just the flag tells the two
    // apart.
    QCOMPARE(data.byteAt(0, &valid), uchar(0));
    QVERIFY(!valid);
    // A refused edit must not mark the data as modified.
    QVERIFY(!data.removeByte(0));
    QVERIFY(!data.isModified());
    QVERIFY(data.insertByte(0, 7));
    QCOMPARE(allBytes(data), QByteArray("\x07", 1));
    QVERIFY(data.isModified());
    // The failed save keeps the modified mark, so the unsaved byte is not taken for saved.
    QVERIFY(!data.save()); // no file to save to
    QVERIFY(!data.errorString().isEmpty());
    QVERIFY(data.isModified());
}

// Each row: the starting bytes, whether fixed-size, an operation, its answer, the bytes after.
void tst_FileBinaryEdit::operations_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("operation");
    // For the resize rows this is the new size, not a position.
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("after");

    const QByteArray abc("abc");
    QTest::newRow("set inside") << abc << false << "set" << qint64(1) << true << QByteArray("aXc");
    // A byte can be set from 0 to size - 1, so 3 is already outside the three bytes.
    QTest::newRow("set at end refused") << abc << false << "set" << qint64(3) << false << abc;
    QTest::newRow("set negative refused") << abc << false << "set" << qint64(-1) << false << abc;
    QTest::newRow("insert inside")
            << abc << false << "insert" << qint64(1) << true << QByteArray("aXbc");
    // An insertion, unlike setting, may also stand right at the end.
    QTest::newRow("insert at end")
            << abc << false << "insert" << qint64(3) << true << QByteArray("abcX");
    // Offsets 3 to 5 are filled with zeros and X lands at 6, which makes 7 bytes. The length is
    // given because the literal holds zeros, at which it would otherwise be cut.
    QTest::newRow("insert beyond end pads zeros")
            << abc << false << "insert" << qint64(6) << true << QByteArray("abc\0\0\0X", 7);
    QTest::newRow("insert fixed refused") << abc << true << "insert" << qint64(1) << false << abc;
    QTest::newRow("remove inside")
            << abc << false << "remove" << qint64(1) << true << QByteArray("ac");
    QTest::newRow("remove last") << abc << false << "remove" << qint64(2) << true
                                 << QByteArray("ab");
    QTest::newRow("remove beyond refused") << abc << false << "remove" << qint64(3) << false << abc;
    QTest::newRow("remove empty refused")
            << QByteArray() << false << "remove" << qint64(0) << false << QByteArray();
    // With a fixed size the bytes behind must not move, so the byte is cleared in place and the
    // size stays 3.
    QTest::newRow("remove fixed writes zero")
            << abc << true << "remove" << qint64(1) << true << QByteArray("a\0c", 3);
    // The zero is written just for a byte that exists. Past the end nothing changes.
    QTest::newRow("remove fixed beyond refused")
            << abc << true << "remove" << qint64(5) << false << abc;
    QTest::newRow("resize grows with zeros")
            << abc << false << "resize" << qint64(5) << true << QByteArray("abc\0\0", 5);
    QTest::newRow("resize shrinks")
            << abc << false << "resize" << qint64(1) << true << QByteArray("a");
    QTest::newRow("resize fixed refused") << abc << true << "resize" << qint64(5) << false << abc;
}

void tst_FileBinaryEdit::operations()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, fixed);
    QFETCH(QString, operation);
    QFETCH(qint64, offset);
    QFETCH(bool, answer);
    QFETCH(QByteArray, after);

    // Once over a file's bytes, once over bytes in memory.
    for (bool fromFile : {true, false}) {
        // Written anew for each pass, so no pass sees the bytes of another.
        const QString path = write(QStringLiteral("ops.bin"), start);
        FileBinaryEdit data{fromFile ? Path(path) : Path()};
        if (!fromFile) {
            data.setData(start);
            // Clears any mark left by filling in the data, so that the check at the end judges the
            // operation alone.
            data.clearModified();
        }
        // Data in memory does not count as open, since that needs a file.
        QCOMPARE(data.isOpen(), fromFile);
        QVERIFY(!data.isReadOnly());
        // The answer is the value that was asked for, as this data is not read-only.
        QCOMPARE(data.setFixedSize(fixed), fixed);
        bool result = false;
        if (operation == QLatin1String("set"))
            result = data.setByte(offset, 'X');
        else if (operation == QLatin1String("insert"))
            result = data.insertByte(offset, 'X');
        else if (operation == QLatin1String("remove"))
            result = data.removeByte(offset);
        else
            result = data.resize(offset);
        QCOMPARE(result, answer);
        QCOMPARE(allBytes(data), after);
        QCOMPARE(data.size(), qint64(after.size()));
        // Setting, inserting and removing mark the data as modified exactly when they succeed. The
        // resize rows are left out of this check.
        if (operation != QLatin1String("resize"))
            QCOMPARE(data.isModified(), answer);
    }
}

void tst_FileBinaryEdit::readOnlyFixesTheSize()
{
    FileBinaryEdit data{Path(write(QStringLiteral("ro.bin"), "abcabc"))};
    QCOMPARE(data.indexOf('c'), qint64(2));
    // The search begins at the given offset: from 3 on, the first c in "abcabc" is at 5. A start
    // past the end finds nothing.
    QCOMPARE(data.indexOf('c', 3), qint64(5));
    QCOMPARE(data.indexOf('z'), qint64(-1));
    QCOMPARE(data.indexOf('a', 99), qint64(-1));

    // The answer is the new state, so true means the data is read-only now.
    QVERIFY(data.toggleReadOnly());
    QVERIFY(data.isReadOnly());
    QVERIFY(data.isFixedSize());
    QVERIFY(!data.setByte(0, 'X'));
    QVERIFY(!data.removeByte(0));
    QVERIFY(!data.insertByte(0, 'X'));
    QVERIFY(!data.isModified());
    // Saving is refused as well while the data is read-only.
    QVERIFY(!data.save());
    // The answer is false although the size stays fixed, so a caller who needs the real state has
    // to ask isFixedSize().
    QCOMPARE(data.setFixedSize(false), false);
    QVERIFY(data.isFixedSize()); // read-only stays fixed-size

    QVERIFY(!data.toggleReadOnly());
    QVERIFY(data.isFixedSize()); // leaving read-only does not free the size
    QVERIFY(!data.setFixedSize(false));
    QVERIFY(!data.isFixedSize());
    // Making the data read-only fixes the size again, even after it was freed.
    data.setReadOnly(true);
    QVERIFY(data.isFixedSize());
    QCOMPARE(allBytes(data), QByteArray("abcabc"));
}

// Long random edit scripts over a file, checked byte for byte against a plain array after
// every step, then saved and read back.
void tst_FileBinaryEdit::randomEditsMatchAByteArray()
{
    // A fixed seed repeats the same script on each run.
    QRandomGenerator random(75);
    QByteArray expected(300 * 1024, '\0');
    for (int i = 0; i < expected.size(); ++i)
        expected[i] = char(random.bounded(256));
    const QString path = write(QStringLiteral("random.bin"), expected);
    FileBinaryEdit data{Path(path)};
    QVERIFY(data.setFixedSize(false) == false);

    qint64 at = 0;
    for (int step = 0; step < 4000; ++step) {
        // Out of ten kinds, four set a byte, three insert, two remove and one resizes.
        const int kind = int(random.bounded(10));
        const uchar value = uchar(random.bounded(256));
        // Edits cluster, as typing does, and sometimes jump.
        at = random.bounded(4) == 0
                     ? qint64(random.bounded(expected.size() + 4))
                     : qBound<qint64>(0, at + random.bounded(5) - 2, expected.size() + 2);
        if (kind < 4) {
            const bool done = data.setByte(at, value);
            // The position may lie up to three bytes past the end but is never negative, so being
            // below the size decides success.
            QCOMPARE(done, at < expected.size());
            if (done)
                expected[int(at)] = char(value);
        } else if (kind < 7) {
            QVERIFY(data.insertByte(at, value));
            // Follows the padding rule for insertions past the end. The zeros must be in place
            // before the byte is inserted.
            if (at > expected.size())
                expected.append(QByteArray(int(at - expected.size()), '\0'));
            expected.insert(int(at), char(value));
        } else if (kind < 9) {
            const bool done = data.removeByte(at);
            QCOMPARE(done, at < expected.size());
            if (done)
                expected.remove(int(at), 1);
        } else if (step % 50 == 9) {
            // Changes the size by -100 to +99. This runs in at most 80 of the 4000 steps, since
            // other steps of this kind do nothing, so the array of 307200 bytes cannot shrink to
            // nothing.
            const qint64 size = expected.size() + random.bounded(200) - 100;
            QVERIFY(data.resize(size));
            if (size > expected.size())
                expected.append(QByteArray(int(size - expected.size()), '\0'));
            else
                expected.truncate(int(size));
        }
        QCOMPARE(data.size(), qint64(expected.size()));
        // The size is compared after each step, but all the bytes just at every 97th and at the
        // end, because comparing some 300 KB each time would be slow.
        if (step % 97 == 0) {
            QCOMPARE(allBytes(data), expected);
            const uchar probe = uchar(random.bounded(256));
            // The start may equal the size, where nothing is left to search and the answer must be
            // -1.
            const qint64 from = random.bounded(expected.size() + 1);
            QCOMPARE(data.indexOf(probe, from), qint64(expected.indexOf(char(probe), int(from))));
        }
    }
    QCOMPARE(allBytes(data), expected);
    // Edits that cluster stay few pieces, not one per byte.
    QVERIFY2(data.pieces().pieceCount() < 4000,
             qPrintable(QString::number(data.pieces().pieceCount())));

    QVERIFY2(data.save(), qPrintable(data.errorString()));
    QVERIFY(!data.isModified());
    QCOMPARE(contents(path), expected);
    QCOMPARE(allBytes(data), expected);
    // After saving, the data is one piece over the new file, so the pieces the edits left behind
    // are gone.
    QCOMPARE(data.pieces().pieceCount(), expected.isEmpty() ? 0 : 1);
}

void tst_FileBinaryEdit::loadsAnEmptyFile()
{
    FileBinaryEdit data{Path(write(QStringLiteral("empty.bin"), QByteArray()))};
    // An empty file opens without an error, which sets it apart from one that cannot be read. Both
    // have size 0.
    QVERIFY(data.isOpen());
    QVERIFY(data.errorString().isEmpty());
    QCOMPARE(data.size(), qint64(0));
    QCOMPARE(data.indexOf(0), qint64(-1));
    QVERIFY(data.insertByte(2, 'x'));
    QCOMPARE(allBytes(data), QByteArray("\0\0x", 3));
}

void tst_FileBinaryEdit::refusesFilesThatCannotBeRead_data()
{
    // The test turns the names in angle brackets into paths inside its own folder, because the
    // rows are built before init() runs for them.
    QTest::addColumn<QString>("path");
    // This device gives zeros without end, so reading it to its end would not finish.
    QTest::newRow("device") << QStringLiteral("/dev/zero");
    QTest::newRow("directory") << QStringLiteral("<dir>");
    QTest::newRow("pipe") << QStringLiteral("<fifo>");
    QTest::newRow("no permission") << QStringLiteral("<unreadable>");
}

void tst_FileBinaryEdit::refusesFilesThatCannotBeRead()
{
    QFETCH(QString, path);
    if (path == QLatin1String("<dir>")) {
        path = m_dir->path();
    } else if (path == QLatin1String("<fifo>")) {
        path = m_dir->filePath(QStringLiteral("fifo"));
        // Opening a pipe for reading normally waits for a writer, and there is none here. The file
        // type has to be noticed before that, or the test hangs.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (path == QLatin1String("<unreadable>")) {
        // The superuser can read the file whatever its permissions say, so the row would prove
        // nothing.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        path = write(QStringLiteral("secret.bin"), "secret");
        // The owner may write but not read, so opening it for reading is denied.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    }
    FileBinaryEdit data{Path(path)};
    QVERIFY(!data.isOpen());
    // The message has to name the file that could not be read.
    QVERIFY(data.errorString().contains(path));
    QCOMPARE(data.size(), qint64(0));
}

void tst_FileBinaryEdit::unwritableFileOpensReadOnly()
{
    if (::geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    const QString path = write(QStringLiteral("locked.bin"), "locked");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    FileBinaryEdit data{Path(path)};
    QVERIFY(data.isOpen());
    QVERIFY(data.isReadOnly());
    QVERIFY(data.isFixedSize());
    QCOMPARE(allBytes(data), QByteArray("locked"));
    // Lifting read-only allows edits in memory, but it does not make the file on disk writable.
    data.setReadOnly(false);
    QVERIFY(data.setByte(0, 'L'));
    // The folder itself is writable, so replacing the file by a rename would be possible. The save
    // has to be refused because of the file's own permissions.
    QVERIFY(!data.save());
    QVERIFY(data.isModified());
    QCOMPARE(contents(path), QByteArray("locked"));
}

void tst_FileBinaryEdit::saveReplacesTheFileAndKeepsABackup()
{
    const QString path = write(QStringLiteral("save.bin"), "0123456789");
    // Gives the group read access, so that there is something to lose if the new file got default
    // permissions.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    FileBinaryEdit data{Path(path)};
    QVERIFY(data.setByte(0, 'A'));
    // Offset 10 is the end of the ten bytes, so Z is appended.
    QVERIFY(data.insertByte(10, 'Z'));
    QVERIFY(data.save());
    QVERIFY(!data.isModified());
    QCOMPARE(contents(path), QByteArray("A123456789Z"));
    // Backup number 1 holds the file as it was before this save.
    QCOMPARE(contents(DocumentFile::backupFileName(path, 1)), QByteArray("0123456789"));
    // Just the group and other bits are compared. The owner's bits are left out of the mask.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(path) & others, QFile::Permissions(QFile::ReadGroup));
    // The data now reads the new file: a second save of a further edit works the same.
    QVERIFY(data.removeByte(0));
    QVERIFY(data.save());
    QCOMPARE(contents(path), QByteArray("123456789Z"));
    // The second save uses backup number 1 again, so it now holds the result of the first save and
    // the original bytes are gone.
    QCOMPARE(contents(DocumentFile::backupFileName(path, 1)), QByteArray("A123456789Z"));
    // Only the save file itself and its backup are left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void tst_FileBinaryEdit::saveAsMovesToTheNewFile()
{
    const QString path = write(QStringLiteral("from.bin"), "abc");
    FileBinaryEdit data{Path(path)};
    // Read-only data refuses save(), but saveAs() must still work, as it leaves the original file
    // alone.
    data.setReadOnly(true);
    const QString target = m_dir->filePath(QStringLiteral("to.bin"));
    QVERIFY(data.saveAs(Path(target)));
    QCOMPARE(data.path(), Path(target));
    // The data belongs to the new file from here on and can be edited there.
    QVERIFY(!data.isReadOnly());
    QCOMPARE(contents(target), QByteArray("abc"));
    QCOMPARE(contents(path), QByteArray("abc"));
    // An empty path names no file, so there is nowhere to save to.
    QVERIFY(!data.saveAs(Path()));
}

void tst_FileBinaryEdit::failedSaveKeepsTheOldFileAndModified()
{
    const QString path = write(QStringLiteral("keep.bin"), "old bytes");
    FileBinaryEdit data{Path(path)};
    QVERIFY(data.setByte(0, 'O'));
    // The save is written beside the file first: a folder in its way makes it fail.
    const QString target = m_dir->filePath(QStringLiteral("blocked"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("blocked")));
    QVERIFY(!data.saveAs(Path(target)));
    QVERIFY(data.isModified());
    // The data must not move to the target before the save has succeeded.
    QCOMPARE(data.path(), Path(path));
    QVERIFY(!data.errorString().isEmpty());
    QCOMPARE(contents(path), QByteArray("old bytes"));
    // An ordinary save still works after the failure, so the failed one has damaged neither the
    // edits nor the link to the old file.
    QVERIFY(data.save());
    QCOMPARE(contents(path), QByteArray("Old bytes"));
}

void tst_FileBinaryEdit::fileThatShrinksOnDisk()
{
    QByteArray bytes(200 * 1024, 'x');
    // The single y lies far behind the place where the file is cut later, so finding it would mean
    // lost bytes are still reported.
    bytes[150000] = 'y';
    const QString path = write(QStringLiteral("shrink.bin"), bytes);
    FileBinaryEdit data{Path(path)};
    // Reads from the start of the file before it is cut, so the data has already been in use when
    // the file shrinks.
    QCOMPARE(data.byteAt(10), uchar('x'));
    // Offset 1 is in the part that survives, so the edit itself is not what makes the save fail.
    QVERIFY(data.setByte(1, 'E'));
    // Changes the file behind the editor's back, while the data still has it open.
    QCOMPARE(::truncate(QFile::encodeName(path).constData(), 1000), 0);

    bool valid = true;
    // The offset is within size() but no longer in the file, so it must be reported as invalid
    // like one past the end.
    QCOMPARE(data.byteAt(150000, &valid), uchar(0));
    QVERIFY(!valid);
    QCOMPARE(data.indexOf('y'), qint64(-1));
    // The size stays at the 204800 bytes seen on opening, although the file has just 1000 left.
    QCOMPARE(data.size(), qint64(bytes.size()));
    // Saving would have to invent the lost bytes: it fails, and the file stays as it is now.
    QVERIFY(!data.save());
    QVERIFY(data.isModified());
    QVERIFY(data.errorString().contains(QLatin1String("shorter")));
    QCOMPARE(QFileInfo(path).size(), qint64(1000));
}

// A file of more than 4 GiB, sparse so that the test costs no disk: it opens without being
// read, a byte in the middle changes, and saving keeps the holes.
void tst_FileBinaryEdit::hugeSparseFileEditsOneByte()
{
    const QString path = m_dir->filePath(QStringLiteral("huge.bin"));
    // This is 4294971392 bytes, more than a 32-bit offset can hold.
    const qint64 size = (qint64(4) << 30) + 4096;
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        const bool grown = ::ftruncate(fd, size) == 0;
        // Three bytes from size - 3 end exactly at the file's size, so the file does not grow.
        QVERIFY(::pwrite(fd, "END", 3, size - 3) == 3);
        // Asks for the first stored data. Anything above 0 means the file begins with a hole,
        // while a file system without holes answers 0.
        const bool holes = ::lseek(fd, 0, SEEK_DATA) > 0;
        ::close(fd);
        // Checked after the descriptor is closed, because QSKIP leaves the function.
        if (!grown || !holes)
            QSKIP("the file system keeps no holes");
    }
    FileBinaryEdit data{Path(path)};
    QVERIFY(data.isOpen());
    QCOMPARE(data.size(), size);
    // This is offset 2147485696, just past the largest signed 32-bit value, so an offset cut to an
    // int would go wrong here.
    const qint64 middle = size / 2;
    QCOMPARE(data.byteAt(middle), uchar(0));
    QVERIFY(data.setByte(middle, 0xab));
    QCOMPARE(data.byteAt(middle), uchar(0xab));
    QCOMPARE(data.byteAt(size - 1), uchar('D'));
    // Starts the search in the last 4096 bytes, so the test does not have to scan four gigabytes.
    QCOMPARE(data.indexOf('E', size - 4096), size - 3);
    QVERIFY2(data.save(), qPrintable(data.errorString()));

    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(qint64(info.st_size), size);
    // Blocks are counted in units of 512 bytes. The limit is 64 MiB, whereas a save that wrote the
    // holes out as zeros would take more than 4 GiB.
    QVERIFY2(qint64(info.st_blocks) * 512 < (qint64(64) << 20),
             qPrintable(QString::number(qint64(info.st_blocks) * 512)));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    char byte = 0;
    // Reads the one byte straight from the disk at its offset, because contents() would load the
    // whole file.
    QCOMPARE(::pread(fd, &byte, 1, middle), ssize_t(1));
    QCOMPARE(uchar(byte), uchar(0xab));
    ::close(fd);
    QFile::remove(DocumentFile::backupFileName(path, 1));
}

QTEST_MAIN(tst_FileBinaryEdit)
#include "tst_filebinaryedit.moc"
