// The text log view's model and interaction: appending with escape sequences, trimming,
// following the end, scroll bars, find, copy and paste, and mouse selection.

#include "../support/monospacefont.h"
#include "../support/textloglines.h"
#include "output/textlogwidget.h"
#include "output/textview.h"
#include "testregistry.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QRegExp>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Tests the text log view through its public interface: what text and colours the lines hold after
// a series of appends, and how trimming, scrolling, searching, the clipboard and the mouse act on
// that text. Each test builds its own view, so the state that tests share is the application's
// clipboard, which the copy and paste tests set before they read it. Positions are a line and a
// column in the stored text, where escape sequences count as characters, while widths count screen
// cells, where they take none. Tests that depend on visible lines or scroll bars resize and show
// the view first, since these follow from its size.
const QString Esc = QStringLiteral("\x1b");

// Reads "line:column=0xNN" probes of a table row.
struct Probe
{
    // The column counts stored characters, so the first letter after the five characters of a red
    // sequence is at column 5.
    TextLogPosition position;
    // Holds the attribute byte expected for text placed at the position, that is, after all
    // sequences before it.
    int attributes = 0;
};

Probe parseProbe(const QString &text)
{
    const QStringList sides = text.split(QLatin1Char('='));
    const QStringList place = sides.value(0).split(QLatin1Char(':'));
    Probe probe;
    probe.position = {place.value(0).toInt(), place.value(1).toInt()};
    probe.attributes = sides.value(1).toInt(nullptr, 16);
    return probe;
}

