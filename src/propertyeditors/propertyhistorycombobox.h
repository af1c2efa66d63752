#pragma once

#include "widgets/ambrelcomboboxqt4.h"

class EnvironmentPropertyValue;

// An editable combo box that shows the history list kept in an environment option (the find
// and replace texts) and follows its changes. It never writes the option: the code that runs
// a search adds the text to the history.
class PropertyHistoryComboBox : public AmbrelComboBoxQt4
{
    Q_OBJECT

public:
    // The value is not owned and must outlive the combo box. keepEmptyEntries is passed to
    // toStringList, and tells the code that adds entries whether an empty text counts.
    PropertyHistoryComboBox(EnvironmentPropertyValue *value,
                            QWidget *parent = nullptr,
                            bool keepEmptyEntries = false,
                            const char *name = nullptr);

    EnvironmentPropertyValue *value() const { return m_value; }
    bool keepsEmptyEntries() const { return m_keepEmptyEntries; }

    QSize sizeHint() const override;

public slots:
    void propertyChanged();

private:
    EnvironmentPropertyValue *m_value;
    bool m_keepEmptyEntries;
};
