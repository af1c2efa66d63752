#include "propertyeditors/projectvalueservices.h"

#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"
#include "projects/propertyvaluegroupvalue.h"
#include "properties/propertyvalue.h"

#include <QApplication>

namespace ProjectValueServices {

namespace {
Services *&registered()
{
    static Services *current = nullptr;
    return current;
}
} // namespace

Services::~Services() = default;

bool Services::projectValueInfo(const PropertyValue *value, ProjectValueInfo *info) const
{
    return ProjectValueContext::find(value, info);
}

void Services::useInheritedValue(PropertyValue *value)
{
    if (auto *groupValue = dynamic_cast<PropertyValueGroupValue *>(value)) {
        groupValue->unset();
        return;
    }
    ProjectValueInfo info;
    ProjectSystem *system = ProjectSystem::instance();
    if (system && projectValueInfo(value, &info))
        system->removeProperty(info.element, value->propertyClass(), info.configuration);
}

void Services::importFile(PropertyValue *value)
{
    ProjectValueInfo info;
    ProjectSystem *system = ProjectSystem::instance();
    if (system && projectValueInfo(value, &info))
        system->importLocalFile(QApplication::activeWindow(),
                                info.element,
                                value->propertyClass(),
                                info.configuration);
}

PropertyValueList *Services::propertyValues(ProjectElement *element, const QString &configuration)
{
    if (ProjectSystem *system = ProjectSystem::instance())
        return system->propertyValues(element, configuration).release();
    return nullptr;
}

PropertyValueList *Services::adjustPropertyValues(PropertyValueList *values,
                                                  ProjectElement *element,
                                                  const QString &configuration)
{
    Q_UNUSED(element)
    Q_UNUSED(configuration)
    return values;
}

bool Services::hasCustomPropertyEditor(const PropertyClass *propertyClass) const
{
    Q_UNUSED(propertyClass)
    return false;
}

void setServices(Services *services)
{
    registered() = services;
}

Services *services()
{
    static Services defaults;
    return registered() ? registered() : &defaults;
}

bool isProjectValue(const PropertyValue *value)
{
    ProjectValueInfo info;
    return value && services()->projectValueInfo(value, &info);
}

bool projectValueInfo(const PropertyValue *value, ProjectValueInfo *info)
{
    return value && services()->projectValueInfo(value, info);
}

} // namespace ProjectValueServices
