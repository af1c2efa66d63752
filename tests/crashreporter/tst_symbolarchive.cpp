/*
 * Checks the symbol archive format from both ends: what save() writes, what open() accepts or
 * rejects, how entry names are formed, and the packing tool run as a separate process. A saved
 * file is a 13-byte little-endian header, a build description whose length the header gives, and
 * then the package archive. savedArchive() produces real bytes, which the tests inspect, cut up or
 * patch, while header() builds headers with chosen faults. The tests share one temporary
 * directory, so a file name used by two of them refers to the same file.
 */
#include "../foundation/archive/archivetesthelpers.h"
#include "sample/crashsamplepaths.h"
#include "testregistry.h"

#include "crashreporter/symbolarchive.h"
#include "platform/platformnames.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Lays out magic at offset 0, version at 4, description length at 5 and reserved at 9. Offsets 5
// and 9 are unaligned, which qToLittleEndian allows when it writes to a raw pointer.
QByteArray header(quint32 magic, char version, quint32 length, quint32 reserved = 0)
{
    QByteArray bytes(13, '\0');
    qToLittleEndian<quint32>(magic, bytes.data());
    bytes[4] = version;
    qToLittleEndian<quint32>(length, bytes.data() + 5);
    qToLittleEndian<quint32>(reserved, bytes.data() + 9);
    return bytes;
}

// Stored little-endian this gives the bytes 53 79 4D 00, the "SyM\0" that writesAndReadsItsHeader
// expects.
const quint32 Magic = 0x004D7953;

} // namespace

class TestSymbolArchive : public QObject
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A symbol archive with one member, as bytes.
    QByteArray savedArchive();

    QTemporaryDir m_dir;

private slots:
    void writesAndReadsItsHeader();
    // Qt Test pairs this slot with damagedHeaders through the _data suffix and runs that test once
    // for each row added here.
    void damagedHeaders_data();
    void damagedHeaders();
    void reservedBytesAreIgnored();
    void entryNames_data();
    void entryNames();
    void packingTool();
};

// Leaves member.sym and saved.sym behind in the temporary directory; writesAndReadsItsHeader reads
// both again after the call.
QByteArray TestSymbolArchive::savedArchive()
{
    writeBytes(path("member.sym"), "MODULE Linux x86_64 0A1B app\nFUNC 1000 10 0 main\n");
    SymbolArchive archive;
    archive.addFile(path("member.sym"), QStringLiteral("app/0A1B/app.sym"));
    archive.save(path("saved.sym"));
    return readBytes(path("saved.sym"));
}

void TestSymbolArchive::writesAndReadsItsHeader()
{
    const QByteArray bytes = savedArchive();
    QCOMPARE(bytes.left(4), QByteArray("SyM\0", 4));
    QCOMPARE(int(bytes[4]), 1);
    QCOMPARE(bytes.mid(9, 4), QByteArray(4, '\0'));
    // The length counts the description alone, so the package archive starts at 13 + length.
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + 5);
    const QByteArray description = bytes.mid(13, int(length));
    const QByteArray prefix = "OS: " + Platform::platformName().toLatin1() + ' '
                              + Platform::architectureName().toLatin1() + "\nDate: ";
    QVERIFY2(description.startsWith(prefix), description.constData());
    // The date and time follow in Qt's text form, which reads back.
    const QList<QByteArray> when = description.mid(prefix.size()).split(' ');
    // Four parts of date and one of time. The split is on single spaces, so a day padded with a
    // second space would give six parts and fail here.
    QCOMPARE(when.size(), 5);
    QVERIFY(QDate::fromString(QString::fromLatin1(when.mid(0, 4).join(' ')), Qt::TextDate)
                    .isValid());
    QVERIFY(QTime::fromString(QString::fromLatin1(when[4]), Qt::TextDate).isValid());
    QCOMPARE(bytes.mid(13 + int(length), 4).toHex(), QByteArray("7af431b2"));

    // A fresh object, so the description and the member can only have come from the file on disk.
    SymbolArchive archive;
    QVERIFY(archive.buildDescription.isEmpty());
    archive.open(path("saved.sym"));
    QCOMPARE(archive.buildDescription, QString::fromLatin1(description));
    QCOMPARE(archive.readFile(archive.findFile(QStringLiteral("app/0A1B/app.sym"))),
             readBytes(path("member.sym")));
}

