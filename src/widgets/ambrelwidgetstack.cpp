/*
 * Hides the previous child, then announces, shows, raises and sizes the new one; a widget with
 * another parent is ignored.
 */
#include "widgets/ambrelwidgetstack.h"

AmbrelWidgetStack::AmbrelWidgetStack(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : Q3WidgetStack(parent, name, flags)
{}

void AmbrelWidgetStack::raiseWidget(QWidget *widget)
{
    if (widget && widget->parentWidget() != this)
        return;
    if (widget == m_visible)
        return;
    // The old widget may have moved to another parent since.
    if (m_visible && m_visible->parentWidget() == this)
        m_visible->hide();
    m_visible = widget;
    if (!widget)
        return;
    emit aboutToShow(widget);
    widget->show();
    widget->raise();
    widget->resize(size());
}
