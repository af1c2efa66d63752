#pragma once

// The editors need of the layers above them a few small interfaces, each reached through
// Service<> (foundation/service.h). Nothing has to be registered: every default answers
// "nothing" or does nothing, so an editor works alone (in tests, in a program without a main
// window) with the features that need a provider switched off.
//
// Who registers what, in the assembled program:
// - the code model (codemodel/): Service<CodeModel>, by the code model's start-up; null means
//   completion, navigation requests and the dimming of skipped code are off;
// - the debugger back end: Service<DebuggerService> (editcore/debuggerservice.h) while a
//   debugger exists; null means no debugger;
// - the main window: Service<EditorMainWindow> (this header) when it is made, withdrawn when
//   it goes (until then NullEditorMainWindow answers);
// - the debugger windows: Service<EditorBreakpoints> (editors/editorbreakpoints.h);
// - syntax checkers per file suffix: Service<EditorSyntaxCheckers>
//   (editors/editorsyntaxcheckers.h; none by default);
// - the search layer: Service<EditorFindDialogs> (editors/editorfinddialogs.h), which makes
//   the editor's find dialogs;
// - the bookmarks window: Service<EditorBookmarkMarks> (editors/editorbookmarkmarks.h), its
//   rows as the lines' marks;
// - nobody need register Service<EditorFileDialogs> (editors/editorfiledialogs.h): its
//   default shows the platform's dialogs; tests answer them with a fake.
// Tests register fakes with Service<...>::Registration.

#include "codemodel/codemodelrecords.h"
#include "foundation/service.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class AmbrelAction;
class Bookmark;
class BuildLog;
class CodeEdit;
class DebuggerBreakpoint;
class Edit;
class HistoryManager;
class Path;
class Q3Action;
class QAction;
class QMenu;
class QObject;
class QWidget;

// What the editors (and the search and debugger windows that show source places) use of the
// main window. The main window implements it in an adapter and registers that; without one
// get() answers with NullEditorMainWindow. The editors never include the main window's
// headers.
class EditorMainWindow
{
public:
    virtual ~EditorMainWindow();

    // The window's debug state: 0 idle, 1 building, 2 running, 3 stopped.
    enum DebugState { Idle = 0, Building = 1, Running = 2, Stopped = 3 };

    // Edit's destructor: the window drops every reference to the editor; it must not touch it.
    virtual void editorDestroyed(Edit *editor) = 0;
    // The code editor's margin, menu, tips and navigation (and the symbols and execution count
    // windows) switch their debugger features on in Running and Stopped.
    virtual int debugState() const = 0;
    // The code editor's deferred delete posts itself again while true (the environment is
    // busy, e.g. inside a modal loop that still uses the editor).
    virtual bool deletionDeferred() const = 0;
    // The code editor's navigation and the keyboard map look commands up among the children of
    // this object's parent, in child order. The main window answers the anchor the
    // environment's start made; without a window the program-wide anchor
    // (programActionAnchor(), widgets/mainwindowinterface.h), null in a run that made none.
    virtual QObject *actionAnchor() const = 0;
    // The code editor's context menu takes the shared action with a number of the main
    // window's action table; null leaves the entry out.
    virtual AmbrelAction *action(int number) const = 0;
    // The incremental find of the code editor shortens its bar in compact mode.
    virtual bool compactMode() const = 0;
    // The code editor closes the menu bar's open drop-down menu before its popups.
    virtual void hideActiveMenu() = 0;
    // The source browser brings the output window forward after it wrote to the build log.
    virtual void showOutputWindow() = 0;
    // The incremental find hands its text on to the find-in-files command.
    virtual void findInFiles() = 0;
    // The code editor opens a web address in the external browser.
    virtual void externalBrowserShowURL(const QString &url) = 0;

    // Editors and files.
    // The find window walks every open code editor in window order.
    virtual QList<CodeEdit *> codeEdits() const = 0;
    // The outline window follows the open code editor of a file, or null.
    virtual CodeEdit *findEditor(const Path &file) const = 0;
    // The outline and references windows open a file in a code editor at a 1-based line and
    // column; the editor or null when none was opened.
    virtual CodeEdit *locateTextEditor(const Path &file, int line, int column) = 0;
    // Go to definition and the method and source-browser choosers record a waypoint, then
    // open the bookmark's file at its line and column; the editor or null.
    virtual CodeEdit *goToBookmarkWithSnapback(const Bookmark &bookmark) = 0;
    // The editor tips, the references and the call graph windows open a bookmark's place.
    virtual void locateBookmark(const Bookmark &bookmark) = 0;
    // The code editor's drop opens files next to the editor in its window group, or where the
    // window chooses when null.
    virtual QWidget *windowGroup(Edit *editor) const = 0;
    // The recent-files history that closing a code editor records a visit in, or null. The
    // environment's file history (output/historystores.h) unless the main window says other.
    virtual HistoryManager *recentFiles() const = 0;
    // The code editor's compile and syntax commands: whether the file belongs to a loaded
    // project and can be built with the active configuration.
    virtual bool canBuildFile(const Path &file) const = 0;

