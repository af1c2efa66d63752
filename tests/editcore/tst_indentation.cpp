// Indentation on the editing model: smart indentation read from real C above the caret, the
// line breaks with auto and smart indentation, Tab and Backtab on the caret, on stream and
// block selections, and tabify and untabify with the widths they must keep.

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/editingkeys.h"
#include "editcore/textcommands/indentation.h"
#include "testregistry.h"

#include <QTest>

// Runs the indentation commands on a CodeEditModel built inside the test and compares text, caret,
// selection and undo list with what is expected. A slot ending in _data declares columns and rows;
// Qt Test then runs the slot of the same name once per row, which fetches the columns by name.
// setUpIndentModel fixes the widths and smartRules switches on smart indentation, while a default
// IndentRules stands for automatic indentation. The keystroke macro is static and outlives the
// models, so cleanup resets it between rows.
class tst_Indentation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void smartIndentReadsTheLinesAbove_data();
    void smartIndentReadsTheLinesAbove();
    void aTypedBraceIsReindentedOnlyWhenAlone_data();
    void aTypedBraceIsReindentedOnlyWhenAlone();
    void smartIndentJoinsTheCallersStep();
    void enterWithAutoIndentation_data();
    void enterWithAutoIndentation();
    void lineBreakCommands();
    void enterInOverwriteModeInsertsNothing();
    void tabTypesIndentationToTheNextLevel_data();
    void tabTypesIndentationToTheNextLevel();
    void tabAndBacktabOverSelectedLines();
    void tabAndBacktabOverABlock();
    void backtabWithoutSelectionMovesTheCaret_data();
    void backtabWithoutSelectionMovesTheCaret();
    void tabifyAndUntabify_data();
    void tabifyAndUntabify();
    void tabifyTakesTheSelectedLines();
    void tabifyKeepsTheCaretsColumn();
};

namespace {

// A model with tab stops and indentation levels of four columns, written with blanks.
void setUpIndentModel(CodeEditModel &model, const QStringList &lines, bool tabs = false)
{
    // Tab stops and levels are equally wide, so one level written with tabs is exactly one tab
    // character. Loading the lines leaves no undo step, which lets the tests expect a list of size
    // 1 after a single command.
    model.setTabSize(4);
    model.setIndentSize(4);
    model.setUseTabs(tabs);
    model.setLines(lines);
}

IndentRules smartRules(bool openingBraceIndented = false, bool closingBraceIndented = false)
{
    IndentRules rules;
    rules.indentMode = IndentRules::SmartIndent;
    // Index 0 belongs to the opening brace and index 1 to the closing one. When set, a brace typed
    // alone stays at the block's indentation instead of going back a level.
    rules.braceOptions[0] = openingBraceIndented;
    rules.braceOptions[1] = closingBraceIndented;
    return rules;
}

} // namespace

void tst_Indentation::cleanup()
{
    // Qt Test calls this after every row, even when a failed QCOMPARE has already left the test
    // early. Without it, steps recorded in one row would add to the count in the next.
    KeystrokeMacro::setState(KeystrokeMacro::Off);
    KeystrokeMacro::clear();
}

