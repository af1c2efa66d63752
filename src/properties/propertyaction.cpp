/*
 * Copies a Boolean setting into the toggle state, but only when settingChanged() runs; the
 * constructor does not read it.
 */
#include "properties/propertyaction.h"

#include "properties/propertyvalue.h"

PropertyAction::PropertyAction(PropertyValue *value, QObject *parent, const char *name)
    : AmbrelAction(parent, name, true)
    , m_value(value)
{}

PropertyAction::~PropertyAction() = default;

void PropertyAction::settingChanged()
{
    if (m_value)
        setOn(m_value->toBool());
}
