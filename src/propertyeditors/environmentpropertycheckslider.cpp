/*
 * Paints and flips a switch whose truth lies in the bound option.
 */
#include "propertyeditors/environmentpropertycheckslider.h"

#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"

EnvironmentPropertyCheckSlider::EnvironmentPropertyCheckSlider(QWidget *parent,
                                                               EnvironmentPropertyValue *value)
    : CheckSlider(value->propertyClass()->shortText(), parent)
    , m_value(value)
{
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, &EnvironmentPropertyCheckSlider::toggle);
    setState(value->toBool());
}

void EnvironmentPropertyCheckSlider::setState(bool on)
{
    const int shown = on ? 1 : 0;
    if (state != shown) {
        state = shown;
        update();
    }
    // Set even if the state is unchanged, so the constructor's call gives a tip too.
    setToolTip(text() + (on ? tr(" Enabled") : tr(" Disabled")));
}

void EnvironmentPropertyCheckSlider::toggle()
{
    // Starts from the option, not the picture: if it shows on but the option was turned off
    // elsewhere, a click turns the option on.
    const bool on = !m_value->toBool();
    setState(on);
    m_value->setBool(on);
}
