/*
 * Draws one row of a font list: the family name in the painter's current font, then fixed sample
 * letters in the family itself. The QFont is made on first need, by paint or an earlier createFont
 * call, and the item owns it until destroyed. Before that font() is null and symbol stays false.
 */
#include "widgets/fontlistitem.h"

#include "compat/q3listbox.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int ItemHeight = 20;

// Families whose glyphs are pictures rather than letters.
bool isSymbolFamily(const QString &family)
{
    static const char *const markers[] = {"Ornaments",
                                          "Wingdings",
                                          "Webdings",
                                          "Dingbats",
                                          "Symbol",
                                          "Marlett",
                                          "Monotype Sorts",
                                          "Outlook",
                                          "Giddyup Thangs",
                                          "SuppOrnaments",
                                          "Carta",
                                          "Almanac"};
    for (const char *marker : markers)
        if (family.contains(QLatin1String(marker)))
            return true;
    return false;
}

// Centres a text line in the 20 pixel row: ascent 12, leading 1 and line spacing 16 give 12 + 1 +
// 2 = 15, while a line taller than the row moves up.
int centredBaseline(const QFontMetrics &fm)
{
    return fm.ascent() + fm.leading() - (fm.lineSpacing() - ItemHeight) / 2;
}

} // namespace

FontListItem::FontListItem(const QString &family, FontCombo *combo, bool isRecent)
    : recent(isRecent)
    , m_family(family)
    , m_combo(combo)
{
    setText(family);
}

FontListItem::~FontListItem()
{
    delete m_font;
}

void FontListItem::createFont()
{
    if (m_font)
        return;
    m_font = new QFont(m_family);
    symbol = isSymbolFamily(m_family);
    m_font->setPointSize(12);
}

int FontListItem::height(const Q3ListBox *) const
{
    return ItemHeight;
}

int FontListItem::width(const Q3ListBox *lb) const
{
    return Q3ListBoxItem::width(lb);
}

void FontListItem::paint(QPainter *p)
{
    createFont();
    // Replaces the point size set by createFont, so the sample's size does not vary with screen
    // resolution.
    m_font->setPixelSize(12);

    const QFontMetrics listMetrics(p->font());
    const int nameWidth = listMetrics.horizontalAdvance(m_family);
    p->drawText(3, centredBaseline(listMetrics), text());

    p->save();
    p->setFont(*m_font);
    // Leaves 10 pixels after the name, which itself starts at 3.
    p->drawText(
            nameWidth + 13, centredBaseline(QFontMetrics(*m_font)), QStringLiteral("ABCDEFGHI"));
    p->restore();

    // An item outside a list has no viewport to take the line width from.
    if (separator && listBox()) {
        const int w = listBox()->viewport()->width();
        p->save();
        p->setPen(listBox()->palette().color(QPalette::Mid));
        p->drawLine(0, ItemHeight - 1, w, ItemHeight - 1);
        p->drawLine(0, ItemHeight - 3, w, ItemHeight - 3);
        p->restore();
    }
}
