// The text commands on the editing model: the delete family, case changes, line sorting
// (stream and block), surrounding and markup tags, and line comments; each as one undo step
// with its name, and nothing at all in a document that may not change.

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/languagesettings.h"
#include "editcore/textcommands/casecommands.h"
#include "editcore/textcommands/editingkeys.h"
#include "editcore/textcommands/markup.h"
#include "editcore/textcommands/sortlines.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <functional>

// Runs the editing commands on CodeEditModel objects built in memory, then compares text, caret,
// selection and undo list with what is expected. A slot whose name ends in _data fills a table,
// and Qt Test calls the slot of the same name without that ending once for each row. Where a
// command's macro number matters, the test turns on KeystrokeMacro, which is static and outlives
// the model, so cleanup has to reset it between runs. The last two pairs of slots need no model:
// they check how LanguageSettings maps file suffixes and parses column guides.
class tst_TextCommands : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void deleteCommands_data();
    void deleteCommands();
    void deletingNeverSplitsASurrogatePair();
    void hugeRepeatCountsStopAtTheDocumentsEdge();
    void multiLineCaretDeletesAColumn();
    void caseOfASelection_data();
    void caseOfASelection();
    void caseWithoutSelectionTakesTheWord();
    void caseOfABlockChangesOnlyItsCells();
    void caseOfCharacters();
    void splitCase_data();
    void splitCase();
    void sortLines_data();
    void sortLines();
    void sortingAStreamSelectionKeepsTheLinesAround();
    void sortingABlockReplacesWholeCells_data();
    void sortingABlockReplacesWholeCells();
    void surroundAndTags();
    void surroundDoesNothingWhileRecording();
    void horizontalLineDropsTheSelection();
    void lineComments();
    void nothingChangesInAReadOnlyDocument();
    void languageOfASuffix_data();
    void languageOfASuffix();
    void columnGuides_data();
    void columnGuides();
};

namespace {

using Command = std::function<void(CodeEditModel &)>;

// Splitting keeps empty parts, so a block row with nothing in it still gives an entry and the
// entries stay in step with the rows. Empty selected text gives a list holding one empty string,
// not an empty list.
QStringList selectedTextLines(const CodeEditModel &model)
{
    return model.getSelectedText().split(QLatin1Char('\n'));
}

// The numbers become strings so that one comparison of lists checks both which commands were
// recorded and how many: a second, unwanted step makes the lists differ in length.
QStringList recordedCommandNumbers()
{
    QStringList numbers;
    for (const KeystrokeMacro::Step &step : KeystrokeMacro::steps())
        numbers << QString::number(step.command);
    return numbers;
}

} // namespace

// Qt Test calls this after each test function and after each row of a table, also when the row
// failed. Without it, steps left by one row could be the first ones the next row reads, and a
// recorder left on would stop surround from doing its work in surroundAndTags.
void tst_TextCommands::cleanup()
{
    KeystrokeMacro::setState(KeystrokeMacro::Off);
    KeystrokeMacro::clear();
}

