/*
 * Declares a property editor that shows a string list as lines and returns it as one encoded text.
 */
#pragma once

#include "propertyeditors/propertyeditor.h"

class QPathListEdit;
// Edits a string list property one item a line.
class StringListPropertyEditor : public PropertyEditor
{
    Q_OBJECT

public:
    explicit StringListPropertyEditor(PropertyValue *value,
                                      QWidget *parent = nullptr,
                                      const char *name = nullptr,
                                      const char *geometryKey = nullptr);

    QString text() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

    QPathListEdit *pathListEdit() const { return m_edit; }

private:
    // Null until createEditingWidget() has run; text() tests for that.
    QPathListEdit *m_edit = nullptr;
};
