/*
 * Holds the registered property classes and the loaded solution tree, and answers from them what a
 * property, path or macro comes to for an element and a configuration. propertyValue() is the
 * base: it climbs the tree for a value, and macros() calls it to build the table with which
 * replaceMacros(), expandedPropertyValue() and propertyValueList() expand text. Path answers need
 * two steps in order, since the element is resolved for a configuration first and its path read
 * afterwards. The name indexes come from rebuildIndexes() and hold plain pointers into the tree,
 * so forgetSolution() empties them before the tree is destroyed.
 */
#include "projects/projectsystem.h"

#include "foundation/projectloadprogressinterface.h"
#include "foundation/xml/xmlpp.h"
#include "projects/elementwalk.h"
#include "projects/macroexpander.h"
#include "projects/projectnames.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "properties/stringlistcoding.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

using ProjectNames::commonName;

// Live instances, newest last: destroying the newest gives the role back to the one before.
QList<ProjectSystem *> &liveSystems()
{
    static QList<ProjectSystem *> systems;
    return systems;
}

// Every project of the tree, also projects inside projects.
int countAllProjects(const ProjectElement *element)
{
    int count = 0;
    walkElements(element, [&](const ProjectElement *below) {
        // The starting element is left out and nested solutions are not, which is the same test
        // that mapElements() applies, so its progress ends at exactly total out of total.
        count += below != element && below->isProject() ? 1 : 0;
        return true;
    });
    return count;
}

// The inheritance list that applies at this element: that of the nearest solution, else of
// the elements above it.
QStringList inheritanceAt(const ProjectElement *element, const QString &configuration)
{
    for (const ProjectElement *holder = element->nearestSolution(); holder;
         holder = holder->parentElement()) {
        // An empty list does not end the climb. If a nested solution inherits nothing for "Debug"
        // but the outer solution lists "Base" for it, elements of the nested one get "Base" too.
        const QStringList names = holder->inheritedConfigurations(configuration);
        if (!names.isEmpty())
            return names;
    }
    return QStringList();
}

// A macro class that was not set up is null and gets no entry. With a class present, an empty
// value is entered all the same.
void insertEntry(ProjectSystem::MacroTable &table, const PropertyClass *macro, const QString &value)
{
    if (macro)
        table.insert(macro->name(), value);
}

} // namespace

ProjectSystem::ProjectSystem(QObject *parent)
    : QObject(parent)
{
    // Registered before the list classes are made, so that instance() already answers this object
    // while makeListClasses() runs.
    liveSystems().append(this);
    makeListClasses();
}

ProjectSystem::~ProjectSystem()
{
    // Removes this object wherever it stands in the list, so systems may be destroyed in any
    // order; instance() changes only when the newest one goes.
    liveSystems().removeOne(this);
}

ProjectSystem *ProjectSystem::instance()
{
    return liveSystems().isEmpty() ? nullptr : liveSystems().last();
}

PropertyClass *ProjectSystem::findPropertyClass(const QString &name) const
{
    // An unknown name gives null.
    return m_propertyClasses.value(name);
}

// Takes ownership and returns the plain pointer, which is read before the move because the
// unique_ptr is null afterwards. The class must not be null, and its name must be final by now,
// since it is the lookup key.
PropertyClass *ProjectSystem::addPropertyClass(std::unique_ptr<PropertyClass> propertyClass)
{
    PropertyClass *added = propertyClass.get();
    m_propertyClasses.insert(added->name(), added);
    m_ownedClasses.push_back(std::move(propertyClass));
    return added;
}

// Destroys the old tree with all that points into it, then takes the new one. The name indexes
// stay empty until rebuildIndexes() is called.
void ProjectSystem::setSolution(std::unique_ptr<ProjectElement> solution)
{
    forgetSolution();
    m_solution = std::move(solution);
}

void ProjectSystem::forgetSolution()
{
    // Every list below points into the tree that goes.
    m_solutionFiles.clear();
    m_projectNames.clear();
    m_solutionNames.clear();
    templatedProjects.clear();
    dynamicFolders.clear();
    changeHistory.clear();
    m_setAsideSettings.clear();
    m_limitedFolders.clear();
    loadChain.clear();
    replacedImports.clear();
    solutionEnvironment.clear();
    // Goes last, so that the lists are already empty while the elements are being destroyed.
    m_solution.reset();
}

