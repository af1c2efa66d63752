/*
 * Asks the user to confirm a source control operation on a list of tickable files, and can come
 * back after a failed run with the reason. The operation decides the heading, the text of the
 * first button, whether there is a comment field and whether a double click compares a file. The
 * caller adds rows in the order they should appear and later reads them back with their ticks. If
 * the failure was a missing author identity, the caller also passes a setter, and a second dialog
 * asks for name and address until the setter accepts them or the user cancels.
 */
#include "output/sourcecontrol/sourcecodecontrolmultidialog.h"

#include "foundation/service.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "output/sourcecontrol/sourcecontrolservices.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// For "src/a.cpp" the last slash is at 3, so the text from 4 on, "a.cpp", is returned. Without a
// slash lastIndexOf gives -1 and the whole path comes back; a path ending in a slash gives an
// empty name.
QString lastPathPart(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// The columns are the last part of the repository path, the status text and the full path. The
// project item is only pointed to, so it must outlive any use of projectItem().
SourceCodeControlMultiDialogCheckBoxItem::SourceCodeControlMultiDialogCheckBoxItem(
        AmbrelListView *list,
        Q3ListViewItem *after,
        Q3ListViewItem *projectItem,
        const SourceControlStatus &status,
        const QString &fullPath,
        bool ticked)
    : AmbrelListViewItem(
            list, after, lastPathPart(status.repositoryPath), status.statusText, fullPath)
    , m_projectItem(projectItem)
    , m_repositoryPath(status.repositoryPath)
    , m_fullPath(fullPath)
{
    checkable = true;
    checked = ticked;
    // A status without an icon leaves the first column's picture as it is.
    if (!status.icon.isNull())
        setPixmap(0, status.icon);
    setAuxiliaryPixmap(sourceControlStatusPixmap(status));
}

SourceCodeControlMultiDialog::SourceCodeControlMultiDialog(QWidget *parent,
                                                           int operation,
                                                           bool withImmediateOption)
    : AmbrelDialog(parent, "SourceCodeControlMultiDialog", true, "Source Control Multi Dialog")
    , m_operation(operation & 0xF)
{
    const QString name = sourceControlOperationName(m_operation);
    // The title bar says what the dialog does, as its heading does: the task switcher shows
    // only the title.
    const QString heading = QStringLiteral("Source Control ") + name;
    setCaption(heading);
    createHeader(heading, AmbrelLinearGradient(46));

    auto *column = new QVBoxLayout(mainFrame());
    column->setContentsMargins(20, 20, 20, 20);
    // Filled when a run failed and the dialog comes back for another try.
    // Read-only and scrolled: a hook may say a great deal.
    m_failure = new QPlainTextEdit(mainFrame());
    m_failure->setObjectName(QStringLiteral("source-control-failure"));
    m_failure->setReadOnly(true);
    m_failure->setFrameShape(QFrame::NoFrame);
    m_failure->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #b00000; }"));
    m_failure->setMaximumHeight(220);
    m_failure->hide();
    column->addWidget(m_failure);
    m_identityButton = new QPushButton(QStringLiteral("Set &Identity..."), mainFrame());
    m_identityButton->setObjectName(QStringLiteral("source-control-set-identity"));
    // Push buttons in a dialog are auto-default, so with the focus on it this one would otherwise
    // take the Enter key from the default button.
    m_identityButton->setAutoDefault(false);
    m_identityButton->hide();
    connect(m_identityButton, &QPushButton::clicked, this, [this] { askIdentity(); });
    column->addWidget(m_identityButton, 0, Qt::AlignLeft);
    // For other operations m_comment stays null, so users of comment() must check it, as the focus
    // code here and in showFailure does.
    if (m_operation == SourceControlCommit || m_operation == SourceControlLock) {
        auto *label = new QLabel(QStringLiteral("&Comment:"), mainFrame());
        m_comment = new AmbrelLineEdit(mainFrame(), "check-in-comment:flat");
        m_comment->setPlaceholderText(QStringLiteral("Enter an optional comment"));
        label->setBuddy(m_comment);
        column->addWidget(label);
        column->addWidget(m_comment);
        column->addSpacing(10);
    }
    auto *filesLabel = new QLabel(QStringLiteral("Select &files:"), mainFrame());
    m_fileList = new AmbrelListView(mainFrame(), "SourceCodeControlMultiDialogFiles");
    m_fileList->addColumn(QStringLiteral("Name"));
    m_fileList->addColumn(QStringLiteral("Status"));
    m_fileList->addColumn(QStringLiteral("Path"));
    m_fileList->setResizeMode(Q3ListView::LastColumn);
    m_fileList->setAllColumnsShowFocus(true);
    // Without sorting, the rows keep the order in which addRow was called.
    m_fileList->setSorting(-1);
    filesLabel->setBuddy(m_fileList);
    column->addWidget(filesLabel);
    column->addWidget(m_fileList, 100);

    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult);
    // Button 0 is the first one created above, the accepting one. It carries the operation's name,
    // which the text in askIdentity later tells the user to click.
    button(0)->setText(name);
    // Without this option showNextTime() returns null. The dialog only offers the box; acting on
    // its state is left to the caller.
    if (withImmediateOption) {
        m_showNextTime
                = new QCheckBox(QStringLiteral("&Show this dialog next time"), buttonFrame());
        m_showNextTime->setChecked(true);
        if (auto *row = qobject_cast<QBoxLayout *>(buttonFrame()->layout())) {
            row->setContentsMargins(8, 8, 8, 8);
            row->setSpacing(8);
            // Position 0 puts the check box before the buttons that are already in the row.
            row->insertWidget(0, m_showNextTime);
        }
    }

    connect(m_fileList,
            &AmbrelListView::checkboxClicked,
            this,
            &SourceCodeControlMultiDialog::toggle);
    connect(m_fileList,
            qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::doubleClicked),
            this,
            &SourceCodeControlMultiDialog::doubleClicked);
    if (m_comment)
        m_comment->setFocus();
    resize(640, 420);
}

