/*
 * Turns property group XML into enumeration properties and carries what a chosen entry lists into
 * macros, element properties and package lists. Loading returns a cached file or parses one, makes
 * a class from each top-level group, then adds the groups of files found under the library, target
 * and sample directories. Consumers walk the group list, ask the project system for the chosen
 * name, look up that entry and filter its settings through groupSettingApplies(). Groups hold raw
 * pointers into their file's document, so outdated files are moved aside in the cache instead of
 * being deleted.
 */
#include "projects/propertyvaluegroupfile.h"

#include "foundation/xml/xmlelement.h"
#include "foundation/xml/xmlnode.h"
#include "foundation/xml/xmlpp.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/propertytrace.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// An entry with name "v2" and family "beta" gives the item "v2~~beta". findEntry() compares the
// bare name alone, so the entry is found by "v2" and not by the combined text.
QStringList entryEnumerations(const XMLElement *group)
{
    QStringList items;
    for (XMLNode *node = group->firstChild(); node; node = node->nextSibling()) {
        const XMLElement *entry = asElement(node);
        if (!entry || entry->name() != "groupEntry")
            continue;
        QString item = entry->attributeText("name");
        if (entry->hasAttribute("family"))
            item += QLatin1String("~~") + entry->attributeText("family");
        items.append(item);
    }
    return items;
}

QString pageOf(const XMLElement *group)
{
    return group->hasAttribute("page") ? group->attributeText("page") : QStringLiteral("General");
}

QDateTime modificationTime(const QString &path)
{
    return QFileInfo(path).lastModified();
}

} // namespace

// The entry names are copied into the base class here, while findEntry() reads the element later.
// The document's conditionals must be processed before a group is made, or the two could disagree.
PropertyValueGroupClass::PropertyValueGroupClass(XMLElement *element, bool fromDirectory)
    : PropertyClass(element->attributeText("name"),
                    element->attributeText("group"),
                    element->attributeText("short"),
                    element->attributeText("long"),
                    element->attributeText("default"),
                    pageOf(element),
                    PropertyClass::Enumeration,
                    entryEnumerations(element))
    , m_element(element)
    , m_fromDirectory(fromDirectory)
{}

PropertyValueGroupClass::~PropertyValueGroupClass() = default;

// Compares UTF-8 bytes, so case matters. Of entries with the same name, the later ones cannot be
// reached.
XMLElement *PropertyValueGroupClass::findEntry(const QString &name) const
{
    const QByteArray key = name.toUtf8();
    for (XMLNode *node = m_element->firstChild(); node; node = node->nextSibling()) {
        XMLElement *entry = asElement(node);
        if (entry && entry->name() == "groupEntry" && entry->attribute("name") == key)
            return entry;
    }
    return nullptr;
}

PropertyValueGroupFile::PropertyValueGroupFile(const QString &fileName)
    : m_fileName(fileName)
{}

PropertyValueGroupFile::~PropertyValueGroupFile() = default;

// Call it once per object: groups are appended to both lists, and nothing here clears them first.
bool PropertyValueGroupFile::load(bool fromDirectory)
{
    if (!XMLDocument::load(m_fileName))
        return false;
    XmlPP::processConditionals(this, root(), m_fileName, XmlPP::definesFromText(QString()), false);
    // Tested after the conditionals are processed, since the loop below dereferences the root.
    if (!root())
        return false;
    m_lastModified = modificationTime(m_fileName);
    for (XMLNode *node = root()->firstChild(); node; node = node->nextSibling()) {
        XMLElement *group = asElement(node);
        if (!group || group->name() != "group")
            continue;
        m_ownGroups.push_back(std::make_unique<PropertyValueGroupClass>(group, fromDirectory));
        m_groups.append(m_ownGroups.back().get());
    }
    return true;
}

// Tests for equality, not for a newer time, so putting back an older copy of the file also counts
// as a change.
bool PropertyValueGroupFile::isUpToDate() const
{
    return modificationTime(m_fileName) == m_lastModified;
}

// A loaded file's own groups precede the shared ones in the list, so they hide directory groups of
// the same name.
PropertyValueGroupClass *PropertyValueGroupFile::findGroup(const QString &name) const
{
    const QByteArray key = name.toUtf8();
    for (PropertyValueGroupClass *group : m_groups) {
        if (group->element()->attribute("name") == key)
            return group;
    }
    return nullptr;
}

void PropertyValueGroupFile::appendSharedGroup(PropertyValueGroupClass *group)
{
    m_groups.append(group);
}

void PropertyValueGroupFile::reportWarning(const QString &message)
{
    propertyWarning(message);
}

