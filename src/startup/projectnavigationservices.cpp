/*
 * Answers what the navigation windows ask about the solution and hands out the windows themselves.
 * The active project is looked up afresh on each call, and its source files are turned into
 * argument lists that the code model can parse them with. The tool windows are made on first
 * request and kept as long as this object lives, so later calls return the same ones. Focusing a
 * window and handling output panes is passed on to the main window's services.
 */
#include "startup/projectnavigationservices.h"

#include "clangcodemodel/codemodelarguments.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/buildlog.h"
#include "projects/elementwalk.h"
#include "projects/projectelement.h"
#include "projects/projectnames.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "search/outlinewindow.h"
#include "search/referenceswindow.h"
#include "search/searchmainwindow.h"
#include "search/sourcebrowserwindow.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace {

// A QWidget needs a QApplication. With a plain QCoreApplication, or no application at all, the
// cast gives null and the window getters make nothing and return null.
bool withWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

ProjectElement *firstProject(ProjectElement *solution)
{
    ProjectElement *found = nullptr;
    walkElements(solution, [&found](ProjectElement *element) {
        // The test on found keeps the first hit even if the walk visits further elements after the
        // answer has turned false.
        if (!found && element != nullptr && ProjectSystem::isProject(element))
            found = element;
        return found == nullptr;
    });
    return found;
}

} // namespace

ProjectNavigationServices::ProjectNavigationServices(
        std::function<ProjectElement *()> activeProject)
    : m_activeProject(std::move(activeProject))
{}

ProjectNavigationServices::~ProjectNavigationServices() = default;

bool ProjectNavigationServices::hasSolution() const
{
    const ProjectSystem *system = ProjectSystem::instance();
    return system && system->hasSolution();
}

ProjectElement *ProjectNavigationServices::activeProject() const
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->solution())
        return nullptr;
    // The explorer's choice comes first, then the project named by the main window, then the first
    // project of the solution. A step that yields nothing falls through to the next, so with a
    // solution open null means that no step found a project.
    if (m_activeProject) {
        if (ProjectElement *project = m_activeProject())
            return project;
    }
    const QString name = Service<MainWindowInterface>::get().activeProjectName();
    if (!name.isEmpty()) {
        if (ProjectElement *project = system->findProject(system->solution(), name))
            return project;
    }
    return firstProject(system->solution());
}

QList<NavigationFile> ProjectNavigationServices::activeProjectFiles(bool *hasProject) const
{
    ProjectElement *project = activeProject();
    // The list is empty both without a project and for a project without files; this flag tells
    // the two apart. It is optional, so null is accepted.
    if (hasProject)
        *hasProject = project != nullptr;
    QList<NavigationFile> files;
    ProjectSystem *system = ProjectSystem::instance();
    if (!project || !system)
        return files;
    const QString configuration = ProjectServices::activeConfiguration();
    for (ProjectElement *element : system->browsableSourceFiles(project, configuration)) {
        NavigationFile file;
        element->resolvePath(ProjectNames::commonName);
        file.workingDirectory = element->projectDirectory();
        file.path = system->elementPath(element, configuration).filePath();
        codeModelArguments(*system, element, configuration, file.arguments);
        // Appended after the code model's arguments, with the source last: directory /work/app and
        // file /work/app/main.cpp end the list with "-working-directory=/work/app"
        // "/work/app/main.cpp".
        file.arguments << QStringLiteral("-working-directory=") + file.workingDirectory
                       << file.path;
        files.append(file);
    }
    return files;
}

// The window has no parent and belongs to the unique_ptr, so callers must not delete what they
// get.
ReferencesWindow *ProjectNavigationServices::referencesWindow()
{
    if (!m_references && withWidgets())
        m_references = std::make_unique<ReferencesWindow>(nullptr, "references-window");
    return m_references.get();
}

SourceBrowserWindow *ProjectNavigationServices::sourceBrowserWindow()
{
    if (!m_sourceBrowser && withWidgets())
        m_sourceBrowser = std::make_unique<SourceBrowserWindow>(nullptr, "source-browser");
    return m_sourceBrowser.get();
}

OutlineWindow *ProjectNavigationServices::outlineWindow()
{
    if (!m_outline && withWidgets())
        m_outline = std::make_unique<OutlineWindow>(nullptr, "outline-window");
    return m_outline.get();
}

void ProjectNavigationServices::showWindow(QWidget *window)
{
    if (!window)
        return;
    // A program may run without a main window; the base class then shows the window.
    if (Service<MainWindowInterface>::registered()) {
        Service<MainWindowInterface>::get().focusWindow(window);
        return;
    }
    NavigationServices::showWindow(window);
}

// The main window's output window takes the log; without one it stays the maker's.
void ProjectNavigationServices::addOutputPane(const QString &name, BuildLog *log)
{
    if (log)
        Service<SearchMainWindow>::get().addOutputPane(name, log);
}

void ProjectNavigationServices::showOutputPane(const QString &name)
{
    Service<SearchMainWindow>::get().showOutputPane(name);
}
