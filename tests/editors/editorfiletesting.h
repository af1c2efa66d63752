#pragma once

#include "../support/boxanswerer.h"

// What the code editor's file tests share: answers for the message boxes and file dialogs,
// an ordinary user for the write-protection cases (the tests run as root, for whom every
// file is writable), a folder that user can reach, and a process that holds a file lock.

#include "editors/editorfiledialogs.h"
#include "testdeadlines.h"
#include "widgets/ambrellabel.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messageboxtitlelabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

// Answers each message box that appears with the next button text and keeps what it showed.
using AnsweringBoxes = BoxAnswerer;

// File dialogs that answer from a list and remember what they were asked.
class ScriptedFileDialogs : public EditorFileDialogs
{
public:
    QStringList answers;
    QStringList captions;
    QStringList startNames;
    QList<bool> confirmations;

    QString saveFileName(QWidget *parent,
                         const QString &caption,
                         const QString &startName,
                         bool confirmOverwrite) override
    {
        Q_UNUSED(parent)
        captions << caption;
        startNames << startName;
        confirmations << confirmOverwrite;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString openFileName(QWidget *parent, const QString &caption) override
    {
        Q_UNUSED(parent)
        captions << caption;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

// For its lifetime the process acts as an ordinary user (nobody) when it runs as root, so
// that write permissions count; the saved user id stays root's, to come back to.
class OrdinaryUser
{
public:
    static constexpr uid_t user = 65534;
    static constexpr gid_t group = 65534;

    OrdinaryUser()
    {
        if (::geteuid() != 0)
            return;
        m_switched = ::setresgid(group, group, 0) == 0 && ::setresuid(user, user, 0) == 0;
    }
    ~OrdinaryUser()
    {
        if (!m_switched)
            return;
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
            qFatal("cannot become root again");
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // Gives a file or folder made by root to the ordinary user.
    static bool own(const QString &path)
    {
        return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), user, group) == 0;
    }

private:
    bool m_switched = false;
};

// A folder under /tmp that the ordinary user owns and can reach.
class OrdinaryUserFolder
{
public:
    OrdinaryUserFolder()
        : m_dir(QStringLiteral("/tmp/codeeditfiles-XXXXXX"))
    {
        OrdinaryUser::own(m_dir.path());
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    }
    ~OrdinaryUserFolder() { ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700); }
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A flock(1) process that holds a whole-file lock on a file until it is let go.
class FileLockHolder
{
public:
    explicit FileLockHolder(const QString &path)
    {
        m_process.start(QStringLiteral("flock"),
                        {QStringLiteral("-o"),
                         path,
                         QStringLiteral("sh"),
                         QStringLiteral("-c"),
                         QStringLiteral("echo locked; exec cat")});
    }
    ~FileLockHolder() { release(); }
    bool waitUntilLocked()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < childDeadlineMs
               && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(1000);
        return m_process.readLine().trimmed() == "locked";
    }
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(childDeadlineMs))
            m_process.kill();
        m_process.waitForFinished(childDeadlineMs);
    }

private:
    QProcess m_process;
};
