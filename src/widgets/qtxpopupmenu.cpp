/*
 * Passes parent and name on to Q3PopupMenu and adds no behaviour.
 */
#include "widgets/qtxpopupmenu.h"

namespace QTx {

PopupMenu::PopupMenu(QWidget *parent, const char *name)
    : Q3PopupMenu(parent, name)
{}

} // namespace QTx
