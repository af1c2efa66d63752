#pragma once

#include "search/navigationservices.h"

#include <functional>
#include <memory>

class ProjectElement;

// What the project system and the environment answer for the references window, the source
// browser and go to symbol: the active project's C and C++ files with the code model's
// arguments, and the navigation windows, made on first use in a program with widgets and shown
// as windows of their own where no main window docks them.
class ProjectNavigationServices : public NavigationServices
{
public:
    // activeProject answers the project explorer's active project, or null.
    explicit ProjectNavigationServices(std::function<ProjectElement *()> activeProject);
    ~ProjectNavigationServices() override;

    bool hasSolution() const override;
    QList<NavigationFile> activeProjectFiles(bool *hasProject) const override;
    ReferencesWindow *referencesWindow() override;
    SourceBrowserWindow *sourceBrowserWindow() override;
    OutlineWindow *outlineWindow() override;
    void showWindow(QWidget *window) override;
    void addOutputPane(const QString &name, BuildLog *log) override;
    void showOutputPane(const QString &name) override;

private:
    ProjectElement *activeProject() const;

    std::function<ProjectElement *()> m_activeProject;
    std::unique_ptr<ReferencesWindow> m_references;
    std::unique_ptr<SourceBrowserWindow> m_sourceBrowser;
    std::unique_ptr<OutlineWindow> m_outline;
};
