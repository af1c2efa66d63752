/*
 * Turns templated projects of a solution being opened into filled ones, using templates indexed
 * from a list of XML files. The static entry expandTemplatedProjects builds one ProjectTemplates
 * for the whole run; its constructor loads the files and indexes their elements, and each project
 * then goes through lookup, expandProject and walk. The walk sends each known node to a handler
 * that adds folders, files, properties or configurations. The handlers share m_solution and
 * m_project, which expandProject must set before walking. The indexes hold bare pointers into the
 * loaded files, so they are good only as long as m_files is.
 */
#include "projects/projecttemplates.h"

#include "foundation/path.h"
#include "foundation/productinfo.h"
#include "foundation/projectloadprogressinterface.h"
#include "foundation/trace.h"
#include "foundation/xml/xmlelement.h"
#include "foundation/xml/xmlnode.h"
#include "foundation/xml/xmlpp.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectnames.h"
#include "projects/projectsystem.h"
#include "projects/propertyvaluegroupfile.h"
#include "projects/propertyvaluegroupvalue.h"
#include "projects/solutionloaderror.h"
#include "properties/propertyclass.h"

#include <QLinkedList>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using ProjectNames::commonName;
using ProjectNames::inheritedKey;
using ProjectNames::splitList;

const QString configurationMacro = QStringLiteral("$(Configuration)");

XMLElement *elementOf(XMLNode *node)
{
    // Text, comments and other nodes that are not elements give null, so callers can skip them
    // with one test while stepping through siblings.
    return dynamic_cast<XMLElement *>(node);
}

// The attribute as text; null when absent.
QString text(const XMLElement *element, const char *name)
{
    // Null and empty are kept apart because callers treat them differently: walkFolder sets no
    // filter for an absent attribute, but does set an empty one.
    const QByteArray value = element->attribute(name);
    return value.isNull() ? QString() : QString::fromUtf8(value);
}

// The configuration child of the element, made when missing.
ProjectElement *configurationChild(ProjectElement *element, const QString &name)
{
    if (ProjectElement *existing = element->configuration(name))
        return existing;
    auto *configuration = new ProjectElement("configuration");
    configuration->setProperty(QStringLiteral("Name"), name);
    element->addChild(configuration);
    configuration->setModified(true);
    return configuration;
}

void setConfigurationProperty(ProjectElement *element,
                              const QString &configurationName,
                              const QString &name,
                              const QString &value)
{
    ProjectElement *configuration = configurationChild(element, configurationName);
    configuration->setProperty(name, value);
    configuration->setModified(true);
}

ProjectElement *
addChildElement(ProjectElement *parent, const char *tag, const QString &key, const QString &value)
{
    auto *child = new ProjectElement(tag);
    child->setProperty(key, value);
    parent->addChild(child);
    child->setModified(true);
    return child;
}

// Applies the node once per configuration name while its configuration text holds
// "$(Configuration)"; otherwise, or with no names, once with the text as written. The text
// is read afresh for every round; apply gets it and the name put in, or null.
void repeatPerConfiguration(const XMLElement *node,
                            const char *attribute,
                            const QStringList &configurations,
                            const std::function<void(const QString &, const QString &)> &apply)
{
    // At least one round is needed so that a node still applies when no names were given. With the
    // names Debug and Release, "$(Configuration) x" gives "Debug x" and then "Release x", while a
    // plain "Debug" is applied in the first round and ends the loop there.
    const int rounds = std::max(1, int(configurations.size()));
    for (int i = 0; i < rounds; ++i) {
        QString configurationText = text(node, attribute);
        if (!configurationText.contains(configurationMacro) || i >= configurations.size()) {
            apply(configurationText, QString());
            return;
        }
        configurationText.replace(configurationMacro, configurations.at(i));
        apply(configurationText, configurations.at(i));
    }
}

