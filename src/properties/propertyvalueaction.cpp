/*
 * Keeps a toggle action in step with its setting when settingChanged is called.
 */
#include "properties/propertyvalueaction.h"

#include "properties/propertyvalue.h"

PropertyValueAction::PropertyValueAction(PropertyValue *value,
                                         const QString &valueText,
                                         QObject *parent,
                                         const char *name)
    : AmbrelAction(parent, name, true)
    , m_value(value)
    , m_valueText(valueText)
{}

PropertyValueAction::~PropertyValueAction() = default;

void PropertyValueAction::settingChanged()
{
    // Compares the stored text without the class default, so an empty setting does not switch on
    // the default's action.
    if (m_value && m_value->value() == m_valueText)
        setOn(true);
}
