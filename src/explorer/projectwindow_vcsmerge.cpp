// The explorer's source-control commands that work on one file or on the connection: compare
// and merge with a repository revision, the repository explorer, branch switching, and the
// provider login.

#include "compat/q3listviewitemiterator.h"
#include "editors/codeedit.h"
#include "explorer/explorermainwindow.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/directories.h"
#include "foundation/path.h"
#include "foundation/process.h"
#include "foundation/service.h"
#include "output/diff/diffdialog.h"
#include "output/sourcecontrol/sourcecodecontrolexplorer.h"
#include "output/sourcecontrol/sourcecodecontrolsettingsdialog.h"
#include "output/sourcecontrol/sourcecodecontrolswitchbranchdialog.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "output/sourcecontrol/sourcecontrolclient.h"
#include "projects/macroexpander.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// A tool option: the program and its arguments, one entry each; empty when no program is
// named.
QStringList vcsToolCommand(int position)
{
    EnvironmentPropertyValue *option = environmentOption(position);
    QStringList command = option ? option->toStringList() : QStringList();
    if (!command.isEmpty() && command.first().trimmed().isEmpty())
        command.clear();
    return command;
}

// Expands only the given macros, in every entry after the program; each entry stays one
// argument whatever the values hold.
QStringList expandVcsToolCommand(QStringList command, const MacroExpander::Table &macros)
{
    for (int i = 1; i < command.size(); ++i)
        command[i] = MacroExpander::instance()->expand(command.at(i), macros, false, false);
    return command;
}

// Whether the program of a tool command can be started: an executable file, or a name found
// on the search path.
bool vcsToolExists(const QString &program)
{
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

void vcsFailure(QWidget *parent, const QString &heading, const QString &text)
{
    AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                            parent,
                            QString(),
                            heading,
                            MessageText::escaped(text),
                            AmbrelDialog::Ok | AmbrelDialog::Default | AmbrelDialog::Escape);
}

// A folder of our own (mode 0700) below the temporary directory for the copies of repository
// revisions. Nobody else can plant a file or a link there, and two files of the same name in
// different folders never meet. Null, said to the user, when it cannot be made.
std::unique_ptr<QTemporaryDir> makeRevisionFolder(QWidget *parent)
{
    auto folder = std::make_unique<QTemporaryDir>(
            QDir(tempDirectory()).filePath(QStringLiteral("ambrel-vcs-XXXXXX")));
    if (!folder->isValid()) {
        vcsFailure(parent,
                   QStringLiteral("Source control operation failed"),
                   QStringLiteral("No private folder can be made in ") + tempDirectory());
        return nullptr;
    }
    QFile::setPermissions(folder->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QByteArray readWholeFile(const QString &path, bool *ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return QByteArray();
    }
    const QByteArray bytes = file.readAll();
    *ok = file.error() == QFileDevice::NoError;
    return bytes;
}

} // namespace

bool ProjectWindow::vcsMergeToolConfigured() const
{
    return !vcsToolCommand(EnvironmentOption::SourceControlMergeTool).isEmpty();
}

QString ProjectWindow::vcsPath(const QString &text) const
{
    if (modulePath.isEmpty())
        return text;
    return QString::fromUtf8(modulePath) + QLatin1Char('/') + text;
}

QString ProjectWindow::remoteName(const SourceControlStatus &status) const
{
    QString name = QString::fromUtf8(repositoryLocation);
    if (!modulePath.isEmpty())
        name += QLatin1Char('/') + QString::fromUtf8(modulePath);
    return name + QLatin1Char('/') + status.repositoryPath;
}

void ProjectWindow::vcsCompare()
{
    vcsCompare(selectedItem(), QString());
}

