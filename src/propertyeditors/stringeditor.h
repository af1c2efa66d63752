/*
 * Declares a property editor whose single line edit holds the text until the caller reads it
 * through text().
 */
#pragma once

#include "propertyeditors/propertyeditor.h"

class AmbrelLineEdit;
// Edits a text property in a line edit.
class StringEditor : public PropertyEditor
{
    Q_OBJECT

public:
    explicit StringEditor(PropertyValue *value,
                          QWidget *parent = nullptr,
                          const char *name = nullptr,
                          const char *geometryKey = nullptr);

    QString text() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

    AmbrelLineEdit *lineEdit() const { return m_edit; }

private:
    // Null until createEditingWidget() has run; text() gives a null string until then.
    AmbrelLineEdit *m_edit = nullptr;
};
