/*
 * Makes a widget the action's default widget and watches it through an event filter, which turns
 * its close event into widgetClosed().
 */
#include "widgets/qtxsinglewidgetaction.h"

#include <QEvent>

namespace QTx {

SingleWidgetAction::SingleWidgetAction(QWidget *widget)
    : SingleWidgetAction(widget, widget ? widget->parent() : nullptr)
{}

SingleWidgetAction::SingleWidgetAction(QWidget *widget, QObject *parent)
    : QWidgetAction(parent)
{
    // QWidgetAction takes ownership of the widget, so it is deleted along with the action.
    setDefaultWidget(widget);
    if (widget)
        widget->installEventFilter(this);
}

bool SingleWidgetAction::eventFilter(QObject *object, QEvent *event)
{
    // The signal comes before the widget handles the close, which it may still refuse.
    if (object == defaultWidget() && event->type() == QEvent::Close)
        emit widgetClosed();
    return QWidgetAction::eventFilter(object, event);
}

int insertSingleWidgetAction(QWidget *menu, QWidget *widget, int index)
{
    auto *action = new SingleWidgetAction(widget, menu);
    if (menu)
        menu->addAction(action);
    return index;
}

} // namespace QTx
