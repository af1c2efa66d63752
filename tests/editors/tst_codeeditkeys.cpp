// The code editor's keyboard, driven by real key events on an offscreen editor: every key of
// the key map runs its slot, typing with its ignored keys, the numeric argument, surrounding
// and commenting the selection, macro steps of typed text, C typed line by line with smart
// indentation (checked on screen), a read-only document, and the language settings that a
// file's suffix chooses in the assembled environment.

#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/languagesettings.h"
#include "editcore/syntaxhighlighter.h"
#include "editors/codeedit.h"
#include "foundation/directories.h"
#include "foundation/path.h"
#include "monospacefont.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"
#include "testregistry.h"
#include "widgetimage.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

// Checks keyboard input by sending key events to CodeEdit objects and comparing the text, caret,
// undo list and recorded macro steps they leave. Most tests build a bare editor without the
// environment; those that depend on settings start it themselves, and cleanup stops it after each
// test or data row. Overwrite mode and macro recording are shared by all editors, so cleanup
// resets them as well, and the key map test does so between its two editors. Where a key and a
// slot should do the same, both run from the same prepared state and the resulting snapshots are
// compared.
class tst_CodeEditKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everyKeyOfTheMapRunsItsSlot();
    void commandsRunByName();
    void typedKeys_data();
    void typedKeys();
    void theNumericArgumentTakesDigits();
    void escapeDropsTheMultiLineCaret();
    void surroundingAndCommentingTheSelection_data();
    void surroundingAndCommentingTheSelection();
    void typedTextIsRecordedWithItsMode();
    void enterKeepsTheIndentation();
    void cTypedLineByLineIsIndented();
    void aReadOnlyDocumentTakesNoKeys();
    void markupSlots_data();
    void markupSlots();
    void languageSettingsFollowTheSuffix();

private:
    // Lives for the whole run and holds the user directory and the program's directory. The file
    // names that the language test builds from it are never created on disk.
    QTemporaryDir m_dir;
};

namespace {

const char *const keysSource = "/* Ring buffer of received bytes. */\n"
                               "static unsigned head, tail;\n"
                               "\n"
                               "int ring_put(uint8_t byte)\n"
                               "{\n"
                               "    unsigned next = (head + 1) % sizeof buffer;\n"
                               "    if (next == tail)\n"
                               "        return -1;\n"
                               "    buffer[head] = byte;\n"
                               "    head = next;\n"
                               "    return 0;\n"
                               "}";

// What a command leaves behind, to compare a key with its slot.
struct EditorState
{
    QString text;
    CodeBufferPosition caret;
    CodeBufferPosition anchor;
    CodeBufferPosition selectionEnd;
    int selectionMode;
    // Not a property of one editor: the mode is read from a static function and holds for all of
    // them.
    bool overwrite;
    int topLine;

    bool operator==(const EditorState &other) const
    {
        return text == other.text && caret == other.caret && anchor == other.anchor
               && selectionEnd == other.selectionEnd && selectionMode == other.selectionMode
               && overwrite == other.overwrite && topLine == other.topLine;
    }
};

EditorState stateOf(const CodeEdit &editor)
{
    const CodeEditModel &model = editor.model();
    // The values follow the order of the struct's members. Caret, anchor and selection end have
    // the same type, so the compiler wouldn't notice if two of them were swapped.
    return {editor.text(),
            model.caret(),
            model.anchor(),
            model.selectionEnd(),
            model.selectionMode(),
            CodeEdit::isOverwriteMode(),
            model.topLine()};
}

// An editor with the C source, a caret inside it and a selection on one line, sized so that
// the window and page moves have somewhere to go.
void prepareKeysEditor(CodeEdit &editor)
{
    editor.setTabSize(4);
    editor.setText(QString::fromLatin1(keysSource));
    editor.resize(480, 120);
    editor.setCaretPosition({6, 8});
    editor.setSelection({{8, 4}, {8, 10}});
}

// Sends one key press with a text of its own, as a keyboard layout would.
bool pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
    // The editors tested here have no parent to pass the key on to, so the flag is the editor's
    // own answer. False means that it left the key to the window.
    return event.isAccepted();
}