// The values streamed into a row must come in the order of the columns and with exactly their
// types, since QFETCH looks them up by name and type. A macroStep of -1 means that the command
// must record nothing.
void tst_TextCommands::deleteCommands_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<CodeBufferPosition>("caret");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<CodeBufferPosition>("expectedCaret");
    QTest::addColumn<int>("macroStep");

    // The last line carries the word tests: "five" fills columns 0 to 3, "six" 5 to 7 and "seven"
    // 9 to 13, so the document ends at (5, 14).
    const QStringList lines{"zero", "one", "two", "three", "four", "five six seven"};
    // "four" is four characters long, so the caret lands at (4, 4), the place where the two texts
    // now meet.
    QTest::newRow("backspace joins a line to the one above")
            << lines << CodeBufferPosition(5, 0) << "deleteBack"
            << QStringList{"zero", "one", "two", "three", "fourfive six seven"}
            << CodeBufferPosition(4, 4) << 7;
    // Backspace is recorded as step 7 even though it finds nothing to delete. Delete at the
    // document's end differs: it records no step.
    QTest::newRow("backspace at the start does nothing")
            << lines << CodeBufferPosition(0, 0) << "deleteBack" << lines
            << CodeBufferPosition(0, 0) << 7;
    QTest::newRow("backspace inside a line")
            << lines << CodeBufferPosition(1, 2) << "deleteBack"
            << QStringList{"zero", "oe", "two", "three", "four", "five six seven"}
            << CodeBufferPosition(1, 1) << 7;
    QTest::newRow("delete at a line's end joins the next")
            << lines << CodeBufferPosition(0, 4) << "deleteForward"
            << QStringList{"zeroone", "two", "three", "four", "five six seven"}
            << CodeBufferPosition(0, 4) << 8;
    QTest::newRow("delete at the document's end does nothing")
            << lines << CodeBufferPosition(5, 14) << "deleteForward" << lines
            << CodeBufferPosition(5, 14) << -1;
    // From column 9 the command removes columns 5 to 8, the word "six" and the blank after it, so
    // only one blank is left between "five" and "seven".
    QTest::newRow("word left") << lines << CodeBufferPosition(5, 9) << "deleteWordLeft"
                               << QStringList{"zero", "one", "two", "three", "four", "five seven"}
                               << CodeBufferPosition(5, 5) << 9;
    // The line break alone is not enough for one word step: the break and the whole of "zero" go
    // together, which leaves "one" as the first line and the caret at (0, 0).
    QTest::newRow("word left at a line's start goes on from the line above")
            << lines << CodeBufferPosition(1, 0) << "deleteWordLeft"
            << QStringList{"one", "two", "three", "four", "five six seven"}
            << CodeBufferPosition(0, 0) << 9;
    // Going right takes the blank behind the word as well. The text ends up as in the word left
    // row, but the caret does not move.
    QTest::newRow("word right") << lines << CodeBufferPosition(5, 5) << "deleteWordRight"
                                << QStringList{"zero", "one", "two", "three", "four", "five seven"}
                                << CodeBufferPosition(5, 5) << 10;
    QTest::newRow("the line") << lines << CodeBufferPosition(2, 1) << "deleteLine"
                              << QStringList{"zero", "one", "three", "four", "five six seven"}
                              << CodeBufferPosition(2, 0) << 110;
    // The last line has no break after it, so only its text is removed. The document still has six
    // lines, the last of them empty.
    QTest::newRow("the last line's text") << lines << CodeBufferPosition(5, 3) << "deleteLine"
                                          << QStringList{"zero", "one", "two", "three", "four", ""}
                                          << CodeBufferPosition(5, 0) << 110;
    // Unlike word left and word right, this takes the word without its blanks, so both blanks
    // around "six" stay. The caret moves from inside the word to where it began, column 5.
    QTest::newRow("the word at the caret")
            << lines << CodeBufferPosition(5, 6) << "deleteWord"
            << QStringList{"zero", "one", "two", "three", "four", "five  seven"}
            << CodeBufferPosition(5, 5) << 111;
    QTest::newRow("to the line's start")
            << lines << CodeBufferPosition(5, 9) << "deleteStartOfLine"
            << QStringList{"zero", "one", "two", "three", "four", "seven"}
            << CodeBufferPosition(5, 0) << 112;
    QTest::newRow("to the line's end") << lines << CodeBufferPosition(5, 4) << "deleteEndOfLine"
                                       << QStringList{"zero", "one", "two", "three", "four", "five"}
                                       << CodeBufferPosition(5, 4) << 113;
    const QStringList paragraphs{"intro", "", "  ", "first a", "first b", "", "second"};
    QTest::newRow("sentence: blank lines and the paragraph after them")
            << paragraphs << CodeBufferPosition(1, 0) << "deleteSentence"
            << QStringList{"intro", "", "second"} << CodeBufferPosition(1, 0) << 114;
    // The deletion again stops at (5, 0). As that line is empty, joining it to "first" adds
    // nothing, and "second" follows directly.
    QTest::newRow("sentence: the rest of a paragraph")
            << paragraphs << CodeBufferPosition(3, 5) << "deleteSentence"
            << QStringList{"intro", "", "  ", "first", "second"} << CodeBufferPosition(3, 5) << 114;
    // With no blank line after "second" the deletion runs to the document's end, leaving the
    // caret's own line in place but empty.
    QTest::newRow("sentence up to the document's end")
            << paragraphs << CodeBufferPosition(5, 0) << "deleteSentence"
            << QStringList{"intro", "", "  ", "first a", "first b", ""} << CodeBufferPosition(5, 0)
            << 114;
}