bool groupSettingApplies(ProjectSystem *system,
                         ProjectElement *element,
                         const QString &configuration,
                         const XMLElement *setting)
{
    const QString wanted = setting->attributeText("configuration");
    // An empty configuration or "Common" passes for every configuration. Otherwise the names must
    // match or be linked by inheritance: a "Debug" setting applies in "DebugWin" only if the
    // solution's inheritedConfigurations("DebugWin") contains "Debug". Without an element there is
    // no solution to ask, so only the direct match counts.
    if (!wanted.isEmpty() && wanted != QLatin1String("Common") && wanted != configuration) {
        const ProjectElement *solution = element ? element->nearestSolution() : nullptr;
        if (!solution || !solution->inheritedConfigurations(configuration).contains(wanted))
            return false;
    }
    if (!setting->hasAttribute("property"))
        return true;
    const PropertyClass *propertyClass
            = system->findPropertyClass(setting->attributeText("property"));
    // A condition on a property the system does not know counts as not met, so the setting is left
    // out.
    if (!propertyClass)
        return false;
    return system->propertyValue(element, propertyClass, configuration)
           == setting->attributeText("property_value");
}

// Covers directory groups too. QMap::insert replaces an existing key, so a macro from a later
// group or setting overrides an earlier one and whatever the caller had under that name.
void PropertyValueGroupFile::addMacros(ProjectSystem *system,
                                       ProjectElement *element,
                                       const QString &configuration,
                                       QMap<QString, QString> &table) const
{
    for (PropertyValueGroupClass *group : m_groups) {
        const QString chosen = system->propertyValue(element, group, configuration);
        // Entered before the entry lookup, so the group's own macro exists even when its value
        // matches no entry. A group "Toolset" set to "v2", whose entry lists a macro Root with
        // value "r2", adds Toolset=v2 and Root=r2.
        table.insert(group->name(), chosen);
        const XMLElement *entry = group->findEntry(chosen);
        if (!entry)
            continue;
        for (XMLNode *node = entry->firstChild(); node; node = node->nextSibling()) {
            const XMLElement *setting = asElement(node);
            if (!setting || setting->name() != "macro"
                || !groupSettingApplies(system, element, configuration, setting))
                continue;
            table.insert(setting->attributeText("name"), setting->attributeText("value"));
        }
    }
}

void PropertyValueGroupFile::applyToElement(ProjectSystem *system,
                                            ProjectElement *element,
                                            const QString &configuration) const
{
    if (!system || !element)
        return;
    for (PropertyValueGroupClass *group : m_groups) {
        // Groups from the scanned directories still count in addMacros() and requiredPackages(),
        // but write nothing to the element.
        if (group->fromDirectory())
            continue;
        const QString chosen = system->propertyValue(element, group, configuration);
        element->appendToProperty(QStringLiteral("Common"),
                                  system->macroListClass,
                                  group->name() + QLatin1Char('=') + chosen);
        const XMLElement *entry = group->findEntry(chosen);
        if (!entry)
            continue;
        for (XMLNode *node = entry->firstChild(); node; node = node->nextSibling()) {
            const XMLElement *setting = asElement(node);
            if (!setting)
                continue;
            const QByteArray kind = setting->name();
            const PropertyClass *target = nullptr;
            QString item;
            // The kind decides both the target property and the form of the item. A cdefine named
            // A gives "A" without a value attribute, "A=1" with value 1 and "A=" with an empty
            // one.
            if (kind == "cdefine") {
                target = system->preprocessorDefinitionsClass;
                item = setting->attributeText("name");
                if (setting->hasAttribute("value"))
                    item += QLatin1Char('=') + setting->attributeText("value");
            } else if (kind == "cinclude") {
                target = system->includeDirectoriesClass;
                item = setting->attributeText("value");
            } else if (kind == "library") {
                target = system->librariesClass;
                item = setting->attributeText("name");
            } else if (kind == "macro") {
                target = system->macroListClass;
                item = setting->attributeText("name") + QLatin1Char('=')
                       + setting->attributeText("value");
            } else {
                continue;
            }
            if (!target || !groupSettingApplies(system, element, configuration, setting))
                continue;
            // The item is stored under the configuration the setting names, not the one being
            // applied: a "Debug" setting that passed for "DebugWin" through inheritance is written
            // to "Debug".
            QString settingConfiguration = setting->attributeText("configuration");
            if (settingConfiguration.isEmpty())
                settingConfiguration = QStringLiteral("Common");
            element->appendToProperty(settingConfiguration, target, item);
        }
    }
}

