// The caret movement, scrolling and selection commands on the editing model: character, word,
// line, page, window and document moves with their Extend forms, indentation of the caret
// line, scrolling, the selection commands, the delimiter search, the function list's
// neighbours and the keystroke macro steps the commands record.

#include "editcore/codeeditmodel.h"
#include "editcore/codeeditmovement.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "testregistry.h"

#include <QMap>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <climits>
#include <functional>

// Runs the commands of CodeEditMovement on a CodeEditModel without a view and checks the caret,
// anchor, top line, undo list and recorded macro steps. Data rows name a command by string, and
// run() finds the function in the table from commands(). The same table gives
// eachCommandRecordsItsOwnStep its rows, so an entry added there is tested at once. Scroll margins
// and the macro recorder are shared by all models, so init and cleanup reset them around each
// test. LanguageModel adds the delimiters, comments and skipped lines that the plain model does
// not have.
class tst_CaretMovement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void moves_data();
    void moves();
    void aNumericArgumentRepeatsAndEachRepetitionRecords();
    void theDesiredColumnSurvivesShortLines();
    void leavingABlockBringsTheCaretBackToItsLine();
    void pages_data();
    void pages();
    void windowMovesKeepTheSelectionTheyExtend();
    void lineNextEndRecordsTheMovesItRuns_data();
    void lineNextEndRecordsTheMovesItRuns();
    void indentation_data();
    void indentation();
    void indentationNeedsAWritableDocument();
    void scrolling();
    void theLastLineTakesTheCaretBeforeTheViewHasItsSize_data();
    void theLastLineTakesTheCaretBeforeTheViewHasItsSize();
    void selectWord_data();
    void selectWord();
    void selectBlock_data();
    void selectBlock();
    void delimiterSearch_data();
    void delimiterSearch();
    void matchDelimiterMovesOrSelects();
    void functionLine_data();
    void functionLine();
    void eachCommandRecordsItsOwnStep_data();
    void eachCommandRecordsItsOwnStep();
};

namespace {

using Command = std::function<void(CodeEditModel &)>;

// The table is built on the first call and then shared. QMap sorts by key, so rows made from it
// come in the order of the names.
const QMap<QString, Command> &commands()
{
    static const QMap<QString, Command> table{
            {"charLeft",
             [](CodeEditModel &m) {
                 // charLeft also takes a repeat count, so a lambda calls its one-argument form to
                 // fit Command; charRight below is wrapped for the same reason.
                 CodeEditMovement::charLeft(m);
             }},
            {"charLeftNoWrap",
             [](CodeEditModel &m) {
                 CodeEditMovement::charLeftNoWrap(m);
             }},
            {"charLeftExtend", CodeEditMovement::charLeftExtend},
            {"charLeftBlockExtend", CodeEditMovement::charLeftBlockExtend},
            {"charRight",
             [](CodeEditModel &m) {
                 CodeEditMovement::charRight(m);
             }},
            {"charRightNoWrap",
             [](CodeEditModel &m) {
                 CodeEditMovement::charRightNoWrap(m);
             }},
            {"charRightExtend", CodeEditMovement::charRightExtend},
            {"charRightBlockExtend", CodeEditMovement::charRightBlockExtend},
            {"wordLeft", CodeEditMovement::wordLeft},
            {"wordLeftExtend", CodeEditMovement::wordLeftExtend},
            {"wordLeftEnd", CodeEditMovement::wordLeftEnd},
            {"wordLeftEndExtend", CodeEditMovement::wordLeftEndExtend},
            {"wordRight", CodeEditMovement::wordRight},
            {"wordRightExtend", CodeEditMovement::wordRightExtend},
            {"wordRightEnd", CodeEditMovement::wordRightEnd},
            {"wordRightEndExtend", CodeEditMovement::wordRightEndExtend},
            {"lineUp", CodeEditMovement::lineUp},
            {"lineUpExtend", CodeEditMovement::lineUpExtend},
            {"lineUpBlockExtend", CodeEditMovement::lineUpBlockExtend},
            {"lineUpChunk", CodeEditMovement::lineUpChunk},
            {"lineDown", CodeEditMovement::lineDown},
            {"lineDownExtend", CodeEditMovement::lineDownExtend},
            {"lineDownBlockExtend", CodeEditMovement::lineDownBlockExtend},
            {"lineDownChunk", CodeEditMovement::lineDownChunk},
            {"lineStart", CodeEditMovement::lineStart},
            {"lineStartFirstNonSpace", CodeEditMovement::lineStartFirstNonSpace},
            {"lineStartToggle", CodeEditMovement::lineStartToggle},
            {"lineStartToggleExtend", CodeEditMovement::lineStartToggleExtend},
            {"lineEnd", CodeEditMovement::lineEnd},
            {"lineEndExtend", CodeEditMovement::lineEndExtend},
            {"lineNextEnd", CodeEditMovement::lineNextEnd},
            {"lineIndent", CodeEditMovement::lineIndent},
            {"lineOutdent", CodeEditMovement::lineOutdent},
            {"pageUp", CodeEditMovement::pageUp},
            {"pageUpExtend", CodeEditMovement::pageUpExtend},
            {"pageDown", CodeEditMovement::pageDown},
            {"pageDownExtend", CodeEditMovement::pageDownExtend},
            {"topOfWindow", CodeEditMovement::topOfWindow},
            {"topOfWindowExtend", CodeEditMovement::topOfWindowExtend},
            {"bottomOfWindow", CodeEditMovement::bottomOfWindow},
            {"bottomOfWindowExtend", CodeEditMovement::bottomOfWindowExtend},
            {"documentStart", CodeEditMovement::documentStart},
            {"documentStartExtend", CodeEditMovement::documentStartExtend},
            {"documentEnd", CodeEditMovement::documentEnd},
            {"documentEndExtend", CodeEditMovement::documentEndExtend},
            {"downLine", CodeEditMovement::downLine},
            {"scrollUp", CodeEditMovement::scrollUp},
            {"scrollDown", CodeEditMovement::scrollDown},
            {"scrollTop", CodeEditMovement::scrollTop},
            {"scrollMiddle", CodeEditMovement::scrollMiddle},
            {"scrollBottom", CodeEditMovement::scrollBottom},
            {"lineScrollUp", CodeEditMovement::lineScrollUp},
            {"lineScrollDown", CodeEditMovement::lineScrollDown},
            {"matchDelimiter",
             [](CodeEditModel &m) {
                 // The bool result is dropped here; matchDelimiterMovesOrSelects calls the
                 // function directly to check it.
                 CodeEditMovement::matchDelimiter(m);
             }},
            {"matchDelimiterExtend",
             [](CodeEditModel &m) {
                 CodeEditMovement::matchDelimiterExtend(m);
             }},
            {"selectAll", CodeEditMovement::selectAll},
            {"selectLine", CodeEditMovement::selectLine},
            {"selectWord",
             [](CodeEditModel &m) {
                 // Uses the form without the wide flag; the test selectWord passes that flag
                 // itself.
                 CodeEditMovement::selectWord(m);
             }},
            {"selectBlock", CodeEditMovement::selectBlock},
    };
    return table;
}

// Looks the command up by name and calls it. QVERIFY2 in a helper returns from the helper alone,
// so after an unknown name the test is marked failed but its caller goes on.
void run(CodeEditModel &model, const QString &name)
{
    // Must come before the call: value() of a missing key gives an empty std::function, and
    // calling that throws.
    QVERIFY2(commands().contains(name), qPrintable(name));
    commands().value(name)(model);
}

// A document language as the syntax languages give it: parentheses, brackets and braces,
// "//" comments, and lines the preprocessor skips.
class LanguageModel : public CodeEditModel
{
public:
    // The escapes leave one backslash before each character, and each opening delimiter stands
    // directly before its closing partner.
    QString delimiterText() const override { return QStringLiteral("\\(\\)\\[\\]\\{\\}"); }
    // A position is in a comment when both slashes lie to its left on the same line: on "// (a)"
    // column 2 is inside, column 1 is not.
    bool isInComment(const CodeBufferPosition &position) const override
    {
        return lines().lineText(position.line).left(position.column).contains(QLatin1String("//"));
    }
    // The number asked for counts lines from 1, unlike the line of a position:
    // matchDelimiterMovesOrSelects puts 2 in the set to skip the line with index 1.
    bool isSkippedLine(int line) const override { return skipped.contains(line); }

