// The line, word and conversion commands on the editing model: moving, transposing, joining
// and duplicating lines, swapping words, camel case, casts, HTML and string conversion, the
// XML tidy, and the text queries around the caret. Each change is one undo step.

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/clipboardtext.h"
#include "editcore/textcommands/linecommands.h"
#include "editcore/textcommands/markup.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Most checks here are rows of a table: load lines, place a caret or selection, run a command by
// name, then compare text, caret and undo list. The remaining tests cover what a row can't
// express, such as read-only documents, macro recording, caret queries and the XML tidy. Keystroke
// macro state is shared by the whole process, so it is reset after every test. The tidy tests that
// rely on xmllint skip themselves when it is not installed.
class tst_LineCommands : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void commands_data();
    void commands();
    void movingLinesIsUndoneWithCaretAndSelection();
    void movingLinesInAReadOnlyDocumentMovesOnlyTheCaret();
    void camelCase_data();
    void camelCase();
    void stringLiteral();
    void castDoesNothingWhileRecording();
    void queries();
    void tidyIsWellFormedAndKeepsText();
    void tidyDeclaresTheSaveEncodingAndWraps_data();
    void tidyDeclaresTheSaveEncodingAndWraps();
    void tidyLeavesMalformedDocumentsAlone_data();
    void tidyLeavesMalformedDocumentsAlone();
};

namespace {

using LineCommand = std::function<void(CodeEditModel &)>;

// Maps the command names used in the data rows to calls with fixed arguments. The map is built on
// the first call and then shared by all rows. A new row needs its name here, or commands() fails
// before running anything.
const QMap<QString, LineCommand> &lineCommands()
{
    static const QMap<QString, LineCommand> commands{
            {"down",
             [](CodeEditModel &m) {
                 // The flag gives the direction: true moves the lines down, false moves them up.
                 TextCommands::moveSelectedLines(m, true);
             }},
            {"up",
             [](CodeEditModel &m) {
                 TextCommands::moveSelectedLines(m, false);
             }},
            {"transposeLines",
             [](CodeEditModel &m) {
                 TextCommands::transposeLines(m);
             }},
            {"transposeWords",
             [](CodeEditModel &m) {
                 TextCommands::transposeWords(m);
             }},
            {"uncomment",
             [](CodeEditModel &m) {
                 TextCommands::uncommentSelection(m);
             }},
            {"swapComment",
             [](CodeEditModel &m) {
                 TextCommands::swapCommentSelection(m);
             }},
            {"surround",
             [](CodeEditModel &m) {
                 TextCommands::surround(m, QStringLiteral("("), QStringLiteral(")"));
             }},
            {"listItem",
             [](CodeEditModel &m) {
                 TextCommands::tagSelection(m, "li");
             }},
            {"join",
             [](CodeEditModel &m) {
                 // A count of 0 joins the selected lines, or the caret's line with the next one
                 // when nothing is selected. With the last argument true, no blank is put between
                 // the joined parts.
                 TextCommands::joinLines(m, 0, false);
             }},
            {"join3",
             [](CodeEditModel &m) {
                 TextCommands::joinLines(m, 3, false);
             }},
            {"joinTight",
             [](CodeEditModel &m) {
                 TextCommands::joinLines(m, 0, true);
             }},
            {"duplicate",
             [](CodeEditModel &m) {
                 TextCommands::duplicateLine(m);
             }},
            {"camel",
             [](CodeEditModel &m) {
                 TextCommands::camelcase(m);
             }},
            {"castInt",
             [](CodeEditModel &m) {
                 TextCommands::cast(m, QStringLiteral("int"));
             }},
            {"castLong",
             [](CodeEditModel &m) {
                 TextCommands::cast(m, QStringLiteral("long"));
             }},
            {"html",
             [](CodeEditModel &m) {
                 TextCommands::convertToHtml(m);
             }},
            {"string",
             [](CodeEditModel &m) {
                 TextCommands::convertToString(m);
             }},
            {"textStart",
             [](CodeEditModel &m) {
                 TextCommands::textStart(m);
             }},
    };
    return commands;
}

} // namespace

