#pragma once

#include "foundation/path.h"
#include "foundation/service.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class Bookmark;
class BuildLog;
class CodeEdit;
class ProjectElement;
class QPixmap;
class QWidget;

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

// The main window as every layer below it sees it: the shared core that several layers use,
// implemented by the main window's port (mainwindow/ports/windowport.h) and reached through
// Service<MainWindowInterface>. What only one layer uses lives in that layer's own role
// interface (EditorMainWindow in editors, ExplorerMainWindow in explorer, DebuggerMainWindow
// in debugger/views, OutputMainWindow in output, PropertiesMainWindow in properties,
// PackagesMainWindow in packages, ...), each with its own port.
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
// Adding to it: only what several layers need. An operation one layer needs goes into that
// layer's role interface; one that several need is added here as a pure virtual operation,
// with a comment saying who calls it and what the caller relies on, its "nothing" answer in
// NullMainWindowInterface, and its implementation in the window's port. Types of higher
// layers are only declared here, never included.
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
    // Opens the address in the configured external browser (the message box's links, the
    // code editor's addresses, the help commands).
    virtual void externalBrowserShowURL(const QString &url) = 0;

    // Editors and files (the proxy actions, the editors, the explorer, the project templates,
    // the property editors, the debugger windows).
    // The focused editor, else the current window group's editor, or null.
    virtual QWidget *currentEdit() const = 0;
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
    // Reports an error to the user (the threads window's unreadable script, the target
    // selection's failure).
    virtual void displayError(const QString &text) = 0;
    // A new, unsaved text editor named from the pattern (a %1 in it takes a running number),
    // or null when the window cannot make one (the exported lists of the debugger windows,
    // the support report).
    virtual CodeEdit *createNewTextEdit(const QString &namePattern) = 0;
    // Shows the window that holds the widget (its dock window) and gives it the focus.
    virtual void focusWindow(QWidget *window) = 0;
    // Opens a bookmark's place: its file at its line and column, or its address (the
    // editors' bookmarks window, the output's history views, the debugger windows). Nothing
    // by default; without a main window the environment start-up moves an open code editor to
    // the bookmarks window's rows itself.
    virtual void locateBookmark(const Bookmark &bookmark) = 0;
    // Follows an address through the environment's own link handling (a history menu's
    // entry, the help contents, the web dashboard).
    virtual void linkClicked(const QString &url) = 0;
    // Follows an address that came with something the environment did not write (the help
    // contents of a package): it opens pages and files of the allowed folders and runs no
    // command.
    virtual void outsideLinkClicked(const QString &url) = 0;

    // Project system and builders.
    // The text of the configuration chooser, or empty while the window has none. Callers ask
    // ProjectServices::activeConfiguration(), the one answer for the active configuration,
    // which falls back to the loaded solution's configurations without a main window.
    virtual QString buildConfiguration() const = 0;
    // The text of the active-project chooser; empty when no project is active.
    virtual QString activeProjectName() const = 0;
    // What the external tools act on: a project element (null for none); the explorer's
    // selection and the code editor's context menu set it.
    virtual void setExternalToolsProjectElement(ProjectElement *element) = 0;
    // The build log the builders write to, or null.
    virtual BuildLog *mainBuildLog() const = 0;

    // Debugging.
    // 0 idle, 1 building, 2 running, 3 stopped.
    virtual int debugState() const = 0;
    // The watch commands of the code editor and the debugger windows: shows the watch window
    // (after an expression was added to it while debugging), and asks the watch window to
    // watch an expression (with its text) from a file's line. The main window's port hands
    // these on to the debugger's VariableWindowCommands service.
    virtual void showWatchWindow() = 0;
    virtual void
    addWatch(const Path &file, int line, const QString &expression, const QString &text)
            = 0;
    // Shows the memory window at an address expression with a size expression (the code
    // editor's and the debugger windows' memory commands).
    virtual void showMemory(const QString &address, const QString &size) = 0;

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
    QWidget *currentEdit() const override { return nullptr; }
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
    void displayError(const QString &text) override { Q_UNUSED(text) }
    CodeEdit *createNewTextEdit(const QString &namePattern) override
    {
        Q_UNUSED(namePattern)
        return nullptr;
    }
    void focusWindow(QWidget *window) override { Q_UNUSED(window) }
    void locateBookmark(const Bookmark &bookmark) override { Q_UNUSED(bookmark) }
    void linkClicked(const QString &url) override { Q_UNUSED(url) }
    void outsideLinkClicked(const QString &url) override { Q_UNUSED(url) }
    QString buildConfiguration() const override { return QString(); }
    QString activeProjectName() const override { return QString(); }
    void setExternalToolsProjectElement(ProjectElement *element) override { Q_UNUSED(element) }
    BuildLog *mainBuildLog() const override { return nullptr; }
    int debugState() const override { return 0; }
    void showWatchWindow() override {}
    void
    addWatch(const Path &file, int line, const QString &expression, const QString &text) override
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(expression)
        Q_UNUSED(text)
    }
    void showMemory(const QString &address, const QString &size) override
    {
        Q_UNUSED(address)
        Q_UNUSED(size)
    }
};

template<>
struct ServiceDefault<MainWindowInterface>
{
    using type = NullMainWindowInterface;
};
