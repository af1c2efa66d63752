// The code editor's navigation and debugger commands: the go-to-line family and its scroll
// rule, the go-to submenus from the document's marks and the code model's lists, the go-to
// requests routed to a recording code model and their answers to the main window, the watch
// and breakpoint commands through recording debugger windows, the syntax check, the web query
// and help, and the function and include choosers.

#include "codemodel/codemodel.h"
#include "compat/q3action.h"
#include "editcore/codeeditlinelist.h"
#include "editors/codeedit.h"
#include "editors/editorbreakpoints.h"
#include "editors/editorcommandactions.h"
#include "editors/editorfinddialogs.h"
#include "editors/editormainwindow.h"
#include "editors/editorsyntaxcheckers.h"
#include "editors/xmlsyntaxcheckers.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "search/codeeditfinddialog.h"
#include "search/codeeditfindmethoddialog.h"
#include "testregistry.h"
#include "widgetimage.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/matchlistboxitem.h"
#include "widgets/menutitle.h"
#include "widgets/qtxsinglewidgetaction.h"
#include "widgets/texticonlabel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

// Qt Test calls the private slots one after another, and a slot named after another with _data
// appended supplies that test's rows. A test builds its fakes as locals, registers them through
// Service<...>::Registration objects, drives a real CodeEdit and compares the string lists the
// fakes wrote. The fakes are declared before the registrations that point at them, so they are
// destroyed after them; keep that order. Carets and line records count from 0, while gotoLine,
// bookmarks and the recorded strings count from 1.
class tst_CodeEditNavigation : public QObject
{
    Q_OBJECT

private slots:
    void gotoLineAsksWithTheLineCountPlusOne();
    void gotoLineFirstNonBlank();
    void gotoLineScrollRule_data();
    void gotoLineScrollRule();
    void gotoLineWithText_data();
    void gotoLineWithText();
    void gotoLineAndSelectSelectsTheText();
    void bookmarkSubmenu();
    void breakpointSubmenu();
    void declarationAndDefinitionAskTheCodeModel_data();
    void declarationAndDefinitionAskTheCodeModel();
    void definitionOnAnIncludeLineOpensTheFile();
    void unansweredRequestsReportAtTheCaret();
    void findReferencesHandsTheSymbolOn();
    void withoutAWordOrAModelNothingIsAsked();
    void watchAndBreakpointCommands();
    void invalidateBreakpointsClearsTheMarks();
    void checkSyntax();
    void xmlDocumentsAreChecked_data();
    void xmlDocumentsAreChecked();
    void executeQuery_data();
    void executeQuery();
    void helpAsksForTheWord();
    void functionChooserInItsSubmenu();
    void choosersListAndGo();
    void includeChooserOpensTheFile();

private:
    // One folder serves the whole run and is removed when the test object dies. Two tests write an
    // empty local.h into it; demo.c is only ever a name given to an editor, whose text comes from
    // cSource.
    QTemporaryDir m_dir;
};

namespace {

const char *const cSource = "#include <stdio.h>\n"
                            "#include \"local.h\"\n"
                            "#include \"local.h\"\n"
                            "\n"
                            "static int add(int a, int b)\n"
                            "{\n"
                            "    return a + b;\n"
                            "}\n"
                            "\n"
                            "static int twice(int a)\n"
                            "{\n"
                            "    return add(a, a);\n"
                            "}\n"
                            "\n"
                            "int main(void)\n"
                            "{\n"
                            "    printf(\"%d\\n\", twice(add(1, 2)));\n"
                            "    return 0;\n"
                            "}\n";

// A code model that records the requests and answers when the test says so.
class NavigationCodeModel : public CodeModel
{
public:
    // The test sets busy itself. ready follows the conversation instead: it drops to false when a
    // cursor question arrives and returns to true in answerCursor(), so a test can hold an editor
    // in the waiting state for as long as it likes.
    bool busy = false;
    bool ready = true;
    QStringList calls;
    // Held weakly, so this fake does not keep the answer slot alive. The asking side owns it, and
    // once that side lets go, answerCursor() has nowhere left to write.
    std::weak_ptr<std::optional<CodeModelCursor>> cursorAnswer;
    // Pairs of a 1-based line and a name, which requestSkippedRanges() hands out as they are. They
    // need not agree with the editor's text, and one test uses that to list a header which the
    // source does not mention.
    CodeModelNamedLines includes;
    CodeModelNamedLines functions;

    bool isBusy() const override { return busy; }
    void
    queryCursorReferenced(const QString &filePath,
                          int line,
                          int column,
                          const CodeModelUnsavedFiles &unsavedFiles,
                          const QStringList &arguments,
                          bool definitionWanted,
                          const std::shared_ptr<std::optional<CodeModelCursor>> &answer) override
    {
        // The whole request becomes one line of text, so a test checks file, position, wanted
        // kind, number of unsaved files and arguments with a single comparison. Only the file name
        // is kept, because the folder is a temporary one that differs on each run.
        calls << QStringLiteral("cursor %1 %2:%3 %4 unsaved=%5 args=%6")
                         .arg(QFileInfo(filePath).fileName())
                         .arg(line)
                         .arg(column)
                         .arg(definitionWanted ? "definition" : "declaration")
                         .arg(unsavedFiles.size())
                         .arg(arguments.join(' '));
        cursorAnswer = answer;
        // From here cursorReferencedReady() says no, which keeps the asking editor waiting until
        // answerCursor() is called.
        ready = false;
    }
    bool cursorReferencedReady() override { return ready; }
    void answerCursor(const std::optional<CodeModelCursor> &cursor)
    {
        // The slot is filled before ready turns true. In the opposite order a poll between the two
        // could find the model ready with no answer in the slot. Passing std::nullopt also ends
        // the wait, with the slot left holding no cursor.
        if (auto answer = cursorAnswer.lock())
            *answer = cursor;
        ready = true;
    }
    void requestSkippedRanges(const CodeModelUnsavedFiles &,
                              const QStringList &,
                              const QString &,
                              int,
                              const std::shared_ptr<CodeModelLineRanges> &,
                              const std::shared_ptr<CodeModelNamedLines> &includeLines,
                              const std::shared_ptr<CodeModelNamedLines> &functionLines) override
    {
        *includeLines = includes;
        *functionLines = functions;
    }
};

// The main window as the editor's go-to requests use it.
class RecordingMainWindow : public NullEditorMainWindow
{
public:
    // visits records where the editor asked to go and located records places it asked to have
    // reported, so a test can show that one happened and the other did not. visits keeps the full
    // location, while located shortens it to the file name.
    QStringList visits;
    QStringList located;
    // The editor that goToBookmarkWithSnapback() claims to have opened. It stays null unless a
    // test sets it, so the tests that leave it alone also exercise the path where no editor comes
    // back. Those that set it check openedFrom() on it afterwards.
    CodeEdit *answer = nullptr;
    int state = Idle;
    QStringList arguments;
    bool buildable = false;

