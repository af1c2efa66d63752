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
    if (!currentEvent || !m_widget)
        return;
    QToolTip::showText(currentEvent->globalPos(), text, m_widget, rect);
}

bool ToolTip::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // Only for the widget it watches, while that widget lives.
        if (currentEvent || object != m_widget.data())
            return true;
        auto *help = static_cast<QHelpEvent *>(event);
        currentEvent = help;
        // The owner's answer may run events that close the widget, and this tip with it:
        // nothing of either is touched once they are gone.
        const QPointer<ToolTip> alive(this);
        maybeTip(help->pos());
        if (alive)
            currentEvent = nullptr;
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        QToolTip::hideText();
    return QObject::eventFilter(object, event);
}

} // namespace QTx