QString numberedLines(int from, int to)
{
    QStringList lines;
    for (int i = from; i < to; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// Records what paste hands over.
class PasteTarget : public TextLogWidget
{
public:
    using TextLogWidget::TextLogWidget;
    // Keeps one entry per call, so a test sees both whether paste reached insertText and how
    // often.
    QStringList inserted;
    void insertText(const QString &text) override { inserted << text; }
};

} // namespace

class TestTextLogWidget : public QObject
{
    Q_OBJECT

private slots:
    void appendEditsLinesAndAttributes_data();
    void appendEditsLinesAndAttributes();
    void displayWidthSkipsSequencesAndExpandsTabs();
    void newViewHoldsOneEmptyLine();
    void trimmingDropsOldLinesAndMovesSelection();
    void trimmingWithANoticeSaysWhatWent();
    void trimmingKeepsMemoryCapped();
    void trimmingTheWidestLineShrinksTheWidth();
    void followsTheTailOnlyAtTheBottom();
    void scrolledUpViewKeepsItsTextWhileTrimming();
    void scrollBarsAppearWhenNeeded();
    void findSelectsMatchesAndWrapsOnce();
    void findBackwardsAndWholeWords();
    void findNextWithoutExpressionDoesNothing();
    void copyKeepsOrStripsEscapes_data();
    void copyKeepsOrStripsEscapes();
    void pasteIsInertWhileCanPasteIsOff();
    void mouseDragSelectsText();
    void mousePositionsMapPastEscapesAndTabs();
    void longLineArrivingInPiecesStaysConsistent();
    void hostileInputKeepsTheModelConsistent();
};

// Each row lists the texts of successive append calls, the lines that must result and probes of
// the attribute byte. In the expected bytes the low three bits are the foreground, the next three
// the background, 0x40 is bold and 0x80 underline. The default is 0x38, foreground 0 on background
// 7. Red on it gives 0x39; bold, underlined green on red gives 0x80 + 0x40 + 0x08 + 0x02 = 0xca.
void TestTextLogWidget::appendEditsLinesAndAttributes_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("probes");

    QTest::newRow("newline splits")
            << QStringList{"a\nb"} << QStringList{"a", "b"} << QStringList{};
    QTest::newRow("first part continues the last line")
            << QStringList{"ab", "c\nd"} << QStringList{"abc", "d"} << QStringList{};
    QTest::newRow("trailing newline leaves an empty line")
            << QStringList{"a\n"} << QStringList{"a", ""} << QStringList{};
    QTest::newRow("carriage return within a call")
            << QStringList{"abc\rX"} << QStringList{"X"} << QStringList{};
    // The return may not clear the line when it arrives, since a newline could still follow and
    // keep the text. The decision has to survive until the next call.
    QTest::newRow("carriage return across calls")
            << QStringList{"abc\r", "X"} << QStringList{"X"} << QStringList{};
    QTest::newRow("carriage return then newline keeps the line")
            << QStringList{"abc\r\nd"} << QStringList{"abc", "d"} << QStringList{};
    QTest::newRow("progress over several calls") << QStringList{"10%\r", "20%\r", "30%\r", "done\n"}
                                                 << QStringList{"done", ""} << QStringList{};
    QTest::newRow("backspace") << QStringList{"ab\bc"} << QStringList{"ac"} << QStringList{};
    QTest::newRow("backspace at the line start")
            << QStringList{"\bx"} << QStringList{"x"} << QStringList{};
    QTest::newRow("backspace across calls")
            << QStringList{"ab", "\bc"} << QStringList{"ac"} << QStringList{};
    // The backspace removes the "a" in front of the sequence and leaves the sequence itself, so
    // the "b" that follows is still red.
    QTest::newRow("backspace passes over a colour sequence")
            << QStringList{"a" + Esc + "[31m\bb"} << QStringList{Esc + "[31mb"}
            << QStringList{"0:5=39"};
    QTest::newRow("erase display clears the view")
            << QStringList{"old\nline" + Esc + "[2Jnew"} << QStringList{"new"} << QStringList{};
    // The green sequence goes away with the old text, yet the new line must be green from column
    // 0. The colour therefore has to live in the line's starting attributes, not in its text.
    QTest::newRow("erase display keeps the colours in force")
            << QStringList{Esc + "[32mold" + Esc + "[2Jnew"} << QStringList{"new"}
            << QStringList{"0:0=3a"};
    // Erasing up to the cursor drops the text before the sequence and the sequence too, so "def"
    // starts at column 0.
    QTest::newRow("erase line before the sequence")
            << QStringList{"abc" + Esc + "[1Kdef"} << QStringList{"def"} << QStringList{};
    // The first call ends inside the sequence. Its beginning has to be recognised together with
    // the "K" of the second call, or "abc" would stay.
    QTest::newRow("erase sequence split across calls")
            << QStringList{"abc" + Esc + "[1", "Kdef"} << QStringList{"def"} << QStringList{};
    QTest::newRow("erase to the end of line changes nothing")
            << QStringList{"abc" + Esc + "[Kdef"} << QStringList{"abc" + Esc + "[Kdef"}
            << QStringList{};
    QTest::newRow("red") << QStringList{Esc + "[31mred"} << QStringList{Esc + "[31mred"}
                         << QStringList{"0:0=38", "0:5=39"};
    QTest::newRow("bold red") << QStringList{Esc + "[1;31mred"} << QStringList{Esc + "[1;31mred"}
                              << QStringList{"0:7=79"};
    // The first sequence is 12 characters long, so "x" is at column 12 with every attribute set.
    // The reset takes four more after it, which puts "y" at column 17 with the default byte.
    QTest::newRow("reset") << QStringList{Esc + "[1;4;32;41mx" + Esc + "[0my"}
                           << QStringList{Esc + "[1;4;32;41mx" + Esc + "[0my"}
                           << QStringList{"0:12=ca", "0:17=38"};
    QTest::newRow("bold and underline cleared")
            << QStringList{Esc + "[1;4mx" + Esc + "[22;24my"}
            << QStringList{Esc + "[1;4mx" + Esc + "[22;24my"} << QStringList{"0:6=f8", "0:15=38"};
    // The second line holds no sequence of its own; its probe at column 0 reads the attributes
    // handed on from the end of the first line.
    QTest::newRow("attributes carry over a newline")
            << QStringList{Esc + "[32mgreen\nstill"} << QStringList{Esc + "[32mgreen", "still"}
            << QStringList{"1:0=3a"};
    QTest::newRow("sequence split across calls")
            << QStringList{Esc + "[3", "1mred"} << QStringList{Esc + "[31mred"}
            << QStringList{"0:5=39"};
    QTest::newRow("carriage return keeps the colours in force")
            << QStringList{Esc + "[32m50%\r60%"} << QStringList{"60%"} << QStringList{"0:0=3a"};
    // Sequences of real terminals that the attribute byte has no room for.
    QTest::newRow("256 colours do not read as codes")
            << QStringList{Esc + "[38;5;31mx"} << QStringList{Esc + "[38;5;31mx"}
            << QStringList{"0:10=38"};
    // Read one by one, the parameters 1, 31 and 4 would switch on bold, red and underline. They
    // belong to the colour that 38;2 introduces and must be skipped with it, so the byte stays
    // 0x38.
    QTest::newRow("true colour does not read as codes")
            << QStringList{Esc + "[38;2;1;31;4;48;2;0;0;0mx"}
            << QStringList{Esc + "[38;2;1;31;4;48;2;0;0;0mx"} << QStringList{"0:25=38"};
    // The red set before must survive: the probe expects 0x39, neither the default nor the green
    // background that a bare 42 would set.
    QTest::newRow("colon sub-parameters change nothing")
            << QStringList{Esc + "[31m" + Esc + "[38:5:42mx"}
            << QStringList{Esc + "[31m" + Esc + "[38:5:42mx"} << QStringList{"0:15=39"};
    QTest::newRow("default foreground and background")
            << QStringList{Esc + "[31;42m" + Esc + "[39;49mx"}
            << QStringList{Esc + "[31;42m" + Esc + "[39;49mx"} << QStringList{"0:16=38"};
    // Code 92 becomes green plus the bold bit, 0x38 + 0x40 + 2 = 0x7a. Code 103 sets only
    // background 3, as the byte has no bit for a bright background: 0x40 + 0x18 + 2 = 0x5a.
    QTest::newRow("bright foreground is the bold half")
            << QStringList{Esc + "[92mx" + Esc + "[103my"}
            << QStringList{Esc + "[92mx" + Esc + "[103my"} << QStringList{"0:5=7a", "0:12=5a"};
    // The second sequence ends in "m" like a colour but has '>' after the bracket. Taken for a
    // colour, its 4 would turn on underline.
    QTest::newRow("private sequences are not colours")
            << QStringList{Esc + "[?25l" + Esc + "[>4;2mx"}
            << QStringList{Esc + "[?25l" + Esc + "[>4;2mx"} << QStringList{"0:13=38"};
}

