
/*
 * Checks the load file readers and writers in both directions against objcopy and srec_cat.
 * initTestCase puts 300 pseudo-random bytes in a temporary directory; the reading test lets a tool
 * convert them and compares what our reader finds with the same bytes. The writing tests go the
 * other way: our writer makes a file, a tool turns it into plain binary, and that is compared with
 * the bytes put in. The tests share the directory, so a file name may be reused only once its
 * earlier content is no longer needed.
 */
#include <QTest>

#include "../tooldata.h"
#include "loadfiletesting.h"
#include "testregistry.h"

using namespace LoadFileTesting;

// Our readers and writers against files made and read by tools we did not write: binutils'
// objcopy and srecord's srec_cat.
class tst_LoadFileTools : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_data;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Maps our format name to srec_cat's option. Whatever is neither hex nor srec counts as
    // TI-TXT, so a new format needs its own branch here.
    static QString srecordFormat(const QString &format)
    {
        if (format == QLatin1String("hex"))
            return QStringLiteral("-intel");
        if (format == QLatin1String("srec"))
            return QStringLiteral("-motorola");
        return QStringLiteral("-ti-txt");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The fixed seed makes a failure repeatable. 300 bytes are enough to run past a nearby 64
        // KiB boundary: from 0x1FFF8, only 8 bytes fit below 0x20000.
        m_data = ToolData::randomBytes(300, 7);
        QVERIFY(writeBytes(path(QStringLiteral("data.bin")), m_data));
    }

    void readsWhatTheToolsWrite_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("format");
        QTest::addColumn<quint32>("base");
        QTest::newRow("objcopy: intel, segments, crossing 64 KiB") << "objcopy"
                                                                   << "hex" << 0x1FFF8u;
        // This address lies beyond the 1 MiB that segment records can reach, so linear address
        // records are needed. The data crosses 0x20010000 after 16 bytes.
        QTest::newRow("objcopy: intel, linear") << "objcopy"
                                                << "hex" << 0x2000FFF0u;
        // The base decides how many address bytes the S-records need: 0x1000 fits in two, 0x2FFF0
        // takes three and 0x1000000 takes four, which gives S1, S2 and S3.
        QTest::newRow("objcopy: S1 with S9") << "objcopy"
                                             << "srec" << 0x1000u;
        QTest::newRow("objcopy: S2 with S8") << "objcopy"
                                             << "srec" << 0x2FFF0u;
        QTest::newRow("objcopy: S3 with S7") << "objcopy"
                                             << "srec" << 0x1000000u;
        QTest::newRow("srec_cat: intel") << "srec_cat"
                                         << "hex" << 0x1FFF8u;
        QTest::newRow("srec_cat: motorola with S5") << "srec_cat"
                                                    << "srec" << 0x20000u;
        QTest::newRow("srec_cat: ti-txt") << "srec_cat"
                                          << "txt" << 0x1000u;
    }
    void readsWhatTheToolsWrite()
    {
        QFETCH(QString, tool);
        QFETCH(QString, format);
        QFETCH(quint32, base);
        const QString data = path(QStringLiteral("data.bin"));
        const QString out = path(tool + QLatin1Char('.') + format);
        const QString address = QString::number(base);
        const bool objcopy = tool == QLatin1String("objcopy");
        // objcopy takes its format options ahead of the file names, while srec_cat wants a format
        // option right after the file it belongs to.
        const QStringList arguments = objcopy ? QStringList{"-I",
                                                            "binary",
                                                            "-O",
                                                            format == "hex" ? "ihex" : "srec",
                                                            "--change-addresses",
                                                            address,
                                                            "--set-start",
                                                            "0x1234",
                                                            data,
                                                            out}
                                              : QStringList{data,
                                                            "-binary",
                                                            "-offset",
                                                            address,
                                                            "-o",
                                                            out,
                                                            srecordFormat(format)};
        QCOMPARE(runTool(tool, arguments), 0);

        auto file = openReader(format, QFile::encodeName(out));
        // The comparison below expects exactly one section that starts at base, so data read as
        // several sections has to be merged first.
        file->makeContiguous(0);
        QCOMPARE(sectionsOf(*file), (QList<Section>{{base, m_data}}));
        // The start address is compared for objcopy's S-records alone; srec_cat is given none to
        // write. With base 0x1000 the expected value is 0x2234.
        if (objcopy && format == QLatin1String("srec")) {
            QVERIFY(file->hasStartAddress());
            QCOMPARE(quint32(file->startAddress()), base + 0x1234); // objcopy moves the start too
        }
    }

    // Our files, cut back into their runs by srec_cat, give the bytes we wrote.
    void srecCatReadsWhatWeWrite_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("intel") << "hex";
        QTest::newRow("motorola") << "srec";
        QTest::newRow("ti-txt") << "txt";
    }
    void srecCatReadsWhatWeWrite()
    {
        QFETCH(QString, format);
        // The runs straddle the places where addresses grow: the first passes 0x10000 after 16
        // bytes, the third passes 0x1000000 after 16, and the last needs a 32-bit address.
        const QList<Section> runs = {{0x0FFF0, ToolData::randomBytes(40, 1)},
                                     {0x10100, ToolData::randomBytes(17, 2)},
                                     {0xFFFFF0, ToolData::randomBytes(33, 3)},
                                     {0x12345678, ToolData::randomBytes(5, 4)}};
        const QString ours = path(QStringLiteral("ours.") + format);
        {
            // The inner scope destroys the writer before srec_cat opens the file.
            auto out = openWriter(format, QFile::encodeName(ours));
            for (const Section &run : runs)
                put(*out, run.first, run.second);
            out->finish(0);
        }
        for (const Section &run : runs) {
            const QString cut = path(QStringLiteral("cut.bin"));
            const QString from = QString::number(run.first);
            // The end of the crop range is exclusive: 40 bytes from 65520 give 65520 to 65560. The
            // negative offset then moves the run to address 0, because srec_cat's binary output
            // counts from there and would otherwise begin with a gap.
            const QString to = QString::number(run.first + quint32(run.second.size()));
            QCOMPARE(runTool(QStringLiteral("srec_cat"),
                             {ours,
                              srecordFormat(format),
                              "-crop",
                              from,
                              to,
                              "-offset",
                              "-" + from,
                              "-o",
                              cut,
                              "-binary"}),
                     0);
            QCOMPARE(readBytes(cut), run.second);
        }
    }

    // objcopy turns our Intel HEX and S-record files into one image, gaps filled with zeros.
    void objcopyReadsWhatWeWrite_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("intel") << "hex";
        QTest::newRow("motorola") << "srec";
    }
    void objcopyReadsWhatWeWrite()
    {
        QFETCH(QString, format);
        const quint32 base = 0x1FF00;
        // Reaches to the end of the second run: 0x20200 - 0x1FF00 = 0x300. Offsets 0x120 to 0x1FF
        // are covered by no run and stay zero.
        QByteArray image(0x300, '\0');
        const QList<Section> runs = {{0x1FF00, ToolData::randomBytes(0x120, 5)},
                                     {0x20100, ToolData::randomBytes(0x100, 6)}};
        const QString ours = path(QStringLiteral("ours2.") + format);
        {
            auto out = openWriter(format, QFile::encodeName(ours));
            for (const Section &run : runs) {
                put(*out, run.first, run.second);
                // The replacement is as long as what it replaces, so the image keeps its size. The
                // second run lands at offset 0x200.
                image.replace(int(run.first - base), run.second.size(), run.second);
            }
            out->finish(0);
        }
        const QString bin = path(QStringLiteral("objcopy.bin"));
        // objcopy starts binary output at the lowest address it finds, so no shift to zero is
        // needed here.
        QCOMPARE(runTool(QStringLiteral("objcopy"),
                         {"-I", format == "hex" ? "ihex" : "srec", "-O", "binary", ours, bin}),
                 0);
        QCOMPARE(readBytes(bin), image);
    }
};

QTEST_GUILESS_MAIN(tst_LoadFileTools)
#include "tst_loadfiletools.moc"
