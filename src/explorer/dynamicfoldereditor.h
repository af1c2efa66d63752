#pragma once

#include "propertyeditors/propertyeditor.h"

class AmbrelLineEdit;
class FileSelectorComboBox;
class QBoxLayout;
class QCheckBox;

// The fields of a dynamic folder's settings, in the order the dialogs show them: the source
// folder, the filter and exclude lists with their hints, and the recursion check box. Appended
// to the column with the dialogs' spacing; the object names key the fields' histories.
void addDynamicFolderFields(QWidget *parent,
                            QBoxLayout *column,
                            const char *sourceName,
                            const char *filterName,
                            const QString &excludeHint,
                            FileSelectorComboBox *&sourceFolder,
                            AmbrelLineEdit *&filter,
                            AmbrelLineEdit *&exclude,
                            QCheckBox *&recurse);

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