    CodeEdit *goToBookmarkWithSnapback(const Bookmark &bookmark) override
    {
        visits << QStringLiteral("%1:%2:%3")
                          .arg(bookmark.location)
                          .arg(bookmark.line)
                          .arg(bookmark.column);
        return answer;
    }
    void locateBookmark(const Bookmark &bookmark) override
    {
        located << QStringLiteral("%1:%2:%3 %4 severity %5")
                           .arg(QFileInfo(bookmark.location).fileName())
                           .arg(bookmark.line)
                           .arg(bookmark.column)
                           .arg(bookmark.title)
                           .arg(bookmark.severity);
    }
    int debugState() const override { return state; }
    CodeModelUnsavedFiles unsavedFiles(CodeEdit *editor) const override
    {
        // Exactly one entry, the asking editor's own text under its file name, which is why the
        // recorded requests read "unsaved=1".
        return {{editor->fileName().toString(), editor->text()}};
    }
    QStringList codeModelArguments(CodeEdit *) const override { return arguments; }
    bool canBuildFile(const Path &) const override { return buildable; }

    // The editor's commands that go to other windows (compile, references) and the command
    // anchor and source browser it asks about.
    QStringList calls;
    // Null by default. The submenu tests set it to a child of the object that the editor commands
    // were created on.
    QObject *anchor = nullptr;
    int browserState = 0;
    void compileFile(const Path &file) override
    {
        calls << QStringLiteral("compile ") + QFileInfo(file.toString()).fileName();
    }
    void findReferences(const QString &key, const QString &spelling) override
    {
        calls << QStringLiteral("references ") + key + QLatin1Char(' ') + spelling;
    }
    QObject *actionAnchor() const override { return anchor; }
    int sourceBrowserState() const override { return browserState; }
};

// The main window as both roles the editor uses: what RecordingMainWindow records, and the
// shared core's watch window and browser in the same list.
class RecordingWindowInterface : public NullMainWindowInterface, public RecordingMainWindow
{
public:
    // Appends to the calls list inherited from RecordingMainWindow, so requests made through
    // either interface stay in the order they were made.
    void showWatchWindow() override { calls << QStringLiteral("show watch window"); }
    void externalBrowserShowURL(const QString &url) override
    {
        calls << QStringLiteral("browse ") + url;
    }
};

// The debugger windows' breakpoint store and watch list.
// The debugger windows: the breakpoint store and, through the main window, the watches.
class RecordingBreakpoints : public EditorBreakpoints, public NullMainWindowInterface
{
public:
    // The tests change this map directly to play the debugger adding breakpoints. An editor may
    // still hold what it learned earlier, so tests call invalidateBreakpoints() before they expect
    // the new content in line states or the submenu.
    QMap<int, int> kinds; // 1-based line to kind
    QStringList calls;

    bool find(const Path &, int line, int *kind, bool *enabled) const override
    {
        // On a miss the two output parameters are left untouched, so a caller must look at the
        // return value first. A hit always reports the breakpoint as enabled.
        if (!kinds.contains(line))
            return false;
        *kind = kinds.value(line);
        *enabled = true;
        return true;
    }
    void setBreakpoint(const Path &file, int line, int state) override
    {
        calls << QStringLiteral("set %1:%2 %3")
                         .arg(QFileInfo(file.toString()).fileName())
                         .arg(line)
                         .arg(state);
        // State 1 stands for no breakpoint, so the entry goes and find() misses the line from then
        // on. Other states are only logged and leave kinds unchanged.
        if (state == 1)
            kinds.remove(line);
    }
    void editBreakpoint(const Path &file, int line) override
    {
        calls << QStringLiteral("edit %1:%2").arg(QFileInfo(file.toString()).fileName()).arg(line);
    }
    void newSourceCodeBreakpoint(const Path &file, int line) override
    {
        calls << QStringLiteral("new %1:%2").arg(QFileInfo(file.toString()).fileName()).arg(line);
    }
    void
    addWatch(const Path &file, int line, const QString &expression, const QString &text) override
    {
        // The two texts go in through one two-argument arg() call, which substitutes both in a
        // single pass. Chained calls would treat a "%4" inside the expression as a place to fill.
        calls << QStringLiteral("watch %1:%2 %3 %4")
                         .arg(QFileInfo(file.toString()).fileName())
                         .arg(line)
                         .arg(expression, text);
    }
    void showWatchWindow() override { calls << QStringLiteral("show watch window"); }
};

// A checker for the suffix "js" alone, whose verdict the test picks through accept. Files with
// another suffix have no checker here, which is how checkSyntax() reaches the compile path.
class RecordingChecker : public EditorSyntaxCheckers
{
public:
    bool accept = true;
    QString checkedText;
    bool hasChecker(const QString &suffix) const override { return suffix == "js"; }
    bool check(const QString &, const QString &text, Failure *failure) override
    {
        checkedText = text;
        if (accept)
            return true;
        *failure = {QStringLiteral("missing ;"), 3, 5};
        return false;
    }
};

// Flattens a menu into strings so that order, separators, embedded widgets and disabled entries
// can be compared in one step. For example, an empty bookmark menu gives "(No Bookmarks)
// (disabled)", "--", "To&ggle Bookmark". Ampersands stay in, so mnemonics are checked too.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions()) {
        // Separators and widget actions are sorted out before the text is read, since their text
        // would say nothing about what kind of entry they are.
        if (action->isSeparator())
            texts << QStringLiteral("--");
        else if (qobject_cast<QWidgetAction *>(action))
            texts << QStringLiteral("[widget]");
        else
            texts << action->text() + (action->isEnabled() ? "" : " (disabled)");
    }
    return texts;
}

std::unique_ptr<CodeEdit> numberedEditor(int lines)
{
    QStringList texts;
    for (int i = 1; i <= lines; ++i)
        texts << QStringLiteral("line %1").arg(i);
    auto editor = std::make_unique<CodeEdit>();
    editor->setText(texts);
    return editor;
}

} // namespace

