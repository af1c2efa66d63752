/*
 * Declares the adapter through which editor code reaches the main window without knowing its
 * class. Calls arrive on the EditorMainWindow interface and are answered with the help of the one
 * window pointer given at construction, which is the only state the object holds. The operations
 * range from finding editors and moving to bookmarks to build logs, debugger queries and menus.
 * Ports builds one of these and registers it for the interface.
 */
#pragma once

#include "editors/editormainwindow.h"
// A forward declaration is enough, since this header stores and passes on only a pointer. Code
// that includes it does not pull in the window's own header.
class AmbrelWindow;

namespace MainWindowPorts {

// The main window as the editors see it (EditorMainWindow): each operation forwards to the
// window, or answers as NullEditorMainWindow does where the window has no such part yet.
class EditorPort final : public EditorMainWindow
{
public:
    // Explicit, so that a window pointer never turns silently into a port. The pointer is stored
    // as given, with no null check here.
    explicit EditorPort(AmbrelWindow *window)
        : m_window(window)
    {}

    void editorDestroyed(Edit *editor) override;
    int debugState() const override;
    bool deletionDeferred() const override;
    QObject *actionAnchor() const override;
    AmbrelAction *action(int number) const override;
    bool compactMode() const override;
    void hideActiveMenu() override;
    void showOutputWindow() override;
    void findInFiles() override;
    void externalBrowserShowURL(const QString &url) override;
    QList<CodeEdit *> codeEdits() const override;
    CodeEdit *findEditor(const Path &file) const override;
    CodeEdit *locateTextEditor(const Path &file, int line, int column) override;
    CodeEdit *goToBookmarkWithSnapback(const Bookmark &bookmark) override;
    void locateBookmark(const Bookmark &bookmark) override;
    QWidget *windowGroup(Edit *editor) const override;
    HistoryManager *recentFiles() const override;
    bool canBuildFile(const Path &file) const override;
    BuildLog *buildLog() const override;
    BuildLog *formatterBuildLog() const override;
    bool hasWebSearchActions() const override;
    void populateWebSearchMenu(QMenu *menu) override;
    void runScript(const QString &text, const QString &fileName) override;
    CodeModelUnsavedFiles unsavedFiles(CodeEdit *editor) const override;
    QStringList codeModelArguments(CodeEdit *editor) const override;
    bool debuggerLocation(const QString &text,
                          const Path &file,
                          int line,
                          DebuggerBreakpoint **breakpoint) override;
    bool breakpointUnusable(DebuggerBreakpoint *breakpoint) const override;
    bool breakpointFlag(DebuggerBreakpoint *breakpoint) const override;
    void locateToPC(quint32 address) override;
    void locateDisassembly(quint32 address) override;
    bool addFileToProject(const QString &project, const Path &file) override;
    bool excludedFromBuild(const Path &file) const override;
    int sourceBrowserState() const override;
    bool
    sourceBrowserSymbol(const QString &key, const QString &name, Bookmark *location) const override;
    void showSourceBrowser() override;
    bool debugSymbolLocation(const QStringList &names, Bookmark *location) const override;
    void findReferences(const QString &key, const QString &spelling) override;
    QList<QAction *> editorHudActions(int group) const override;
    void
    quickWatch(CodeEdit *editor, const Path &file, int line, const QString &expression) override;
    void removeWatch(const QString &expression, const Path &file, int line) override;
    void compileFile(const Path &file) override;
    Q3Action *mouseGestureCommand(const QString &name) const override;
    QMenu *externalToolsMenu() const override;

private:
    // Set once in the constructor and not deleted by the port, which declares no destructor. The
    // const operations can still call non-const window functions, because const covers the pointer
    // and not the window.
    AmbrelWindow *m_window;
};

} // namespace MainWindowPorts
