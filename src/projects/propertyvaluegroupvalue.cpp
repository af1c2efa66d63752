/*
 * Makes the choice in a property group act on the rest of the project. Setting a value resolves
 * the name to an entry, applies the properties and files that entry lists, and records the choice
 * itself last; unsetting works from the group's default entry. The description is built from the
 * same entry elements. Both changing methods do nothing unless the project system, the class and
 * the element are all present.
 */
#include "projects/propertyvaluegroupvalue.h"

#include "foundation/textutils.h"
#include "foundation/xml/xmlelement.h"
#include "foundation/xml/xmlnode.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "projects/propertyvaluegroupfile.h"

namespace {

// The configuration a "property" setting names, else the value's own.
QString settingConfiguration(const XMLElement *setting, const QString &own)
{
    const QString named = setting->attributeText("configuration");
    return named.isEmpty() ? own : named;
}

// The file setting: the element of that name in the folder is pointed at the file, or a new
// file element of that name is added to the folder.
void applyFileSetting(ProjectSystem *system, ProjectElement *element, const XMLElement *setting)
{
    ProjectElement *folder = system->findFolder(element, setting->attributeText("folder"));
    // A setting whose folder cannot be found is dropped without a message.
    if (!folder)
        return;
    const QString name = setting->attributeText("name");
    const QString fileName = setting->attributeText("file_name");
    // The folder itself is tested before its children, and the loop stops at the first child whose
    // search succeeds, so of several elements with this name only one is changed.
    ProjectElement *found = folder->displayName() == name ? folder : nullptr;
    for (ProjectElement *child : folder->children()) {
        if (found)
            break;
        found = system->findElementByName(child, name);
    }
    if (found) {
        // An element that already points at the file is left alone, so choosing the same entry
        // twice does not mark it modified. When the name changes, the path is invalidated so that
        // it does not go on reflecting the old file.
        if (found->fileName() != fileName) {
            found->setProperty(QStringLiteral("file_name"), fileName);
            found->setModified(true);
            found->invalidatePath();
        }
        return;
    }
    ProjectElement *file = system->addFile(folder, fileName);
    file->setProperty(QStringLiteral("Name"), name);
    file->setModified(true);
}

} // namespace

PropertyValueGroupValue::PropertyValueGroupValue(const PropertyValueGroupClass *groupClass,
                                                 const QString &configuration,
                                                 ProjectElement *element)
    : ProjectPropertyValue(groupClass, configuration, element)
{}

// The cast is unchecked and relies on the constructor, which accepts only this type of class.
const PropertyValueGroupClass *PropertyValueGroupValue::groupClass() const
{
    return static_cast<const PropertyValueGroupClass *>(propertyClass());
}

PropertyValue *PropertyValueGroupValue::clone() const
{
    return new PropertyValueGroupValue(groupClass(), configuration(), element());
}

QString PropertyValueGroupValue::description() const
{
    QString text = PropertyValue::description();
    const XMLElement *entry = groupClass() ? groupClass()->findEntry(value()) : nullptr;
    if (!entry)
        return text;
    // Element children only: the layout text between settings lists nothing.
    bool listed = false;
    for (const XMLNode *node = entry->firstChild(); node && !listed; node = node->nextSibling())
        listed = asElement(node) != nullptr;
    if (listed)
        text += QLatin1String("<ul>");
    for (const XMLNode *node = entry->firstChild(); node; node = node->nextSibling()) {
        const XMLElement *setting = asElement(node);
        if (!setting)
            continue;
        text += QLatin1String("<li><b>") + QString::fromUtf8(setting->name())
                + QLatin1String("</b> ");
        // Attribute text is escaped because it goes into HTML. A cdefine with name A, value 1 and
        // configuration Debug reads "cdefine A=1(Debug)".
        const bool hasName = setting->hasAttribute("name");
        const bool hasValue = setting->hasAttribute("value");
        if (hasName && hasValue) {
            text += escapeHtml(setting->attributeText("name")) + QLatin1Char('=')
                    + escapeHtml(setting->attributeText("value"));
        } else if (hasName) {
            text += escapeHtml(setting->attributeText("name"));
        } else if (hasValue) {
            text += escapeHtml(setting->attributeText("value"));
        }
        if (setting->hasAttribute("configuration"))
            text += QLatin1Char('(') + escapeHtml(setting->attributeText("configuration"))
                    + QLatin1Char(')');
        text += QLatin1String("</li>");
    }
    if (listed)
        text += QLatin1String("</ul>");
    return text;
}

void PropertyValueGroupValue::setValue(const QString &text)
{
    ProjectSystem *system = ProjectSystem::instance();
    const PropertyValueGroupClass *group = groupClass();
    ProjectElement *element = this->element();
    if (!system || !group || !element)
        return;
    QString chosen = text;
    const XMLElement *entry = group->findEntry(chosen);
    // The default's name replaces the unknown one and is what gets recorded below. If the default
    // is no entry either, no settings are applied, but its name is still stored.
    if (!entry) {
        chosen = group->defaultValue();
        entry = group->findEntry(chosen);
    }
    for (const XMLNode *node = entry ? entry->firstChild() : nullptr; node;
         node = node->nextSibling()) {
        const XMLElement *setting = asElement(node);
        if (!setting)
            continue;
        // A property the system does not know is skipped. Properties written by an earlier choice
        // are not removed here; they change where the new entry names them again.
        if (setting->name() == "property") {
            if (const PropertyClass *target
                = system->findPropertyClass(setting->attributeText("name"))) {
                system->setProperty(element,
                                    target,
                                    settingConfiguration(setting, configuration()),
                                    setting->attributeText("value"));
            }
        } else if (setting->name() == "file") {
            applyFileSetting(system, element, setting);
        }
    }
    // Written last, so the choice stands even if a setting above names this group's own property.
    system->setProperty(element, group, configuration(), chosen);
}

void PropertyValueGroupValue::unset()
{
    ProjectSystem *system = ProjectSystem::instance();
    const PropertyValueGroupClass *group = groupClass();
    ProjectElement *element = this->element();
    if (!system || !group || !element)
        return;
    system->removeProperty(element, group, configuration());
    const XMLElement *entry = group->findEntry(group->defaultValue());
    for (const XMLNode *node = entry ? entry->firstChild() : nullptr; node;
         node = node->nextSibling()) {
        const XMLElement *setting = asElement(node);
        // Files that an entry added or repointed stay as they are, since only property settings
        // are undone.
        if (!setting || setting->name() != "property")
            continue;
        // Uses the same configuration rule as setValue(); with another one the removal would miss
        // the value set there.
        if (const PropertyClass *target = system->findPropertyClass(setting->attributeText("name")))
            system->removeProperty(element, target, settingConfiguration(setting, configuration()));
    }
}
