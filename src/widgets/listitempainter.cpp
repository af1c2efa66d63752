#include "widgets/listitempainter.h"

#include "compat/q3listview.h"
#include "compat/q3listviewitem.h"
#include "compat/qcolorgroup.h"
#include "widgets/ambrellineargradient.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

void paintSelection(const Q3ListViewItem *item,
                    QPainter *painter,
                    const QColorGroup &cg,
                    const QRect &rect)
{
    Q_UNUSED(cg)
    const Q3ListView *view = item ? item->listView() : nullptr;
    const bool focus = view && view->hasFocus();
    const AmbrelLinearGradient look(focus ? AmbrelLinearGradient::FocusSelection
                                          : AmbrelLinearGradient::Selection);
    painter->save();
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
    const QFontMetricsF metrics(font);
    double bw = metrics.horizontalAdvance(text) + 2.0 * hmargin;
    const double bh = QFontMetrics(font).height() + 1 + 2.0 * vmargin;
    if (bw < minimumWidth)
        bw = minimumWidth;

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

    if (look.left.isValid() && look.left == look.right && look.left == look.top
        && look.left == look.bottom) {
        painter->strokePath(path,
                            QPen(look.left, 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    }

    painter->setFont(font);
    painter->setPen(look.textColor);
    painter->drawText(badge, Qt::AlignCenter, text);
    painter->restore();
    return badge.toRect();
}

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

void paintCurrentGroupRowBackground(QPainter *painter, const QRect &rect)
{
    paintGroupBackground(
            painter, rect, QColor(249, 247, 159), QColor(241, 193, 95), QColor(242, 149, 54));
}