// Reads the path as it was last resolved and resolves nothing itself; solutionDirectory() is the
// variant that resolves first.
QString ProjectSystem::loadedSolutionDirectory() const
{
    if (!m_solution || m_solution->resolvedPath().isEmpty())
        return QString();
    return m_solution->resolvedPath().dirPath(true);
}

QString ProjectSystem::solutionDirectory() const
{
    if (!m_solution)
        return QString();
    m_solution->resolvePath(commonName);
    return loadedSolutionDirectory();
}

QString ProjectSystem::projectDirectory(ProjectElement *element) const
{
    return element ? element->projectDirectory() : QString();
}

// resolvePath() leaves its result in the element and resolvedPath() reads it back, so the two
// belong together: a call for another configuration in between would change the answer. The path
// is returned by value, which keeps it apart from later resolving.
Path ProjectSystem::elementPath(ProjectElement *element, const QString &configuration) const
{
    if (!element)
        return Path();
    element->resolvePath(configuration);
    return element->resolvedPath();
}

QString ProjectSystem::elementDirPath(ProjectElement *element,
                                      const QString &configuration,
                                      bool absolute) const
{
    const Path path = elementPath(element, configuration);
    return path.isEmpty() ? QString() : path.dirPath(absolute);
}

QString ProjectSystem::elementBaseName(ProjectElement *element,
                                       const QString &configuration,
                                       bool complete) const
{
    return elementPath(element, configuration).baseName(complete);
}

QString ProjectSystem::elementName(ProjectElement *element) const
{
    return element ? element->displayName() : QString(QLatin1String(""));
}

QString ProjectSystem::fileEncoding(ProjectElement *element) const
{
    if (!element || !fileEncodingClass)
        return QString();
    // The encoding is looked up for the common configuration only, so a value set for "Debug"
    // alone has no effect here.
    return propertyValue(element, fileEncodingClass, commonName);
}

// Fills the name indexes from the tree as it is now; without a solution they end up empty. The
// projects are counted before the mapping because the progress needs its total from the first step
// on.
void ProjectSystem::rebuildIndexes(ProjectLoadProgressInterface *progress)
{
    m_solutionFiles.clear();
    m_projectNames.clear();
    m_solutionNames.clear();
    if (!m_solution)
        return;
    m_solution->nameIndex().clear();
    int mapped = 0;
    const int total = countAllProjects(m_solution.get());
    mapElements(m_solution.get(), progress, mapped, total);
    // mapElements() skips its starting element, so the top solution is entered here, and its
    // inherited configurations are updated after those of the nested solutions.
    m_solutionFiles.insert(m_solution->displayName(), m_solution.get());
    m_solution->updateInheritedConfigurations();
    m_projectNames = m_solution->nameIndex().keys();
    m_solutionNames = m_solutionFiles.keys();
}

// Enters each project in the name index of every solution above it, and each nested solution in
// m_solutionFiles. The counter mapped is raised before it is reported, so progress runs from 1 to
// total.
void ProjectSystem::mapElements(ProjectElement *top,
                                ProjectLoadProgressInterface *progress,
                                int &mapped,
                                int total)
{
    walkElements(top, [&](ProjectElement *child) {
        if (child == top)
            return true;
        ProjectElement *parent = child->parentElement();
        if (child->isProject()) {
            const QString name = child->displayName();
            if (progress) {
                progress->setProgress(++mapped, total);
                progress->beginGroup(QStringLiteral("Mapping project ") + name, 0);
                progress->endGroup();
            }
            // Qualifies the name by the solutions passed on the way up. For project "App" in
            // "Inner" in "Outer" in "Top", Inner gets the key "App", Outer gets "App(Inner)" and
            // Top gets "App(Outer,Inner)". The suffix grows only after the key is made, so a
            // solution's own name is never part of its keys.
            QString suffix;
            for (ProjectElement *level = parent; level; level = level->parentElement()) {
                if (!level->isSolution())
                    continue;
                const QString key = suffix.isEmpty()
                                            ? name
                                            : name + QLatin1Char('(') + suffix + QLatin1Char(')');
                level->nameIndex().insert(key, child);
                suffix = suffix.isEmpty() ? level->displayName()
                                          : level->displayName() + QLatin1Char(',') + suffix;
            }
        } else if (child->isSolution()) {
            m_solutionFiles.insert(child->displayName(), child);
            child->updateInheritedConfigurations();
        }
        return true;
    });
}

