/*
 * Changes how a combo box reports its width, reacts to the mouse and paints itself while empty.
 * The base class paints first; with no entries and a non-empty emptyText, paintEvent then adds the
 * text or a badge on top.
 */
#include "widgets/ambrelcombobox.h"

#include "widgets/ambrellineedit.h"
#include "widgets/textformatting.h"

#include <QPainter>

AmbrelComboBox::AmbrelComboBox(QWidget *parent, const char *name)
    : Q3ComboBox(parent, name)
    , description(descriptionForName(name))
{
    setAttribute(Qt::WA_MouseTracking);
}

QSize AmbrelComboBox::sizeHint() const
{
    const QSize hint = Q3ComboBox::sizeHint();
    // QWIDGETSIZE_MAX is Qt's value for no limit, and without this test it would become the width
    // asked for.
    if (maximumWidth() == QWIDGETSIZE_MAX)
        return hint;
    return QSize(maximumWidth(), hint.height());
}

void AmbrelComboBox::setShowDescriptionWhenFocused(bool show)
{
    if (lineEdit)
        lineEdit->setShowDescriptionWhenFocused(show);
}

void AmbrelComboBox::mouseMoveEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void AmbrelComboBox::enterEvent(QEvent *event)
{
    Q_UNUSED(event)
    repaint();
}

void AmbrelComboBox::leaveEvent(QEvent *event)
{
    Q_UNUSED(event)
    hover = false;
    repaint();
}

void AmbrelComboBox::paintEvent(QPaintEvent *event)
{
    Q3ComboBox::paintEvent(event);
    if (count() != 0 || emptyText.isEmpty())
        return;

    // A combo 120 wide and 24 high gives a rectangle from (4, 2) to (100, 21), both corners
    // included, so 97 by 20.
    const QRect r(QPoint(4, 2), QPoint(width() - 20, height() - 3));
    QPainter painter(this);
    if ((emptyLook.fill & 0xFF) != 0) {
        const QPixmap badge = renderTextPixmap(emptyLook, emptyText, font(), 15, 0, 7);
        painter.drawPixmap(r.left() + r.width() / 2 - badge.width() / 2,
                           r.top() + r.height() / 2 - badge.height() / 2,
                           badge);
    } else {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, emptyText);
    }
}
