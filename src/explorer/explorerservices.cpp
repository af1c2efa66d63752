/*
 * Answers questions about one project element by asking the ProjectSystem instance, which is
 * fetched anew on each call, so no state is kept here. Without a project system the answer is an
 * empty text, an empty list or false, and closing does nothing. Files are judged mainly by whether
 * they have a source language in the given configuration, projects by their type property.
 */
#include "explorer/explorerservices.h"

#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/propertyvalue.h"

namespace ExplorerServices {

ProjectQueries::~ProjectQueries() = default;

// Only files and projects can have an output here; a folder or a configuration gives an empty path
// before the project system is asked.
QString ProjectQueries::outputFile(ProjectElement *element, const QString &configuration)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element || !(element->isFile() || element->isProject()))
        return QString();
    // A file that no tool compiles makes no object.
    if (element->isFile() && system->sourceLanguage(element, configuration).isEmpty())
        return QString();
    return system->targetPath(element, configuration, true);
}

QStringList ProjectQueries::outputFiles(ProjectElement *element, const QString &configuration)
{
    // The list holds one path or none, so callers never meet an empty path in it.
    const QString file = outputFile(element, configuration);
    return file.isEmpty() ? QStringList() : QStringList(file);
}

QStringList
ProjectQueries::dependencies(ProjectElement *element, const QString &configuration, bool scan)
{
    QStringList paths;
    // targetDependencies fills paths; without a project system the list is returned as it was
    // made, empty.
    if (ProjectSystem *system = ProjectSystem::instance())
        system->targetDependencies(element, configuration, false, scan, true, paths);
    return paths;
}

bool ProjectQueries::isBuilt(ProjectElement *element, const QString &configuration)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element || !isBuildable(element))
        return false;
    if (element->isFile() && system->sourceLanguage(element, configuration).isEmpty())
        return false;
    // Only the exact value "Yes" excludes the element, so an empty or unknown value still counts
    // as built.
    return system->propertyValue(element, system->excludeFromBuildClass, configuration)
           != QLatin1String("Yes");
}

bool ProjectQueries::isBuildable(ProjectElement *element)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element)
        return false;
    // The type is read from "Common", so it does not vary by configuration, and any type that
    // begins with these words counts as external.
    if (element->isProject()) {
        return !system->propertyValue(element, system->projectTypeClass, QStringLiteral("Common"))
                        .startsWith(QLatin1String("Externally Built"));
    }
    // A file without a source language passes here, because that test needs a configuration;
    // isBuilt makes it.
    return !element->isConfiguration();
}

QString ProjectQueries::fileType(ProjectElement *element, const QString &configuration)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element || !element->isFile())
        return QString();
    // The language wins over the suffix: a header that has one reports it, while "Util.HPP"
    // without one gives "Header".
    const QString language = system->sourceLanguage(element, configuration);
    if (!language.isEmpty())
        return language;
    const QString name = element->fileName();
    for (const char *suffix : {".h", ".hpp", ".hxx", ".hh"}) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return QStringLiteral("Header");
    }
    return QString();
}

std::unique_ptr<PropertyValueList> ProjectQueries::propertyValues(ProjectElement *element,
                                                                  const QString &configuration)
{
    ProjectSystem *system = ProjectSystem::instance();
    // An empty list stands in for a missing system or element, so this path does not return null.
    if (!system || !element)
        return std::make_unique<PropertyValueList>();
    return system->propertyValues(element, configuration);
}

void ProjectQueries::closeSolution()
{
    if (ProjectSystem *system = ProjectSystem::instance())
        system->closeSolution();
}

} // namespace ExplorerServices