    // Belongs to this subclass, so setLines() does not clear it; a test that loads new text has to
    // reset it.
    QSet<int> skipped;
};

// Reduces the recorded steps to their command codes, in the order of recording, so that a test can
// compare them with a plain list.
QList<int> recordedCommands()
{
    QList<int> codes;
    for (const KeystrokeMacro::Step &step : KeystrokeMacro::steps())
        codes << step.command;
    return codes;
}

// A position that is not set. In the rows of moves_data it means no selection to start with.
const CodeBufferPosition none;

} // namespace

// Runs before each test and data row. Both the margins and the recorder outlive a model, so a
// value left by one test would shift the scroll positions or the recorded steps of the next.
void tst_CaretMovement::init()
{
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
    KeystrokeMacro::setState(KeystrokeMacro::Off);
    KeystrokeMacro::clear();
}

void tst_CaretMovement::cleanup()
{
    // The same reset is done afterwards, because a test that fails returns early and could leave
    // the recorder on.
    init();
}

// Each row gives the text, the starting caret with an optional anchor, a command and the result.
// An unset expected anchor means that the command must leave no selection.
void tst_CaretMovement::moves_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<CodeBufferPosition>("caret");
    // A selection from anchor to the caret, none when unset.
    QTest::addColumn<CodeBufferPosition>("anchor");
    QTest::addColumn<bool>("virtualSpace");
    QTest::addColumn<QString>("command");
    QTest::addColumn<CodeBufferPosition>("expectedCaret");
    QTest::addColumn<CodeBufferPosition>("expectedAnchor");

    // Each of these lines has six characters, so column 6 is the line's end.
    const QStringList six{"line 0", "line 1", "line 2", "line 3", "line 4", "line 5"};
    const QStringList ten = six + QStringList{"line 6", "line 7", "line 8", "line 9"};
    const QStringList code{"int  foo_bar(x);", "", "   return 0;", "}"};
    auto row = [&](const char *name,
                   const QStringList &lines,
                   CodeBufferPosition caret,
                   CodeBufferPosition anchor,
                   const char *command,
                   CodeBufferPosition expected,
                   CodeBufferPosition expectedAnchor = CodeBufferPosition(),
                   bool virtualSpace = false) {
        QTest::newRow(name) << lines << caret << anchor << virtualSpace << QString(command)
                            << expected << expectedAnchor;
    };

    // Characters.
    row("charLeft at the document start", six, {0, 0}, none, "charLeft", {0, 0});
    row("charLeft from a line start wraps", six, {5, 0}, none, "charLeft", {4, 6});
    // Without Extend the first step only collapses the selection to its earlier end; the caret
    // goes to (1, 1) and not one further left.
    row("charLeft onto the earlier end", six, {2, 3}, {1, 1}, "charLeft", {1, 1});
    row("charRight onto the later end", six, {1, 1}, {2, 3}, "charRight", {2, 3});
    row("charRight from a line end wraps", six, {2, 6}, none, "charRight", {3, 0});
    row("charRight at the document end stays", six, {5, 6}, none, "charRight", {5, 6});
    // With virtual space on, the caret walks on past the text to column 7, where the row for
    // wrapping went to the next line.
    row("charRight into virtual space", six, {2, 6}, none, "charRight", {2, 7}, none, true);
    row("charLeftNoWrap in column 0", six, {3, 0}, none, "charLeftNoWrap", {3, 0});
    row("charRightNoWrap at a line end", six, {3, 6}, none, "charRightNoWrap", {3, 6});
    // The anchor is put where the caret stood before the move, here (3, 0).
    row("charLeftExtend over a line start", six, {3, 0}, none, "charLeftExtend", {2, 6}, {3, 0});
    row("charRightExtend grows a selection",
        six,
        {1, 2},
        {1, 0},
        "charRightExtend",
        {1, 3},
        {1, 0});
    // There is nowhere to go, yet the anchor is set: anchor and selection end both equal the
    // caret, an empty selection.
    row("charRightExtend at the end stays", six, {5, 6}, none, "charRightExtend", {5, 6}, {5, 6});
    // Documents.
    row("documentStart", six, {3, 2}, {4, 0}, "documentStart", {0, 0});
    // The end of the document is behind the last character of the last line, (5, 6).
    row("documentEnd", six, {3, 2}, none, "documentEnd", {5, 6});
    row("documentEndExtend", six, {3, 2}, none, "documentEndExtend", {5, 6}, {3, 2});
    row("documentStartExtend", six, {3, 2}, none, "documentStartExtend", {0, 0}, {3, 2});
    // Vertical.
    row("lineUp with a selection starts at its earlier end", ten, {9, 0}, {5, 2}, "lineUp", {4, 2});
    // The later end is (1, 4), and the step down starts from there. For lineUp above it is (5, 2),
    // which gives (4, 2).
    row("lineDown with a selection starts at its later end",
        six,
        {1, 4},
        {0, 2},
        "lineDown",
        {2, 4});
    row("lineDownChunk stops at the last line", six, {3, 2}, none, "lineDownChunk", {5, 2});
    row("lineUpChunk stops at the first line", six, {3, 2}, none, "lineUpChunk", {0, 2});
    row("lineDownExtend", six, {1, 3}, none, "lineDownExtend", {2, 3}, {1, 3});
    row("lineUp on the first line", six, {0, 3}, none, "lineUp", {0, 3});
    // Words.
    row("wordRight over a word and the blanks", code, {0, 0}, none, "wordRight", {0, 5});
    // The underscore counts as part of the word, so the move passes all of foo_bar and stops at
    // the parenthesis.
    row("wordRight from a word to a symbol", code, {0, 5}, none, "wordRight", {0, 12});
    row("wordRight over symbols to a word", code, {0, 12}, none, "wordRight", {0, 13});
    // The line break is a stop of its own, even though the next line is empty.
    row("wordRight from a line end", code, {0, 16}, none, "wordRight", {1, 0});
    row("wordRight to the next line's first word", code, {1, 0}, none, "wordRight", {2, 3});
    row("wordRight at the last line's end", code, {3, 1}, none, "wordRight", {3, 1});
    row("wordRightEnd moves as wordRight", code, {0, 0}, none, "wordRightEnd", {0, 5});
    row("wordRightExtend", code, {0, 0}, none, "wordRightExtend", {0, 5}, {0, 0});
    row("wordLeft to a word's start", code, {0, 12}, none, "wordLeft", {0, 5});
    // The parenthesis at 12 is a run of its own, so the move ends directly behind foo_bar and does
    // not enter it.
    row("wordLeft over symbols stops after a word", code, {0, 13}, none, "wordLeft", {0, 12});
    row("wordLeft over blanks to a word's start", code, {0, 5}, none, "wordLeft", {0, 0});
    row("wordLeft at the document start", code, {0, 0}, none, "wordLeft", {0, 0});
    row("wordLeft from a line start", code, {3, 0}, none, "wordLeft", {2, 11});
    row("wordLeft from an empty line's start", code, {2, 0}, none, "wordLeft", {1, 0});
    // Passes foo_bar and the blanks and lands on the t of int, column 2, not behind it at column
    // 3.
    row("wordLeftEnd onto the previous word's end", code, {0, 12}, none, "wordLeftEnd", {0, 2});
    // Passes the two symbols at 14 and 15 and lands on column 13, the last character before them.
    row("wordLeftEnd onto a symbol run's end", code, {0, 16}, none, "wordLeftEnd", {0, 13});
    row("wordLeftEndExtend", code, {0, 12}, none, "wordLeftEndExtend", {0, 2}, {0, 12});
    // Line start and end.
    row("lineStartToggle to the first non-blank", code, {2, 8}, none, "lineStartToggle", {2, 3});
    // Already at the first non-blank, so the second half of the toggle applies and the caret goes
    // to column 0.
    row("lineStartToggle from there to column 0", code, {2, 3}, none, "lineStartToggle", {2, 0});
    // Column 0 is both the start and the first possible stop here, so the caret has nowhere to
    // toggle to.
    row("lineStartToggle on an empty line", code, {1, 0}, none, "lineStartToggle", {1, 0});
    row("lineStartToggleExtend", code, {2, 8}, none, "lineStartToggleExtend", {2, 3}, {2, 8});
    row("lineStart", code, {2, 8}, none, "lineStart", {2, 0});
    row("lineStartFirstNonSpace", code, {2, 0}, none, "lineStartFirstNonSpace", {2, 3});
    row("lineEnd", code, {2, 1}, {0, 0}, "lineEnd", {2, 12});
    row("lineEndExtend", code, {2, 1}, none, "lineEndExtend", {2, 12}, {2, 1});
}

