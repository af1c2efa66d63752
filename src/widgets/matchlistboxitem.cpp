#include "widgets/matchlistboxitem.h"

#include "compat/q3listbox.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/listitempainter.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
const int pictureLeft = 4;
const int textLeft = 24;
const int badgeRightGap = 5;
} // namespace

MatchListBoxItem::MatchListBoxItem(Q3ListBox *listBox, const MatchData &match)
    : Q3ListBoxItem(listBox)
    , m_match(match)
{
    setText(match.text);
    setCustomHighlighting(false);
}

int MatchListBoxItem::height(const Q3ListBox *listBox) const
{
    if (!listBox)
        return 0;
    return qMax(listBox->fontMetrics().lineSpacing(), m_match.pixmap.height()) + 2;
}

int MatchListBoxItem::width(const Q3ListBox *listBox) const
{
    if (!listBox)
        return 0;
    return listBox->fontMetrics().horizontalAdvance(m_match.text) + textLeft;
}

void MatchListBoxItem::paint(QPainter *painter)
{
    Q3ListBox *box = listBox();
    if (!box)
        return;
    const QRect row(0,
                    0,
                    qMax(box->visibleWidth(), box->contentsWidth()),
                    qMax(height(box), m_match.pixmap.height()));
    const QPalette palette = box->palette();
    QColor textColor = palette.color(QPalette::Text);
    if (isSelected()) {
        const AmbrelLinearGradient look(AmbrelLinearGradient::FocusSelection);
        look.paintGradient(painter, QRectF(row), true, 0);
        if (look.textColor.isValid())
            textColor = look.textColor;
    } else {
        painter->fillRect(row, palette.brush(QPalette::Base));
    }
    if (!m_match.pixmap.isNull())
        painter->drawPixmap(pictureLeft,
                            row.top() + (row.height() - m_match.pixmap.height()) / 2,
                            m_match.pixmap);

    // The text in three runs: before the match, the match in red, the rest.
    const QString &text = m_match.text;
    int start = text.size();
    int length = 0;
    if (m_match.matchStart >= 0 && m_match.matchStart <= text.size()) {
        start = m_match.matchStart;
        length = qBound(0, m_match.matchLength, text.size() - start);
    }
    const QString runs[3] = {text.left(start), text.mid(start, length), text.mid(start + length)};
    const QFontMetrics metrics = painter->fontMetrics();
    const int baseline = row.top() + (row.height() - metrics.height()) / 2 + metrics.ascent();
    int x = textLeft;
    for (int run = 0; run < 3; ++run) {
        if (runs[run].isEmpty())
            continue;
        painter->setPen(run == 1 ? QColor(Qt::red) : textColor);
        painter->drawText(x, baseline, runs[run]);
        x += metrics.horizontalAdvance(runs[run]);
    }

    if (!m_match.detail.isEmpty()) {
        QFont font = painter->font();
        if (font.pointSizeF() > 0)
            font.setPointSize(int(font.pointSizeF() * 0.9));
        const int verticalCentre = 0x80;
        paintBadge(AmbrelListViewItem::badgeGradient(false, isSelected(), false),
                   painter,
                   m_match.detail,
                   font,
                   row.adjusted(0, 0, -badgeRightGap, 0),
                   verticalCentre,
                   5,
                   0,
                   7,
                   -1.0,
                   0);
    }
}
