/*
 * Switches to an existing branch or to a newly created one and can delete the branch the user was
 * on. The constructor reads the branches under the SourceControl mutex; accept then creates,
 * switches and deletes in that order through the current client, and a failing step undoes the
 * ones before it. The branch that was current when the dialog opened serves both as the one to
 * delete and as the one to go back to.
 */
#include "output/sourcecontrol/sourcecodecontrolswitchbranchdialog.h"

#include "output/sourcecontrol/sourcecontrol.h"
#include "widgets/ambrelcomboboxqt4.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>

SourceCodeControlSwitchBranchDialog::SourceCodeControlSwitchBranchDialog(QWidget *parent)
    : AmbrelDialog(parent,
                   "SourceCodeControlSwitchBranchDialog",
                   true,
                   "Source Code Control Switch Branch Dialog")
{
    setCaption(QStringLiteral("Source Control"));
    createHeader(QStringLiteral("Switch Branch"), AmbrelLinearGradient(46));

    QStringList names;
    SourceControl &control = SourceControl::instance();
    {
        // The inner block frees the mutex before the widgets are built. Without a client both the
        // current branch and the list stay empty.
        QMutexLocker locker(&control.mutex);
        if (SourceControlClient *client = control.currentClient())
            m_current = client->branches(names);
    }

    auto *grid = new QGridLayout(mainFrame());
    grid->setContentsMargins(20, 20, 20, 20);
    m_currentBranch = new QLabel(m_current, mainFrame());
    m_currentBranch->setTextFormat(Qt::PlainText);
    m_existingBranches = new AmbrelComboBoxQt4(false, mainFrame(), "existing-branches");
    m_existingBranches->addItems(names);
    // If the current branch is not in the list, indexOf gives -1 and qMax turns it into 0,
    // selecting the first entry.
    m_existingBranches->setCurrentIndex(qMax(0, names.indexOf(m_current)));
    m_newBranch = new AmbrelLineEdit(mainFrame(), "new-branch");
    m_newBranch->setDragEnabled(false);
    auto *existingLabel = new QLabel(QStringLiteral("Existing Branch:"), mainFrame());
    existingLabel->setBuddy(m_existingBranches);
    auto *newLabel = new QLabel(QStringLiteral("Create New Branch:"), mainFrame());
    newLabel->setBuddy(m_newBranch);
    grid->addWidget(new QLabel(QStringLiteral("Current Branch:"), mainFrame()), 0, 0);
    grid->addWidget(m_currentBranch, 0, 1);
    grid->addWidget(existingLabel, 1, 0);
    grid->addWidget(m_existingBranches, 1, 1);
    grid->addWidget(newLabel, 2, 0);
    grid->addWidget(m_newBranch, 2, 1);
    grid->setColumnStretch(1, 100);

    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult);
    button(0)->setText(QStringLiteral("Switch"));
    m_deleteCurrent = new QCheckBox(QStringLiteral("&Delete Current Branch"), buttonFrame());
    if (auto *row = qobject_cast<QBoxLayout *>(buttonFrame()->layout()))
        row->insertWidget(0, m_deleteCurrent);
}

// The dialog is accepted before any work is done, so the failures below are reported in message
// boxes and do not bring it back for another try.
void SourceCodeControlSwitchBranchDialog::accept()
{
    AmbrelDialog::accept();
    SourceControl &control = SourceControl::instance();
    QMutexLocker locker(&control.mutex);
    // Fetched again under the lock, since the current client may have changed while the dialog was
    // open.
    SourceControlClient *client = control.currentClient();
    if (!client)
        return;
    const QString created = m_newBranch->text().trimmed();
    // A typed name wins over the selection: " fix " typed with "main" selected gives "fix". Blanks
    // alone count as nothing typed.
    const QString target = created.isEmpty() ? m_existingBranches->currentText() : created;
    if (target.isEmpty())
        return;
    if (!created.isEmpty() && !client->createBranch(target.toUtf8())) {
        showLastSourceControlError();
        return;
    }
    if (!client->switchBranch(target.toUtf8())) {
        showLastSourceControlError();
        // Only a branch made a moment ago is removed; an existing one the user picked is kept.
        if (!created.isEmpty())
            client->deleteBranch(target.toUtf8());
        return;
    }
    if (!m_deleteCurrent->isChecked() || m_current.isEmpty())
        return;
    if (client->deleteBranch(m_current.toUtf8()))
        return;
    // Read before the undo calls below, which use the same client and could replace its failure
    // details.
    const QString failure = sourceControlFailureText(client, QStringLiteral("Returned"));
    // Go back to where the user was, so that the failed delete changes nothing.
    client->switchBranch(m_current.toUtf8());
    // Must follow the switch back, because until then the new branch is the one in use.
    if (!created.isEmpty())
        client->deleteBranch(target.toUtf8());
    // Escaping has to come first; done after the replacement, it would turn the inserted line
    // breaks into visible text.
    QString html = MessageText::escaped(failure);
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                            parentWidget(),
                            QString(),
                            QStringLiteral("Delete branch failed"),
                            html,
                            Ok | Default,
                            Cancel | Escape);
}
