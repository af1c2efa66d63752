/*
 * Answers questions about the project tree: which element has a path or name, which configurations
 * exist, what a project depends on and which files lie below an element. Many of the queries walk
 * the tree with a visitor whose result says whether to go down into an element's children. Project
 * names are looked up in a solution's name index, from the nearest solution outwards. What a file
 * resolves to depends on the configuration, so resolvePath is called before its resolved path or
 * expanded name is read. Two free functions at the start work on text instead, reading a file
 * location and writing a directory relative to a macro.
 */
#include "projects/projectqueries.h"

#include "foundation/path.h"
#include "projects/elementwalk.h"
#include "projects/macroexpander.h"
#include "projects/projectnames.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertytrace.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

using ProjectNames::commonName;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// ASCII letters alone, whatever the locale, which is enough for a drive letter.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a path begins here: "./", ".\", a separator, or a drive letter, ':' and a separator.
bool pathStartsAt(const QByteArray &text, int i)
{
    const int n = text.size();
    if (isSeparator(text.at(i)))
        return true;
    if (text.at(i) == '.' && i + 1 < n && isSeparator(text.at(i + 1)))
        return true;
    return isLetter(text.at(i)) && i + 2 < n && text.at(i + 1) == ':'
           && isSeparator(text.at(i + 2));
}

// Reads decimal digits at i; -1 when there are none.
int readNumber(const QByteArray &text, int &i)
{
    if (i >= text.size() || !isDigit(text.at(i)))
        return -1;
    qint64 value = 0;
    while (i < text.size() && isDigit(text.at(i))) {
        // Capped at INT_MAX in every step, so the product fits in qint64 and a number of any
        // length stays in the range of int.
        value = qMin<qint64>(value * 10 + (text.at(i) - '0'), INT_MAX);
        ++i;
    }
    return int(value);
}

// '*' and '?' over the whole name, letter case counting.
bool wildcardMatches(const QString &pattern, const QString &name)
{
    // Qt converts wildcards as for paths: '*' and '?' do not match a '/', and "[...]" is a set of
    // characters.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(
            QRegularExpression::wildcardToRegularExpression(pattern)));
    return expression.match(name).hasMatch();
}

} // namespace

// Splits a message into path, line and column. "./a.cpp:12:5: error" gives "./a.cpp", 12 and 5,
// with position 12, the offset just after the last number read. Offsets count bytes of text, not
// characters of the decoded path. Without a usable ':' the location is returned as constructed.
FileLocation parseFileLocation(const QByteArray &text)
{
    FileLocation location;
    const int n = text.size();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        // A path may begin only at the start of the text or after a space, so in "from ./a.h:3" it
        // begins at "./a.h", and the '/' inside "src/a.c" is not taken for a beginning. When
        // nothing fits, start stays 0 and "main.c:3" is still read.
        if ((i == 0 || text.at(i - 1) == ' ') && pathStartsAt(text, i)) {
            start = i;
            break;
        }
    }

    // The path ends at the first ':' after it, except a drive letter's. Names on Linux may
    // hold ':' too: a ':' inside a word is passed over when a later one, before any ": ",
    // is followed by a line number.
    int first = -1;
    int end = -1;
    for (int j = start; j < n; ++j) {
        if (text.at(j) != ':')
            continue;
        // In "C:\a.c:5" the ':' at index 1 belongs to the drive and must not end the path.
        if (j == start + 1 && j + 1 < n && isSeparator(text.at(j + 1)))
            continue;
        if (first < 0)
            first = j;
        int k = j + 1;
        // In "./a:b.c:7: x" the ':' at 3 is followed by 'b' and passed over; the one at 7 is
        // followed by a number and a ':', so the path is "./a:b.c". The number is read with a copy
        // of the index, as it is read again below.
        if (readNumber(text, k) >= 0 && (k == n || text.at(k) == ':' || text.at(k) == ' ')) {
            end = j;
            break;
        }
        // A ": " begins the message, and a ':' in the message itself must not be taken for the end
        // of the path.
        if (j + 1 >= n || text.at(j + 1) == ' ')
            break;
    }
    // No line number was found: "./a.c: note" still gives the path "./a.c", with line -1.
    if (end < 0)
        end = first;
    if (end < 0)
        return location;

    location.path = QString::fromLocal8Bit(text.mid(start, end - start));
    int i = end + 1;
    location.position = i;
    location.line = readNumber(text, i);
    if (location.line < 0)
        return location;
    location.position = i;
    // A ':' without a digit after it is left unread, so for "./a.c:12: error" position stays on
    // the second ':'.
    if (i + 1 < n && text.at(i) == ':' && isDigit(text.at(i + 1))) {
        ++i;
        location.column = readNumber(text, i);
        location.position = i;
    }
    return location;
}

