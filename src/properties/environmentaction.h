#pragma once

#include "compat/q3action.h"

class PropertyValue;

// One entry of a property value's radio group: switching it on stores its text in the value.
class EnvironmentAction : public Q3Action
{
    Q_OBJECT

public:
    // A toggle action showing the text; the value is not owned and outlives the action (the
    // value owns the group the action belongs to).
    EnvironmentAction(QObject *parent, PropertyValue *value, const QString &valueText);
    ~EnvironmentAction() override;

    PropertyValue *value() const { return m_value; }
    QString valueText() const { return m_valueText; }

public slots:
    // Switching on writes the text; switching off writes nothing.
    void setOn(bool on) override;

private:
    PropertyValue *m_value;
    QString m_valueText;
};