// Qt Test calls this after each test function and each data row, even when a check failed and
// returned early. Without it, a test that leaves the macro recording would change how later
// commands behave.
void tst_LineCommands::cleanup()
{
    KeystrokeMacro::setState(KeystrokeMacro::Off);
    KeystrokeMacro::clear();
}

void tst_LineCommands::commands_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<CodeBufferPosition>("anchor"); // unset: no selection
    QTest::addColumn<CodeBufferPosition>("caret");  // or the selection's end
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<CodeBufferPosition>("expectedCaret");

    // A default-constructed position counts as unset, and commands() takes that as the sign to
    // place a caret instead of a selection.
    const CodeBufferPosition none;
    const QStringList four{"zero", "one", "two", "three"};
    const QStringList six{"l0", "l1", "l2", "l3", "l4", "l5"};
    QTest::newRow("line down") << four << none << CodeBufferPosition(1, 2) << "down"
                               << QStringList{"zero", "two", "one", "three"}
                               << CodeBufferPosition(2, 2);
    QTest::newRow("line down stops above the last line")
            << four << none << CodeBufferPosition(2, 1) << "down" << four
            << CodeBufferPosition(2, 1);
    QTest::newRow("line up on line 0 does nothing")
            << four << none << CodeBufferPosition(0, 3) << "up" << four << CodeBufferPosition(0, 3);
    QTest::newRow("line up") << four << none << CodeBufferPosition(2, 0) << "up"
                             << QStringList{"zero", "two", "one", "three"}
                             << CodeBufferPosition(1, 0);
    QTest::newRow("selection ending at column 0 leaves its last line")
            << six << CodeBufferPosition(2, 0) << CodeBufferPosition(4, 0) << "down"
            << QStringList{"l0", "l1", "l4", "l2", "l3", "l5"} << CodeBufferPosition(5, 0);
    QTest::newRow("selection with a column takes its last line")
            << six << CodeBufferPosition(2, 1) << CodeBufferPosition(4, 0) << "up"
            << QStringList{"l0", "l2", "l3", "l4", "l1", "l5"} << CodeBufferPosition(3, 0);
    // The caret's line changes places with the one above, and the caret lands at column 0 of the
    // lower of the two.
    QTest::newRow("transpose lines")
            << four << none << CodeBufferPosition(2, 2) << "transposeLines"
            << QStringList{"zero", "two", "one", "three"} << CodeBufferPosition(2, 0);
    QTest::newRow("transpose lines on line 0")
            << four << none << CodeBufferPosition(0, 2) << "transposeLines"
            << QStringList{"one", "zero", "two", "three"} << CodeBufferPosition(1, 0);
    // The last line has no line break of its own, so the swap must neither lose a line nor add an
    // empty one.
    QTest::newRow("transpose the last line keeps both lines")
            << QStringList{"a", "b"} << none << CodeBufferPosition(1, 1) << "transposeLines"
            << QStringList{"b", "a"} << CodeBufferPosition(1, 0);
    QTest::newRow("transpose words inside the second")
            << QStringList{"foo bar"} << none << CodeBufferPosition(0, 5) << "transposeWords"
            << QStringList{"bar foo"} << CodeBufferPosition(0, 4);
    // The earlier word is looked for across the line break, and the punctuation and indentation
    // between the words stay put. The caret ends at the start of the second word's place, column
    // 2, whatever the new word's length.
    QTest::newRow("transpose words of unequal length over lines")
            << QStringList{"x = alpha;", "  b"} << none << CodeBufferPosition(1, 3)
            << "transposeWords" << QStringList{"x = b;", "  alpha"} << CodeBufferPosition(1, 2);
    QTest::newRow("transpose words without an earlier word")
            << QStringList{"  only"} << none << CodeBufferPosition(0, 3) << "transposeWords"
            << QStringList{"  only"} << CodeBufferPosition(0, 3);
    // Only a comment mark at the very start of a line is removed; one behind indentation is left.
    QTest::newRow("indented comments stay")
            << QStringList{"    // x"} << none << CodeBufferPosition(0, 6) << "uncomment"
            << QStringList{"    // x"} << CodeBufferPosition(0, 6);
    QTest::newRow("swap uncomments")
            << QStringList{"//a", "//b"} << CodeBufferPosition(0, 1) << CodeBufferPosition(1, 1)
            << "swapComment" << QStringList{"a", "b"} << CodeBufferPosition(1, 1);
    QTest::newRow("swap comments")
            << QStringList{"a", "b"} << none << CodeBufferPosition(1, 0) << "swapComment"
            << QStringList{"a", "//b"} << CodeBufferPosition(1, 2);
    // The opening bracket pushes the selection's end from column 7 to 8, which leaves the caret
    // just before the closing bracket.
    QTest::newRow("surround a selection")
            << QStringList{"let abc = 1"} << CodeBufferPosition(0, 4) << CodeBufferPosition(0, 7)
            << "surround" << QStringList{"let (abc) = 1"} << CodeBufferPosition(0, 8);
    // With nothing selected, the caret goes between the tags, at column 4, ready for typing.
    QTest::newRow("list item on an empty line")
            << QStringList{""} << none << CodeBufferPosition(0, 0) << "listItem"
            << QStringList{"<li></li>"} << CodeBufferPosition(0, 4);
    QTest::newRow("join adds one blank and drops indentation")
            << QStringList{"int a", "    = 1;"} << none << CodeBufferPosition(0, 2) << "join"
            << QStringList{"int a = 1;"} << CodeBufferPosition(0, 2);
    QTest::newRow("join after a blank adds none")
            << QStringList{"a ", "b"} << none << CodeBufferPosition(0, 0) << "join"
            << QStringList{"a b"} << CodeBufferPosition(0, 0);
    QTest::newRow("join without space")
            << QStringList{"a", "  b"} << none << CodeBufferPosition(0, 0) << "joinTight"
            << QStringList{"ab"} << CodeBufferPosition(0, 0);
    QTest::newRow("join three times makes four lines one")
            << six << none << CodeBufferPosition(1, 1) << "join3"
            << QStringList{"l0", "l1 l2 l3 l4", "l5"} << CodeBufferPosition(1, 1);
    QTest::newRow("join a selection ending at column 0")
            << six << CodeBufferPosition(2, 1) << CodeBufferPosition(5, 0) << "join"
            << QStringList{"l0", "l1", "l2 l3 l4", "l5"} << CodeBufferPosition(2, 1);
    QTest::newRow("join on the last line leaves the document")
            << four << none << CodeBufferPosition(3, 2) << "join3" << four
            << CodeBufferPosition(3, 2);
    QTest::newRow("duplicate the last line")
            << QStringList{"a", "xyz"} << none << CodeBufferPosition(1, 2) << "duplicate"
            << QStringList{"a", "xyz", "xyz"} << CodeBufferPosition(2, 2);
    // The caret moves to the end of the converted word: 4 columns before it plus the 12 of
    // maxLineCount give 16.
    QTest::newRow("camel case of the word at the caret")
            << QStringList{"int max_line_count;"} << none << CodeBufferPosition(0, 6) << "camel"
            << QStringList{"int maxLineCount;"} << CodeBufferPosition(0, 16);
    // Without a selection the type is inserted bare, with a blank and no brackets. That moves the
    // caret by four columns, from 4 to 8.
    QTest::newRow("cast at the caret")
            << QStringList{"x = y;"} << none << CodeBufferPosition(0, 4) << "castInt"
            << QStringList{"x = int y;"} << CodeBufferPosition(0, 8);
    // A selection gets brackets around both the type and the expression. The caret ends after the
    // closing one: 4 + 6 for "(long)" + 7 for "(x + 1)" = 17.
    QTest::newRow("cast a selection")
            << QStringList{"a = x + 1;"} << CodeBufferPosition(0, 4) << CodeBufferPosition(0, 9)
            << "castLong" << QStringList{"a = (long)(x + 1);"} << CodeBufferPosition(0, 17);
    QTest::newRow("cast two lines closes after the later end")
            << QStringList{"f(a,", "  b);"} << CodeBufferPosition(0, 2) << CodeBufferPosition(1, 3)
            << "castInt" << QStringList{"f((int)(a,", "  b));"} << CodeBufferPosition(1, 4);
    // Each escaped character widens the text: 8 characters become 19, as "<" grows by 3 and each
    // "&" by 4.
    QTest::newRow("html") << QStringList{"a<b && c"} << CodeBufferPosition(0, 0)
                          << CodeBufferPosition(0, 8) << "html"
                          << QStringList{"a&lt;b &amp;&amp; c"} << CodeBufferPosition(0, 19);
    // The selected line break becomes the two characters \n, so two lines collapse into one. The
    // literal is 15 characters long and starts at column 4, which puts the caret at 19.
    QTest::newRow("string of a quote and a line break")
            << QStringList{"say \"hi\"", "\\end"} << CodeBufferPosition(0, 4)
            << CodeBufferPosition(1, 4) << "string" << QStringList{"say \"\\\"hi\\\"\\n\\\\end\""}
            << CodeBufferPosition(0, 19);
    QTest::newRow("text start") << QStringList{"   x"} << none << CodeBufferPosition(0, 0)
                                << "textStart" << QStringList{"   x"} << CodeBufferPosition(0, 3);
    // With no text on the line to go to, the caret falls back to column 0, not to the end of the
    // blanks.
    QTest::newRow("text start on a blank line")
            << QStringList{"   "} << none << CodeBufferPosition(0, 2) << "textStart"
            << QStringList{"   "} << CodeBufferPosition(0, 0);
}

