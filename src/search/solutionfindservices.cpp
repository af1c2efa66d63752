#include "search/solutionfindservices.h"

#include "projects/projectservices.h"
#include "projects/projectsystem.h"

QStringList SolutionFindServices::solutionFiles(bool dependencies, bool *hasSolution) const
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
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
