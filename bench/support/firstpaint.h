#pragma once

// A whole program timed from exec to the first paint of its main window on a private Xvfb, as
// a user meets it: ambrel reports its first paint (AMBREL_REPORT_FIRST_PAINT) with what the
// window shows then, which is checked; a program that reports nothing is timed to its window's
// appearance on the display. Each start gets a fresh home unless it names one.

#include "../tests/support/xvfbdisplay.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

// One kind of start: the program, its arguments, the window's title and what the program must
// report its window shows at the first paint. A program that reports no paint (shows empty) is
// timed to its window's appearance under the title, a regular expression; one with a home of
// its own keeps it from start to start (a warm start).
struct ProgramStart
{
    const char *name;
    QString program;
    QStringList arguments;
    QString title;
    QString shows;
    QString home = QString();
};

// The time in ms from the timer's start until a visible window titled by the pattern shows;
// negative when the program ends first or after two minutes.
inline double timeToWindow(XvfbDisplay &display,
                           const QString &pattern,
                           const QProcess &process,
                           const QElapsedTimer &timer)
{
    while (timer.elapsed() < 120000 && process.state() != QProcess::NotRunning) {
        const QStringList found = display.searchWindows(
                {QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
        if (!found.isEmpty())
            return timer.nsecsElapsed() / 1e6;
        QThread::msleep(10);
    }
    return -1;
}

// Starts the program with a fresh home and times exec to its report of the first paint; then
// checks the report and the window, and ends the program. The time in ms, or a negative number
// with the problem in error. With size, the window's size as the display has it ("1440x900").
inline double timeFirstPaint(XvfbDisplay &display,
                             const ProgramStart &start,
                             QString *error,
                             QString *size = nullptr)
{
    QTemporaryDir fresh;
    const QString home = start.home.isEmpty() ? fresh.path() : start.home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("DREVON_ROOT_USER_DIR"), home + "/user");
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/config");
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("AMBREL_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    const QByteArray marker("first paint: ");
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    process.start(start.program, start.arguments);
    if (start.shows.isEmpty()) {
        const double ms = timeToWindow(display, start.title, process, timer);
        if (ms < 0)
            *error = QStringLiteral("%1: no window titled %2").arg(start.name, start.title);
        process.kill();
        process.waitForFinished(60000);
        return ms;
    }
    double ms = -1;
    int line = -1;
    while (timer.elapsed() < 120000) {
        line = output.indexOf(marker);
        if (line >= 0 && output.indexOf('\n', line) > line) {
            ms = timer.nsecsElapsed() / 1e6;
            break;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(100);
        output += process.readAllStandardError();
    }
    if (ms < 0) {
        *error = QStringLiteral("%1 reported no first paint: %2")
                         .arg(start.name, QString::fromLocal8Bit(output));
    } else {
        const int from = line + marker.size();
        const QString shows
                = QString::fromUtf8(output.mid(from, output.indexOf('\n', from) - from));
        if (shows != start.shows) {
            *error = QStringLiteral("%1 showed \"%2\" at its first paint, not \"%3\"")
                             .arg(start.name, shows, start.shows);
            ms = -1;
        } else {
            const QString window = display.waitForWindow(start.title, &process);
            if (window.isEmpty()) {
                *error = QStringLiteral("%1: no window titled %2").arg(start.name, start.title);
                ms = -1;
            } else if (size) {
                const QRect geometry = display.windowGeometry(window);
                *size = QStringLiteral("%1x%2").arg(geometry.width()).arg(geometry.height());
            }
        }
    }
    process.kill();
    process.waitForFinished(60000);
    return ms;
}
