#pragma once

// What the property list views and dialogs need of project property values and of the
// windows above this layer. The defaults serve the project system's own values (recognised,
// listed, reset to inherit and imported through it); the project window and the main window
// register their own implementation at start-up for the rest. Tests register fakes the same
// way and unregister them with nullptr. Not owned; GUI thread only.

#include "propertyeditors/projectvaluecontext.h"

#include <QString>

class ProjectElement;
class PropertyClass;
class PropertyValue;
class PropertyValueList;

namespace ProjectValueServices {

// Where a project value keeps its text.
using ProjectValueInfo = ProjectValueContext::Context;

class Services
{
public:
    virtual ~Services();

    // Whether the value is a project property value; fills the info when it is.
    virtual bool projectValueInfo(const PropertyValue *value, ProjectValueInfo *info) const;
    // Removes what the value sets on its element and configuration, so that it inherits
    // again (a property group value also removes what its chosen entry set).
    virtual void useInheritedValue(PropertyValue *value);
    // Imports the file that the value names into the value's project.
    virtual void importFile(PropertyValue *value);
    // The property values of the element in the configuration; the caller owns the list.
    virtual PropertyValueList *propertyValues(ProjectElement *element,
                                              const QString &configuration);
    // The project window's last word on the list a properties dialog shows; returns the list
    // to show (the given one by default). The dialog owns both lists and deletes them when it
    // closes.
    virtual PropertyValueList *adjustPropertyValues(PropertyValueList *values,
                                                    ProjectElement *element,
                                                    const QString &configuration);
    // Whether the main window supplies its own editor for the class.
    virtual bool hasCustomPropertyEditor(const PropertyClass *propertyClass) const;
};

void setServices(Services *services);
// The registered services, else defaults as described above; never null.
Services *services();

// Shorthands of services()->projectValueInfo().
bool isProjectValue(const PropertyValue *value);
bool projectValueInfo(const PropertyValue *value, ProjectValueInfo *info);

} // namespace ProjectValueServices