void tst_Indentation::smartIndentReadsTheLinesAbove_data()
{
    QTest::addColumn<QStringList>("above");
    // A width in columns, not a number of characters: 8 stands for eight blanks or two tabs.
    QTest::addColumn<int>("expected");

    QTest::newRow("after if") << QStringList{"if (ready)"} << 4;
    // The if already stands at 4, and the statement it governs goes one level deeper: 4 + 4 = 8.
    QTest::newRow("if inside a function body")
            << QStringList{"int ring_put(uint8_t byte)", "{", "    if (next == tail)"} << 8;
    QTest::newRow("for with semicolons is a statement")
            << QStringList{"for (i = 0; i < n; i++)"} << 0;
    QTest::newRow("a brace in a line comment does not count") << QStringList{"int a; // {"} << 0;
    QTest::newRow("a brace in a string does") << QStringList{"char *s = \"{\";"} << 4;
    // With no statement to take a width from, the open braces are counted: 2 levels of 4 columns
    // give 8.
    QTest::newRow("no statement above: level times the indentation") << QStringList{"{", "{"} << 8;
    // The semicolon completes what the if governs, so the next line returns to the column of the
    // if, not to the 4 of the line just above.
    QTest::newRow("a statement ends the one-statement indent")
            << QStringList{"if (x)", "    a();"} << 0;
    // One semicolon closes both open ifs at once: from column 8 the next line goes to 0, not back
    // to 4.
    QTest::newRow("nested one-statement indents end together")
            << QStringList{"if (a)", "    if (b)", "        c();"} << 0;
    QTest::newRow("else after the statement") << QStringList{"if (a)", "    b();", "else"} << 4;
    QTest::newRow("statements keep their level")
            << QStringList{"void f(void)", "{", "    int x;", "    x = 1;"} << 4;
    QTest::newRow("a blank line says nothing")
            << QStringList{"void f(void)", "{", "    int x;", ""} << 4;
    // The closing brace and the opening one cancel out, so the width is that of the last line plus
    // one level: 4 + 4 = 8.
    QTest::newRow("} else { closes one block and opens the next")
            << QStringList{"    if (x) {", "        a();", "    } else {"} << 8;
    // The braces balance within their line and leave no level open for the lines after it.
    QTest::newRow("a brace pair on one line")
            << QStringList{"static const int table[] = {1, 2};", "int y;"} << 0;
    QTest::newRow("the block after a closing brace")
            << QStringList{"if (a)", "{", "    b();", "}"} << 0;
    // The brace stands inside the comment and opens nothing. The width comes from the seven blanks
    // that start the last line, so it need not be a multiple of four.
    QTest::newRow("a reference line in a block comment's tail")
            << QStringList{"    /* {", "       still a comment */ x = 1;"} << 7;
}

void tst_Indentation::smartIndentReadsTheLinesAbove()
{
    QFETCH(QStringList, above);
    QFETCH(int, expected);
    // Enter at the end of the last line above: the new line gets its width from them.
    for (const bool tabs : {false, true}) {
        // A new model for each way of writing indentation, so that the undo list starts empty both
        // times. The lines above keep their blanks in either case; the tabs setting concerns what
        // the command writes.
        CodeEditModel model;
        setUpIndentModel(model, above, tabs);
        const int last = above.size() - 1;
        model.setCaretPosition({last, model.lines().lineLength(last)});
        // The second argument is the overwrite mode; with false, Enter really breaks the line.
        TextCommands::enter(model, false, smartRules());
        QCOMPARE(model.lineCount(), above.size() + 1);
        // makeIndentation spells the expected width in the current style, so one table serves both
        // passes.
        QCOMPARE(model.lines().lineText(last + 1), model.makeIndentation(tabs, 0, expected));
        // Compared as a visual position because the caret's own column counts characters: at width
        // 8 it is 8 with blanks but 2 with tabs.
        QCOMPARE(model.visualPosition(model.caret()), CodeBufferPosition(last + 1, expected));
        // The line break and the indentation must form a single step, otherwise the one undo below
        // would leave the break behind.
        QCOMPARE(model.undoList().size(), 1);
        QVERIFY(model.undo());
        QCOMPARE(model.lines().lines(), above);
    }
}

