/*
 * Keeps a solution's tree: the properties of each node, its configuration children by name, and
 * its path. Resolution starts in resolvePath: a file asks its project for a directory, a project
 * asks its solution, and the result is kept until invalidatePath unless the file name holds a
 * macro. addChild and detachChild keep the XML chain and the configuration map in step.
 * keepWrittenValue has to run before readAttributes, which completes its records for
 * writeAttributes. The property setters and the child methods advance ProjectRevision;
 * readAttributes fills the property map without doing so.
 */
#include "projects/projectelement.h"

#include "projects/elementwalk.h"
#include "projects/macroexpander.h"
#include "projects/projectnames.h"
#include "projects/projectrevision.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"

#include <QDir>
#include <QFileInfo>

namespace {

using ProjectNames::commonName;
using ProjectNames::fileNameKey;
using ProjectNames::inheritedKey;
using ProjectNames::nameKey;
using ProjectNames::splitList;

// Indexed by Kind, so the order must follow the enum from Solution (0) to File (4); tagName and
// kindOf both rely on it.
const char *const kindTags[] = {"solution", "configuration", "project", "folder", "file"};

// The text after the last separator of either kind.
QString fileNamePart(const QString &text)
{
    // Without a separator both searches give -1, so the cut is at 0 and the whole text is
    // returned.
    const int cut = qMax(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return text.mid(cut + 1);
}

// The project system expands with regard to the element and configuration. Without one, just the
// global and system tables are used and both arguments are ignored. The element may be null, as
// for a file outside a project.
QString
replaceElementMacros(ProjectElement *element, const QString &text, const QString &configuration)
{
    if (ProjectSystem *system = ProjectSystem::instance())
        return system->replaceMacros(element, text, configuration);
    return MacroExpander::instance()->replaceMacros(text);
}

} // namespace

void appendPropertySource(PropertySourceList *list,
                          ProjectElement *element,
                          const QString &configuration,
                          const QString &value)
{
    if (list)
        list->append(PropertySource{value, configuration, element});
}

ProjectElement::ProjectElement(const QByteArray &tagName)
    : XMLElement(tagName)
    , m_kind(kindOf(tagName))
{}

// An element of kind Other has no entry in the tag table, so its tag is taken from the source
// element itself. The copy starts with no children, an empty configuration map and an unresolved
// path.
ProjectElement::ProjectElement(const ProjectElement &other)
    : XMLElement(other.m_kind == Other ? other.XMLElement::name() : tagName(other.m_kind))
    , m_kind(other.m_kind)
    , m_properties(other.m_properties)
{}

ProjectElement::~ProjectElement() = default;

QByteArray ProjectElement::tagName(Kind kind)
{
    // The range check keeps Other, which is -1, from indexing in front of the table.
    if (kind < Solution || kind > File)
        return QByteArray();
    return kindTags[kind];
}

QString ProjectElement::kindName(const ProjectElement *element)
{
    switch (element ? element->kind() : Other) {
    case Solution:
        return QStringLiteral("Solution");
    case Configuration:
        return QStringLiteral("Configuration");
    case Project:
        return QStringLiteral("Project");
    case Folder:
        return QStringLiteral("Folder");
    case File:
        return QStringLiteral("File");
    default:
        return QString();
    }
}

ProjectElement::Kind ProjectElement::kindOf(const QByteArray &tagName)
{
    for (int kind = Solution; kind <= File; ++kind) {
        if (tagName == kindTags[kind])
            return Kind(kind);
    }
    return Other;
}

ProjectElement *ProjectElement::parentElement() const
{
    // Every element of a project tree is a ProjectElement; other XML parents (a document's
    // own nodes, an "import" being replaced) are not.
    return dynamic_cast<ProjectElement *>(parent());
}

QList<ProjectElement *> ProjectElement::children() const
{
    QList<ProjectElement *> result;
    for (XMLNode *node = firstChild(); node; node = node->nextSibling()) {
        if (auto *child = dynamic_cast<ProjectElement *>(node))
            result.append(child);
    }
    return result;
}

// The search begins with this element, so a project is its own nearest project. The cast is there
// because a const method hands out a mutable element.
ProjectElement *ProjectElement::nearest(Kind kind) const
{
    for (auto *element = const_cast<ProjectElement *>(this); element;
         element = element->parentElement()) {
        if (element->m_kind == kind)
            return element;
    }
    return nullptr;
}

void ProjectElement::addChild(ProjectElement *child)
{
    child->setNextSibling(nullptr);
    // A remembered last child that is still ours is near the end: step to the end from there
    // instead of walking the whole chain, so that filling an element is linear, not quadratic.
    XMLNode *last = m_lastChild && m_lastChild->parent() == this ? m_lastChild : firstChild();
    if (!last) {
        appendChild(child);
    } else {
        while (last->nextSibling())
            last = last->nextSibling();
        insertAfter(last, child);
    }
    m_lastChild = child;
    // The key is the "Name" at this moment, so it must be set before the child is added; a later
    // setProperty does not move the entry. A second configuration with the same name takes over
    // the entry, while the first stays in the child chain.
    if (child->isConfiguration())
        m_configurations.insert(child->property(nameKey), child);
    m_modified = true;
    ProjectRevision::advance();
}

void ProjectElement::removeChild(XMLNode *child)
{
    // addChild reads the parent of the remembered node, so the pointer must not outlive the node's
    // place in this chain.
    if (child && child == m_lastChild)
        m_lastChild = nullptr;
    XMLElement::removeChild(child);
    ProjectRevision::advance();
}

void ProjectElement::replaceChild(XMLNode *oldChild, XMLNode *newNode)
{
    if (oldChild && oldChild == m_lastChild)
        m_lastChild = nullptr;
    XMLElement::replaceChild(oldChild, newNode);
    ProjectRevision::advance();
}

// The child survives with no parent and no sibling, and belongs to the caller from here on. Lists
// from updateInheritedConfigurations are not refreshed.
void ProjectElement::detachChild(ProjectElement *child)
{
    removeChild(child);
    child->setParent(nullptr);
    child->setNextSibling(nullptr);
    if (child->isConfiguration()) {
        // Searched by pointer, because the key may differ from the child's present "Name".
        for (auto it = m_configurations.begin(); it != m_configurations.end(); ++it) {
            if (it.value() == child) {
                m_configurations.erase(it);
                break;
            }
        }
    }
    m_modified = true;
}

QString ProjectElement::displayName()
{
    const QString given = property(nameKey);
    if (!given.isEmpty())
        return given;
    if (!hasProperty(fileNameKey))
        return QStringLiteral("<NULL>");
    if (m_fileNameHasMacro)
        return fileNamePart(property(fileNameKey));
    resolvePath(commonName);
    return m_resolvedPath.fileName();
}

QString ProjectElement::fileName() const
{
    return property(fileNameKey);
}

// Neither marks the element modified nor drops its cached path: after a change of the file name,
// invalidatePath is needed for the new name to be resolved.
void ProjectElement::setProperty(const QString &name, const QString &value)
{
    m_properties.insert(name, value);
    ProjectRevision::advance();
}

void ProjectElement::removeProperty(const QString &name)
{
    m_properties.remove(name);
    ProjectRevision::advance();
}

bool ProjectElement::findProperty(const QString &configuration,
                                  const QString &name,
                                  QString &value,
                                  PropertySourceList *sources)
{
    // The map is keyed by the exact configuration name; inherited configurations are not followed
    // here.
    ProjectElement *holder = m_configurations.value(configuration);
    if (!holder)
        return false;
    const auto found = holder->m_properties.constFind(name);
    if (found == holder->m_properties.constEnd())
        return false;
    // Records go to the end of the list while texts go to the front of the value: finding "b" and
    // then "a" gives "a;b", with the record of "b" first.
    appendPropertySource(sources, this, holder->property(nameKey), found.value());
    if (!value.isEmpty())
        value = found.value() + QLatin1Char(';') + value;
    else
        value = found.value();
    return true;
}

// There is one cached path, not one per configuration. That works because a file name without
// macros gives the same path in each configuration, and resolveFilePath leaves a name with macros
// unresolved so that it is computed anew on the next call.
void ProjectElement::resolvePath(const QString &configuration)
{
    if (m_resolved)
        return;
    if (isFile() || (isFolder() && hasProperty(fileNameKey))) {
        resolveFilePath(configuration);
    } else if (isProject()) {
        resolveProjectPath(configuration);
    } else {
        // Other kinds have no path to compute, so the fields are reset to empty and marked
        // resolved. A solution gets here unless setLoadedFrom has given it a path.
        m_fileNameHasMacro = false;
        m_resolvedPath = Path();
        m_expandedFileName = QString();
        m_inProjectDirectory = false;
        m_inProjectDirectoryKnown = true;
        m_projectDirectory = QString();
        m_resolved = true;
    }
}

void ProjectElement::resolveFilePath(const QString &configuration)
{
    // The search starts at the parent and may find no project; the directory of the loaded
    // solution then serves as the base, or an empty one without a project system.
    ProjectElement *project = parentElement() ? parentElement()->nearestProject() : nullptr;
    if (project) {
        m_projectDirectory = project->projectDirectory();
    } else if (ProjectSystem *system = ProjectSystem::instance()) {
        m_projectDirectory = system->loadedSolutionDirectory();
    } else {
        m_projectDirectory.clear();
    }

    QString text = fileName();
    m_fileNameHasMacro = text.contains(QLatin1Char('$'));
    if (m_fileNameHasMacro)
        text = replaceElementMacros(project, text, configuration);
    m_expandedFileName = text;
    // Tested after expansion, since a macro may supply an absolute start. With the directory /w/p,
    // "src/a.c" becomes "/w/p/src/a.c", while "$(Lib)/a.c" with Lib set to /lib stays "/lib/a.c".
    if (QDir::isRelativePath(text))
        text = m_projectDirectory + QLatin1Char('/') + text;
    m_resolvedPath = Path(text);
    // The path may have changed, so the earlier answer of inProjectDirectory no longer counts.
    m_inProjectDirectoryKnown = false;
    m_resolved = !m_fileNameHasMacro;
}

bool ProjectElement::inProjectDirectory() const
{
    if (m_inProjectDirectoryKnown)
        return m_inProjectDirectory;
    // The answer is stored in mutable fields, so it can be worked out once in a const method and
    // reused until the path is resolved again.
    m_inProjectDirectoryKnown = true;
    const QString directory = m_resolvedPath.dirPath(true);
    if (Path(directory) == Path(m_projectDirectory)) {
        m_inProjectDirectory = true;
    } else {
        QString relative;
        // A relative path that begins by climbing with ".." leads out of the project's directory.
        m_inProjectDirectory = relativeDirPath(m_projectDirectory, directory, relative)
                               && !relative.startsWith(QLatin1String(".."));
    }
    return m_inProjectDirectory;
}

void ProjectElement::resolveProjectPath(const QString &configuration)
{
    ProjectElement *solution = nearestSolution();
    QString solutionDirectory;
    if (solution) {
        // A solution marked by setLoadedFrom returns at once with its path kept; another one ends
        // with an empty path, and the project system's directory is used below.
        solution->resolvePath(configuration);
        if (!solution->m_resolvedPath.isEmpty())
            solutionDirectory = solution->m_resolvedPath.dirPath(true);
    }
    if (solutionDirectory.isEmpty()) {
        if (ProjectSystem *system = ProjectSystem::instance())
            solutionDirectory = system->loadedSolutionDirectory();
    }

    QString directory;
    ProjectSystem *system = ProjectSystem::instance();
    // The directory is taken from the "Common" configuration whatever configuration was passed in,
    // so a project has the same one for all of them.
    if (system && system->projectDirectoryClass)
        findProperty(commonName, system->projectDirectoryClass->name(), directory);
    if (!directory.isEmpty()) {
        directory
                = MacroExpander::instance()->expand(directory, MacroExpander::Table(), true, true);
        // A relative directory hangs below the solution's: "lib" in /w gives "/w/lib".
        if (QDir::isRelativePath(directory))
            directory = solutionDirectory + QLatin1Char('/') + directory;
        m_projectDirectory = directory;
    } else {
        m_projectDirectory = solutionDirectory;
    }
    // Just the directory is set: m_resolvedPath is left alone, as a project is located by its
    // directory.
    m_resolved = true;
}

// Marking the path as resolved keeps resolvePath from blanking it. invalidatePath on a solution
// therefore loses the path until this is called again, as it cannot be computed from the
// properties.
void ProjectElement::setLoadedFrom(const Path &path)
{
    m_resolvedPath = path;
    m_resolved = true;
}

QString ProjectElement::projectDirectory()
{
    resolvePath(commonName);
    return m_projectDirectory;
}

bool ProjectElement::matchesPath(const Path &path, const QString &configuration)
{
    if (isFile() || (isFolder() && hasProperty(fileNameKey))) {
        // A cheap test on the last part spares most of the work: "src/a.c" is turned down for
        // "/w/b.c" without being resolved. A last part with a macro cannot be judged this way and
        // goes on to resolvePath.
        const QString ownPart = fileNamePart(fileName());
        // The same rule as Path equality, so that no element that would match is passed over
        // before it is resolved.
        if (!ownPart.contains(QLatin1Char('$'))
            && Path(ownPart) != Path(fileNamePart(path.filePath())))
            return false;
    } else if (!isSolution()) {
        return false;
    }
    resolvePath(configuration);
    return m_resolvedPath == path;
}

// Rebuilds the lists from the configuration map. They are snapshots, so a configuration added, or
// an inherited list changed, shows in inheritedConfigurations after the next call. A configuration
// without the property gets no entry and answers an empty list.
void ProjectElement::updateInheritedConfigurations()
{
    m_inheritedConfigurationLists.clear();
    for (auto it = m_configurations.cbegin(); it != m_configurations.cend(); ++it) {
        const ProjectElement *holder = it.value();
        if (holder->hasProperty(inheritedKey))
            m_inheritedConfigurationLists.insert(it.key(),
                                                 splitList(holder->property(inheritedKey)));
    }
}

bool ProjectElement::renameConfiguration(const QString &oldName, const QString &newName)
{
    if (oldName == newName)
        return true;
    // Each element below that is no configuration renames its own, unless the new name is
    // taken there; then nothing below it changes either.
    bool renamed = true;
    walkElements(this, [&](ProjectElement *element) {
        if (element != this && element->isConfiguration())
            return false;
        const bool here = element->renameOwnConfiguration(oldName, newName);
        // Just the outcome at this element is reported; a refusal further down skips that branch
        // without changing the result.
        if (element == this)
            renamed = here;
        return here;
    });
    return renamed;
}

bool ProjectElement::renameOwnConfiguration(const QString &oldName, const QString &newName)
{
    // Refused before anything is touched, so a false answer leaves the element as it was. An old
    // name that is not present here is no refusal: the answer is true and the walk goes on to the
    // elements below.
    if (newName == commonName || m_configurations.contains(newName))
        return false;

    m_modified = true;
    ProjectElement *renamed = nullptr;
    for (ProjectElement *holder : qAsConst(m_configurations)) {
        if (holder->property(nameKey) == oldName)
            renamed = holder;
        if (holder->hasProperty(inheritedKey)) {
            // References to the old name are followed too: renaming Debug to Dev turns the
            // inherited list "Base;Debug" into "Base;Dev".
            QStringList names = splitList(holder->property(inheritedKey));
            for (QString &name : names) {
                if (name == oldName)
                    name = newName;
            }
            holder->setProperty(inheritedKey, names.join(QLatin1Char(';')));
            holder->m_modified = true;
        }
    }
    if (renamed) {
        // The map is given its new key after the loop above, since erasing and inserting during it
        // would disturb the iteration.
        for (auto it = m_configurations.begin(); it != m_configurations.end(); ++it) {
            if (it.value() == renamed) {
                m_configurations.erase(it);
                break;
            }
        }
        renamed->setProperty(nameKey, newName);
        renamed->m_modified = true;
        m_configurations.insert(newName, renamed);
    }
    // The lists are keyed by configuration name and hold names, so both sides may still carry the
    // old one.
    updateInheritedConfigurations();
    return true;
}

void ProjectElement::readAttributes(const XMLElement *element)
{
    for (const XMLAttribute &attribute : element->attributes())
        m_properties.insert(QString::fromLatin1(attribute.name),
                            QString::fromUtf8(attribute.value));
    // Runs after the attributes are in the map, so that each kept text is paired with what it
    // expanded to. A text kept later would have an empty second half.
    for (auto it = m_writtenValues.begin(); it != m_writtenValues.end(); ++it)
        it->second = m_properties.value(it.key());
}

void ProjectElement::writeAttributes(XMLElement *element) const
{
    for (auto it = m_properties.cbegin(); it != m_properties.cend(); ++it) {
        // The text from the file is used while the property equals its recorded expansion. Setting
        // another value switches to that value, and setting the old one again brings the written
        // text back.
        const auto written = m_writtenValues.constFind(it.key());
        // Changed since it was read, the value is written as it is now.
        const QString &value = written != m_writtenValues.cend() && written->second == it.value()
                                       ? written->first
                                       : it.value();
        element->setAttribute(it.key().toLatin1(), value.toUtf8());
    }
}

void ProjectElement::keepWrittenValue(const QString &name, const QString &written)
{
    // The second half stays empty until readAttributes fills it in.
    if (!m_writtenValues.contains(name))
        m_writtenValues.insert(name, qMakePair(written, QString()));
}