// The x of the leftmost text pixel of a text row, -1 for a row without text.
int firstInkColumn(const QImage &image, int top, int height, int left, const QColor &background)
{
    // Goes column by column, not row by row: the first pixel that differs from the background is
    // then the leftmost of the whole text row, whichever glyph part it belongs to. The last 20
    // pixels on the right are left out.
    for (int x = left; x < image.width() - 20; ++x) {
        for (int y = top; y < top + height; ++y) {
            if (image.pixelColor(x, y) != background)
                return x;
        }
    }
    return -1;
}

} // namespace

void tst_CodeEditKeys::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
    const QString bin = m_dir.filePath(QStringLiteral("root/bin"));
    QVERIFY(QDir().mkpath(bin));
    // Only the path is needed: the directory exists, but no program is put there.
    setApplicationPaths(bin + QLatin1String("/ambrel"), 1);
}

void tst_CodeEditKeys::cleanup()
{
    // Qt calls this after failed tests too, so an environment started by a test that stopped
    // halfway doesn't reach the next one. Tests that started none pass through here as well.
    EnvironmentStartup::stop();
    CodeEdit::resetSharedState();
    // The margins are a static value handed out by reference, so a change made through any editor
    // would last beyond it; assigning a default object takes it back.
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
}

void tst_CodeEditKeys::everyKeyOfTheMapRunsItsSlot()
{
    const QMap<int, QByteArray> &keys = CodeEdit::keyMap();
    // A fixed count, so that a key added to or lost from the map shows up here; the loop alone
    // would pass with fewer keys.
    QCOMPARE(keys.size(), 50);
    const QMetaObject &meta = CodeEdit::staticMetaObject;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const QByteArray &slot = it.value();
        QVERIFY2(meta.indexOfSlot(slot.constData()) >= 0, slot.constData());
        // A map key is the Qt key code with the modifier bits above it. Control+Left, for example,
        // is 0x04000000 + 0x01000012 = 0x05000012; masking gives back 0x01000012 as the key and
        // 0x04000000 as the modifier.
        const int key = it.key() & ~int(Qt::KeyboardModifierMask);
        const auto modifiers = Qt::KeyboardModifiers(it.key() & int(Qt::KeyboardModifierMask));
        const QByteArray what = QKeySequence(it.key()).toString().toLatin1() + " " + slot;

        // The key on one editor, the slot by its name on another: the same result.
        CodeEdit byKey;
        prepareKeysEditor(byKey);
        QTest::keyClick(&byKey, Qt::Key(key), modifiers);
        const EditorState pressed = stateOf(byKey);
        // Without this reset the second editor would start in the mode the key left behind. After
        // Insert, overwrite would be on and the slot would switch it off again, and the two states
        // would differ although key and slot agree.
        CodeEdit::resetSharedState();
        CodeEdit bySlot;
        prepareKeysEditor(bySlot);
        // The map stores signatures such as "del()", which is what indexOfSlot expects, while
        // invokeMethod wants the bare name. No arguments are passed, so a slot in the map has to
        // be callable without any.
        QVERIFY2(QMetaObject::invokeMethod(&bySlot, slot.left(slot.indexOf('(')).constData()),
                 what.constData());
        QVERIFY2(stateOf(bySlot) == pressed, what.constData());
        // The depth is back at 0 when the key has closed every edit step it opened. One left open
        // would swallow later edits into the same undo step.
        QVERIFY2(byKey.model().editDepth() == 0, what.constData());
        CodeEdit::resetSharedState();
    }
}