void tst_Indentation::aTypedBraceIsReindentedOnlyWhenAlone_data()
{
    QTest::addColumn<QStringList>("above");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("openingBraceIndented");
    QTest::addColumn<bool>("closingBraceIndented");
    // The whole line after the command, including blanks behind the brace.
    QTest::addColumn<QString>("expected");

    const QStringList ifLine{"if (x)"};
    // The brace belongs to the if rather than being a statement under it, so it lines up with the
    // if at column 0.
    QTest::newRow("{ under if goes back") << ifLine << "    {" << false << false << "{";
    QTest::newRow("{ under if stays with the option")
            << ifLine << "    {" << true << false << "    {";
    const QStringList body{"void f(void)", "{", "    x();"};
    // The body stands at 4 and the brace ends it, so the line drops one level to 0.
    QTest::newRow("} closes the block") << body << "    }" << false << false << "}";
    QTest::newRow("} stays with the option") << body << "    }" << false << true << "    }";
    QTest::newRow("} after text stays") << body << "    x(); }" << false << false << "    x(); }";
    // Trailing blanks do not stop a brace from counting as alone. Just the two blanks in front go;
    // the two behind it stay.
    QTest::newRow("a brace typed with blanks after it")
            << body << "  }  " << false << false << "}  ";
    QTest::newRow("another character") << ifLine << "    x" << false << false << "    x";
}

void tst_Indentation::aTypedBraceIsReindentedOnlyWhenAlone()
{
    QFETCH(QStringList, above);
    QFETCH(QString, line);
    QFETCH(bool, openingBraceIndented);
    QFETCH(bool, closingBraceIndented);
    QFETCH(QString, expected);
    CodeEditModel model;
    // The line under test comes right after the context, so its index is above.size().
    setUpIndentModel(model, QStringList(above) << line);
    // The caret stands just after the last non-blank character typed.
    const int typed = int(line.trimmed().size() ? line.lastIndexOf(line.trimmed().back()) : 0);
    // For "  }  " the brace is at index 2 and the caret goes to 3. The command shortens the line
    // from 5 characters to 3, so the caret has to end at 3 - 2 = 1.
    model.setCaretPosition({above.size(), typed + 1});
    TextCommands::smartIndent(model, smartRules(openingBraceIndented, closingBraceIndented), false);
    QCOMPARE(model.lines().lineText(above.size()), expected);
    // The caret stays just after the brace.
    QCOMPARE(model.caret().column, typed + 1 + int(expected.size() - line.size()));
    // The character before the caret must still be the typed one; landing among the blanks would
    // put the next keystroke in the wrong place.
    QVERIFY(model.lines().lineText(above.size()).at(model.caret().column - 1) != QLatin1Char(' '));
}

void tst_Indentation::smartIndentJoinsTheCallersStep()
{
    CodeEditModel model;
    setUpIndentModel(model, {"void f(void)", "{", "    x();", "    "});
    model.setCaretPosition({3, 4});
    // The outer edit stays open across the insertion and the reindentation. The edit made by
    // smartIndent joins it instead of adding a step of its own.
    model.beginEdit(0, CodeEditTransaction::Typing);
    model.insertText(model.caret(), QStringLiteral("}"));
    TextCommands::smartIndent(model, smartRules(), false);
    model.endEdit(0);
    QCOMPARE(model.lines().lineText(3), QStringLiteral("}"));
    QCOMPARE(model.caret(), CodeBufferPosition(3, 1));
    QCOMPARE(model.undoList().size(), 1);
    QVERIFY(model.undo());
    // One undo takes back both changes: the brace goes and the four blanks that were removed
    // return.
    QCOMPARE(model.lines().lineText(3), QStringLiteral("    "));

    // Without smart indentation nothing moves.
    IndentRules automatic;
    // The line is "    " again after the undo, so the same brace is typed once more, this time
    // under the default rules.
    model.setCaretPosition({3, 4});
    model.insertText(model.caret(), QStringLiteral("}"));
    TextCommands::smartIndent(model, automatic, true);
    QCOMPARE(model.lines().lineText(3), QStringLiteral("    }"));
}