void tst_CaretMovement::moves()
{
    QFETCH(QStringList, lines);
    QFETCH(CodeBufferPosition, caret);
    QFETCH(CodeBufferPosition, anchor);
    QFETCH(bool, virtualSpace);
    QFETCH(QString, command);
    QFETCH(CodeBufferPosition, expectedCaret);
    QFETCH(CodeBufferPosition, expectedAnchor);
    CodeEditModel model;
    model.setLines(lines);
    model.setVisibleLines(20);
    model.setVirtualSpace(virtualSpace);
    // setSelection takes the anchor first and the caret second, so a row may have its caret at the
    // earlier or the later end.
    if (anchor.isSet())
        model.setSelection(anchor, caret);
    else
        model.setCaretPosition(caret, true);
    // A copy taken before the command, to show below that a caret move adds no transaction and
    // removes none.
    const QList<CodeEditTransaction *> history = model.undoList();

    run(model, command);
    QCOMPARE(model.caret(), expectedCaret);
    if (expectedAnchor.isSet()) {
        QCOMPARE(model.anchor(), expectedAnchor);
        // The end of the selection that moves has to be the caret, also when it lies before the
        // anchor.
        QCOMPARE(model.selectionEnd(), expectedCaret);
    } else {
        QVERIFY(!model.hasSelection());
    }
    // A depth other than 0 would mean that the command left an edit group open.
    QCOMPARE(model.editDepth(), 0);
    QCOMPARE(model.undoList(), history);
}

