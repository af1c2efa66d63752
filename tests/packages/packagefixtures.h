/*
 * Builds package archives and description XML on disk with chosen times and modes, and answers for
 * the user and the main window so that installer code can run unattended. Archive members are
 * first written as real files, because the archive is given files to add, and their time and mode
 * are set there. The two recording classes keep what they are asked as plain strings in lists,
 * which a test compares afterwards, and return answers the test has put in beforehand.
 */
#pragma once

// Package archives written by the foundation's archive writer, and the installer's questions
// answered from a script, for the package service's tests.

#include "foundation/archive/packagearchive.h"
#include "packages/packageinstalldialogs.h"
#include "packages/packagesmainwindow.h"
#include "widgets/ambreldialog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/stat.h>
#include <utime.h>

struct FixtureMember
{
    QString name;
    QByteArray data;
    qint64 mtime = 1500000000;
    int mode = 0644;
};

// The mode is set first, and the time is left alone if that fails. Access and modification time
// get the same value, in seconds since 1970.
inline bool setFileTimeAndMode(const QString &file, qint64 mtime, int mode)
{
    const QByteArray name = QFile::encodeName(file);
    const struct utimbuf times = {time_t(mtime), time_t(mtime)};
    return ::chmod(name.constData(), mode_t(mode)) == 0 && ::utime(name.constData(), &times) == 0;
}

inline bool writeFixtureFile(const QString &file, const QByteArray &data, qint64 mtime, int mode)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // A file from an earlier call may be read-only, so it is made writable and removed before the
    // new one is created. Neither result is checked, because a file that does not exist yet is no
    // error.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(file);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
        return false;
    // Closing writes out buffered data. It has to happen before the time is set, since a later
    // write would move the modification time to now.
    out.close();
    return setFileTimeAndMode(file, mtime, mode);
}

inline QByteArray readFixtureFile(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Writes the members (each first as a file below scratch) into a new archive at path.
inline void writeFixtureArchive(const QString &path,
                                const QString &scratch,
                                const QList<FixtureMember> &members)
{
    PackageArchive archive;
    int n = 0;
    for (const FixtureMember &member : members) {
        // The counter gives each member its own folder, such as scratch/0/member and
        // scratch/1/member, so members never overwrite one another; the name inside the archive
        // comes only from member.name.
        const QString file = scratch + QStringLiteral("/%1/member").arg(n++);
        writeFixtureFile(file, member.data, member.mtime, member.mode);
        archive.addFile(file, member.name);
    }
    archive.save(path);
}

// The package element of a description, with the attributes given as name="value" pairs.
inline QByteArray fixtureDescription(const QString &attributes, const QString &body = QString())
{
    // Both strings go in unescaped, so the caller must pass valid XML. Filling both in one arg
    // call keeps a %2 inside the attributes from being replaced by the body.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<packages><package %1>%2</package></packages>\n")
            .arg(attributes, body)
            .toUtf8();
}

// Answers the installer's questions from lists, keeping what it was asked.
class ScriptedInstallDialogs : public PackageInstallDialogs
{
public:
    QString chooseDirectory(const QString &caption, const QString &start) override
    {
        directoryQuestions << caption + QLatin1Char('|') + start;
        return directoryAnswer;
    }
    QStringList choosePackageFiles(QWidget *, const QString &start) override
    {
        fileQuestions << start;
        return fileAnswer;
    }
    int messageBox(int level,
                   QWidget *,
                   const QString &caption,
                   const QString &heading,
                   const QString &text,
                   int button0,
                   int button1,
                   int button2) override
    {
        boxes << QStringLiteral("%1|%2|%3|%4|%5,%6,%7")
                         .arg(level)
                         .arg(caption, heading, text)
                         .arg(button0)
                         .arg(button1)
                         .arg(button2);
        headings << heading;
        // Answers are used up front first; once the list is empty, further boxes are answered with
        // Ok.
        return boxAnswers.isEmpty() ? int(AmbrelDialog::Ok) : boxAnswers.takeFirst();
    }
    int askOverwrite(const QString &caption, const QString &text) override
    {
        overwriteQuestions << caption + QLatin1Char('|') + text;
        // Runs after the question is recorded and before the answer is taken, so the hook can
        // still change overwriteAnswers.
        if (duringQuestion)
            duringQuestion();
        return overwriteAnswers.isEmpty() ? 0 : overwriteAnswers.takeFirst();
    }

    // This and fileAnswer are given again on each call, unlike the two answer lists below, which
    // shrink.
    QString directoryAnswer;
    QStringList fileAnswer;
    QList<int> boxAnswers;
    QList<int> overwriteAnswers;
    std::function<void()> duringQuestion;

    QStringList directoryQuestions;
    QStringList fileQuestions;
    QStringList boxes;
    QStringList headings;
    QStringList overwriteQuestions;
};

// A main window that keeps the notes it is asked to show.
class NoteKeepingMainWindow : public NullPackagesMainWindow
{
public:
    void showNote(const QString &text) override { notes << text; }
    bool closeSolution(const QString &reason) override
    {
        calls << QStringLiteral("close ") + reason;
        return true;
    }
    void openSolution(const QString &file) override { calls << QStringLiteral("open ") + file; }
    void viewPackages() override { calls << QStringLiteral("packages page"); }

    QStringList notes;
    // Closing, opening and showing the packages page share one list, so their order can be
    // checked.
    QStringList calls;
};