void tst_Indentation::enterWithAutoIndentation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QStringList>("expected");
    // A buffer position, so its column counts characters; on an empty line it can lie beyond the
    // text.
    QTest::addColumn<CodeBufferPosition>("caret");

    // The caret splits "foo" after "fo". The new line copies the four blanks of the old one, and
    // the caret stands behind them.
    QTest::newRow("inside the text") << "    foo" << 6 << false << QStringList{"    fo", "    o"}
                                     << CodeBufferPosition(1, 4);
    // Two blanks stay on the first line and two move down. The moved ones count towards the
    // indentation, so the new line gets 4 columns and not 2 + 4 = 6.
    QTest::newRow("inside the indentation merges with it")
            << "    foo" << 2 << false << QStringList{"  ", "    foo"} << CodeBufferPosition(1, 4);
    // The new line stays empty rather than receiving trailing blanks, yet the caret stands at
    // column 4, where typing goes on.
    QTest::newRow("an indented empty line keeps the caret's column")
            << "    " << 4 << false << QStringList{"    ", ""} << CodeBufferPosition(1, 4);
    // The copied tab is not written on an empty line either, so the caret's column is the full
    // width of 4 instead of one character.
    QTest::newRow("at the line's end")
            << "\tint x;" << 7 << true << QStringList{"\tint x;", ""} << CodeBufferPosition(1, 4);
    // The text broken off starts with a blank. The caret goes behind it, to the first character
    // that is not blank: two tabs and one blank make column 3.
    QTest::newRow("tabs") << "\t\tx = 1;" << 3 << true << QStringList{"\t\tx", "\t\t = 1;"}
                          << CodeBufferPosition(1, 3);
    // Here the whole line moves down with its own indentation, and the caret stays at column 0
    // rather than jumping to the text.
    QTest::newRow("at column 0") << "    foo" << 0 << false << QStringList{"", "    foo"}
                                 << CodeBufferPosition(1, 0);
}

void tst_Indentation::enterWithAutoIndentation()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(bool, tabs);
    QFETCH(QStringList, expected);
    QFETCH(CodeBufferPosition, caret);
    CodeEditModel model;
    setUpIndentModel(model, {line}, tabs);
    model.setCaretPosition({0, column});
    // Recording has to be on before the command runs, since the checks below read what it left in
    // the macro.
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    TextCommands::enter(model, false, IndentRules());
    QCOMPARE(model.lines().lines(), expected);
    QCOMPARE(model.caret(), caret);
    QCOMPARE(model.undoList().size(), 1);
    // Enter is recorded as one command. The insertions it makes on the way must not show up as
    // steps, or playback would repeat them.
    QCOMPARE(KeystrokeMacro::steps().size(), 1);
    QCOMPARE(KeystrokeMacro::steps().first().command, int(KeystrokeMacro::Enter));
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), QStringList{line});
}

void tst_Indentation::lineBreakCommands()
{
    const QStringList source{"int main(void)", "{", "    return 0;", "}"};
    CodeEditModel model;
    setUpIndentModel(model, source);

    // Control+Enter breaks the line and leaves the caret where it was.
    model.setCaretPosition({2, 10});
    // Column 10 lies just behind "return". The rest, " 0;", keeps its leading blank after the four
    // copied ones, so the new line starts with five blanks.
    TextCommands::breakLine(model, false, IndentRules());
    QCOMPARE(model.lines().lines(),
             (QStringList{"int main(void)", "{", "    return", "     0;", "}"}));
    QCOMPARE(model.caret(), CodeBufferPosition(2, 10));
    // Every part of this test undoes its command, so the next one starts from the source lines
    // again.
    QVERIFY(model.undo());

    // A new line below the caret line, indented like it.
    model.setCaretPosition({2, 2});
    // The caret stands inside the indentation, but its column does not matter: the line stays
    // whole and the new one follows it.
    TextCommands::insertLineBelow(model, false, IndentRules());
    QCOMPARE(model.lines().lines(), (QStringList{"int main(void)", "{", "    return 0;", "", "}"}));
    // The line itself is empty; the indentation exists just as the caret's column until something
    // is typed.
    QCOMPARE(model.caret(), CodeBufferPosition(3, 4));
    QVERIFY(model.undo());

    // A new line above it, the caret on it; with smart indentation it is indented too.
    model.setCaretPosition({2, 6});
    TextCommands::insertLineAbove(model, false, IndentRules());
    QCOMPARE(model.lines().lines(), (QStringList{"int main(void)", "{", "", "    return 0;", "}"}));
    QCOMPARE(model.caret().line, 2);
    // The two earlier commands were undone and no longer count, so a size of 1 belongs to this
    // command alone.
    QCOMPARE(model.undoList().size(), 1);
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), source);

    // A selection goes first, in the same step.
    model.setSelection({2, 4}, {2, 13});
    // Columns 4 to 13 hold "return 0;", so removing the selection leaves the four blanks of that
    // line, and the empty line comes below them.
    TextCommands::insertLineBelow(model, false, IndentRules());
    QCOMPARE(model.lines().lines(), (QStringList{"int main(void)", "{", "    ", "", "}"}));
    QCOMPARE(model.undoList().size(), 1);
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), source);
}

