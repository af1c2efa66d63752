/*
 * Maps integer ids to child widgets and keeps one of them filling the contents rectangle. The id
 * overload of raiseWidget looks the widget up and hands it to the widget overload, which swaps the
 * visible one. The map and m_visible hold QPointers, so a widget deleted elsewhere reads as null.
 */
#include "compat/q3widgetstack.h"

#include <QChildEvent>

Q3WidgetStack::Q3WidgetStack(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : Q3Frame(parent, name, flags)
{
    setFrameStyle(QFrame::NoFrame);
}

int Q3WidgetStack::addWidget(QWidget *widget, int id)
{
    if (!widget)
        return -1;
    // A widget added again gives up its old id first, so passing the same id keeps it, while -1
    // yields a new one.
    const int existing = this->id(widget);
    if (existing != -1)
        m_widgets.remove(existing);
    if (id == -1 || m_widgets.contains(id)) {
        // Automatic ids count down from -2, since -1 means none; ids a caller already took are
        // stepped over.
        while (m_widgets.contains(m_nextAutoId))
            --m_nextAutoId;
        id = m_nextAutoId--;
    }
    m_widgets.insert(id, widget);
    if (widget->parentWidget() != this)
        widget->setParent(this);
    if (widget != m_visible)
        widget->hide();
    return id;
}

void Q3WidgetStack::removeWidget(QWidget *widget)
{
    const int key = id(widget);
    if (key != -1)
        m_widgets.remove(key);
    if (widget && widget == m_visible)
        m_visible = nullptr;
}

QWidget *Q3WidgetStack::widget(int id) const
{
    return m_widgets.value(id);
}

int Q3WidgetStack::id(QWidget *widget) const
{
    if (!widget)
        return -1;
    for (auto it = m_widgets.constBegin(); it != m_widgets.constEnd(); ++it) {
        if (it.value() == widget)
            return it.key();
    }
    return -1;
}

void Q3WidgetStack::raiseWidget(int id)
{
    if (QWidget *w = widget(id))
        raiseWidget(w);
}

void Q3WidgetStack::raiseWidget(QWidget *widget)
{
    if (!widget || widget->parentWidget() != this || widget == m_visible)
        return;
    if (m_visible && m_visible->parentWidget() == this)
        m_visible->hide();
    // Set before the signals, so a slot that asks visibleWidget() already gets the new widget.
    m_visible = widget;
    const int key = id(widget);
    // A child that was never added can be raised too; having no id, it sends only the widget
    // signal.
    if (key != -1)
        emit aboutToShow(key);
    emit aboutToShow(widget);
    widget->setGeometry(contentsRect());
    widget->show();
    widget->raise();
}

void Q3WidgetStack::raiseNone()
{
    if (m_visible && m_visible->parentWidget() == this)
        m_visible->hide();
    m_visible = nullptr;
}

QSize Q3WidgetStack::largestHint(QSize (QWidget::*hint)() const) const
{
    // Hidden widgets count too: hints of 100x20 and 60x50 give 100x50, whichever is raised.
    QSize size(0, 0);
    for (const QPointer<QWidget> &w : m_widgets) {
        if (w)
            size = size.expandedTo((w->*hint)());
    }
    return size;
}

QSize Q3WidgetStack::sizeHint() const
{
    return largestHint(&QWidget::sizeHint);
}

QSize Q3WidgetStack::minimumSizeHint() const
{
    return largestHint(&QWidget::minimumSizeHint);
}

void Q3WidgetStack::resizeEvent(QResizeEvent *event)
{
    Q3Frame::resizeEvent(event);
    if (m_visible && m_visible->parentWidget() == this)
        m_visible->setGeometry(contentsRect());
}

void Q3WidgetStack::childEvent(QChildEvent *event)
{
    Q3Frame::childEvent(event);
    if (event->removed()) {
        // A widget that leaves the stack is forgotten, whatever id it had.
        for (auto it = m_widgets.begin(); it != m_widgets.end();) {
            // A child being destroyed has already cleared its QPointer, so null entries are swept
            // as well.
            if (!it.value() || it.value() == event->child())
                it = m_widgets.erase(it);
            else
                ++it;
        }
        if (m_visible == event->child())
            m_visible = nullptr;
    }
}
