#pragma once

#include "compat/q3popupmenu.h"

namespace QTx {

// The base of the framework's popup menus.
class PopupMenu : public Q3PopupMenu
{
    Q_OBJECT

public:
    explicit PopupMenu(QWidget *parent = nullptr, const char *name = nullptr);
};

} // namespace QTx