// Runs one row: set up the model, run the command with the recorder on, then check the result, the
// recorded step and the undo list. Rows whose expected text equals the starting text are checked
// for leaving no undo step.
void tst_TextCommands::deleteCommands()
{
    QFETCH(QStringList, lines);
    QFETCH(CodeBufferPosition, caret);
    QFETCH(QString, command);
    QFETCH(QStringList, expected);
    QFETCH(CodeBufferPosition, expectedCaret);
    QFETCH(int, macroStep);
    // The table holds a name, since a test column can be printed and compared while a
    // std::function cannot. A name that is not in this map yields an empty function, and calling
    // that throws, so a new row with a new command needs an entry here.
    static const QMap<QString, Command> commands{
            {"deleteBack",
             [](CodeEditModel &m) {
                 TextCommands::deleteBack(m);
             }},
            {"deleteForward",
             [](CodeEditModel &m) {
                 TextCommands::deleteForward(m);
             }},
            {"deleteWordLeft",
             [](CodeEditModel &m) {
                 TextCommands::deleteWordLeft(m);
             }},
            {"deleteWordRight",
             [](CodeEditModel &m) {
                 TextCommands::deleteWordRight(m);
             }},
            {"deleteLine",
             [](CodeEditModel &m) {
                 TextCommands::deleteLine(m);
             }},
            {"deleteWord",
             [](CodeEditModel &m) {
                 TextCommands::deleteWord(m);
             }},
            {"deleteStartOfLine",
             [](CodeEditModel &m) {
                 TextCommands::deleteStartOfLine(m);
             }},
            {"deleteEndOfLine",
             [](CodeEditModel &m) {
                 TextCommands::deleteEndOfLine(m);
             }},
            {"deleteSentence",
             [](CodeEditModel &m) {
                 TextCommands::deleteSentence(m);
             }},
    };
    CodeEditModel model;
    model.setLines(lines);
    model.setCaretPosition(caret);
    // Recording starts only after the text and caret are set, so that nothing but the command
    // under test can leave a step.
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    commands.value(command)(model);
    QCOMPARE(model.lines().lines(), expected);
    QCOMPARE(model.caret(), expectedCaret);
    QVERIFY(!model.hasSelection());
    // The depth counts edits still open. A command that left through an early return without
    // closing its edit would show up here, even if the text is right.
    QCOMPARE(model.editDepth(), 0);
    if (macroStep > 0) {
        QVERIFY(!KeystrokeMacro::steps().isEmpty());
        QCOMPARE(KeystrokeMacro::steps().first().command, macroStep);
    } else {
        QVERIFY(KeystrokeMacro::steps().isEmpty());
    }
    if (expected == lines) {
        // This also relies on setLines leaving nothing to undo, so whatever could be undone here
        // would have come from the command.
        QVERIFY(!model.canUndo());
        return;
    }
    // One step, undone whole.
    QCOMPARE(model.undoList().size(), 1);
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), lines);
}

void tst_TextCommands::deletingNeverSplitsASurrogatePair()
{
    // The character beyond U+FFFF takes two UTF-16 units in a QString, so the string has length 4:
    // "a" at column 0, the pair at 1 and 2, "b" at 3.
    const QString clef = QString::fromUtf8("a\U0001D11Eb");
    CodeEditModel model;
    model.setLines({clef});
    // Column 3 is just behind the pair. One backspace has to remove two units and move the caret
    // to column 1; removing one would leave half a character in the line.
    model.setCaretPosition({0, 3});
    TextCommands::deleteBack(model);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("ab"));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 1));
    model.setLines({clef});
    // Column 1 is just before the pair, so the same rule is checked in the other direction.
    model.setCaretPosition({0, 1});
    TextCommands::deleteForward(model);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("ab"));
}

void tst_TextCommands::hugeRepeatCountsStopAtTheDocumentsEdge()
{
    CodeEditModel model;
    model.setLines({"abc", "def", "ghi"});
    model.setCaretPosition({0, 1});
    // A line break counts as one character: from (0, 1) the four are "b", "c", the break and "d",
    // which joins "a" to "ef".
    TextCommands::deleteForward(model, 4);
    QCOMPARE(model.text(), QStringLiteral("aef\nghi"));
    // INT_MAX added to a position above zero does not fit in an int, so the count has to be held
    // to the text that is left rather than added first.
    TextCommands::deleteForward(model, INT_MAX);
    QCOMPARE(model.text(), QStringLiteral("a"));
    model.setLines({"one", "two", "three"});
    model.setCaretPosition({1, 0});
    TextCommands::deleteLine(model, INT_MAX);
    QCOMPARE(model.lines().lines(), (QStringList{"one", ""}));
    model.setLines(QStringList());
    TextCommands::deleteLine(model, INT_MAX);
    TextCommands::deleteForward(model, INT_MAX);
    QCOMPARE(model.lineCount(), 0);
}

