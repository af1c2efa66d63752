#pragma once

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A file's state under source control, kept per project row and per pending-change row.
struct SourceControlStatus
{
    enum State { NotControllable = 0, Unknown = 1, Controlled = 2, NotControlled = 3 };
    enum Flag {
        Known = 0x1,
        Locked = 0x2,
        Modified = 0x4,
        UpdateAvailable = 0x8,
        Conflict = 0x10,
        Removed = 0x20,
        Added = 0x40
    };

    int state = NotControllable;
    int flags = 0;
    QString statusText;
    QString baseRevision;   // fetched as the common ancestor of a merge
    QString headRevision;   // fetched for a compare and as the other side of a merge
    QString detail;         // shown by the pending changes window
    QString repositoryPath; // relative to the provider's working directory
    QString extra;
    QPixmap icon;
};

// The provider's answer for one file.
struct ProviderFileStatus
{
    int flags = 0;
    QString extra;
    QString baseRevision;
    QString headRevision;
    QString detail;
};

// The user name and password of a provider's login. Kept in memory only.
struct SourceControlLogin
{
    QByteArray user;
    QByteArray password;
};

// The interface to one version-control provider. Paths and names are 8-bit texts (UTF-8, as
// QFile::encodeName makes them); repository paths are relative to the working directory the
// provider claimed. Boolean results report success; a failure leaves its command and error
// output in lastCommand() and lastError(), which never carry a credential. Every call but
// queryStatus() happens on the GUI thread with the source-control mutex held; queryStatus()
// runs on the status thread while nothing else uses the client.
class SourceControlClient
{
public:
    virtual ~SourceControlClient();

    // Whether the provider claims the directory; fills the working directory, the repository
    // location and the module path.
    virtual bool claimsDirectory(const QByteArray &directory, QList<QByteArray> &information) = 0;
    // Whether a stored login exists; fills it.
    virtual bool loadLogin(SourceControlLogin &login) = 0;
    virtual bool connect(const SourceControlLogin &login, QList<QByteArray> &information) = 0;
    virtual void disconnect() = 0;
    virtual bool supportsLocking() = 0;
    // Drops the cached status before a full refresh.
    virtual void purgeStatus() = 0;
    // Whether the status of the path is at hand; fills answer when given.
    virtual bool fileStatus(const QByteArray &path, ProviderFileStatus *answer) = 0;
    // The status query of the status thread: the status of the path's directory.
    virtual bool queryStatus(const QByteArray &path) = 0;
    virtual bool add(const QByteArray &path) = 0;
    virtual bool fileSaved(const QByteArray &path) = 0;
    virtual bool update(const QByteArray &path) = 0;
    // Writes a revision of the file to a local file; the empty revision is the staged copy.
    virtual bool
    fetchRevision(const QByteArray &path, const QByteArray &revision, const QByteArray &localFile)
            = 0;
    virtual bool revert(const QByteArray &path) = 0;
    virtual bool lock(const QByteArray &path, const QByteArray &comment) = 0;
    virtual bool unlock(const QByteArray &path) = 0;
    virtual bool resolved(const QByteArray &path) = 0;
    virtual bool commit(const QByteArray &path, const QByteArray &comment) = 0;
    virtual bool markMerged(const QByteArray &path, const QByteArray &revision) = 0;
    virtual bool remove(const QByteArray &path) = 0;
    virtual QByteArray repositoryRoot() = 0;
    virtual bool refreshDirectory(const QByteArray &directory) = 0;
    // Lists the folders (directories true) or files of a directory; the names are then
    // fetched one by one with nextName().
    virtual bool listDirectory(const QByteArray &directory, bool directories, int &count) = 0;
    virtual QByteArray nextName() = 0;
    virtual bool makeDirectory(const QByteArray &directory, const QByteArray &name) = 0;
    virtual QString lastCommand() = 0;
    virtual QString lastError() = 0;
    virtual bool beginBatch() = 0;
    // False when the batch as a whole failed.
    virtual bool endBatch() = 0;
    virtual void extraCommands(QStringList &names) = 0;
    virtual bool runExtraCommand(const QString &name) = 0;
    // The current branch's name; fills the existing branches.
    virtual QString branches(QStringList &names) = 0;
    virtual bool createBranch(const QByteArray &name) = 0;
    virtual bool deleteBranch(const QByteArray &name) = 0;
    virtual bool switchBranch(const QByteArray &name) = 0;
    // Whether the last failure came from a provider that does not know who the user is (a
    // commit needs an author's name and e-mail address).
    virtual bool identityMissing() { return false; }
    // Stores the author's name and e-mail address for the working tree only; false (with
    // lastCommand() and lastError()) when the provider cannot or refuses.
    virtual bool setIdentity(const QString &name, const QString &email)
    {
        Q_UNUSED(name)
        Q_UNUSED(email)
        return false;
    }
};