void TestSymbolArchive::damagedHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("error");
    const QByteArray archive = savedArchive();
    // Starts four bytes into the real description, so it is only filler; the rows using it must
    // fail before the package archive is reached.
    const QByteArray body = archive.mid(13 + 4); // anything after a header
    // The size is passed explicitly because the literal contains a NUL. Five bytes cover magic and
    // version but not the 13-byte header.
    QTest::newRow("shorter than the header")
            << QByteArray("SyM\0\1", 5) << QByteArray("cannot read user header header");
    // Cuts off header and description, so the file begins with the package archive's own first
    // bytes and fails the magic check.
    QTest::newRow("a package archive without the header")
            << archive.mid(13 + int(qFromLittleEndian<quint32>(archive.constData() + 5)))
            << QByteArray("not a symbol file");
    // The length 4 matches "desc", which leaves the version as the only wrong field.
    QTest::newRow("version 2") << header(Magic, 2, 4) + "desc" + body
                               << QByteArray("invalid symbol file version");
    // An empty description is an error, not a valid archive without build text.
    QTest::newRow("length 0") << header(Magic, 1, 0) + body
                              << QByteArray("cannot read build version string");
    QTest::newRow("length past the end")
            << header(Magic, 1, 1000) + "short" << QByteArray("cannot read build version string");
    // The largest value the field can hold; it would be -1 in a signed 32-bit int. It must end in
    // the same error as a length of 1000 with five bytes present.
    QTest::newRow("length of 4 GiB") << header(Magic, 1, 0xFFFFFFFFu) + "short"
                                     << QByteArray("cannot read build version string");
}

void TestSymbolArchive::damagedHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, error);
    QVERIFY(writeBytes(path("damaged.sym"), bytes));
    // Counted after the file is written and compared while the archive object still exists, so the
    // failed open() itself has to release the descriptor, not the destructor.
    const int descriptors = openDescriptorCount();
    SymbolArchive archive;
    COMPARE_HEXCEPTION(archive.open(path("damaged.sym")), error);
    QVERIFY(archive.files().isEmpty());
    QVERIFY(archive.buildDescription.isEmpty());
    // The archive file was closed, and only once.
    QCOMPARE(openDescriptorCount(), descriptors);
}

void TestSymbolArchive::reservedBytesAreIgnored()
{
    QByteArray bytes = savedArchive();
    // save() writes zeros at offset 9, but open() must accept other values there.
    qToLittleEndian<quint32>(0xDEADBEEF, bytes.data() + 9);
    QVERIFY(writeBytes(path("reserved.sym"), bytes));
    SymbolArchive archive;
    archive.open(path("reserved.sym"));
    QCOMPARE(archive.files().size(), 1);
}

void TestSymbolArchive::entryNames_data()
{
    QTest::addColumn<QString>("debugFile");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("entry");
    QTest::newRow("pdb in a build folder, suffix in capitals") << "C:\\build\\Release\\app.PDB"
                                                               << "0A1B"
                                                               << "app.PDB/0A1B/app.sym";
    QTest::newRow("linux library") << "/usr/lib/x86_64-linux-gnu/libc.so.6"
                                   << "EC61AC0"
                                   << "libc.so.6/EC61AC0/libc.so.6.sym";
    QTest::newRow("plain name") << "crashsample"
                                << "44D0"
                                << "crashsample/44D0/crashsample.sym";
    QTest::newRow("pdb only inside the name") << "tool.pdb.x"
                                              << "1"
                                              << "tool.pdb.x/1/tool.pdb.x.sym";
}

void TestSymbolArchive::entryNames()
{
    QFETCH(QString, debugFile);
    QFETCH(QString, identifier);
    QFETCH(QString, entry);
    QCOMPARE(SymbolArchive::entryName(debugFile, identifier), entry);
}

// The tool takes the output path first and then the symbol files, and prints one entry name per
// input in the order given. Names come from the MODULE line, not from the path: two.sym becomes
// "test app.pdb/5A98/test app.sym", which shows that the name runs to the line's end, spaces
// included, without the carriage return.
void TestSymbolArchive::packingTool()
{
    QVERIFY(writeBytes(path("one.sym"), "MODULE Linux x86_64 0A1B crashsample\nFUNC 10 2 0 f\n"));
    QVERIFY(writeBytes(path("two.sym"),
                       "MODULE windows x86 5A98 test app.pdb\r\nPUBLIC 20 0 g\r\n"));
    QCOMPARE(runTool(QStringLiteral(PACK_SYMBOLS),
                     {path("symbols.sym"), path("one.sym"), path("two.sym")}),
             QByteArray("crashsample/0A1B/crashsample.sym\ntest app.pdb/5A98/test app.sym\n"));
    SymbolArchive archive;
    archive.open(path("symbols.sym"));
    QCOMPARE(archive.files().size(), 2);
    QCOMPARE(archive.readFile(archive.findFile(QStringLiteral("test app.pdb/5A98/test app.sym"))),
             readBytes(path("two.sym")));

    // A file that is no symbol file stops the tool before anything is written.
    QVERIFY(writeBytes(path("bad.sym"), "not a symbol file\n"));
    // The valid one.sym comes before the bad file, so the tool must have looked at every input
    // before it creates the output.
    QProcess tool;
    tool.start(QStringLiteral(PACK_SYMBOLS), {path("none.sym"), path("one.sym"), path("bad.sym")});
    QVERIFY(tool.waitForFinished(childDeadlineMs));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(tool.readAllStandardError().contains("not a symbol file"));
    QVERIFY(!QFile::exists(path("none.sym")));
}

QTEST_GUILESS_MAIN(TestSymbolArchive)
#include "tst_symbolarchive.moc"