// Runs once for each row of the data function. The texts go in one call at a time, because many
// rows are about what the view remembers from one call to the next.
void TestTextLogWidget::appendEditsLinesAndAttributes()
{
    QFETCH(QStringList, calls);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, probes);

    TextLogWidget view;
    for (const QString &call : calls)
        view.append(call);
    QCOMPARE(viewLines(view), lines);
    for (const QString &text : probes) {
        const Probe probe = parseProbe(text);
        QVERIFY2(view.attributesAt(probe.position) == probe.attributes, qPrintable(text));
    }
    // The cursor follows the end of the text.
    QCOMPARE(view.cursorPosition().line, view.lineCount() - 1);
    QCOMPARE(view.cursorPosition().column, view.lineText(view.lineCount() - 1).size());
    // The widest line only grows while lines are added; it never falls short.
    int widest = 0;
    for (int i = 0; i < view.lineCount(); ++i)
        widest = qMax(widest, view.displayWidth(view.lineText(i), view.lineText(i).size()));
    // The width includes one column beyond the longest text, so even a view without text has a
    // widest line of 1.
    QVERIFY(view.widestLine() >= widest + 1);
}

// The second argument is the column up to which cells are counted, here the end of each text. A
// tab runs to the next multiple of 8: in "a\tb" it ends at cell 8 and "b" makes 9, while after
// eight letters it ends at 16 and the last letter makes 17.
void TestTextLogWidget::displayWidthSkipsSequencesAndExpandsTabs()
{
    TextLogWidget view;
    QCOMPARE(view.displayWidth(QStringLiteral("a\tb"), 3), 9);
    QCOMPARE(view.displayWidth(QStringLiteral("abcdefgh\tb"), 10), 17);
    // The text is 22 characters long, so a column of 24 lies past its end and the whole text is
    // measured. Of it only the five letters of "error" take cells.
    QCOMPARE(view.displayWidth(Esc + "[01;31m" + Esc + "[Kerror" + Esc + "[m" + Esc + "[K", 24), 5);
    // A terminal reset string: character set selection, then the colour reset.
    QCOMPARE(view.displayWidth(Esc + "(B" + Esc + "[mplain", 11), 5);
    // A hyperlink as terminals know it: the first sequence carries the target and ends with ESC
    // and a backslash, the second closes the link and ends with BEL. Both endings must be
    // recognised for just the three characters of "x.c" to count.
    QCOMPARE(view.displayWidth(Esc + "]8;;file:///x.c" + Esc + "\\x.c" + Esc + "]8;;\x07", 27), 3);
    // An ESC that starts no sequence is an ordinary character.
    QCOMPARE(view.displayWidth(Esc + "\x01x", 3), 3);
}