void tst_TextCommands::multiLineCaretDeletesAColumn()
{
    CodeEditModel model;
    model.setLines({"abcd", "efgh", "ij"});
    model.setSelectionMode(CodeEditModel::BlockSelection);
    // Both corners are at column 2, so the block has no width: it acts as a caret standing on
    // three lines at once.
    model.setSelection({0, 2}, {2, 2});
    // Column 1 goes from each line, "b", "f" and "j", and the column caret moves to 1. The three
    // changes form one undo step.
    TextCommands::deleteBack(model);
    QCOMPARE(model.lines().lines(), (QStringList{"acd", "egh", "i"}));
    QCOMPARE(model.undoList().size(), 1);
    // From column 1 this removes "cd" and "gh". The line "i" ends at that column, so it has
    // nothing to give and must not pull up the line below or stop the others.
    TextCommands::deleteForward(model, 2);
    QCOMPARE(model.lines().lines(), (QStringList{"a", "e", "i"}));
    // Nothing after the column on any line: the count stops.
    TextCommands::deleteForward(model, INT_MAX);
    QCOMPARE(model.lines().lines(), (QStringList{"a", "e", "i"}));
}

// The change is stored as an int so that it fits a plain table column; the test turns it back into
// a CaseChange and also uses it as an index.
void tst_TextCommands::caseOfASelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("step");

    const int upper = int(TextCommands::CaseChange::Upper);
    const int lower = int(TextCommands::CaseChange::Lower);
    const int hex = int(TextCommands::CaseChange::UpperHex);
    const int swap = int(TextCommands::CaseChange::Switch);
    // The hex change raises the digits but writes the prefix with a small x, even where the source
    // had "0X". The plain upper change in the next row raises the x too. Both share one undo name.
    QTest::newRow("hex") << "0xff, 0Xab" << hex << "0xFF, 0xAB"
                         << "Make Uppercase";
    QTest::newRow("upper") << "0xff, 0Xab" << upper << "0XFF, 0XAB"
                           << "Make Uppercase";
    QTest::newRow("switch") << "aBc1" << swap << "AbC1"
                            << "Switch Case";
    QTest::newRow("lower over lines") << "INT X;\nRETURN X;" << lower << "int x;\nreturn x;"
                                      << "Make Lowercase";
    // The letter ß stays as it is: its usual uppercase form is two letters, "SS", which would
    // change the length of the text and shift the selection's end.
    QTest::newRow("non-ASCII letters") << QString::fromUtf8("größe Ärger") << swap
                                       << QString::fromUtf8("GRÖßE äRGER") << "Switch Case";
}

void tst_TextCommands::caseOfASelection()
{
    QFETCH(QString, text);
    QFETCH(int, change);
    QFETCH(QString, expected);
    QFETCH(QString, step);
    CodeEditModel model;
    // The text is framed by "x = " and ";" so that a change reaching past the selection would be
    // seen. The frame puts the selection's start at column 4 and its end one column before the
    // line's end.
    model.setText(QStringLiteral("x = ") + text + QStringLiteral(";"));
    const CodeBufferPosition end = model.documentEndPosition();
    // Selected from its end back to its start: the caret ends at the later end all the same.
    model.setSelection({end.line, end.column - 1}, {0, 4});
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    TextCommands::changeCase(model, TextCommands::CaseChange(change));
    QCOMPARE(model.text(), QStringLiteral("x = ") + expected + QStringLiteral(";"));
    QVERIFY(model.hasSelection());
    QCOMPARE(model.getSelectedText(), expected);
    QCOMPARE(model.caret(), CodeBufferPosition(end.line, end.column - 1));
    QCOMPARE(model.undoList().size(), 1);
    QCOMPARE(model.undoList().first()->description(), step);
    // The array is indexed by the enum's value, so the order of CaseChange must match it.
    // Reordering the enum, or adding a value used in the table, means changing this list as well.
    const int numbers[] = {92, 93, 94, 95};
    QCOMPARE(recordedCommandNumbers(), QStringList{QString::number(numbers[change])});
}

void tst_TextCommands::caseWithoutSelectionTakesTheWord()
{
    CodeEditModel model;
    model.setLines({"if (FOO_BAR > 1)"});
    // Column 6 is inside FOO_BAR, which covers columns 4 to 10. The underscore belongs to the
    // word, so the whole name changes, is selected, and the caret goes to its end at 11.
    model.setCaretPosition({0, 6});
    TextCommands::changeCase(model, TextCommands::CaseChange::Lower);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("if (foo_bar > 1)"));
    QCOMPARE(model.getSelectedText(), QStringLiteral("foo_bar"));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 11));
    // On a blank line there is no word and nothing happens.
    model.setLines({"   "});
    model.setCaretPosition({0, 1});
    // The count is taken after the new text is set, so the check does not depend on what setLines
    // does with the earlier undo step.
    const int steps = model.undoList().size();
    TextCommands::changeCase(model, TextCommands::CaseChange::Upper);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("   "));
    QCOMPARE(model.undoList().size(), steps);
}