void tst_CaretMovement::aNumericArgumentRepeatsAndEachRepetitionRecords()
{
    CodeEditModel model;
    model.setLines({"abcdef"});
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    // A count of 3 does three single steps and records each of them, so played back the macro
    // needs no count.
    CodeEditMovement::charRight(model, 3);
    QCOMPARE(model.caret(), CodeBufferPosition(0, 3));
    CodeEditMovement::charLeft(model, 2);
    QCOMPARE(model.caret(), CodeBufferPosition(0, 1));
    // A count of 0 still moves once, from column 1 to 2.
    CodeEditMovement::charRight(model, 0);
    QCOMPARE(model.caret(), CodeBufferPosition(0, 2));
    // 51 is the code of charRight and 48 that of charLeft: three steps, two steps, and one for the
    // count of 0.
    const QList<int> expected{51, 51, 51, 48, 48, 51};
    QCOMPARE(recordedCommands(), expected);

    // With a selection the first repetition only collapses it.
    KeystrokeMacro::setState(KeystrokeMacro::Off);
    model.setSelection({0, 1}, {0, 2});
    CodeEditMovement::charRight(model, 3);
    // The first of the three repetitions goes to the later end at 2, the other two to 3 and 4.
    QCOMPARE(model.caret(), CodeBufferPosition(0, 4));
    // A numeric argument far beyond the document stops at its edge.
    model.setLines({"abc", "def"});
    CodeEditMovement::charRight(model, INT_MAX);
    // The move goes on over the break after "abc" and ends at the end of the last line.
    QCOMPARE(model.caret(), CodeBufferPosition(1, 3));
    CodeEditMovement::charLeft(model, INT_MAX);
    QCOMPARE(model.caret(), CodeBufferPosition(0, 0));
    CodeEditMovement::scrollWindow(model, INT_MAX);
    // The scroll is held at the last line, index 1, however large the count.
    QCOMPARE(model.topLine(), 1);
}

void tst_CaretMovement::theDesiredColumnSurvivesShortLines()
{
    // Line 3 holds no tab; line 4 a tab and two letters (tab width 4): visual column 12 lies
    // past line 4's end, so the caret stops at its end and asks for column 9 of it from then.
    CodeEditModel model;
    // The tab size decides the visual columns in this test, all of which are worked out for a
    // width of 4.
    model.setTabSize(4);
    model.setLines({"", "", "", "0123456789abcdef", "\tab", "", "0123456789abcdef", "\t\tx"});
    model.setCaretPosition({3, 12});
    CodeEditMovement::lineDown(model);
    QCOMPARE(model.caret(), CodeBufferPosition(4, 3));
    QCOMPARE(model.goalColumn(), 9);
    CodeEditMovement::lineDown(model);
    // The empty line has no column to offer but must not overwrite the goal, or the next step
    // would end at column 0.
    QCOMPARE(model.caret(), CodeBufferPosition(5, 0));
    CodeEditMovement::lineDown(model);
    QCOMPARE(model.caret(), CodeBufferPosition(6, 12));
    // In block mode the rectangle keeps the visual column past a line's end and over tabs.
    CodeEditMovement::lineDownBlockExtend(model);
    QCOMPARE(model.selectionMode(), int(CodeEditModel::BlockSelection));
    // Two tabs and an x are 3 characters ending at visual column 9. Visual column 12 is 3 past
    // that end, hence character column 3 + 3 = 6.
    QCOMPARE(model.caret(), CodeBufferPosition(7, 6));
    QCOMPARE(model.anchorVisual(), CodeBufferPosition(6, 12));
    // Compared in visual columns both corners are at 12, so the block is straight although the
    // character columns are 12 and 6.
    QCOMPARE(model.selectionEndVisual(), CodeBufferPosition(7, 12));
}

void tst_CaretMovement::leavingABlockBringsTheCaretBackToItsLine()
{
    // In column 0 a block cannot grow left: nothing happens, not even block mode.
    {
        CodeEditModel model;
        model.setLines({"ab", "cd"});
        model.setCaretPosition({1, 0});
        CodeEditMovement::charLeftBlockExtend(model);
        QCOMPARE(model.caret(), CodeBufferPosition(1, 0));
        QCOMPARE(model.selectionMode(), int(CodeEditModel::StreamSelection));
        // The anchor must stay unset as well; otherwise a later extending move would start from a
        // stale place.
        QVERIFY(!model.anchor().isSet());
    }
    // A block may reach past the ends of its lines; the caret it leaves behind may not.
    for (const char *command : {"charRight", "charLeft", "lineDown", "lineUp"}) {
        CodeEditModel model;
        model.setLines({"abcdef", "ab", "abcdef", "ab"});
        model.setCaretPosition({1, 2});
        // Two steps from the end of "ab" put the caret at column 4, two columns past the text,
        // which block mode allows.
        CodeEditMovement::charRightBlockExtend(model);
        CodeEditMovement::charRightBlockExtend(model);
        QCOMPARE(model.caret(), CodeBufferPosition(1, 4));
        run(model, command);
        QVERIFY(!model.hasSelection());
        QCOMPARE(model.selectionMode(), int(CodeEditModel::StreamSelection));
        const CodeBufferPosition caret = model.caret();
        // The target line differs with the command, so only the rule is checked: the column is no
        // greater than that line's length. The command's name is printed on failure.
        QVERIFY2(caret.column <= model.lines().lineLength(caret.line), command);
    }
}

// The window shows 30 lines, and a page is 30 lines. Each line starts with two blanks, which is
// why the window moves end in column 2.
void tst_CaretMovement::pages_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("top");
    QTest::addColumn<CodeBufferPosition>("caret");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("expectedTop");
    QTest::addColumn<CodeBufferPosition>("expectedCaret");

    // Top and caret would go to 30 and 32; both are held at the last line, 9, which then stands
    // alone at the top.
    QTest::newRow("pageDown in a short document")
            << 10 << 0 << CodeBufferPosition(2, 3) << "pageDown" << 9 << CodeBufferPosition(9, 3);
    // Top and caret move by the same 30 lines, so the caret stays on the sixth line of the window.
    QTest::newRow("pageDown") << 100 << 0 << CodeBufferPosition(5, 3) << "pageDown" << 30
                              << CodeBufferPosition(35, 3);
    QTest::newRow("pageDown near the end") << 100 << 70 << CodeBufferPosition(95, 3) << "pageDown"
                                           << 99 << CodeBufferPosition(99, 3);
    QTest::newRow("pageUp") << 100 << 40 << CodeBufferPosition(50, 3) << "pageUp" << 10
                            << CodeBufferPosition(20, 3);
    // 10 - 30 and 20 - 30 are both below 0, so the view and the caret come to the first line, with
    // the column kept.
    QTest::newRow("pageUp near the start")
            << 100 << 10 << CodeBufferPosition(20, 3) << "pageUp" << 0 << CodeBufferPosition(0, 3);
    QTest::newRow("topOfWindow") << 100 << 40 << CodeBufferPosition(50, 1) << "topOfWindow" << 40
                                 << CodeBufferPosition(40, 2);
    QTest::newRow("bottomOfWindow") << 100 << 40 << CodeBufferPosition(50, 7) << "bottomOfWindow"
                                    << 40 << CodeBufferPosition(69, 2);
}

