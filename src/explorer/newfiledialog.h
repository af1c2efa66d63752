#pragma once

#include "widgets/ambreldialog.h"

#include <QHash>
#include <QList>

class AmbrelLineEdit;
class AmbrelListView;
class FileSelectorComboBox;
class NewFileTemplate;
class ProjectItem;
class Q3ListViewItem;
class QLabel;

// Asks for a new file's template, name and location, then lets the template make the file,
// add it to the row's project and open it.
class NewFileDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    // The row the file is for, or null.
    NewFileDialog(QWidget *parent, ProjectItem *row);
    ~NewFileDialog() override;

    // The dialog does not own the template.
    void addTemplate(NewFileTemplate *fileTemplate);
    // Lists the templates, selects "C File (.c)" (else the first row) and runs modally.
    int run();
    // Lists the templates and selects the row, without running.
    void fillTemplates();

    AmbrelListView *templateList = nullptr;
    QLabel *descriptionLabel = nullptr;
    AmbrelLineEdit *nameEdit = nullptr;
    FileSelectorComboBox *locationField = nullptr;

public slots:
    void currentChanged(Q3ListViewItem *item);
    void textChanged();
    void accept() override;

private:
    ProjectItem *m_row;
    QList<NewFileTemplate *> m_templates;
    QHash<Q3ListViewItem *, NewFileTemplate *> m_rowTemplates;
};