// gotoLine() without arguments runs a modal dialog and returns only once it closes, so the answer
// has to come from a timer that fires inside the dialog's own event loop. The captured values
// start at -1, so a dialog that never appeared cannot pass for one with the right range.
void tst_CodeEditNavigation::gotoLineAsksWithTheLineCountPlusOne()
{
    auto editor = numberedEditor(20);
    editor->setCaretPosition({6, 0});
    int minimum = -1;
    int maximum = -1;
    int initial = -1;
    QString caption;
    QTimer answer;
    answer.setInterval(5);
    connect(&answer, &QTimer::timeout, [&] {
        // The first ticks may come before the dialog is up. They return early and leave the timer
        // running; it is stopped only when the dialog has been found, so that the dialog is
        // answered once.
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        caption = dialog->windowTitle() + '|' + dialog->labelText();
        minimum = dialog->intMinimum();
        maximum = dialog->intMaximum();
        initial = dialog->intValue();
        // Takes the largest offered number, 21 for 20 lines, to show that the extra value is
        // accepted and clamped instead of being refused.
        dialog->setIntValue(dialog->intMaximum());
        dialog->accept();
    });
    answer.start();
    editor->gotoLine();
    QCOMPARE(caption, QStringLiteral("Go To Line|Enter line number"));
    QCOMPARE(initial, 7);
    QCOMPARE(minimum, 1);
    QCOMPARE(maximum, 21);
    // One past the last line stands on the last line.
    QCOMPARE(editor->caret().line, 19);
}

// A column of -1, or none at all, means the first non-blank character. A given column counts from
// 1, so gotoLine(3, 4) lands on {2, 3}.
void tst_CodeEditNavigation::gotoLineFirstNonBlank()
{
    auto editor = numberedEditor(20);
    // Four leading spaces put the first non-blank at column 4, which tells the rule apart from
    // simply going to column 0.
    editor->model().lines().setLine(11, QStringLiteral("    indented();"));
    editor->gotoLine(12, -1);
    QCOMPARE(editor->caret(), CodeBufferPosition(11, 4));
    editor->gotoLine(12);
    QCOMPARE(editor->caret(), CodeBufferPosition(11, 4));
    editor->gotoLine(3, 4);
    QCOMPARE(editor->caret(), CodeBufferPosition(2, 3));
    // Out of the document: clamped.
    editor->gotoLine(500, 2);
    // Only the line is compared: 500 stops at index 19, the last of 20 lines, and -3 at index 0.
    QCOMPARE(editor->caret().line, 19);
    editor->gotoLine(-3, -1);
    QCOMPARE(editor->caret().line, 0);
}

// Without margins, a target slightly outside the window scrolls just far enough to show it at the
// nearer edge, and a distant one is put 15 lines below the top, half of the 30 visible. With
// margins, three lines are kept between the target and the edge.
void tst_CodeEditNavigation::gotoLineScrollRule_data()
{
    QTest::addColumn<bool>("margins");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("top");

    // A window of 30 lines showing the 0-based lines 100 to 129.
    QTest::newRow("off: three below the window") << false << 133 << 103;
    QTest::newRow("off: five below the window") << false << 135 << 105;
    QTest::newRow("off: far below is centred") << false << 200 << 199 - 15;
    QTest::newRow("off: inside stays") << false << 111 << 100;
    // Index 95 lies five lines above the window and becomes the top line itself. The next row, at
    // index 89, is eleven above and is centred at 74.
    QTest::newRow("off: five above") << false << 96 << 95;
    QTest::newRow("off: far above is centred") << false << 90 << 89 - 15;
    // Index 99 minus the margin of 3 gives 96.
    QTest::newRow("on: just above keeps the top margin") << true << 100 << 96;
    QTest::newRow("on: inside the top margin") << true << 102 << 98;
    // Index 127 is still on screen, but only two lines above the last one, 129. Scrolling by one
    // makes the window 101 to 130 and restores the three lines below the target.
    QTest::newRow("on: inside the bottom margin") << true << 128 << 101;
    QTest::newRow("on: far below is centred") << true << 250 << 249 - 15;
}

// Both margins are set to 3 in every row, so the rows with margins off also show that the sizes
// count for nothing while the switch is off.
void tst_CodeEditNavigation::gotoLineScrollRule()
{
    QFETCH(bool, margins);
    QFETCH(int, line);
    QFETCH(int, top);
    auto editor = numberedEditor(400);
    editor->setMarginsEnabled(margins);
    editor->setTopMargin(3);
    editor->setBottomMargin(3);
    // The editor is never shown here, so the window height is given to the model directly instead
    // of coming from a widget size. The caret is placed before the top line is set, and the check
    // below confirms that the window really starts at 100.
    editor->model().setVisibleLines(30);
    editor->setCaretPosition({110, 0});
    editor->setTopLine(100);
    QCOMPARE(editor->topLine(), 100);
    editor->gotoLine(line, -1);
    QCOMPARE(editor->caret().line, line - 1);
    QCOMPARE(editor->topLine(), top);
    editor->setMarginsEnabled(false);
}

// The text is looked for on the given line and then on the one after it. Where it is found the
// caret goes to its start and it becomes the find mark; where it is not, the caret falls back to
// the first non-blank of the given line.
void tst_CodeEditNavigation::gotoLineWithText_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<CodeBufferPosition>("caret");
    QTest::addColumn<QString>("marks");

    QTest::newRow("on the line") << 10 << -1 << "needle" << CodeBufferPosition(9, 4) << "needle";
    QTest::newRow("only on the next line")
            << 11 << -1 << "pin" << CodeBufferPosition(11, 2) << "pin";
    QTest::newRow("case counts: on neither line")
            << 10 << -1 << "NEEDLE" << CodeBufferPosition(9, 2) << "";
    QTest::newRow("empty text is the line alone")
            << 10 << -1 << "" << CodeBufferPosition(9, 2) << "";
    // With a column given, the caret is not moved to the text, although the text is still marked.
    // The column is used as it is here: 1 gives caret column 1, whereas gotoLine(3, 4) without a
    // text gives column 3.
    QTest::newRow("a known column is taken")
            << 10 << 1 << "needle" << CodeBufferPosition(9, 1) << "needle";
}

void tst_CodeEditNavigation::gotoLineWithText()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(CodeBufferPosition, caret);
    QFETCH(QString, marks);
    auto editor = numberedEditor(20);
    editor->model().lines().setLine(9, QStringLiteral("  a(needle, needle);"));
    editor->model().lines().setLine(11, QStringLiteral("  pin"));
    // The two overloads are separate entry points: one searches for the column, the other is told
    // it. A negative column in a row selects the searching one.
    if (column < 0)
        editor->gotoLine(line, text);
    else
        editor->gotoLine(line, column, text);
    QCOMPARE(editor->caret(), caret);
    QCOMPARE(editor->model().findMarks().text(), marks);
    // The mark must match inside longer words as well, so the whole-word option has to be off
    // after the jump.
    QVERIFY(!editor->model().findMarksWholeWords());
}

