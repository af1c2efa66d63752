#pragma once

#include "widgets/checkslider.h"

class EnvironmentPropertyValue;

// An on/off switch bound to a Boolean environment option; a click flips the option at once.
// It shows the option as it was when built and does not follow changes made elsewhere.
class EnvironmentPropertyCheckSlider : public CheckSlider
{
    Q_OBJECT

public:
    // The value is not owned and must outlive the switch.
    EnvironmentPropertyCheckSlider(QWidget *parent, EnvironmentPropertyValue *value);

    // Shows the state and sets the tool tip "<text> Enabled" or "<text> Disabled".
    void setState(bool on);
    EnvironmentPropertyValue *value() const { return m_value; }

public slots:
    void toggle();

private:
    EnvironmentPropertyValue *m_value;
};