void tst_CodeEditKeys::commandsRunByName()
{
    // The slots that menus, the keyboard map of actions and scripts reach by name.
    const char *const commands[] = {
            "enter()",
            "breakLine()",
            "insertLineAbove()",
            "insertLineBelow()",
            "insertHardTab()",
            "del()",
            "deleteBack()",
            "deleteForward()",
            "deleteWordLeft()",
            "deleteWordRight()",
            "deleteLine()",
            "deleteWord()",
            "deleteStartOfLine()",
            "deleteEndOfLine()",
            "deleteSentence()",
            "tab()",
            "backtab()",
            "overwriteToggle()",
            "setArgument0()",
            "setArgument9()",
            "bold()",
            "italic()",
            "bulletList()",
            "heading1()",
            "heading6()",
            "horizontalLine()",
            "commentSelection()",
            "uncommentSelection()",
            "swapCommentSelection()",
            "uppercase()",
            "lowercase()",
            "uppercaseHex()",
            "switchcase()",
            "splitcase()",
            "sortAscending()",
            "sortDescending()",
            "tabify()",
            "untabify()",
    };
    // One editor serves the whole list, so each command works on the text and caret left by those
    // before it. The order of the names therefore matters when a failure is traced.
    CodeEdit editor;
    prepareKeysEditor(editor);
    for (const char *signature : commands) {
        QVERIFY2(editor.metaObject()->indexOfSlot(signature) >= 0, signature);
        const QByteArray name = QByteArray(signature).left(QByteArray(signature).indexOf('('));
        QVERIFY2(QMetaObject::invokeMethod(&editor, name.constData()), signature);
        QCOMPARE(editor.model().editDepth(), 0);
        // setArgument0 and setArgument9 leave a pending count for the next command. Without
        // clearing it, "bold()" would start with the argument 9.
        editor.setRepeatCount(0);
    }
    for (const char *signature : {"setOverwrite(bool)",
                                  "tabify(int,int)",
                                  "untabify(int,int)",
                                  "surround(QString,QString)",
                                  "tagSelection(QString)"})
        QVERIFY2(editor.metaObject()->indexOfSlot(signature) >= 0, signature);
    // A true result tells that a slot with this name and these argument types was found and
    // called. The effect itself is covered by the undo check below.
    QVERIFY(QMetaObject::invokeMethod(&editor, "tabify", Q_ARG(int, 0), Q_ARG(int, 100)));
    QVERIFY(QMetaObject::invokeMethod(&editor,
                                      "surround",
                                      Q_ARG(QString, QStringLiteral("[")),
                                      Q_ARG(QString, QStringLiteral("]"))));
    // Every command formed one undo step or none; undoing them all gives the source back.
    editor.undoAll();
    QCOMPARE(editor.text(), QString::fromLatin1(keysSource));
}

void tst_CodeEditKeys::typedKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("expected");

    // The column is an int, so the flags are converted here and turned back into
    // Qt::KeyboardModifiers in typedKeys.
    const int ctrl = int(Qt::ControlModifier);
    const int alt = int(Qt::AltModifier);
    const int shift = int(Qt::ShiftModifier);
    QTest::newRow("a letter") << int(Qt::Key_X) << 0 << "x" << true << "abxcd";
    QTest::newRow("a capital") << int(Qt::Key_X) << shift << "X" << true << "abXcd";
    QTest::newRow("Control+A belongs to the window")
            << int(Qt::Key_A) << ctrl << "\x01" << false << "abcd";
    QTest::newRow("Alt+X belongs to the window") << int(Qt::Key_X) << alt << "x" << false << "abcd";
    // AltGr can arrive as Control and Alt together. The pair has to type its text although Control
    // alone and Alt alone, in the rows above, leave the key to the window.
    QTest::newRow("AltGr types its character")
            << int(Qt::Key_Q) << (ctrl | alt) << "@" << true << "ab@cd";
    QTest::newRow("Shift+Control+Space types a middle dot")
            << int(Qt::Key_Space) << (ctrl | shift) << " " << true
            << QString::fromUtf8("ab\u00b7cd");
    QTest::newRow("Control+Space does not") << int(Qt::Key_Space) << ctrl << " " << false << "abcd";
    QTest::newRow("a key without text") << int(Qt::Key_F5) << 0 << "" << false << "abcd";
    // Escape does carry text, but a control character. Looking only for empty text would therefore
    // not be enough to keep it out of the document.
    QTest::newRow("a function key with text")
            << int(Qt::Key_Escape) << 0 << "\x1b" << false << "abcd";
    QTest::newRow("a composed character") << int(Qt::Key_Eacute) << 0 << QString::fromUtf8("\u00e9")
                                          << true << QString::fromUtf8("ab\u00e9cd");
}

