#pragma once

#include "foundation/path.h"
#include "foundation/service.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BinaryEdit;
class Bookmark;
class BuildLog;
class CodeEdit;
class Edit;
class ExecutableFile;
class ProjectElement;
class Q3Action;
class QAction;
class QMenu;
class QPixmap;
class QWidget;
struct FindParameters;

// The code editor as the GUI builder's code templates use it.
class CodeTemplateEditor
{
public:
    virtual ~CodeTemplateEditor();
    // Opens an edit batch of the kind (0: typing); endEdit closes it as one undo step.
    virtual void beginEdit(int kind) = 0;
    virtual void deselect() = 0;
    // Inserts the text at the caret; a '|' in it marks where the caret goes.
    virtual void expandTemplate(const QString &text) = 0;
    virtual void endEdit() = 0;
};

// The signals of the main window that layers below it follow. A member of the interface, so
// that the main window (a QMainWindow) can implement the interface without deriving from a
// second QObject.
class MainWindowSignals : public QObject
{
    Q_OBJECT

signals:
    // The large-picture setting changed; tool buttons in widget strips follow it.
    void pixmapSizeChanged(bool big);
};

// The program-wide action anchor: an object whose parent holds the environment's command
// actions. The environment's start-up sets it while it runs; null otherwise.
QObject *programActionAnchor();
void setProgramActionAnchor(QObject *anchor);

// The debugger's variable windows as the main window reaches them: the code editor's watch
// commands go through MainWindowInterface, whose implementation in the main window's port
// hands them on to this service, which the environment's start-up registers with the watch
// window. The defaults of this class do nothing.
class VariableWindowCommands
{
public:
    virtual ~VariableWindowCommands();
    virtual void
    addWatch(const Path &file, int line, const QString &expression, const QString &text)
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(expression)
        Q_UNUSED(text)
    }
    virtual void removeWatch(const QString &expression, const Path &file, int line)
    {
        Q_UNUSED(expression)
        Q_UNUSED(file)
        Q_UNUSED(line)
    }
    virtual void quickWatch(CodeEdit *editor, const Path &file, int line, const QString &expression)
    {
        Q_UNUSED(editor)
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(expression)
    }
    virtual void showWatchWindow() {}
};

// The built executable as the main window's port hands it to the debugger's symbols, call
// graph and memory usage windows: the environment's start-up registers the provider that
// reads the active project's output file. By default there is none.
class LoadedExecutables
{
public:
    virtual ~LoadedExecutables();
    // See MainWindowInterface::getExecutableFile.
    virtual ExecutableFile *executableFile(bool flag)
    {
        Q_UNUSED(flag)
        return nullptr;
    }
    // Reads an executable file for the main window, which keeps it until it releases it: in
    // full, or reduced to its headers and symbol tables. Null when it cannot be read.
    virtual ExecutableFile *load(const QString &path, bool reduced)
    {
        Q_UNUSED(path)
        Q_UNUSED(reduced)
        return nullptr;
    }
    // Forgets a file that load returned; the pointer is invalid afterwards.
    virtual void release(ExecutableFile *file) { Q_UNUSED(file) }
};

// The main window as every layer below it sees it: one interface, implemented by the main
// window's port (mainwindow/ports/windowport.h), which the layers from the widget kit up to
// the script windows call through Service<MainWindowInterface>.
//
// Registration: the main window registers its port when it is made and withdraws it before
// it is destroyed. Nothing has to be registered: until then, and in a program without a main
// window (the crash reporter, most tests), Service<MainWindowInterface>::registered() is null
// and get() answers with NullMainWindowInterface below, which owns no window, opens nothing
// and shows nothing. Callers that only make sense with a real main window (adopting its icon,
// following its picture size) ask registered(); the others call get(). Tests derive a fake
// from NullMainWindowInterface, override what they observe and register it with a
// Service<MainWindowInterface>::Registration. Everything runs on the GUI thread.
//
// Adding to it: a layer that needs something more of the main window adds one pure virtual
// operation here, with a comment saying who calls it and what the caller relies on, its
// "nothing" answer in NullMainWindowInterface, and its implementation in the window's port.
// Types of higher layers are only declared here, never included.
class MainWindowInterface
{
public:
    virtual ~MainWindowInterface();

