#pragma once

#include "propertyeditors/propertyeditor.h"

class AmbrelComboBox;
// Edits a Boolean or enumeration property in a drop-down of its enumerations.
class EnumerationEditor : public PropertyEditor
{
    Q_OBJECT

public:
    explicit EnumerationEditor(PropertyValue *value,
                               QWidget *parent = nullptr,
                               const char *name = nullptr,
                               const char *geometryKey = nullptr);

    QString text() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

    AmbrelComboBox *comboBox() const { return m_combo; }

private:
    AmbrelComboBox *m_combo = nullptr;
};
