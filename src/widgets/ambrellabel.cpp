/*
 * Paints a colour look under QLabel's own text and turns two mouse events into signals.
 * setGradient stores the look and puts its text colour into the palette, from which QLabel then
 * draws the text.
 */
#include "widgets/ambrellabel.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

AmbrelLabel::AmbrelLabel(const QString &text,
                         QWidget *parent,
                         const char *name,
                         Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setText(text);
}

void AmbrelLabel::setGradient(const AmbrelLinearGradient &newLook)
{
    look = newLook;
    QPalette pal = palette();
    const QBrush brush(look.textColor, Qt::SolidPattern);
    // Each colour group is set, so a disabled or inactive label keeps the look's text colour too.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        pal.setBrush(QPalette::ColorGroup(group), QPalette::Text, brush);
        pal.setBrush(QPalette::ColorGroup(group), QPalette::WindowText, brush);
    }
    setPalette(pal);
    // The label paints its look itself; nothing may fill the background first.
    setAutoFillBackground(false);
    update();
}

void AmbrelLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}

void AmbrelLabel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

void AmbrelLabel::paintLook(QPainter *painter) const
{
    if (look.kind() != 0)
        look.paintGradient(painter, QRectF(contentsRect()), false, 0);
}

void AmbrelLabel::paintEvent(QPaintEvent *event)
{
    // The look goes first, since QLabel::paintEvent draws the text on top, and the painter is
    // closed before that call opens its own.
    if (look.kind() != 0) {
        QPainter painter(this);
        paintLook(&painter);
    }
    QLabel::paintEvent(event);
}