    // The window itself: dialogs take its icon, message boxes wake its updates, editors and
    // property dialogs take it as their parent. Null by default.
    virtual QWidget *window() const = 0;
    // The signals above.
    MainWindowSignals *notifier() { return &m_signals; }

    // Widget kit.
    // The large-picture setting that tool buttons in widget strips follow.
    virtual bool usesBigPixmaps() const = 0;
    // Opens the address in the configured external browser (the message box's links).
    virtual void externalBrowserShowURL(const QString &url) = 0;

    // Actions and the GUI builder.
    // The widget that proxy actions act on first, or null.
    virtual QWidget *proxyFocusWidget() const = 0;
    // The focused editor, else the current window group's editor, or null.
    virtual QWidget *currentEdit() const = 0;
    // The code editor to act on (the focused one, else the last focused, else the active
    // editor), or null.
    virtual CodeTemplateEditor *currentCodeEdit() const = 0;
    // Opens the file in the editor its document type selects.
    virtual void openFile(const Path &file, int modifierState) = 0;
    // Opens the file in a code editor; a null codec name and picture and no window group
    // leave the choice to the main window.
    virtual void openTextFile(const Path &file,
                              int modifierState,
                              const QByteArray &codecName,
                              const QPixmap *picture,
                              QWidget *windowGroup)
            = 0;
    // Shows the text in the status bar until the next message.
    virtual void showStatusMessage(const QString &text) = 0;
    // Makes, once per tool bar and perspective, the setting that shows or hides the tool bar
    // in that perspective.
    virtual void
    perspectiveToolbarProperty(QWidget *toolBar, const QString &perspective, bool shown)
            = 0;

    // Project system, builders and choosers.
    // The text of the configuration chooser, or empty while the window has none. Callers ask
    // ProjectServices::activeConfiguration(), the one answer for the active configuration,
    // which falls back to the loaded solution's configurations without a main window.
    virtual QString buildConfiguration() const = 0;
    // The text of the active-project chooser; empty when no project is active.
    virtual QString activeProjectName() const = 0;
    // Makes another configuration the active one (the configuration chooser's text).
    virtual void setBuildConfiguration(const QString &name) = 0;
    // Offers to install the packages the solution needs; the explorer calls it after project
    // properties change.
    virtual void checkPackageDependencies() = 0;
    // The project explorer made another project active (null for none).
    virtual void activeProjectChanged(ProjectElement *project) = 0;
    // What the external tools act on: a project element (null for none), or a file location.
    virtual void setExternalToolsProjectElement(ProjectElement *element) = 0;
    virtual void setExternalToolsLocation(const Path &file) = 0;
    // Re-applies the enabled state of the debug commands.
    virtual void updateDebugActions() = 0;
    // The main action table, addressed by its fixed entry numbers: enables an entry, or sets
    // the text argument its caption is formed with. The explorer keeps the row commands
    // (180, 182, 185, 189, 205) and the two project-naming entries (351, 357) up to date.
    virtual void setActionEnabled(int entry, bool enabled) = 0;
    virtual void setActionTextArgument(int entry, const QString &argument) = 0;
    // Checks or unchecks a toggle entry without running its command (the explorer keeps entry
    // 229, the properties toggle, in step with the perspective).
    virtual void setActionChecked(int entry, bool checked) = 0;
    // The window group's current window (an editor or dock window), or null.
    virtual QWidget *currentWindow() const = 0;
    // Whether an external editor is configured, and opening a file with it.
    virtual bool externalEditorSpecified() const = 0;
    virtual void openWithExternalEditor(const Path &file) = 0;
    // Runs a file (a script) the way the run command does.
    virtual void runFile(const Path &file) = 0;
    // Opens the file in the editor of that kind (a file's open-with setting); an empty kind
    // leaves the choice to the file's type, as openFile does.
    virtual void openFileWithEditor(const Path &file, const QString &editorKind) = 0;
    // Runs the edit handler of the file's type (the explorer's edit command).
    virtual void editFile(const Path &file, bool flag) = 0;
    // Opens the file in a text editor docked into the window group the main window keeps for
    // quick views, and focuses it.
    virtual void quickView(const Path &file) = 0;
    // Re-applies the current debug state (the explorer calls it after it removed a row).
    virtual void refreshState() = 0;

