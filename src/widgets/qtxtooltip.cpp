#include "widgets/qtxtooltip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace QTx {

ToolTip::ToolTip(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    if (widget)
        widget->installEventFilter(this);
}

void ToolTip::tip(const QRect &rect, const QString &text)
{
    if (!currentEvent)
        return;
    QToolTip::showText(currentEvent->globalPos(), text, m_widget, rect);
}

bool ToolTip::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        if (currentEvent)
            return true;
        auto *help = static_cast<QHelpEvent *>(event);
        currentEvent = help;
        maybeTip(help->pos());
        currentEvent = nullptr;
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        QToolTip::hideText();
    return QObject::eventFilter(object, event);
}

} // namespace QTx
