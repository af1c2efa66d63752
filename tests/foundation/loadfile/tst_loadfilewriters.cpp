/*
 * Pins down the exact text that the listing, Intel HEX, S-record and TI-TXT writers produce, and
 * checks that the matching readers get the same bytes back. Most tests go through written(), which
 * opens a writer, puts the runs, finishes it and reads the file; the others drive a writer
 * directly to test jumps, long file names and failures. A writer is used in a fixed order: open,
 * put any number of runs, then finish with the start address. Files are named after their format
 * in one temporary directory, so a later call for the same format replaces the earlier file.
 */
#include "foundation/hexception.h"
#include "testregistry.h"

#include <QRandomGenerator>
#include <QTest>

#include "loadfiletesting.h"

using namespace LoadFileTesting;

namespace {} // namespace

class tst_LoadFileWriters : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QByteArray name(const QString &base) const { return QFile::encodeName(m_dir.filePath(base)); }

    // Writes runs of bytes in one format and gives the file's text.
    QByteArray written(const QString &format, const QList<Section> &runs, quint32 start = 0)
    {
        const QByteArray fileName = name(QStringLiteral("out.") + format);
        auto writer = openWriter(format, fileName);
        for (const Section &run : runs)
            put(*writer, run.first, run.second);
        writer->finish(start);
        // Destroys the writer before the file is read, so the text compared is the final one.
        writer.reset();
        return readBytes(QFile::decodeName(fileName));
    }