// Compares each indexed solution file with the time kept in its element, then the CMake file, if
// one is named, with openTime. It relies on m_solutionFiles, so before rebuildIndexes() no
// solution file is checked.
bool ProjectSystem::projectFilesChanged() const
{
    for (ProjectElement *solution : m_solutionFiles) {
        solution->resolvePath(commonName);
        const Path &file = solution->resolvedPath();
        if (file.isEmpty() || !file.exists())
            continue;
        file.refresh();
        // Any difference counts, also an older time, as when a previous copy of the file is put
        // back.
        if (file.lastModified() != solution->fileTime())
            return true;
    }
    if (!m_solution)
        return false;
    const QString cmake = m_solution->property(QStringLiteral("cmakelists_file_name"));
    if (cmake.isEmpty())
        return false;
    // A relative name is taken in the solution's folder, never in whatever folder we run in.
    QFileInfo file(cmake);
    if (file.isRelative())
        file.setFile(QDir(solutionDirectory()), cmake);
    // A file that is not there has not changed, as for the solution files above.
    if (!file.exists() || !openTime.isValid())
        return false;
    // Here only a later time counts, because there is no stored time of this file to compare with,
    // just the moment of opening.
    return openTime < file.lastModified();
}

bool ProjectSystem::isModified(const ProjectElement *element, bool includeNestedSolutions)
{
    bool modified = false;
    walkElements(element, [&](const ProjectElement *below) {
        // Once modified is set, every further visit leaves here, so a later unmodified element
        // cannot overwrite the answer. The starting element passes even when it is a solution
        // itself, because only solutions below it are nested.
        if (modified || (below != element && below->isSolution() && !includeNestedSolutions))
            return false;
        modified = below->isModified();
        return !modified;
    });
    return modified;
}

void ProjectSystem::clearModified(ProjectElement *element, bool includeNestedSolutions)
{
    walkElements(element, [&](ProjectElement *below) {
        // Leaves out the same nested solutions as isModified(), so that after this call
        // isModified() with the same arguments finds nothing.
        if (below != element && below->isSolution() && !includeNestedSolutions)
            return false;
        below->setModified(false);
        return true;
    });
}

