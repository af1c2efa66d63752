#include "widgets/menutitle.h"

#include "widgets/ambrellineargradient.h"
#include "widgets/listitempainter.h"

#include <QPainter>
#include <QPainterPath>

MenuTitle::MenuTitle(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{
    setUp();
}

MenuTitle::MenuTitle(QWidget *parent)
    : QLabel(parent)
{
    setUp();
}

void MenuTitle::setUp()
{
    setMargin(3);
    badgeFont = font();
    if (badgeFont.pointSize() > 0)
        badgeFont.setPointSize(int(badgeFont.pointSize() * 0.8));
}

QSize MenuTitle::sizeHint() const
{
    return minimumSizeHint();
}

QSize MenuTitle::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (size.width() >= 0)
        size.rwidth() += 30;
    if (!badgeText.isEmpty())
        size.rwidth() += 10 + QFontMetrics(badgeFont).horizontalAdvance(badgeText);
    return size;
}

void MenuTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect r = rect().adjusted(1, 2, 0, -1);
    QFont bold = painter.font();
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);
    painter.setRenderHint(QPainter::Antialiasing, true);

    QPainterPath bar;
    bar.addRoundedRect(QRectF(r), 5, 5);
    const QColor barColor = palette().color(QPalette::Mid);
    painter.fillPath(bar, barColor);

    r.setLeft(r.left() + 10);
    painter.setPen(readableTextColor(barColor, palette().color(QPalette::Light)));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text());

    if (!badgeText.isEmpty()) {
        paintBadge(AmbrelLinearGradient(AmbrelLinearGradient::Badge),
                   &painter,
                   badgeText,
                   badgeFont,
                   r.adjusted(0, 0, -10, 0),
                   Qt::AlignRight | Qt::AlignVCenter,
                   5,
                   0,
                   7,
                   -1.0,
                   0);
    }
}
