#pragma once

// A real X display (Debian's Xvfb) for the length of a test, for programs that are driven from
// outside as a user drives them: keys and clicks through xdotool, pictures through xwd. The
// server picks a free display number itself and reports it (-displayfd), which is also its
// readiness signal, so tests running side by side never share a display. Every test and
// benchmark that needs a display starts it here.
//
// The server runs as a desktop's does, without resetting when its last client leaves
// (-noreset): a bare server resets then and hangs up on a client that connects meanwhile, so
// that a program started just after another one ended (the crash reporter after the crash, a
// program started again, a program that starts while the test's xdotool leaves) could not
// open its display, or lost it during its start.

#include "testchildprocess.h"
#include "testdeadlines.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QThread>

class XvfbDisplay
{
public:
    explicit XvfbDisplay(const QString &geometry = QStringLiteral("1600x1000x24"))
    {
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"),
                        QStringLiteral("1"),
                        QStringLiteral("-screen"),
                        QStringLiteral("0"),
                        geometry,
                        QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"),
                        QStringLiteral("-noreset")});
        QDeadlineTimer deadline(childDeadlineMs);
        QByteArray output;
        while (!deadline.hasExpired() && !output.contains('\n')) {
            if (!m_server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                break;
            output += m_server.readAllStandardOutput();
        }
        bool ok = false;
        const int number = output.trimmed().toInt(&ok);
        if (ok)
            m_name = QStringLiteral(":%1").arg(number);
    }

    ~XvfbDisplay()
    {
        m_server.kill();
        m_server.waitForFinished(childDeadlineMs);
    }

    bool isReady() const { return !m_name.isEmpty(); }
    // Ends the server at once, as a display does that goes away under its programs.
    void kill()
    {
        m_server.kill();
        m_server.waitForFinished(childDeadlineMs);
    }
    // ":N", for DISPLAY.
    QString name() const { return m_name; }

    // Runs xdotool on this display; its standard output, trimmed. ok tells whether it ran and
    // succeeded.
    QString xdotool(const QStringList &arguments, bool *ok = nullptr) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        const bool ran = tool.waitForFinished(childDeadlineMs)
                         && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        if (ok)
            *ok = ran;
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // The geometry of a window, by its id, as xdotool gives it; empty when it has none.
    QRect windowGeometry(const QString &window) const
    {
        const QString text
                = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        QRect rect;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const QString value = line.section(QLatin1Char('='), 1);
            if (line.startsWith(QLatin1String("X=")))
                rect.moveLeft(value.toInt());
            else if (line.startsWith(QLatin1String("Y=")))
                rect.moveTop(value.toInt());
            else if (line.startsWith(QLatin1String("WIDTH=")))
                rect.setWidth(value.toInt());
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                rect.setHeight(value.toInt());
        }
        return rect;
    }

    // The windows that xdotool's search finds with these criteria ("--onlyvisible", "--pid"
    // and a process, ...), by their ids.
    QStringList searchWindows(const QStringList &criteria) const
    {
        return xdotool(QStringList{QStringLiteral("search")} + criteria)
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The first visible window whose name matches the pattern, once one exists; empty when
    // none came before the deadline (or the program the caller watches ended first).
    QString waitForWindow(const QString &pattern, const QProcess *program = nullptr) const
    {
        QDeadlineTimer deadline(childDeadlineMs);
        while (!deadline.hasExpired()) {
            const QStringList found = searchWindows(
                    {QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
            if (!found.isEmpty())
                return found.first();
            if (program && program->state() == QProcess::NotRunning)
                return QString();
            QThread::msleep(100);
        }
        return QString();
    }

    // Gives the window the keyboard focus and types the keys (xdotool's names: "ctrl+q").
    bool sendKeys(const QString &window, const QStringList &keys) const
    {
        bool ok = false;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, &ok);
        if (!ok)
            return false;
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys, &ok);
        return ok;
    }

    // Gives the window the keyboard focus and types the text as a user would.
    bool typeText(const QString &window, const QString &text) const
    {
        bool ok = false;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, &ok);
        if (!ok)
            return false;
        xdotool({QStringLiteral("type"), QStringLiteral("--clearmodifiers"), text}, &ok);
        return ok;
    }

    // Saves a picture of the whole screen, or of one window (for a failing test to keep; a
    // dialog shows black in a picture of the whole screen).
    bool screenshot(const QString &file, const QString &window = QString()) const
    {
        QProcess xwd;
        xwd.setStandardOutputFile(file);
        return runXwd(xwd,
                      window.isEmpty() ? QStringList{QStringLiteral("-root")}
                                       : QStringList{QStringLiteral("-id"), window});
    }

    // The window's picture as xwd writes it; empty when xwd failed.
    QByteArray picture(const QString &window) const
    {
        QProcess xwd;
        if (!runXwd(xwd, {QStringLiteral("-id"), window}))
            return QByteArray();
        return xwd.readAllStandardOutput();
    }

    // A program driven from outside gives no sign that it has handled a key or a click; what
    // it draws is the sign. Waits until the window's picture differs from the one taken
    // before the input (when one is given) and then stays the same for half a second. False
    // when that did not happen before the deadline.
    bool waitForSteadyPicture(const QString &window, const QByteArray &before = QByteArray()) const
    {
        constexpr int stepMs = 125;
        constexpr int steadySteps = 4;
        QDeadlineTimer deadline(eventDeadlineMs);
        bool changed = before.isEmpty();
        QByteArray last = picture(window);
        int steady = 0;
        while (!deadline.hasExpired()) {
            QTest::qWait(stepMs);
            const QByteArray now = picture(window);
            if (now.isEmpty())
                return false;
            changed = changed || now != before;
            steady = now == last ? steady + 1 : 0;
            last = now;
            if (changed && steady >= steadySteps)
                return true;
        }
        return false;
    }

private:
    bool runXwd(QProcess &xwd, const QStringList &arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        xwd.setProcessEnvironment(environment);
        xwd.start(QStringLiteral("xwd"), arguments + QStringList{QStringLiteral("-silent")});
        return xwd.waitForFinished(childDeadlineMs) && xwd.exitStatus() == QProcess::NormalExit
               && xwd.exitCode() == 0;
    }

    TestChildProcess m_server;
    QString m_name;
};