void tst_Indentation::enterInOverwriteModeInsertsNothing()
{
    CodeEditModel model;
    setUpIndentModel(model, {"    first", "second", "third"});
    model.setCaretPosition({0, 7});
    // In overwrite mode Enter just moves the caret to the next line, so text and undo list must
    // stay untouched.
    TextCommands::enter(model, true, IndentRules());
    QCOMPARE(model.text(), QStringLiteral("    first\nsecond\nthird"));
    QVERIFY(!model.canUndo());
    // At the first line's indentation, past the end of nothing: "second" is long enough.
    QCOMPARE(model.caret(), CodeBufferPosition(1, 4));
    IndentRules none;
    none.indentMode = IndentRules::NoIndent;
    TextCommands::enter(model, true, none);
    QCOMPARE(model.caret(), CodeBufferPosition(2, 0));
}

void tst_Indentation::tabTypesIndentationToTheNextLevel_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QString>("expected");
    // Counted in characters, so a tab adds 1 however wide it is shown.
    QTest::addColumn<int>("caretColumn");

    // From column 5 the next multiple of 4 is 8, hence 3 blanks.
    QTest::newRow("visual column 5 gets 3 columns")
            << "abcdefgh" << 5 << false << "abcde   fgh" << 8;
    QTest::newRow("at a level gets a whole level")
            << "abcdefgh" << 4 << false << "abcd    efgh" << 8;
    // The tab covers the same three columns as the blanks in the first row but is one character,
    // so the caret goes from 5 to 6.
    QTest::newRow("with tabs") << "abcdefgh" << 5 << true << "abcde\tfgh" << 6;
    // The run starts at visual column 2 and has to reach 8, the level after 4. Tabs from 2 to 4
    // and from 4 to 8 replace the two blanks, so the character column stays 4.
    QTest::newRow("blanks before the caret join the tab")
            << "ab  cd" << 4 << true << "ab\t\tcd" << 4;
    // The caret is at visual column 4 and the next level is 8. The tab in front is part of the run
    // and is rewritten in the current style, giving eight blanks.
    QTest::newRow("after a tab") << "\tx" << 1 << false << "        x" << 8;
}

void tst_Indentation::tabTypesIndentationToTheNextLevel()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(bool, tabs);
    QFETCH(QString, expected);
    QFETCH(int, caretColumn);
    CodeEditModel model;
    setUpIndentModel(model, {line}, tabs);
    model.setCaretPosition({0, column});
    // The second argument says whether preprocessor lines are indented as well; with a plain caret
    // there are no selected lines for it to decide on.
    TextCommands::tab(model, true);
    QCOMPARE(model.lines().lineText(0), expected);
    QCOMPARE(model.caret(), CodeBufferPosition(0, caretColumn));
    QCOMPARE(model.undoList().size(), 1);
    // Tab at the caret counts as typing, unlike Tab over several lines, which is described as
    // "Indent".
    QCOMPARE(model.undoList().first()->description(), QStringLiteral("Typing"));

    // A selection on one line goes first.
    model.setLines({"int value;"});
    model.setSelection({0, 4}, {0, 9});
    // Deleting "value" leaves "int ;" with the caret at 4, so the goal is 8. With tabs, the stops
    // at 4 and 8 take two of them.
    TextCommands::tab(model, true);
    // The blank before the caret joins: five columns from column 3.
    QCOMPARE(model.lines().lineText(0),
             tabs ? QStringLiteral("int\t\t;") : QStringLiteral("int     ;"));
}