// A "propertygroup" node: per configuration, the element's own choice in that group, else the
// node's, is chosen through the group's value, which also sets what the entry implies.
void applyPropertyGroup(ProjectSystem *system,
                        ProjectElement *element,
                        const XMLElement *node,
                        const QStringList &configurations)
{
    if (!system || !node->hasAttribute("name"))
        return;
    const QString name = text(node, "name");
    repeatPerConfiguration(
            node,
            "configuration",
            configurations,
            [&](const QString &configurationText, const QString &) {
                // An absent or empty attribute means the common configuration.
                const QString configuration
                        = configurationText.isEmpty() ? commonName : configurationText;
                QString selection;
                if (!element->findProperty(configuration, name, selection))
                    selection = text(node, "value");
                if (!system->propertyGroupFileClass)
                    return;
                // The file name is expanded for each configuration, so two configurations may take
                // the same group name from different files. A file or group that is not found
                // leaves the element as it was.
                const QString fileName = system->expandedPropertyValue(
                        element, system->propertyGroupFileClass, configuration);
                PropertyValueGroupFile *file
                        = loadPropertyValueGroupFile(system->propertyGroupFiles(), fileName);
                PropertyValueGroupClass *group = file ? file->findGroup(name) : nullptr;
                if (group)
                    PropertyValueGroupValue(group, configuration, element).setValue(selection);
            });
}

} // namespace

ProjectTemplateNodeList::~ProjectTemplateNodeList() = default;

void ProjectTemplateNodeList::add(const QString &name, XMLElement *element)
{
    // lower_bound stops at the first entry that is not less, so a new entry lands in front of its
    // equals. With A1 and B1 present, adding a second B gives A1, B2, B1, and find("B") then
    // returns B2.
    const auto at = std::lower_bound(
            m_entries.begin(), m_entries.end(), name, [](const Entry &entry, const QString &key) {
                return entry.name < key;
            });
    m_entries.insert(at, Entry{name, element});
}

XMLElement *ProjectTemplateNodeList::find(const QString &name) const
{
    const auto at = std::lower_bound(
            m_entries.begin(), m_entries.end(), name, [](const Entry &entry, const QString &key) {
                return entry.name < key;
            });
    // The search may stop at a greater name or at the end when the name is missing, so the match
    // has to be checked before use.
    return at != m_entries.end() && at->name == name ? at->element : nullptr;
}

QStringList ProjectTemplateNodeList::names() const
{
    QStringList result;
    for (const Entry &entry : m_entries) {
        // Equal names are neighbours in the sorted list, so comparing with the last name taken is
        // enough to drop repeats.
        if (!entry.name.isEmpty() && (result.isEmpty() || result.last() != entry.name))
            result << entry.name;
    }
    return result;
}

ProjectTemplateFile::ProjectTemplateFile(const QString &fileName)
    : m_fileName(fileName)
{
    if (!XMLDocument::load(m_fileName))
        return;
    // The conditionals are worked out before ProjectTemplates collects pointers into the tree, so
    // indexing sees the processed document. The root is asked for again afterwards, and the file
    // counts as loaded only if there still is one.
    XmlPP::processConditionals(this, root(), m_fileName, XmlPP::definesFromText(QString()), false);
    m_loaded = root() != nullptr;
}

ProjectTemplateFile::~ProjectTemplateFile() = default;

void ProjectTemplateFile::reportWarning(const QString &message)
{
    traceMessage("warning", 1, "%s: %s", qUtf8Printable(m_fileName), qUtf8Printable(message));
}

TemplateNotFoundErrorHandler::~TemplateNotFoundErrorHandler() = default;

ProjectTemplates::ProjectTemplates(const QString &fileList, ProjectSystem *system)
    : m_system(system)
{
    // The order of the list matters: files are kept in the order of its parts, and within a part
    // in the order glob gives. Indexing follows the same order, which decides the winner among
    // templates of equal name.
    for (const QString &part : splitList(fileList)) {
        QLinkedList<Path> found;
        Path(part).glob(found);
        for (const Path &path : found)
            m_files.push_back(std::make_unique<ProjectTemplateFile>(path.toString()));
    }
    // Files without a root stay in m_files but add nothing to the index.
    for (const auto &file : m_files) {
        if (file->root())
            indexElement(file->root());
    }
}

ProjectTemplates::~ProjectTemplates() = default;