    // Build output and tools.
    // The code editor's build marks and completion read the main build log's located rows;
    // null for none.
    virtual BuildLog *buildLog() const = 0;
    // The code editor's format command writes to the code formatter tool's log, or to none.
    virtual BuildLog *formatterBuildLog() const = 0;
    // The code editor's context menu offers the web search menu when there are actions.
    virtual bool hasWebSearchActions() const = 0;
    virtual void populateWebSearchMenu(QMenu *menu) = 0;
    // The code editor's debug commands run a script text under a file name.
    virtual void runScript(const QString &text, const QString &fileName) = 0;

    // The code editor's and the outline's code-model requests: the unsaved editor buffers
    // (the given editor first, then the other modified editors that take part in code
    // completion), and the compiler arguments that parse the editor's file.
    virtual CodeModelUnsavedFiles unsavedFiles(CodeEdit *editor) const = 0;
    virtual QStringList codeModelArguments(CodeEdit *editor) const = 0;

    // Debugging (the code editor's margin).
    // Whether the debugger knows a location (the editor's display path, a 1-based line); its
    // breakpoint there, if any, goes to breakpoint (null otherwise, when breakpoint is given).
    virtual bool debuggerLocation(const QString &text,
                                  const Path &file,
                                  int line,
                                  DebuggerBreakpoint **breakpoint)
            = 0;
    // Whether a breakpoint the debugger answered with cannot be used, and whether its flag
    // is set (the two facts the editor's margin shows).
    virtual bool breakpointUnusable(DebuggerBreakpoint *breakpoint) const = 0;
    virtual bool breakpointFlag(DebuggerBreakpoint *breakpoint) const = 0;
    // The trace, execution count, symbols and call graph windows and the editor's debug
    // commands show the source line or disassembly of an address.
    virtual void locateToPC(quint32 address) = 0;
    virtual void locateDisassembly(quint32 address) = 0;

    // Files (the editor's file concern).
    // Adds a file to the project of that name through the project window (which checks for
    // duplicates, selects the new row and scrolls it into view by its option); false when
    // there is no such project or no row was made.
    virtual bool addFileToProject(const QString &project, const Path &file) = 0;

    // Code completion, navigation and editor tips.
    // Code completion asks the code model nothing about a file whose project element has
    // "Exclude From Build" set to "Yes" in the active build configuration.
    virtual bool excludedFromBuild(const Path &file) const = 0;
    // Go to definition falls back on the source browser's index: 0 not indexed, 1 indexing,
    // 2 indexed.
    virtual int sourceBrowserState() const = 0;
    // The indexed symbol whose key is key (exactly), else the first whose name begins with
    // name (with case); its place goes to location. False when there is none.
    virtual bool
    sourceBrowserSymbol(const QString &key, const QString &name, Bookmark *location) const = 0;
    // Go to definition shows the source browser window, which starts indexing the project.
    virtual void showSourceBrowser() = 0;
    // Go to definition: the source place of the first of the names that the debug
    // information of the loaded executable knows, its file mapped to a local file; false when
    // none is known.
    virtual bool debugSymbolLocation(const QStringList &names, Bookmark *location) const = 0;
    // The editor tips and the find references command start a references search for the
    // symbol with that key and name.
    virtual void findReferences(const QString &key, const QString &spelling) = 0;
    // The editor's strip of commands after a mouse selection: the actions of a group (0 a
    // selection over several lines, 1 editing, 2 debugging, 3 every time). None by default.
    virtual QList<QAction *> editorHudActions(int group) const = 0;

    // The code editor's debugger commands (the debugger windows).
    // Runs the quick watch dialog for an editor's file and 1-based line, evaluating the
    // expression at once when it is not empty.
    // The main window's port hands these two on to the debugger's VariableWindowCommands.
    virtual void quickWatch(CodeEdit *editor, const Path &file, int line, const QString &expression)
            = 0;
    // Asks the watch window to remove the watch of an expression.
    virtual void removeWatch(const QString &expression, const Path &file, int line) = 0;
    // The code editor's compile command compiles one file of a project in the active
    // configuration.
    virtual void compileFile(const Path &file) = 0;

