/*
 * Fills a dock window with a stack of pages, one of which raiseWidget() brings to the front by its
 * id.
 */
#include "scriptwindows/scriptwindow.h"

#include "compat/q3widgetstack.h"

#include <QVBoxLayout>

ScriptWindow::ScriptWindow(QWidget *parent, const char *name)
    : AmbrelDockWindow(parent)
    , m_stack(new Q3WidgetStack(this, "ScriptWindowStack"))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

void ScriptWindow::raiseWidget(int id)
{
    m_stack->raiseWidget(id);
    // Typing goes straight to the visible page; with none visible the focus stays put.
    if (QWidget *page = m_stack->visibleWidget())
        page->setFocus(Qt::OtherFocusReason);
}
