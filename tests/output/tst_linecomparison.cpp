/*
 * Tests the comparison of texts line by line and its display, from bare strings up to a dialog
 * holding two load files. The lower tests feed DifferentLines and the hex dump functions directly
 * and compare the strings they return, in which colours are written as escape sequences. The
 * widget tests then check that both views show those strings, select the same difference and
 * scroll together. The last test runs the whole path: random bytes become S-record files, are read
 * back, dumped, compared and painted, with the xxd program as an independent reference. Tests that
 * need outside programs skip themselves when these are not installed.
 */
#include "../support/monospacefont.h"
#include "../support/testfiles.h"
#include "../support/textloglines.h"
#include "foundation/loadfile/loadfileinterface.h"
#include "foundation/loadfile/srecordloadfile.h"
#include "output/diff/differentlines.h"
#include "output/diff/hexdump.h"
#include "output/diff/simpletextdiffwidget.h"
#include "output/diff/verifydiffdialog.h"
#include "output/textview.h"
#include "testpaths.h"
#include "testregistry.h"
#include "widgets/ambrellistviewitem.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <set>

namespace {

// Builds the expected form of a marked run: escape 31 switches to red, escape 30 back to the text
// colour. Empty text still yields both escapes, which is what the tests expect on the side that
// has run out of characters.
QString redRun(const QString &text)
{
    return QStringLiteral("\033[31m") + text + QStringLiteral("\033[30m");
}

QStringList withoutEscapes(const QStringList &lines)
{
    // Matches colour and style sequences, the ones ending in m; other escape sequences stay in the
    // text and would make a comparison fail.
    static const QRegularExpression escape(QStringLiteral("\033\\[[0-9;]*m"));
    QStringList result;
    // Taken by value because remove() edits the string in place, while the caller's list is const.
    for (QString line : lines)
        result << line.remove(escape);
    return result;
}

// Positions, in the text without escapes, of the characters inside red runs.
std::set<int> redPositions(const QString &text)
{
    // The anchor ties the match to the start of text.mid(i), so a sequence counts only when it
    // begins exactly at index i, not somewhere further on.
    static const QRegularExpression escape(QStringLiteral("^\033\\[([0-9;]*)m"));
    std::set<int> result;
    bool red = false;
    int position = 0;
    // Two counters run here: i walks the raw text, position counts just the characters that are
    // shown. For a, escape 31, b, escape 30, c the result is {1}, although b sits at raw index 6.
    for (int i = 0; i < text.size();) {
        const QRegularExpressionMatch match = escape.match(text.mid(i));
        if (match.hasMatch()) {
            if (match.captured(1) == QLatin1String("31"))
                red = true;
            else if (match.captured(1) == QLatin1String("30"))
                red = false;
            // An escape advances i but not position. The parameter is compared as a whole, so a
            // combined sequence such as 22;30 is skipped without changing the red state.
            i += match.capturedLength();
            continue;
        }
        if (red)
            result.insert(position);
        ++position;
        ++i;
    }
    return result;
}

// xxd's dump of a file: the address and byte columns, upper case, one entry per line.
QStringList xxdLines(const QString &fileName, quint32 address)
{
    // A timeout gives an empty list, which the caller notices through its check on the number of
    // lines.
    QProcess xxd;
    xxd.start("xxd", {"-u", "-g1", "-c16", "-o", "0x" + QString::number(address, 16), fileName});
    if (!xxd.waitForFinished(childDeadlineMs))
        return {};
    QStringList result;
    // The output ends in a line break, so split() leaves an empty last element that has to be
    // dropped. On a short last line xxd pads the byte columns with blanks, so the first double
    // blank still comes right after the last byte.
    for (const QByteArray &line : xxd.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        // Two blanks end the byte columns; the text column follows.
        result << QString::fromLatin1(line.left(line.indexOf("  "))).toUpper();
    }
    return result;
}

// The list takes ownership of the new section through the unique_ptr. An empty name or empty data
// is allowed, and the heading test uses both.
void addSection(LoadFileSections &sections, const char *name, quint32 address, QByteArray data)
{
    sections.append(std::make_unique<StandardLoadFileSection>(QByteArray(name), address, data));
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order of their
// declaration, with initTestCase() once before the others. Each test builds its own objects; the
// shared font is the state they have in common.
class TestLineComparison : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The _data suffix ties this slot to comparePairs(), which Qt Test then runs once for each
    // row.
    void comparePairs_data();
    void comparePairs();
    void equalListsMarkNothing();
    void longerListComparesWithEmptyTexts();
    void navigationWalksThroughNone();
    void dumpOfTwentyBytes();
    void sectionHeadingsAndSeparators();
    void dumpMatchesXxd();
    void widgetShowsMarkedPairs();
    void laterPairsStartBelowEarlierOnes();
    void widgetLocatesInBothViews();
    void widgetViewsScrollTogether();
    void loadFilesComparedAsXxdDumps();
};

void TestLineComparison::initTestCase()
{
    // The views paint on a grid of cells, in the environment's fixed-pitch font; without
    // hinting offscreen, only whole-pixel advances keep the glyphs on the grid.
    QFont font = monospaceFont();
    font.setPixelSize(14);
    // Without antialiasing glyph pixels keep the pure text colour, which the painted test depends
    // on when it counts pixels of one exact red. The cast is needed because combining the enum
    // values with | gives a plain integer.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::ForceIntegerMetrics));
    sharedFont() = font;
}

// A row holds two inputs and the marked text expected for each. The rows fix that characters are
// compared by their position among the shown characters, and that neighbouring differences share
// one run.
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
            << "axc" << QString("a" + redRun("b") + "c") << QString("a" + redRun("x") + "c");
    QTest::newRow("two runs") << "a1b2c"
                              << "a9b8c" << QString("a" + redRun("1") + "b" + redRun("2") + "c")
                              << QString("a" + redRun("9") + "b" + redRun("8") + "c");
    // The common part "ab" stays plain and the surplus "cd" is red. The shorter side gets an empty
    // run at its end.
    QTest::newRow("left longer") << "abcd"
                                 << "ab" << QString("ab" + redRun("cd"))
                                 << QString("ab" + redRun(""));
    // An alignment would find the common "abc" and mark just the x. By position the pairs are x/a,
    // a/b, b/c and c against nothing, so both texts are red throughout.
    QTest::newRow("by position, not aligned") << "xabc"
                                              << "abc" << redRun("xabc") << redRun("abc");
    // The two sequences differ in 45 against 47, yet that is not a difference in the text: they
    // are copied unmarked and only B against C is red. This lets lines with different shading be
    // compared.
    QTest::newRow("escape sequences are not split")
            << "\033[45m0010: AB"
            << "\033[47m0010: AC" << QString("\033[45m0010: A" + redRun("B"))
            << QString("\033[47m0010: A" + redRun("C"));
    // The shown characters are x12y and x34y, so the run covers the second and third. The sequence
    // between 1 and 2 stays in place inside the run and takes up no position; if it did, the y on
    // the left would no longer meet the y on the right.
    QTest::newRow("escape sequence inside a run")
            << "x1\033[1m2y"
            << "x34y" << QString("x" + redRun("1\033[1m2") + "y")
            << QString("x" + redRun("34") + "y");
    // Neither character exists in Latin-1, so a comparison made in that encoding could not be
    // relied on to tell them apart.
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("a\u4e00") << QString::fromUtf8("a\u4e01")
                                    << QString("a" + redRun(QString::fromUtf8("\u4e00")))
                                    << QString("a" + redRun(QString::fromUtf8("\u4e01")));
}

