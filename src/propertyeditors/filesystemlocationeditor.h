#pragma once

#include "propertyeditors/propertyeditor.h"

class FileSystemLocationSelectorComboBox;
// Edits a file or directory property in a file selector; Return in the field accepts.
class FileSystemLocationEditor : public PropertyEditor
{
    Q_OBJECT

public:
    explicit FileSystemLocationEditor(PropertyValue *value,
                                      QWidget *parent = nullptr,
                                      const char *name = nullptr,
                                      const char *geometryKey = nullptr);

    QString text() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

    FileSystemLocationSelectorComboBox *selector() const { return m_selector; }

private:
    FileSystemLocationSelectorComboBox *m_selector = nullptr;
};