void tst_TextCommands::caseOfABlockChangesOnlyItsCells()
{
    CodeEditModel model;
    model.setLines({"abcdef", "ab", "abcdef"});
    model.setSelectionMode(CodeEditModel::BlockSelection);
    // The block covers columns 1 to 3 on three lines. "ab" reaches only into the first of them, so
    // its "b" changes and the line is not filled up with blanks.
    model.setSelection({0, 1}, {2, 4});
    TextCommands::changeCase(model, TextCommands::CaseChange::Upper);
    QCOMPARE(model.lines().lines(), (QStringList{"aBCDef", "aB", "aBCDef"}));
    // The block's corners are compared in visual positions. Its right edge stays at column 4 after
    // the change, so a further command would work on the same cells.
    QCOMPARE(model.anchorVisual(), CodeBufferPosition(0, 1));
    QCOMPARE(model.selectionEndVisual(), CodeBufferPosition(2, 4));
    QCOMPARE(model.undoList().size(), 1);
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), (QStringList{"abcdef", "ab", "abcdef"}));
}

// Without a selection changeCharCase changes the character at the caret and steps over it, so
// repeated calls walk through the text.
void tst_TextCommands::caseOfCharacters()
{
    CodeEditModel model;
    model.setLines({"ab", "c"});
    model.setCaretPosition({0, 0});
    TextCommands::changeCharCase(model, TextCommands::CaseChange::Upper);
    TextCommands::changeCharCase(model, TextCommands::CaseChange::Switch);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("AB"));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 2));
    // At the line's end the caret only moves on.
    TextCommands::changeCharCase(model, TextCommands::CaseChange::Upper);
    QCOMPARE(model.caret(), CodeBufferPosition(1, 0));
    TextCommands::changeCharCase(model, TextCommands::CaseChange::Upper);
    QCOMPARE(model.text(), QStringLiteral("AB\nC"));
    // Four calls changed three characters; the call at the line's end only moved the caret and
    // must not leave an undo step.
    QCOMPARE(model.undoList().size(), 3);
    QCOMPARE(model.undoList().first()->description(), QStringLiteral("Make Uppercase"));
}

// The rule the rows show: a capital directly after a lower-case letter is lowered and gets an
// underscore before it. In "getABCValue" only the A follows a lower-case letter, so B, C and V
// stay; in "value2Name" the N follows a digit and stays too.
void tst_TextCommands::splitCase_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");

    QTest::newRow("camel case") << "camelCaseName"
                                << "camel_case_name";
    QTest::newRow("leading capitals stay") << "ABCWidget"
                                           << "ABCWidget";
    QTest::newRow("capitals after a lower-case letter") << "getABCValue"
                                                        << "get_aBCValue";
    QTest::newRow("digits break the run") << "value2Name"
                                          << "value2Name";
}

void tst_TextCommands::splitCase()
{
    QFETCH(QString, word);
    QFETCH(QString, expected);
    QCOMPARE(TextCommands::splitCamelCase(word), expected);
    CodeEditModel model;
    model.setLines({QStringLiteral("int ") + word + QStringLiteral(";")});
    // "int " takes columns 0 to 3, so column 6 lies inside each of the words in the table.
    model.setCaretPosition({0, 6});
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    TextCommands::splitCase(model);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("int ") + expected + QStringLiteral(";"));
    QVERIFY(!model.hasSelection());
    // Unlike changeCase, this command leaves no macro step even when it changes the text.
    QVERIFY(KeystrokeMacro::steps().isEmpty());
    // A word that comes out the same must not leave an empty undo step, which would make one undo
    // seem to do nothing.
    QCOMPARE(model.undoList().size(), word == expected ? 0 : 1);
}

void tst_TextCommands::sortLines_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected");

    // The order is by character code, so "C" comes before "a"; a shorter text comes before a
    // longer one that starts with it, as "a" before "ab". Equal lines are both kept.
    QTest::newRow("ascending") << false << QStringList{"C", "a", "a", "ab", "b"};
    QTest::newRow("descending") << true << QStringList{"b", "ab", "a", "a", "C"};
}