void tst_CaretMovement::pages()
{
    QFETCH(int, lineCount);
    QFETCH(int, top);
    QFETCH(CodeBufferPosition, caret);
    QFETCH(QString, command);
    QFETCH(int, expectedTop);
    QFETCH(CodeBufferPosition, expectedCaret);
    CodeEditModel model;
    QStringList lines;
    for (int i = 0; i < lineCount; ++i)
        lines << QStringLiteral("  line %1").arg(i);
    model.setLines(lines);
    model.setVisibleLines(30);
    model.setTopLine(top);
    model.setCaretPosition(caret);
    // Checks the starting point: placing the caret scrolls when it is out of view, so each row's
    // caret lies within the 30 lines from its top.
    QCOMPARE(model.topLine(), top);
    run(model, command);
    QCOMPARE(model.topLine(), expectedTop);
    QCOMPARE(model.caret(), expectedCaret);
}

void tst_CaretMovement::windowMovesKeepTheSelectionTheyExtend()
{
    CodeEditModel model;
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("    item %1;").arg(i);
    model.setLines(lines);
    model.setVisibleLines(10);
    model.setTopLine(5);
    model.setCaretPosition({8, 9});
    CodeEditMovement::topOfWindowExtend(model);
    QCOMPARE(model.caret(), CodeBufferPosition(5, 4));
    QCOMPARE(model.anchor(), CodeBufferPosition(8, 9));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(5, 4));
    CodeEditMovement::bottomOfWindowExtend(model);
    QCOMPARE(model.caret(), CodeBufferPosition(14, 4));
    QCOMPARE(model.anchor(), CodeBufferPosition(8, 9));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(14, 4));
    // The form without Extend drops the selection.
    CodeEditMovement::topOfWindow(model);
    QVERIFY(!model.hasSelection());
}

// The command is recorded as the moves it consists of, not under a code of its own. 62 and 68 are
// the codes of lineDown and lineEnd.
void tst_CaretMovement::lineNextEndRecordsTheMovesItRuns_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<CodeBufferPosition>("expectedCaret");
    QTest::addColumn<QList<int>>("steps");

    QTest::newRow("text on the next line")
            << "  more" << CodeBufferPosition(1, 6) << QList<int>{72, 62, 68};
    // On a line of blanks the caret stays in column 0 and no move to the line's end follows, so 68
    // is missing.
    QTest::newRow("a blank next line") << "   " << CodeBufferPosition(1, 0) << QList<int>{72, 62};
}

void tst_CaretMovement::lineNextEndRecordsTheMovesItRuns()
{
    QFETCH(QString, next);
    QFETCH(CodeBufferPosition, expectedCaret);
    QFETCH(QList<int>, steps);
    CodeEditModel model;
    model.setLines({"first line", next, "last"});
    // Starts in the middle of the line, so the result also shows that column 4 is not carried
    // down.
    model.setCaretPosition({0, 4});
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    CodeEditMovement::lineNextEnd(model);
    QCOMPARE(model.caret(), expectedCaret);
    QCOMPARE(recordedCommands(), steps);
}

void tst_CaretMovement::indentation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedColumn");

    // Tab width 4, one level 4 columns. The caret stays on the character it stood on.
    QTest::newRow("indent with blanks") << "ab" << 1 << false << "lineIndent"
                                        << "    ab" << 5;
    // One tab is one character, so the caret moves from column 1 to 2, while four blanks move it
    // from 1 to 5.
    QTest::newRow("indent with a tab") << "ab" << 1 << true << "lineIndent"
                                       << "\tab" << 2;
    // A whole level is added to the two blanks that are there, making six, and the caret moves by
    // four from 3 to 7.
    QTest::newRow("indent widens the blanks there") << "  ab" << 3 << false << "lineIndent"
                                                    << "      ab" << 7;
    // A line without text gets no indentation, and by the check in indentation() no undo step
    // either.
    QTest::newRow("a blank line stays") << "   " << 2 << false << "lineIndent"
                                        << "   " << 2;
    QTest::newRow("outdent blanks") << "      ab" << 7 << false << "lineOutdent"
                                    << "  ab" << 3;
    // One tab is one level: one of the two goes and the caret moves back by one character.
    QTest::newRow("outdent tabs") << "\t\tab" << 3 << true << "lineOutdent"
                                  << "\tab" << 2;
    // Two blanks are less than a level of four, so both go; the caret, which stood directly behind
    // them, comes to column 0.
    QTest::newRow("outdent less than a level") << "  ab" << 2 << false << "lineOutdent"
                                               << "ab" << 0;
    QTest::newRow("outdent without indentation") << "ab" << 1 << false << "lineOutdent"
                                                 << "ab" << 1;
}

void tst_CaretMovement::indentation()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(bool, tabs);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QFETCH(int, expectedColumn);
    CodeEditModel model;
    model.setTabSize(4);
    model.setIndentSize(4);
    model.setUseTabs(tabs);
    model.setLines({"before", line, "after"});
    model.setCaretPosition({1, column});
    run(model, command);
    QCOMPARE(model.lines().lineText(1), expected);
    QCOMPARE(model.caret(), CodeBufferPosition(1, expectedColumn));
    // A command that changes nothing must not leave an empty entry for undo.
    if (expected == line) {
        QVERIFY(!model.canUndo());
        return;
    }
    // The change is one transaction, so a single undo brings the whole line back.
    QCOMPARE(model.undoList().size(), 1);
    QCOMPARE(model.undoList().first()->description(),
             command == QLatin1String("lineIndent") ? QStringLiteral("Indent")
                                                    : QStringLiteral("Outdent"));
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lineText(1), line);
}

