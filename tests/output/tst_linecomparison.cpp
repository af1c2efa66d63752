#include "foundation/loadfile/loadfileinterface.h"
#include "output/diff/differentlines.h"
#include "output/diff/hexdump.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString red(const QString &text)
{
    return QStringLiteral("\033[31m") + text + QStringLiteral("\033[30m");
}

QStringList withoutEscapes(const QStringList &lines)
{
    static const QRegularExpression escape(QStringLiteral("\033\\[[0-9;]*m"));
    QStringList result;
    for (QString line : lines)
        result << line.remove(escape);
    return result;
}

void addSection(LoadFileSections &sections, const char *name, quint32 address, QByteArray data)
{
    sections.append(std::make_unique<StandardLoadFileSection>(QByteArray(name), address, data));
}

} // namespace

class TestLineComparison : public QObject
{
    Q_OBJECT

private slots:
    void comparePairs_data();
    void comparePairs();
    void equalListsMarkNothing();
    void longerListComparesWithEmptyTexts();
    void navigationWalksThroughNone();
    void dumpOfTwentyBytes();
    void sectionHeadingsAndSeparators();
    void dumpMatchesXxd();
};

void TestLineComparison::comparePairs_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("leftText");
    QTest::addColumn<QString>("rightText");
    QTest::newRow("equal") << "abc"
                           << "abc"
                           << "abc"
                           << "abc";
    QTest::newRow("middle character")
            << "abc"
            << "axc" << QString("a" + red("b") + "c") << QString("a" + red("x") + "c");
    QTest::newRow("two runs") << "a1b2c"
                              << "a9b8c" << QString("a" + red("1") + "b" + red("2") + "c")
                              << QString("a" + red("9") + "b" + red("8") + "c");
    QTest::newRow("left longer") << "abcd"
                                 << "ab" << QString("ab" + red("cd")) << QString("ab" + red(""));
    QTest::newRow("by position, not aligned") << "xabc"
                                              << "abc" << red("xabc") << red("abc");
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("a\u4e00") << QString::fromUtf8("a\u4e01")
                                    << QString("a" + red(QString::fromUtf8("\u4e00")))
                                    << QString("a" + red(QString::fromUtf8("\u4e01")));
}

void TestLineComparison::comparePairs()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, leftText);
    QFETCH(QString, rightText);
    QString l;
    QString r;
    QCOMPARE(DifferentLines::compareLine(left, right, l, r), left == right);
    QCOMPARE(l, leftText);
    QCOMPARE(r, rightText);
}

void TestLineComparison::equalListsMarkNothing()
{
    DifferentLines lines;
    QStringList left;
    QStringList right;
    lines.append({"a", "b"}, {"a", "b"}, left, right);
    QCOMPARE(left, (QStringList{"a", "b"}));
    QCOMPARE(right, left);
    QVERIFY(lines.lines().empty());
    QCOMPARE(lines.locateCurrent(), -1);
    QCOMPARE(lines.locateNext(), -1);
    QCOMPARE(lines.locatePrevious(), -1);
}

void TestLineComparison::longerListComparesWithEmptyTexts()
{
    DifferentLines lines;
    QStringList left;
    QStringList right;
    lines.append({"same", "extra", "more"}, {"same"}, left, right);
    QCOMPARE(left, (QStringList{"same", red("extra"), red("more")}));
    QCOMPARE(right, (QStringList{"same", red(""), red("")}));
    QCOMPARE(lines.lines(), (std::vector<int>{1, 2}));
    // A second batch continues the numbering.
    lines.append({"x"}, {"y"}, left, right);
    QCOMPARE(lines.pairCount(), 4);
    QCOMPARE(lines.lines(), (std::vector<int>{1, 2, 3}));
}