void TestLineComparison::comparePairs()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, leftText);
    QFETCH(QString, rightText);
    QString l;
    QString r;
    // The return value tells whether the lines are equal; l and r are output parameters that are
    // filled in both cases, with the unchanged text when there is nothing to mark.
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
    // With no differences there is nowhere to go, so -1, the value for "none", comes back from all
    // three calls.
    QCOMPARE(lines.locateCurrent(), -1);
    QCOMPARE(lines.locateNext(), -1);
    QCOMPARE(lines.locatePrevious(), -1);
}

void TestLineComparison::longerListComparesWithEmptyTexts()
{
    DifferentLines lines;
    QStringList left;
    QStringList right;
    // The right list ends after one entry, so pairs 1 and 2 are compared with empty texts. Both
    // output lists therefore grow by the same number of lines, which keeps the two views level.
    lines.append({"same", "extra", "more"}, {"same"}, left, right);
    QCOMPARE(left, (QStringList{"same", redRun("extra"), redRun("more")}));
    QCOMPARE(right, (QStringList{"same", redRun(""), redRun("")}));
    QCOMPARE(lines.lines(), (std::vector<int>{1, 2}));
    // A second batch continues the numbering.
    lines.append({"x"}, {"y"}, left, right);
    // A batch counts as many pairs as its longer list has entries: 3 + 1 = 4. The new difference
    // is pair 0 of its batch but gets number 3.
    QCOMPARE(lines.pairCount(), 4);
    QCOMPARE(lines.lines(), (std::vector<int>{1, 2, 3}));
}

