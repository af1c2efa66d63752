#pragma once

#include "compat/q3listboxitem.h"

// A group title in a list box: bold, centred text on a pale bar across the visible width.
// Its maker normally makes it not selectable.
class ListBoxTitle : public Q3ListBoxText
{
public:
    using Q3ListBoxText::Q3ListBoxText;

    int width(const Q3ListBox *listBox) const override;

protected:
    void paint(QPainter *painter) override;
};
