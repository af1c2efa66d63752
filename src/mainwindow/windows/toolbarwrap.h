#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class QMainWindow;
class QToolBar;

// Keeps one tool bar of a main window's top edge whole: while the tool bars of its line want
// more room than the window is wide, it starts a line of its own; once they fit again it goes
// back to the end of the line. A squeezed tool bar would hide its buttons behind its "»".
class ToolBarWrap : public QObject
{
    Q_OBJECT

public:
    // Watches the window's size and its tool bars' showing and hiding; the wrap belongs to the
    // window.
    ToolBarWrap(QMainWindow *window, QToolBar *kept);

    // Breaks the line before the kept tool bar, or joins it again, as the room says. The
    // window's events ask for it once their turn in the event loop has passed.
    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The width the kept tool bar and the others of the top line ask for, side by side.
    int wantedWidth() const;

    QMainWindow *m_window;
    QPointer<QToolBar> m_kept;
    bool m_fitting = false;
    bool m_scheduled = false;
};
