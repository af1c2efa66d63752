#pragma once

#include "compat/q3listboxitem.h"

// A thin line between groups of list box entries; it can never be chosen.
class ListBoxSeparator : public Q3ListBoxText
{
public:
    explicit ListBoxSeparator(Q3ListBox *listBox);

    int width(const Q3ListBox *listBox) const override;

protected:
    void paint(QPainter *painter) override;
};
