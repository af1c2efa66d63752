#pragma once

#include "compat/q3listboxitem.h"
#include "foundation/matchiterator.h"

class Q3ListBox;
class QPainter;

// A row of a narrowing choice list: one entry's picture, its text with the matched part in
// red, and its detail as a badge at the right edge. The row paints its own background, the
// selection look included.
class MatchListBoxItem : public Q3ListBoxItem
{
public:
    enum { RTTI = 0x4d61 };

    MatchListBoxItem(Q3ListBox *listBox, const MatchData &match);

    const MatchData &match() const { return m_match; }

    // The list box font's line height, or the picture's height when larger, plus 2.
    int height(const Q3ListBox *listBox) const override;
    // The text's width in the list box font plus the 24 pixels before the text.
    int width(const Q3ListBox *listBox) const override;
    int rtti() const override { return RTTI; }

protected:
    void paint(QPainter *painter) override;

private:
    MatchData m_match;
};
