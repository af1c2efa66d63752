/*
 * Feeds small hand-made load files to the readers for binary, listing, Intel HEX, S-record and
 * TI-TXT, and compares the resulting sections, start addresses and error messages. The helpers
 * ihex and srec append valid checksums, so a row fails for the reason it names; rows about bad
 * checksums spell out their bytes. Text goes through file(), which stores it in a temporary
 * directory and returns the name for a reader, and parsing errors surface while the reader is
 * constructed. The later tests work on loaded sections: moving a binary image, filling gaps,
 * sorting, and editing a copy of the data.
 */
#include "foundation/hexception.h"
#include "testregistry.h"

#include <QTest>

#include "loadfiletesting.h"

using namespace LoadFileTesting;

namespace {

// A record in hex digits with its checksum appended: Intel's two's complement of the byte sum.
QByteArray ihex(const QByteArray &digits)
{
    // The caller supplies the byte count, address and type as well as the data. "0100000001" sums
    // to 2 and becomes ":0100000001FE".
    const QByteArray bytes = QByteArray::fromHex(digits);
    uint sum = 0;
    for (char b : bytes)
        sum += uchar(b);
    // Setting bit 8 forces three hex digits, and mid(1) drops the first, so small checksums keep
    // their leading zero: 5 becomes 0x105 and then "05".
    return ':' + digits
           + QByteArray::number(uchar(0x100 - (sum & 0xFF)) | 0x100, 16).mid(1).toUpper() + '\n';
}

// An S-record of a type with the count computed and the checksum (ones' complement) appended.
QByteArray srec(char type, const QByteArray &digits)
{
    QByteArray bytes = QByteArray::fromHex(digits);
    // The count covers address, data and the checksum still to come, hence the extra 1. It has to
    // be in place before the summing, because the checksum includes it.
    bytes.prepend(char(bytes.size() + 1));
    uint sum = 0;
    for (char b : bytes)
        sum += uchar(b);
    // The cast keeps the low byte. For type '1' and "000001" the count is 4, the sum 5 and the
    // checksum FA, giving "S104000001FA".
    bytes.append(char(~sum));
    return QByteArray("S") + type + bytes.toHex().toUpper() + '\n';
}

} // namespace

class tst_LoadFileReaders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QByteArray file(const QByteArray &content)
    {
        // Static, so the number keeps growing across tests and rows. Each call gets a new file,
        // and several loaded files in one test cannot overwrite each other.
        static int counter = 0;
        const QString name = m_dir.filePath(QStringLiteral("f%1").arg(++counter));
        writeBytes(name, content);
        return QFile::encodeName(name);
    }

