/*
 * Two slots join box and option: stateChanged stores what the user sets, and propertyChanged
 * copies the option into the box.
 */
#include "propertyeditors/propertycheckbox.h"

#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"

PropertyCheckBox::PropertyCheckBox(EnvironmentPropertyValue *value,
                                   const QString &text,
                                   QWidget *parent)
    : QCheckBox(text, parent)
    , m_value(value)
{
    setWhatsThis(value->propertyClass()->description());
    connect(this, &QCheckBox::stateChanged, this, &PropertyCheckBox::stateChanged);
    connect(value, &EnvironmentPropertyValue::changed, this, &PropertyCheckBox::propertyChanged);
    propertyChanged();
}

void PropertyCheckBox::stateChanged(int state)
{
    // A partially checked state counts as true as well.
    m_value->setBool(state != Qt::Unchecked);
}

void PropertyCheckBox::propertyChanged()
{
    // Without the blocker, setChecked would emit stateChanged and store the option again.
    const QSignalBlocker blocker(this);
    setChecked(m_value->toBool());
}
