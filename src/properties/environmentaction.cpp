#include "properties/environmentaction.h"

#include "properties/propertyvalue.h"

EnvironmentAction::EnvironmentAction(QObject *parent,
                                     PropertyValue *value,
                                     const QString &valueText)
    : Q3Action(parent, nullptr, true)
    , m_value(value)
    , m_valueText(valueText)
{
    setText(valueText);
}

EnvironmentAction::~EnvironmentAction() = default;

void EnvironmentAction::setOn(bool on)
{
    Q3Action::setOn(on);
    if (on && m_value)
        m_value->setValue(m_valueText);
}