void tst_TextCommands::sortLines()
{
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);
    CodeEditModel model;
    model.setLines({"b", "a", "C", "ab", "a"});
    model.setSelection({0, 0}, {4, 1});
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    descending ? TextCommands::sortDescending(model) : TextCommands::sortAscending(model);
    QCOMPARE(model.lines().lines(), expected);
    QCOMPARE(model.undoList().first()->description(),
             descending ? QStringLiteral("Sort Descending") : QStringLiteral("Sort Ascending"));
    QCOMPARE(recordedCommandNumbers(), QStringList{descending ? "76" : "75"});
    QCOMPARE(model.anchor(), CodeBufferPosition(0, 0));
    // After sorting, the selection ends at the end of whichever line came last, so the column is
    // taken from the expected text and not from the old selection.
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(4, expected.last().size()));
}

void tst_TextCommands::sortingAStreamSelectionKeepsTheLinesAround()
{
    CodeEditModel model;
    model.setLines({"head", "", "zeta", "alpha", "mu", "tail"});
    model.setSelection({2, 0}, {5, 0});
    TextCommands::sortAscending(model);
    QCOMPARE(model.lines().lines(), (QStringList{"head", "", "alpha", "mu", "zeta", "tail"}));
    QCOMPARE(model.anchor(), CodeBufferPosition(2, 0));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(5, 0));
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), (QStringList{"head", "", "zeta", "alpha", "mu", "tail"}));
    // Without a selection nothing is sorted.
    model.deselect();
    TextCommands::sortAscending(model);
    // The only sort was undone just above, so a new undo step here could only come from a sort
    // that ran without a selection.
    QVERIFY(!model.canUndo());
    QCOMPARE(model.lines().lineText(2), QStringLiteral("zeta"));
}

void tst_TextCommands::sortingABlockReplacesWholeCells_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("cells of different lengths at the lines' ends")
            << QStringList{"zzz", "a", "bbb"} << 0 << 3 << QStringList{"a", "bbb", "zzz"};
    // The cells are columns 2 to 4, such as "zz " with its blank. They trade places while "|1",
    // "|2" and "|3" stay on their lines at column 5, which works only if a cell is put back at its
    // full width.
    QTest::newRow("text after the block keeps its column")
            << QStringList{"x zz |1", "x a  |2", "x bb |3"} << 2 << 5
            << QStringList{"x a  |1", "x bb |2", "x zz |3"};
    QTest::newRow("a line that ends before the block")
            << QStringList{"x q", "x", "x b"} << 2 << 3 << QStringList{"x ", "x b", "x q"};
}

void tst_TextCommands::sortingABlockReplacesWholeCells()
{
    QFETCH(QStringList, lines);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(QStringList, expected);
    CodeEditModel model;
    model.setLines(lines);
    model.setSelectionMode(CodeEditModel::BlockSelection);
    model.setSelection({0, left}, {lines.size() - 1, right});
    // The cells are read before the sort, so that what the block holds afterwards can be compared
    // with the model's own earlier contents and not just with the table.
    const QStringList cells = selectedTextLines(model);
    TextCommands::sortAscending(model);
    QCOMPARE(model.lines().lines(), expected);
    // The same cells, sorted, none lost or doubled; the block stays where it was.
    QStringList sortedCells = cells;
    std::sort(sortedCells.begin(), sortedCells.end());
    QStringList after = selectedTextLines(model);
    // Blanks at the ends are taken off in both lists, so a cell that was padded or cut at its new
    // line's end still counts as the same cell.
    for (QString &cell : after)
        cell = cell.trimmed();
    for (QString &cell : sortedCells)
        cell = cell.trimmed();
    QCOMPARE(after, sortedCells);
    QCOMPARE(model.anchorVisual(), CodeBufferPosition(0, left));
    QCOMPARE(model.selectionEndVisual(), CodeBufferPosition(lines.size() - 1, right));
    QCOMPARE(model.undoList().size(), 1);
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), lines);
}

