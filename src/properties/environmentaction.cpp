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
    // Menus show the text as it is stored: an '&' in it is no mnemonic.
    setMenuText(QString(valueText).replace(QLatin1Char('&'), QLatin1String("&&")));
}

EnvironmentAction::~EnvironmentAction() = default;

void EnvironmentAction::setOn(bool on)
{
    Q3Action::setOn(on);
    if (on && m_value)
        m_value->setValue(m_valueText);
}
