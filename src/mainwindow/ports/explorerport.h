/*
 * Declares the adapter that gives the project explorer its view of the main window, so that
 * explorer code depends on an interface and not on the window class. The explorer calls the
 * interface, and the port holds only the window pointer it needs to pass the call on.
 */
#pragma once

#include "explorer/explorermainwindow.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The main window as the project explorer sees it (ExplorerMainWindow): each operation
// forwards to the window or its action table.
class ExplorerPort final : public ExplorerMainWindow
{
public:
    // The window must outlive the port's use, because the operations follow this pointer without
    // checking it.
    explicit ExplorerPort(AmbrelWindow *window)
        : m_window(window)
    {}

    void setBuildConfiguration(const QString &name) override;
    void checkPackageDependencies() override;
    void activeProjectChanged(ProjectElement *project) override;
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
    void openSolution(const QString &filePath) override;
    void reloadProject() override;
    void reloadEditor(const Path &file) override;
    void clearAndShowBuildLog() override;
    CodeEdit *openCodeEditor(const Path &file) override;
    Edit *findEditor(const Path &file) const override;
    void showOutputView() override;
    void installPackages() override;
    void registerActionArgument(int entry, const QString &argument) override;
    void refreshEditors() override;

private:
    // Not owned. The action state setters do not use it, since they go through the action table
    // instead.
    AmbrelWindow *m_window;
};

} // namespace MainWindowPorts
