#pragma once

#include "propertyeditors/fileselectorcombobox.h"

class PropertyValue;

// The file selector of a location property. For a project property it shows a chosen path
// relative to a macro directory ("$(ProjectDir)/src/main.c") and stands for the path with
// the macros expanded.
class FileSystemLocationSelectorComboBox : public FileSelectorComboBox
{
    Q_OBJECT

public:
    // The value is not owned and may be null.
    FileSystemLocationSelectorComboBox(PropertyValue *value,
                                       int mode,
                                       QWidget *parent = nullptr,
                                       const char *name = nullptr);

    void setText(const QString &text) override;
    QString text() const override;

    PropertyValue *value() const { return m_value; }

private:
    PropertyValue *m_value;
};
