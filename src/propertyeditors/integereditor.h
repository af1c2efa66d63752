#pragma once

#include "propertyeditors/propertyeditor.h"

class QSpinBox;
// Edits an integer property in a spin box, within the class's range for a ranged type.
class IntegerEditor : public PropertyEditor
{
    Q_OBJECT

public:
    explicit IntegerEditor(PropertyValue *value,
                           QWidget *parent = nullptr,
                           const char *name = nullptr,
                           const char *geometryKey = nullptr);

    QString text() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

    QSpinBox *spinBox() const { return m_spinBox; }

private:
    QSpinBox *m_spinBox = nullptr;
};