// Unlike gotoLine() with a text, this leaves a real selection, with the caret at its end: "twice"
// covers columns 4 to 8 of "int twice(int a)", so the caret stands at 9. The second jump also
// shows that a failed search drops the previous selection.
void tst_CodeEditNavigation::gotoLineAndSelectSelectsTheText()
{
    auto editor = numberedEditor(20);
    editor->model().lines().setLine(4, QStringLiteral("int twice(int a)"));
    editor->gotoLineAndSelect(5, QStringLiteral("twice"));
    QVERIFY(editor->hasSelection());
    QCOMPARE(editor->selectedText(), QStringLiteral("twice"));
    QCOMPARE(editor->caret(), CodeBufferPosition(4, 9));
    // Not there: the line alone, nothing selected.
    editor->gotoLineAndSelect(8, QStringLiteral("twice"));
    QVERIFY(!editor->hasSelection());
    QCOMPARE(editor->caret().line, 7);
}

void tst_CodeEditNavigation::bookmarkSubmenu()
{
    QObject holder;
    // The anchor that the window reports is a child of the object carrying the commands, so the
    // editor and the commands are tied together by one object tree.
    auto *anchor = new QObject(&holder);
    EditorCommandActions::create(&holder);
    RecordingWindowInterface window;
    window.anchor = anchor;
    const Service<MainWindowInterface>::Registration registered(&window);
    const Service<EditorMainWindow>::Registration registeredEditor(&window);

    auto editor = numberedEditor(20);
    QMenu *menu = editor->gotoMenu(CodeEdit::GotoBookmarkMenu);
    // Asking twice must give the same menu, since callers may keep the pointer. The content is
    // rebuilt on aboutToShow, which the test emits by hand so that no menu has to pop up.
    QCOMPARE(editor->gotoMenu(CodeEdit::GotoBookmarkMenu), menu);
    emit menu->aboutToShow();
    QCOMPARE(menuTexts(menu), (QStringList{"(No Bookmarks) (disabled)", "--", "To&ggle Bookmark"}));

    editor->setLineBookmark(8, 1);
    editor->setLineBookmark(4, 1);
    emit menu->aboutToShow();
    QCOMPARE(menuTexts(menu), (QStringList{"Line 5", "Line 9", "--", "To&ggle Bookmark"}));
    // Shortcuts are not shown in the submenu, and the command keeps its key.
    QVERIFY(menu->actions().last()->shortcut().isEmpty());
    auto *toggle = holder.findChild<Q3Action *>(QStringLiteral("Toggle Bookmark"));
    QCOMPARE(toggle->accel(), QKeySequence(QStringLiteral("Ctrl+F2")));
    // Spying on the command itself proves that the submenu's entry forwards to it, instead of
    // being an unconnected entry with the same text.
    QSignalSpy activated(toggle, &Q3Action::activated);
    menu->actions().last()->trigger();
    QCOMPARE(activated.count(), 1);
    menu->actions().at(1)->trigger();
    QCOMPARE(editor->caret(), CodeBufferPosition(8, 0));
    menu->actions().at(0)->trigger();
    QCOMPARE(editor->caret(), CodeBufferPosition(4, 0));
}

void tst_CodeEditNavigation::breakpointSubmenu()
{
    RecordingBreakpoints breakpoints;
    const Service<EditorBreakpoints>::Registration registered(&breakpoints);
    auto editor = numberedEditor(20);
    editor->setFileName(Path(m_dir.filePath(QStringLiteral("b.c"))));
    QMenu *menu = editor->gotoMenu(CodeEdit::GotoBreakpointMenu);
    emit menu->aboutToShow();
    QCOMPARE(menuTexts(menu), (QStringList{"(No Breakpoints) (disabled)", "--"}));

    breakpoints.kinds = {{3, 2}, {7, 3}, {12, 1}};
    // The menu was already shown once with an empty store, so what the lines remember has to be
    // dropped before the new breakpoints can appear.
    editor->invalidateBreakpoints();
    emit menu->aboutToShow();
    QCOMPARE(menuTexts(menu), (QStringList{"Line 3", "Line 7", "--"}));
    menu->actions().at(1)->trigger();
    QCOMPARE(editor->caret().line, 6);
}

void tst_CodeEditNavigation::declarationAndDefinitionAskTheCodeModel_data()
{
    QTest::addColumn<bool>("definition");
    QTest::addColumn<bool>("answerIsDefinition");
    QTest::addColumn<QString>("request");

    QTest::newRow("definition") << true << true
                                << "cursor demo.c 12:13 definition unsaved=1 args=-DX demo.c";
    QTest::newRow("declaration") << false << false
                                 << "cursor demo.c 12:13 declaration unsaved=1 args=-DX demo.c";
}

// Follows one request from the caret to the jump: the editor asks the code model, waits, and
// passes the answer's place to the main window. The caret {11, 12} is sent as 12:13, since the
// model's positions count from 1, and the two commands differ only in the kind they ask for.
void tst_CodeEditNavigation::declarationAndDefinitionAskTheCodeModel()
{
    QFETCH(bool, definition);
    QFETCH(bool, answerIsDefinition);
    QFETCH(QString, request);
    NavigationCodeModel model;
    RecordingMainWindow window;
    window.arguments = QStringList{QStringLiteral("-DX"), QStringLiteral("demo.c")};
    const Service<CodeModel>::Registration registeredModel(&model);
    const Service<EditorMainWindow>::Registration registeredWindow(&window);
    CodeEdit editor;
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("demo.c"))));
    editor.setText(QString::fromLatin1(cSource));
    CodeEdit other;
    window.answer = &other;
    editor.setCaretPosition({11, 12}); // in "add" of "return add(a, a);"
    if (definition)
        editor.goToDefinition();
    else
        editor.goToDeclaration();
    QCOMPARE(model.calls, QStringList{request});
    QVERIFY(editor.cursorReferencePending());

    // The answer is polled for until it arrives.
    QTest::qWait(40);
    QVERIFY(window.visits.isEmpty());
    // The answer names a path outside the temporary folder, so the visit compared below can only
    // have come from the answer and not from the asking editor's own file name.
    model.answerCursor(CodeModelCursor{"c:@F@add",
                                       "add",
                                       "/src/demo.c",
                                       5,
                                       12,
                                       answerIsDefinition,
                                       CodeModelKind::Function,
                                       "add"});
    QTRY_COMPARE(window.visits, QStringList{"/src/demo.c:5:12"});
    QVERIFY(!editor.cursorReferencePending());
    // The editor that was opened remembers which file it was reached from.
    QCOMPARE(other.openedFrom(), editor.fileName());
    QVERIFY(window.located.isEmpty());
}