// The differences and "none" form a ring. With differences at 1 and 3, going forward gives 1, 3,
// -1, 1 and going back from there gives -1, 3, 1. Asking for the current one does not move.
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
    // The bytes run from F0 to FF and start again at F0, so the four on the second line are F0 to
    // F3.
    for (int i = 0; i < 20; ++i)
        data += char(0xf0 + i % 16);
    QStringList lines;
    hexDumpLines(reinterpret_cast<const uchar *>(data.constData()), 0x1000, 20, 16, 8, lines);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0],
             QStringLiteral("\033[45m00001000: F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF"));
    QCOMPARE(lines[1], QStringLiteral("\033[47m00001010: F0 F1 F2 F3"));
    QStringList third;
    // With 8 bytes to a line, 20 bytes need three lines of 8, 8 and 4. The third starts at 0xabc +
    // 16 = 0xacc, padded to four digits, and has the background of the first again because the two
    // shades alternate.
    hexDumpLines(reinterpret_cast<const uchar *>(data.constData()), 0xabc, 20, 8, 4, third);
    QCOMPARE(third.size(), 3);
    QVERIFY(third[2].startsWith(QStringLiteral("\033[45m0ACC:")));
}

// Covers how sections are joined: a named section gets a heading, an unnamed one does not, and a
// section that repeats the name before it gets no second heading. A separator follows each
// section, even one without data, and the shading starts afresh with 45 in each dump.
void TestLineComparison::sectionHeadingsAndSeparators()
{
    LoadFileSections sections;
    addSection(sections, "", 0, QByteArray("\x01", 1));
    addSection(sections, ".text", 0x1000, QByteArray(20, '\x11'));
    addSection(sections, ".text", 0x2000, QByteArray());
    addSection(sections, ".data", 0x3000, QByteArray());
    addSection(sections, "x\033[2J\ry", 0x4000, QByteArray());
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
            // A name from the file cannot clear the view or overwrite the line.
            QString::fromUtf8("\033[1;46;37mx\u241b[2J\u240dy\033[22;30m"),
            "\033[47m",
    };
    QCOMPARE(lines, expected);
}