// Can be called again for each failed run: text, setter and button are all replaced, so nothing is
// left over from the failure before.
void SourceCodeControlMultiDialog::showFailure(const QString &message,
                                               IdentitySetter identitySetter)
{
    QString text = sourceControlOperationName(m_operation) + QStringLiteral(" failed:\n")
                   + message.trimmed();
    // Stored even when empty, which drops a setter from an earlier failure and hides the identity
    // button further down.
    m_identitySetter = std::move(identitySetter);
    if (m_identitySetter) {
        text += QStringLiteral("\n\nGit needs your name and e-mail address to record who made "
                               "a commit.");
        // Git's own words may already say how to set them for every repository.
        if (!message.contains(QLatin1String("git config --global")))
            text += QStringLiteral(" Set them for all your repositories in a terminal:\n"
                                   "    git config --global user.name \"Your Name\"\n"
                                   "    git config --global user.email you@example.com\n");
        text += QStringLiteral(" Or click Set Identity to set them for this work tree only.");
    }
    // Set as plain text, so angle brackets in a hook's output appear as written.
    m_failure->setPlainText(text);
    m_failure->show();
    // Room for the reason without squeezing the file list.
    if (height() < 600)
        resize(width(), 600);
    m_identityButton->setVisible(bool(m_identitySetter));
    if (m_comment)
        m_comment->setFocus();
}

// Returns false if there is no setter or the user cancels. A refused identity brings the same
// dialog up again with the error shown.
bool SourceCodeControlMultiDialog::askIdentity()
{
    if (!m_identitySetter)
        return false;
    // Created outside the loop, so what the user typed is still there after a refusal and only
    // needs correcting.
    SourceControlIdentityDialog dialog(this);
    while (dialog.exec() == QDialog::Accepted) {
        const QString error = m_identitySetter(dialog.name()->text(), dialog.email()->text());
        if (error.isEmpty()) {
            // The setter has done its work: dropping it makes a further askIdentity call return
            // false until showFailure supplies a new one.
            m_identitySetter = IdentitySetter();
            m_identityButton->hide();
            // The box stays visible but now holds the next step in place of the failure. The
            // operation is not run again from here; the user has to click the button.
            m_failure->setPlainText(
                    QStringLiteral("Your identity is set for this work tree. Click %1 "
                                   "to try again.")
                            .arg(sourceControlOperationName(m_operation)));
            return true;
        }
        dialog.showError(error);
    }
    return false;
}

