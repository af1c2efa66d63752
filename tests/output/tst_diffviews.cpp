// The file comparison views driven offscreen: what the two views show row by row, the
// summary and the notes, locating and stepping through the differences, the views scrolling
// together and holding one selection, the context menu, the dialog around them (checked by
// the pixels of a comparison of two versions of a real source file) and the document that
// compares two named files.

#include "../support/menutexts.h"
#include "../support/monospacefont.h"
#include "../support/textloglines.h"
#include "compat/q3popupmenu.h"
#include "foundation/service.h"
#include "output/diff/diffdialog.h"
#include "output/diff/diffdisplaywidget.h"
#include "output/diff/diffdocument.h"
#include "output/diff/difftextview.h"
#include "output/outputservices.h"
#include "output/textlogwidget.h"
#include "testpaths.h"
#include "testregistry.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <sys/stat.h>

namespace {

QStringList lines(const QString &text)
{
    // Splitting an empty string would give a list of one empty string, that is a text of one empty
    // line. The check makes "" mean a text without lines.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(' '));
}

// The first line that contains the text.
int lineWith(const QStringList &lines, const QString &text)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(text))
            return i;
    }
    // Callers test the result with > 0, which rejects both "not found" and a match on the very
    // first line.
    return -1;
}

// Moves the mouse with the left button held, as a drag does, and lets the view's drag tick
// take it.
void drag(QWidget *view, const QPoint &to)
{
    // A move is not caused by a button, so the button is NoButton, while the set of held buttons
    // has the left one. A press must have been sent to the view before.
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    // Runs the event loop long enough for the view's timer to act; the event alone does not finish
    // the drag.
    QTest::qWait(120);
}

// Sizes the display so that a view shows a known number of rows.
void showDisplay(DiffDisplayWidget &display)
{
    // Both views get the same font, so a line spacing measured in one view holds for the other.
    for (DiffTextView *view : {display.leftView(), display.rightView()})
        view->setTextFont(monospaceFont());
    display.resize(700, 300);
    display.show();
    // In a helper QVERIFY returns from the helper only, so the calling test goes on after a
    // failure here.
    QVERIFY(QTest::qWaitForWindowExposed(&display));
}

QStringList numbered(int count, const QString &prefix)
{
    QStringList result;
    // Counts from 1, so the entry at index i ends in i + 1: numbered(200, "row ")[119] is "row
    // 120".
    for (int i = 1; i <= count; ++i)
        result << prefix + QString::number(i);
    return result;
}

// Colours inked into a rectangle of an image, by count.
QMap<QRgb, int> inks(const QImage &image, const QRect &rect)
{
    // Keys have the alpha byte cleared. qRgb() sets it, so a lookup has to mask its colour with
    // 0xffffff as well or it finds nothing.
    QMap<QRgb, int> result;
    // bottom() and right() of a QRect are the last pixel inside it, hence <=. The rectangle must
    // lie within the image.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++result[image.pixel(x, y) & 0xffffff];
    return result;
}

// Two versions of a real source file of this tree: the second renames a member, drops a
// function, adds lines and rewrites a comment, as a change under review does.
void twoVersions(QStringList &before, QStringList &after)
{
    // The text is read from the source tree when the test runs, so the strings searched for below
    // must occur in difflayout.cpp. Rewording them there makes this helper fail.
    QFile file(QStringLiteral(PROJECT_SOURCE_DIR "/src/output/diff/difflayout.cpp"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    before = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    after = before;
    for (QString &line : after)
        line.replace(QStringLiteral("m_differences"), QStringLiteral("m_changes"));
    // Each position is looked up after the previous edit, because removing and inserting lines
    // shifts those that follow. The rename above replaces text within lines and moves none.
    const int status = lineWith(after, "QString DiffLayout::statusText");
    QVERIFY(status > 0);
    // Takes out the line found and the nine after it.
    after.erase(after.begin() + status, after.begin() + status + 10);
    const int compare = lineWith(after, "void DiffLayout::compare(");
    QVERIFY(compare > 0);
    after.insert(compare + 2, QStringLiteral("    // Both views start empty."));
    // Placed one further than the line above it, so the two new lines stand together and in this
    // order.
    after.insert(compare + 3, QStringLiteral("    m_rows[0].reserve(size_t(left.size()));"));
    const int comment = lineWith(after, "Row counts of both views");
    QVERIFY(comment > 0);
    after[comment] = QStringLiteral(
            "    // The views have as many rows as each other at every hunk boundary, so the");
}

} // namespace

// Row arguments, as in lineText() or TextLogPosition, count from 0, while the numbers printed at
// the start of the rows count from 1. Since a newline ends every row, a view has one more line
// than it has rows: the empty one at the end.
class TestDiffViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void equalTextsAreIdentical();
    void rowsAreNumberedAndAligned();
    void changedPairsMarkCharacters();
    void numbersKeepOneColumn();
    void controlCharactersOfTheTextsAreShown();
    void firstDifferenceIsLocatedInBothViews();
    void stepping_data();
    void stepping();
    void viewsScrollTogether();
    void onlyOneViewHoldsASelection();
    void contextMenuByDifferenceCount_data();
    void contextMenuByDifferenceCount();
    void contextMenuRunsItsCommands();
    void layouts();
    void dialogShowsTwoVersionsOfASourceFile();
    void documentComparesNamedFiles();
    void documentIgnoresWhatItCannotRead_data();
    void documentIgnoresWhatItCannotRead();
    void documentReturnMovesOnAndCompares();
    void documentTakesTheRegisteredFileSelector();
};

