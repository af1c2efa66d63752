#include "widgets/menutitleaction.h"

#include "widgets/menutitle.h"

MenuTitleAction::MenuTitleAction(const QString &text, QWidget *parent)
    : QTx::SingleWidgetAction(new MenuTitle(text, parent), parent)
{
    setSeparator(true);
}
