#pragma once

#include "properties/ambrelaction.h"

class PropertyValue;

// A toggle action that shows a Boolean setting; its owner connects settingChanged() to the
// setting's change signal.
class PropertyAction : public AmbrelAction
{
    Q_OBJECT

public:
    // The value is not owned and must outlive the action.
    PropertyAction(PropertyValue *value, QObject *parent, const char *name);
    ~PropertyAction() override;

    PropertyValue *value() const { return m_value; }

public slots:
    void settingChanged();

private:
    PropertyValue *m_value;
};