void tst_Indentation::tabAndBacktabOverSelectedLines()
{
    const QStringList source{"#include <a.h>", "int a;", "", "  int b;", "#define X 1", "tail"};
    CodeEditModel model;
    setUpIndentModel(model, source);
    // The selection ends at column 0 of the last line, which therefore is not part of it: "tail"
    // keeps its place.
    model.setSelection({0, 2}, {5, 0});
    // With false, lines starting with # stay where they are. The empty line gets no blanks in
    // either mode.
    TextCommands::tab(model, false);
    QCOMPARE(model.lines().lines(),
             (QStringList{
                     "#include <a.h>", "    int a;", "", "      int b;", "#define X 1", "tail"}));
    // The selection grows to whole lines, from column 0 of the first to the start of the line
    // after the last, so that a repeated Tab or Backtab works on the same lines.
    QCOMPARE(model.anchor(), CodeBufferPosition(0, 0));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(5, 0));
    QCOMPARE(model.caret(), CodeBufferPosition(5, 0));
    QCOMPARE(model.undoList().first()->description(), QStringLiteral("Indent"));

    // With preprocessor lines, they are indented too; then Backtab takes one level off.
    QVERIFY(model.undo());
    model.setSelection({0, 0}, {4, 3});
    TextCommands::tab(model, true);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("    #include <a.h>"));
    QCOMPARE(model.lines().lineText(4), QStringLiteral("    #define X 1"));
    // Works on the selection that Tab left behind, which is why no new one is set in between.
    TextCommands::backtab(model);
    QCOMPARE(model.lines().lines(), source);
    QCOMPARE(model.undoList().first()->description(), QStringLiteral("Outdent"));
    QCOMPARE(model.anchor(), CodeBufferPosition(0, 0));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(5, 0));

    // Up to the document's end: the last line is in, and the selection ends where it does.
    model.setSelection({4, 0}, {5, 2});
    // There is no following line to extend to, so the end is the length of the indented line: 4 +
    // 4 = 8.
    TextCommands::tab(model, true);
    QCOMPARE(model.lines().lineText(5), QStringLiteral("    tail"));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(5, 8));
}