private slots:
    void readsSectionsAndStartAddresses_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<Section>>("sections");
        QTest::addColumn<qint64>("start"); // -1: none

        // The type 04 record sets the upper 16 bits to 1, so offset 0 means 0x10000. Offsets 0 and
        // 4 join into one section of eight bytes; offset 0x10 leaves a gap and starts another.
        QTest::newRow("intel: upper address, run, gap, start")
                << "hex"
                << ihex("020000040001") + ihex("0400000001020304") + ihex("0400040005060708")
                           + ihex("02001000AABB") + ihex("0400000500001234") + ":00000001FF\n"
                << QList<Section>{{0x10000, QByteArray::fromHex("0102030405060708")},
                                  {0x10010, QByteArray::fromHex("AABB")}}
                << qint64(0x1234);
        // The segment 0x1000 is multiplied by 16, and offset 8 gives 0x10008. The start record's
        // four bytes are taken as one 32-bit number, not combined as segment and offset.
        QTest::newRow("intel: segment address and start")
                << "hex"
                << ihex("020000021000") + ihex("02000800CAFE") + ihex("0400000312345678")
                           + ":00000001FF\n" + "lines after the end are not read\n"
                << QList<Section>{{0x10008, QByteArray::fromHex("CAFE")}} << qint64(0x12345678);
        QTest::newRow("intel: lower case digits")
                << "hex" << QByteArray(":0100000000ff\n:00000001ff\n")
                << QList<Section>{{0, QByteArray(1, '\0')}} << qint64(-1);
        // The S0 header adds no section, and a file that simply stops is accepted, unlike Intel
        // HEX, where a missing end record is an error.
        QTest::newRow("srec: no end record")
                << "srec"
                << srec('0', "0000414243") + srec('1', "1000DEADBEEF") + srec('1', "1004AA")
                << QList<Section>{{0x1000, QByteArray::fromHex("DEADBEEFAA")}} << qint64(-1);
        // The S5 value 3 counts the S1, S2 and S3 records. The last of them fills 0xFFFFFFFE and
        // 0xFFFFFFFF, the highest addresses there are, and must not be refused as overflow.
        QTest::newRow("srec: S9 start, S5 count")
                << "srec"
                << srec('1', "00000102") + srec('2', "01000003") + srec('3', "FFFFFFFE0405")
                           + srec('5', "0003") + QByteArray("S9031234B6\n")
                << QList<Section>{{0, QByteArray::fromHex("0102")},
                                  {0x10000, QByteArray::fromHex("03")},
                                  {0xFFFFFFFE, QByteArray::fromHex("0405")}}
                << qint64(0x1234);
        // The later start record wins. Start addresses are signed 32-bit values, so 0x89ABCDEF is
        // expected as a negative number, which still differs from the -1 for none.
        QTest::newRow("srec: S8 and S7") << "srec" << srec('8', "123456") + srec('7', "89ABCDEF")
                                         << QList<Section>{} << qint64(qint32(0x89ABCDEF));
        QTest::newRow("listing") << "lst"
                                 << QByteArray("00001000 01 02 03\n00001003 04\n00002000 FF\n")
                                 << QList<Section>{{0x1000, QByteArray::fromHex("01020304")},
                                                   {0x2000, QByteArray::fromHex("FF")}}
                                 << qint64(-1);
        // The second @ line names the address already reached, 0x1000 plus two bytes, so no new
        // section begins. Reading stops at q.
        QTest::newRow("ti-txt: continuing @ lines form one section")
                << "txt" << QByteArray("@1000\n01 02\n@1002\n03 04\n@2000\n05\nq\nignored\n")
                << QList<Section>{{0x1000, QByteArray::fromHex("01020304")},
                                  {0x2000, QByteArray::fromHex("05")}}
                << qint64(-1);
        // All 32 bytes stand on one line, twice the usual 16 of this format, and none may be lost.
        QTest::newRow("ti-txt: long line in pieces")
                << "txt"
                << "@0\n"
                           + QByteArray::fromHex(
                                     QByteArray("000102030405060708090A0B0C0D0E0F1011121314151617"
                                                "18191A1B1C1D1E1F"))
                                     .toHex(' ')
                           + "\nq\n"
                << QList<Section>{{0,
                                   QByteArray::fromHex("000102030405060708090A0B0C0D0E0F1011121314"
                                                       "15161718191A1B1C1D1E1F")}}
                << qint64(-1);
        QTest::newRow("windows line ends")
                << "lst" << QByteArray("00000010 01 02\r\n00000012 03\r\n")
                << QList<Section>{{0x10, QByteArray::fromHex("010203")}} << qint64(-1);
    }
    void readsSectionsAndStartAddresses()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, content);
        QFETCH(QList<Section>, sections);
        QFETCH(qint64, start);
        auto loadFile = openReader(format, file(content));
        QVERIFY(loadFile->hasAddresses());
        QCOMPARE(sectionsOf(*loadFile), sections);
        // Checked for both outcomes, so a reader that invents a start address fails as well as one
        // that misses it.
        QCOMPARE(loadFile->hasStartAddress(), start != -1);
        if (start != -1)
            QCOMPARE(loadFile->startAddress(), qint32(start));
        for (int i = 0; i < loadFile->sections().count(); ++i)
            QCOMPARE(loadFile->sections().at(i)->name(), QByteArray(""));
    }

    void failuresNameTheLine_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("intel: no end record")
                << "hex" << ihex("0100000001") + ihex("0100010002")
                << QByteArray("invalid end of file in hex file : line 3");
        QTest::newRow("intel: record mark")
                << "hex" << ihex("0100000001") + "0100000001FE\n"
                << QByteArray("missing record mark in hex file : line 2");
        // The bytes before the checksum sum to 2, so FE would be right and FF is one too many.
        QTest::newRow("intel: checksum") << "hex" << QByteArray(":0100000001FF\n")
                                         << QByteArray("invalid checksum : line 1");
        QTest::newRow("intel: digit") << "hex" << QByteArray(":01000000G1FE\n")
                                      << QByteArray("invalid ASCII encoded byte : line 1");
        // The count promises 16 data bytes, but the line ends after the type. The missing digits
        // are reported like invalid ones.
        QTest::newRow("intel: count beyond the line")
                << "hex" << QByteArray(":10000000\n")
                << QByteArray("invalid ASCII encoded byte : line 1");
        // The data would start at 0xFFFFFFFE, where two bytes fit. The other two would wrap round
        // to address 0, so the record is refused.
        QTest::newRow("intel: data past 4 GiB")
                << "hex" << ihex("02000004FFFF") + ihex("04FFFE0001020304") + ":00000001FF\n"
                << QByteArray("invalid address : line 2");
        QTest::newRow("srec: leading S") << "srec" << srec('1', "000001") + "X1030000FC\n"
                                         << QByteArray("no leading 'S' character : line 2");
        QTest::newRow("srec: checksum")
                << "srec" << QByteArray("S9031234B7\n") << QByteArray("invalid checksum : line 1");
        // Two data records precede a count of 1. The mismatch is reported on the line of the S5
        // record itself.
        QTest::newRow("srec: record count")
                << "srec" << srec('1', "000001") + srec('2', "01000002") + srec('5', "0001")
                << QByteArray("incorrect data record count : line 3");
        // An empty line is not skipped: it is parsed as a record and fails for want of an address.
        QTest::newRow("listing: empty last line")
                << "lst" << QByteArray("00000000 01\n\n") << QByteArray("invalid address : line 2");
        QTest::newRow("listing: separator") << "lst" << QByteArray("00000000 01-02\n")
                                            << QByteArray("invalid seperator : line 1");
        QTest::newRow("listing: address digit")
                << "lst" << QByteArray("0000000Z 01\n")
                << QByteArray("invalid ASCII encoded byte : line 1");
        QTest::newRow("ti-txt: no q") << "txt" << QByteArray("@100\n01 02\n")
                                      << QByteArray("unexpected end of file : line 3");
        QTest::newRow("ti-txt: digit") << "txt" << QByteArray("@100\n01 0X\nq\n")
                                       << QByteArray("invalid ASCII encoded byte : line 2");
        // The first byte still fits at 0xFFFFFFFF, the second does not. The line reported is that
        // of the data, not of the @ address.
        QTest::newRow("ti-txt: data past 4 GiB") << "txt" << QByteArray("@FFFFFFFF\n01 02\nq\n")
                                                 << QByteArray("invalid address : line 2");
    }
    void failuresNameTheLine()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, message);
        try {
            // The reader is not kept, as the whole file is parsed in its constructor and the
            // exception comes from there.
            openReader(format, file(content));
            QFAIL("no exception");
        } catch (const HException &error) {
            QCOMPARE(error.message, message);
        }
    }

    void missingFilesCannotBeOpened()
    {
        const QByteArray name = QFile::encodeName(m_dir.filePath(QStringLiteral("missing")));
        for (const QString format : {"bin", "lst", "hex", "srec", "txt"}) {
            try {
                openReader(format, name);
                QFAIL("no exception");
            } catch (const HException &error) {
                // No line number here, in contrast to the parsing errors, because nothing has been
                // read.
                QCOMPARE(error.message, "cannot open " + name);
            }
        }
    }

    void anAtLineWithANonDigitSetsEveryBit()
    {
        // The digit G spoils the whole address, not just its place: the result is 0xFFFFFFFF and
        // no exception. One data byte is used because a second would run past the top.
        TIHexLoadFile loadFile(file("@12G4\n01\nq\n"));
        QCOMPARE(sectionsOf(loadFile), (QList<Section>{{0xFFFFFFFFu, QByteArray(1, '\1')}}));
        // An @ without digits means address 0, not the value for a bad digit.
        TIHexLoadFile noDigits(file("@\n07\nq\n"));
        QCOMPARE(sectionsOf(noDigits), (QList<Section>{{0, QByteArray(1, '\7')}}));
    }

    void binaryImagesArePlacedAtTheBaseAddress()
    {
        const QByteArray bytes = QByteArray::fromHex("00112233445566778899");
        BinaryLoadFile loadFile(file(bytes));
        QVERIFY(!loadFile.hasAddresses());
        QVERIFY(!loadFile.hasStartAddress());
        QCOMPARE(sectionsOf(loadFile), (QList<Section>{{0, bytes}}));
        QCOMPARE(loadFile.sections().at(0)->name(), QByteArray("data"));

        // Moves the section that is already loaded; its bytes stay the same and the file need not
        // be read again.
        loadFile.setBaseAddress(0x20000000);
        QCOMPARE(sectionsOf(loadFile), (QList<Section>{{0x20000000, bytes}}));
        loadFile.setStartAddress(0x20000100);
        QVERIFY(loadFile.hasStartAddress());
        QCOMPARE(loadFile.startAddress(), 0x20000100);

        // An empty image still has one section, of size 0, so code that takes section 0 finds it.
        BinaryLoadFile empty(file(QByteArray()));
        QCOMPARE(sectionsOf(empty), (QList<Section>{{0, QByteArray()}}));
    }

    void makingContiguousFillsTheGaps()
    {
        // The sections are out of order and overlap. The result runs from 0x100 to 0x109: four
        // data bytes, four of fill, then 0A, and at 0x109 the FE that replaces 0B.
        HexLoadFile loadFile(file("00000108 0A 0B\n00000100 01 02 03 04\n00000109 FE\n"));
        loadFile.makeContiguous(0xFF);
        QCOMPARE(loadFile.sections().count(), 1);
        QCOMPARE(loadFile.sections().at(0)->name(), QByteArray("Contiguous section"));
        // Later sections win where they overlap.
        QCOMPARE(sectionsOf(loadFile),
                 (QList<Section>{{0x100, QByteArray::fromHex("01020304FFFFFFFF0AFE")}}));
    }

    void makingContiguousAtTheTopOfTheAddressSpace()
    {
        // The sections span exactly 16 bytes up to 0xFFFFFFFF: AA, 13 of fill, then BB CC. The end
        // address is 2^32, which would wrap to 0 in 32 bits.
        SRecordLoadFile top(file(srec('3', "FFFFFFF0AA") + srec('3', "FFFFFFFEBBCC")));
        top.makeContiguous(0);
        QCOMPARE(sectionsOf(top),
                 (QList<Section>{
                         {0xFFFFFFF0u, QByteArray::fromHex("AA00000000000000000000000000BBCC")}}));

        // A sparse file would need gigabytes: refused instead of allocated.
        SRecordLoadFile sparse(file(srec('1', "000001") + srec('3', "FFFFFF0002")));
        try {
            sparse.makeContiguous(0);
            QFAIL("no exception");
        } catch (const HException &error) {
            QCOMPARE(error.message,
                     QByteArray("load file sections span too large an address range"));
        }
        // The refusal must come before anything is changed, so the two original sections are still
        // there.
        QCOMPARE(sparse.sections().count(), 2);

        // A binary image placed near the top runs past it; the span is still computed whole.
        BinaryLoadFile image(file(QByteArray(32, '\x5A')));
        // 32 bytes from 0xFFFFFFF0 end at 0x100000010. With the end cut to 32 bits the size would
        // come out wrong instead of 32.
        image.setBaseAddress(qint32(0xFFFFFFF0u));
        image.makeContiguous(0);
        QCOMPARE(loadSize(image), 32u);
    }

    void sortingAndCopies()
    {
        HexLoadFile loadFile(file("00000300 03\n00000100 01\n00000200 02\n"));
        loadFile.sortSections();
        QCOMPARE(sectionsOf(loadFile),
                 (QList<Section>{{0x100, QByteArray(1, '\1')},
                                 {0x200, QByteArray(1, '\2')},
                                 {0x300, QByteArray(1, '\3')}}));
        LoadFileSectionInterface *section = loadFile.sections().at(0);
        // Compares the pointers: as long as no copy exists, asking for the copy gives the original
        // data.
        QCOMPARE(section->data(true), section->data(false)); // no copy yet
        uchar *copy = section->copy();
        // A second call returns the existing copy and does not make a fresh one, so earlier edits
        // are kept.
        QCOMPARE(section->copy(), copy);
        copy[0] = 0x99;
        QCOMPARE(section->data(true)[0], uchar(0x99));
        // The original must be untouched by the edit, since discardCopy falls back to it.
        QCOMPARE(section->data(false)[0], uchar(0x01));
        section->discardCopy();
        QCOMPARE(section->data(true)[0], uchar(0x01));
    }

private:
    static quint32 loadSize(LoadFileInterface &file) { return file.sections().at(0)->size(); }
};

QTEST_GUILESS_MAIN(tst_LoadFileReaders)
#include "tst_loadfilereaders.moc"
