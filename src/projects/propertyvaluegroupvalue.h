#pragma once

#include "projects/projectpropertyvalue.h"

#include <QString>

class PropertyValueGroupClass;

// The chosen entry of a property group on a project element: choosing an entry also sets the
// properties and adds the files the entry lists, all recorded in the change history.
class PropertyValueGroupValue : public ProjectPropertyValue
{
public:
    PropertyValueGroupValue(const PropertyValueGroupClass *groupClass,
                            const QString &configuration,
                            ProjectElement *element);

    using PropertyValue::setValue;
    PropertyValue *clone() const override;
    // The group's description followed by a list of what the chosen entry sets.
    QString description() const override;
    // An entry name that is no entry chooses the group's default entry.
    void setValue(const QString &text) override;
    // Removes the choice and the properties that the default entry sets.
    void unset();

    const PropertyValueGroupClass *groupClass() const;
};