void tst_CodeEditKeys::typedKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, expected);
    CodeEdit editor;
    editor.setText(QStringLiteral("abcd"));
    editor.setCaretPosition({0, 2});
    QCOMPARE(pressKey(&editor, key, Qt::KeyboardModifiers(modifiers), text), accepted);
    QCOMPARE(editor.text(), expected);
    // A key that types forms one undo step; an ignored one must not leave an empty step behind.
    QCOMPARE(editor.undoList().size(), expected == QLatin1String("abcd") ? 0 : 1);
}

void tst_CodeEditKeys::theNumericArgumentTakesDigits()
{
    CodeEdit editor;
    editor.setText(QString(40, QLatin1Char('.')));
    QSignalSpy messages(&editor, &CodeEdit::message);
    editor.setArgument3();
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().at(0).toString(), QStringLiteral("Argument: 3"));
    // While an argument is pending, a digit extends it instead of being typed: 3 * 10 + 2 = 32.
    QTest::keyClick(&editor, Qt::Key_2);
    QCOMPARE(editor.repeatCount(), 32);
    QTest::keyClick(&editor, Qt::Key_Right);
    QCOMPARE(editor.caret(), CodeBufferPosition(0, 32));
    // The move used up the argument, so the next key acts once again.
    QCOMPARE(editor.repeatCount(), 0);
    QCOMPARE(editor.text(), QString(40, QLatin1Char('.')));
    // Without an argument a digit is typed; argument 0 is set silently.
    QTest::keyClick(&editor, Qt::Key_2);
    QCOMPARE(editor.lines().lineText(0).at(32), QLatin1Char('2'));
    editor.setArgument0();
    // Still the one message from setArgument3: neither the digit that extended the argument nor
    // argument 0 sent another.
    QCOMPARE(messages.count(), 1);

    // An argument far too long stays the largest count and ends at the document's edge.
    editor.setArgument9();
    // Thirty more nines go far beyond what an int can hold. The count has to stop at INT_MAX; an
    // overflow could turn it negative or small.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(&editor, Qt::Key_9);
    QCOMPARE(editor.repeatCount(), INT_MAX);
    QTest::keyClick(&editor, Qt::Key_Left);
    QCOMPARE(editor.caret(), CodeBufferPosition(0, 0));
    editor.setArgument4();
    QTest::keyClick(&editor, Qt::Key_Delete);
    // The line had 40 dots and the typed digit, 41 characters; deleting 4 from the start leaves
    // 37.
    QCOMPARE(editor.lines().lineLength(0), 37);
    QCOMPARE(editor.repeatCount(), 0);
}

void tst_CodeEditKeys::escapeDropsTheMultiLineCaret()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("ab\ncd\nef"));
    editor.model().setSelectionMode(CodeEditModel::BlockSelection);
    editor.setSelection({{0, 1}, {2, 1}});
    QVERIFY(editor.isMultiLineBlock());
    // Typing goes into every line of the multi-line caret.
    QTest::keyClicks(&editor, QStringLiteral("-"));
    QCOMPARE(editor.text(), QStringLiteral("a-b\nc-d\ne-f"));
    QTest::keyClick(&editor, Qt::Key_Escape);
    QVERIFY(!editor.isMultiLineBlock());
    // The block's end remains as an ordinary caret in the last line, after the dash typed there,
    // so the plus sign goes into "e-f" alone.
    QTest::keyClicks(&editor, QStringLiteral("+"));
    QCOMPARE(editor.lines().lines(), (QStringList{"a-b", "c-d", "e-+f"}));
}

