#include "widgets/messageboxtitlelabel.h"

#include <QPainter>

MessageBoxTitleLabel::MessageBoxTitleLabel(const QString &text, QWidget *parent, bool bold)
    : AmbrelLabel(text, parent)
{
    setIndent(20);
    QFont f = font();
    f.setPointSize(int(f.pointSizeF() * 1.5));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(f);
    setMinimumHeight(int(2.5 * QFontInfo(f).pixelSize()));
}

void MessageBoxTitleLabel::setPixmap(const QPixmap &pixmap)
{
    m_picture = pixmap;
    setIndent(pixmap.width() + 20);
    update();
}

QSize MessageBoxTitleLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (size.width() >= 0)
        size.rwidth() += indent();
    return size;
}

void MessageBoxTitleLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        paintLook(&painter);
        if (!m_picture.isNull())
            painter.drawPixmap(QPointF(10.0, (height() - m_picture.height()) / 2), m_picture);
    }
    QLabel::paintEvent(event);
}