void TestLineComparison::dumpMatchesXxd()
{
    if (QStandardPaths::findExecutable("xxd").isEmpty())
        QSKIP("xxd is not installed");
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(124);
    // The sizes lie around the 16-byte line: a single byte, one short of a line, a full line, one
    // over, and 300 bytes, which make 18 full lines and one of 12.
    for (const int size : {1, 15, 16, 17, 300}) {
        QByteArray data(size, '\0');
        for (char &c : data)
            c = char(random.bounded(256));
        QTemporaryDir dir;
        QFile file(dir.filePath("bytes.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        // Closing writes out the buffered bytes, which must be on disk before xxd opens the file.
        file.close();
        QProcess xxd;
        xxd.start("xxd", {"-u", "-g1", "-c16", "-o", "0x1000", file.fileName()});
        QVERIFY(xxd.waitForFinished(childDeadlineMs));
        QStringList expected;
        for (const QByteArray &line : xxd.readAllStandardOutput().split('\n')) {
            // The cut below keeps 10 characters for the address, colon and blank, and 3 for each
            // byte. A short last line is padded within that width, hence the trimming.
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

void TestLineComparison::widgetShowsMarkedPairs()
{
    SimpleTextDiffWidget widget("Left", "Right");
    QCOMPARE(widget.leftTitle()->text(), QStringLiteral("Left"));
    QCOMPARE(widget.rightTitle()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(widget.leftTitle()->font().bold());
    QVERIFY(widget.leftView()->font().bold());
    // The right list is one entry shorter, so the third pair compares "extra" with an empty text.
    widget.append({"same", "abc", "extra"}, {"same", "axc"});
    QCOMPARE(widget.pairCount(), 3);
    QCOMPARE(widget.differentLines(), (std::vector<int>{1, 2}));
    QCOMPARE(viewLines(widget.leftView()),
             (QStringList{"same", "a" + redRun("b") + "c", redRun("extra")}));
    QCOMPARE(viewLines(widget.rightView()),
             (QStringList{"same", "a" + redRun("x") + "c", redRun("")}));
    // Red in the text view's palette, then the text colour again.
    const TextView *left = widget.leftView();
    QCOMPARE(left->foregroundColor(left->attributesAt({2, 7})), QColor(205, 0, 0));
    QCOMPARE(left->foregroundColor(left->attributesAt({1, 0})),
             left->palette().color(QPalette::Text));
    QCOMPARE(left->foregroundColor(left->attributesAt({1, 12})),
             left->palette().color(QPalette::Text));
}

void TestLineComparison::laterPairsStartBelowEarlierOnes()
{
    // A second batch continues the pairs, not the last line: pair n stays on line n.
    SimpleTextDiffWidget widget("Left", "Right");
    widget.append({"a", "b"}, {"a", "b"});
    widget.append({"c", "d"}, {"c", "x"});
    // An empty batch must add neither a pair nor a blank line.
    widget.append({}, {});
    QCOMPARE(viewLines(widget.leftView()), (QStringList{"a", "b", "c", redRun("d")}));
    QCOMPARE(viewLines(widget.rightView()), (QStringList{"a", "b", "c", redRun("x")}));
    QCOMPARE(widget.differentLines(), (std::vector<int>{3}));
    // The event loop has not run since the batches were added, so no difference is current yet and
    // the first step lands on pair 3.
    widget.locateNextDifferentLine();
    QCOMPARE(widget.leftView()->selectionStart(), (TextLogPosition{3, 0}));
}

void TestLineComparison::widgetLocatesInBothViews()
{
    QStringList left;
    for (int i = 0; i < 100; ++i)
        left << QString::number(i);
    QStringList right = left;
    right[40] = "changed";
    right[70] = "changed";
    SimpleTextDiffWidget widget("Left", "Right");
    widget.append(left, right);
    widget.resize(600, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The first difference shows once the event loop runs.
    QTRY_COMPARE(widget.currentLine(), 40);
    for (const TextView *view : {widget.leftView(), widget.rightView()}) {
        QCOMPARE(view->selectionStart(), (TextLogPosition{40, 0}));
        QCOMPARE(view->selectionEnd(), (TextLogPosition{41, 0}));
        // The located line is placed in the middle of the view. With 100 lines and a difference at
        // 40 there is enough text on both sides for the view not to be held at either end.
        QCOMPARE(view->topLine(), 40 - view->visibleLines() / 2);
    }
    widget.locateNextDifferentLine();
    QCOMPARE(widget.rightView()->selectionStart(), (TextLogPosition{70, 0}));
    QCOMPARE(widget.leftView()->selectionStart(), (TextLogPosition{70, 0}));
    // After the last: none, no line selected.
    widget.locateNextDifferentLine();
    QCOMPARE(widget.currentLine(), -1);
    QVERIFY(!widget.leftView()->hasSelection());
    QVERIFY(!widget.rightView()->hasSelection());
    // Going back from "none" enters the ring at its other end, the last difference.
    widget.locatePreviousDifferentLine();
    QCOMPARE(widget.currentLine(), 70);
    widget.locateCurrentDifferentLine();
    QCOMPARE(widget.leftView()->selectionStart(), (TextLogPosition{70, 0}));
}

void TestLineComparison::widgetViewsScrollTogether()
{
    SimpleTextDiffWidget widget("Left", "Right");
    widget.resize(600, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QStringList lines;
    // arg() replaces each of the three %1 left by repeated(), and the long lines give the views
    // room to scroll sideways.
    for (int i = 0; i < 200; ++i)
        lines << QString("line %1 of a text wider than the view ").repeated(3).arg(i);
    // The lists are equal, so there is no difference to jump to that could disturb the scroll
    // positions checked below.
    widget.append(lines, lines);
    // Scrolling is tried in both directions: the right view leads vertically, then the left one
    // horizontally.
    widget.rightView()->setTopLine(120);
    QCOMPARE(widget.leftView()->topLine(), 120);
    widget.leftView()->setLeftColumn(9);
    QCOMPARE(widget.rightView()->leftColumn(), 9);
    // A selection in one view empties the other's.
    widget.leftView()->showLine(125);
    QVERIFY(widget.leftView()->hasSelection());
    widget.rightView()->selectAll();
    QVERIFY(!widget.leftView()->hasSelection());
}

void TestLineComparison::loadFilesComparedAsXxdDumps()
{
    if (QStandardPaths::findExecutable("xxd").isEmpty()
        || QStandardPaths::findExecutable("objcopy").isEmpty())
        QSKIP("xxd or objcopy is not installed");
    // Two images of 300 bytes at 0x1000 that differ in four bytes, written as S-record files
    // by objcopy and read back by the load-file reader.
    QRandomGenerator random(8124);
    QByteArray before(300, '\0');
    for (char &c : before)
        c = char(random.bounded(256));
    QByteArray after = before;
    for (const int offset : {5, 100, 101, 290})
        after[offset] = char(~after[offset]);
    QTemporaryDir dir;
    QStringList images;
    for (const QByteArray &data : {before, after}) {
        const QString binary = dir.filePath(QString("image%1.bin").arg(images.size()));
        QVERIFY(writeBytes(binary, data));
        const QString srec = binary + ".srec";
        QProcess objcopy;
        // The raw image carries no address of its own, so objcopy shifts it to 0x1000, the same
        // start that xxd is given below.
        objcopy.start("objcopy",
                      {"-I", "binary", "-O", "srec", "--change-addresses", "0x1000", binary, srec});
        QVERIFY(objcopy.waitForFinished(childDeadlineMs));
        QCOMPARE(objcopy.exitCode(), 0);
        images << binary;
    }
    SRecordLoadFile left(QFile::encodeName(images[0] + ".srec"));
    SRecordLoadFile right(QFile::encodeName(images[1] + ".srec"));
    VerifyDiffDialog dialog("before.srec", left.sections(), "after.srec", right.sections(), 8);
    QVERIFY(!dialog.isModal());
    SimpleTextDiffWidget *widget = dialog.diffWidget();
    QCOMPARE(widget->leftTitle()->text(), QStringLiteral("before.srec"));

    // The views show xxd's dumps of the two files, line for line.
    const QStringList leftShown = withoutEscapes(viewLines(widget->leftView()));
    const QStringList rightShown = withoutEscapes(viewLines(widget->rightView()));
    const QStringList xxdBefore = xxdLines(images[0], 0x1000);
    const QStringList xxdAfter = xxdLines(images[1], 0x1000);
    QCOMPARE(xxdBefore.size(), 19);
    // The dump need not begin at the top of the view, so its first line is searched for. The same
    // offset is then used for both views and turns a dump line into a view line.
    const int first = leftShown.indexOf("00001000: " + xxdBefore[0].mid(10));
    QVERIFY2(first >= 0, qPrintable(leftShown.mid(0, 3).join('|') + " / " + xxdBefore[0]));
    QCOMPARE(leftShown.mid(first, xxdBefore.size()), xxdBefore);
    QCOMPARE(rightShown.mid(first, xxdAfter.size()), xxdAfter);
    // Exactly the lines where xxd's dumps differ are marked, and in them the characters
    // where they differ.
    std::vector<int> expected;
    for (int i = 0; i < xxdBefore.size(); ++i) {
        if (xxdBefore[i] != xxdAfter[i])
            expected.push_back(first + i);
    }
    QCOMPARE(expected.size(), size_t(3));
    QCOMPARE(widget->differentLines(), expected);
    // A byte at index k of its line has its digits at columns 10 + 3k and 11 + 3k. For offsets 100
    // and 101, k is 4 and 5, which gives 22, 23, 25 and 26; the blank at 24 is equal and must not
    // be red.
    for (const int line : expected) {
        const QString a = xxdBefore[line - first];
        const QString b = xxdAfter[line - first];
        std::set<int> differing;
        for (int i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                differing.insert(i);
        }
        QCOMPARE(redPositions(widget->leftView()->lineText(line)), differing);
        QCOMPARE(redPositions(widget->rightView()->lineText(line)), differing);
    }

    // Painted: every other dump line shaded light grey, the differing digits red.
    dialog.resize(900, 420);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    const QImage image = dialog.grab().toImage();
    QVERIFY(image.save(QDir(QStringLiteral(TESTS_BINARY_DIR)).filePath("verifydiffdialog.png")));
    const TextView *leftView = widget->leftView();
    // Counts pixels by colour. The mask drops the alpha byte, so the keys can be looked up as
    // plain red, green and blue values.
    QMap<QRgb, int> inks;
    // The view's corner is mapped to dialog coordinates because the image shows the whole dialog.
    // The inset of 2 pixels at the top left and 22 at the bottom right keeps the count away from
    // the view's edges.
    const QRect area(leftView->mapTo(&dialog, QPoint(2, 2)), leftView->size() - QSize(24, 24));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++inks[image.pixel(x, y) & 0xffffff];
    // value() gives 0 for a colour that was not painted, so the check then fails cleanly. The red
    // looked up next, 0xcd0000, is the QColor(205, 0, 0) of the widget test.
    QVERIFY(inks.value(0xf0f0f0) > 1000);
    QVERIFY(inks.value(0xcd0000) > 10);

    // The tool bar steps through them.
    const QList<QAction *> actions = dialog.toolBar()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QStringLiteral("&Next Difference"));
    QCOMPARE(actions[0]->statusTip(), QStringLiteral("Display the next difference."));
    QCOMPARE(actions[1]->text(), QStringLiteral("&Previous Difference"));
    QCOMPARE(actions[1]->statusTip(), QStringLiteral("Display the previous difference."));
    QVERIFY(!actions[0]->icon().isNull());
    QVERIFY(!dialog.toolBar()->isMovable());
    // The first difference was located once the dialog was on screen.
    QCOMPARE(widget->currentLine(), expected[0]);
    // Next moves from the first difference to the second. The two steps back then reach the first
    // and, past it, "none".
    actions[0]->trigger();
    QCOMPARE(widget->currentLine(), expected[1]);
    actions[1]->trigger();
    actions[1]->trigger();
    QCOMPARE(widget->currentLine(), -1);
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLineComparison)
#include "tst_linecomparison.moc"