void TestDiffViews::init()
{
    // Qt Test calls init() before each test function and each data row, so a file selector
    // registered by one of them is not carried into the next.
    Service<OutputServices::FileSelectors>::reset();
}

void TestDiffViews::equalTextsAreIdentical()
{
    DiffDisplayWidget display;
    // Connected before compare(), since the note about identical files is sent while compare()
    // runs.
    QSignalSpy notes(&display, &DiffDisplayWidget::note);
    QSignalSpy messages(&display, &DiffDisplayWidget::message);
    display.compare({"alpha", "beta"}, {"alpha", "beta"});
    QCOMPARE(display.statusLabel()->text(), QStringLiteral("Files are identical"));
    QCOMPARE(notes.count(), 1);
    QCOMPARE(notes[0][0].toString(), QStringLiteral("Files are identical"));
    // Both texts in black, numbered; a newline ends every row.
    const QStringList black{"   1 \033[30malpha\033[30m", "   2 \033[30mbeta\033[30m", ""};
    QCOMPARE(viewLines(display.leftView()), black);
    QCOMPARE(viewLines(display.rightView()), black);
    // ANSI black is drawn in the palette's text colour, not in a fixed black.
    QCOMPARE(display.leftView()->foregroundColor(display.leftView()->attributesAt({0, 8})),
             display.leftView()->palette().color(QPalette::Text));
    // Gives the event loop time to locate a first difference. Without one there must be no message
    // and no selection.
    QTest::qWait(10);
    QVERIFY(messages.isEmpty());
    QVERIFY(!display.leftView()->hasSelection());
    // An empty pair of texts is identical too.
    display.compare({}, {});
    QCOMPARE(notes.count(), 2);
    // A view without rows still has its one empty line.
    QCOMPARE(viewLines(display.leftView()), QStringList{""});
}

void TestDiffViews::rowsAreNumberedAndAligned()
{
    DiffDisplayWidget display;
    display.compare({"x", "y", "a", "b"}, {"a", "b", "c"});
    // The last two entries differ in meaning: the first is the alignment row opposite the inserted
    // "c", the second is the empty line after the last newline. On the right the two empty rows at
    // the top face the deleted lines.
    QCOMPARE(viewLines(display.leftView()),
             (QStringList{"   1 \033[34mx\033[30m",
                          "   2 \033[34my\033[30m",
                          "   3 \033[30ma\033[30m",
                          "   4 \033[30mb\033[30m",
                          "",
                          ""}));
    QCOMPARE(viewLines(display.rightView()),
             (QStringList{"",
                          "",
                          "   1 \033[30ma\033[30m",
                          "   2 \033[30mb\033[30m",
                          "   3 \033[32mc\033[30m",
                          ""}));
    QCOMPARE(display.statusLabel()->text(), QStringLiteral("Files have 2 differences"));
    // differenceColour() gives Qt's named colours; the views draw the same kinds in shades of
    // their own, checked below.
    QCOMPARE(display.differenceColour(0), QColor(Qt::blue));
    QCOMPARE(display.differenceColour(1), QColor(Qt::darkGreen));
    // The views' own colours: a deleted line blue, an inserted one green.
    QCOMPARE(display.leftView()->foregroundColor(display.leftView()->attributesAt({0, 10})),
             QColor(0, 0, 224));
    QCOMPARE(display.rightView()->foregroundColor(display.rightView()->attributesAt({4, 10})),
             QColor(0, 224, 0));
    // A second comparison replaces the first.
    display.compare({"a"}, {"a"});
    // One row and the empty last line; rows left over from the first comparison would raise the
    // count.
    QCOMPARE(display.leftView()->lineCount(), 2);
    QCOMPARE(display.differenceCount(), 0);
}

