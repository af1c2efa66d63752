#pragma once

#include <QCheckBox>

class EnvironmentPropertyValue;

// A check box bound to a Boolean environment option: a click stores the option at once, and
// a change of the option made elsewhere is shown without being written back.
class PropertyCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    // The value is not owned and must outlive the check box.
    PropertyCheckBox(EnvironmentPropertyValue *value,
                     const QString &text,
                     QWidget *parent = nullptr);

    EnvironmentPropertyValue *value() const { return m_value; }

public slots:
    void stateChanged(int state);
    void propertyChanged();

private:
    EnvironmentPropertyValue *m_value;
};
