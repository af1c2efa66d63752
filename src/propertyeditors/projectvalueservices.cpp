/*
 * Gives the default answers to what the property editors ask about project values. Resetting and
 * importing first resolve the value to its element and configuration through the virtual
 * projectValueInfo(), so an override of that method steers them too. The free functions ask the
 * registered service, which may be another implementation.
 */
#include "propertyeditors/projectvalueservices.h"

#include "foundation/service.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"
#include "projects/propertyvaluegroupvalue.h"
#include "properties/propertyvalue.h"

#include <QApplication>

namespace ProjectValueServices {

Services::~Services() = default;

bool Services::projectValueInfo(const PropertyValue *value, ProjectValueInfo *info) const
{
    return ProjectValueContext::find(value, info);
}

void Services::useInheritedValue(PropertyValue *value)
{
    // A group value undoes its own setting; the return keeps it from reaching removeProperty() as
    // well.
    if (auto *groupValue = dynamic_cast<PropertyValueGroupValue *>(value)) {
        groupValue->unset();
        return;
    }
    ProjectValueInfo info;
    ProjectSystem *system = ProjectSystem::instance();
    // The condition itself fills the info, so its parts must stay in this order; for anything but
    // a project value nothing is removed.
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
    // release() gives up the smart pointer's ownership, so the caller has to delete the list.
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

bool isProjectValue(const PropertyValue *value)
{
    ProjectValueInfo info;
    // The null test comes first, so the service gets no null value from here.
    return value && Service<Services>::get().projectValueInfo(value, &info);
}

bool projectValueInfo(const PropertyValue *value, ProjectValueInfo *info)
{
    return value && Service<Services>::get().projectValueInfo(value, info);
}

} // namespace ProjectValueServices
