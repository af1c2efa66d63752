#include "widgets/menuitemtip.h"

#include "widgets/ambrelpopupmenu.h"

#include <QAction>

QString MenuItemTip::comparisonText(const QString &itemText)
{
    QString text = itemText;
    text.remove(QStringLiteral("..."));
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                result += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        result += text.at(i);
    }
    return result.trimmed();
}

void MenuItemTip::maybeTip(const QPoint &position)
{
    auto *menu = qobject_cast<AmbrelPopupMenu *>(parent());
    if (!menu)
        return;
    QAction *action = menu->actionAt(position);
    if (!action || action->toolTip().isEmpty())
        return;
    // Qt gives an action without a tool tip its text as tool tip; that says nothing more.
    const QString toolTip = action->toolTip();
    if (toolTip != comparisonText(action->text()))
        tip(menu->rect(), toolTip);
}