void PropertyValueGroupFile::requiredPackages(ProjectSystem *system,
                                              ProjectElement *element,
                                              const QString &configuration,
                                              QStringList &list) const
{
    if (!system)
        return;
    for (PropertyValueGroupClass *group : m_groups) {
        const XMLElement *entry
                = group->findEntry(system->propertyValue(element, group, configuration));
        if (!entry)
            continue;
        for (XMLNode *node = entry->firstChild(); node; node = node->nextSibling()) {
            const XMLElement *setting = asElement(node);
            if (!setting || setting->name() != "package"
                || !groupSettingApplies(system, element, configuration, setting))
                continue;
            const QString name = setting->attributeText("name");
            // The element's macros are requested only for a name that contains "$".
            list.append(name.contains(QLatin1Char('$')) ? MacroExpander::instance()->expand(
                                name, system->macros(element, configuration), true, true)
                                                        : name);
        }
    }
}

PropertyValueGroupFileCache::PropertyValueGroupFileCache() = default;
PropertyValueGroupFileCache::~PropertyValueGroupFileCache() = default;

// Made on first use and kept apart from m_loaded; a null result from loadPropertyValueGroupFile()
// is thus left to mean failure.
PropertyValueGroupFile *PropertyValueGroupFileCache::emptyFile()
{
    if (!m_empty)
        m_empty = std::make_unique<PropertyValueGroupFile>();
    return m_empty.get();
}

// Moving the unique_ptr keeps the file at its address, so pointers to it and its groups stay
// valid. The move must precede the erase, which would otherwise delete the file. Erasing
// invalidates references into m_loaded, so a caller looping over it has to stop at once.
void PropertyValueGroupFileCache::retire(const PropertyValueGroupFile *file)
{
    auto found = std::find_if(m_loaded.begin(), m_loaded.end(), [file](const auto &loaded) {
        return loaded.get() == file;
    });
    if (found == m_loaded.end())
        return;
    m_replaced.push_back(std::move(*found));
    m_loaded.erase(found);
}

void PropertyValueGroupFileCache::scanDirectory(const QString &directory,
                                                PropertyValueGroupFile *file)
{
    const QDir dir(directory);
    if (!dir.exists())
        return;
    // Only the subdirectories: the entries for the directory itself and its parent would
    // read the files above it and list their groups twice.
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString path
                = directory + QLatin1Char('/') + entry + QLatin1String("/propertyGroups.xml");
        if (!QFileInfo::exists(path))
            continue;
        // The same path may also have been loaded by name. If that copy is outdated it is retired,
        // so the next request for the name parses the file again.
        for (const auto &loaded : m_loaded) {
            if (loaded->fileName() == path && !loaded->isUpToDate()) {
                retire(loaded.get());
                break;
            }
        }
        auto directoryFile = std::make_unique<PropertyValueGroupFile>(path);
        if (directoryFile->load(true)) {
            for (PropertyValueGroupClass *group : directoryFile->groups())
                file->appendSharedGroup(group);
        } else {
            propertyWarning(QString::fromLocal8Bit(directoryFile->errorText()));
        }
        // The shared groups belong to this file and point into its document, so it has to stay
        // alive in the cache. Moving the unique_ptr does not change their addresses.
        m_directoryFiles.push_back(std::move(directoryFile));
    }
}

PropertyValueGroupFile *loadPropertyValueGroupFile(PropertyValueGroupFileCache *cache,
                                                   const QString &fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String("None"))
        return cache->emptyFile();

    for (const auto &loaded : cache->m_loaded) {
        if (loaded->fileName() != fileName)
            continue;
        if (loaded->isUpToDate())
            return loaded.get();
        cache->retire(loaded.get());
        break;
    }

    auto file = std::make_unique<PropertyValueGroupFile>(fileName);
    // A failed load caches nothing, so the next call tries again. An outdated copy was already
    // retired above and does not serve as a fallback.
    if (!file->load(false)) {
        propertyWarning(QString::fromLocal8Bit(file->errorText()));
        return nullptr;
    }
    static const char *const directories[]
            = {"$(PackagesDir)/libraries", "$(AmbrelDir)/targets", "$(AmbrelDir)/samples"};
    for (const char *directory : directories) {
        const QString expanded = MacroExpander::instance()->expand(
                QString::fromLatin1(directory), MacroExpander::Table(), false, true);
        cache->scanDirectory(expanded, file.get());
    }
    // Added after the scans, which may themselves erase from m_loaded. The result is read from the
    // vector because the local pointer is empty after the move.
    cache->m_loaded.push_back(std::move(file));
    return cache->m_loaded.back().get();
}
