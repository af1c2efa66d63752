#pragma once

#include "widgets/mainwindowinterface.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The current code editor as the GUI builder's code templates use it.
class TemplatePort final : public CodeTemplateEditor
{
public:
    explicit TemplatePort(AmbrelWindow *window)
        : m_window(window)
    {}

    void beginEdit(int kind) override;
    void deselect() override;
    void expandTemplate(const QString &text) override;
    void endEdit() override;

private:
    AmbrelWindow *m_window;
};

// The main window as the widget kit and the layers above it see it (MainWindowInterface):
// each operation forwards to the window or hands the debugger windows' commands on to their
// services; where the window has nothing to do, the body says why.
class WindowPort final : public MainWindowInterface
{
public:
    explicit WindowPort(AmbrelWindow *window)
        : m_window(window)
        , m_template(window)
    {}

    QWidget *window() const override;
    bool usesBigPixmaps() const override;
    void externalBrowserShowURL(const QString &url) override;
    QWidget *proxyFocusWidget() const override;
    QWidget *currentEdit() const override;
    CodeTemplateEditor *currentCodeEdit() const override;
    void openFile(const Path &file, int modifierState) override;
    void openTextFile(const Path &file,
                      int modifierState,
                      const QByteArray &codecName,
                      const QPixmap *picture,
                      QWidget *windowGroup) override;
    void showStatusMessage(const QString &text) override;
    void
    perspectiveToolbarProperty(QWidget *toolBar, const QString &perspective, bool shown) override;
    QString buildConfiguration() const override;
    QString activeProjectName() const override;
    void setBuildConfiguration(const QString &name) override;
    void checkPackageDependencies() override;
    void activeProjectChanged(ProjectElement *project) override;
    void setExternalToolsProjectElement(ProjectElement *element) override;
    void setExternalToolsLocation(const Path &file) override;
    void updateDebugActions() override;
    void setActionEnabled(int entry, bool enabled) override;
    void setActionTextArgument(int entry, const QString &argument) override;
    void setActionChecked(int entry, bool checked) override;
    QWidget *currentWindow() const override;
    bool externalEditorSpecified() const override;
    void openWithExternalEditor(const Path &file) override;
    void runFile(const Path &file) override;
    void openFileWithEditor(const Path &file, const QString &editorKind) override;
    void editFile(const Path &file, bool flag) override;
    void quickView(const Path &file) override;
    void refreshState() override;
    int debugState() const override;
    BuildLog *mainBuildLog() const override;
    QList<Q3Action *> buildActions() const override;
    QAction *sharedAction(SharedAction action) const override;
    const void *selectedFrame() const override;
    int selectedFrameIndex() const override;
    void selectFrame(int index) override;
    void updateDebugState() override;
    void displayError(const QString &text) override;
    void updateEditor(bool all) override;
    Path debugFileName(const Path &localFile) const override;
    Path localFileName(const Path &debugFile) const override;
    void showWatchWindow() override;
    void compileFile(const Path &file) override;
    CodeEdit *createNewTextEdit(const QString &namePattern) override;
    void focusWindow(QWidget *window) override;
    void showWindow(QWidget *window) override;
    QObject *actionAnchor() const override;
    void locateBookmark(const Bookmark &bookmark) override;
    void linkClicked(const QString &url) override;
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
    void
    addWatch(const Path &file, int line, const QString &expression, const QString &text) override;
    void removeWatch(const QString &expression, const Path &file, int line) override;
    void showMemory(const QString &address, const QString &size) override;
    Q3Action *tableAction(int entry) const override;
    Q3Action *mouseGestureCommand(const QString &name) const override;
    QMenu *externalToolsMenu() const override;
    void openSolution(const QString &filePath) override;
    void reloadProject() override;
    void reloadEditor(const Path &file) override;
    bool isTargetConnected() const override;
    bool isTargetAccessHeld() const override;
    BinaryEdit *createNewBinaryEdit() override;
    void clearAndShowBuildLog() override;
    CodeEdit *openCodeEditor(const Path &file) override;
    Edit *findEditor(const Path &file) const override;
    void showOutputView() override;
    void setState(int state) override;
    void installPackages() override;
    ExecutableFile *getExecutableFile(bool flag) override;
    void registerActionArgument(int entry, const QString &argument) override;
    void refreshEditors() override;
    CodeEdit *getDebugEditor(const QString &executable, const Path &file, int line) override;
    void focusEdit(Edit *editor) override;
    void startFind(const FindParameters &request) override;

private:
    AmbrelWindow *m_window;
    mutable TemplatePort m_template;
};

} // namespace MainWindowPorts