// The view is never without a line, so the last line exists for append to continue, and clear()
// returns to that same state.
void TestTextLogWidget::newViewHoldsOneEmptyLine()
{
    TextLogWidget view;
    QCOMPARE(view.lineCount(), 1);
    QCOMPARE(view.lineText(0), QString());
    view.append(QStringLiteral("a\nb\nc"));
    view.clear();
    QCOMPARE(view.lineCount(), 1);
    QCOMPARE(view.lineText(0), QString());
    QCOMPARE(view.lineAttributes(0), quint8(0x38));
    QCOMPARE(view.widestLine(), 1);
    // Text after a cleared view starts without the old colours.
    view.append(Esc + "[31mred\n");
    view.clear();
    view.append(QStringLiteral("x"));
    // Column 1 is the end of "x". The red was in force when clear() ran, so this fails if clear()
    // empties the lines but keeps the current attributes.
    QCOMPARE(view.attributesAt({0, 1}), quint8(0x38));
}

// Selection ends are line numbers, so they must move up by as many lines as are dropped from the
// top to stay on the same text.
void TestTextLogWidget::trimmingDropsOldLinesAndMovesSelection()
{
    TextLogWidget view;
    view.setMaximumLines(100);
    view.append(numberedLines(0, 100));
    QCOMPARE(view.lineCount(), 100);
    view.setSelectionPoint(0, {10, 2});
    view.setSelectionPoint(1, {20, 3});

    view.append(QStringLiteral("\nline 100"));
    QCOMPARE(view.lineCount(), 100);
    QCOMPARE(view.lineText(0), QStringLiteral("line 1"));
    QCOMPARE(view.lineText(99), QStringLiteral("line 100"));
    QCOMPARE(view.selectionStart(), (TextLogPosition{9, 2}));
    QCOMPARE(view.selectionEnd(), (TextLogPosition{19, 3}));

    // An end that would move above the first line goes to the start.
    view.append(QStringLiteral("\n") + numberedLines(101, 111));
    QCOMPARE(view.selectionStart(), (TextLogPosition{0, 0}));
    QCOMPARE(view.selectionEnd(), (TextLogPosition{9, 3}));
    QCOMPARE(view.cursorPosition(), (TextLogPosition{99, 8}));

    // Lowering the maximum trims at once.
    view.setMaximumLines(10);
    QCOMPARE(view.lineCount(), 10);
    QCOMPARE(view.lineText(0), QStringLiteral("line 101"));
}

void TestTextLogWidget::trimmingWithANoticeSaysWhatWent()
{
    TextLogWidget view;
    view.setDropNotice(QStringLiteral("(%1 dropped)"));
    view.setMaximumLines(10);
    view.append(numberedLines(0, 10));
    QCOMPARE(view.lineText(0), QStringLiteral("line 0"));
    view.setSelectionPoint(0, {5, 1});
    view.setSelectionPoint(1, {7, 2});
    // The first trim puts the notice in place of the two oldest lines.
    view.append(QStringLiteral("\nline 10"));
    QCOMPARE(view.lineCount(), 10);
    QCOMPARE(view.lineText(0), QStringLiteral("(2 dropped)"));
    QCOMPARE(view.lineText(1), QStringLiteral("line 2"));
    QCOMPARE(view.lineText(9), QStringLiteral("line 10"));
    QCOMPARE(view.selectionStart(), (TextLogPosition{4, 1}));
    QCOMPARE(view.selectionEnd(), (TextLogPosition{6, 2}));
    // Later trims drop the lines after it and count on.
    view.append(QStringLiteral("\n") + numberedLines(11, 15));
    QCOMPARE(view.lineText(0), QStringLiteral("(6 dropped)"));
    QCOMPARE(view.lineText(1), QStringLiteral("line 6"));
    QCOMPARE(view.selectionStart(), (TextLogPosition{0, 0}));
    QCOMPARE(view.selectionEnd(), (TextLogPosition{2, 2}));
    QCOMPARE(view.droppedLines(), 6);
    // The notice counts as text for the width: its 11 characters are longer than any line left,
    // plus the one extra column.
    QCOMPARE(view.widestLine(), QStringLiteral("(6 dropped)").size() + 1);
}

