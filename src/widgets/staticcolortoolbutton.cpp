#include "widgets/staticcolortoolbutton.h"

#include <QPainter>

StaticColorToolButton::StaticColorToolButton(QWidget *parent, const QColor &color)
    : QToolButton(parent)
    , m_color(color)
{
    setAutoRaise(true);
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, &StaticColorToolButton::selected);
}

QSize StaticColorToolButton::sizeHint() const
{
    return QSize(18, 18);
}

QSize StaticColorToolButton::minimumSizeHint() const
{
    return QSize(18, 18);
}

void StaticColorToolButton::setColor(const QColor &color)
{
    m_color = color;
}

void StaticColorToolButton::selected()
{
    emit colorChanged(m_color);
    QWidget *parent = parentWidget();
    if (isVisible() && parent && parent->inherits("Q3PopupMenu"))
        parent->close();
}

void StaticColorToolButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect swatch = rect().adjusted(3, 3, -3, -3);
    if (m_color.isValid()) {
        p.fillRect(swatch, m_color);
    } else {
        p.fillRect(swatch, Qt::white);
        p.fillRect(swatch, QBrush(Qt::black, Qt::BDiagPattern));
    }
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}