    // Output.
    // 0 idle, 1 building, 2 running, 3 stopped.
    virtual int debugState() const = 0;
    // The build log the builders write to, or null.
    virtual BuildLog *mainBuildLog() const = 0;
    // The three shared build actions of the main build log's context menu; none by default.
    virtual QList<Q3Action *> buildActions() const = 0;
    // The shared commands the text log views put into their menus.
    enum class SharedAction { Copy, Paste, SelectAll };
    // The main window's action for the command, or null when it has none (the views then
    // make their own entry).
    virtual QAction *sharedAction(SharedAction action) const = 0;

    // Debugger windows.
    // The handle of the call-stack frame chosen for display, null unless the debug state is
    // running or stopped and a frame is chosen; selectedFrameIndex() is its index, -1 for none.
    virtual const void *selectedFrame() const = 0;
    virtual int selectedFrameIndex() const = 0;
    // Chooses a call-stack frame and brings every debugger window up to date (the variable
    // views call it after they change a value, so that their rows show what the target holds).
    // The main window's port chooses no frame yet and brings the windows up to date
    // (updateDebugState).
    virtual void selectFrame(int index) = 0;
    // Re-applies the debug state and refreshes every debugger window (the threads window
    // calls it after it switched to another thread's registers). The main window's port tells
    // the debugger's display windows through the DebugWindowEvents service: stopped (3) makes
    // them rebuild, running (2) tells them the target executes.
    virtual void updateDebugState() = 0;
    // Reports an error to the user (the threads window's unreadable script).
    virtual void displayError(const QString &text) = 0;
    // Brings the current editor's breakpoint marks up to date (all: every open editor); the
    // breakpoints window calls it after it changed rows.
    virtual void updateEditor(bool all) = 0;
    // The name under which the debugger knows a local source file; the file itself when there
    // is no debugger or it does not know the file.
    virtual Path debugFileName(const Path &localFile) const = 0;
    // The local file for a name the debugger knows; the name itself when there is no mapping.
    virtual Path localFileName(const Path &debugFile) const = 0;
    // The code editor's debugger and syntax commands: shows the watch window (after an
    // expression was added to it while debugging), and compiles one file of a project in the
    // active configuration.
    virtual void showWatchWindow() = 0;
    virtual void compileFile(const Path &file) = 0;
    // A new, unsaved text editor named from the pattern (a %1 in it takes a running number),
    // or null when the window cannot make one (the exported lists of the debugger windows).
    virtual CodeEdit *createNewTextEdit(const QString &namePattern) = 0;

    // Script windows.
    // Shows the window that holds the widget (its dock window) and gives it the focus.
    virtual void focusWindow(QWidget *window) = 0;
    // Shows a window the main window manages (docks it when it is not shown yet).
    virtual void showWindow(QWidget *window) = 0;

    // Keyboard map.
    // An object whose parent holds every command action; the keyboard map and its options
    // page walk that parent's children in child order. The main window answers the anchor it
    // set when it made its actions; without a window the program-wide anchor
    // (programActionAnchor() above), null in a run that made none.
    virtual QObject *actionAnchor() const = 0;
    // Bookmarks and histories (the editors' bookmarks window, the output's history views).
    // Opens a bookmark's place: its file at its line and column, or its address. Nothing by
    // default; without a main window the environment start-up moves an open code editor to
    // the bookmarks window's rows itself.
    virtual void locateBookmark(const Bookmark &bookmark) = 0;
    // Follows an address through the environment's own link handling (a history menu's
    // entry).
    virtual void linkClicked(const QString &url) = 0;

