#pragma once

#include "properties/propertyvalue.h"

#include <QString>

#include <functional>

class ProjectElement;
class PropertyClass;

// One property of one project element in one configuration. It holds no text: reading asks
// the project system, with its inheritance, every time; writing goes through the project
// system's recorded setProperty. The element and the class must outlive the value.
class ProjectPropertyValue : public PropertyValue
{
public:
    // A class that is not configurable is read and written in "Common".
    ProjectPropertyValue(const PropertyClass *propertyClass,
                         const QString &configuration,
                         ProjectElement *element);

    using PropertyValue::setValue;
    PropertyValue *clone() const override;
    // False only while the element sets the property itself in the value's configuration.
    bool isInherited() const override;
    void setValue(const QString &text) override;
    // A string list is read from the element's own configuration alone; everything else
    // through the inheritance of the project system's lookup.
    QString value() const override;

    ProjectElement *element() const { return m_element; }
    const QString &configuration() const { return m_configuration; }

private:
    ProjectElement *m_element;
    QString m_configuration;
};

// The project directory: a change moves every file of the project.
class ProjectDirectoryProjectPropertyValue : public ProjectPropertyValue
{
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    using PropertyValue::setValue;
    PropertyValue *clone() const override;
    void setValue(const QString &text) override;
};

// The project macros: a change can move every file whose name uses them.
class ProjectMacrosProjectPropertyValue : public ProjectPropertyValue
{
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    using PropertyValue::setValue;
    PropertyValue *clone() const override;
    void setValue(const QString &text) override;
};

// One setting of a dynamic folder as the folder holds it. A new text is stored in the folder
// with its other settings as they are, and the folder is filled again from disk.
class DynamicFolderPropertyValue : public SimplePropertyValue
{
public:
    // What stores the four settings of a folder and fills it again. The explorer sets one
    // that takes the folder's rows out first; without one the project system stores them.
    using Store = std::function<void(ProjectElement *folder,
                                     const QString &source,
                                     const QString &filter,
                                     bool recurse,
                                     const QString &exclude)>;
    static void setStore(Store store);
    // Stores the settings in the folder through the store set, or the project system's own.
    static void store(ProjectElement *folder,
                      const QString &source,
                      const QString &filter,
                      bool recurse,
                      const QString &exclude);

    DynamicFolderPropertyValue(const PropertyClass *propertyClass, ProjectElement *element);

    using SimplePropertyValue::setValue;
    PropertyValue *clone() const override;
    void setValue(const QString &text) override;
    ProjectElement *element() const { return m_element; }

private:
    ProjectElement *m_element;
};