void TestDiffViews::changedPairsMarkCharacters()
{
    DiffDisplayWidget display;
    display.compare({"s", "ab", "cd", "e"}, {"s", "aX", "cd2", "new", "e"});
    const DiffTextView *left = display.leftView();
    const DiffTextView *right = display.rightView();
    // Two pairs, one red right line, one empty left row: three rows of difference.
    QCOMPARE(left->lineText(3), QString());
    QCOMPARE(right->lineText(3), QStringLiteral("   4 \033[31mnew\033[30m"));
    QCOMPARE(display.diffLayout().differences()[0].firstRow, 1);
    QCOMPARE(display.diffLayout().differences()[0].endRow, 4);
    // "ab" against "aX": b red on the left; X red on pink on the right, a unmarked.
    const int b = left->lineText(1).indexOf(QLatin1Char('b'));
    QCOMPARE(left->foregroundColor(left->attributesAt({1, b})), QColor(224, 0, 0));
    const int a = right->lineText(1).indexOf(QLatin1Char('a'));
    const int x = right->lineText(1).indexOf(QLatin1Char('X'));
    QCOMPARE(right->backgroundColor(right->attributesAt({1, a})),
             right->palette().color(QPalette::Base));
    QCOMPARE(right->foregroundColor(right->attributesAt({1, x})), QColor(224, 0, 0));
    QCOMPARE(right->backgroundColor(right->attributesAt({1, x})), QColor(255, 192, 192));
    // After the mark the line goes on black on the base colour.
    const int two = right->lineText(2).lastIndexOf(QLatin1Char('2'));
    // The mark is closed by two sequences of five characters each, which end at two + 10. Index
    // two + 12 is past both, where the pink must no longer apply.
    QCOMPARE(right->backgroundColor(right->attributesAt({2, two + 12})),
             right->palette().color(QPalette::Base));
}

void TestDiffViews::numbersKeepOneColumn()
{
    // With line numbers of five digits every row's text starts in the same column.
    DiffDisplayWidget display;
    QStringList left = numbered(12000, "line ");
    QStringList right = left;
    // One changed line keeps the texts from being identical.
    right[5] = "changed";
    display.compare(left, right);
    const DiffTextView *view = display.leftView();
    // Compares the first row, with a one-digit number, and the last, with a five-digit one: the
    // width in front of "line" has to be equal.
    QCOMPARE(view->displayWidth(view->lineText(0), view->lineText(0).indexOf("line")),
             view->displayWidth(view->lineText(11999), view->lineText(11999).indexOf("line")));
    // The number field has grown to six characters and a space; short texts use four, as in "   1
    // ".
    QVERIFY(view->lineText(0).startsWith(QStringLiteral("     1 ")));
}

void TestDiffViews::controlCharactersOfTheTextsAreShown()
{
    // A file's escape sequences, carriage returns and backspaces are data: they neither clear
    // the view, nor overwrite the line number, nor break the alignment.
    DiffDisplayWidget display;
    const QStringList left{"a", "clear\033[2Jscreen", "cr\rlf", "b"};
    const QStringList right{"a", "clear\033[2Jscreen!", "bs\b", "b"};
    display.compare(left, right);
    // Four rows and the empty last line. A carriage return taken for a line end would add to the
    // count in one view only.
    QCOMPARE(display.leftView()->lineCount(), 5);
    QCOMPARE(display.rightView()->lineCount(), 5);
    QVERIFY(display.leftView()->lineText(1).startsWith(QStringLiteral("   2 ")));
    // Looked up on the left, where the text is in one piece: the right line only adds "!", so no
    // mark splits it.
    QVERIFY(display.leftView()->lineText(1).contains(QStringLiteral("clear\u241b[2Jscreen")));
    // "cr\rlf" and "bs\b" have no character in common, so each is marked as a single run and can
    // be found whole.
    QVERIFY(display.leftView()->lineText(2).contains(QStringLiteral("cr\u240dlf")));
    QVERIFY(display.rightView()->lineText(2).contains(QStringLiteral("bs\u2408")));
}

void TestDiffViews::firstDifferenceIsLocatedInBothViews()
{
    DiffDisplayWidget display;
    // Shown before comparing, as centring the difference depends on how many rows the view can
    // display.
    showDisplay(display);
    QSignalSpy messages(&display, &DiffDisplayWidget::message);
    QStringList left = numbered(200, "row ");
    QStringList right = left;
    // Index 119 is "row 120". Two neighbouring changed lines make one difference, rows 119 to 121.
    right[119] = "row 120 changed";
    right[120] = "row 121 changed";
    display.compare(left, right);
    // Located once the event loop runs, not during the comparison.
    QVERIFY(messages.isEmpty());
    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages[0][0].toString(), QStringLiteral("Lines changed"));
    for (const DiffTextView *view : {display.leftView(), display.rightView()}) {
        QCOMPARE(view->selectionStart(), (TextLogPosition{119, 0}));
        // The selection ends at the start of row 121, so it covers the two changed rows completely
        // and nothing of the next.
        QCOMPARE(view->selectionEnd(), (TextLogPosition{121, 0}));
        // Centred.
        QCOMPARE(view->topLine(), 120 - view->visibleLines() / 2);
    }
}