void tst_Indentation::tabAndBacktabOverABlock()
{
    // Columns 4 to 6 of four lines; two lines have only two blanks before the block.
    CodeEditModel model;
    setUpIndentModel(model, {"    abcdef", "  xyabcdef", "    ab", "      abcd"});
    model.setSelectionMode(CodeEditModel::BlockSelection);
    model.setSelection({0, 4}, {3, 6});
    TextCommands::backtab(model);
    QCOMPARE(model.lines().lines(),
             (QStringList{"    abcdef", "  xyabcdef", "    ab", "      abcd"}));
    // Only the columns blank on every line go: none here, because of "xy".
    model.setSelection({2, 4}, {3, 6});
    // Both lines are blank from column 0 to 4, so a whole level can go and the left edge moves
    // from 4 to 0.
    TextCommands::backtab(model);
    QCOMPARE(model.lines().lines(), (QStringList{"    abcdef", "  xyabcdef", "ab", "  abcd"}));
    // The selection moves along by the four columns removed, from 4 and 6 to 0 and 2, and still
    // covers the same text.
    QCOMPARE(model.anchorVisual(), CodeBufferPosition(2, 0));
    QCOMPARE(model.selectionEndVisual(), CodeBufferPosition(3, 2));
    QCOMPARE(model.caret(), CodeBufferPosition(3, 2));
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lineText(2), QStringLiteral("    ab"));

    // Two blanks before the block: the block moves two columns, the selection with it.
    model.setLines({"  ab", "  cd", "  ef"});
    model.setSelectionMode(CodeEditModel::BlockSelection);
    model.setSelection({0, 2}, {2, 3});
    // A full level would be four columns, but just two are blank in front of the block, so Backtab
    // takes those two.
    TextCommands::backtab(model);
    QCOMPARE(model.lines().lines(), (QStringList{"ab", "cd", "ef"}));
    QCOMPARE(model.anchorVisual(), CodeBufferPosition(0, 0));
    QCOMPARE(model.selectionEndVisual(), CodeBufferPosition(2, 1));

    // Tab widens the block's lines at its left column to the next level.
    model.setSelection({0, 1}, {2, 2});
    // The left edge at column 1 moves to the next level, 4, by inserting three blanks. The right
    // edge moves by the same three, from 2 to 5.
    TextCommands::tab(model, true);
    QCOMPARE(model.lines().lines(), (QStringList{"a   b", "c   d", "e   f"}));
    QCOMPARE(model.anchorVisual(), CodeBufferPosition(0, 4));
    QCOMPARE(model.selectionEndVisual(), CodeBufferPosition(2, 5));
    QCOMPARE(model.getSelectedText(), QStringLiteral("b\nd\nf"));
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lines(), (QStringList{"ab", "cd", "ef"}));

    // A multi-line caret gets blanks to the next level on every line.
    model.setSelectionMode(CodeEditModel::BlockSelection);
    // Both corners have the same column, so the block is zero columns wide: it selects nothing but
    // still spans three lines.
    model.setSelection({0, 1}, {2, 1});
    TextCommands::tab(model, true);
    QCOMPARE(model.lines().lines(), (QStringList{"a   b", "c   d", "e   f"}));
}

void tst_Indentation::backtabWithoutSelectionMovesTheCaret_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected");

    QTest::newRow("9 to 8") << 9 << 8;
    // Already on a level, the caret goes to the one before it instead of staying.
    QTest::newRow("8 to 4") << 8 << 4;
    QTest::newRow("1 to 0") << 1 << 0;
    QTest::newRow("0 stays") << 0 << 0;
}

void tst_Indentation::backtabWithoutSelectionMovesTheCaret()
{
    QFETCH(int, column);
    QFETCH(int, expected);
    CodeEditModel model;
    setUpIndentModel(model, {"abcdefghijkl"});
    model.setCaretPosition({0, column});
    // Without a selection Backtab is a caret movement, so it must leave neither a changed line nor
    // an undo step.
    TextCommands::backtab(model);
    QCOMPARE(model.caret(), CodeBufferPosition(0, expected));
    QCOMPARE(model.lines().lineText(0), QStringLiteral("abcdefghijkl"));
    QVERIFY(!model.canUndo());
}

