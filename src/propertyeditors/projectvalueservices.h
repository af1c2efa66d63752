#pragma once

// What the property list views and dialogs need of project property values and of the project
// window above this layer. The defaults serve the project system's own values (recognised,
// listed, reset to inherit and imported through it); the project window registers its own
// implementation with Service<ProjectValueServices::Services> at start-up for the rest, and
// tests register fakes with a Service<...>::Registration. What the views and dialogs need of
// the main window (its own editors, the active configuration) is in
// widgets/mainwindowinterface.h and projects/projectservices.h. Not owned; GUI thread only.

#include "propertyeditors/projectvaluecontext.h"

#include <QString>

class ProjectElement;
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
};

// Shorthands of the registered Services::projectValueInfo(); false for a null value.
bool isProjectValue(const PropertyValue *value);
bool projectValueInfo(const PropertyValue *value, ProjectValueInfo *info);

} // namespace ProjectValueServices
