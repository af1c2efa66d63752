/*
 * Draws the whole button itself, picture, label and background, without the style's button frame.
 * The size hints and labelRect() share the same horizontal margins, so a button at its hinted
 * width has room for the full label, and a narrower one shows it elided.
 */
#include "packages/packageupdatebutton.h"

#include "widgets/textformatting.h"

#include <QFontMetrics>
#include <QPainter>

PackageUpdateButton::PackageUpdateButton(const QPixmap &pixmap,
                                         QWidget *parent,
                                         const QString &label,
                                         const QString &link)
    : QToolButton(parent)
    , m_link(link)
    , m_label(label)
    , m_pixmap(pixmap)
{
    setCursor(Qt::PointingHandCursor);
    // An auto-raise tool button also repaints when the mouse enters or leaves, which lets the
    // hover underline in paintEvent() appear and vanish.
    setAutoRaise(true);
    setBackgroundRole(QPalette::Base);
    setAccessibleName(label);
}

QSize PackageUpdateButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // The 31 is the 26 pixels left of the label plus the 5 right of it in labelRect(), so these
    // numbers must change together.
    return QSize(metrics.horizontalAdvance(m_label) + 31, qMax(metrics.lineSpacing() + 2, 18));
}

QSize PackageUpdateButton::sizeHint() const
{
    return minimumSizeHint();
}

QRect PackageUpdateButton::labelRect() const
{
    return rect().adjusted(26, 0, -5, 0);
}

QString PackageUpdateButton::shownLabel() const
{
    return elideText(m_label, QFontMetrics(font()), labelRect().width());
}

void PackageUpdateButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // The picture is drawn unscaled from x = 5, which leaves it 21 pixels before the label begins.
    if (!m_pixmap.isNull())
        painter.drawPixmap(5, (height() - m_pixmap.height()) / 2, m_pixmap);
    painter.setPen(QColor(0, 51, 128));
    QFont labelFont = font();
    if (underlineOnHover && underMouse())
        labelFont.setUnderline(true);
    painter.setFont(labelFont);
    painter.drawText(labelRect(), Qt::AlignLeft | Qt::AlignVCenter, shownLabel());
}