void tst_LineCommands::commands()
{
    QFETCH(QStringList, lines);
    QFETCH(CodeBufferPosition, anchor);
    QFETCH(CodeBufferPosition, caret);
    QFETCH(QString, command);
    QFETCH(QStringList, expected);
    QFETCH(CodeBufferPosition, expectedCaret);

    CodeEditModel model;
    model.setVisibleLines(20);
    model.setLines(lines);
    if (anchor.isSet())
        model.setSelection(anchor, caret);
    else
        model.setCaretPosition(caret);
    // Counted after the setup, so that only steps made by the command itself are compared.
    const int steps = model.undoList().size();
    // Looking up an unknown name in a const map yields an empty function, and calling that throws.
    // Checking first turns a mistyped row into a plain failure.
    QVERIFY(lineCommands().contains(command));
    lineCommands()[command](model);
    QCOMPARE(model.text().split(QLatin1Char('\n')), expected);
    QCOMPARE(model.caret(), expectedCaret);
    // A change is one step that undo takes back whole.
    if (expected != lines) {
        QCOMPARE(model.undoList().size(), steps + 1);
        QVERIFY(model.undo());
        QCOMPARE(model.text().split(QLatin1Char('\n')), lines);
    } else {
        // A command that changes nothing must not leave an empty step behind, or the user would
        // press undo without effect.
        QCOMPARE(model.undoList().size(), steps);
    }
}