void tst_Indentation::tabifyAndUntabify_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<bool>("leadingOnly");
    QTest::addColumn<QString>("expected");

    // The blanks run from column 1 to 8 and pass the stops at 4 and 8, which gives two tabs.
    QTest::newRow("a and seven blanks") << "a       b" << true << false << "a\t\tb";
    // The blank goes from column 2 to 3; the next stop is 4, and a tab would push the "c" out of
    // place.
    QTest::newRow("blanks short of a stop stay") << "ab c" << true << false << "ab c";
    // From column 2 the tab reaches 4, so it becomes two blanks, not four.
    QTest::newRow("untabify a tab at column 2") << "ab\tc" << false << false << "ab  c";
    // Every run reaches the same column with as many tabs as fit, single blanks too.
    QTest::newRow("every run") << "        x = 1;    // one" << true << false
                               << "\t\tx =\t1;\t  // one";
    // The blanks inside the string and the tab before the comment lie behind the first text, where
    // leadingOnly keeps the command out.
    QTest::newRow("indentation only")
            << "        s = \"a    b\";\t// two" << true << true << "\t\ts = \"a    b\";\t// two";
    QTest::newRow("untabify the indentation only")
            << "\t\tputs(\"\t\");" << false << true << "        puts(\"\t\");";
    QTest::newRow("a trailing run") << "x   " << true << false << "x\t";
    // No-break spaces take up columns 1 and 2 but end a run. The ordinary blanks go from 3 to 8,
    // with a first tab to 4 and a second to 8.
    QTest::newRow("no-break spaces stay") << QString::fromUtf8("a\u00a0\u00a0     b") << true
                                          << false << QString::fromUtf8("a\u00a0\u00a0\t\tb");
    QTest::newRow("a carriage return stays") << "x;      \r" << true << false << "x;\t\t\r";
}

void tst_Indentation::tabifyAndUntabify()
{
    QFETCH(QString, line);
    QFETCH(bool, tabs);
    QFETCH(bool, leadingOnly);
    QFETCH(QString, expected);
    CodeEditModel model;
    setUpIndentModel(model, {"before", line, "after"});
    if (tabs)
        TextCommands::tabify(model, 1, 1, leadingOnly);
    else
        TextCommands::untabify(model, 1, 1, leadingOnly);
    QCOMPARE(model.lines().lineText(1), expected);
    // Holds for each row, since a run may be respelled but must end where it did. In "every run"
    // the four blanks from column 14 to 18 become a tab to 16 and two blanks.
    QCOMPARE(model.visualWidth(expected), model.visualWidth(line));
    // A line that needs no change must not leave an empty step, so there is nothing to describe or
    // undo in this case.
    if (expected == line) {
        QVERIFY(!model.canUndo());
        return;
    }
    QCOMPARE(model.undoList().first()->description(),
             tabs ? QStringLiteral("Tabify") : QStringLiteral("Untabify"));
    QVERIFY(model.undo());
    QCOMPARE(model.lines().lineText(1), line);
}

void tst_Indentation::tabifyTakesTheSelectedLines()
{
    CodeEditModel model;
    QStringList lines;
    for (int i = 0; i < 8; ++i)
        lines << QStringLiteral("        line");
    setUpIndentModel(model, lines);
    model.setSelection({3, 4}, {6, 0});
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    TextCommands::tabify(model);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(model.lines().lineText(i),
                 i >= 3 && i <= 6 ? QStringLiteral("\t\tline") : QStringLiteral("        line"));
    }
    QVERIFY(!model.hasSelection());
    // Recording was on, but the command adds no step to the macro.
    QVERIFY(KeystrokeMacro::steps().isEmpty());
    // Without a selection, the caret line; lines outside the document are passed over.
    model.setCaretPosition({0, 0});
    TextCommands::tabify(model);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("\t\tline"));
    // The range is cut to the document. Lines still written with blanks pass unchanged, so the
    // result equals the starting lines.
    TextCommands::untabify(model, -5, 100);
    QCOMPARE(model.lines().lines(), lines);
}

void tst_Indentation::tabifyKeepsTheCaretsColumn()
{
    CodeEditModel model;
    setUpIndentModel(model, {"        value;"});
    // Column 9 is just behind the "v": eight blanks and one letter. Afterwards two tabs and the
    // letter make character column 3 at the same visual column.
    model.setCaretPosition({0, 9});
    TextCommands::tabify(model, 0, 0);
    QCOMPARE(model.lines().lineText(0), QStringLiteral("\t\tvalue;"));
    QCOMPARE(model.visualPosition(model.caret()), CodeBufferPosition(0, 9));
    QCOMPARE(model.caret(), CodeBufferPosition(0, 3));
}

QTEST_GUILESS_MAIN(tst_Indentation)
#include "tst_indentation.moc"
