#include "widgets/matchlistboxitem.h"

#include "compat/q3listbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {
const int iconGap = 4;
const int textMargin = 3;
} // namespace

MatchListBoxItem::MatchListBoxItem(Q3ListBox *listBox, const MatchData &match)
    : Q3ListBoxItem(listBox)
    , m_match(match)
{
    setText(match.text);
}

int MatchListBoxItem::height(const Q3ListBox *listBox) const
{
    if (!listBox)
        return 0;
    const int textHeight = listBox->fontMetrics().lineSpacing() + 2;
    return qMax(qMax(textHeight, m_match.icon.height() + 2), QApplication::globalStrut().height());
}

int MatchListBoxItem::width(const Q3ListBox *listBox) const
{
    if (!listBox)
        return 0;
    QFont bold = listBox->font();
    bold.setBold(true);
    const int iconWidth = m_match.icon.isNull() ? 0 : m_match.icon.width() + iconGap;
    return textMargin * 2 + iconWidth + QFontMetrics(bold).horizontalAdvance(text());
}

void MatchListBoxItem::paint(QPainter *painter)
{
    Q3ListBox *box = listBox();
    if (!box)
        return;
    const int rowHeight = height(box);
    int x = textMargin;
    if (!m_match.icon.isNull()) {
        painter->drawPixmap(x, (rowHeight - m_match.icon.height()) / 2, m_match.icon);
        x += m_match.icon.width() + iconGap;
    }
    const QString shown = text();
    const int start = qBound(0, m_match.matchPosition, shown.size());
    const int length = m_highlight ? qBound(0, m_match.matchLength, shown.size() - start) : 0;
    const QString parts[3]
            = {shown.left(start), shown.mid(start, length), shown.mid(start + length)};
    const QFont normal = painter->font();
    QFont bold = normal;
    bold.setBold(true);
    for (int part = 0; part < 3; ++part) {
        if (parts[part].isEmpty())
            continue;
        painter->setFont(part == 1 ? bold : normal);
        const QFontMetrics metrics = painter->fontMetrics();
        painter->drawText(x, (rowHeight - metrics.height()) / 2 + metrics.ascent(), parts[part]);
        x += metrics.horizontalAdvance(parts[part]);
    }
    painter->setFont(normal);
}