void tst_LineCommands::movingLinesIsUndoneWithCaretAndSelection()
{
    CodeEditModel model;
    model.setVisibleLines(20);
    model.setLines({"l0", "l1", "l2", "l3", "l4", "l5"});
    model.setSelection({1, 1}, {2, 2});
    TextCommands::moveSelectedLines(model, true);
    QCOMPARE(model.text(), QStringLiteral("l0\nl3\nl1\nl2\nl4\nl5"));
    QCOMPARE(model.anchor(), CodeBufferPosition(2, 1));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(3, 2));
    // The selection follows the moved text: it still runs from column 1 of l1 to the end of l2,
    // though both lines are now one further down.
    QCOMPARE(model.getSelectedText(), QStringLiteral("1\nl2"));
    QCOMPARE(model.undoList().first()->kind(), int(CodeEditTransaction::Move));
    QVERIFY(model.undo());
    QCOMPARE(model.text(), QStringLiteral("l0\nl1\nl2\nl3\nl4\nl5"));
    QCOMPARE(model.caret(), CodeBufferPosition(2, 2));
    QCOMPARE(model.anchor(), CodeBufferPosition(1, 1));
    QCOMPARE(model.selectionEnd(), CodeBufferPosition(2, 2));
}

void tst_LineCommands::movingLinesInAReadOnlyDocumentMovesOnlyTheCaret()
{
    CodeEditModel model;
    model.setVisibleLines(20);
    model.setLines({"a", "b", "c", "d"});
    model.setCaretPosition({1, 0});
    model.setModState(CodeEditModel::ReadOnly, true);
    TextCommands::moveSelectedLines(model, true);
    TextCommands::transposeLines(model);
    TextCommands::joinLines(model, 2, false);
    TextCommands::duplicateLine(model);
    QCOMPARE(model.text(), QStringLiteral("a\nb\nc\nd"));
    QCOMPARE(model.caret(), CodeBufferPosition(2, 0));
    QVERIFY(!model.canUndo());
}