void tst_CodeEditKeys::surroundingAndCommentingTheSelection_data()
{
    QTest::addColumn<QString>("typed");
    // Switches both settings together, surrounding and commenting, so each row with false shows
    // the plain typing behaviour of its key.
    QTest::addColumn<bool>("options");
    QTest::addColumn<QString>("expected");

    QTest::newRow("( surrounds") << "(" << true << "int a = (b + c);\nint d;";
    // A closing character surrounds just like its opening one, and the pair is still written in
    // the right order.
    QTest::newRow(") surrounds too") << ")" << true << "int a = (b + c);\nint d;";
    QTest::newRow("a quote") << "\"" << true << "int a = \"b + c\";\nint d;";
    QTest::newRow("an angle bracket") << ">" << true << "int a = <b + c>;\nint d;";
    QTest::newRow("a brace") << "{" << true << "int a = {b + c};\nint d;";
    // The square bracket is not among the surrounding characters, even with the option on, and
    // replaces the selected "b + c" like any typed letter.
    QTest::newRow("[ types over the selection") << "[" << true << "int a = [;\nint d;";
    QTest::newRow("( types with the option off") << "(" << false << "int a = (;\nint d;";
    // The comment mark goes to the start of the line, although the selection begins at column 8.
    QTest::newRow("/ comments the lines") << "/" << true << "//int a = b + c;\nint d;";
    QTest::newRow("/ types with the option off") << "/" << false << "int a = /;\nint d;";
}

void tst_CodeEditKeys::surroundingAndCommentingTheSelection()
{
    QFETCH(QString, typed);
    QFETCH(bool, options);
    QFETCH(QString, expected);
    // The two options live in the environment's settings, so it has to run before they are set.
    // cleanup stops it after the row, and the next row starts again.
    QVERIFY(EnvironmentStartup::start());
    environmentSettings->option(EnvironmentOption::EditorSurroundSelection)->setBool(options);
    environmentSettings->option(EnvironmentOption::EditorSlashCommentsSelection)->setBool(options);
    CodeEdit editor;
    editor.setText(QStringLiteral("int a = b + c;\nint d;"));
    editor.setSelection({{0, 8}, {0, 13}});
    QTest::keyClicks(&editor, typed);
    QCOMPARE(editor.text(), expected);
    // One step, undone whole.
    QCOMPARE(editor.undoList().size(), 1);
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("int a = b + c;\nint d;"));
}

void tst_CodeEditKeys::typedTextIsRecordedWithItsMode()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("xyz"));
    CodeEdit::setMacroState(KeystrokeMacro::Recording);
    QTest::keyClicks(&editor, QStringLiteral("ab"));
    // Switches the mode but leaves no step of its own in the list below. What a later replay needs
    // is kept in the number of the typed steps: 131 for inserted text and 132 for overwritten
    // text.
    QTest::keyClick(&editor, Qt::Key_Insert);
    QVERIFY(CodeEdit::isOverwriteMode());
    QTest::keyClicks(&editor, QStringLiteral("c"));
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Return);
    // "ab" goes in before "xyz", then "c" replaces the "x" in overwrite mode, and Backspace takes
    // the "c" away again, which leaves "abyz".
    QCOMPARE(editor.text(), QStringLiteral("abyz"));
    QList<QPair<int, QString>> steps;
    for (const KeystrokeMacro::Step &step : KeystrokeMacro::steps())
        steps.append({step.command, step.text});
    const QList<QPair<int, QString>> expected{
            {131, "a"}, {131, "b"}, {132, "c"}, {7, QString()}, {45, QString()}};
    QCOMPARE(steps, expected);
    // Enter in overwrite mode moved to the next line without breaking this one.
    QCOMPARE(editor.lineCount(), 1);
    // The mode outlives this editor, so it is switched back here, which also checks the way back.
    QTest::keyClick(&editor, Qt::Key_Insert);
    QVERIFY(!CodeEdit::isOverwriteMode());
}