void ProjectWindow::vcsCompare(Q3ListViewItem *listItem, const QString &revisionText)
{
    auto *item = dynamic_cast<ProjectItem *>(listItem);
    if (!item || !saveItemDocument(item))
        return;
    const SourceControlStatus status = item->sourceControlStatus;
    const QString revision = revisionText.isEmpty() ? status.headRevision : revisionText;
    const QString localFile = item->fileName();
    if (revision.isEmpty() || localFile.isEmpty())
        return;
    SourceControl &control = SourceControl::instance();
    if (!control.currentClient())
        return;

    std::unique_ptr<QTemporaryDir> folder = makeRevisionFolder(this);
    if (!folder)
        return;
    const QString remoteCopy
            = folder->filePath(QFileInfo(localFile).fileName() + QStringLiteral("_remote"));
    {
        VCSLock lock;
        SourceControlClient *client = control.currentClient();
        if (!client
            || !client->fetchRevision(status.repositoryPath.toUtf8(),
                                      revision.toUtf8(),
                                      QFile::encodeName(remoteCopy))) {
            showLastSourceControlError();
            return;
        }
    }

    const QStringList tool = vcsToolCommand(EnvironmentOption::SourceControlCompareTool);
    if (tool.isEmpty()) {
        const QStringList remoteLines = CodeEdit::readTextLines(Path(remoteCopy));
        folder.reset();
        const QStringList localLines = CodeEdit::readTextLines(item->filePath());
        if (remoteLines == localLines) {
            AmbrelMessageBox::popup(AmbrelMessageBox::Success,
                                    this,
                                    QString(),
                                    QStringLiteral("File Difference"),
                                    QStringLiteral("Files are identical."),
                                    AmbrelDialog::Ok | AmbrelDialog::Default
                                            | AmbrelDialog::Escape);
            return;
        }
        // Each side's name heads its own lines: the repository copy on the left, the file on
        // disk on the right.
        DiffDialog dialog(Service<MainWindowInterface>::get().window(),
                          remoteName(status),
                          QFileInfo(localFile).fileName(),
                          remoteLines,
                          localLines,
                          QStringLiteral("Compare editor copy to source control copy ") + revision);
        dialog.leftLabel()->setTextFormat(Qt::PlainText);
        dialog.rightLabel()->setTextFormat(Qt::PlainText);
        dialog.exec();
        return;
    }

    const QStringList command
            = expandVcsToolCommand(tool,
                                   {{QStringLiteral("localfile"), localFile},
                                    {QStringLiteral("localname"), localFile},
                                    {QStringLiteral("remotefile"), remoteCopy},
                                    {QStringLiteral("remotename"), remoteName(status)}});
    if (!vcsToolExists(command.first()) || runProcess(command, false) < 0) {
        vcsFailure(this,
                   QStringLiteral("Source control operation failed"),
                   QStringLiteral("The compare tool cannot be started: ") + command.first());
        return;
    }
    // The tool reads the copy while it runs; it goes when the explorer is cleared.
    folder->setAutoRemove(false);
    temporaryPaths.append(folder->path());
}

void ProjectWindow::vcsMerge()
{
    ProjectItem *item = selectedItem();
    if (!item || !saveItemDocument(item))
        return;
    const QString localFile = item->fileName();
    if (localFile.isEmpty())
        return;
    SourceControl &control = SourceControl::instance();
    VCSLock lock;
    SourceControlClient *client = control.currentClient();
    if (!client)
        return;
    const SourceControlStatus status = item->sourceControlStatus;
    const QStringList tool = vcsToolCommand(EnvironmentOption::SourceControlMergeTool);
    if (tool.isEmpty())
        return;

    // Both copies live in a private folder that goes, with them, on every way out.
    std::unique_ptr<QTemporaryDir> folder = makeRevisionFolder(this);
    if (!folder)
        return;
    const QString name = QFileInfo(localFile).fileName();
    const QString remoteCopy = folder->filePath(name + QStringLiteral("_remote"));
    const QString commonCopy = folder->filePath(name + QStringLiteral("_common"));
    const QByteArray repositoryPath = status.repositoryPath.toUtf8();
    // A merge against a missing or stale copy would write a wrong file over the user's one.
    if (!client->fetchRevision(
                repositoryPath, status.headRevision.toUtf8(), QFile::encodeName(remoteCopy))
        || !client->fetchRevision(
                repositoryPath, status.baseRevision.toUtf8(), QFile::encodeName(commonCopy))) {
        showLastSourceControlError();
        return;
    }
    QFile::setPermissions(commonCopy,
                          QFile::permissions(commonCopy) | QFileDevice::ReadOwner
                                  | QFileDevice::WriteOwner);
    bool readable = false;
    const QByteArray before = readWholeFile(commonCopy, &readable);
    const QDateTime stamp = QFileInfo(commonCopy).lastModified();

    const QStringList command
            = expandVcsToolCommand(tool,
                                   {{QStringLiteral("localfile"), localFile},
                                    {QStringLiteral("localname"), localFile},
                                    {QStringLiteral("commonfile"), commonCopy},
                                    {QStringLiteral("commonname"), QStringLiteral("[merged]")},
                                    {QStringLiteral("remotefile"), remoteCopy},
                                    {QStringLiteral("remotename"), remoteName(status)}});
    if (!vcsToolExists(command.first())) {
        vcsFailure(this,
                   QStringLiteral("Source control operation failed"),
                   QStringLiteral("The merge tool cannot be started: ") + command.first());
        return;
    }
    {
        VCSProcess process(command);
    }

    // A tool that ended without saving left the merged copy as it was: nothing to write.
    const QFileInfo merged(commonCopy);
    bool read = false;
    const QByteArray after = readWholeFile(commonCopy, &read);
    if (!merged.exists() || (merged.lastModified() == stamp && readable && read && after == before))
        return;
    // The name is shown as it is, never read as markup.
    QMessageBox question(QMessageBox::Warning,
                         QStringLiteral("Save Merge"),
                         QStringLiteral("Do you want to overwrite ") + localFile
                                 + QStringLiteral(" with the merged file"),
                         QMessageBox::Yes | QMessageBox::No,
                         this);
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::No);
    const int answer = question.exec();
    if (answer != QMessageBox::Yes)
        return;
    // The file is replaced in one step, and only with a merged copy read in full.
    if (!read) {
        vcsFailure(this,
                   QStringLiteral("Source control operation failed"),
                   QStringLiteral("The merged file cannot be read: ") + commonCopy);
        return;
    }
    // A link keeps pointing at the file it named, and the file keeps its permissions.
    const QFileInfo local(localFile);
    const QString targetFile = local.isSymLink() ? local.symLinkTarget() : localFile;
    const QFileDevice::Permissions permissions = QFile::permissions(targetFile);
    QSaveFile target(targetFile);
    if (!target.open(QIODevice::WriteOnly) || target.write(after) != after.size()
        || (permissions && !target.setPermissions(permissions)) || !target.commit()) {
        vcsFailure(this,
                   QStringLiteral("Source control operation failed"),
                   QStringLiteral("Can't open %1 for writing").arg(localFile) + QStringLiteral(": ")
                           + target.errorString());
        return;
    }
    if (!client->markMerged(repositoryPath, status.headRevision.toUtf8()))
        showLastSourceControlError();
    setRefreshFlags(item, ProjectItem::RefreshSourceControl);
    Service<ExplorerMainWindow>::get().refreshEditors();
}