void TestDiffViews::stepping_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<int>("current");

    // n: next, p: previous. Each step says a message (m:) or a note (n:).
    QTest::newRow("none") << "a b"
                          << "a b"
                          << "np"
                          << QStringList{"n:No more differences", "n:No previous differences"} << 0;
    // One difference only, so a step in either direction finds nothing and leaves the index at 0.
    QTest::newRow("previous on the first") << "a b c"
                                           << "x b c"
                                           << "p" << QStringList{"n:No previous differences"} << 0;
    QTest::newRow("next on the last") << "a b c"
                                      << "x b c"
                                      << "n" << QStringList{"n:No more differences"} << 0;
    // a is deleted, c becomes c2 and e is inserted: differences 0, 1 and 2. Three steps forward
    // reach the last and then get the note; as that step did not move, two steps back end at 0.
    QTest::newRow("through all and back") << "a b c d"
                                          << "b c2 d e"
                                          << "nnnpp"
                                          << QStringList{"m:Lines changed",
                                                         "m:Lines inserted",
                                                         "n:No more differences",
                                                         "m:Lines changed",
                                                         "m:Lines deleted"}
                                          << 0;
}

void TestDiffViews::stepping()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, steps);
    QFETCH(QStringList, said);
    QFETCH(int, current);
    DiffDisplayWidget display;
    display.compare(lines(left), lines(right));
    // Has to come before the connections below, or the message for the first difference would be
    // taken for the answer to a step.
    QTest::qWait(10); // the first difference is located
    // Both signals write to one list, which keeps the order in which they arrived; two separate
    // spies would lose it.
    QStringList heard;
    connect(&display, &DiffDisplayWidget::note, this, [&](const QString &t) { heard << "n:" + t; });
    connect(&display, &DiffDisplayWidget::message, this, [&](const QString &t) {
        heard << "m:" + t;
    });
    for (const QChar step : steps) {
        if (step == QLatin1Char('n'))
            display.nextDifference();
        else
            display.prevDifference();
    }
    QCOMPARE(heard, said);
    // The index is 0 for equal texts too, so a 0 alone does not say that there is a difference.
    QCOMPARE(display.currentDifference(), current);
}