void tst_CaretMovement::indentationNeedsAWritableDocument()
{
    CodeEditModel model;
    model.setLines({"ab"});
    model.setModState(CodeEditModel::ReadOnly, true);
    // Switched on although the edits are refused: a command records its step, 70 or 71, even when
    // the document cannot be written.
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    CodeEditMovement::lineIndent(model);
    CodeEditMovement::lineOutdent(model);
    QCOMPARE(model.text(), QStringLiteral("ab"));
    QVERIFY(!model.canUndo());
    const QList<int> expected{70, 71};
    QCOMPARE(recordedCommands(), expected);
}

void tst_CaretMovement::theLastLineTakesTheCaretBeforeTheViewHasItsSize_data()
{
    QTest::addColumn<int>("visibleLines");
    QTest::addColumn<bool>("virtualSpace");
    // An editor made before its window shows has no lines in view yet: a session puts the
    // caret back then.
    QTest::newRow("no size yet") << 0 << false;
    QTest::newRow("no size yet, virtual space") << 0 << true;
    QTest::newRow("one line") << 1 << false;
    QTest::newRow("twenty lines") << 20 << false;
}

void tst_CaretMovement::theLastLineTakesTheCaretBeforeTheViewHasItsSize()
{
    QFETCH(int, visibleLines);
    QFETCH(bool, virtualSpace);
    CodeEditModel model;
    // Seven lines, so the last has index 6; "// edited" has nine characters and column 9 is its
    // end.
    model.setLines({"int f(void)", "{", "    return 0;", "}", "", "", "// edited"});
    model.setVirtualSpace(virtualSpace);
    model.setVisibleLines(visibleLines);
    model.setCaretPosition({6, 9});
    QCOMPARE(model.caret(), CodeBufferPosition(6, 9));
    // Past the end it still stops on the last line, at its end (or in the virtual space).
    model.setCaretPosition({40, 12});
    QCOMPARE(model.caret().line, virtualSpace ? std::max(visibleLines + 5, 6) : 6);
}

void tst_CaretMovement::scrolling()
{
    CodeEditModel model;
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QString(i % 7, QLatin1Char('x'));
    // Line i holds i % 7 characters, so short lines are spread through the text and the column
    // checks below depend on the line reached.
    model.setLines(lines);
    model.setVisibleLines(20);
    model.setCaretPosition({50, 3});
    QCOMPARE(model.topLine(), 31);

    model.setTopLine(-5);
    // The top line is held between 0 and the last line, 99, even though a single line is in view
    // then.
    QCOMPARE(model.topLine(), 0);
    model.setTopLine(1000);
    QCOMPARE(model.topLine(), 99);

    CodeEditMovement::scrollTop(model);
    QCOMPARE(model.topLine(), 50);
    CodeEditMovement::scrollMiddle(model);
    // Half of the 20 visible lines are above the caret: 50 - 10 = 40.
    QCOMPARE(model.topLine(), 40);
    CodeEditMovement::scrollBottom(model);
    QCOMPARE(model.topLine(), 31);
    // Scrolling alone leaves the caret where it is, out of view too.
    CodeEditMovement::scrollWindow(model, 25);
    QCOMPARE(model.topLine(), 56);
    QCOMPARE(model.caret(), CodeBufferPosition(50, 1));
    // The names tell which way the text moves: scrollDown lowers the top line by one, scrollUp
    // raises it.
    CodeEditMovement::scrollDown(model);
    QCOMPARE(model.topLine(), 55);
    CodeEditMovement::scrollUp(model);
    QCOMPARE(model.topLine(), 56);
    // The line scrolls bring it back into view at its desired column.
    CodeEditMovement::lineScrollUp(model);
    QCOMPARE(model.topLine(), 57);
    QCOMPARE(model.caret(), CodeBufferPosition(57, 1));
    QCOMPARE(model.goalColumn(), 3);
    model.setTopLine(10);
    model.setCaretPosition({40, 3});
    QCOMPARE(model.topLine(), 21);
    CodeEditMovement::lineScrollDown(model);
    QCOMPARE(model.topLine(), 20);
    QCOMPARE(model.caret(), CodeBufferPosition(39, 3));

    // Out of view and back: centred on request.
    model.setTopLine(80);
    CodeEditMovement::ensureCaretVisible(model, true);
    QCOMPARE(model.topLine(), 29);
}

void tst_CaretMovement::selectWord_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("wide");
    // The selected columns, (-1, -1) for none.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    // foo_bar fills columns 2..8, the first parenthesis is at 9 and the semicolon at 12. The "to"
    // column is one past the last character selected.
    const QString call = QStringLiteral("  foo_bar(x);");
    QTest::newRow("on the underscore") << call << 5 << true << 2 << 9;
    QTest::newRow("on the underscore, not wide") << call << 5 << false << 2 << 9;
    QTest::newRow("on the parenthesis") << call << 9 << true << 9 << 10;
    // Without wide a symbol is no word and nothing is selected; with it the single character 9..10
    // is taken.
    QTest::newRow("on the parenthesis, not wide") << call << 9 << false << -1 << -1;
    QTest::newRow("on leading blanks takes the word after") << call << 0 << true << 2 << 9;
    // Column 40 is far past the 13 characters, and the last one, at 12, is taken instead.
    QTest::newRow("past the end takes the last character") << call << 40 << true << 12 << 13;
    // With no word to the right the search turns back to the left and finds ab at 0..2.
    QTest::newRow("trailing blanks take the word before") << "ab   " << 4 << true << 0 << 2;
    QTest::newRow("a blank line") << "   " << 1 << true << -1 << -1;
}

void tst_CaretMovement::selectWord()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(bool, wide);
    QFETCH(int, from);
    QFETCH(int, to);
    CodeEditModel model;
    model.setLines({line});
    // Virtual space is on just while the caret is placed, or column 40 would be cut to the line's
    // end. It is off again before the command, which then has to cope with a caret beyond the
    // text.
    model.setVirtualSpace(true);
    model.setCaretPosition({0, column});
    model.setVirtualSpace(false);
    CodeEditMovement::selectWord(model, wide);
    if (from < 0) {
        QVERIFY(!model.hasSelection());
        return;
    }
    QCOMPARE(model.anchor(), CodeBufferPosition(0, from));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(0, to));
    QCOMPARE(model.caret(), CodeBufferPosition(0, to));
}