// An underscore is dropped when a letter or digit follows, and that character is put in upper
// case. A digit has no upper case and doesn't pass the change on, so "a_1b" gives "a1b" and not
// "a1B". A trailing underscore has nothing after it and stays.
void tst_LineCommands::camelCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("words") << "max_line_count"
                           << "maxLineCount";
    QTest::newRow("two underscores keep one") << "a__b"
                                              << "a_B";
    QTest::newRow("leading") << "_ab"
                             << "Ab";
    QTest::newRow("trailing") << "a_"
                              << "a_";
    QTest::newRow("before a digit") << "a_1b"
                                    << "a1b";
    QTest::newRow("other characters") << "x_y-z_é"
                                      << "xY-zÉ";
}

void tst_LineCommands::camelCase()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TextCommands::camelCased(text), expected);
}

void tst_LineCommands::stringLiteral()
{
    QCOMPARE(TextCommands::makeString(QStringLiteral("a\\b\n\"c\"")),
             QStringLiteral("\"a\\\\b\\n\\\"c\\\"\""));
    // A null string still gives a complete literal, the two quotes, and not an empty result.
    QCOMPARE(TextCommands::makeString(QString()), QStringLiteral("\"\""));
}

// While recording, cast neither changes the text nor adds a macro step. The two commands after it
// do record, so finding exactly their two steps shows that cast left none.
void tst_LineCommands::castDoesNothingWhileRecording()
{
    CodeEditModel model;
    model.setLines({"x"});
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
    TextCommands::cast(model, QStringLiteral("int"));
    QCOMPARE(model.text(), QStringLiteral("x"));
    TextCommands::transposeLines(model);
    TextCommands::convertToString(model);
    QCOMPARE(KeystrokeMacro::steps().size(), 2);
    QCOMPARE(KeystrokeMacro::steps().at(0).command, int(KeystrokeMacro::TransposeLines));
    QCOMPARE(KeystrokeMacro::steps().at(1).command, int(KeystrokeMacro::ConvertToString));
}

void tst_LineCommands::queries()
{
    CodeEditModel model;
    model.setTabSize(4);
    model.setLines({"f(alpha_1, b)", "\tx = 12;", ""});
    // Moves the model's caret as a side effect, so every later query that depends on the caret has
    // to place it again.
    const auto at = [&model](int line, int column) {
        model.setCaretPosition({line, column}, true);
        return TextCommands::wordOrCharAtCaret(model);
    };
    QCOMPARE(at(0, 1), QStringLiteral("("));
    QCOMPARE(at(0, 4), QStringLiteral("alpha_1"));
    QCOMPARE(at(0, 2), QStringLiteral("alpha_1"));
    const QString blank = at(0, 10);
    // Null and empty mean different things here. On a blank the result is empty but not null; at
    // the end of a line, or on an empty line, there is no character at all and it is null.
    QVERIFY(blank.isEmpty() && !blank.isNull());
    QVERIFY(at(0, 13).isNull());
    QVERIFY(at(2, 0).isNull());
    model.setCaretPosition({1, 0});
    QCOMPARE(TextCommands::charAtCaret(model), QChar('\t'));
    model.setCaretPosition({1, 8}, true);
    QVERIFY(TextCommands::charAtCaret(model).isNull());
    // The span's end is exclusive: "12" fills columns 5 and 6, giving 5 and 7. Off a word, both
    // values are -1.
    QCOMPARE((TextCommands::wordSpanAt(model, {1, 6})), (std::pair<int, int>(5, 7)));
    QCOMPARE((TextCommands::wordSpanAt(model, {1, 2})), (std::pair<int, int>(-1, -1)));
    // Visual columns 4 to 5: the tab counts as four columns on line 1.
    QCOMPARE(TextCommands::blockText(model, {0, 4}, {1, 2}), QStringLiteral("p\nx"));
    QCOMPARE(TextCommands::blockText(model, {0, 2}, {1, 7}), QStringLiteral("alpha_1,\nx = 12"));
    // Corners given in reverse order yield nothing; they are not swapped.
    QCOMPARE(TextCommands::blockText(model, {1, 0}, {0, 0}), QString());
    QCOMPARE(TextCommands::contents(model), (QStringList{"f(alpha_1, b)", "\tx = 12;", ""}));
    // An empty model gives an empty list, not a list holding one empty line.
    QCOMPARE(TextCommands::contents(CodeEditModel()), QStringList());
}