// Writes a directory through a global macro: if ROOT is "/work", "/work/lib" becomes
// "$(ROOT)/lib", and an empty relative path gives "$(ROOT)" alone. On false, out is left
// untouched.
bool macroRelativeDirectory(const QString &macroName, const QString &directory, QString &out)
{
    const QString value = MacroExpander::instance()->globalMacro(macroName);
    if (value.isNull())
        return false;
    QString relative;
    // A relative path that begins with ".." leads out of the macro's directory and is refused.
    if (!relativeDirPath(value, directory, relative) || relative.startsWith(QLatin1String("..")))
        return false;
    out = QLatin1String("$(") + macroName + QLatin1Char(')');
    if (!relative.isEmpty())
        out += QLatin1Char('/') + relative;
    return true;
}

// Equal items that are not neighbours stay: "a", "a", "b", "a" becomes "a", "b", "a". Sort the
// list first if each item may occur once only.
void removeAdjacentDuplicates(QStringList &list)
{
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

namespace {

// Returns the first element in the order of the walk that satisfies the predicate, or null.
template<typename Predicate>
ProjectElement *findDepthFirst(ProjectElement *element, const Predicate &matches)
{
    ProjectElement *found = nullptr;
    walkElements(element, [&](ProjectElement *candidate) {
        // A false result keeps the walk from going deeper, but other elements may still be
        // visited; testing found first keeps a later match from replacing the earlier one.
        if (!found && matches(candidate))
            found = candidate;
        return !found;
    });
    return found;
}

} // namespace

ProjectElement *ProjectSystem::findElementByPath(ProjectElement *element,
                                                 const QString &configuration,
                                                 const Path &path) const
{
    return findDepthFirst(element, [&](ProjectElement *candidate) {
        return candidate->matchesPath(path, configuration);
    });
}

ProjectElement *ProjectSystem::findElementByName(ProjectElement *element, const QString &name) const
{
    return findDepthFirst(
            element, [&](ProjectElement *candidate) { return candidate->displayName() == name; });
}

// Compares expanded file names without directories, in upper case on both sides, so letter case
// does not count.
ProjectElement *ProjectSystem::findFileByName(ProjectElement *element,
                                              const QString &configuration,
                                              const QString &fileName) const
{
    const QString wanted = fileName.toUpper();
    return findDepthFirst(element, [&](ProjectElement *candidate) {
        if (!candidate->isFile())
            return false;
        candidate->resolvePath(configuration);
        return candidate->expandedFileName().toUpper() == wanted;
    });
}

ProjectElement *ProjectSystem::configurationElement(ProjectElement *element,
                                                    const QString &configuration) const
{
    return element ? element->configuration(configuration) : nullptr;
}

// Looks at direct children only; a folder inside another folder is not found.
ProjectElement *ProjectSystem::findFolder(ProjectElement *element, const QString &name) const
{
    if (!element)
        return nullptr;
    for (ProjectElement *child : element->children()) {
        if (child->isFolder() && child->displayName() == name)
            return child;
    }
    return nullptr;
}

// An inner solution wins over an outer one that has a project of the same name. Null when no
// solution on the way out knows the name.
ProjectElement *ProjectSystem::findProject(ProjectElement *element, const QString &name) const
{
    for (ProjectElement *solution = element ? element->nearestSolution() : nullptr; solution;) {
        if (ProjectElement *found = solution->nameIndex().value(name))
            return found;
        ProjectElement *parent = solution->parentElement();
        solution = parent ? parent->nearestSolution() : nullptr;
    }
    return nullptr;
}

// Appends to names, going from the element through all its parents. Names already in the list are
// skipped, so a caller can put "Common" in beforehand without getting it twice.
void ProjectSystem::collectConfigurationNames(ProjectElement *element,
                                              QStringList &names,
                                              int flags) const
{
    const QString filter = configurationFilterText();
    // The first level that has a name decides about it, also when it leaves it out.
    QSet<QString> decided;
    for (ProjectElement *level = element; level; level = level->parentElement()) {
        const auto &configurations = level->configurations();
        for (auto it = configurations.cbegin(); it != configurations.cend(); ++it) {
            const QString &name = it.key();
            if (names.contains(name) || decided.contains(name))
                continue;
            // If "Debug" is hidden in an inner solution and visible in the outer one, the inner
            // one decides: without the Hidden flag it is left out, and the outer level cannot
            // bring it back.
            decided.insert(name);
            if (isHidden(it.value())) {
                // "Common" can come in through this branch when it is hidden, but not through the
                // visible one. Without a filter class every visible name passes; with one, its
                // value must equal the filter text.
                if (flags & Hidden)
                    names.append(name);
            } else if ((flags & Visible) && name != commonName
                       && (!configurationFilterClass
                           || propertyValue(level, configurationFilterClass, name) == filter)) {
                names.append(name);
            }
        }
    }
}

// Sorted and never empty: "Common" stands in when nothing was collected. Without an element the
// loaded solution is asked.
QStringList ProjectSystem::configurationNames(ProjectElement *element, int flags) const
{
    QStringList names;
    if (flags & WithCommon)
        names.append(commonName);
    ProjectElement *solution = element ? element->nearestSolution() : m_solution.get();
    if (solution)
        collectConfigurationNames(solution, names, flags);
    names.sort();
    if (names.isEmpty())
        names.append(commonName);
    return names;
}

// Turns the element's list of patterns into names of existing configurations, in the order of the
// patterns. No patterns give an empty list, and a name that two patterns match is listed twice.
QStringList ProjectSystem::matchingConfigurations(ProjectElement *element,
                                                  const QString &configuration) const
{
    QStringList patterns;
    if (configurationPatternsClass)
        patterns = propertyValue(element, configurationPatternsClass, configuration)
                           .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // "Common" alone stands for every configuration: "Common" itself and each visible one.
    if (patterns == QStringList(commonName))
        return configurationNames(element, WithCommon | Visible);
    QStringList candidates;
    ProjectElement *solution = element ? element->nearestSolution() : m_solution.get();
    if (solution)
        collectConfigurationNames(solution, candidates, Visible);
    candidates.sort();
    // "Common" is a candidate only when the solution has no visible configuration.
    if (candidates.isEmpty())
        candidates.append(commonName);

    QStringList result;
    for (const QString &pattern : qAsConst(patterns)) {
        // Only a '*' makes a pattern a wildcard, and there letter case counts. Other patterns are
        // compared as plain names without regard to case, and the candidate's own spelling is
        // returned: "debug" finds "Debug", but "debug*" does not.
        if (pattern.contains(QLatin1Char('*'))) {
            for (const QString &candidate : qAsConst(candidates)) {
                if (wildcardMatches(pattern, candidate))
                    result.append(candidate);
            }
            continue;
        }
        for (const QString &candidate : qAsConst(candidates)) {
            if (candidate.compare(pattern, Qt::CaseInsensitive) == 0) {
                result.append(candidate);
                break;
            }
        }
    }
    return result;
}

// True when the nearest solution or one around it has the configuration, hidden or not. "Common"
// applies everywhere, even without an element.
bool ProjectSystem::configurationApplies(ProjectElement *element,
                                         const QString &configuration) const
{
    for (ProjectElement *solution = element ? element->nearestSolution() : nullptr; solution;) {
        if (solution->configurations().contains(configuration))
            return true;
        ProjectElement *parent = solution->parentElement();
        solution = parent ? parent->nearestSolution() : nullptr;
    }
    return configuration == commonName;
}

QStringList ProjectSystem::projectDependencies(ProjectElement *element,
                                               const QString &configuration,
                                               bool thisElementOnly) const
{
    if (!projectDependenciesClass)
        return QStringList();
    QString value = thisElementOnly
                            ? elementPropertyText(element, projectDependenciesClass, configuration)
                            : propertyValue(element, projectDependenciesClass, configuration);
    // A stored list may run over several lines: "A;\nB" must give "A" and "B", not a name that
    // begins with a line break.
    value.remove(QLatin1Char('\n'));
    value.remove(QLatin1Char('\r'));
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Names that no solution knows are dropped without a message. The order of the names is kept.
QList<ProjectElement *> ProjectSystem::dependencyProjects(ProjectElement *element,
                                                          const QString &configuration) const
{
    QList<ProjectElement *> projects;
    ProjectElement *solution = element ? element->nearestSolution() : nullptr;
    for (const QString &name : projectDependencies(element, configuration, false)) {
        // The element's own solution is asked first, and the solutions around it only when that
        // fails.
        ProjectElement *found = solution ? solution->nameIndex().value(name) : nullptr;
        if (!found && solution && solution->parentElement())
            found = findProject(solution->parentElement(), name);
        if (found)
            projects.append(found);
    }
    return projects;
}

// Adds the element and then, depth first, what it depends on. The list holds everything reached so
// far, path only the chain from the start to the current element. If A needs B and C, and both
// need D, the list becomes A, B, D, C.
void ProjectSystem::appendClosure(ProjectElement *element,
                                  const QString &configuration,
                                  QList<ProjectElement *> &list,
                                  QList<ProjectElement *> &path) const
{
    // Must come before the test of the list: whatever is on the path is in the list too, and a
    // cycle would end there unreported. When A needs B and B needs A, the warning shows "A > B >
    // A", and returning here ends the recursion.
    if (path.contains(element)) {
        QStringList names;
        for (int i = path.indexOf(element); i < path.size(); ++i)
            names << path.at(i)->displayName();
        names << element->displayName();
        propertyWarning(QStringLiteral("Project dependency cycle: ") + names.join(" > "));
        return;
    }
    if (list.contains(element))
        return;
    list.append(element);
    path.append(element);
    for (ProjectElement *dependency : dependencyProjects(element, configuration))
        appendClosure(dependency, configuration, list, path);
    // Taken off again so that a project reached by a second branch is not mistaken for a cycle.
    path.removeLast();
}

// The element itself comes first; a null element gives an empty list.
QList<ProjectElement *> ProjectSystem::dependencyClosure(ProjectElement *element,
                                                         const QString &configuration) const
{
    QList<ProjectElement *> list;
    QList<ProjectElement *> path;
    if (element)
        appendClosure(element, configuration, list, path);
    return list;
}

// An explicit setting decides, and only "Yes" means parallel. "Default", or a missing class,
// leaves it to the project type: all but "Staging" and "Combining" build in parallel.
bool ProjectSystem::buildsInParallel(ProjectElement *project, const QString &configuration) const
{
    const QString value = buildInParallelClass
                                  ? propertyValue(project, buildInParallelClass, configuration)
                                  : QStringLiteral("Default");
    if (value != QLatin1String("Default"))
        return value == QLatin1String("Yes");
    const QString type = projectTypeClass ? propertyValue(project, projectTypeClass, configuration)
                                          : QString();
    return type != QLatin1String("Staging") && type != QLatin1String("Combining");
}

QList<ProjectElement *> ProjectSystem::fileElements(ProjectElement *element)
{
    QList<ProjectElement *> files;
    walkElements(element, [&](ProjectElement *below) {
        if (below == element)
            return true;
        if (below->isFile())
            files.append(below);
        // Only folders are entered, so files of a project nested below the element are left out.
        return below->isFolder();
    });
    return files;
}

QStringList ProjectSystem::sortedFilePaths(ProjectElement *element,
                                           const QString &configuration,
                                           bool withDependencies) const
{
    QStringList paths;
    collectFilePaths(paths, element, configuration, withDependencies);
    std::sort(paths.begin(), paths.end());
    // One path can be collected several times; sorting has put the copies next to each other,
    // where std::unique finds them.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// Covers the first element and all siblings after it, each with everything below it, nested
// projects included.
void ProjectSystem::collectFilePaths(QStringList &paths,
                                     ProjectElement *first,
                                     const QString &configuration,
                                     bool withDependencies) const
{
    for (ProjectElement *element = first; element;) {
        // The files below an element come before the element itself.
        walkElementsChildrenFirst(
                element,
                [](ProjectElement *) { return true; },
                [&](ProjectElement *below) {
                    if (!below->isFile())
                        return;
                    below->resolvePath(configuration);
                    paths.append(below->resolvedPath().absFilePath());
                    if (withDependencies)
                        targetDependencies(below, configuration, true, false, true, paths);
                });
        XMLNode *next = element->nextSibling();
        // Siblings may be XML nodes of other kinds. The loop stops at a project element or at
        // null, which is what makes the static_cast below valid.
        while (next && !dynamic_cast<ProjectElement *>(next))
            next = next->nextSibling();
        element = static_cast<ProjectElement *>(next);
    }
}

// Gathers the C and C++ files of the element and of all projects it depends on, directly or not,
// taking only projects of the browsed types.
QList<ProjectElement *> ProjectSystem::browsableSourceFiles(ProjectElement *element,
                                                            const QString &configuration) const
{
    QList<ProjectElement *> files;
    QList<ProjectElement *> projects = dependencyClosure(element, configuration);
    if (element && !projects.contains(element))
        projects.append(element);
    static const QStringList browsedTypes{QStringLiteral("Executable"),
                                          QStringLiteral("Externally Built Executable"),
                                          QStringLiteral("Library"),
                                          QStringLiteral("Externally Built Library")};
    const QString yes = QStringLiteral("Yes");
    const QString no = QStringLiteral("No");
    for (ProjectElement *project : qAsConst(projects)) {
        // A project is left out only by "Yes", read in "Common" whatever configuration was asked
        // for.
        if (!browsedTypes.contains(propertyValue(project, projectTypeClass, configuration))
            || propertyValue(project, excludeFromBrowsingClass, commonName) == yes)
            continue;
        for (ProjectElement *file : fileElements(project)) {
            // Files are tested the other way round: anything but "No", an empty text included,
            // leaves the file out.
            if (propertyValue(file, excludeFromBuildClass, configuration) != no
                || propertyValue(file, excludeFromBrowsingClass, configuration) != no)
                continue;
            const QString language = sourceLanguage(file, configuration);
            if (language == QLatin1String("C") || language == QLatin1String("C++"))
                files.append(file);
        }
    }
    return files;
}

bool ProjectSystem::containsFile(ProjectElement *element,
                                 const QString &configuration,
                                 const Path &path) const
{
    bool found = false;
    walkElements(element, [&](ProjectElement *below) {
        // Once found is set, this test also keeps a later file from overwriting it with false. The
        // starting element itself is not compared.
        if (found || below == element)
            return !found;
        if (!below->isFile())
            return true;
        below->resolvePath(configuration);
        found = below->resolvedPath() == path;
        return false;
    });
    return found;
}

// Goes down as fileElements does, so the count equals the length of that list without building it.
int ProjectSystem::countFiles(ProjectElement *element)
{
    int count = 0;
    walkElements(element, [&](ProjectElement *below) {
        if (below == element)
            return true;
        count += below->isFile() ? 1 : 0;
        return below->isFolder();
    });
    return count;
}

// Counts over the first element and its following siblings, skipping XML nodes that are not
// project elements. Null gives 0.
int ProjectSystem::countProjects(ProjectElement *first)
{
    int count = 0;
    for (XMLNode *node = first; node; node = node->nextSibling()) {
        auto *element = dynamic_cast<ProjectElement *>(node);
        if (!element)
            continue;
        // Projects are counted, and not what lies below them.
        walkElements(element, [&](ProjectElement *below) {
            count += below->isProject() ? 1 : 0;
            return !below->isProject();
        });
    }
    return count;
}

bool ProjectSystem::isFile(const ProjectElement *element)
{
    return element && element->isFile();
}

bool ProjectSystem::isProject(const ProjectElement *element)
{
    return element && element->isProject();
}

// Also used for the elements that hold configurations. Any text but "Yes" means visible.
bool ProjectSystem::isHidden(const ProjectElement *element)
{
    return element && element->property(QStringLiteral("hidden")) == QLatin1String("Yes");
}

// Having the source property is what makes a folder dynamic, whatever its text; while the source
// class is not set, no folder counts as one.
bool ProjectSystem::isDynamicFolder(const ProjectElement *element) const
{
    return element && element->isFolder() && dynamicFolderSourceClass
           && element->hasProperty(dynamicFolderSourceClass->name());
}

// The element and every solution above it must allow changes. A folder or project in between that
// does not allow them is passed over, as only solutions are tested on the way up.
bool ProjectSystem::isModifiable(const ProjectElement *element)
{
    if (!element || !element->canModify())
        return false;
    for (const ProjectElement *level = element->parentElement(); level;
         level = level->parentElement()) {
        if (level->isSolution() && !level->canModify())
            return false;
    }
    return true;
}

// True for an imported solution that cannot be changed, be it for its own sake or because a
// solution around it cannot.
bool ProjectSystem::isReadOnlyImport(const ProjectElement *solution)
{
    return solution && solution->isSolution() && solution->isImported() && !isModifiable(solution);
}