    // Code completion and editor tips.
    // Whether the file's project element has "Exclude From Build" set to "Yes" in the active
    // build configuration (the editor then asks the code model nothing about it).
    virtual bool excludedFromBuild(const Path &file) const = 0;
    // The source browser's index (the editor's go to definition falls back on it): 0 not
    // indexed, 1 indexing, 2 indexed.
    virtual int sourceBrowserState() const = 0;
    // The indexed symbol whose key is key (exactly), else the first whose name begins with
    // name (with case); its place goes to location. False when there is none.
    virtual bool
    sourceBrowserSymbol(const QString &key, const QString &name, Bookmark *location) const = 0;
    // Shows the source browser window, which starts indexing the project.
    virtual void showSourceBrowser() = 0;
    // The source place of the first of the names that the debug information of the loaded
    // executable knows, its file mapped to a local file; false when none is known.
    virtual bool debugSymbolLocation(const QStringList &names, Bookmark *location) const = 0;
    // Starts a references search for the symbol with that key and name.
    virtual void findReferences(const QString &key, const QString &spelling) = 0;
    // The editor's strip of commands after a mouse selection: the actions of a group (0 a
    // selection over several lines, 1 editing, 2 debugging, 3 every time). None by default.
    virtual QList<QAction *> editorHudActions(int group) const = 0;

    // The code editor's debugger commands (the debugger windows).
    // Runs the quick watch dialog for an editor's file and 1-based line, evaluating the
    // expression at once when it is not empty.
    // The main window's port hands these on to the VariableWindowCommands service.
    virtual void quickWatch(CodeEdit *editor, const Path &file, int line, const QString &expression)
            = 0;
    // Asks the watch window to watch an expression (with its text) from a file's line.
    virtual void
    addWatch(const Path &file, int line, const QString &expression, const QString &text)
            = 0;
    // Asks the watch window to remove the watch of an expression.
    virtual void removeWatch(const QString &expression, const Path &file, int line) = 0;
    // Shows the memory window at an address expression with a size expression.
    virtual void showMemory(const QString &address, const QString &size) = 0;
    // The variable windows.
    // The main window's shared action at a fixed entry of its action table (the variable
    // views put 383 and 387 to 393 into their context menus), or null when it has none.
    virtual Q3Action *tableAction(int entry) const = 0;
    // Code editors: the mouse gestures and the context menu.
    // The command that a code editor's mouse gesture runs, by the gesture option's text:
    // "Paste", "Go To Definition", "Find References", "Find in Solution", "Find Help", "Go To
    // Method" or "Go To Include". Null by default, and for a text the window has no command
    // for: the gesture then keeps the press's own meaning.
    virtual Q3Action *mouseGestureCommand(const QString &name) const = 0;
    // The external tools menu, filled for the element last given to
    // setExternalToolsProjectElement; the editor's context menu shows it as "&Tools" while
    // it runs. Null when the window has none.
    virtual QMenu *externalToolsMenu() const = 0;

    // The project explorer's files: a dropped solution, and the files it rewrites.
    // Opens the solution file (a solution dropped on the explorer).
    virtual void openSolution(const QString &filePath) = 0;
    // Reads the open solution again; the explorer posts it after it rewrote a file the
    // solution is made from (its CMake lists or device-tree overlay).
    virtual void reloadProject() = 0;
    // Makes the open editor of the file, if any, load it again from disk.
    virtual void reloadEditor(const Path &file) = 0;
    // The memory and frame buffer windows.
    // Whether the debugger holds a connection to the target. Not connected by default.
    virtual bool isTargetConnected() const = 0;
    // Whether another party holds the target for now (a memory download, a flash programmer):
    // the memory windows then read nothing and the watch window's timed refresh waits.
    virtual bool isTargetAccessHeld() const = 0;
    // A new, untitled binary editor (the memory window's export), or null when the window
    // cannot make one.
    virtual BinaryEdit *createNewBinaryEdit() = 0;

    // Solutions: the project explorer's opening, saving and reloading.
    // Clears the main build log and brings the transcript window forward when the setting
    // asks for it (before a solution is loaded).
    virtual void clearAndShowBuildLog() = 0;
    // Opens the file in a code editor as openTextFile does with no codec and no picture, and
    // returns that editor; null when none was opened (the explorer then marks no line).
    virtual CodeEdit *openCodeEditor(const Path &file) = 0;
    // The open editor of the file (a code or binary editor), or null; the explorer saves it
    // before source control compares or merges the file.
    virtual Edit *findEditor(const Path &file) const = 0;
    // Brings the output window forward with its "Output" view (after a failed load).
    virtual void showOutputView() = 0;

    // Sets the run state (0 idle, 1 busy, 2 target running, 3 target stopped).
    virtual void setState(int state) = 0;

    // The new project dialog's link to the package manager: opens it to install packages.
    virtual void installPackages() = 0;