void tst_CodeEditNavigation::definitionOnAnIncludeLineOpensTheFile()
{
    QFile header(m_dir.filePath(QStringLiteral("local.h")));
    QVERIFY(header.open(QIODevice::WriteOnly));
    header.close();
    NavigationCodeModel model;
    model.includes = {{1, QStringLiteral("stdio.h")},
                      {2, QStringLiteral("local.h")},
                      {3, QStringLiteral("missing.h")}};
    model.functions = {{5, QStringLiteral("add")}};
    RecordingMainWindow window;
    const Service<CodeModel>::Registration registeredModel(&model);
    const Service<EditorMainWindow>::Registration registeredWindow(&window);
    CodeEdit editor;
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("demo.c"))));
    editor.setText(QString::fromLatin1(cSource));
    // The list is read only after a second refresh has returned true. The first call's result is
    // ignored on purpose, and the fake fills the lists as soon as it is asked, so no waiting is
    // needed in between.
    editor.refreshSkippedRanges();
    QCOMPARE(editor.refreshSkippedRanges(), true);
    QCOMPARE(editor.includeList().size(), 3);
    CodeEdit opened;
    window.answer = &opened;

    editor.setCaretPosition({1, 3});
    editor.goToDefinition();
    QCOMPARE(window.visits, QStringList{QDir::cleanPath(m_dir.filePath("local.h")) + ":1:-1"});
    QCOMPARE(opened.openedFrom(), editor.fileName());
    QVERIFY(model.calls.isEmpty());

    // A system header is found in the system's folders.
    editor.setCaretPosition({0, 3});
    // The expected path makes this step depend on the machine: it needs stdio.h to be installed in
    // /usr/include.
    editor.goToDeclaration();
    QCOMPARE(window.visits.last(), QStringLiteral("/usr/include/stdio.h:1:-1"));

    // A header that is nowhere is reported, and the code model is not asked either.
    QSignalSpy messages(&editor, &CodeEdit::message);
    editor.setCaretPosition({2, 3});
    editor.goToDefinition();
    QCOMPARE(window.visits.size(), 2);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(),
             QStringLiteral("Can't find the included file 'missing.h'"));
    QVERIFY(model.calls.isEmpty());

    // Elsewhere the code model is asked.
    editor.setCaretPosition({11, 12});
    editor.goToDefinition();
    QCOMPARE(model.calls.size(), 1);
}

// An answer without a cursor still ends the request, and the failure is reported at the place of
// the question, 12:13, with the word that was asked about. The message is checked only with the
// source browser state at 2.
void tst_CodeEditNavigation::unansweredRequestsReportAtTheCaret()
{
    NavigationCodeModel model;
    RecordingMainWindow window;
    const Service<CodeModel>::Registration registeredModel(&model);
    window.browserState = 2;
    const Service<EditorMainWindow>::Registration registeredWindow(&window);
    CodeEdit editor;
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("demo.c"))));
    editor.setText(QString::fromLatin1(cSource));
    editor.setCaretPosition({11, 12});
    editor.goToDefinition();
    model.answerCursor(std::nullopt);
    QTRY_COMPARE(window.located, QStringList{"demo.c:12:13 Symbol 'add' not found severity 3"});
    QVERIFY(window.visits.isEmpty());
}

// The symbol is first resolved as a declaration request, and its key and spelling from the answer
// are then given to the main window. The key is what tells apart symbols that share a spelling, so
// both are passed on. The answer's file and line are not visited.
void tst_CodeEditNavigation::findReferencesHandsTheSymbolOn()
{
    NavigationCodeModel model;
    RecordingMainWindow window;
    const Service<CodeModel>::Registration registeredModel(&model);
    const Service<EditorMainWindow>::Registration registeredWindow(&window);
    CodeEdit editor;
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("demo.c"))));
    editor.setText(QString::fromLatin1(cSource));
    editor.setCaretPosition({11, 12});
    editor.findReferences();
    QCOMPARE(model.calls.size(), 1);
    QVERIFY(model.calls.first().contains("declaration"));
    model.answerCursor(CodeModelCursor{
            "c:@F@add", "add", "/src/demo.c", 5, 12, true, CodeModelKind::Function, "add"});
    QTRY_COMPARE(window.calls, QStringList{"references c:@F@add add"});
    QVERIFY(window.visits.isEmpty());

    // Nothing at the caret: reported there.
    editor.findReferences();
    // No caret move happens in between, so the second request comes from the same place. The
    // reference list still has its single entry afterwards.
    model.answerCursor(std::nullopt);
    QTRY_COMPARE(window.located,
                 QStringList{"demo.c:12:13 Unrecognized source element severity 3"});
    QCOMPARE(window.calls.size(), 1);
}

// The model is built but at first not registered, so the three obstacles are met in turn: no
// model, a busy one, and a caret with no word under it. In each case the command must leave no
// pending request behind that could fire later.
void tst_CodeEditNavigation::withoutAWordOrAModelNothingIsAsked()
{
    NavigationCodeModel model;
    RecordingMainWindow window;
    const Service<EditorMainWindow>::Registration registeredWindow(&window);
    CodeEdit editor;
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("demo.c"))));
    editor.setText(QString::fromLatin1(cSource));
    editor.setCaretPosition({11, 12});
    // No code model at all.
    editor.goToDefinition();
    editor.findReferences();
    QVERIFY(!editor.cursorReferencePending());

    const Service<CodeModel>::Registration registeredModel(&model);
    // A busy one.
    model.busy = true;
    editor.goToDeclaration();
    QVERIFY(model.calls.isEmpty());
    // No word at the caret: on the empty line.
    model.busy = false;
    editor.setCaretPosition({3, 0});
    editor.goToDefinition();
    editor.findReferences();
    QVERIFY(model.calls.isEmpty());
    // Gives a wrongly started poll the chance to act before the lists are found empty.
    QTest::qWait(30);
    QVERIFY(window.visits.isEmpty() && window.located.isEmpty());
}