// Goes through surround and tagSelection on one model, so each part starts from the text the
// previous one left.
void tst_TextCommands::surroundAndTags()
{
    CodeEditModel model;
    model.setLines({"    abc + 1", "Title line", ""});
    model.setSelection({0, 4}, {0, 7});
    TextCommands::surround(model, QStringLiteral("("), QStringLiteral(")"));
    QCOMPARE(model.lines().lineText(0), QStringLiteral("    (abc) + 1"));
    // The opening bracket is at column 4 and "abc" at 5 to 7, so column 8 is between the text and
    // the closing bracket, not behind it.
    QCOMPARE(model.caret(), CodeBufferPosition(0, 8));
    QVERIFY(!model.hasSelection());
    QCOMPARE(model.undoList().first()->description(), QStringLiteral("Macro"));

    // A whole line in h3: its text stays as it was; one undo takes both tags away.
    model.setSelection({1, 0}, {1, 10});
    TextCommands::tagSelection(model, QStringLiteral("h3"));
    QCOMPARE(model.lines().lineText(1), QStringLiteral("<h3>Title line</h3>"));
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lineText(1), QStringLiteral("Title line"));

    // Without a selection the word at the caret; on an empty line both tags, caret between.
    model.setCaretPosition({1, 2});
    TextCommands::tagSelection(model, QStringLiteral("b"));
    QCOMPARE(model.lines().lineText(1), QStringLiteral("<b>Title</b> line"));
    model.setCaretPosition({2, 0});
    TextCommands::tagSelection(model, QStringLiteral("li"));
    QCOMPARE(model.lines().lineText(2), QStringLiteral("<li></li>"));
    QCOMPARE(model.caret(), CodeBufferPosition(2, 4));
}

// While a macro is being recorded, surround leaves the text alone and adds no undo step;
// changeCase and the delete commands do their work in that state.
void tst_TextCommands::surroundDoesNothingWhileRecording()
{
    CodeEditModel model;
    model.setLines({"abc"});
    model.setSelection({0, 0}, {0, 3});
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    TextCommands::surround(model, QStringLiteral("<"), QStringLiteral(">"));
    QCOMPARE(model.lines().lineText(0), QStringLiteral("abc"));
    QVERIFY(!model.canUndo());
}

void tst_TextCommands::horizontalLineDropsTheSelection()
{
    CodeEditModel model;
    model.setLines({"<p>keep this</p>"});
    // Columns 3 to 11 hold "keep this". The rule goes in at the selection's end, column 12, and
    // the selection must be dropped first, since inserting over it would replace the text.
    model.setSelection({0, 3}, {0, 12});
    TextCommands::horizontalLine(model);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("<p>keep this<hr/></p>"));
    QVERIFY(!model.hasSelection());
    QCOMPARE(model.undoList().size(), 1);
    QCOMPARE(model.undoList().first()->description(), QStringLiteral("Paste"));
}

void tst_TextCommands::lineComments()
{
    const QStringList source{"int a;", "    // indented", "//b();", "c();", "last"};
    CodeEditModel model;
    model.setLines(source);

    // Without a selection the caret stays on its character.
    model.setCaretPosition({0, 4});
    TextCommands::commentSelection(model);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("//int a;"));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 6));
    QCOMPARE(model.undoList().first()->description(), QStringLiteral("Comment"));
    TextCommands::uncommentSelection(model);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("int a;"));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 4));
    // The newest undo step comes first in the list: its head was "Comment" after the first command
    // and is "Uncomment" now.
    QCOMPARE(model.undoList().first()->description(), QStringLiteral("Uncomment"));

    // An indented comment is not uncommented.
    model.setCaretPosition({1, 6});
    // Uncommenting takes away only a "//" at column 0. The marker here is at column 4, so neither
    // the text nor the number of undo steps may change.
    const int steps = model.undoList().size();
    TextCommands::uncommentSelection(model);
    QCOMPARE(model.lines().lineText(1), QStringLiteral("    // indented"));
    QCOMPARE(model.undoList().size(), steps);

    // A selection ending at column 0 of a line leaves that line out.
    model.setSelection({2, 3}, {4, 0});
    TextCommands::swapCommentSelection(model);
    QCOMPARE(model.lines().lines(),
             (QStringList{"int a;", "    // indented", "b();", "c();", "last"}));
    // The selection is widened to whole lines: its start goes from column 3 to 0. The next swap
    // uses it as it stands, and since "b();" now comes first without a marker, both lines are
    // commented.
    QCOMPARE(model.anchor(), CodeBufferPosition(2, 0));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(4, 0));
    TextCommands::swapCommentSelection(model);
    QCOMPARE(model.lines().lines(),
             (QStringList{"int a;", "    // indented", "//b();", "//c();", "last"}));
    // The first line decides, after its white space: an indented comment uncomments.
    model.setSelection({1, 0}, {3, 2});
    TextCommands::swapCommentSelection(model);
    QCOMPARE(model.lines().lines(),
             (QStringList{"int a;", "    // indented", "b();", "c();", "last"}));
}

