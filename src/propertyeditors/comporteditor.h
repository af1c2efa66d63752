#pragma once

#include "propertyeditors/propertyeditor.h"

class AmbrelComboBox;
// Edits a serial port property: the machine's ports to pick from, or a typed name.
class COMPortEditor : public PropertyEditor
{
    Q_OBJECT

public:
    explicit COMPortEditor(PropertyValue *value,
                           QWidget *parent = nullptr,
                           const char *name = nullptr,
                           const char *geometryKey = nullptr);

    QString text() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

    AmbrelComboBox *comboBox() const { return m_combo; }

private:
    AmbrelComboBox *m_combo = nullptr;
};
