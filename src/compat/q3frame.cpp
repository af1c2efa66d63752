/*
 * Splits the painting of a frame into a border step and a contents step, and maps three background
 * modes onto Qt's widget attributes. The mode is also kept as a dynamic property, which lets the
 * Q3Compat functions serve any QWidget and not just a Q3Frame.
 */
#include "compat/q3frame.h"

#include <QPainter>
#include <QVariant>

namespace {
const char backgroundModeProperty[] = "_q3_backgroundMode";
}

Q3Frame::Q3Frame(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void Q3Frame::setBackgroundMode(BackgroundMode mode)
{
    m_backgroundMode = mode;
    Q3Compat::setBackgroundMode(this, mode);
}

void Q3Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Both steps share one painter, so a pen or clip left set by drawFrame carries over into
    // drawContents, which paints on top.
    drawFrame(&painter);
    drawContents(&painter);
}

void Q3Frame::drawFrame(QPainter *painter)
{
    QFrame::drawFrame(painter);
}

void Q3Frame::drawContents(QPainter *) {}

namespace Q3Compat {

void setBackgroundMode(QWidget *widget, Q3Frame::BackgroundMode mode)
{
    if (!widget)
        return;
    widget->setProperty(backgroundModeProperty, int(mode));
    switch (mode) {
    case Q3Frame::NoBackground:
        widget->setAutoFillBackground(false);
        // Qt no longer erases the widget before a paint event, so pixels left unpainted would show
        // stale content.
        widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
        break;
    case Q3Frame::PaletteBase:
        widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
        widget->setBackgroundRole(QPalette::Base);
        widget->setAutoFillBackground(true);
        break;
    case Q3Frame::PaletteBackground:
        widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
        // A fill switched on earlier by PaletteBase stays on and now uses the Window colour.
        widget->setBackgroundRole(QPalette::Window);
        break;
    }
}

Q3Frame::BackgroundMode backgroundMode(const QWidget *widget)
{
    if (!widget)
        return Q3Frame::PaletteBackground;
    const QVariant mode = widget->property(backgroundModeProperty);
    if (mode.isValid())
        return Q3Frame::BackgroundMode(mode.toInt());
    // Without a stored mode the answer comes from the palette role; Base counts only when the
    // widget really fills itself.
    if (widget->backgroundRole() == QPalette::Base && widget->autoFillBackground())
        return Q3Frame::PaletteBase;
    return Q3Frame::PaletteBackground;
}

} // namespace Q3Compat