// Each batch ends with a newline, so an empty line is last and counts towards the maximum. Of the
// 50000 numbered lines the last 999 remain, from 49001 to 49999.
void TestTextLogWidget::trimmingKeepsMemoryCapped()
{
    TextLogWidget view;
    view.setMaximumLines(1000);
    for (int batch = 0; batch < 50; ++batch)
        view.append(numberedLines(batch * 1000, batch * 1000 + 1000) + QLatin1Char('\n'));
    QCOMPARE(view.lineCount(), 1000);
    QCOMPARE(view.lineText(0), QStringLiteral("line 49001"));
    QCOMPARE(view.lineText(998), QStringLiteral("line 49999"));
}

// Widths normally only grow, but when the line that set the maximum is dropped the value must be
// found anew from the remaining lines. Here it goes from 22 + 1 to 1 + 1.
void TestTextLogWidget::trimmingTheWidestLineShrinksTheWidth()
{
    TextLogWidget view;
    view.setMaximumLines(3);
    view.append(QStringLiteral("a very long first line\nb\nc"));
    QCOMPARE(view.widestLine(), 23);
    view.append(QStringLiteral("\nd"));
    QCOMPARE(view.lineText(0), QStringLiteral("b"));
    QCOMPARE(view.widestLine(), 2);
}

// Whether an append scrolls depends on where the view was before it: at the end it follows, above
// the end it stays. This holds however the view got there, by setTopLine, by the scroll bar or by
// an earlier append.
void TestTextLogWidget::followsTheTailOnlyAtTheBottom()
{
    TextLogWidget view;
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int visible = view.visibleLines();
    QVERIFY(visible > 2);

    view.append(numberedLines(0, 100) + QLatin1Char('\n'));
    // The last possible top line is the one that puts the final line at the bottom, the line count
    // less the visible lines.
    QCOMPARE(view.topLine(), view.lineCount() - visible);
    QVERIFY(view.atBottom());
    view.append(numberedLines(100, 110) + QLatin1Char('\n'));
    QCOMPARE(view.topLine(), view.lineCount() - visible);

    QSignalSpy moving(&view, &TextLogWidget::contentsMoving);
    view.setTopLine(10);
    QCOMPARE(moving.count(), 1);
    // The signal's second argument is the new top line.
    QCOMPARE(moving.at(0).at(1).toInt(), 10);
    QVERIFY(!view.atBottom());
    view.append(numberedLines(110, 150) + QLatin1Char('\n'));
    QCOMPARE(view.topLine(), 10);

    // Scrolling back to the end follows again, also with the scroll bar.
    QScrollBar *vertical = nullptr;
    for (QScrollBar *candidate : view.findChildren<QScrollBar *>()) {
        if (candidate->orientation() == Qt::Vertical)
            vertical = candidate;
    }
    QVERIFY(vertical && vertical->isVisible());
    QCOMPARE(vertical->maximum(), view.lineCount() - visible);
    vertical->setValue(vertical->maximum());
    QVERIFY(view.atBottom());
    view.append(QStringLiteral("more\n"));
    QCOMPARE(view.topLine(), view.lineCount() - visible);

    // Without followTail the view stays where it is.
    view.setFollowTail(false);
    const int top = view.topLine();
    view.append(numberedLines(0, 20) + QLatin1Char('\n'));
    QCOMPARE(view.topLine(), top);
}

// Fifty appended lines push out fifty old ones. The top line must drop from 100 to 50 for the
// reader to keep seeing the same text.
void TestTextLogWidget::scrolledUpViewKeepsItsTextWhileTrimming()
{
    TextLogWidget view;
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setMaximumLines(200);
    view.append(numberedLines(0, 200));
    view.setTopLine(100);
    const QString shown = view.lineText(view.topLine());
    view.append(QStringLiteral("\n") + numberedLines(200, 250));
    QCOMPARE(view.lineCount(), 200);
    QCOMPARE(view.lineText(view.topLine()), shown);

    // At the bottom the view follows the end through the trimming.
    view.setTopLine(view.lineCount());
    view.append(QStringLiteral("\n") + numberedLines(250, 300));
    QCOMPARE(view.lineText(view.lineCount() - 1), QStringLiteral("line 299"));
    QCOMPARE(view.topLine(), view.lineCount() - view.visibleLines());
}

