#pragma once

#include "compat/q3listboxitem.h"
#include "foundation/matchiterator.h"

class Q3ListBox;
class QPainter;

// A row of a narrowing choice list: one match, its icon and its text with the typed part
// drawn in bold.
class MatchListBoxItem : public Q3ListBoxItem
{
public:
    enum { RTTI = 0x4d61 };

    MatchListBoxItem(Q3ListBox *listBox, const MatchData &match);

    const MatchData &match() const { return m_match; }
    // Whether the matched part is drawn in bold (on unless switched off).
    void setCustomHighlighting(bool enable) { m_highlight = enable; }
    bool customHighlighting() const { return m_highlight; }

    int height(const Q3ListBox *listBox) const override;
    int width(const Q3ListBox *listBox) const override;
    int rtti() const override { return RTTI; }

protected:
    void paint(QPainter *painter) override;

private:
    MatchData m_match;
    bool m_highlight = true;
};
