#pragma once

#include "propertyeditors/propertyeditor.h"

class AmbrelLineEdit;
class FileSelectorComboBox;
class QCheckBox;

// The property editor of a folder's dynamic-folder settings: the source directory, filter,
// exclude list and recursion. OK hands them to the explorer, which stores them on the folder
// and makes its rows again; the dialog then reports rejection, so that the generic property
// editing stores nothing besides.
class DynamicFolderEditor : public PropertyEditor
{
    Q_OBJECT

public:
    DynamicFolderEditor(PropertyValue *value,
                        QWidget *parent = nullptr,
                        const char *name = nullptr);
    ~DynamicFolderEditor() override;

    // Fills the fields from the folder of a dynamic-folder value; clears them otherwise.
    void setValue(PropertyValue *value) override;
    QString text() const override;

    FileSelectorComboBox *sourceFolder = nullptr;
    AmbrelLineEdit *filter = nullptr;
    AmbrelLineEdit *exclude = nullptr;
    QCheckBox *recurse = nullptr;

public slots:
    void accept() override;

private:
    PropertyValue *m_edited = nullptr;
};
