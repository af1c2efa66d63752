#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWindow>
#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <utility>

// Calls done() once the window's first exposure has been painted and handed to the display:
// the filter lets the window handle that exposure (Qt paints and flushes a widget window
// within its handling) and then calls back. Header-only, so that the bare window the start-up
// benchmark holds ours against (bench/ambrel/emptywindow.cpp) is timed by the same code.
class FirstPaintFilter : public QObject
{
public:
    FirstPaintFilter(QWindow *window, std::function<void()> done)
        : m_done(std::move(done))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() != QEvent::Expose || !window || !window->isExposed() || !m_done)
            return false;
        window->removeEventFilter(this);
        static_cast<QObject *>(window)->event(event);
        std::function<void()> done = std::move(m_done);
        m_done = nullptr;
        done();
        return true;
    }

private:
    std::function<void()> m_done;
};

// With AMBREL_REPORT_FIRST_PAINT set, a program writes "first paint: <what it shows>" on its
// standard error at its main window's first paint; the start-up benchmark waits for the line.
inline bool firstPaintReportWanted()
{
    return qEnvironmentVariableIsSet("AMBREL_REPORT_FIRST_PAINT");
}

inline void reportFirstPaint(const QString &shown)
{
    std::fprintf(stderr, "first paint: %s\n", qPrintable(shown));
    std::fflush(stderr);
}
