#pragma once

#include "properties/ambrelaction.h"

class PropertyValue;

// A toggle action for one text of a setting, kept in an exclusive group with the setting's
// other texts: it switches on when the setting takes its text, and only the group switches it
// off.
class PropertyValueAction : public AmbrelAction
{
    Q_OBJECT

public:
    // The value is not owned and must outlive the action.
    PropertyValueAction(PropertyValue *value,
                        const QString &valueText,
                        QObject *parent,
                        const char *name);
    ~PropertyValueAction() override;

    PropertyValue *value() const { return m_value; }
    QString valueText() const { return m_valueText; }

public slots:
    void settingChanged();

private:
    PropertyValue *m_value;
    QString m_valueText;
};