private slots:
    void recordsOfEachFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<Section>>("runs");
        QTest::addColumn<quint32>("start");
        QTest::addColumn<QByteArray>("text");
        const QByteArray twenty = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F10111213");
        // The run starts at 0x1FFF8, so 8 bytes go out under upper address word 1 and the other 12
        // under word 2. An Intel checksum makes the record's bytes add up to zero: 02 + 04 + 01 =
        // 07, hence F9.
        QTest::newRow("intel: crossing 128 KiB")
                << "hex" << QList<Section>{{0x20000 - 8, twenty}} << 0u
                << QByteArray(":020000040001F9\n"
                              ":08FFF8000001020304050607E5\n"
                              ":020000040002F8\n"
                              ":0C00000008090A0B0C0D0E0F1011121352\n"
                              ":00000001FF\n");
        // The upper address word is zero here, so no extended address record is expected before
        // the data.
        QTest::newRow("intel: below 64 KiB, nothing extra")
                << "hex" << QList<Section>{{0x10, QByteArray::fromHex("AB")}} << 0u
                << QByteArray(":01001000AB44\n:00000001FF\n");
        // The highest address that still gets two address bytes. The checksum is the inverted low
        // byte of the sum: 04 + FF + FF + AB = 2AD, and AD inverted is 52.
        QTest::newRow("srec: S1 up to 0xFFFF")
                << "srec" << QList<Section>{{0xFFFF, QByteArray::fromHex("AB")}} << 0u
                << QByteArray("S104FFFFAB52\nS9030000FC\n");
        // The start address goes into an S9 record with two address bytes even though the data
        // records are S2.
        QTest::newRow("srec: S2 and S9")
                << "srec" << QList<Section>{{0x10000, QByteArray::fromHex("0102")}} << 0x1234u
                << QByteArray("S2060100000102F5\nS9031234B6\n");
        // 0xFFFFFF would fit in three address bytes, but the writer is expected to use four from
        // this address on. The count of 6 is four address bytes, one data byte and the checksum.
        QTest::newRow("srec: S3 from 0xFFFFFF")
                << "srec" << QList<Section>{{0xFFFFFF, QByteArray(1, '\0')}} << 0u
                << QByteArray("S30600FFFFFF00FC\nS9030000FC\n");
        // The second run begins at 0x1010, exactly where the first ends, so it gets no @ line of
        // its own; the jump to 0x2000 does.
        QTest::newRow("ti-txt: runs share an @ line")
                << "txt"
                << QList<Section>{{0x1000, QByteArray(16, '\x11')},
                                  {0x1010, QByteArray(16, '\x22')},
                                  {0x2000, QByteArray(2, '\x33')}}
                << 0u
                << "@00001000\n" + QByteArray(16, '\x11').toHex(' ').toUpper() + '\n'
                           + QByteArray(16, '\x22').toHex(' ').toUpper()
                           + "\n@00002000\n33 33\nq\n";
        QTest::newRow("listing") << "lst"
                                 << QList<Section>{{0xABCDEF01, QByteArray::fromHex("00FF")}} << 0u
                                 << QByteArray("ABCDEF01 00 FF\n");
    }
    void recordsOfEachFormat()
    {
        QFETCH(QString, format);
        QFETCH(QList<Section>, runs);
        QFETCH(quint32, start);
        QFETCH(QByteArray, text);
        QByteArray expected = text;
        // The S0 record holds the full file name, which changes with the temporary directory, so
        // it is computed here and not kept in the table. Its count covers the name and the
        // checksum, with no address bytes. For a name "ab" the bytes 03 61 62 add up to C6, and
        // the record is S003616239.
        if (format == QLatin1String("srec")) {
            const QByteArray fileName = name(QStringLiteral("out.srec"));
            QByteArray header = QByteArray(1, char(fileName.size() + 1)) + fileName;
            uint sum = 0;
            for (char b : header)
                sum += uchar(b);
            expected.prepend("S0" + header.toHex().toUpper()
                             + QByteArray(1, char(~sum)).toHex().toUpper() + '\n');
        }
        QCOMPARE(written(format, runs, start), expected);
    }

    void jumpsEndRecordsOnlyWhenTheyLeaveTheRun()
    {
        const QByteArray fileName = name(QStringLiteral("jumps.lst"));
        HexBuffer writer(fileName);
        put(writer, 0x100, QByteArray::fromHex("0102"));
        put(writer, 0x102, QByteArray::fromHex("03")); // right after the last byte
        put(writer, 0x200, QByteArray::fromHex("04"));
        // Going back to an address already written is allowed and starts a new line like any other
        // jump.
        put(writer, 0x100, QByteArray(16, '\x55'));
        writer.finish(0);
        // The writer still exists at this point, so finish alone must have brought the whole text
        // into the file.
        QCOMPARE(readBytes(QFile::decodeName(fileName)),
                 "00000100 01 02 03\n00000200 04\n00000100"
                         + QByteArray(16, '\x55').toHex(' ').prepend(' ').toUpper() + '\n');
        // Sixteen bytes make a line of 8 + 48 characters.
        QCOMPARE(readBytes(QFile::decodeName(fileName)).split('\n').at(2).size(), 56);
    }

    void nothingWritten_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("listing") << "lst" << QByteArray();
        QTest::newRow("intel") << "hex" << QByteArray(":00000001FF\n");
        QTest::newRow("ti-txt") << "txt" << QByteArray("q\n");
    }
    void nothingWritten()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, text);
        QCOMPARE(written(format, {}), text);
        // S-records are checked apart from the table because their header depends on the file
        // name. Two line ends mean that nothing stands between the header and the end record.
        const QByteArray srecord = written(QStringLiteral("srec"), {});
        QVERIFY(srecord.startsWith("S0"));
        QVERIFY(srecord.endsWith("\nS9030000FC\n"));
        QCOMPARE(srecord.count('\n'), 2);
    }

    void longFileNamesKeepAValidHeader()
    {
        // Eight nested directories of 40 letters add 328 characters, too many for the one-byte
        // record count, while each directory name stays short enough for the file system.
        const QString directory
                = m_dir.path()
                  + QString(QStringLiteral("/") + QString(40, QLatin1Char('d'))).repeated(8);
        QVERIFY(QDir().mkpath(directory));
        const QByteArray fileName = QFile::encodeName(directory + QLatin1String("/out.srec"));
        QVERIFY(fileName.size() > 300);
        SRecordBuffer writer(fileName);
        writer.finish(0);
        const QByteArray header = readBytes(QFile::decodeName(fileName)).split('\n').first();
        QCOMPARE(header.mid(2, 2), QByteArray("FD")); // 252 name bytes + 1
        QCOMPARE(header.size(), 2 + 2 + 2 * 252 + 2);
        // The shortened header must still be accepted by our own reader, and must not turn into
        // data.
        SRecordLoadFile reader(fileName);
        QCOMPARE(reader.sections().count(), 0);
    }

    // Sparse random runs, jumps, 64 KiB and record boundaries: each reader gives back what its
    // writer wrote.
    void writtenFilesReadBack_data()
    {
        QTest::addColumn<QString>("format");
        for (const char *format : {"lst", "hex", "srec", "txt"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }
    void writtenFilesReadBack()
    {
        QFETCH(QString, format);
        QRandomGenerator generator(42);
        QList<Section> runs;
        quint32 address = 0xFFF0;
        for (int i = 0; i < 30; ++i) {
            // Gives 1 to 69 bytes, so runs both shorter and longer than a 16-byte line occur.
            QByteArray bytes(int(generator.bounded(1, 70)), Qt::Uninitialized);
            for (char &b : bytes)
                b = char(generator.bounded(256));
            runs.append({address, bytes});
            // The gap is at least one byte, so two runs never touch. The joining below relies on
            // this: it would otherwise merge separate runs and no longer match the list.
            address += quint32(bytes.size()) + generator.bounded(1u, 0x30000u);
        }
        // Ends at the very last 32-bit address. Its end wraps to 0 in quint32 arithmetic, which
        // does no harm to the joining because no run follows it.
        runs.append({0xFFFFFFF8u, QByteArray(8, '\x7E')});
        // The returned text is not needed; the call leaves out.<format> behind for the reader.
        written(format, runs, 0x1234);

        auto reader = openReader(format, name(QStringLiteral("out.") + format));
        QList<Section> read = sectionsOf(*reader);
        // Records of one run may be split into several sections; join neighbours.
        QList<Section> joined;
        for (const Section &s : read) {
            if (!joined.isEmpty()
                && joined.last().first + quint32(joined.last().second.size()) == s.first)
                joined.last().second += s.second;
            else
                joined.append(s);
        }
        QCOMPARE(joined, runs);
        if (format == QLatin1String("srec")) {
            QVERIFY(reader->hasStartAddress());
            QCOMPARE(reader->startAddress(), 0x1234);
        }
    }

    // A file that cannot be opened is reported by the constructor, and a failed write by finish.
    void openAndWriteFailuresAreReported()
    {
        const QByteArray missing = name(QStringLiteral("no/such/dir/out.hex"));
        try {
            IntelHexBuffer writer(missing);
            QFAIL("no exception");
        } catch (const HException &error) {
            QCOMPARE(error.message, "cannot open " + missing);
        }
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        // Writing to /dev/full fails as if the disk were full. The put stands outside the try
        // block, so the error must not surface before finish.
        for (const QString format : {"lst", "hex", "srec", "txt"}) {
            auto writer = openWriter(format, "/dev/full");
            put(*writer, 0, QByteArray(5000, '\1'));
            try {
                writer->finish(0);
                QFAIL("no exception");
            } catch (const HException &error) {
                QCOMPARE(error.message, QByteArray("cannot write /dev/full"));
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_LoadFileWriters)
#include "tst_loadfilewriters.moc"