// The view has to be shown first: isVisible() is false for a child of a hidden window, whatever
// the view decided about its bars.
void TestTextLogWidget::scrollBarsAppearWhenNeeded()
{
    TextLogWidget view;
    view.resize(300, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *horizontal = nullptr;
    QScrollBar *vertical = nullptr;
    // The conditional picks which of the two pointers is assigned, so the order in which the bars
    // are found does not matter.
    for (QScrollBar *bar : view.findChildren<QScrollBar *>())
        (bar->orientation() == Qt::Horizontal ? horizontal : vertical) = bar;
    QVERIFY(horizontal && vertical);
    view.append(QStringLiteral("short"));
    QVERIFY(!horizontal->isVisible());
    QVERIFY(!vertical->isVisible());

    // Without a newline this continues "short", giving one line of 205 cells that is far wider
    // than the view, but still a single line.
    view.append(QString(200, QLatin1Char('w')));
    QVERIFY(horizontal->isVisible());
    QCOMPARE(horizontal->maximum(), view.widestLine() - view.visibleColumns());
    QVERIFY(!vertical->isVisible());

    view.append(QStringLiteral("\n") + numberedLines(0, 50));
    QVERIFY(vertical->isVisible());
    QCOMPARE(vertical->maximum(), view.lineCount() - view.visibleLines());
    // With both bars shown each one ends where the other begins, leaving the corner free. QRect's
    // bottom() and right() are the last pixels inside, hence the 1.
    QCOMPARE(vertical->geometry().bottom(), horizontal->geometry().top() - 1);
    QCOMPARE(horizontal->geometry().right(), vertical->geometry().left() - 1);

    view.clear();
    QVERIFY(!horizontal->isVisible());
    QVERIFY(!vertical->isVisible());

    // TextView differs: even with no text it shows its horizontal bar, and only that one.
    TextView textView;
    textView.resize(300, 150);
    textView.show();
    QVERIFY(QTest::qWaitForWindowExposed(&textView));
    bool horizontalShown = false;
    for (QScrollBar *bar : textView.findChildren<QScrollBar *>()) {
        QCOMPARE(bar->isVisible(), bar->orientation() == Qt::Horizontal);
        horizontalShown = horizontalShown || bar->isVisible();
    }
    QVERIFY(horizontalShown);
}

// A search goes on from the selected match, or from the cursor if nothing is selected, and passes
// the end of the text at most once. Without that limit a text that does not occur would be sought
// forever.
void TestTextLogWidget::findSelectsMatchesAndWrapsOnce()
{
    TextLogWidget view;
    view.append(QStringLiteral("alpha target\nbeta\ngamma target here\ndelta"));
    QSignalSpy selection(&view, &TextLogWidget::selectionChanged);

    // From the cursor at the end the search wraps to the first line.
    QVERIFY(view.find(QRegExp(QStringLiteral("target")), false, false));
    QCOMPARE(view.selectionStart(), (TextLogPosition{0, 6}));
    QCOMPARE(view.selectionEnd(), (TextLogPosition{0, 12}));
    QCOMPARE(selection.count(), 1);
    // Finding moves the selection only; the cursor stays at the end of the text, where output is
    // added.
    QCOMPARE(view.cursorPosition(), (TextLogPosition{3, 5}));

    view.findNext();
    QCOMPARE(view.selectionStart(), (TextLogPosition{2, 6}));
    view.findNext();
    QCOMPARE(view.selectionStart(), (TextLogPosition{0, 6}));

    // A text that occurs only before the start on the start line is found after wrapping.
    TextLogWidget single;
    single.append(QStringLiteral("needle and more"));
    QVERIFY(single.find(QRegExp(QStringLiteral("needle")), false, false));
    QCOMPARE(single.selectionStart(), (TextLogPosition{0, 0}));

    // A text that does not occur: false after one turn, selection unchanged.
    QVERIFY(!view.find(QRegExp(QStringLiteral("missing")), false, false));
    QCOMPARE(view.selectionStart(), (TextLogPosition{0, 6}));
    QVERIFY(!view.find(QRegExp(QStringLiteral("missing")), true, false));
}

// "word" occurs at columns 0 and 5 of the first line and at 1 and 6 of the second. As whole words
// only 0 in the first and 6 in the second count, so the step back from the second line passes over
// "sword" and "words".
void TestTextLogWidget::findBackwardsAndWholeWords()
{
    TextLogWidget view;
    view.append(QStringLiteral("word words\nsword word\nend"));
    QVERIFY(view.find(QRegExp(QStringLiteral("word")), true, true));
    QCOMPARE(view.selectionStart(), (TextLogPosition{1, 6}));
    view.findPrev();
    QCOMPARE(view.selectionStart(), (TextLogPosition{0, 0}));
    // Backwards from the first line wraps to the last match.
    view.findPrev();
    QCOMPARE(view.selectionStart(), (TextLogPosition{1, 6}));
    // Without whole words the next match inside a longer word counts.
    QVERIFY(view.find(QRegExp(QStringLiteral("word")), false, false));
    QCOMPARE(view.selectionStart(), (TextLogPosition{0, 0}));
    QVERIFY(view.find(QRegExp(QStringLiteral("word")), false, false));
    QCOMPARE(view.selectionStart(), (TextLogPosition{0, 5}));
}

// With no earlier find there is nothing to repeat, so neither the selection nor its signal may
// react.
void TestTextLogWidget::findNextWithoutExpressionDoesNothing()
{
    TextLogWidget view;
    view.append(QStringLiteral("abc"));
    QSignalSpy selection(&view, &TextLogWidget::selectionChanged);
    view.findNext();
    view.findPrev();
    QCOMPARE(selection.count(), 0);
    QVERIFY(!view.hasSelection());
}

void TestTextLogWidget::copyKeepsOrStripsEscapes_data()
{
    QTest::addColumn<bool>("textView");
    QTest::addColumn<QString>("copied");
    const QString coloured = Esc + "[31mred" + Esc + "[0m plain";
    QTest::newRow("text log view keeps escapes") << false << coloured + "\nnext";
    QTest::newRow("text view strips escapes") << true << QStringLiteral("red plain\nnext");
}

// Runs the same steps on both view classes through the base class pointer, so the only difference
// is how each one copies.
void TestTextLogWidget::copyKeepsOrStripsEscapes()
{
    QFETCH(bool, textView);
    QFETCH(QString, copied);
    std::unique_ptr<TextLogWidget> view(textView ? new TextView : new TextLogWidget);
    view->append("first\n" + Esc + "[31mred" + Esc + "[0m plain\nnext line");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Nothing is selected yet, and copying then must leave the clipboard's content in place
    // instead of emptying it.
    view->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // The first point lies after the second, as in a drag upwards. The copy must still run from
    // the earlier position to the later.
    view->setSelectionPoint(0, {2, 4});
    view->setSelectionPoint(1, {1, 0});
    view->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);

    view->selectAll();
    view->copy();
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("first\n")));
    QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("next line")));
}