    // Code editors: the mouse gestures and the context menu.
    // The command that a code editor's mouse gesture runs, by the gesture option's text:
    // "Paste", "Go To Definition", "Find References", "Find in Solution", "Find Help", "Go To
    // Method" or "Go To Include". Null by default, and for a text the window has no command
    // for: the gesture then keeps the press's own meaning.
    virtual Q3Action *mouseGestureCommand(const QString &name) const = 0;
    // The external tools menu, filled for the element last given to
    // MainWindowInterface::setExternalToolsProjectElement; the editor's context menu shows it
    // as "&Tools" while it runs. Null when the window has none.
    virtual QMenu *externalToolsMenu() const = 0;
};
// No main window: idle, no editors, no logs, nothing opened or shown; closing an editor still
// records the visit in the environment's file history. Tests derive their fakes from it and
// override what they observe.
class NullEditorMainWindow : public EditorMainWindow
{
public:
    void editorDestroyed(Edit *editor) override { Q_UNUSED(editor) }
    int debugState() const override { return Idle; }
    bool deletionDeferred() const override { return false; }
    QObject *actionAnchor() const override;
    AmbrelAction *action(int number) const override
    {
        Q_UNUSED(number)
        return nullptr;
    }
    bool compactMode() const override { return false; }
    void hideActiveMenu() override {}
    void showOutputWindow() override {}
    void findInFiles() override {}
    void externalBrowserShowURL(const QString &url) override { Q_UNUSED(url) }
    QList<CodeEdit *> codeEdits() const override { return {}; }
    CodeEdit *findEditor(const Path &file) const override
    {
        Q_UNUSED(file)
        return nullptr;
    }
    CodeEdit *locateTextEditor(const Path &file, int line, int column) override
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(column)
        return nullptr;
    }
    CodeEdit *goToBookmarkWithSnapback(const Bookmark &bookmark) override
    {
        Q_UNUSED(bookmark)
        return nullptr;
    }
    void locateBookmark(const Bookmark &bookmark) override { Q_UNUSED(bookmark) }
    QWidget *windowGroup(Edit *editor) const override
    {
        Q_UNUSED(editor)
        return nullptr;
    }
    HistoryManager *recentFiles() const override;
    bool canBuildFile(const Path &file) const override
    {
        Q_UNUSED(file)
        return false;
    }
    BuildLog *buildLog() const override { return nullptr; }
    BuildLog *formatterBuildLog() const override { return nullptr; }
    bool hasWebSearchActions() const override { return false; }
    void populateWebSearchMenu(QMenu *menu) override { Q_UNUSED(menu) }
    void runScript(const QString &text, const QString &fileName) override
    {
        Q_UNUSED(text)
        Q_UNUSED(fileName)
    }
    CodeModelUnsavedFiles unsavedFiles(CodeEdit *editor) const override
    {
        Q_UNUSED(editor)
        return {};
    }
    QStringList codeModelArguments(CodeEdit *editor) const override
    {
        Q_UNUSED(editor)
        return {};
    }
    bool debuggerLocation(const QString &text,
                          const Path &file,
                          int line,
                          DebuggerBreakpoint **breakpoint) override
    {
        Q_UNUSED(text)
        Q_UNUSED(file)
        Q_UNUSED(line)
        if (breakpoint)
            *breakpoint = nullptr;
        return false;
    }
    bool breakpointUnusable(DebuggerBreakpoint *breakpoint) const override
    {
        Q_UNUSED(breakpoint)
        return false;
    }
    bool breakpointFlag(DebuggerBreakpoint *breakpoint) const override
    {
        Q_UNUSED(breakpoint)
        return false;
    }
    void locateToPC(quint32 address) override { Q_UNUSED(address) }
    void locateDisassembly(quint32 address) override { Q_UNUSED(address) }
    bool addFileToProject(const QString &project, const Path &file) override
    {
        Q_UNUSED(project)
        Q_UNUSED(file)
        return false;
    }
    bool excludedFromBuild(const Path &file) const override
    {
        Q_UNUSED(file)
        return false;
    }
    int sourceBrowserState() const override { return 0; }
    bool
    sourceBrowserSymbol(const QString &key, const QString &name, Bookmark *location) const override
    {
        Q_UNUSED(key)
        Q_UNUSED(name)
        Q_UNUSED(location)
        return false;
    }
    void showSourceBrowser() override {}
    bool debugSymbolLocation(const QStringList &names, Bookmark *location) const override
    {
        Q_UNUSED(names)
        Q_UNUSED(location)
        return false;
    }
    void findReferences(const QString &key, const QString &spelling) override
    {
        Q_UNUSED(key)
        Q_UNUSED(spelling)
    }
    QList<QAction *> editorHudActions(int group) const override
    {
        Q_UNUSED(group)
        return {};
    }
    void
    quickWatch(CodeEdit *editor, const Path &file, int line, const QString &expression) override
    {
        Q_UNUSED(editor)
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(expression)
    }
    void removeWatch(const QString &expression, const Path &file, int line) override
    {
        Q_UNUSED(expression)
        Q_UNUSED(file)
        Q_UNUSED(line)
    }
    void compileFile(const Path &file) override { Q_UNUSED(file) }
    Q3Action *mouseGestureCommand(const QString &name) const override
    {
        Q_UNUSED(name)
        return nullptr;
    }
    QMenu *externalToolsMenu() const override { return nullptr; }
};

template<>
struct ServiceDefault<EditorMainWindow>
{
    using type = NullEditorMainWindow;
};