void ProjectWindow::vcsShowSourceControlExplorer()
{
    SourceControl &control = SourceControl::instance();
    if (!control.currentClient())
        return;
    VCSLock lock;
    SourceCodeControlExplorer dialog(
            this, QStringLiteral("Repository Explorer"), control.currentClient(), false);
    dialog.exec();
}

void ProjectWindow::vcsSwitchBranch()
{
    if (!SourceControl::instance().currentClient())
        return;
    int result = QDialog::Rejected;
    {
        VCSLock lock;
        SourceCodeControlSwitchBranchDialog dialog(Service<MainWindowInterface>::get().window());
        result = dialog.exec();
    }
    // Another branch holds other files: the rows and the open editors follow it.
    if (result == QDialog::Accepted && sourceControlConnected) {
        refreshSourceControlStatus();
        Service<ExplorerMainWindow>::get().refreshEditors();
    }
}

void ProjectWindow::configureSourceControl()
{
    SourceControl &control = SourceControl::instance();
    if (!control.currentClient())
        return;
    SourceControlLogin login{loginUser, loginPassword};
    for (;;) {
        SourceCodeControlSettingsDialog dialog(Service<MainWindowInterface>::get().window(), login);
        if (dialog.exec() != QDialog::Accepted)
            return;
        login.user = dialog.userName()->text().toUtf8();
        login.password = dialog.password()->text().toUtf8();
        bool connected = false;
        {
            QMutexLocker locker(&control.mutex);
            SourceControlClient *client = control.currentClient();
            QList<QByteArray> information;
            connected = client && client->connect(login, information);
            if (connected) {
                sourceControlRoot = information.value(0);
                repositoryLocation = information.value(1);
                modulePath = information.value(2);
            }
        }
        if (connected) {
            loginUser = login.user;
            loginPassword = login.password;
            loginKnown = true;
            // A connection made here shows its status like one made when the solution opened.
            sourceControlConnected = true;
            updatePendingChangesState();
            refreshSourceControlStatus();
            return;
        }
        showLastSourceControlError();
    }
}

void ProjectWindow::disconnectSourceControl()
{
    if (!sourceControlConnected)
        return;
    SourceControl &control = SourceControl::instance();
    {
        QMutexLocker locker(&control.mutex);
        if (SourceControlClient *client = control.currentClient())
            client->disconnect();
        sourceControlConnected = false;
        loginKnown = false;
        loginUser.clear();
        loginPassword.clear();
    }
    updatePendingChangesState();
    refreshSourceControlStatus();
}
