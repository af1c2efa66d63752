/*
 * Ties editable property values to elements of the project tree. ProjectPropertyValue keeps an
 * element and a configuration and passes reads and writes on to the project system; its two
 * subclasses also mark the project's paths stale after a write. DynamicFolderPropertyValue starts
 * from a copy of the element's text instead. When that text changes, it is merged with the
 * folder's other settings and handed to a store function that all such values share.
 */
#include "projects/projectpropertyvalue.h"

#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"

namespace {

QString configurationFor(const PropertyClass *propertyClass, const QString &configuration)
{
    // Without a class there is nothing to ask, and the configuration is kept as given.
    if (propertyClass && !propertyClass->isConfigurable())
        return QStringLiteral("Common");
    return configuration;
}

// The paths of the element's project, the element itself when it is one, are made stale.
void invalidateProjectOf(ProjectElement *element)
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *project = element ? element->nearestProject() : nullptr;
    if (system && project)
        system->invalidatePaths(project);
}

// Asks the element directly, with no configuration and without the project system's lookup.
QString elementText(const ProjectElement *element, const PropertyClass *propertyClass)
{
    if (!element || !propertyClass)
        return QString(QLatin1String(""));
    return element->hasProperty(propertyClass->name()) ? element->property(propertyClass->name())
                                                       : QString(QLatin1String(""));
}

} // namespace

ProjectPropertyValue::ProjectPropertyValue(const PropertyClass *propertyClass,
                                           const QString &configuration,
                                           ProjectElement *element)
    : PropertyValue(propertyClass)
    , m_element(element)
    , m_configuration(configurationFor(propertyClass, configuration))
{
    setOwnedByList(true);
}

PropertyValue *ProjectPropertyValue::clone() const
{
    return new ProjectPropertyValue(propertyClass(), m_configuration, m_element);
}

// Also true when the element, its entry for the configuration or the class is missing, since
// nothing is set there.
bool ProjectPropertyValue::isInherited() const
{
    const ProjectElement *holder = m_element ? m_element->configuration(m_configuration) : nullptr;
    return !holder || !propertyClass() || !holder->hasProperty(propertyClass()->name());
}

QString ProjectPropertyValue::value() const
{
    const PropertyClass *propertyClass = this->propertyClass();
    ProjectSystem *system = ProjectSystem::instance();
    if (!propertyClass || !m_element || !system)
        return QString();
    // The lookup is bypassed for lists: an element without this configuration gives a null string.
    if (propertyClass->type() == PropertyClass::StringList) {
        const ProjectElement *holder = m_element->configuration(m_configuration);
        return holder ? holder->property(propertyClass->name()) : QString();
    }
    return system->propertyValue(m_element, propertyClass, m_configuration);
}

void ProjectPropertyValue::setValue(const QString &text)
{
    const PropertyClass *propertyClass = this->propertyClass();
    ProjectSystem *system = ProjectSystem::instance();
    if (!propertyClass || !m_element || !system)
        return;
    system->setProperty(m_element, propertyClass, m_configuration, text);
    QString derived;
    // Some classes have a companion whose text follows from theirs. It is written second, in the
    // same configuration, and left as it is when companionValue returns false.
    if (const PropertyClass *companion = propertyClass->companion()) {
        if (propertyClass->companionValue(text, &derived))
            system->setProperty(m_element, companion, m_configuration, derived);
    }
}

PropertyValue *ProjectDirectoryProjectPropertyValue::clone() const
{
    return new ProjectDirectoryProjectPropertyValue(propertyClass(), configuration(), element());
}

void ProjectDirectoryProjectPropertyValue::setValue(const QString &text)
{
    // The new directory is stored before the paths are made stale, so that paths worked out again
    // afterwards start from it.
    ProjectPropertyValue::setValue(text);
    invalidateProjectOf(element());
}

PropertyValue *ProjectMacrosProjectPropertyValue::clone() const
{
    return new ProjectMacrosProjectPropertyValue(propertyClass(), configuration(), element());
}

void ProjectMacrosProjectPropertyValue::setValue(const QString &text)
{
    // The same order as for the directory: macros first, then the paths that may use them.
    ProjectPropertyValue::setValue(text);
    invalidateProjectOf(element());
}

DynamicFolderPropertyValue::DynamicFolderPropertyValue(const PropertyClass *propertyClass,
                                                       ProjectElement *element)
    : SimplePropertyValue(propertyClass, elementText(element, propertyClass))
    , m_element(element)
{
    setReadOnly(false);
}

// The clone reads the element again, so it starts with the text stored there and not with the text
// of this value.
PropertyValue *DynamicFolderPropertyValue::clone() const
{
    return new DynamicFolderPropertyValue(propertyClass(), m_element);
}

namespace {

DynamicFolderPropertyValue::Store &folderStore()
{
    // Created on first use, so setStore works however early it is called.
    static DynamicFolderPropertyValue::Store store;
    return store;
}

} // namespace

// Replaces the store for all dynamic folder values at once; an empty function brings back the
// project system's own way.
void DynamicFolderPropertyValue::setStore(Store store)
{
    folderStore() = std::move(store);
}

void DynamicFolderPropertyValue::setValue(const QString &text)
{
    ProjectSystem *system = ProjectSystem::instance();
    const PropertyClass *edited = propertyClass();
    // Compared before the base class takes the new text; afterwards the two would be equal and no
    // change would be seen.
    const bool changed = text != value();
    SimplePropertyValue::setValue(text);
    QString source;
    QString filter;
    QString exclude;
    bool recurse = false;
    // Fetches the current settings, of which one is replaced below. An unchanged text ends here,
    // so the folder is not filled again for nothing.
    if (!changed || !system || !edited || !m_element
        || !system->dynamicFolderSettings(m_element, source, filter, recurse, exclude))
        return;
    // With the filter class and the text " *.cpp ", filter becomes "*.cpp" while source, recurse
    // and exclude go back as they were read. Recursion is on for exactly "Yes" after trimming;
    // "yes" turns it off.
    if (edited == system->dynamicFolderSourceClass)
        source = text.trimmed();
    else if (edited == system->dynamicFolderFilterClass)
        filter = text.trimmed();
    else if (edited == system->dynamicFolderRecurseClass)
        recurse = text.trimmed() == QLatin1String("Yes");
    else if (edited == system->dynamicFolderExcludeClass)
        exclude = text.trimmed();
    else
        return;
    store(m_element, source, filter, recurse, exclude);
}

void DynamicFolderPropertyValue::store(ProjectElement *folder,
                                       const QString &source,
                                       const QString &filter,
                                       bool recurse,
                                       const QString &exclude)
{
    if (folderStore())
        folderStore()(folder, source, filter, recurse, exclude);
    else if (ProjectSystem *system = ProjectSystem::instance())
        system->setDynamicFolder(folder, source, filter, recurse, exclude);
}