void tst_LineCommands::tidyIsWellFormedAndKeepsText()
{
    const QString source = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project name=\"Grüße\"><item>"
            "日本語 &amp; more</item><!-- note --><empty/><deep><deeper a=\"1\"/></deep>"
            "</project>");
    CodeEditModel model;
    model.setVisibleLines(20);
    model.setText(source);
    // The tidier keeps nothing in the user's home: no settings file, no temporary copy.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const bool tidiedOk = TextCommands::tidyDocument(model);
    // Restored before the result is checked, because a failing QVERIFY returns at once and would
    // leave HOME pointing at a directory that is about to be deleted.
    qputenv("HOME", savedHome);
    QVERIFY(tidiedOk);
    QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList());
    const QString tidied = model.text();
    QVERIFY2(tidied.contains(QStringLiteral("Grüße")), qPrintable(tidied));
    QVERIFY(tidied.contains(QStringLiteral("日本語 &amp; more")));
    QVERIFY(tidied.contains(QStringLiteral("note")));
    QVERIFY(tidied.contains(QStringLiteral("\n  <item>")));
    QCOMPARE(model.undoList().size(), 1);
    QCOMPARE(model.undoList().first()->kind(), 23);
    QVERIFY(model.undo());
    QCOMPARE(model.text(), source);

    // The result is well-formed for a real XML reader.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The skip comes after the checks on the model, so those run even where xmllint is missing.
    if (xmllint.isEmpty())
        QSKIP("xmllint is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("tidied.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tidied.toUtf8());
    // Closing flushes the buffered text to disk; xmllint could otherwise read an incomplete file.
    file.close();
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), file.fileName()});
    QVERIFY(lint.waitForFinished(60000));
    QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
}