void TestTextLogWidget::pasteIsInertWhileCanPasteIsOff()
{
    PasteTarget view;
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    view.paste();
    QVERIFY(view.inserted.isEmpty());
    // Set by name, which checks that canPaste is a real property of the view. Otherwise
    // setProperty would only store a dynamic value and the paste below would insert nothing.
    view.setProperty("canPaste", true);
    view.paste();
    QCOMPARE(view.inserted, QStringList{QStringLiteral("clip")});
    // The base view's insertText leaves the text alone.
    TextLogWidget plain;
    plain.setCanPaste(true);
    plain.paste();
    QCOMPARE(plain.lineCount(), 1);
    QCOMPARE(plain.lineText(0), QString());
}

// Presses, moves and releases as a user would, and checks that the press sets the start and the
// drag moves the end.
void TestTextLogWidget::mouseDragSelectsText()
{
    TextLogWidget view;
    view.setTextFont(monospaceFont());
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.append(QStringLiteral("0123456789\nabcdefghij\nklmnopqrst"));
    view.setTopLine(0);
    const int cw = view.charWidth();
    const int ls = view.lineSpacing();
    // Text starts two pixels from the view's edges. The point is at a column's left edge, so it
    // falls before that character, and at half the line's height, clear of the neighbouring lines.
    const auto cell = [&](int column, int line) {
        return QPoint(2 + column * cw, 2 + line * ls + ls / 2);
    };
    QSignalSpy selection(&view, &TextLogWidget::selectionChanged);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, cell(2, 0));
    QCOMPARE(view.selectionStart(), (TextLogPosition{0, 2}));
    // The press puts both ends at the same place, which counts as no selection.
    QVERIFY(!view.hasSelection());
    // QTest::mouseMove only moves the cursor; a drag needs the event with the button held.
    QMouseEvent move(QEvent::MouseMove, cell(5, 1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, cell(5, 1));
    QCOMPARE(view.selectionStart(), (TextLogPosition{0, 2}));
    QCOMPARE(view.selectionEnd(), (TextLogPosition{1, 5}));
    QVERIFY(selection.count() >= 2);
    view.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("23456789\nabcde"));

    // Points above and below the text clamp to its ends.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 190));
    QCOMPARE(view.selectionStart(), (TextLogPosition{2, 10}));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 190));
}

