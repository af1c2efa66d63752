#pragma once

#include "widgets/qtxsinglewidgetaction.h"

// A menu title row as an action; keyboard navigation passes over it.
class MenuTitleAction : public QTx::SingleWidgetAction
{
    Q_OBJECT

public:
    MenuTitleAction(const QString &text, QWidget *parent);
};