    // The built executable (the symbols, call graph and memory usage windows).
    // The loaded executable of the active project in the active configuration, kept until the
    // next build; null when the active project has no built output file. The main window keeps
    // it: callers never delete it, and may hold it only until they return to the event loop.
    // The symbols window and the call graph pass false, the memory usage window true (one
    // loaded with false serves either flag). The main window reads it through the
    // LoadedExecutables service.
    virtual ExecutableFile *getExecutableFile(bool flag) = 0;

    // Explorer source control.
    // Records the argument registered for an action-table entry: its menu text becomes the
    // part before U+21E5, then U+21E5 and the argument when that is not empty. The explorer
    // empties it for the source-control entries 421 to 477.
    virtual void registerActionArgument(int entry, const QString &argument) = 0;
    // The explorer's source-control merge: the merged file replaced the one on disk, so every
    // open editor reloads what changed under it (AmbrelWindow::refreshEditors).
    virtual void refreshEditors() = 0;

    // The symbols window.
    // The code editor of a source file that debug information names, for the executable of
    // that name (empty: the loaded one), found among the open editors or opened at the
    // 1-based line; null when the file cannot be found. Null by default.
    virtual CodeEdit *getDebugEditor(const QString &executable, const Path &file, int line) = 0;
    // Brings an editor forward.
    virtual void focusEdit(Edit *editor) = 0;
    // Starts a find in files of the request in the find window (its find text, file types,
    // flags and context). Nothing by default.
    virtual void startFind(const FindParameters &request) = 0;

private:
    MainWindowSignals m_signals;
};