// m_last links each row behind the previous one, the first after null. It must stay a live row of
// this list: clearing the list without resetting it would leave a dangling pointer for the next
// call.
void SourceCodeControlMultiDialog::addRow(Q3ListViewItem *projectItem,
                                          const SourceControlStatus &status,
                                          const QString &fullPath,
                                          bool ticked)
{
    m_last = new SourceCodeControlMultiDialogCheckBoxItem(
            m_fileList, m_last, projectItem, status, fullPath, ticked);
}

// Returns ticked and unticked rows alike, from top to bottom, so callers must look at each row's
// checked field. The rows still belong to the list.
QList<SourceCodeControlMultiDialogCheckBoxItem *> SourceCodeControlMultiDialog::rows() const
{
    QList<SourceCodeControlMultiDialogCheckBoxItem *> list;
    for (Q3ListViewItem *item = m_fileList->firstChild(); item; item = item->nextSibling()) {
        if (auto *row = dynamic_cast<SourceCodeControlMultiDialogCheckBoxItem *>(item))
            list.append(row);
    }
    return list;
}

void SourceCodeControlMultiDialog::doubleClicked(Q3ListViewItem *item, const QPoint &, int)
{
    auto *row = dynamic_cast<SourceCodeControlMultiDialogCheckBoxItem *>(item);
    if (!row)
        return;
    // For these four operations a double click opens a comparison for the project row behind the
    // file. For others, Lock among them, it does nothing.
    switch (m_operation) {
    case SourceControlCommit:
    case SourceControlUpdate:
    case SourceControlRevert:
    case SourceControlGet:
        Service<SourceControlProjectWindow>::get().vcsCompare(row->projectItem(), QString());
        break;
    default:
        break;
    }
}

void SourceCodeControlMultiDialog::toggle(Q3ListViewItem *item)
{
    if (auto *row = dynamic_cast<SourceCodeControlMultiDialogCheckBoxItem *>(item)) {
        // The tick is a plain field of the row, so changing it does not redraw anything by itself;
        // hence the repaint.
        row->checked = !row->checked;
        row->repaint();
    }
}

// Both fields start empty, and nothing is checked or stored here: askIdentity reads the fields
// after acceptance and passes them to the setter.
SourceControlIdentityDialog::SourceControlIdentityDialog(QWidget *parent)
    : AmbrelDialog(parent, "SourceControlIdentityDialog", true)
{
    const QString heading = QStringLiteral("Set Identity");
    setCaption(heading);
    createHeader(heading, AmbrelLinearGradient(46));
    auto *column = new QVBoxLayout(mainFrame());
    column->setContentsMargins(20, 20, 20, 20);
    auto *explanation = new QLabel(
            QStringLiteral("Commits in this work tree will record this name and e-mail address. "
                           "They are kept in the work tree's own git configuration."),
            mainFrame());
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    auto *form = new QFormLayout;
    m_name = new AmbrelLineEdit(mainFrame(), "identity-name:flat");
    m_email = new AmbrelLineEdit(mainFrame(), "identity-email:flat");
    form->addRow(QStringLiteral("&Name:"), m_name);
    form->addRow(QStringLiteral("&E-mail:"), m_email);
    column->addLayout(form);
    m_error = new QLabel(mainFrame());
    m_error->setObjectName(QStringLiteral("identity-error"));
    m_error->setWordWrap(true);
    // The error text comes from the setter, and plain text keeps its characters from being taken
    // as markup.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Hidden until showError is called, so the first attempt shows no empty error line.
    m_error->hide();
    column->addWidget(m_error);
    column->addStretch(1);
    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult);
    m_name->setFocus();
    resize(460, 260);
}

// Called between two runs of the dialog, so the message is seen when it opens again. A later error
// replaces the earlier one.
void SourceControlIdentityDialog::showError(const QString &error)
{
    m_error->setText(error);
    m_error->show();
}
