#pragma once

#include "compat/q3listbox.h"

// The kit's pick list: the choice popup of property rows, the completion popup, narrowing
// lists. A top-level popup box hides when pressed outside itself; a box that fits its contents
// asks for no minimum size of its own and widens itself to its entries when shown.
class AmbrelListBox : public Q3ListBox
{
    Q_OBJECT

public:
    using Q3ListBox::Q3ListBox;

    // Set by the code that makes the box; the completion popup sets it.
    bool fitsContents = false;

    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// Move the current entry and the top entry by one page of visible entries, within the list.
void listBoxPageDown(Q3ListBox *box);
void listBoxPageUp(Q3ListBox *box);
