/*
 * Paints a colour swatch, with a label when the button style asks for one, and reports its colour
 * when clicked. The clicked signal leads to selected(), which emits colorChanged() and then closes
 * a popup menu that holds the button. Size hint and painting share showsLabel(), so the room asked
 * for suits what is drawn.
 */
#include "widgets/staticcolortoolbutton.h"

#include <QPainter>

#include <algorithm>

StaticColorToolButton::StaticColorToolButton(QWidget *parent, const QColor &color)
    : QToolButton(parent)
    , m_color(color)
{
    setAutoRaise(true);
    setCheckable(true);
    // Hover is shown, so the swatch under the mouse has to be repainted on enter and leave.
    setAttribute(Qt::WA_Hover, true);
    connect(this, &QToolButton::clicked, this, &StaticColorToolButton::selected);
}

QSize StaticColorToolButton::sizeHint() const
{
    if (!showsLabel())
        return QSize(18, 18);
    // Swatch, gap, text and a margin on either side.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // A text 40 pixels wide gives 4 + 18 + 6 + 40 + 8 = 76.
    return QSize(4 + 18 + 6 + textWidth + 8, std::max(20, fontMetrics().height() + 6));
}

bool StaticColorToolButton::showsLabel() const
{
    return toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !text().isEmpty();
}

QSize StaticColorToolButton::minimumSizeHint() const
{
    return QSize(18, 18);
}

void StaticColorToolButton::setColor(const QColor &color)
{
    // Only stored: nothing is emitted, and the new colour appears with the next repaint.
    m_color = color;
}

void StaticColorToolButton::selected()
{
    emit colorChanged(m_color);
    QWidget *parent = parentWidget();
    // Checked after the signal, since a receiver may already have hidden the button by closing its
    // menu.
    if (isVisible() && parent && parent->inherits("Q3PopupMenu"))
        parent->close();
}

void StaticColorToolButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool hovered = underMouse() || hasFocus();
    const bool labelled = showsLabel();
    // The chosen swatch sits in a highlight frame; the one under the mouse in a lighter one.
    if (isChecked() || hovered) {
        QColor frame = palette().color(QPalette::Highlight);
        if (!isChecked())
            frame.setAlpha(110);
        p.fillRect(rect(), frame);
        // Covers all but a two-pixel border of the fill above, which leaves the frame.
        p.fillRect(rect().adjusted(2, 2, -2, -2),
                   labelled ? palette().color(QPalette::Window) : QColor(Qt::white));
    }
    // At a height of 20 the side is 18 - 6 = 12, and a labelled swatch starts at y = 4. Without a
    // label the swatch instead fills the button up to a margin of 3.
    const int side = std::min(height(), 18) - 6;
    const QRect swatch = labelled ? QRect(7, (height() - side) / 2, side, side)
                                  : rect().adjusted(3, 3, -3, -3);
    if (m_color.isValid()) {
        p.fillRect(swatch, m_color);
    } else {
        // An invalid colour stands for no colour and is shown as black hatching on white.
        p.fillRect(swatch, Qt::white);
        p.fillRect(swatch, QBrush(Qt::black, Qt::BDiagPattern));
    }
    p.setPen(palette().color(QPalette::Dark));
    // drawRect() with a one-pixel pen reaches one pixel beyond the rectangle's width and height,
    // so it is shrunk to stay on the swatch.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    if (labelled) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
        // With the swatch ending at x = 18, the text starts at 25 and stops 2 pixels short of the
        // right edge.
        const QRect textRect(swatch.right() + 7, 0, width() - swatch.right() - 9, height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
    }
}
