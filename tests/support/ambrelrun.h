#pragma once

// The environment's program as a user runs it, for the tests that drive it from outside: its
// own home and settings on a test display. Include after the test directory's testpaths.h.
#include "xvfbdisplay.h"

#include "foundation/productinfo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace AmbrelRun {

inline const QString program = QStringLiteral(PROJECT_BINARY_DIR "/bin/ambrel");
// A realistic solution of the project's own: two projects, a nested solution, C sources.
inline const QString blinkySolution
        = QStringLiteral(PROJECT_SOURCE_DIR "/tests/explorer/solutions/blinky");

// A small C solution of one project whose main.c has one error and one warning.
inline const QString calcSolution
        = QStringLiteral(PROJECT_SOURCE_DIR "/tests/ambrel/solutions/calc");

// Copies the files below from into to, each writable by the user (the sources may be
// read-only in a checkout).
inline bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            return false;
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
    return true;
}

// A user's run of the program: its own home and settings, on the test's display.
class ProgramRun
{
public:
    ProgramRun(const XvfbDisplay &display, const QString &home)
        : m_display(display)
        , m_home(home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("DREVON_ROOT_USER_DIR"), home + "/user");
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + "/runtime");
        QDir().mkpath(home + "/runtime");
        QFile::setPermissions(home + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // In the sanitizer build the fault must reach breakpad's handler, not the sanitizer's;
        // the program's own leaks are the unit tests' business.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           QStringLiteral("handle_segv=0:detect_leaks=0"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }

    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(childDeadlineMs);
        }
    }

    bool start(const QStringList &arguments)
    {
        m_process.start(program, arguments);
        return m_process.waitForStarted(childDeadlineMs);
    }

    // The main window, once it shows. When it does not, the log says what the display showed
    // instead and a picture of the screen is kept.
    QString waitForWindow()
    {
        const QString window
                = m_display.waitForWindow(QString::fromLatin1(productFullName()), &m_process);
        if (window.isEmpty())
            reportMissingWindow();
        return window;
    }

    // The ids of the windows the program shows now.
    QStringList visibleWindows() const
    {
        return m_display.searchWindows({QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--pid"),
                                        QString::number(m_process.processId())});
    }

    // Waits until the program shows so many visible windows: its main window and the popups
    // and dialogs it has open. False when they never came to that before the deadline.
    bool waitForVisibleWindows(int count) const
    {
        QDeadlineTimer deadline(childDeadlineMs);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            if (visibleWindows().size() == count)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    bool waitForEnd() { return m_process.waitForFinished(childDeadlineMs); }
    QProcess &process() { return m_process; }
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }
    QString crashFolder() const { return m_home + "/user/KORVEL Quillbay/v3/crashes"; }

    // Keeps a picture of the screen for a failing check.
    void keepScreenshot(const QString &name) const
    {
        QDir().mkpath(QStringLiteral(TESTS_BINARY_DIR "/screenshots"));
        m_display.screenshot(QStringLiteral(TESTS_BINARY_DIR "/screenshots/") + name + ".xwd");
    }

private:
    void reportMissingWindow() const
    {
        QString report = m_process.state() == QProcess::Running
                                 ? QStringLiteral("the program runs")
                                 : QStringLiteral("the program ended");
        const auto windows = [&](const QStringList &search) {
            QString listed;
            for (const QString &id : m_display.searchWindows(search)) {
                listed += QStringLiteral(" %1 \"%2\"")
                                  .arg(id,
                                       m_display.xdotool({QStringLiteral("getwindowname"), id}));
            }
            return listed.isEmpty() ? QStringLiteral(" none") : listed;
        };
        report += QStringLiteral("; its windows:")
                  + windows({QStringLiteral("--pid"), QString::number(m_process.processId())});
        report += QStringLiteral("; visible windows of the display:")
                  + windows({QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"),
                             QStringLiteral(".")});
        qWarning("no main window: %s", qPrintable(report));
        keepScreenshot(QStringLiteral("main-window-missing"));
        if (m_process.state() == QProcess::Running)
            qWarning("where the program waits:\n%s", qPrintable(stacks()));
    }

    // The stacks of the running program's threads, as gdb sees them.
    QString stacks() const
    {
        QProcess gdb;
        gdb.setProcessChannelMode(QProcess::MergedChannels);
        gdb.start(QStringLiteral("gdb"),
                  {QStringLiteral("-p"),
                   QString::number(m_process.processId()),
                   QStringLiteral("-batch"),
                   QStringLiteral("-nx"),
                   QStringLiteral("-ex"),
                   QStringLiteral("thread apply all bt")});
        if (!gdb.waitForFinished(childDeadlineMs)) {
            gdb.kill();
            gdb.waitForFinished(childDeadlineMs);
        }
        return QString::fromLocal8Bit(gdb.readAll());
    }

    const XvfbDisplay &m_display;
    QString m_home;
    TestChildProcess m_process;
};

// The files a session file lists, in its order: each one's path, or with carets
// "path line:column", and with the scroll position as well "path line:column top line".
// A missing or damaged file gives one line saying so.
inline QStringList
sessionOpenFiles(const QString &path, bool withCarets = false, bool withTopLine = false)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no session file)")};
    QDomDocument document;
    if (!document.setContent(&file))
        return {QStringLiteral("(damaged session file)")};
    QStringList files;
    const QDomNodeList records = document.elementsByTagName(QStringLiteral("SessionOpenFile"));
    for (int i = 0; i < records.size(); ++i) {
        const QDomElement record = records.at(i).toElement();
        QString line = withCarets ? QStringLiteral("%1 %2:%3")
                                            .arg(record.attribute(QStringLiteral("path")),
                                                 record.attribute(QStringLiteral("y")),
                                                 record.attribute(QStringLiteral("x")))
                                  : record.attribute(QStringLiteral("path"));
        if (withTopLine)
            line += QStringLiteral(" top ") + record.attribute(QStringLiteral("top"));
        files << line;
    }
    return files;
}

} // namespace AmbrelRun