void tst_CodeEditKeys::enterKeepsTheIndentation()
{
    CodeEdit editor;
    // A new editor indents with tabs, which would put a tab into the new line where the expected
    // text has four blanks.
    editor.model().setUseTabs(false);
    editor.setText(QStringLiteral("    foo"));
    editor.setCaretPosition({0, 6});
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(editor.text(), QStringLiteral("    fo\n    o"));
    QCOMPARE(editor.caret(), CodeBufferPosition(1, 4));
    // Control+Return breaks the line and leaves the caret; Shift+Return opens a line below and
    // Control+Shift+Return one above.
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(editor.text(), QStringLiteral("    fo\n    \n    o"));
    QCOMPARE(editor.caret(), CodeBufferPosition(1, 4));
    editor.setText(QStringLiteral("  a\n  b"));
    // The end of "  a". Shift+Return gives the line below the same two blanks, so the typed "x"
    // lands after them; the line opened above "  b" starts without any, and "y" stands at column
    // 0.
    editor.setCaretPosition({0, 3});
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QTest::keyClick(&editor, Qt::Key_Down);
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClicks(&editor, QStringLiteral("y"));
    QCOMPARE(editor.lines().lines(), (QStringList{"  a", "  x", "y", "  b"}));
    // Inside the indentation: the blanks after the caret go with the new line and the
    // indentation up to the caret is merged with them.
    editor.setText(QStringLiteral("    foo"));
    editor.setCaretPosition({0, 2});
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(editor.text(), QStringLiteral("  \n    foo"));
    // With tabs the new line's indentation is made of them.
    editor.model().setUseTabs(true);
    editor.setTabSize(4);
    editor.setText(QStringLiteral("\tfoo"));
    // Columns count characters, not screen cells: the tab is one, so column 3 lies after "fo" even
    // though the tab is four cells wide.
    editor.setCaretPosition({0, 3});
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(editor.text(), QStringLiteral("\tfo\n\to"));
}

void tst_CodeEditKeys::cTypedLineByLineIsIndented()
{
    CodeEdit editor;
    editor.setFont(monospaceFont());
    editor.setTabSize(4);
    editor.model().setUseTabs(false);
    editor.model().setIndentSize(4);
    IndentRules rules;
    rules.indentMode = IndentRules::SmartIndent;
    editor.setIndentRules(rules);
    // The highlight would paint the caret's row in another colour, and firstInkColumn would take
    // its left edge for text.
    editor.model().setCurrentLineHighlight(false);
    editor.resize(520, 260);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QStringList typedLines{"int ring_get(uint8_t *byte)",
                                 "{",
                                 "if (head == tail)",
                                 "return -1;",
                                 "*byte = buffer[tail];",
                                 "if (++tail == 64) {",
                                 "tail = 0;",
                                 "} else {",
                                 "count++;",
                                 "}",
                                 "return 0;",
                                 "}"};
    // The lines are typed without any leading blanks, so all the indentation in the result comes
    // from the editor. Return comes between the lines and not after the last, which would add a
    // thirteenth.
    for (int i = 0; i < typedLines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClicks(&editor, typedLines.at(i));
    }
    // Shows both directions: "return -1;" goes to 8 for the single statement under the if and the
    // next line falls back to 4, while the brace of "} else {" pulls its own line from 8 back to
    // 4.
    const QStringList expected{"int ring_get(uint8_t *byte)",
                               "{",
                               "    if (head == tail)",
                               "        return -1;",
                               "    *byte = buffer[tail];",
                               "    if (++tail == 64) {",
                               "        tail = 0;",
                               "    } else {",
                               "        count++;",
                               "    }",
                               "    return 0;",
                               "}"};
    QCOMPARE(editor.lines().lines(), expected);

    // On screen the rows start where their indentation says.
    QApplication::processEvents();
    const QImage image = grab(&editor);
    const QColor background = editor.palette().color(QPalette::Base);
    const int left = editor.textLeft();
    const int row = editor.lineHeight();
    const int start = firstInkColumn(image, 0, row, left, background);
    QVERIFY(start >= left);
    // The width of a column as painted, from the first indented row (four columns).
    const double cell = (firstInkColumn(image, 2 * row, row, left, background) - start) / 4.0;
    // Catches a row without text, where -1 makes the result negative, and a row that isn't
    // indented on screen, where it would be 0.
    QVERIFY(cell >= 4);
    for (int line = 1; line < expected.size(); ++line) {
        // The length lost by trimming is the indentation, because the expected lines have no
        // blanks at their end: "        return -1;" has 18 characters, 10 after trimming, so 8.
        const int indent = int(expected.at(line).size() - expected.at(line).trimmed().size());
        const int ink = firstInkColumn(image, line * row, row, left, background);
        // Half a cell leaves room for glyphs that begin at different places in their cell, and
        // still fails a row that is off by a whole column.
        QVERIFY2(qAbs(ink - (start + indent * cell)) < cell / 2, qPrintable(expected.at(line)));
    }
}