void TestLineComparison::navigationWalksThroughNone()
{
    DifferentLines lines;
    QStringList left;
    QStringList right;
    lines.append({"a", "b", "c", "d"}, {"a", "x", "c", "y"}, left, right);
    QCOMPARE(lines.locateCurrent(), -1);
    QCOMPARE(lines.locateNext(), 1);
    QCOMPARE(lines.locateNext(), 3);
    QCOMPARE(lines.locateNext(), -1);
    QCOMPARE(lines.locateNext(), 1);
    QCOMPARE(lines.locatePrevious(), -1);
    QCOMPARE(lines.locatePrevious(), 3);
    QCOMPARE(lines.locatePrevious(), 1);
    QCOMPARE(lines.locateCurrent(), 1);
}

void TestLineComparison::dumpOfTwentyBytes()
{
    QByteArray data;
    for (int i = 0; i < 20; ++i)
        data += char(0xf0 + i % 16);
    QStringList lines;
    hexDumpLines(reinterpret_cast<const uchar *>(data.constData()), 0x1000, 20, 16, 8, lines);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0],
             QStringLiteral("\033[45m00001000: F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF"));
    QCOMPARE(lines[1], QStringLiteral("\033[47m00001010: F0 F1 F2 F3"));
    QStringList third;
    hexDumpLines(reinterpret_cast<const uchar *>(data.constData()), 0xabc, 20, 8, 4, third);
    QCOMPARE(third.size(), 3);
    QVERIFY(third[2].startsWith(QStringLiteral("\033[45m0ACC:")));
}

void TestLineComparison::sectionHeadingsAndSeparators()
{
    LoadFileSections sections;
    addSection(sections, "", 0, QByteArray("\x01", 1));
    addSection(sections, ".text", 0x1000, QByteArray(20, '\x11'));
    addSection(sections, ".text", 0x2000, QByteArray());
    addSection(sections, ".data", 0x3000, QByteArray());
    QStringList lines;
    formatSections(sections, 16, 8, lines);
    const QStringList expected{
            "\033[45m00000000: 01",
            "\033[47m",
            "\033[1;46;37m.text\033[22;30m",
            "\033[45m00001000: 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11",
            "\033[47m00001010: 11 11 11 11",
            "\033[47m",
            "\033[47m",
            "\033[1;46;37m.data\033[22;30m",
            "\033[47m",
    };
    QCOMPARE(lines, expected);
}

void TestLineComparison::dumpMatchesXxd()
{
    if (QStandardPaths::findExecutable("xxd").isEmpty())
        QSKIP("xxd is not installed");
    QRandomGenerator random(124);
    for (const int size : {1, 15, 16, 17, 300}) {
        QByteArray data(size, '\0');
        for (char &c : data)
            c = char(random.bounded(256));
        QTemporaryDir dir;
        QFile file(dir.filePath("bytes.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        QProcess xxd;
        xxd.start("xxd", {"-u", "-g1", "-c16", "-o", "0x1000", file.fileName()});
        QVERIFY(xxd.waitForFinished(10000));
        QStringList expected;
        for (const QByteArray &line : xxd.readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            // The address and the byte columns, without the text column; xxd -u writes the
            // address in lower case.
            expected << QString::fromLatin1(line.left(10 + 3 * qMin(16, size))).trimmed().toUpper();
        }
        QStringList lines;
        hexDumpLines(reinterpret_cast<const uchar *>(data.constData()),
                     0x1000,
                     quint32(size),
                     16,
                     8,
                     lines);
        QStringList got = withoutEscapes(lines);
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i)
            QCOMPARE(got[i], expected[i].left(got[i].size()));
        // Every byte of a line is in the dump: xxd's line, cut to ours, ends where ours does.
        for (int i = 0; i < got.size(); ++i) {
            const int bytes = qMin(16, size - 16 * i);
            QCOMPARE(got[i].size(), 9 + 3 * bytes);
        }
    }
}

QTEST_GUILESS_MAIN(TestLineComparison)
#include "tst_linecomparison.moc"