void ProjectTemplates::indexElement(XMLElement *top)
{
    // In document order, with the way back on a list rather than on the stack: template files
    // come with packages and may nest as deep as memory allows.
    std::vector<XMLElement *> pending{top};
    while (!pending.empty()) {
        XMLElement *element = pending.back();
        pending.pop_back();
        // Projects are indexed at any depth. One without a template name goes in under an empty
        // name, which names() then leaves out.
        if (element->name() == "project")
            m_projectTemplates.add(text(element, "template_name"), element);
        // Only the direct children of a "configurations" element become configuration templates,
        // whatever their tag. They are also queued like other elements, so whatever they contain
        // is searched too.
        const bool isConfigurations = element->name() == "configurations";
        std::vector<XMLElement *> children;
        for (XMLNode *node = element->firstChild(); node; node = node->nextSibling()) {
            XMLElement *child = elementOf(node);
            if (!child)
                continue;
            children.push_back(child);
            if (isConfigurations)
                m_configurationTemplates.add(text(child, "name"), child);
        }
        // The list is taken from its end, so the children go in backwards. For children a and b it
        // holds b, a: a and everything below it are handled before b, which keeps document order
        // and with it the rule that the later of two equal names wins.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

void ProjectTemplates::expandProject(ProjectElement *solution,
                                     ProjectElement *project,
                                     XMLElement *projectTemplate,
                                     const QStringList &configurations)
{
    // Kept for the node handlers, which reach the solution and the project from any depth of the
    // walk.
    m_solution = solution;
    m_project = project;
    if (m_system && m_system->projectTypeClass) {
        QString type = text(projectTemplate, "type");
        // The type replaces whatever the project had in its common configuration, and an absent
        // type is stored as an empty string. It is set before the walk, so the template's own
        // nodes meet a project that already has its type.
        setConfigurationProperty(project,
                                 commonName,
                                 m_system->projectTypeClass->name(),
                                 type.isNull() ? QStringLiteral("") : type);
    }
    project->setModified(true);
    walk(project, projectTemplate->firstChild(), configurations);
}

void ProjectTemplates::walk(ProjectElement *top,
                            XMLNode *first,
                            const QStringList &topConfigurations)
{
    // The folders and files of a template nest as deep as its file does; the levels being
    // walked wait on a list rather than on the stack.
    struct Level
    {
        ProjectElement *element;
        XMLNode *next;
        QStringList configurations;
    };
    std::vector<Level> levels{{top, first, topConfigurations}};
    while (!levels.empty()) {
        XMLNode *node = levels.back().next;
        if (!node) {
            levels.pop_back();
            continue;
        }
        // The level moves on to the next sibling before the node is handled, because handling may
        // push a level. A push can move the whole vector, so the element and the configurations
        // are copied out and no reference into it is kept.
        levels.back().next = node->nextSibling();
        ProjectElement *element = levels.back().element;
        const QStringList configurations = levels.back().configurations;
        XMLElement *templateNode = elementOf(node);
        if (!templateNode)
            continue;
        const QByteArray kind = templateNode->name();
        if (kind == "folder") {
            // Null skips the whole subtree. Levels below the top get no configuration names, so a
            // "$(Configuration)" in a property inside a folder or file is applied once, with the
            // macro text left as written.
            if (ProjectElement *folder = walkFolder(element, templateNode))
                levels.push_back({folder, templateNode->firstChild(), QStringList()});
        } else if (kind == "file") {
            if (ProjectElement *file = walkFile(element, templateNode))
                levels.push_back({file, templateNode->firstChild(), QStringList()});
        } else if (kind == "property" || kind == "solutionproperty") {
            applyProperty(element, templateNode, configurations);
        } else if (kind == "configuration") {
            applyConfigurationNode(templateNode, configurations);
        } else if (kind == "propertygroup") {
            applyPropertyGroup(m_system, element, templateNode, configurations);
        } else if (kind == "import" && m_system && templateNode->hasAttribute("name")) {
            // An import goes to the solution, however deep its node lies. A SolutionLoadError
            // raised here passes through the walk and is caught in expandTemplatedProjects.
            m_system->loadImport(m_solution, text(templateNode, "name"));
        }
    }
}

ProjectElement *ProjectTemplates::walkFolder(ProjectElement *element, XMLElement *node)
{
    if (!node->hasAttribute("name"))
        return nullptr;
    const QString name = text(node, "name");
    const QString filter = text(node, "filter");
    const QString filterKey = m_system && m_system->folderFilterClass
                                      ? m_system->folderFilterClass->name()
                                      : QStringLiteral("file_filter");
    // A folder that is already there is reused and its children are merged into it. In that case
    // "path" and "choose" are not looked at.
    ProjectElement *folder = m_system ? m_system->findFolder(element, name) : nullptr;
    if (folder) {
        // The folder's own filter stays; the template only supplies one where none is found.
        QString existing;
        if (!folder->findProperty(commonName, filterKey, existing) && !filter.isNull())
            setConfigurationProperty(folder, commonName, filterKey, filter);
    } else if (!node->hasAttribute("path")) {
        folder = addChildElement(element, "folder", QStringLiteral("Name"), name);
        if (!filter.isNull())
            setConfigurationProperty(folder, commonName, filterKey, filter);
    } else if (node->hasAttribute("choose")) {
        // A folder with both "path" and "choose" is not made, and its children are not walked.
        return nullptr;
    } else {
        folder = addChildElement(element, "folder", QStringLiteral("Name"), name);
        // A folder with a path takes its source, filter, recursion and exclusions as properties
        // set directly on it, not in the common configuration as a plain folder's filter is.
        // Without a source class it stays an ordinary folder and the path and filter are dropped.
        if (m_system && m_system->dynamicFolderSourceClass) {
            folder->setProperty(m_system->dynamicFolderSourceClass->name(), text(node, "path"));
            if (m_system->dynamicFolderFilterClass)
                folder->setProperty(m_system->dynamicFolderFilterClass->name(), filter);
            // Present means recursive, whatever the value says.
            if (m_system->dynamicFolderRecurseClass)
                folder->setProperty(m_system->dynamicFolderRecurseClass->name(),
                                    node->hasAttribute("recurse") ? QStringLiteral("Yes")
                                                                  : QStringLiteral("No"));
            if (m_system->dynamicFolderExcludeClass)
                folder->setProperty(m_system->dynamicFolderExcludeClass->name(),
                                    text(node, "exclude"));
            // Only the folder is noted here; its contents are not read in this step. A failed
            // expansion clears this list again.
            m_system->dynamicFolders.append(folder);
        }
    }
    return folder;
}

ProjectElement *ProjectTemplates::walkFile(ProjectElement *element, XMLElement *node)
{
    if (!node->hasAttribute("name") || node->hasAttribute("source"))
        return nullptr;
    QString name = text(node, "name");
    // File names are expanded unless "expand" says no, whereas property values are expanded only
    // when it says yes.
    if (text(node, "expand").toLower() != QLatin1String("no") && name.contains(QLatin1Char('$'))
        && m_system) {
        // The macros are those of the containing element, since the file element may not exist
        // yet. The expanded name is what gets compared with the files already there.
        name = m_system->replaceMacros(element, name, commonName);
    }
    ProjectElement *file = nullptr;
    // Only direct children are compared, so the same file name in another folder does not count as
    // a match. A file found here keeps its properties, and the template's nodes below it are
    // applied to it.
    for (ProjectElement *child : element->children()) {
        if (child->isFile() && child->fileName() == name) {
            file = child;
            break;
        }
    }
    if (!file)
        file = addChildElement(element, "file", QStringLiteral("file_name"), name);
    return file;
}

void ProjectTemplates::applyProperty(ProjectElement *element,
                                     XMLElement *node,
                                     const QStringList &configurations)
{
    if (!node->hasAttribute("name") || !node->hasAttribute("value"))
        return;
    // A "solutionproperty" goes to the solution even when its node lies inside a folder or file.
    ProjectElement *target = node->name() == "solutionproperty" ? m_solution : element;
    if (!target)
        return;
    repeatPerConfiguration(
            node,
            "configuration",
            configurations,
            [&](const QString &configurationText, const QString &) {
                const QString configuration
                        = configurationText.isEmpty() ? commonName : configurationText;
                const QString name = text(node, "name");
                QString existing;
                // A value found for this configuration stays, so the template only fills gaps and
                // does not override what the project states.
                if (target->findProperty(configuration, name, existing))
                    return;
                QString value = text(node, "value");
                if (text(node, "expand").toLower() == QLatin1String("yes")
                    && value.contains(QLatin1Char('$')) && m_system) {
                    // The macros come from the common configuration even when the value is stored
                    // in another one. The configuration name of the current round is not put into
                    // the value.
                    value = MacroExpander::instance()->expand(
                            value, m_system->macros(target, commonName), false, false);
                }
                setConfigurationProperty(target, configuration, name, value);
            });
}

void ProjectTemplates::applyConfigurationNode(XMLElement *node, const QStringList &configurations)
{
    if (!m_solution || !node->hasAttribute("name"))
        return;
    repeatPerConfiguration(
            node, "name", configurations, [&](const QString &name, const QString &putIn) {
                // The set is new for each configuration name, so Debug and Release may both draw
                // on the same base template.
                QSet<QString> applied;
                // A configuration template of exactly this name takes over completely, and the
                // node's own list of inherited configurations is then not used.
                if (applyConfigurationTemplate(m_solution, m_project, name, applied))
                    return;
                if (node->hasAttribute("inherited_configurations")) {
                    QString inherited = text(node, "inherited_configurations");
                    // The same name goes into the list as into the node's name: for Debug,
                    // "$(Configuration) base" becomes "Debug base". When the node's name held no
                    // macro, the list is left as written.
                    if (!putIn.isNull())
                        inherited.replace(configurationMacro, putIn);
                    setConfigurationProperty(m_solution, name, inheritedKey, inherited);
                    // The list shares one set, so a template reached through two of its names is
                    // applied once.
                    applyConfigurationList(inherited, applied);
                } else if (!configurations.isEmpty()) {
                    // With neither a template nor a list, the configuration is still made on the
                    // solution so that it exists, but only if the project asked for
                    // configurations.
                    configurationChild(m_solution, name);
                }
            });
}

bool ProjectTemplates::applyConfigurationTemplate(ProjectElement *solution,
                                                  ProjectElement *project,
                                                  const QString &name)
{
    QSet<QString> applied;
    return applyConfigurationTemplate(solution, project, name, applied);
}

void ProjectTemplates::applyConfigurationList(const QString &list, QSet<QString> &applied)
{
    // The result is ignored on purpose of the loop: a name in the list without a template is
    // passed over and the rest still apply.
    for (const QString &inherited : splitList(list))
        applyConfigurationTemplate(m_solution, m_project, inherited, applied);
}

bool ProjectTemplates::applyConfigurationTemplate(ProjectElement *solution,
                                                  ProjectElement *project,
                                                  const QString &name,
                                                  QSet<QString> &applied)
{
    XMLElement *configurationTemplate = m_configurationTemplates.find(name);
    if (!configurationTemplate)
        return false;
    // Templates may name each other in a ring; each is applied once per request.
    if (applied.contains(name))
        return true;
    // A template's entries apply in order, and the templates an entry inherits from apply
    // before the entries after it. The templates under way wait on a list rather than on the
    // stack, since a chain of them is as long as a file makes it.
    struct Applying
    {
        QString name;
        ProjectElement *configuration;
        XMLNode *next;
        QStringList inherited; // of the entry just met, still to apply
    };
    std::vector<Applying> applying;
    const auto start = [&](const QString &templateName, XMLElement *found) {
        // The name is marked before its entries are read, which is what ends a ring. If A inherits
        // B and B inherits A, A is marked and starts B, and B then finds A marked and goes on to
        // its next entry.
        applied.insert(templateName);
        applying.push_back({templateName,
                            configurationChild(solution, templateName),
                            found->firstChild(),
                            QStringList()});
    };
    start(name, configurationTemplate);
    while (!applying.empty()) {
        Applying &top = applying.back();
        // Waiting inherited names come before the next entry. Starting one pushes to the vector
        // and leaves the reference top invalid, so the round ends at once and top is fetched
        // again.
        if (!top.inherited.isEmpty()) {
            const QString inherited = top.inherited.takeFirst();
            XMLElement *found = m_configurationTemplates.find(inherited);
            if (found && !applied.contains(inherited))
                start(inherited, found);
            continue;
        }
        XMLNode *node = top.next;
        if (!node) {
            applying.pop_back();
            continue;
        }
        top.next = node->nextSibling();
        const XMLElement *entry = elementOf(node);
        if (!entry)
            continue;
        const QString property = text(entry, "name");
        const QString value = text(entry, "value");
        // Entries without a name or value are passed over, so a template cannot blank out a
        // property.
        if (property.isEmpty() || value.isEmpty())
            continue;
        ProjectElement *configuration = top.configuration;
        if (property == inheritedKey) {
            // The inherited list replaces an earlier one, unlike other properties, which are only
            // filled in when missing.
            configuration->setProperty(property, value);
            configuration->setModified(true);
            top.inherited = splitList(value);
        } else if (!configuration->hasProperty(property)) {
            configuration->setProperty(property, value);
            configuration->setModified(true);
        } else if (configuration->property(property) != value && project) {
            // The solution keeps its first value and the difference goes to the project. If the
            // solution's Debug has a property at 1 and the template says 2, the solution stays at
            // 1 and the project's Debug gets 2.
            setConfigurationProperty(project, top.name, property, value);
        }
    }
    return true;
}

void ProjectTemplates::checkSolutionTarget(ProjectElement *solution, const QString &filePath)
{
    if (!solution || !solution->hasProperty(QStringLiteral("target")))
        return;
    bool ok = false;
    const int target = solution->property(QStringLiteral("target")).toInt(&ok, 10);
    // A target that is not a decimal number, or is zero, is accepted as if none were given; only
    // another family's number is refused.
    if (!ok || target == 0 || target == int(productFamilyCode()))
        return;
    const char *family = targetFamilyName(target);
    throw SolutionLoadError(
            filePath,
            QStringLiteral("invalid solution target (%1)")
                    .arg(family ? QString::fromUtf8(family) : QString::number(target)));
}

void ProjectTemplates::expandTemplatedProjects(ProjectSystem *system,
                                               TemplateNotFoundErrorHandler *handler,
                                               ProjectLoadProgressInterface *progress)
{
    // Works on a copy, because fail clears the system's list while the loop below is still going
    // through it.
    const QList<ProjectElement *> projects = system->templatedProjects;
    if (projects.isEmpty())
        return;
    if (progress)
        progress->beginGroup(QStringLiteral("Expanding templated projects"), 0);
    ProjectTemplates templates(system->templateFiles(), system);
    // Does not return: it closes the solution, empties the pending lists and throws. It ends two
    // progress groups, the outer one and the project's, so it may be called only while both are
    // open. The project pointers must not be used once the solution is closed.
    const auto fail = [&](const QString &name, const QString &message) {
        system->closeSolution();
        system->templatedProjects.clear();
        system->dynamicFolders.clear();
        if (progress) {
            progress->endGroup();
            progress->endGroup();
        }
        throw SolutionLoadError(name, message);
    };
    int done = 0;
    for (ProjectElement *project : projects) {
        if (progress)
            progress->setProgress(done++, int(projects.size()));
        const QString name = project->property(QStringLiteral("Name"));
        QString templateName = project->property(QStringLiteral("template_name"));
        const QString configurationList
                = project->property(QStringLiteral("template_configurations"));
        if (progress)
            progress->beginGroup(QStringLiteral("Expanding project \"%1\"").arg(name), 0);
        // Both properties were read above and are taken off before the expansion, so the filled
        // project no longer carries its template request.
        project->removeProperty(QStringLiteral("template_name"));
        project->removeProperty(QStringLiteral("template_configurations"));
        project->setModified(true);
        if (templateName.isEmpty()
            && (!handler || !handler->chooseTemplate(&templates, name, templateName))) {
            fail(QStringLiteral("no template for project "), name);
        }
        XMLElement *projectTemplate = templates.m_projectTemplates.find(templateName);
        if (!projectTemplate)
            fail(templateName, QStringLiteral("project template not found"));
        try {
            // The configurations go to the solution nearest to the project, which need not be the
            // outermost one.
            templates.expandProject(project->nearestSolution(),
                                    project,
                                    projectTemplate,
                                    splitList(configurationList));
        } catch (const SolutionLoadError &error) {
            // A linked solution of the template could not be read.
            fail(error.fileName, error.text);
        }
        if (progress)
            progress->endGroup();
    }
    // Expansion marks nearly everything it touches as modified. The flags are cleared once all
    // projects are done, so that opening a solution does not by itself count as a change to it.
    if (ProjectElement *solution = system->solution())
        ProjectSystem::clearModified(solution, true);
    system->clearChangeHistory();
    if (progress)
        progress->endGroup();
}
