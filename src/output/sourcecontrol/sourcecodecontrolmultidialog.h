#pragma once

#include "output/sourcecontrol/sourcecontrolclient.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrellistviewitem.h"

#include <QList>

class AmbrelLineEdit;
class AmbrelListView;
class QCheckBox;
class QPoint;
class Q3ListViewItem;

// One file of the confirmation dialog: the project row it stands for and whether it is ticked.
class SourceCodeControlMultiDialogCheckBoxItem : public AmbrelListViewItem
{
public:
    SourceCodeControlMultiDialogCheckBoxItem(AmbrelListView *list,
                                             Q3ListViewItem *after,
                                             Q3ListViewItem *projectItem,
                                             const SourceControlStatus &status,
                                             const QString &fullPath,
                                             bool ticked);

    Q3ListViewItem *projectItem() const { return m_projectItem; }
    const QString &repositoryPath() const { return m_repositoryPath; }
    const QString &fullPath() const { return m_fullPath; }

private:
    Q3ListViewItem *m_projectItem;
    QString m_repositoryPath;
    QString m_fullPath;
};

// Confirms an operation on a set of files: lists them with check boxes and, for Commit and
// Lock, asks for a comment.
class SourceCodeControlMultiDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    SourceCodeControlMultiDialog(QWidget *parent, int operation, bool withImmediateOption);

    void addRow(Q3ListViewItem *projectItem,
                const SourceControlStatus &status,
                const QString &fullPath,
                bool ticked);
    QList<SourceCodeControlMultiDialogCheckBoxItem *> rows() const;

    QCheckBox *showNextTime() const { return m_showNextTime; }
    AmbrelListView *fileList() const { return m_fileList; }
    AmbrelLineEdit *comment() const { return m_comment; }
    int operation() const { return m_operation; }

public slots:
    void doubleClicked(Q3ListViewItem *item, const QPoint &pos, int column);

private:
    void toggle(Q3ListViewItem *item);

    int m_operation;
    QCheckBox *m_showNextTime = nullptr;
    AmbrelListView *m_fileList = nullptr;
    AmbrelLineEdit *m_comment = nullptr;
    SourceCodeControlMultiDialogCheckBoxItem *m_last = nullptr;
};
