#pragma once

#include "output/sourcecontrol/sourcecontrolclient.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrellistviewitem.h"

#include <QList>
#include <QString>

#include <functional>

class AmbrelLineEdit;
class AmbrelListView;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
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

    // Shows why the last run failed above the file list, in the provider's own words; the
    // comment and the ticks stay as the user left them. With a setter, the failure was a
    // missing author identity: the dialog says how to set one and offers Set Identity, which
    // asks for a name and an e-mail address and hands them to the setter (its answer is an
    // error text, empty when the identity was stored).
    using IdentitySetter = std::function<QString(const QString &name, const QString &email)>;
    void showFailure(const QString &message, IdentitySetter identitySetter = IdentitySetter());
    QPlainTextEdit *failureText() const { return m_failure; }
    QPushButton *identityButton() const { return m_identityButton; }
    // Asks for the identity (a modal dialog) and stores it with the setter; true when stored.
    bool askIdentity();

public slots:
    void doubleClicked(Q3ListViewItem *item, const QPoint &pos, int column);

private:
    void toggle(Q3ListViewItem *item);

    int m_operation;
    QPlainTextEdit *m_failure = nullptr;
    QPushButton *m_identityButton = nullptr;
    IdentitySetter m_identitySetter;
    QCheckBox *m_showNextTime = nullptr;
    AmbrelListView *m_fileList = nullptr;
    AmbrelLineEdit *m_comment = nullptr;
    SourceCodeControlMultiDialogCheckBoxItem *m_last = nullptr;
};

// Asks for the author's name and e-mail address that a commit records.
class SourceControlIdentityDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    explicit SourceControlIdentityDialog(QWidget *parent);

    AmbrelLineEdit *name() const { return m_name; }
    AmbrelLineEdit *email() const { return m_email; }
    // Shows why the last attempt was refused.
    void showError(const QString &error);

private:
    AmbrelLineEdit *m_name = nullptr;
    AmbrelLineEdit *m_email = nullptr;
    QLabel *m_error = nullptr;
};