void tst_CaretMovement::selectBlock_data()
{
    QTest::addColumn<CodeBufferPosition>("caret");
    QTest::addColumn<int>("times");
    QTest::addColumn<CodeBufferPosition>("anchor");
    QTest::addColumn<CodeBufferPosition>("end");

    // 0 int f()
    // 1 {
    // 2   if (x) {
    // 3     y();
    // 4   }
    // 5 }
    // 6 z
    QTest::newRow("the innermost block") << CodeBufferPosition(3, 4) << 1
                                         << CodeBufferPosition(2, 9) << CodeBufferPosition(4, 3);
    // The second call starts from the selection made by the first, so the result depends on the
    // state the first one left.
    QTest::newRow("again widens to the enclosing block")
            << CodeBufferPosition(3, 4) << 2 << CodeBufferPosition(1, 0)
            << CodeBufferPosition(5, 1);
    QTest::newRow("at the outermost block the selection stays")
            << CodeBufferPosition(3, 4) << 3 << CodeBufferPosition(1, 0)
            << CodeBufferPosition(5, 1);
    QTest::newRow("a closing brace before the caret is passed over")
            << CodeBufferPosition(5, 0) << 1 << CodeBufferPosition(1, 0)
            << CodeBufferPosition(5, 1);
    // With no block around it the selection is empty at the document's start, and by the caret
    // check below the caret goes there from (6, 1) too.
    QTest::newRow("outside every block") << CodeBufferPosition(6, 1) << 1
                                         << CodeBufferPosition(0, 0) << CodeBufferPosition(0, 0);
}

void tst_CaretMovement::selectBlock()
{
    QFETCH(CodeBufferPosition, caret);
    QFETCH(int, times);
    QFETCH(CodeBufferPosition, anchor);
    QFETCH(CodeBufferPosition, end);
    // The plain model has no delimiters, so the braces can be found only with the language
    // subclass.
    LanguageModel model;
    model.setLines({"int f()", "{", "  if (x) {", "    y();", "  }", "}", "z"});
    model.setCaretPosition(caret);
    for (int i = 0; i < times; ++i)
        CodeEditMovement::selectBlock(model);
    QCOMPARE(model.anchor(), anchor);
    QCOMPARE(model.selectionEnd(), end);
    // After selecting, the caret is at the later end, behind the closing brace.
    QCOMPARE(model.caret(), std::max(anchor, end));
    QCOMPARE(model.selectionMode(), int(CodeEditModel::StreamSelection));
}

void tst_CaretMovement::delimiterSearch_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<CodeBufferPosition>("at");
    QTest::addColumn<bool>("found");
    QTest::addColumn<CodeBufferPosition>("first");
    QTest::addColumn<CodeBufferPosition>("second");

    // The outer pair is at columns 1 and 11, the brackets at 3 and 5, the inner pair at 8 and 10.
    // An opening delimiter is reported by the column before it, a closing one by the column behind
    // it, so the outer pair gives 1 and 12.
    const QStringList call{"f(a[1], (b))"};
    QTest::newRow("on an opening parenthesis")
            << call << CodeBufferPosition(0, 1) << true << CodeBufferPosition(0, 1)
            << CodeBufferPosition(0, 12);
    // "first" is the delimiter at the position asked for and "second" its partner, so from the
    // closing side the two come in reverse order.
    QTest::newRow("after a closing one") << call << CodeBufferPosition(0, 12) << true
                                         << CodeBufferPosition(0, 12) << CodeBufferPosition(0, 1);
    QTest::newRow("a bracket") << call << CodeBufferPosition(0, 3) << true
                               << CodeBufferPosition(0, 3) << CodeBufferPosition(0, 6);
    // Column 1 is directly behind the opening parenthesis at 0 and before the closing one at 2;
    // the opening one is taken.
    QTest::newRow("between two, the earlier wins")
            << QStringList{"(x)"} << CodeBufferPosition(0, 1) << true << CodeBufferPosition(0, 0)
            << CodeBufferPosition(0, 3);
    QTest::newRow("across lines, passing comments")
            << QStringList{"(a // )", "  b)"} << CodeBufferPosition(0, 0) << true
            << CodeBufferPosition(0, 0) << CodeBufferPosition(1, 4);
    QTest::newRow("in a comment nothing")
            << QStringList{"// (a)"} << CodeBufferPosition(0, 3) << false
            << CodeBufferPosition(0, 0) << CodeBufferPosition(0, 0);
    // The one closing parenthesis belongs to the inner pair, so the outer one is left without a
    // partner and the search fails.
    QTest::newRow("unbalanced") << QStringList{"((a)"} << CodeBufferPosition(0, 0) << false
                                << CodeBufferPosition(0, 0) << CodeBufferPosition(0, 0);
    // The pair on the second line is not considered when the line asked about has no delimiter.
    QTest::newRow("no delimiter on the line")
            << QStringList{"abc", "()"} << CodeBufferPosition(0, 1) << false
            << CodeBufferPosition(0, 0) << CodeBufferPosition(0, 0);
}

void tst_CaretMovement::delimiterSearch()
{
    QFETCH(QStringList, lines);
    QFETCH(CodeBufferPosition, at);
    QFETCH(bool, found);
    QFETCH(CodeBufferPosition, first);
    QFETCH(CodeBufferPosition, second);
    LanguageModel model;
    model.setLines(lines);
    // Filled with a position that no row expects, so the (0, 0) of the failing rows proves that a
    // failed search sets both results and does not leave them alone.
    CodeBufferPosition a(7, 7);
    CodeBufferPosition b(7, 7);
    QCOMPARE(model.findDelimiter(at, a, b), found);
    QCOMPARE(a, first);
    QCOMPARE(b, second);

    // Without a language nothing pairs.
    CodeEditModel plain;
    plain.setLines(lines);
    QVERIFY(!plain.findDelimiter(at, a, b));
}