void tst_CodeEditKeys::aReadOnlyDocumentTakesNoKeys()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("int a;\nint b;"));
    // Set after the text, so the document has content to protect.
    editor.setModState(Edit::ReadOnly, true);
    QSignalSpy announced(&editor, &CodeEdit::readOnlyFileEdit);
    editor.setCaretPosition({0, 3});
    for (const int key : {int(Qt::Key_X),
                          int(Qt::Key_Return),
                          int(Qt::Key_Backspace),
                          int(Qt::Key_Delete),
                          int(Qt::Key_Tab)})
        QTest::keyClick(&editor, Qt::Key(key));
    QCOMPARE(editor.text(), QStringLiteral("int a;\nint b;"));
    QVERIFY(!editor.canUndo());
    // One announcement for each of the five refused keys, so the window can react to every attempt
    // and not just to the first.
    QCOMPARE(announced.count(), 5);
    // The keys that move still move.
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(editor.caret(), CodeBufferPosition(1, 6));
}

void tst_CodeEditKeys::markupSlots_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bold") << QByteArray("bold") << "<b>word</b> rest";
    QTest::newRow("italic") << QByteArray("italic") << "<i>word</i> rest";
    QTest::newRow("bulletList") << QByteArray("bulletList") << "<ul>word</ul> rest";
    for (int level = 1; level <= 6; ++level) {
        const QByteArray slot = "heading" + QByteArray::number(level);
        // Both placeholders take the same number: level 2 gives "<h2>word</h2> rest".
        QTest::newRow(slot.constData())
                << slot << QStringLiteral("<h%1>word</h%1> rest").arg(level);
    }
    // The rule is put after the selected word and doesn't enclose it, unlike the other tags.
    QTest::newRow("horizontalLine") << QByteArray("horizontalLine") << "word<hr/> rest";
}

void tst_CodeEditKeys::markupSlots()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, expected);
    CodeEdit editor;
    editor.setText(QStringLiteral("word rest"));
    editor.setSelection({{0, 0}, {0, 4}});
    QVERIFY(QMetaObject::invokeMethod(&editor, slot.constData()));
    QCOMPARE(editor.text(), expected);
    QVERIFY(!editor.hasSelection());
    QCOMPARE(editor.undoList().size(), 1);
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("word rest"));
}