// Stores the list as one text joined with ';' on the solution's configuration element, making that
// element if needed. Listeners are told only when the list really changes.
void ProjectSystem::setInheritedConfigurations(ProjectElement *solution,
                                               const QString &configuration,
                                               const QStringList &names)
{
    if (!solution)
        return;
    const QString key = QStringLiteral("inherited_configurations");
    const QString joined = names.join(QLatin1Char(';'));
    ProjectElement *holder = solution->configuration(configuration);
    // The list as it is read back: a configuration without the property, or without a
    // configuration element, inherits nothing.
    const QStringList current
            = holder ? holder->property(key).split(QLatin1Char(';'), Qt::SkipEmptyParts)
                     : QStringList();
    // Both sides are split without empty parts, so the lists are compared as they will be read.
    // Names "A", "" and "B" join to "A;;B", which equals a stored "A;B" and marks nothing
    // modified. An empty list for a configuration without an element also ends here, so no element
    // is made for it.
    if (current == joined.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        return;
    if (!holder) {
        holder = new ProjectElement(ProjectElement::tagName(ProjectElement::Configuration));
        holder->setProperty(QStringLiteral("Name"), configuration);
        holder->setModified(true);
        solution->addChild(holder);
    }
    holder->setProperty(key, joined);
    holder->setModified(true);
    // Updated before the signal, so that receivers already see the new inheritance.
    solution->updateInheritedConfigurations();
    emit configurationsChanged(solution);
}

void ProjectSystem::closeSolution()
{
    forgetSolution();
}

void ProjectSystem::solutionOpened(ProjectElement *solution)
{
    Q_UNUSED(solution)
}

// Makes a new object on each call and keeps no pointer to it.
PropertyValueList *ProjectSystem::generalPropertyValues(ProjectElement *element,
                                                        const QString &configuration)
{
    Q_UNUSED(element)
    Q_UNUSED(configuration)
    return new PropertyValueList;
}

// macros() calls this after the user's macros, the built-in entries and the property group file,
// and before the entries derived from properties. Entries added at this point can therefore
// replace the earlier ones and be used by the later ones.
void ProjectSystem::addProjectMacros(ProjectElement *element,
                                     const QString &configuration,
                                     MacroTable &table) const
{
    Q_UNUSED(element)
    Q_UNUSED(configuration)
    Q_UNUSED(table)
}

// At each level it asks for the configuration, then its inherited ones in list order, then the
// common one, before it moves up to the parent. The nearer level wins over the closer
// configuration: a file's "Common" value beats its project's "Debug" value. A string list does not
// stop at the first find but passes the same value on through all levels. A null element gives the
// class default; the class itself must not be null.
QString ProjectSystem::propertyValue(ProjectElement *element,
                                     const PropertyClass *propertyClass,
                                     const QString &configuration,
                                     PropertySourceList *sources) const
{
    const QString &name = propertyClass->name();
    const bool accumulates = propertyClass->type() == PropertyClass::StringList;
    const bool isCommon = configuration == commonName;
    QString value;
    for (ProjectElement *level = element; level; level = level->parentElement()) {
        if (level->configurations().isEmpty())
            continue;
        if (level->findProperty(configuration, name, value, sources) && !accumulates)
            return value;
        // For the common configuration the first lookup was already the common one; going on would
        // read it twice and add a string list's entries again.
        if (isCommon)
            continue;
        for (const QString &inherited : inheritanceAt(level, configuration)) {
            if (level->findProperty(inherited, name, value, sources) && !accumulates)
                return value;
        }
        if (level->findProperty(commonName, name, value, sources) && !accumulates)
            return value;
    }
    // Tests for null, not for empty, so that an empty but non-null value gathered on the way up
    // still wins over the default. The default is reported to sources with no element, since it
    // comes from none.
    if (value.isNull()) {
        appendPropertySource(sources, nullptr, QString(), propertyClass->defaultValue());
        return propertyClass->defaultValue();
    }
    return value;
}

QString ProjectSystem::expandedPropertyValue(ProjectElement *element,
                                             const PropertyClass *propertyClass,
                                             const QString &configuration) const
{
    return replaceMacros(
            element, propertyValue(element, propertyClass, configuration), configuration);
}

// Answers an empty text for project types that build no executable. projectTypeClass must be set
// before the call, while externalExecutableClass may be null.
QString ProjectSystem::debugExecutable(ProjectElement *project, const QString &configuration) const
{
    const QString type = propertyValue(project, projectTypeClass, configuration);
    const bool external = type == QLatin1String("Externally Built Executable");
    if (type != QLatin1String("Executable") && !external)
        return QString();
    if (external && externalExecutableClass) {
        const QString file = expandedPropertyValue(project, externalExecutableClass, configuration);
        // An external project that names no file falls through to the target path, like an
        // ordinary executable.
        if (!file.isEmpty())
            return file;
    }
    return targetPath(project, configuration, true);
}

// Splits first, expands second and adds prefix and quotes last. A macro whose value holds a ';'
// thus stays inside its one item, and the quotes enclose the expanded text but not the prefix:
// "inc" with the prefix -I becomes -I"inc".
QStringList ProjectSystem::propertyValueList(const QString &prefix,
                                             ProjectElement *element,
                                             const PropertyClass *propertyClass,
                                             const QString &configuration,
                                             bool expandMacros,
                                             bool escapedSplit,
                                             bool quote) const
{
    const QString value = propertyValue(element, propertyClass, configuration);
    if (value.isEmpty())
        return QStringList();
    QStringList items = escapedSplit ? decodeStringList(value)
                                     : value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (expandMacros)
        items = replaceMacrosInList(element, items, configuration);
    QStringList result;
    result.reserve(items.size());
    for (const QString &item : qAsConst(items)) {
        if (quote)
            result.append(prefix + QLatin1Char('"') + item + QLatin1Char('"'));
        else
            result.append(prefix + item);
    }
    return result;
}

QStringList ProjectSystem::replaceMacrosInList(ProjectElement *element,
                                               const QStringList &items,
                                               const QString &configuration) const
{
    const bool anyMacro = std::any_of(items.cbegin(), items.cend(), [](const QString &item) {
        return item.contains(QLatin1Char('$'));
    });
    if (!anyMacro)
        return items;
    // One table serves the whole list. Building it reads many properties up the tree, which is why
    // the list is first searched for a '$' and returned as it is when there is none.
    const MacroTable table = macros(element, configuration);
    QStringList result;
    result.reserve(items.size());
    for (const QString &item : items)
        result.append(MacroExpander::instance()->expand(item, table, true, true));
    return result;
}

// Reads what the element itself answers for exactly this configuration: no parents, no inherited
// or common configuration and no class default, unlike propertyValue(). The result stays empty
// when nothing is found.
QString ProjectSystem::elementPropertyText(ProjectElement *element,
                                           const PropertyClass *propertyClass,
                                           const QString &configuration) const
{
    QString value;
    if (element)
        element->findProperty(configuration, propertyClass->name(), value);
    return value;
}

QString ProjectSystem::replaceMacros(ProjectElement *element,
                                     const QString &text,
                                     const QString &configuration) const
{
    if (!text.contains(QLatin1Char('$')))
        return text;
    return MacroExpander::instance()->expand(text, macros(element, configuration), true, true);
}

// Builds a new table on each call, in layers: user macros, built-in entries over them, the
// property group file, the concrete system's entries, then those derived from properties. Each
// layer is expanded with what was made before it, so moving one changes both which names it can
// use and which entries it replaces. It must read properties through propertyValue(), not
// expandedPropertyValue(), which would call back into this method without end.
ProjectSystem::MacroTable ProjectSystem::macros(ProjectElement *element,
                                                const QString &configuration) const
{
    ++m_macroTablesBuilt;
    MacroExpander *expander = MacroExpander::instance();
    MacroTable table;
    const MacroClasses &m = macroClasses;

    // The entries known without the user's macros: the element's names and paths, the
    // configuration and the concrete system's values. They go in after the user's macros,
    // so that each overrides a user macro of its name.
    MacroTable builtIns;
    if (element) {
        insertEntry(builtIns, m.elementName, element->displayName());
        ProjectElement *parent = element->parentElement();
        // Only a direct parent counts: an element placed straight under a project gets no folder
        // name entry, whereas the folder path below is always entered, if need be empty.
        if (parent && parent->isFolder())
            insertEntry(builtIns, m.folderName, parent->displayName());
        QStringList folders;
        for (ProjectElement *level = element; level; level = level->parentElement()) {
            // The climb meets the innermost folder first, so each name is put in front: for a file
            // in "Drivers" inside "Source" the result is "Source/Drivers". A folder element
            // includes its own name.
            if (level->isFolder())
                folders.prepend(level->displayName());
        }
        insertEntry(builtIns, m.folderPath, folders.join(QLatin1Char('/')));

        if (ProjectElement *project = element->nearestProject()) {
            insertEntry(builtIns, m.projectDirectory, project->projectDirectory());
            insertEntry(builtIns, m.projectName, project->displayName());
        }
        if (ProjectElement *solution = element->nearestSolution()) {
            // The solution is resolved for the requested configuration, not the common one that
            // solutionDirectory() uses.
            solution->resolvePath(configuration);
            const Path &file = solution->resolvedPath();
            insertEntry(
                    builtIns, m.solutionDirectory, file.isEmpty() ? QString() : file.dirPath(true));
            insertEntry(builtIns, m.solutionBaseName, file.baseName(false));
            insertEntry(builtIns, m.solutionFileName, file.fileName());
            insertEntry(builtIns, m.solutionPath, file.isEmpty() ? QString() : file.absFilePath());
            insertEntry(builtIns, m.solutionSuffix, file.extension(true));
        }
        if (element->isFolder() || element->isFile()) {
            element->resolvePath(configuration);
            const Path &file = element->resolvedPath();
            insertEntry(
                    builtIns, m.inputDirectory, file.isEmpty() ? QString() : file.dirPath(false));
            insertEntry(builtIns, m.inputBaseName, file.baseName(true));
            insertEntry(builtIns, m.inputFileName, file.fileName());
            insertEntry(builtIns, m.inputSuffix, file.extension(false));
            insertEntry(builtIns, m.inputPath, file.isEmpty() ? QString() : file.absFilePath());
            const QString expanded = element->expandedFileName();
            insertEntry(builtIns, m.inputExpandedName, expanded);
            // Cuts at the last separator of either kind. "obj/main.c" has it at 3 and gives "obj";
            // "main.c" has none, so cut is -1 and the directory is empty.
            const int cut = qMax(expanded.lastIndexOf(QLatin1Char('/')),
                                 expanded.lastIndexOf(QLatin1Char('\\')));
            insertEntry(
                    builtIns, m.inputExpandedDirectory, cut < 0 ? QString() : expanded.left(cut));
        }
    }
    insertEntry(builtIns, m.configuration, configuration);
    insertEntry(builtIns, m.toolPrefix, toolPrefixValue(element, configuration));
    insertEntry(builtIns, m.outputExtension, outputExtensionValue(element, configuration));
    insertEntry(builtIns, m.hostPlatform, hostPlatformValue(element, configuration));
    insertEntry(builtIns, m.packageFileType, QStringLiteral("qvPackage"));

    // The user's own macros may use those entries besides the global and system macros, so
    // that "Out=$(ProjectDir)/out" means the project's folder. They cannot use each other, the
    // property group macros or the entries derived from properties below: those are made
    // with this table, user macros included, and would go round in a circle.
    if (element && macroListClass) {
        // The text is expanded as a whole and decoded into definitions afterwards, the reverse of
        // the order in propertyValueList().
        const QString text = expander->expand(
                propertyValue(element, macroListClass, configuration), builtIns, true, true);
        const XmlPP::Variables defines = XmlPP::definesFromList(decodeStringList(text));
        for (auto it = defines.cbegin(); it != defines.cend(); ++it)
            table.insert(it.key(), it.value());
    }
    for (auto it = builtIns.cbegin(); it != builtIns.cend(); ++it)
        table.insert(it.key(), it.value());

    if (element && propertyGroupFileClass) {
        // The file is usually named relative to the project ("$(ProjectDir)/..."): the entries
        // made so far expand it. The whole table cannot, since it is what is being built.
        const QString name = expander->expand(
                propertyValue(element, propertyGroupFileClass, configuration), table, true, true);
        // A null result adds nothing. The cast is needed because addMacros() takes a non-const
        // system, while this method is const.
        if (PropertyValueGroupFile *file = loadPropertyValueGroupFile(&m_propertyGroupFiles, name))
            file->addMacros(const_cast<ProjectSystem *>(this), element, configuration, table);
    }

    addProjectMacros(element, configuration, table);

    // Entries taken from the element's properties; without an element there are none (the
    // class defaults would only be half expanded).
    if (!element)
        return table;
    // Captures the table by reference, so each call sees the entries inserted before it. That
    // makes the order below matter: propertyA may use firstMacro, propertyB may use macroA as
    // well, and fourthProperty may use all of them, relativeMacro included.
    auto derived = [&](const PropertyClass *property, bool dotWhenEmpty) {
        if (!property)
            return QString();
        QString value = expander->expand(
                propertyValue(element, property, configuration), table, true, true);
        if (dotWhenEmpty && value.isEmpty())
            value = QStringLiteral(".");
        return value;
    };
    if (m.firstProperty)
        insertEntry(table, m.firstMacro, derived(m.firstProperty, true));
    // Kept in a variable of its own because the relative path below needs it again. Without the
    // property it is empty, which also rules that path out.
    const QString a = derived(m.propertyA, false);
    if (m.propertyA)
        insertEntry(table, m.macroA, a);
    const QString b = derived(m.propertyB, true);
    if (m.propertyB)
        insertEntry(table, m.macroB, b);
    QString relative;
    // With propertyB set, b is at least ".", so in that case an empty a or a failed
    // relativeDirPath() is what leaves the entry out.
    if (!a.isEmpty() && !b.isEmpty() && relativeDirPath(b, a, relative))
        insertEntry(table, m.relativeMacro, relative);
    if (m.fourthProperty)
        insertEntry(table, m.fourthMacro, derived(m.fourthProperty, false));
    return table;
}

// Sorts a file by its resolved name alone and never opens it. Null, an element that is not a file,
// and a name that fits no case all give an empty text.
QString ProjectSystem::specialFileKind(ProjectElement *file, const QString &configuration) const
{
    if (!file || !file->isFile())
        return QString();
    const QFileInfo info(elementPath(file, configuration).filePath());
    const QString suffix = info.suffix().toLower();
    // Takes everything up to the last dot, in lower case like the suffix: "Board.v2_MemoryMap.XML"
    // gives "board.v2_memorymap" and "xml", and so counts as a memory map. Other XML files get no
    // kind.
    const QString base = info.completeBaseName().toLower();
    if (suffix == QLatin1String("ld"))
        return QStringLiteral("Linker Script");
    if (suffix == QLatin1String("svd"))
        return QStringLiteral("Register Definitions");
    if (suffix == QLatin1String("xml")) {
        if (base.endsWith(QLatin1String("_memorymap")))
            return QStringLiteral("Memory Map");
        if (base.endsWith(QLatin1String("_placement")))
            return QStringLiteral("Section Placement");
    }
    return QString();
}