void TestDiffViews::viewsScrollTogether()
{
    DiffDisplayWidget display;
    showDisplay(display);
    QStringList left = numbered(300, "a rather long line that needs the horizontal bar ");
    QStringList right = left;
    // Puts an alignment row at the top of the left view. Both views then have 301 rows, so the
    // same top line suits both.
    right.insert(0, "inserted");
    display.compare(left, right);
    // Lets the first difference be located now; doing so scrolls the views and would disturb the
    // positions set below.
    QTest::qWait(10);
    DiffTextView *leftView = display.leftView();
    DiffTextView *rightView = display.rightView();
    QVERIFY(leftView->visibleLines() > 3);

    leftView->setTopLine(100);
    QCOMPARE(rightView->topLine(), 100);
    rightView->pageDown();
    // Scrolling works in both directions: first the left view led, now the right one does, moving
    // on by a full page.
    QCOMPARE(leftView->topLine(), 100 + rightView->visibleLines());
    // The right view's own scroll bar, as the user drags it.
    for (QScrollBar *bar : rightView->findChildren<QScrollBar *>()) {
        // findChildren() gives the horizontal bar as well, which must not be moved here.
        if (bar->orientation() == Qt::Vertical)
            bar->setValue(40);
    }
    QCOMPARE(rightView->topLine(), 40);
    QCOMPARE(leftView->topLine(), 40);
    // Columns too, and the wheel.
    leftView->setLeftColumn(7);
    QCOMPARE(rightView->leftColumn(), 7);
    // An angle of -120 is one notch of the wheel towards the user. It moves the view four rows,
    // from 40 to 44.
    QWheelEvent wheel(QPointF(50, 50),
                      QPointF(rightView->mapToGlobal(QPoint(50, 50))),
                      QPoint(),
                      QPoint(0, -120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(rightView, &wheel);
    QCOMPARE(rightView->topLine(), 44);
    QCOMPARE(leftView->topLine(), 44);
}

void TestDiffViews::onlyOneViewHoldsASelection()
{
    DiffDisplayWidget display;
    showDisplay(display);
    // No line matches its partner, so all 20 rows form one difference and locating it selects rows
    // in both views.
    display.compare(numbered(20, "left "), numbered(20, "right "));
    QTest::qWait(10);
    // The located difference is selected in both.
    QVERIFY(display.leftView()->hasSelection());
    QVERIFY(display.rightView()->hasSelection());
    // A drag in one view empties the other's selection.
    DiffTextView *left = display.leftView();
    DiffTextView *right = display.rightView();
    // Two and a half line heights down, the middle of the third row. Aiming at the middle keeps
    // clear of the borders between rows.
    const int y = left->lineSpacing() * 2 + left->lineSpacing() / 2;
    QTest::mousePress(right, Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    drag(right, QPoint(100, y));
    QTest::mouseRelease(right, Qt::LeftButton, Qt::NoModifier, QPoint(100, y));
    QVERIFY(right->hasSelection());
    QVERIFY(!left->hasSelection());
    QTest::mousePress(left, Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    drag(left, QPoint(100, y));
    QTest::mouseRelease(left, Qt::LeftButton, Qt::NoModifier, QPoint(100, y));
    QVERIFY(left->hasSelection());
    QVERIFY(!right->hasSelection());
    // Locating again selects it in both.
    display.locateDifference();
    // Locating is the exception to the single selection: it sets both views, also right after a
    // drag has emptied one.
    QVERIFY(left->hasSelection());
    QVERIFY(right->hasSelection());
}

void TestDiffViews::contextMenuByDifferenceCount_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QStringList>("entries");
    // The entries are those expected after the ones of the plain context menu. Without a
    // difference nothing is added, not even the "-".
    QTest::newRow("none") << "a"
                          << "a" << QStringList();
    // With a single difference there is nowhere to step to, so only locating is offered.
    QTest::newRow("one") << "a"
                         << "b" << QStringList{"-", "&Locate Difference"};
    QTest::newRow("two") << "a b c"
                         << "x b y"
                         << QStringList{"-",
                                        "&Next Difference",
                                        "P&revious Difference",
                                        "&Locate Difference"};
}

void TestDiffViews::contextMenuByDifferenceCount()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QStringList, entries);
    DiffDisplayWidget display;
    display.compare(lines(left), lines(right));
    // The plain menu is filled separately as a reference, so the test does not depend on which
    // entries it has, only on the others following them.
    Q3PopupMenu base;
    display.leftView()->fillContextMenu(&base);
    Q3PopupMenu menu;
    display.leftView()->fillDiffMenu(&menu);
    QCOMPARE(menuTexts(menu), menuTexts(base) + entries);
}

void TestDiffViews::contextMenuRunsItsCommands()
{
    DiffDisplayWidget display;
    showDisplay(display);
    // Two differences are needed, as the menu offers "&Next Difference" only when there is
    // somewhere to go.
    display.compare({"a", "b", "c"}, {"x", "b", "y"});
    QTest::qWait(10);
    QCOMPARE(display.currentDifference(), 0);
    QStringList shown;
    bool shortcutsCleared = true;
    // Set up before the event is sent: the menu runs its own event loop inside sendEvent(), and
    // this timer fires in there. Code after sendEvent() runs only once the menu is closed.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Without a menu "shown" stays empty and the check after sendEvent() fails.
        if (!menu)
            return;
        shown = menuTexts(*menu);
        for (QAction *action : menu->actions()) {
            if (!action->shortcut().isEmpty())
                shortcutsCleared = false;
            // Triggered while the menu is open, as a click on the entry would do; the effect is
            // checked through the current difference below.
            if (action->text() == QLatin1String("&Next Difference"))
                action->trigger();
        }
        // Ends the menu's event loop, so that sendEvent() returns.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse,
                            QPoint(20, 20),
                            display.rightView()->mapToGlobal(QPoint(20, 20)));
    // Goes to the right view: the entries act on the display as a whole, whichever view opened the
    // menu.
    QApplication::sendEvent(display.rightView(), &event);
    QVERIFY(shown.contains(QStringLiteral("&Locate Difference")));
    QVERIFY(shortcutsCleared);
    QCOMPARE(display.currentDifference(), 1);
}