void tst_CodeEditKeys::languageSettingsFollowTheSuffix()
{
    // Without an environment there is no record: the editor keeps what it has.
    {
        CodeEdit editor;
        // Giving a name is enough to choose the language; no file is loaded, and none has to
        // exist.
        editor.setFileName(Path(m_dir.filePath(QStringLiteral("main.c"))));
        QCOMPARE(editor.language(), -1);
        QVERIFY(editor.useTabs());
        QCOMPARE(editor.indentSize(), 2);
    }

    QVERIFY(EnvironmentStartup::start());
    using namespace LanguageSettings;
    // Each language has its own set of these options, so a position depends on both the language
    // and the setting.
    const auto option = [](int language, int setting) {
        return environmentSettings->option(
                EnvironmentOption::languageSettingPosition(language, setting));
    };
    // A tab can't be 0 columns wide: the editor raises the value to 1, as checked below.
    option(CAndCpp, TabSize)->setValue(QStringLiteral("0"));
    option(CAndCpp, IndentSize)->setValue(QStringLiteral("3"));
    option(CAndCpp, UseTabs)->setBool(true);
    // Semicolon and colon both separate column guides, so this gives three of them.
    option(CAndCpp, ColumnGuides)->setValue(QStringLiteral("80;100:120"));
    option(CAndCpp, WordList)->setValue(QStringLiteral("uint8_t;size_t"));

    CodeEdit editor;
    // Upper case on purpose: the suffix is matched without regard to case.
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("MAIN.CPP"))));
    QCOMPARE(editor.language(), int(CAndCpp));
    QCOMPARE(editor.model().tabSize(), 1);
    QCOMPARE(editor.indentSize(), 3);
    QVERIFY(editor.useTabs());
    QCOMPARE(editor.indentMode(), int(IndentRules::SmartIndent));
    QCOMPARE(editor.columnGuides(), (QList<int>{80, 100, 120}));
    QCOMPARE(editor.languageWords(), (QStringList{"uint8_t", "size_t"}));
    QVERIFY(editor.syntaxHighlighter());
    // The word list has to arrive in the highlighter too, not just in the editor's own copy, for
    // the words to be coloured.
    QVERIFY(editor.syntaxHighlighter()->words().contains(QStringLiteral("size_t")));
    QVERIFY(!editor.isAssemblyFile());

    // A changed setting reaches the open editor.
    option(CAndCpp, IndentSize)->setValue(QStringLiteral("8"));
    QCOMPARE(editor.indentSize(), 8);

    // No suffix: the plain text record and its defaults.
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("README"))));
    // Changing the name replaces the whole record. The three column guides and the tabs of the C
    // settings must not stay behind.
    QCOMPARE(editor.language(), int(OtherText));
    QCOMPARE(editor.model().tabSize(), 4);
    QCOMPARE(editor.indentSize(), 4);
    QVERIFY(!editor.useTabs());
    QCOMPARE(editor.indentMode(), int(IndentRules::AutoIndent));
    QVERIFY(editor.columnGuides().isEmpty());

    editor.setFileName(Path(m_dir.filePath(QStringLiteral("start.S"))));
    QCOMPARE(editor.language(), int(Assembly));
    QVERIFY(editor.isAssemblyFile());
    QCOMPARE(editor.model().tabSize(), 8);
    QVERIFY(editor.useTabs());

    // Tab in a C file of the assembled program writes the language's indentation.
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("ring.c"))));
    // The new name brings back the C settings changed above: indentation 8, tabs on, and a tab
    // width of 1. Eight columns made of tabs one column wide are eight tab characters, which is
    // the expected text.
    editor.setText(QStringLiteral("x;"));
    editor.setCaretPosition({0, 0});
    QTest::keyClick(&editor, Qt::Key_Tab);
    QCOMPARE(editor.text(), QStringLiteral("\t\t\t\t\t\t\t\tx;"));
}

QTEST_MAIN(tst_CodeEditKeys)
#include "tst_codeeditkeys.moc"
