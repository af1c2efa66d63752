/*
 * Answers the find window's questions about the loaded solution by asking the ProjectSystem
 * instance afresh on each call; nothing is cached here. Without a project system or a solution,
 * each method gives a neutral answer: an empty list, the folder text unchanged, or false. File
 * lists and folder macros use the active configuration, while the build output folders are
 * gathered over visible and hidden configurations alike.
 */
#include "search/solutionfindservices.h"

#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Recursion enters the solution and folders but stops at a project, so whatever lies below a
// project is not collected.
void collectProjects(ProjectElement *element, QList<ProjectElement *> &projects)
{
    for (ProjectElement *child : element->children()) {
        if (child->isProject())
            projects.append(child);
        else if (child->kind() == ProjectElement::Solution || child->isFolder())
            collectProjects(child, projects);
    }
}

} // namespace

QStringList SolutionFindServices::solutionFiles(bool dependencies, bool *hasSolution) const
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
    // Lets the caller tell an empty solution from none, since both can give an empty list; the
    // pointer may be null.
    if (hasSolution)
        *hasSolution = solution != nullptr;
    if (!solution)
        return {};
    return system->sortedFilePaths(solution, ProjectServices::activeConfiguration(), dependencies);
}

QString SolutionFindServices::expandFolder(const QString &folder) const
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
    if (!solution)
        return folder;
    return system->replaceMacros(solution, folder, ProjectServices::activeConfiguration());
}

bool SolutionFindServices::solutionLoaded() const
{
    ProjectSystem *system = ProjectSystem::instance();
    return system && system->solution();
}

QStringList SolutionFindServices::buildOutputFolders() const
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
    if (!solution)
        return {};
    QList<ProjectElement *> projects;
    collectProjects(solution, projects);
    const QStringList configurations
            = system->configurationNames(solution, ProjectSystem::Visible | ProjectSystem::Hidden);
    QStringList folders;
    for (ProjectElement *project : projects) {
        const QString base = project->projectDirectory();
        for (const QString &configuration : configurations) {
            for (const char *macro : {"$(OutDir)", "$(IntDir)"}) {
                const QString folder
                        = system->replaceMacros(project, QLatin1String(macro), configuration);
                // A project system without these macros leaves them as they are.
                if (folder.isEmpty() || folder.contains(QLatin1String("$(")))
                    continue;
                // A relative folder counts from the project's directory: base /src/app with
                // ../out/ gives /src/out. Cleaning the path lets the duplicate test below compare
                // plain text.
                const QString path = QDir::cleanPath(QDir(base).absoluteFilePath(folder));
                if (!folders.contains(path))
                    folders.append(path);
            }
        }
    }
    return folders;
}
