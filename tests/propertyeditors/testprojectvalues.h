/*
 * Supplies project values, project services and a main window for tests of the property editors.
 * TestProjectServices makes a new list with one TestProjectValue for each entry of classes, and
 * later tells these objects from other values by a dynamic_cast. A TestProjectValue holds no text:
 * it writes to its element's configuration and reads through the ProjectSystem instance, so a
 * project system must exist before a value is read. Removing the element's own property is the way
 * back to the inherited value.
 */
#pragma once

#include "../projects/projecttree.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/projectvalueservices.h"
#include "widgets/mainwindowinterface.h"

// A project property value for the tests: reads through the project system's lookup and
// writes the element's own property in its configuration, as the project layer's values do.
class TestProjectValue : public PropertyValue
{
public:
    TestProjectValue(const PropertyClass *c, ProjectElement *element, const QString &configuration)
        : PropertyValue(c)
        , m_element(element)
        , m_configuration(configuration)
    {
        // propertyValues() hands each new object to a list and keeps no pointer to it, so the list
        // has to own the value.
        setOwnedByList(true);
        setReadOnly(c->isReadOnly());
    }
    using PropertyValue::setValue;
    PropertyValue *clone() const override
    {
        // With no text to copy, the clone works on the same property as the original: a write
        // through one is read through the other.
        return new TestProjectValue(propertyClass(), m_element, m_configuration);
    }
    bool isInherited() const override
    {
        // A missing configuration counts as inherited too, since then there is nowhere for an own
        // property to be.
        ProjectElement *c = m_element->configuration(m_configuration);
        return !c || !c->hasProperty(propertyClass()->name());
    }
    void setValue(const QString &text) override
    {
        ProjectTree::set(m_element, m_configuration, propertyClass()->name(), text);
    }
    QString value() const override
    {
        return ProjectSystem::instance()->propertyValue(
                m_element, propertyClass(), m_configuration);
    }
    ProjectElement *element() const { return m_element; }
    const QString &configuration() const { return m_configuration; }

private:
    ProjectElement *m_element;
    QString m_configuration;
};

// The main window as far as the properties dialog sees it: its active configuration.
class ConfigurationWindow : public NullMainWindowInterface
{
public:
    QString buildConfiguration() const override { return configuration; }

    QString configuration = QStringLiteral("Debug");
};

class TestProjectServices : public ProjectValueServices::Services
{
public:
    bool projectValueInfo(const PropertyValue *value,
                          ProjectValueServices::ProjectValueInfo *info) const override
    {
        // For other kinds of value the answer is false and info stays untouched.
        auto *v = dynamic_cast<const TestProjectValue *>(value);
        if (!v)
            return false;
        info->element = v->element();
        info->configuration = v->configuration();
        return true;
    }
    void useInheritedValue(PropertyValue *value) override
    {
        // Unlike projectValueInfo(), this cast is unchecked, so the caller must pass a
        // TestProjectValue.
        auto *v = static_cast<TestProjectValue *>(value);
        if (ProjectElement *c = v->element()->configuration(v->configuration()))
            c->removeProperty(value->propertyClass()->name());
    }
    PropertyValueList *propertyValues(ProjectElement *element,
                                      const QString &configuration) override
    {
        // Lets a test count how often the editors ask for a list.
        ++propertyValuesCalls;
        auto *list = new PropertyValueList;
        for (PropertyClass *c : classes)
            list->append(new TestProjectValue(c, element, configuration));
        return list;
    }

    // Borrowed pointers: the owners, such as the results of makeClass(), must outlive the values
    // made from them.
    QList<PropertyClass *> classes;
    int propertyValuesCalls = 0;
};

inline std::unique_ptr<PropertyClass> makeClass(const QString &name,
                                                const QString &page,
                                                const QString &group,
                                                const QString &shortText,
                                                int type,
                                                const QString &longText = QString(),
                                                const QStringList &enumerations = QStringList())
{
    // The order differs from the parameters above: page comes second there but sixth here, after
    // an empty fifth argument.
    return std::make_unique<PropertyClass>(
            name, group, shortText, longText, QString(), page, type, enumerations);
}

// A plain value that can be edited (plain values are read-only by default).
class TestValue : public SimplePropertyValue
{
public:
    TestValue(const PropertyClass *c, const QString &text)
        : SimplePropertyValue(c, text)
    {
        setReadOnly(false);
    }
};