void TestDiffViews::layouts()
{
    DiffDisplayWidget display;
    showDisplay(display);
    display.compare({"a"}, {"b"});
    // Side by side: the views in one row.
    QCOMPARE(display.leftView()->y(), display.rightView()->y());
    // The views must have a gap of at least 15 pixels between them.
    QVERIFY(display.leftView()->x() + display.leftView()->width() + 15 <= display.rightView()->x());
    display.viewAboveAndBelow();
    // Waits for the layout to settle, as the new geometry need not be in place when the call
    // returns.
    QTRY_VERIFY(display.leftView()->y() + display.leftView()->height() + 15
                <= display.rightView()->y());
    QCOMPARE(display.leftView()->x(), display.rightView()->x());
    QVERIFY(display.statusLabel()->y() > display.rightView()->y());
    display.viewSideBySide();
    QTRY_COMPARE(display.leftView()->y(), display.rightView()->y());
    // Switching there and back must not lose the legend line.
    QVERIFY(display.statusLabel()->isVisible());
}

void TestDiffViews::dialogShowsTwoVersionsOfASourceFile()
{
    QStringList before;
    QStringList after;
    twoVersions(before, after);
    // A QVERIFY that fails inside twoVersions() returns from there only. Without this check the
    // test would go on with incomplete texts.
    if (QTest::currentTestFailed())
        return;
    DiffDialog dialog(nullptr,
                      "difflayout.cpp (saved)",
                      "difflayout.cpp (edited)",
                      before,
                      after,
                      "Compare with Saved");
    QVERIFY(dialog.windowTitle().endsWith(QStringLiteral(" - File Difference")));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.leftLabel()->text(), QStringLiteral("difflayout.cpp (saved)"));
    QCOMPARE(dialog.button(0)->text(), QStringLiteral("< &Prev"));
    QCOMPARE(dialog.button(1)->text(), QStringLiteral("&Next >"));
    QCOMPARE(dialog.button(2)->text(), QStringLiteral("OK"));
    QVERIFY(dialog.button(2)->isDefault());
    DiffDisplayWidget *display = dialog.display();
    QCOMPARE(display->statusLabel()->text(),
             QStringLiteral("Files have %1 differences").arg(display->differenceCount()));
    // The rename, the dropped function, the added lines and the rewritten comment stand for at
    // least one difference each.
    QVERIFY(display->differenceCount() >= 4);
    for (DiffTextView *view : {display->leftView(), display->rightView()}) {
        QFont font = monospaceFont();
        // A fixed pixel size and no antialiasing give letters in their exact colour. Blended edge
        // pixels would not be found by the colour counts below.
        font.setPixelSize(14);
        font.setStyleStrategy(QFont::NoAntialias);
        view->setTextFont(font);
    }
    dialog.resize(1000, 560);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Starts after the dialog is shown; the checks read only the last message, so it does not
    // matter whether the one for the first difference was caught.
    QSignalSpy messages(display, &DiffDisplayWidget::message);
    // The selection appears when the first difference has been located. Stepping starts from that
    // state.
    QTRY_VERIFY(display->leftView()->hasSelection());
    // The views take the height the dialog gives; the legend under them stays one line.
    QVERIFY2(display->height() - display->leftView()->height()
                     <= 5 + display->statusLabel()->sizeHint().height(),
             qPrintable(QStringLiteral("views %1 of %2 pixels")
                                .arg(display->leftView()->height())
                                .arg(display->height())));
    // The buttons step without closing the dialog.
    QTest::mouseClick(dialog.button(1), Qt::LeftButton);
    QCOMPARE(display->currentDifference(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(messages.last()[0].toString(),
             DiffLayout::kindMessage(display->diffLayout().differences()[1].kind));
    QTest::mouseClick(dialog.button(0), Qt::LeftButton);
    QCOMPARE(display->currentDifference(), 0);
    // On to the two inserted lines.
    int insertedIndex = 0;
    // Finds the first difference of this kind. The two lines that twoVersions() adds are what the
    // search ends at.
    while (display->diffLayout().differences()[size_t(insertedIndex)].kind != DiffLayout::Inserted)
        ++insertedIndex;
    // The previous button brought the display back to difference 0, so the index is also the
    // number of clicks needed.
    for (int i = 0; i < insertedIndex; ++i)
        QTest::mouseClick(dialog.button(1), Qt::LeftButton);
    QCOMPARE(messages.last()[0].toString(), QStringLiteral("Lines inserted"));
    // Lets the scrolling and the new selection be painted before the picture is taken.
    QTest::qWait(20);

    const QImage image = dialog.grab().toImage();
    // The picture stays in the build folder, where it can be looked at when a pixel check fails.
    const QString path = QDir(QStringLiteral(TESTS_BINARY_DIR)).filePath("diffdialog.png");
    QVERIFY(image.save(path));
    // The inserted lines are green in the right view, with empty rows opposite; the
    // selection of the located difference is the light grey over the plain text only.
    DiffTextView *right = display->rightView();
    const DiffLayout::Difference &inserted
            = display->diffLayout().differences()[size_t(insertedIndex)];
    // firstRow counts from the start of the text; taking off the top line gives the row within the
    // visible part.
    const int row = inserted.firstRow - right->topLine();
    // The picture shows the whole dialog, so positions in the view have to be moved by the view's
    // place in it.
    const QPoint rightOrigin = right->mapTo(&dialog, QPoint(0, 0));
    // One row high, starting 2 pixels inside the view's edge and stopping short of its right side,
    // so that what is counted is the text area of that row.
    const QRect insertedRow(rightOrigin.x() + 2,
                            rightOrigin.y() + 2 + row * right->lineSpacing(),
                            right->width() - 30,
                            right->lineSpacing());
    const QMap<QRgb, int> insertedInks = inks(image, insertedRow);
    // The lower limits only ask that the colour is clearly there; exact counts would change with
    // the font.
    QVERIFY2(insertedInks.value(qRgb(0, 224, 0) & 0xffffff) > 20, "no green text");
    QVERIFY2(insertedInks.value(qRgb(224, 224, 224) & 0xffffff) > 100, "not selected");
    // Renamed member in changed pairs: red on pink on the right, red on the left.
    const QMap<QRgb, int> rightInks
            = inks(image, QRect(rightOrigin, right->size()).adjusted(2, 2, -20, -20));
    QVERIFY2(rightInks.value(qRgb(255, 192, 192) & 0xffffff) > 50, "no marked background");
    QVERIFY2(rightInks.value(qRgb(224, 0, 0) & 0xffffff) > 20, "no red characters");
    // The legend.
    QCOMPARE(display->findChildren<QLabel *>().size(), 4);

    // Unlike the step buttons, OK closes the dialog.
    QTest::mouseClick(dialog.button(2), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestDiffViews::documentComparesNamedFiles()
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt");
    const QString b = dir.filePath("b.txt");
    QFile fa(a);
    QVERIFY(fa.open(QIODevice::WriteOnly));
    // The files differ in line ends as well as in content: this one has carriage returns and a
    // newline at the end, the other neither.
    fa.write("one\r\ntwo\r\nthree\r\n");
    fa.close();
    QFile fb(b);
    QVERIFY(fb.open(QIODevice::WriteOnly));
    fb.write("one\nthree");
    fb.close();

    DiffDocument document;
    QSignalSpy notes(&document, &DiffDocument::note);
    QCOMPARE(document.leftSelector()->objectName(), QStringLiteral("diff-file1-line-edit:flat"));
    QCOMPARE(document.rightSelector()->objectName(), QStringLiteral("diff-file2-line-edit:flat"));
    QCOMPARE(document.findChild<QLineEdit *>("diff-file1-line-edit:flat")->placeholderText(),
             QStringLiteral("First file"));
    // Focus given to the document goes to the first name field.
    QCOMPARE(document.focusProxy(), document.leftSelector());
    document.setLeftFileName(a);
    document.setRightFileName(b);
    document.recompare();
    // Text mode drops the carriage returns; a last newline gives a last empty line.
    QCOMPARE(document.display()->leftLines(), (QStringList{"one", "two", "three", ""}));
    QCOMPARE(document.display()->rightLines(), (QStringList{"one", "three"}));
    // "two" is one deletion and the empty line after "three" is the other. The carriage returns do
    // not count as differences.
    QCOMPARE(document.display()->differenceCount(), 2);
    document.swapFiles();
    QCOMPARE(document.leftFileName(), b);
    // swapFiles() compares again by itself; no call of recompare() is needed to see the new left
    // text.
    QCOMPARE(document.display()->leftLines(), (QStringList{"one", "three"}));
    // The display's notes pass through.
    document.setRightFileName(b);
    document.refresh();
    // A count of 1 also shows that the two earlier comparisons, which found differences, sent no
    // note.
    QCOMPARE(notes.count(), 1);
    QCOMPARE(notes[0][0].toString(), QStringLiteral("Files are identical"));

    QStringList empty;
    QFile fe(dir.filePath("empty"));
    QVERIFY(fe.open(QIODevice::WriteOnly));
    fe.close();
    // An empty file counts as read and gives no lines at all, not one empty line.
    QVERIFY(DiffDocument::readLines(fe.fileName(), empty));
    QVERIFY(empty.isEmpty());
}

void TestDiffViews::documentIgnoresWhatItCannotRead_data()
{
    QTest::addColumn<QString>("right");
    QTest::newRow("empty name") << "";
    QTest::newRow("missing file") << "missing.txt";
    QTest::newRow("folder") << ".";
    // Opening a pipe for reading waits for a writer, and none comes here, so the document has to
    // turn the name down without such an open.
    QTest::newRow("pipe") << "fifo";
    // /dev/zero can be opened but never ends, so reading it to the end would not finish.
    QTest::newRow("device") << "/dev/zero";
}

void TestDiffViews::documentIgnoresWhatItCannotRead()
{
    QFETCH(QString, right);
    QTemporaryDir dir;
    QFile file(dir.filePath("a.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x\n");
    file.close();
    // Made for every data row, though only the "pipe" row names it.
    QVERIFY(mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600) == 0);
    DiffDocument document;
    QSignalSpy notes(&document, &DiffDocument::note);
    document.setLeftFileName(file.fileName());
    // Relative names are placed in the temporary folder. The empty name and the absolute path are
    // passed on as they are, since filePath() is meant for relative names.
    document.setRightFileName(right.isEmpty() || right.startsWith('/') ? right
                                                                       : dir.filePath(right));
    document.recompare();
    // The left file is readable, yet it is not shown either: the views are filled only when both
    // files could be read.
    QVERIFY(document.display()->leftLines().isEmpty());
    QCOMPARE(document.display()->leftView()->lineCount(), 1);
    // Two empty texts would be reported as identical, so a note here would mean that the failed
    // reading was compared after all.
    QVERIFY(notes.isEmpty());
}

void TestDiffViews::documentReturnMovesOnAndCompares()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("a.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x\ny\n");
    file.close();
    DiffDocument document;
    document.resize(600, 400);
    document.show();
    // Keyboard focus needs an active window; being exposed is not enough for the hasFocus()
    // checks.
    QVERIFY(QTest::qWaitForWindowActive(&document));
    auto *left = document.findChild<QLineEdit *>("diff-file1-line-edit:flat");
    auto *right = document.findChild<QLineEdit *>("diff-file2-line-edit:flat");
    left->setFocus();
    QTest::keyClicks(left, file.fileName());
    QTest::keyClick(left, Qt::Key_Return);
    QTRY_VERIFY(right->hasFocus());
    // Return in the first field only moves on to the second and compares nothing yet.
    QVERIFY(document.display()->leftLines().isEmpty());
    QTest::keyClicks(right, file.fileName());
    QTest::keyClick(right, Qt::Key_Return);
    // Return in the second field compares and hands the focus back to the first, ready for another
    // pair.
    QTRY_VERIFY(left->hasFocus());
    QCOMPARE(document.display()->leftLines(), (QStringList{"x", "y", ""}));
    QCOMPARE(document.display()->statusLabel()->text(), QStringLiteral("Files are identical"));
}

void TestDiffViews::documentTakesTheRegisteredFileSelector()
{
    // The property layer's field, as a function.
    struct FunctionSelectors : OutputServices::FileSelectors
    {
        // Kept as a function so that the test can change what is made without registering again.
        // It must be set before a document is created, as calling an empty std::function throws.
        std::function<QWidget *(QWidget *, const char *)> make;
        QWidget *makeFileSelector(QWidget *parent, const char *name) override
        {
            return make(parent, name);
        }
    } selectors;
    // Declared after "selectors" and therefore destroyed before it, so the registration does not
    // outlive the object it points to.
    Service<OutputServices::FileSelectors>::Registration registration(&selectors);
    int made = 0;
    selectors.make = [&made](QWidget *parent, const char *name) -> QWidget * {
        ++made;
        auto *frame = new QWidget(parent);
        frame->setObjectName(QString::fromLatin1(name));
        // The line edit sits inside a frame, so the document cannot treat the widget it gets as
        // the line edit itself but has to search its children.
        auto *column = new QVBoxLayout(frame);
        column->addWidget(new QLineEdit(frame));
        return frame;
    };
    DiffDocument document;
    // One field for each of the two files.
    QCOMPARE(made, 2);
    // The document keeps the frame as its selector, while names are written to and read from the
    // line edit within.
    QVERIFY(!qobject_cast<QLineEdit *>(document.leftSelector()));
    document.setLeftFileName("left.txt");
    QCOMPARE(document.leftSelector()->findChild<QLineEdit *>()->text(), QStringLiteral("left.txt"));
    QCOMPARE(document.leftFileName(), QStringLiteral("left.txt"));
    // A factory that makes no field with a line edit gets the plain one.
    selectors.make = [](QWidget *parent, const char *) {
        return new QWidget(parent);
    };
    DiffDocument plain;
    QVERIFY(qobject_cast<QLineEdit *>(plain.leftSelector()));
    // Counts direct children only. A rejected widget left behind in the document would raise the
    // number.
    QCOMPARE(plain.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestDiffViews)
#include "tst_diffviews.moc"
