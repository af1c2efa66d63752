#include "mainwindow/windows/toolbarwrap.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>

ToolBarWrap::ToolBarWrap(QMainWindow *window, QToolBar *kept)
    : QObject(window)
    , m_window(window)
    , m_kept(kept)
{
    window->installEventFilter(this);
    for (QToolBar *bar : window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        bar->installEventFilter(this);
}

bool ToolBarWrap::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        // A tool bar made later is watched too, once it is one: its showing and hiding change
        // the line.
        if (auto *bar = qobject_cast<QToolBar *>(static_cast<QChildEvent *>(event)->child()))
            bar->installEventFilter(this);
        break;
    case QEvent::Resize:
        // The window's new size, before its layout places the tool bars for it.
        if (watched == m_window) {
            fit();
            break;
        }
        Q_FALLTHROUGH();
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        // A tool bar shown or hidden, or a layout asked for: later, never inside the layout's
        // own work, as a break changed while the main window lays out its tool bars pulls
        // the rows from under it.
        if ((watched == m_window || qobject_cast<QToolBar *>(watched)) && !m_scheduled) {
            m_scheduled = true;
            QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_scheduled = false;
                        fit();
                        // Outside any layout now: the window takes the new lines at once.
                        if (QLayout *layout = m_window->layout())
                            layout->activate();
                    },
                    Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return false;
}

int ToolBarWrap::wantedWidth() const
{
    const int spacing
            = m_window->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, m_window)
              + 2 * m_window->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, m_window);
    int width = m_kept->sizeHint().width() + spacing;
    // The others that stay on the first line of the top edge: the highest ones.
    int top = -1;
    QList<QToolBar *> line;
    for (QToolBar *bar :
         m_window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar == m_kept || bar->isHidden() || bar->isFloating()
            || m_window->toolBarArea(bar) != Qt::TopToolBarArea)
            continue;
        if (top < 0 || bar->y() < top) {
            top = bar->y();
            line.clear();
        }
        if (bar->y() == top)
            line << bar;
    }
    for (QToolBar *bar : qAsConst(line))
        width += bar->sizeHint().width() + spacing;
    return width;
}

void ToolBarWrap::fit()
{
    // A window that was shown and is hidden has no line to fit (and one going away is no main
    // window any more while its children hide). Before its first showing the window is fitted
    // to the size it opens with.
    const bool hiddenAfterShowing
            = !m_window->isVisible() && m_window->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (m_fitting || hiddenAfterShowing || !m_kept || m_kept->isHidden() || m_kept->isFloating()
        || m_window->toolBarArea(m_kept) != Qt::TopToolBarArea)
        return;
    m_fitting = true;
    const QMargins margins = m_window->contentsMargins();
    const int room = m_window->width() - margins.left() - margins.right();
    const bool broken = m_window->toolBarBreak(m_kept);
    const bool wanted = wantedWidth() > room;
    if (wanted && !broken)
        m_window->insertToolBarBreak(m_kept);
    else if (!wanted && broken)
        m_window->removeToolBarBreak(m_kept);
    m_fitting = false;
}