void tst_CaretMovement::matchDelimiterMovesOrSelects()
{
    LanguageModel model;
    QStringList lines{"if (x) {"};
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("  step;");
    lines << QStringLiteral("}");
    model.setLines(lines);
    // Five lines in view, while the braces are 21 lines apart: the command must find a partner out
    // of view.
    model.setVisibleLines(5);
    model.setCaretPosition({0, 7});
    QVERIFY(CodeEditMovement::matchDelimiter(model));
    QCOMPARE(model.caret(), CodeBufferPosition(21, 1));
    // From behind the closing brace the same command leads back, to the column before the opening
    // one.
    QVERIFY(CodeEditMovement::matchDelimiter(model));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 7));
    QVERIFY(CodeEditMovement::matchDelimiterExtend(model));
    QCOMPARE(model.anchor(), CodeBufferPosition(0, 7));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(21, 1));
    QCOMPARE(model.caret(), CodeBufferPosition(21, 1));

    // A line the preprocessor skips is passed over.
    model.setLines({"(", ")", ")"});
    // The set counts lines from 1, so 2 is the middle line. Its parenthesis is ignored and the
    // match is the one on the line with index 2.
    model.skipped = {2};
    model.setCaretPosition({0, 0});
    QVERIFY(CodeEditMovement::matchDelimiter(model));
    QCOMPARE(model.caret(), CodeBufferPosition(2, 1));

    // The search looks no further than the view when asked.
    CodeBufferPosition first;
    CodeBufferPosition second;
    model.setLines(lines);
    // The skipped line of the last case is still set and would apply to the new text.
    model.skipped.clear();
    QVERIFY(!model.findDelimiter({0, 7}, first, second, true));
    QVERIFY(model.findDelimiter({0, 7}, first, second, false));

    // Nothing to match: nothing moves.
    model.setCaretPosition({3, 4});
    QVERIFY(!CodeEditMovement::matchDelimiter(model));
    QVERIFY(!CodeEditMovement::matchDelimiterExtend(model));
    QCOMPARE(model.caret(), CodeBufferPosition(3, 4));
}

void tst_CaretMovement::functionLine_data()
{
    QTest::addColumn<QList<int>>("functions");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");

    // The code model's lines count from 1; the caret's and the answers from 0.
    const QList<int> three{5, 20, 40};
    QTest::newRow("inside a body the next is the following function") << three << 10 << 19 << 4;
    // The function on the caret's own line counts neither as next nor as previous, so repeated
    // calls get further each time.
    QTest::newRow("on a function's own line") << three << 19 << 39 << 4;
    QTest::newRow("before the first") << three << 0 << 4 << -1;
    // INT_MAX stands for no next function, and -1 for no previous one.
    QTest::newRow("after the last") << three << 50 << INT_MAX << 39;
    // The list need not be sorted, and a 0, which is no valid line when counting from 1, is
    // ignored; the answers equal those for the sorted list.
    QTest::newRow("unknown lines and any order") << QList<int>{40, 0, 5, 20} << 10 << 19 << 4;
    QTest::newRow("no functions") << QList<int>() << 3 << INT_MAX << -1;
}

void tst_CaretMovement::functionLine()
{
    QFETCH(QList<int>, functions);
    QFETCH(int, caretLine);
    QFETCH(int, next);
    QFETCH(int, previous);
    // The function needs no model: it works on the list and the line alone.
    QCOMPARE(CodeEditMovement::functionLine(functions, caretLine, true), next);
    QCOMPARE(CodeEditMovement::functionLine(functions, caretLine, false), previous);
}

void tst_CaretMovement::eachCommandRecordsItsOwnStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("steps");

    // Commands that are not listed here are expected to record nothing. The End forms of the word
    // moves share the codes of the plain ones, 54 to the left and 56 to the right, and so do their
    // Extend forms.
    const QMap<QString, QList<int>> recorded{
            {"charLeft", {48}},
            {"charLeftExtend", {49}},
            {"charLeftBlockExtend", {50}},
            {"charRight", {51}},
            {"charRightExtend", {52}},
            {"charRightBlockExtend", {53}},
            {"charLeftNoWrap", {48}},
            {"charRightNoWrap", {51}},
            {"wordLeft", {54}},
            {"wordLeftExtend", {55}},
            {"wordRight", {56}},
            {"wordRightExtend", {57}},
            {"wordLeftEnd", {54}},
            {"wordLeftEndExtend", {54}},
            {"wordRightEnd", {56}},
            {"wordRightEndExtend", {56}},
            {"topOfWindow", {37}},
            {"topOfWindowExtend", {38}},
            {"bottomOfWindow", {39}},
            {"bottomOfWindowExtend", {40}},
            {"lineUp", {58}},
            {"lineUpExtend", {59}},
            {"lineUpBlockExtend", {60}},
            {"lineUpChunk", {61}},
            {"lineDown", {62}},
            {"lineDownExtend", {63}},
            {"lineDownBlockExtend", {64}},
            {"lineDownChunk", {65}},
            {"lineStartToggle", {66}},
            {"lineStartToggleExtend", {67}},
            {"lineEnd", {68}},
            {"lineEndExtend", {69}},
            {"lineIndent", {70}},
            {"lineOutdent", {71}},
            {"pageUp", {77}},
            {"pageUpExtend", {78}},
            {"pageDown", {79}},
            {"pageDownExtend", {80}},
            {"documentStart", {81}},
            {"documentStartExtend", {82}},
            {"documentEndExtend", {83}},
            {"documentEnd", {84}},
            {"matchDelimiter", {108}},
            {"matchDelimiterExtend", {109}},
    };
    for (auto it = commands().cbegin(); it != commands().cend(); ++it) {
        // lineNextEnd records several steps that depend on the next line, so it has a test of its
        // own.
        if (it.key() != QLatin1String("lineNextEnd"))
            QTest::newRow(qPrintable(it.key())) << it.key() << recorded.value(it.key());
    }
}

void tst_CaretMovement::eachCommandRecordsItsOwnStep()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, steps);
    CodeEditModel model;
    model.setLines({"one two", "  three", "four"});
    model.setVisibleLines(2);
    // The caret starts on the middle line behind its blanks, so there is text on either side of it
    // for the moves.
    model.setCaretPosition({1, 3});
    // Switched on after the setup, so that the list holds just what the command records.
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    run(model, command);
    // Steps count even where the command finds nothing to do: this plain model pairs no
    // delimiters, yet matchDelimiter is expected to record 108.
    QCOMPARE(recordedCommands(), steps);
}

QTEST_MAIN(tst_CaretMovement)
#include "tst_caretmovement.moc"
