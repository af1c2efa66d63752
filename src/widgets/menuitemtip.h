#pragma once

#include "widgets/qtxtooltip.h"

// Shows a menu item's tool tip when it says more than the item's own text.
class MenuItemTip : public QTx::ToolTip
{
public:
    using QTx::ToolTip::ToolTip;

    // The item text as the tool tip is compared with: without "...", without mnemonic
    // ampersands ("&&" stays one "&"), trimmed.
    static QString comparisonText(const QString &itemText);

protected:
    void maybeTip(const QPoint &position) override;
};