// No main window: owns no window, opens nothing, shows nothing, and hands nothing on to the
// debugger windows (the main window's ports do that). Service<MainWindowInterface>::get()
// answers with it until a window registers; tests derive their fakes from it and override
// what they observe.
class NullMainWindowInterface : public MainWindowInterface
{
public:
    QWidget *window() const override { return nullptr; }
    bool usesBigPixmaps() const override { return false; }
    void externalBrowserShowURL(const QString &url) override { Q_UNUSED(url) }
    QWidget *proxyFocusWidget() const override { return nullptr; }
    QWidget *currentEdit() const override { return nullptr; }
    CodeTemplateEditor *currentCodeEdit() const override { return nullptr; }
    void openFile(const Path &file, int modifierState) override
    {
        Q_UNUSED(file)
        Q_UNUSED(modifierState)
    }
    void openTextFile(const Path &file,
                      int modifierState,
                      const QByteArray &codecName,
                      const QPixmap *picture,
                      QWidget *windowGroup) override
    {
        Q_UNUSED(file)
        Q_UNUSED(modifierState)
        Q_UNUSED(codecName)
        Q_UNUSED(picture)
        Q_UNUSED(windowGroup)
    }
    void showStatusMessage(const QString &text) override { Q_UNUSED(text) }
    void
    perspectiveToolbarProperty(QWidget *toolBar, const QString &perspective, bool shown) override
    {
        Q_UNUSED(toolBar)
        Q_UNUSED(perspective)
        Q_UNUSED(shown)
    }
    QString buildConfiguration() const override { return QString(); }
    QString activeProjectName() const override { return QString(); }
    void setBuildConfiguration(const QString &name) override { Q_UNUSED(name) }
    void checkPackageDependencies() override {}
    void activeProjectChanged(ProjectElement *project) override { Q_UNUSED(project) }
    void setExternalToolsProjectElement(ProjectElement *element) override { Q_UNUSED(element) }
    void setExternalToolsLocation(const Path &file) override { Q_UNUSED(file) }
    void updateDebugActions() override {}
    void setActionEnabled(int entry, bool enabled) override
    {
        Q_UNUSED(entry)
        Q_UNUSED(enabled)
    }
    void setActionTextArgument(int entry, const QString &argument) override
    {
        Q_UNUSED(entry)
        Q_UNUSED(argument)
    }
    void setActionChecked(int entry, bool checked) override
    {
        Q_UNUSED(entry)
        Q_UNUSED(checked)
    }
    QWidget *currentWindow() const override { return nullptr; }
    bool externalEditorSpecified() const override { return false; }
    void openWithExternalEditor(const Path &file) override { Q_UNUSED(file) }
    void runFile(const Path &file) override { Q_UNUSED(file) }
    void openFileWithEditor(const Path &file, const QString &editorKind) override
    {
        Q_UNUSED(editorKind)
        openFile(file, 0);
    }
    void editFile(const Path &file, bool flag) override
    {
        Q_UNUSED(file)
        Q_UNUSED(flag)
    }
    void quickView(const Path &file) override { Q_UNUSED(file) }
    void refreshState() override {}
    int debugState() const override { return 0; }
    BuildLog *mainBuildLog() const override { return nullptr; }
    QList<Q3Action *> buildActions() const override { return {}; }
    QAction *sharedAction(SharedAction action) const override
    {
        Q_UNUSED(action)
        return nullptr;
    }
    const void *selectedFrame() const override { return nullptr; }
    int selectedFrameIndex() const override { return -1; }
    void selectFrame(int index) override { Q_UNUSED(index) }
    void updateDebugState() override {}
    void displayError(const QString &text) override { Q_UNUSED(text) }
    void updateEditor(bool all) override { Q_UNUSED(all) }
    Path debugFileName(const Path &localFile) const override { return localFile; }
    Path localFileName(const Path &debugFile) const override { return debugFile; }
    void showWatchWindow() override {}
    void compileFile(const Path &file) override { Q_UNUSED(file) }
    CodeEdit *createNewTextEdit(const QString &namePattern) override
    {
        Q_UNUSED(namePattern)
        return nullptr;
    }
    void focusWindow(QWidget *window) override { Q_UNUSED(window) }
    void showWindow(QWidget *window) override { Q_UNUSED(window) }
    QObject *actionAnchor() const override;
    void locateBookmark(const Bookmark &bookmark) override { Q_UNUSED(bookmark) }
    void linkClicked(const QString &url) override { Q_UNUSED(url) }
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
    void
    addWatch(const Path &file, int line, const QString &expression, const QString &text) override
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(expression)
        Q_UNUSED(text)
    }
    void removeWatch(const QString &expression, const Path &file, int line) override
    {
        Q_UNUSED(expression)
        Q_UNUSED(file)
        Q_UNUSED(line)
    }
    void showMemory(const QString &address, const QString &size) override
    {
        Q_UNUSED(address)
        Q_UNUSED(size)
    }
    Q3Action *tableAction(int entry) const override
    {
        Q_UNUSED(entry)
        return nullptr;
    }
    Q3Action *mouseGestureCommand(const QString &name) const override
    {
        Q_UNUSED(name)
        return nullptr;
    }
    QMenu *externalToolsMenu() const override { return nullptr; }
    void openSolution(const QString &filePath) override { Q_UNUSED(filePath) }
    void reloadProject() override {}
    void reloadEditor(const Path &file) override { Q_UNUSED(file) }
    bool isTargetConnected() const override { return false; }
    bool isTargetAccessHeld() const override { return false; }
    BinaryEdit *createNewBinaryEdit() override { return nullptr; }
    void clearAndShowBuildLog() override {}
    CodeEdit *openCodeEditor(const Path &file) override
    {
        openTextFile(file, 0, QByteArray(), nullptr, nullptr);
        return nullptr;
    }
    Edit *findEditor(const Path &file) const override
    {
        Q_UNUSED(file)
        return nullptr;
    }
    void showOutputView() override {}
    void setState(int state) override { Q_UNUSED(state) }
    void installPackages() override {}
    ExecutableFile *getExecutableFile(bool flag) override
    {
        Q_UNUSED(flag)
        return nullptr;
    }
    void registerActionArgument(int entry, const QString &argument) override
    {
        Q_UNUSED(entry)
        Q_UNUSED(argument)
    }
    void refreshEditors() override {}
    CodeEdit *getDebugEditor(const QString &executable, const Path &file, int line) override
    {
        Q_UNUSED(executable)
        Q_UNUSED(file)
        Q_UNUSED(line)
        return nullptr;
    }
    void focusEdit(Edit *editor) override { Q_UNUSED(editor) }
    void startFind(const FindParameters &request) override { Q_UNUSED(request) }
};

template<>
struct ServiceDefault<MainWindowInterface>
{
    using type = NullMainWindowInterface;
};
