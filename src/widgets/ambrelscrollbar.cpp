/*
 * Turns mouse presses on a scroll bar that is already at its limit into move signals, repeated
 * while the button is held. The press handler picks a kind, and startRepeat emits once and arms
 * the timer; each timeout arms it again and emits through doEmit. Releasing the button or leaving
 * the bar ends the repetition. The base class still gets these mouse events, so ordinary scrolling
 * goes on as usual.
 */
#include "widgets/ambrelscrollbar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

AmbrelScrollBar::AmbrelScrollBar(Qt::Orientation orientation, QWidget *parent, const char *name)
    : QScrollBar(orientation, parent)
{
    setObjectName(QLatin1String(name));
    repeatTimer = new QTimer(this);
    repeatTimer->setSingleShot(true);
    connect(repeatTimer, &QTimer::timeout, this, &AmbrelScrollBar::repeaterTimeout);
}

void AmbrelScrollBar::startRepeat(int kind)
{
    repeatKind = kind;
    doEmit();
    repeatTimer->start(500);
}

void AmbrelScrollBar::stopRepeat()
{
    if (repeatKind != 0) {
        repeatTimer->stop();
        repeatKind = 0;
    }
}

void AmbrelScrollBar::repeaterTimeout()
{
    // Armed before the signal goes out, so that a stop arriving while the slots run is not undone
    // by a later start.
    repeatTimer->start(50);
    doEmit();
}

void AmbrelScrollBar::doEmit()
{
    // A slot that runs its own event loop can let the timer fire again; the flag keeps signals
    // from nesting.
    if (emitting)
        return;
    emitting = true;
    switch (repeatKind) {
    case 1:
        emit moveDown();
        break;
    case 2:
        emit moveUp();
        break;
    case 3:
        emit moveLeft();
        break;
    case 4:
        emit moveRight();
        break;
    case 5:
        emit moveDownPage();
        break;
    case 6:
        emit moveUpPage();
        break;
    case 7:
        emit moveLeftPage();
        break;
    case 8:
        emit moveRightPage();
        break;
    default:
        break;
    }
    emitting = false;
}

void AmbrelScrollBar::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QStyle::SubControl control
            = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->pos(), this);
    const bool vertical = orientation() == Qt::Vertical;
    if (control == QStyle::SC_ScrollBarAddLine && value() == maximum()) {
        startRepeat(vertical ? 1 : 4);
    } else if (control == QStyle::SC_ScrollBarSubLine && value() == minimum()) {
        startRepeat(vertical ? 2 : 3);
    } else if (control == QStyle::SC_ScrollBarSlider && minimum() == maximum()) {
        // With nothing to scroll, the half that was pressed decides: in a bar 200 high, y 150 lies
        // below the middle at 100 and pages down.
        if (vertical)
            startRepeat(height() / 2 < event->pos().y() ? 5 : 6);
        else
            startRepeat(width() / 2 < event->pos().x() ? 8 : 7);
    }
    QScrollBar::mousePressEvent(event);
}

void AmbrelScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    stopRepeat();
    QScrollBar::mouseReleaseEvent(event);
}

void AmbrelScrollBar::leaveEvent(QEvent *event)
{
    stopRepeat();
    QScrollBar::leaveEvent(event);
}

void AmbrelScrollBar::wheelEvent(QWheelEvent *event)
{
    if (wheelEnabled)
        QAbstractSlider::wheelEvent(event);
    else
        event->ignore();
}
