#pragma once

#include "output/sourcecontrol/sourcecontrolclient.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

// The git provider: every operation runs Debian's git command with an argument vector in the
// working tree's top folder. Status comes from `git status --porcelain -z` and the index, an
// available update from the files the upstream branch changed since the merge base (as far as
// the last fetch knows it). Git has no file locking. A login, when given, reaches git only
// through an askpass helper that reads it from the child's environment, so that it never
// appears on a command line or in lastCommand()/lastError().
class GitClient : public SourceControlClient
{
public:
    GitClient();
    ~GitClient() override;

    // The git program (a test may point it elsewhere).
    void setProgram(const QString &program) { m_program = program; }

    bool claimsDirectory(const QByteArray &directory, QList<QByteArray> &information) override;
    bool loadLogin(SourceControlLogin &login) override;
    bool connect(const SourceControlLogin &login, QList<QByteArray> &information) override;
    void disconnect() override;
    bool supportsLocking() override { return false; }
    void purgeStatus() override;
    bool fileStatus(const QByteArray &path, ProviderFileStatus *answer) override;
    bool queryStatus(const QByteArray &path) override;
    bool add(const QByteArray &path) override;
    bool fileSaved(const QByteArray &path) override;
    bool update(const QByteArray &path) override;
    bool fetchRevision(const QByteArray &path,
                       const QByteArray &revision,
                       const QByteArray &localFile) override;
    bool revert(const QByteArray &path) override;
    bool lock(const QByteArray &path, const QByteArray &comment) override;
    bool unlock(const QByteArray &path) override;
    bool resolved(const QByteArray &path) override;
    bool commit(const QByteArray &path, const QByteArray &comment) override;
    bool markMerged(const QByteArray &path, const QByteArray &revision) override;
    bool remove(const QByteArray &path) override;
    QByteArray repositoryRoot() override;
    bool refreshDirectory(const QByteArray &directory) override;
    bool listDirectory(const QByteArray &directory, bool directories, int &count) override;
    QByteArray nextName() override;
    bool makeDirectory(const QByteArray &directory, const QByteArray &name) override;
    QString lastCommand() override;
    QString lastError() override;
    bool beginBatch() override;
    bool endBatch() override;
    void extraCommands(QStringList &names) override;
    bool runExtraCommand(const QString &name) override;
    QString branches(QStringList &names) override;
    bool createBranch(const QByteArray &name) override;
    bool deleteBranch(const QByteArray &name) override;
    bool switchBranch(const QByteArray &name) override;
    // Git's refusal to commit without a configured (or guessable) name and e-mail address.
    bool identityMissing() override;
    // Sets user.name and user.email in the repository's own configuration.
    bool setIdentity(const QString &name, const QString &email) override;

    // Removes "user:password@" from URLs in a text.
    static QString redactCredentials(const QString &text);

private:
    struct Result
    {
        bool ok = false;
        QByteArray output;
        QByteArray errors;
    };
    Result run(const QStringList &arguments,
               const QByteArray &input = QByteArray(),
               const QString &directory = QString());
    bool runChecked(const QStringList &arguments, const QByteArray &input = QByteArray());
    // The environment of every git run.
    static QProcessEnvironment environment();
    // The -c options that keep a run from starting programs the repository's own
    // configuration names (the user's values, or neutral ones, in their place); hooks run
    // only for commands, and only from where the user's own settings say.
    QStringList configurationGuards(const QString &directory, bool hooks);
    bool fail(const QString &command, const QString &error);
    bool connected();
    // The repository-relative form of an explorer directory (the root text or below it).
    bool treePath(const QByteArray &directory, QString &relative);
    bool validBranchName(const QByteArray &name);
    void makeAskPass();

    QString m_program = QStringLiteral("git");
    QString m_claimedRoot;
    QString m_root;
    SourceControlLogin m_login;
    std::unique_ptr<QTemporaryDir> m_askPassDirectory;
    QString m_askPass;

    QString m_lastCommand;
    QString m_lastError;

    QMutex m_cacheMutex;
    QHash<QString, ProviderFileStatus> m_status;
    QSet<QString> m_queried;

    QStringList m_names;
    int m_nextName = 0;

    bool m_runningCommand = false;
    // The upload program fetch and pull name when the repository sets its own.
    QString m_uploadPack;
    bool m_inBatch = false;
    QStringList m_batchCommits;
    QByteArray m_batchComment;
    bool m_batchUpdate = false;
};