// The stored line is a five character sequence, then "a" at 5, "b" at 6, the tab at 7 and "c" at
// 8. On screen the tab covers cells 2 to 7, and a point in it goes to whichever side is nearer.
void TestTextLogWidget::mousePositionsMapPastEscapesAndTabs()
{
    TextLogWidget view;
    view.resize(400, 200);
    view.append(Esc + "[31mab\tc");
    const int cw = view.charWidth();
    const auto at = [&](int column) {
        return view.positionAt(QPoint(2 + column * cw, 4));
    };
    QCOMPARE(at(0).column, 0);
    QCOMPARE(at(1).column, 6);  // "b", past the sequence
    QCOMPARE(at(3).column, 7);  // near the tab's start
    QCOMPARE(at(7).column, 8);  // near the tab's end
    QCOMPARE(at(8).column, 8);  // "c"
    QCOMPARE(at(40).column, 9); // past the end
    QCOMPARE(view.positionAt(QPoint(-30, -30)), (TextLogPosition{0, 0}));
}

void TestTextLogWidget::longLineArrivingInPiecesStaysConsistent()
{
    // A tool that writes a long line in small pieces, colours cut anywhere.
    const QString piece = Esc + "[1;32mok" + Esc + "[0m\t";
    QString whole;
    for (int i = 0; i < 20000; ++i)
        whole += piece;
    TextLogWidget pieces;
    // Pieces of 7 characters make 40000 calls on a single growing line, so work that starts over
    // from the line's beginning on each call would show as a very slow test.
    for (int i = 0; i < whole.size(); i += 7)
        pieces.append(whole.mid(i, 7));
    TextLogWidget once;
    once.append(whole);
    QCOMPARE(pieces.lineCount(), 1);
    QCOMPARE(pieces.lineText(0), whole);
    QCOMPARE(pieces.widestLine(), once.widestLine());
    // Each repetition shows "ok" and a tab that fills up to eight cells, so the next one starts on
    // a tab stop again.
    QCOMPARE(pieces.widestLine(), 20000 * 8 + 1);
    pieces.append(QStringLiteral("\nnext"));
    // The new line must begin with the attributes in force at the end of the long one, which the
    // view filled in one call provides for comparison.
    QCOMPARE(pieces.lineAttributes(1), once.attributesAt({0, whole.size()}));
}

// Checks no particular text, only rules that must hold after any input: between 1 and 50 lines, a
// width no smaller than the longest line needs, the cursor on the last line, and painting that
// still works.
void TestTextLogWidget::hostileInputKeepsTheModelConsistent()
{
    TextLogWidget view;
    view.setMaximumLines(50);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Random escape fragments, control characters, lone surrogates and NULs.
    const QStringList alphabet{Esc,
                               "[",
                               "1",
                               "2",
                               ";",
                               "m",
                               "J",
                               "K",
                               "\r",
                               "\b",
                               "\n",
                               "\t",
                               "x",
                               "(",
                               "B",
                               "]",
                               "\x07",
                               QString(QChar(0xd800)),
                               QString(QChar(0)),
                               "\\",
                               "38",
                               ":",
                               "?",
                               "\x7f"};
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same input on each run,
    // so a failure can be repeated.
    quint32 seed = 7;
    for (int call = 0; call < 3000; ++call) {
        QString text;
        const int length = int(seed % 12);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Takes the upper half of the number, because the low bits of such a generator repeat
            // after a short cycle.
            text += alphabet.at(int((seed >> 16) % quint32(alphabet.size())));
        }
        // Steps once more outside the loop. When the length is 0 the loop does not touch the seed,
        // and without this step every later text would be empty too.
        seed = seed * 1103515245u + 12345u;
        view.append(text);
        // Ten times over the run the view is painted with everything selected, so that drawing
        // also meets half finished sequences and lone surrogates.
        if (call % 300 == 0) {
            view.selectAll();
            view.grab();
        }
    }
    QVERIFY(view.lineCount() >= 1 && view.lineCount() <= 50);
    int widest = 0;
    for (int i = 0; i < view.lineCount(); ++i)
        widest = qMax(widest, view.displayWidth(view.lineText(i), view.lineText(i).size()));
    QVERIFY(view.widestLine() >= widest + 1);
    QCOMPARE(view.cursorPosition().line, view.lineCount() - 1);
    QVERIFY(!view.grab().isNull());
}

QTEST_MAIN(TestTextLogWidget)
#include "tst_textlogwidget.moc"
