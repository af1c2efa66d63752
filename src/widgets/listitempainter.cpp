/*
 * Paints row selections, text badges and group rows from colour gradients, and picks text colours
 * that can be read on them. paintBadge() measures the text, places the box, clips it for progress,
 * then fills, outlines and labels it. For the label it asks readableTextColor(), which decides by
 * contrastRatio(). The painting functions save the painter's state and restore it, so callers keep
 * their clip, pen and font.
 */
#include "widgets/listitempainter.h"

#include "compat/q3listview.h"
#include "compat/q3listviewitem.h"
#include "compat/qcolorgroup.h"
#include "widgets/ambrellineargradient.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

bool paletteSwitch = false;

void paintSelection(const Q3ListViewItem *item,
                    QPainter *painter,
                    const QColorGroup &cg,
                    const QRect &rect)
{
    Q_UNUSED(cg)
    const Q3ListView *view = item ? item->listView() : nullptr;
    // A null item, or one that is in no view, gets the unfocused look.
    const bool focus = view && view->hasFocus();
    const AmbrelLinearGradient look(focus ? AmbrelLinearGradient::FocusSelection
                                          : AmbrelLinearGradient::Selection);
    painter->save();
    // Intersecting keeps the caller's own clip in force; replacing it could paint outside the area
    // being redrawn.
    painter->setClipRect(rect, Qt::IntersectClip);
    look.paintGradient(painter, QRectF(rect), true, 0);
    painter->restore();
}

QRect paintBadge(const AmbrelLinearGradient &look,
                 QPainter *painter,
                 const QString &text,
                 const QFont &font,
                 const QRect &rect,
                 int alignment,
                 int hmargin,
                 int vmargin,
                 int radius,
                 double fraction,
                 int minimumWidth)
{
    // A text of several lines (a state and what to do about it) makes a badge as wide as its
    // longest line and as high as its lines.
    const QFontMetricsF metrics(font);
    const QSizeF textSize = metrics.boundingRect(QRectF(), Qt::AlignCenter, text).size();
    double bw = textSize.width() + 2.0 * hmargin;
    // A single line gets at least the font's height plus one, so badges in one font match whatever
    // their letters. With a height of 14 and a vmargin of 1, a one-line badge is 17 high.
    const double bh
            = std::max(double(QFontMetrics(font).height() + 1), textSize.height()) + 2.0 * vmargin;
    if (bw < minimumWidth)
        bw = minimumWidth;

    // QRect::right() and bottom() are the last pixel inside, hence the + 1 in the last cases: in a
    // rect from 0 to 99, a badge 48 wide starts at 52 when placed right and at 26 when centred.
    double left;
    if (alignment & Qt::AlignLeft)
        left = rect.left();
    else if (alignment & Qt::AlignHCenter)
        left = rect.left() + (rect.width() - bw) * 0.5;
    else
        left = rect.right() + 1 - bw;
    double top;
    if (alignment & Qt::AlignTop)
        top = rect.top();
    else if (alignment & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - bh) * 0.5;
    else
        top = rect.bottom() + 1 - bh;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The clip lasts until the restore, so fill, outline and text are all cut at the same place: a
    // fraction of 0.5 shows 24 pixels of a badge 48 wide. The range test lets a value such as -1
    // mean no clipping.
    if (fraction >= 0.0 && fraction <= 1.0)
        painter->setClipRect(QRect(int(left), int(top), int(bw * fraction), int(bh)),
                             Qt::IntersectClip);

    const QRectF badge(left, top, bw, bh);
    QPainterPath path;
    path.addRoundedRect(badge, radius, radius);
    QLinearGradient gradient(QPointF(left, top), QPointF(left, top + bh));
    for (auto it = look.stops.cbegin(); it != look.stops.cend(); ++it)
        gradient.setColorAt(double(it.key()), it.value());
    painter->fillPath(path, gradient);

    // An outline is drawn only when the look gives all four edges the same valid colour, because
    // one path is stroked with one pen.
    if (look.left.isValid() && look.left == look.right && look.left == look.top
        && look.left == look.bottom) {
        painter->strokePath(path,
                            QPen(look.left, 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    }

    // The text keeps the look's colour where that reads on the fill; on a light fill a pale
    // text colour gives way to a dark one.
    QColor background;
    // The plain mean of the stops stands for the whole fill, whatever their positions. A look
    // without stops leaves the colour invalid, and the text colour is then used unchecked.
    if (!look.stops.isEmpty()) {
        double r = 0, g = 0, b = 0;
        for (auto it = look.stops.cbegin(); it != look.stops.cend(); ++it) {
            r += it.value().redF();
            g += it.value().greenF();
            b += it.value().blueF();
        }
        const double n = look.stops.size();
        background = QColor::fromRgbF(r / n, g / n, b / n);
    }
    painter->setFont(font);
    painter->setPen(background.isValid() ? readableTextColor(background, look.textColor)
                                         : look.textColor);
    painter->drawText(badge, Qt::AlignCenter, text);
    painter->restore();
    // The full badge is returned even when a fraction painted only part of it, so callers can lay
    // out next to it.
    return badge.toRect();
}

// The order of the colours does not matter, as the lighter one always goes on top. The 0.05 keeps
// the divisor above zero: white on black gives 1.05 / 0.05 = 21.
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
               + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColor(const QColor &background, const QColor &preferred)
{
    constexpr double enough = 4.5;
    // An invalid colour has zero channels and would be measured as black, so validity is tested
    // first.
    if (preferred.isValid() && contrastRatio(preferred, background) >= enough)
        return preferred;
    const QColor dark(30, 30, 30);
    const QColor light(Qt::white);
    // This is the better of two, not a promise of 4.5: on the grey (128, 128, 128) the dark colour
    // reaches about 4.2 and white about 3.9, so dark is taken. A tie also goes to dark.
    return contrastRatio(dark, background) >= contrastRatio(light, background) ? dark : light;
}

// Fills the row from top to bottom colour, then draws the edge lines, which the gradient would
// otherwise cover. The white top line comes last, so in a row one pixel high it replaces the
// bottom line.
static void paintGroupBackground(QPainter *painter,
                                 const QRect &rect,
                                 const QColor &from,
                                 const QColor &to,
                                 const QColor &bottomLine)
{
    AmbrelLinearGradient look;
    look.setColorAt(0.0f, from);
    look.setColorAt(1.0f, to);
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    look.paintGradient(painter, QRectF(rect), true, 0);
    painter->restore();

    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(bottomLine);
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter->setPen(QColor(255, 255, 255));
    painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    painter->restore();
}

void paintGroupRowBackground(QPainter *painter, const QRect &rect)
{
    paintGroupBackground(
            painter, rect, QColor(249, 252, 253), QColor(211, 219, 233), QColor(158, 182, 206));
}

// Differs from the plain group row only in its colours, yellow to orange instead of near-white to
// grey-blue.
void paintCurrentGroupRowBackground(QPainter *painter, const QRect &rect)
{
    paintGroupBackground(
            painter, rect, QColor(249, 247, 159), QColor(241, 193, 95), QColor(242, 149, 54));
}