// One fake stands behind two services, the breakpoint store and the main window's watch calls, so
// that a single list shows the order in which both were used.
void tst_CodeEditNavigation::watchAndBreakpointCommands()
{
    RecordingBreakpoints debuggerWindows;
    RecordingMainWindow window;
    const Service<EditorBreakpoints>::Registration breakpoints(&debuggerWindows);
    const Service<MainWindowInterface>::Registration watches(&debuggerWindows);
    const Service<EditorMainWindow>::Registration registeredWindow(&window);
    CodeEdit editor;
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("demo.c"))));
    editor.setText(QString::fromLatin1(cSource));

    // With no selection the word under the caret is watched. The debugger is idle at this point,
    // so the watch window is not brought up.
    editor.setCaretPosition({16, 26}); // in "add" of the printf line
    editor.addToWatch();
    QCOMPARE(debuggerWindows.calls, QStringList{"watch demo.c:17 add add"});
    debuggerWindows.calls.clear();
    // Once the debugger is stopped, adding a watch also shows the watch window, after the watch
    // has been added. The selection {16, 19} to {16, 24} is exactly "twice" and takes the place of
    // the word at the caret.
    window.state = EditorMainWindow::Stopped;
    editor.setSelection(CodeEditSelection({16, 19}, {16, 24}));
    editor.addToWatch();
    QCOMPARE(debuggerWindows.calls,
             (QStringList{"watch demo.c:17 twice twice", "show watch window"}));
    debuggerWindows.calls.clear();
    // On an empty line there is nothing to watch.
    editor.deselect();
    editor.setCaretPosition({3, 0});
    editor.addToWatch();
    QVERIFY(debuggerWindows.calls.isEmpty());

    // No breakpoint on the line: a new one; one there: edited; deleted with state 1.
    editor.setCaretPosition({6, 4});
    editor.editBreakpoint();
    // The breakpoint is put into the store behind the editor's back, and the next command must
    // already choose editing over creating one.
    debuggerWindows.kinds.insert(7, 2);
    editor.editBreakpoint();
    editor.invalidateBreakpoints();
    bool enabled = false;
    QCOMPARE(editor.breakpointState(6, editor.model().lines().record(6), &enabled), 2);
    editor.deleteBreakpoint();
    QCOMPARE(debuggerWindows.calls,
             (QStringList{"new demo.c:7", "edit demo.c:7", "set demo.c:7 1"}));
    // The line's cached state went with it.
    QCOMPARE(editor.model().lines().record(6)->flags & CodeEditLine::BreakpointCached, 0u);
    QCOMPARE(editor.breakpointState(6, editor.model().lines().record(6), &enabled), 1);
}

// The Marked flag is set next to the three breakpoint flags to show that only the breakpoint ones
// are cleared. Comparing the whole word, not single bits, also catches a flag that was set by
// mistake.
void tst_CodeEditNavigation::invalidateBreakpointsClearsTheMarks()
{
    auto editor = numberedEditor(5);
    const quint32 marks = CodeEditLine::BreakpointCached | CodeEditLine::BreakpointKindMask
                          | CodeEditLine::BreakpointEnabled;
    for (int line = 0; line < 5; ++line)
        editor->model().lines().record(line)->flags |= marks | CodeEditLine::Marked;
    editor->invalidateBreakpoints();
    for (int line = 0; line < 5; ++line)
        QCOMPARE(editor->model().lines().record(line)->flags, quint32(CodeEditLine::Marked));
}

// A clean result arrives as a message and a failure as an error, and the failure also moves the
// caret to the reported place. The fake reports 3:5 whatever the text is, so the caret at {2, 4}
// checks only the conversion.
void tst_CodeEditNavigation::checkSyntax()
{
    RecordingChecker checker;
    RecordingMainWindow window;
    const Service<EditorSyntaxCheckers>::Registration registered(&checker);
    const Service<EditorMainWindow>::Registration registeredWindow(&window);
    CodeEdit script;
    script.setFileName(Path(m_dir.filePath(QStringLiteral("run.js"))));
    script.setText(QStringLiteral("var a = 1\nvar b = 2\nvar c = a b\n"));
    QSignalSpy messages(&script, &CodeEdit::message);
    QSignalSpy errors(&script, &CodeEdit::error);
    script.checkSyntax();
    QCOMPARE(checker.checkedText, script.text());
    QCOMPARE(messages.last().first().toString(), QStringLiteral("No syntax errors detected"));
    checker.accept = false;
    script.checkSyntax();
    QCOMPARE(errors.last().first().toString(), QStringLiteral("Syntax error: missing ;"));
    QCOMPARE(script.caret(), CodeBufferPosition(2, 4));

    // Without a checker the file is compiled in its project, when it belongs to one.
    CodeEdit source;
    source.setFileName(Path(m_dir.filePath(QStringLiteral("demo.c"))));
    // The first call happens while the main window says the file cannot be built, so nothing must
    // be compiled. Only after buildable is switched on does the same call lead to a request.
    source.checkSyntax();
    QVERIFY(window.calls.isEmpty());
    window.buildable = true;
    source.checkSyntax();
    QCOMPARE(window.calls, QStringList{"compile demo.c"});
}

// line is the 0-based caret line after a failure, and -1 marks a row that must succeed. The file
// names also show that "qvProject" counts as an XML suffix and that "XML" matches in capitals.
void tst_CodeEditNavigation::xmlDocumentsAreChecked_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("line");

    QTest::newRow("well-formed") << "a.xml"
                                 << "<a>\n  <b x=\"1\"/>\n</a>\n"
                                 << "No syntax errors detected" << -1;
    // The fault is noticed at the closing tag "</c>", index 2, not at the "<b>" it fails to close.
    QTest::newRow("mismatched end tag") << "a.xml"
                                        << "<a>\n  <b>\n  </c>\n</a>\n"
                                        << "Syntax error: Opening and ending tag mismatch." << 2;
    QTest::newRow("unquoted attribute in a project file")
            << "p.qvProject"
            << "<a>\n\n<b x=1/>\n</a>\n"
            << "Syntax error: Expected ''' or '\"', but got '[0-9]'." << 2;
    // The prolog ends with a line break, so the text stops on an empty second line, index 1, and
    // that is where the caret goes.
    QTest::newRow("nothing after the prolog") << "a.XML"
                                              << "<?xml version=\"1.0\"?>\n"
                                              << "Syntax error: Premature end of document." << 1;
}

// Runs the real XML checker instead of a fake. The report is compared word for word, so a change
// in the parser's wording fails these rows even if the position is still right.
void tst_CodeEditNavigation::xmlDocumentsAreChecked()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, report);
    QFETCH(int, line);
    XmlSyntaxCheckers checkers;
    const Service<EditorSyntaxCheckers>::Registration registered(&checkers);
    CodeEdit editor;
    editor.setFileName(Path(m_dir.filePath(file)));
    editor.setText(text);
    QSignalSpy messages(&editor, &CodeEdit::message);
    QSignalSpy errors(&editor, &CodeEdit::error);
    editor.checkSyntax();
    // Both operands are lvalues of the same type, so the reference binds to one of the spies
    // directly. A copy would not compile, as a QSignalSpy is a QObject.
    const QSignalSpy &reported = line < 0 ? messages : errors;
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.first().first().toString(), report);
    if (line >= 0)
        QCOMPARE(editor.caret().line, line);
}