// Each command gets its own model, so no state carries over from the one before. A failed check
// returns from the function, and the commands after it in the list are not run.
void tst_TextCommands::nothingChangesInAReadOnlyDocument()
{
    // The names are plain C strings because QVERIFY2 takes its message in that form; they tell
    // which command failed in the loop.
    const QList<QPair<const char *, Command>> commands{
            {"deleteBack",
             [](CodeEditModel &m) {
                 TextCommands::deleteBack(m);
             }},
            {"deleteForward",
             [](CodeEditModel &m) {
                 TextCommands::deleteForward(m, 3);
             }},
            {"deleteLine",
             [](CodeEditModel &m) {
                 TextCommands::deleteLine(m, INT_MAX);
             }},
            {"deleteSentence",
             [](CodeEditModel &m) {
                 TextCommands::deleteSentence(m);
             }},
            {"upper",
             [](CodeEditModel &m) {
                 TextCommands::changeCase(m, TextCommands::CaseChange::Upper);
             }},
            {"split",
             [](CodeEditModel &m) {
                 TextCommands::splitCase(m);
             }},
            {"sort",
             [](CodeEditModel &m) {
                 TextCommands::sortDescending(m);
             }},
            {"surround",
             [](CodeEditModel &m) {
                 TextCommands::tagSelection(m, "b");
             }},
            {"horizontalLine",
             [](CodeEditModel &m) {
                 TextCommands::horizontalLine(m);
             }},
            {"comment",
             [](CodeEditModel &m) {
                 TextCommands::swapCommentSelection(m);
             }},
    };
    for (const auto &command : commands) {
        CodeEditModel model;
        model.setLines({"camelCase one", "two", "three"});
        // The selection gives the commands that need one something to work on. Without it sorting
        // would do nothing anyway, and the test would not show that the read-only state held it
        // back.
        model.setSelection({0, 0}, {1, 2});
        model.setModState(CodeEditModel::ReadOnly, true);
        // The spy has to be connected before the command runs, as it counts only signals sent
        // after it was made.
        QSignalSpy announced(&model, &CodeEditModel::readOnlyFileEdit);
        command.second(model);
        QCOMPARE(model.text(), QStringLiteral("camelCase one\ntwo\nthree"));
        QVERIFY2(!model.canUndo(), command.first);
        // At least one announcement is asked for, not exactly one, so a command may make more than
        // one attempt to edit.
        QVERIFY2(announced.count() >= 1, command.first);
        // An edit that was refused must still be closed, or the depth would stay above zero.
        QCOMPARE(model.editDepth(), 0);
    }
}

// Suffixes come without their dot. One that is not known, "c++" among them, and an empty one both
// give OtherText, so the lookup has an answer for these too.
void tst_TextCommands::languageOfASuffix_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("language");

    QTest::newRow("CPP in capitals") << "CPP" << int(LanguageSettings::CAndCpp);
    QTest::newRow("hh") << "hh" << int(LanguageSettings::CAndCpp);
    QTest::newRow("java") << "java" << int(LanguageSettings::Java);
    QTest::newRow("asm") << "asm" << int(LanguageSettings::Assembly);
    QTest::newRow("S") << "S" << int(LanguageSettings::Assembly);
    QTest::newRow("inc") << "inc" << int(LanguageSettings::Assembly);
    QTest::newRow("no suffix") << "" << int(LanguageSettings::OtherText);
    QTest::newRow("c++ is not one of them") << "c++" << int(LanguageSettings::OtherText);
    QTest::newRow("txt") << "txt" << int(LanguageSettings::OtherText);
}

void tst_TextCommands::languageOfASuffix()
{
    QFETCH(QString, suffix);
    QFETCH(int, language);
    QCOMPARE(int(LanguageSettings::languageForSuffix(suffix)), language);
}

// Semicolon, colon and comma separate the numbers, and blanks around a number are ignored. Parts
// that are empty are skipped, so ",," gives an empty list and not zeros.
void tst_TextCommands::columnGuides_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("guides");

    QTest::newRow("three separators") << "80;100:120" << QList<int>{80, 100, 120};
    QTest::newRow("commas and blanks") << "72, 80" << QList<int>{72, 80};
    QTest::newRow("two commas") << ",," << QList<int>{};
    QTest::newRow("empty") << "" << QList<int>{};
    // A bad entry is dropped alone and the numbers around it are kept. Negative numbers count as
    // bad, and "0x10" is not read as a hexadecimal 16.
    QTest::newRow("junk is dropped") << "80;wide;-4;0x10;120" << QList<int>{80, 120};
}

void tst_TextCommands::columnGuides()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, guides);
    QCOMPARE(LanguageSettings::parseColumnGuides(text), guides);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_TextCommands)
#include "tst_textcommands.moc"
