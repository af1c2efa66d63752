#pragma once

// Real git repositories for the source-control tests: a working tree with an author, a bare
// upstream it pushes to, and a second clone that can move the upstream ahead.

#include "../support/testdeadlines.h"
#include "../support/testfiles.h"
#include "foundation/service.h"
#include "output/sourcecontrol/gitclient.h"
#include "output/sourcecontrol/sourcecontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Runs git in a folder; the output, or a null array when git failed.
inline QByteArray gitIn(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Test"));
    environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("test@example.invalid"));
    environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Test"));
    environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"),
                       QStringLiteral("test@example.invalid"));
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForFinished(childDeadlineMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning("git %s failed: %s",
                 qPrintable(arguments.join(QLatin1Char(' '))),
                 process.readAll().constData());
        return QByteArray();
    }
    QByteArray output = process.readAll();
    return output.isNull() ? QByteArray("") : output;
}

class GitFixture
{
public:
    // A working tree (in a folder whose name may hold blanks and non-ASCII letters) with one
    // commit of the given files on "main", pushed to a bare upstream that it tracks.
    explicit GitFixture(const QString &treeName = QStringLiteral("work"))
    {
        root = QDir(m_dir.path()).filePath(treeName);
        upstream = QDir(m_dir.path()).filePath(QStringLiteral("upstream.git"));
        QDir().mkpath(root);
        ok = !gitIn(m_dir.path(), {"init", "-q", "--bare", "-b", "main", upstream}).isNull()
             && !gitIn(root, {"init", "-q", "-b", "main"}).isNull()
             && !gitIn(root, {"config", "user.name", "Test"}).isNull()
             && !gitIn(root, {"config", "user.email", "test@example.invalid"}).isNull()
             && !gitIn(root, {"remote", "add", "origin", upstream}).isNull();
    }

    QString path(const QString &relative) const { return QDir(root).filePath(relative); }

    bool write(const QString &relative, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        return writeBytes(path(relative), bytes);
    }

    // Commits every file of the tree and pushes it upstream.
    bool commitAll(const QString &message = QStringLiteral("files"))
    {
        return !git({"add", "-A"}).isNull() && !git({"commit", "-q", "-m", message}).isNull()
               && !git({"push", "-q", "-u", "origin", "main"}).isNull();
    }

    QByteArray git(const QStringList &arguments) const { return gitIn(root, arguments); }

    // Moves the upstream one commit ahead, changing the file there; the tree then fetches.
    bool advanceUpstream(const QString &relative, const QByteArray &bytes)
    {
        const QString other = QDir(m_dir.path()).filePath(QStringLiteral("other"));
        if (!QFileInfo::exists(other)
            && gitIn(m_dir.path(), {"clone", "-q", upstream, other}).isNull())
            return false;
        return !gitIn(other, {"pull", "-q", "--ff-only"}).isNull()
               && writeBytes(QDir(other).filePath(relative), bytes)
               && !gitIn(other, {"add", "-A"}).isNull()
               && !gitIn(other, {"commit", "-q", "-m", "upstream"}).isNull()
               && !gitIn(other, {"push", "-q", "origin", "HEAD:main"}).isNull();
    }

    // A client connected to the tree.
    std::unique_ptr<GitClient> connectedClient() const
    {
        auto client = std::make_unique<GitClient>();
        QList<QByteArray> information;
        if (!client->claimsDirectory(QFile::encodeName(root), information)
            || !client->connect(SourceControlLogin(), information))
            return nullptr;
        return client;
    }

    QString root;
    QString upstream;
    bool ok = false;

private:
    QTemporaryDir m_dir;
};
