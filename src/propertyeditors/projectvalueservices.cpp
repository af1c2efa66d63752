#include "propertyeditors/projectvalueservices.h"

#include "projects/projectsystem.h"
#include "properties/propertyvalue.h"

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
    Q_UNUSED(value)
    Q_UNUSED(info)
    return false;
}

void Services::useInheritedValue(PropertyValue *value)
{
    Q_UNUSED(value)
}

void Services::importFile(PropertyValue *value)
{
    Q_UNUSED(value)
}

PropertyValueList *Services::propertyValues(ProjectElement *element, const QString &configuration)
{
    if (ProjectSystem *system = ProjectSystem::instance())
        return system->generalPropertyValues(element, configuration);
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

QString Services::activeConfiguration() const
{
    return QStringLiteral("Common");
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