// %1 in the query is replaced by the selection or the word at the caret, and the result is opened
// only if it is a web address. The check has to look at the finished address, since with "%1"
// alone the selected text supplies the scheme as well.
void tst_CodeEditNavigation::executeQuery_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<CodeEditSelection>("selection");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("opened");

    // An empty selection stands for a plain caret. Column 5 is the "p" of printf in "call
    // printf(x);" and the last letter in "printf", so both ends of a word count as being on it.
    const CodeEditSelection caretAt5({0, 5}, {0, 5});
    QTest::newRow("word at the caret")
            << "call printf(x);" << caretAt5 << "https://search.example/?q=%1"
            << "browse https://search.example/?q=printf";
    // Left as they are, "&" and "=" would split the value into further parameters and "#" would
    // cut the address short, so they become %26, %3D and %23, and the space becomes %20. The 11
    // columns cover the whole line.
    QTest::newRow("selection is percent-encoded")
            << "a&b=c #frag" << CodeEditSelection({0, 0}, {0, 11}) << "https://search.example/?q=%1"
            << "browse https://search.example/?q=a%26b%3Dc%20%23frag";
    QTest::newRow("selection cannot choose the scheme")
            << "javascript:alert(1)" << CodeEditSelection({0, 0}, {0, 19}) << "%1"
            << "";
    QTest::newRow("blank without a word")
            << "          " << CodeEditSelection({0, 5}, {0, 5}) << "https://search.example/?q=%1"
            << "";
    QTest::newRow("a query that is no web address") << "printf" << caretAt5 << "file:///etc/%1"
                                                    << "";
}

void tst_CodeEditNavigation::executeQuery()
{
    QFETCH(QString, line);
    QFETCH(CodeEditSelection, selection);
    QFETCH(QString, query);
    QFETCH(QString, opened);
    RecordingWindowInterface mainWindow;
    const Service<MainWindowInterface>::Registration registered(&mainWindow);
    const Service<EditorMainWindow>::Registration registeredEditor(&mainWindow);
    CodeEdit editor;
    editor.setText(line);
    if (selection.first == selection.second)
        editor.setCaretPosition(selection.first);
    else
        editor.setSelection(selection);
    editor.executeQuery(query);
    // Joining the list means that a second, unwanted call would show up in the comparison too.
    QCOMPARE(mainWindow.calls.join(" "), opened);
}

void tst_CodeEditNavigation::helpAsksForTheWord()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("  memcpy(a, b, n);"));
    editor.setCaretPosition({0, 4});
    // The string form of the signal is needed because help is also the command's name: help() is
    // called without arguments below, while the signal carries the topic.
    QSignalSpy topics(&editor, SIGNAL(help(QString)));
    editor.help();
    QCOMPARE(topics.count(), 1);
    QCOMPARE(topics.first().first().toString(), QStringLiteral("memcpy"));
}

// The function submenu embeds the chooser itself instead of plain entries, followed by a title and
// a tip naming the command's shortcut. Hence three widget actions, which are unwrapped one by one
// to reach the real widgets.
void tst_CodeEditNavigation::functionChooserInItsSubmenu()
{
    QObject holder;
    auto *anchor = new QObject(&holder);
    EditorCommandActions::create(&holder);
    RecordingWindowInterface window;
    window.anchor = anchor;
    CodeEditFindDialogs dialogs;
    NavigationCodeModel model;
    model.functions = {{5, QStringLiteral("add")}, {10, QStringLiteral("twice")}};
    const Service<MainWindowInterface>::Registration registered(&window);
    const Service<EditorMainWindow>::Registration registeredEditor(&window);
    const Service<EditorFindDialogs>::Registration registeredDialogs(&dialogs);
    const Service<CodeModel>::Registration registeredModel(&model);
    CodeEdit editor;
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("demo.c"))));
    editor.setText(QString::fromLatin1(cSource));
    editor.refreshSkippedRanges();
    editor.refreshSkippedRanges();

    QMenu *menu = editor.gotoMenu(CodeEdit::GotoFunctionMenu);
    emit menu->aboutToShow();
    // The chooser, then the tip with the command's key.
    QCOMPARE(menuTexts(menu), (QStringList{"[widget]", "[widget]", "[widget]"}));
    auto *chooser = qobject_cast<CodeEditFindMethodDialog *>(
            qobject_cast<QWidgetAction *>(menu->actions().at(0))->defaultWidget());
    QVERIFY(chooser);
    QVERIFY(chooser->listsMethods());
    QCOMPARE(chooser->minimumWidth(), 350);
    QCOMPARE(chooser->listBox()->count(), 2u);
    auto *title = dynamic_cast<MenuTitle *>(
            qobject_cast<QWidgetAction *>(menu->actions().at(1))->defaultWidget());
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Tip"));
    auto *tip = dynamic_cast<TextIconLabel *>(
            qobject_cast<QWidgetAction *>(menu->actions().at(2))->defaultWidget());
    QVERIFY(tip);
    // The expected key is written in the platform's own notation, as the tip is, so the comparison
    // also holds where Alt is displayed differently.
    QCOMPARE(tip->texts[0],
             " You can access this quickly using "
                     + QKeySequence(QStringLiteral("Alt+M")).toString(QKeySequence::NativeText));

    // Shown again, the menu holds a fresh chooser (the old one goes with the cleared menu).
    QPointer<CodeEditFindMethodDialog> first(chooser);
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 3);
    QTRY_VERIFY(!first);

    // The include files menu has no key, so no tip.
    auto *include = holder.findChild<Q3Action *>(QStringLiteral("Go To Include"));
    QVERIFY(include);
    // The key is cleared here, so the result does not depend on which default the command comes
    // with. What is left is the chooser alone.
    include->setAccel(QKeySequence());
    QMenu *includes = editor.gotoMenu(CodeEdit::IncludeFilesMenu);
    emit includes->aboutToShow();
    QCOMPARE(menuTexts(includes), QStringList{"[widget]"});
}