void tst_LineCommands::tidyDeclaresTheSaveEncodingAndWraps_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("expected");

    const QString cafe = QStringLiteral("<a><b>café</b></a>");
    const QString cafeTidied = QStringLiteral("<a>\n  <b>café</b>\n</a>");
    // The declaration is rewritten to name the encoding the file will be saved in, whatever it
    // said before. The text itself isn't converted, since the model holds Unicode: "café" stays as
    // it is.
    QTest::newRow("UTF-8 declared, saved as Latin-1")
            << "<?xml version='1.0' encoding='UTF-8'?>" + cafe << "ISO-8859-1"
            << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + cafeTidied;
    QTest::newRow("Latin-1 declared, saved as UTF-8")
            << "<?xml version='1.0' encoding='ISO-8859-1'?>" + cafe << "UTF-8"
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + cafeTidied;
    QTest::newRow("a declaration without an encoding gets the save's")
            << "<?xml version=\"1.0\"?>" + cafe << "Shift_JIS"
            << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n" + cafeTidied;
    // An encoding is passed here too, but a document without a declaration doesn't gain one.
    QTest::newRow("no declaration, none written") << cafe << "ISO-8859-1" << cafeTidied;

    const QString longTag
            = QStringLiteral("<target name=\"firmware-release\" device=\"STM32F407VG\" "
                             "output=\"build/release/firmware.elf\"/>");
    // The tag is 90 characters long and indented by 2, well past the limit. Its attributes go two
    // columns deeper than the tag, and a wrapped empty tag closes with a blank before the slash,
    // unlike the one-line form.
    QTest::newRow("attributes past column 75 go one a line")
            << "<project>" + longTag + "</project>"
            << "UTF-8"
            << "<project>\n  <target\n    name=\"firmware-release\"\n    device=\"STM32F407VG\"\n"
               "    output=\"build/release/firmware.elf\" />\n</project>";
    QTest::newRow("a start tag with children wraps too")
            << "<project><target name=\"firmware-release\" device=\"STM32F407VG\" "
               "output=\"build/release/firmware.elf\"><x/></target></project>"
            << "UTF-8"
            << "<project>\n  <target\n    name=\"firmware-release\"\n    device=\"STM32F407VG\"\n"
               "    output=\"build/release/firmware.elf\">\n    <x/>\n  </target>\n</project>";
    QTest::newRow("within the width, one line")
            << "<project><target name=\"a\" device=\"b\"/></project>"
            << "UTF-8"
            << "<project>\n  <target name=\"a\" device=\"b\"/>\n</project>";
    const QString longValue(100, QLatin1Char('x'));
    // Wrapping is for tags with several attributes: this one is over 100 characters long and still
    // isn't broken.
    QTest::newRow("one attribute stays on the tag's line")
            << "<a><b path=\"" + longValue + "\"/></a>"
            << "UTF-8"
            << "<a>\n  <b path=\"" + longValue + "\"/>\n</a>";
    // The section holds what looks like an overlong tag, but it is character data, so neither
    // wrapping nor indentation may touch it. Even the surrounding element stays on the same lines,
    // as added blanks would become part of its text.
    QTest::newRow("CDATA keeps its lines") << "<a><![CDATA[\n" + longTag + "\n]]></a>"
                                           << "UTF-8"
                                           << "<a><![CDATA[\n" + longTag + "\n]]></a>";
    // The comment as a whole is indented as a child, while the lines inside it stay exactly as
    // written.
    QTest::newRow("a comment keeps its lines") << "<a><!-- x\n" + longTag + " --></a>"
                                               << "UTF-8"
                                               << "<a>\n  <!-- x\n" + longTag + " -->\n</a>";
}

void tst_LineCommands::tidyDeclaresTheSaveEncodingAndWraps()
{
    QFETCH(QString, source);
    QFETCH(QString, encoding);
    QFETCH(QString, expected);
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        QSKIP("xmllint is not installed");
    CodeEditModel model;
    model.setText(source);
    QVERIFY(TextCommands::tidyDocument(model, encoding));
    QCOMPARE(model.text(), expected);
}

void tst_LineCommands::tidyLeavesMalformedDocumentsAlone_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unclosed") << "<a><b></a>";
    QTest::newRow("truncated") << "<?xml version=\"1.0\"?>\n<root attr=\"x";
    QTest::newRow("two roots") << "<a/><b/>";
    QTest::newRow("not xml") << "int main() { return 0; }";
    // Up to the NUL this is a complete document, so a reader that stops there would accept it and
    // lose the rest. The whole text has to be judged.
    QTest::newRow("a NUL inside") << QStringLiteral("<a>x</a>") + QChar(0) + "<b>";
    QTest::newRow("empty") << "";
}

// A refused tidy reports false and leaves no trace: the text is identical and there is nothing to
// undo.
void tst_LineCommands::tidyLeavesMalformedDocumentsAlone()
{
    QFETCH(QString, text);
    CodeEditModel model;
    model.setText(text);
    QVERIFY(!TextCommands::tidyDocument(model));
    QCOMPARE(model.text(), text);
    QVERIFY(!model.canUndo());
}

// Runs the tests with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(tst_LineCommands)
#include "tst_linecommands.moc"
