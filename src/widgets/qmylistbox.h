#pragma once

#include "compat/q3listbox.h"

// The list of the undo and redo drop-downs (the body of a QUndoWidget, its parent). Moving
// the pointer over row i selects rows 0 to i and updates the parent's count label; a left
// release over a row emits selected(int) with that row and closes the popup menu the undo
// widget sits in. A press does nothing, so it neither selects nor takes the focus.
class QMyListBox : public Q3ListBox
{
public:
    using Q3ListBox::Q3ListBox;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};