// Plays a whole session with the popup chooser: opening, filtering, previewing an entry in the
// editor and choosing one. The main window returns no editor here, so the final jump must also
// cope with a null result.
void tst_CodeEditNavigation::choosersListAndGo()
{
    CodeEditFindDialogs dialogs;
    NavigationCodeModel model;
    model.functions = {{5, QStringLiteral("add")},
                       {10, QStringLiteral("twice")},
                       {15, QStringLiteral("main")}};
    RecordingMainWindow window;
    const Service<EditorFindDialogs>::Registration registeredDialogs(&dialogs);
    const Service<CodeModel>::Registration registeredModel(&model);
    const Service<EditorMainWindow>::Registration registeredWindow(&window);
    CodeEdit editor;
    editor.resize(800, 400);
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("demo.c"))));
    editor.setText(QString::fromLatin1(cSource));
    editor.refreshSkippedRanges();
    editor.refreshSkippedRanges();
    editor.setCaretPosition({17, 2});
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // While a keystroke macro is recorded the chooser does not open.
    CodeEdit::setMacroState(1);
    editor.findMethod();
    // The macro state is static and shared by all editors. It is reset before the check, because a
    // failing QVERIFY leaves the function at once and would carry the recording state into later
    // tests.
    CodeEdit::setMacroState(0);
    QVERIFY(editor.findChildren<CodeEditFindMethodDialog *>().isEmpty());

    editor.findMethod();
    const auto choosers = editor.findChildren<CodeEditFindMethodDialog *>();
    QCOMPARE(choosers.size(), 1);
    QPointer<CodeEditFindMethodDialog> chooser(choosers.first());
    // The chooser keeps the caret from the moment it opened, while the preview below moves the
    // editor's own caret.
    QCOMPARE(chooser->openingCaret(), CodeBufferPosition(17, 2));
    QCOMPARE(chooser->width(), 350);
    QVERIFY(chooser->windowFlags() & Qt::Popup);
    QCOMPARE(chooser->searchField()->description, QStringLiteral("Search Methods"));
    QCOMPARE(chooser->listBox()->count(), 3u);
    // Of add, twice and main, only the last two contain an "i". They are listed with main first,
    // so index 1 is twice and index 0 is main.
    QTest::keyClicks(chooser->searchField(), QStringLiteral("i"));
    QCOMPARE(chooser->listBox()->count(), 2u); // main, twice

    // Tab shows the next entry in the editor, with the badge counting.
    chooser->syncItem(1);
    QCOMPARE(chooser->searchField()->statusText, QStringLiteral("2 of 2"));
    QCOMPARE(editor.selectedText(), QStringLiteral("twice"));
    QCOMPARE(editor.caret().line, 9);

    // On screen the matched part of each row is drawn in red, over the editor's text.
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    // Colours are tested with loose bounds, strong red with weak green and blue, because smoothed
    // glyph edges blend with the background. One such pixel is enough to show that the match was
    // highlighted.
    const QImage list = grab(chooser->listBox());
    int redPixels = 0;
    for (int y = 0; y < list.height(); ++y) {
        for (int x = 0; x < list.width(); ++x) {
            const QRgb pixel = list.pixel(x, y);
            if (qRed(pixel) > 160 && qGreen(pixel) < 100 && qBlue(pixel) < 100)
                ++redPixels;
        }
    }
    QVERIFY(redPixels > 0);
    // Optional picture for people to look at, made only when the variable names a folder. The
    // popup is a window of its own with a screen position, so subtracting the editor's screen
    // origin gives its place on the editor's image.
    if (!qEnvironmentVariableIsEmpty("AMBREL_SCREENSHOT_DIR")) {
        QImage canvas = grab(&editor);
        QPainter painter(&canvas);
        painter.drawImage(chooser->pos() - editor.mapToGlobal(QPoint(0, 0)), grab(chooser));
        painter.end();
        QVERIFY(canvas.save(qEnvironmentVariable("AMBREL_SCREENSHOT_DIR")
                            + QStringLiteral("/function-chooser.png")));
    }

    // Choosing goes to the function's line through the main window, and closes the chooser.
    chooser->itemClicked(chooser->listBox()->item(0));
    QCOMPARE(window.visits, QStringList{editor.fileName().toString() + ":15:-1"});
    QTRY_VERIFY(!chooser);
}

// The include chooser is the same dialog in its other mode, where a chosen row opens the named
// file at its first line instead of going to the line of the include. The empty local.h is created
// so that the name can be resolved next to demo.c.
void tst_CodeEditNavigation::includeChooserOpensTheFile()
{
    QFile header(m_dir.filePath(QStringLiteral("local.h")));
    QVERIFY(header.open(QIODevice::WriteOnly));
    header.close();
    CodeEditFindDialogs dialogs;
    NavigationCodeModel model;
    model.includes = {{1, QStringLiteral("stdio.h")},
                      {2, QStringLiteral("local.h")},
                      {3, QStringLiteral("local.h")}};
    RecordingMainWindow window;
    const Service<EditorFindDialogs>::Registration registeredDialogs(&dialogs);
    const Service<CodeModel>::Registration registeredModel(&model);
    const Service<EditorMainWindow>::Registration registeredWindow(&window);
    CodeEdit editor;
    editor.setFileName(Path(m_dir.filePath(QStringLiteral("demo.c"))));
    editor.setText(QString::fromLatin1(cSource));
    editor.refreshSkippedRanges();
    editor.refreshSkippedRanges();
    CodeEdit opened;
    window.answer = &opened;

    editor.findInclude();
    auto *chooser = editor.findChild<CodeEditFindMethodDialog *>();
    QVERIFY(chooser);
    QVERIFY(!chooser->listsMethods());
    QCOMPARE(chooser->searchField()->description, QStringLiteral("Search Includes"));
    // The include written twice is listed once, also after typing.
    QCOMPARE(chooser->listBox()->count(), 2u);
    QTest::keyClicks(chooser->searchField(), QStringLiteral("loc"));
    QCOMPARE(chooser->listBox()->count(), 1u);
    // The base list item does not offer the match, so the row is cast to its concrete type, and a
    // row of another type fails the test instead of being read wrongly.
    const auto *row = dynamic_cast<MatchListBoxItem *>(chooser->listBox()->item(0));
    QVERIFY(row);
    QCOMPARE(row->match().key, QStringLiteral("local.h"));
    chooser->itemClicked(chooser->listBox()->item(0));
    QCOMPARE(window.visits, QStringList{QDir::cleanPath(m_dir.filePath("local.h")) + ":1:-1"});
    QCOMPARE(opened.openedFrom(), editor.fileName());
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated
// meta-object code is included below, after the class definition it depends on.
QTEST_MAIN(tst_CodeEditNavigation)
#include "tst_codeeditnavigation.moc"
