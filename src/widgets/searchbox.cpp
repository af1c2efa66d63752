/*
 * Joins a frameless line edit and a small button in one frame and decides what clicks and keys do.
 * Button clicks are wired according to the mode, and text changes feed back into whether the
 * button shows. An event filter on the edit sees keys first: it handles Escape itself, passes
 * navigation keys to the key target, and leaves the rest to the edit.
 */
#include "widgets/searchbox.h"

#include "widgets/ambrellineedit.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/svgiconengine.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

void setUpSearchFrame(QFrame *frame, const char *name)
{
    if (name)
        frame->setObjectName(QString::fromUtf8(name));
    frame->setLineWidth(1);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setBackgroundRole(QPalette::Base);
    frame->setForegroundRole(QPalette::Dark);
    // Without this a child widget does not fill its area with the Base colour chosen above.
    frame->setAutoFillBackground(true);
    frame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

AmbrelToolButton *makeSearchFieldButton(QWidget *parent, const char *name, const QIcon &icon)
{
    auto *button = new AmbrelToolButton(parent, name);
    button->setAutoRaise(true);
    button->setFixedSize(16, 16);
    button->setBackgroundRole(QPalette::Base);
    button->setAutoFillBackground(true);
    button->setIcon(icon);
    return button;
}

SearchBox::SearchBox(QWidget *parent, const char *name, int clearButtonMode)
    : QFrame(parent)
    , clearButtonMode(clearButtonMode)
{
    setUpSearchFrame(this, name);

    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lineEdit = new AmbrelLineEdit(this);
    lineEdit->setFrame(false);
    clearButton = makeSearchFieldButton(this, "clear-toolbutton-no-background", *clearIcon());
    clearButton->hide();
    // The edit takes all the spare width; a hidden button takes no room in the layout.
    layout->addWidget(lineEdit, 100);
    layout->addWidget(clearButton, 0);

    lineEdit->installEventFilter(this);
    setButtonMode(clearButtonMode);
    connect(lineEdit, &QLineEdit::textChanged, this, &SearchBox::textChanged);
    connect(lineEdit, &AmbrelLineEdit::badgeClicked, this, &SearchBox::badgeClicked);
    // Giving focus to the box puts the cursor in the edit.
    setFocusProxy(lineEdit);

    const QString description = descriptionForName(name);
    if (description != lineEdit->description) {
        // The description is a plain field that announces no change, hence the repaint by hand.
        lineEdit->description = description;
        lineEdit->repaint();
    }
    clearButton->setVisible(clearButtonMode == CloseButton || clearButtonMode == CancelButton);
}

void SearchBox::setButtonMode(int mode)
{
    clearButtonMode = mode;
    // The old click action goes first, or a change of mode would leave both connected and one
    // click would do two things. Connections from the button to other objects stay.
    disconnect(clearButton, &QAbstractButton::clicked, this, nullptr);
    switch (mode) {
    case CloseButton:
        connect(clearButton, &QAbstractButton::clicked, this, &SearchBox::closeClicked);
        break;
    case ClearButton:
        connect(clearButton, &QAbstractButton::clicked, this, &SearchBox::clearAndFocus);
        break;
    case CancelButton:
        connect(clearButton, &QAbstractButton::clicked, this, &SearchBox::cancelClicked);
        break;
    default:
        break;
    }
    // Applies the new mode's visibility at once instead of at the next edit.
    textChanged(lineEdit->text());
}

void SearchBox::clearAndFocus()
{
    lineEdit->clear();
    lineEdit->setFocus(Qt::OtherFocusReason);
}

void SearchBox::textChanged(const QString &text)
{
    // Only ClearButton depends on the text: there is nothing to clear in an empty field. Close and
    // cancel buttons show with or without text.
    const bool hidden
            = clearButtonMode == NoButton || (clearButtonMode == ClearButton && text.isEmpty());
    clearButton->setVisible(!hidden);
}

bool SearchBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit)
        return QFrame::eventFilter(watched, event);

    const bool press = event->type() == QEvent::KeyPress;
    // Tested before the key target, so Escape works in a box that forwards nothing.
    if (press && escapeMode != EscapeIgnored
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return handleEscape();
    // Releases are forwarded as well as presses, so the target sees complete key strokes.
    if (!keyTarget || (!press && event->type() != QEvent::KeyRelease))
        return false;

    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    const Qt::KeyboardModifiers held
            = keyEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held == Qt::ControlModifier
        && (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Up
            || key == Qt::Key_Down)) {
        // The target moves as if Control were not held; Control+Up/Down then also reach it
        // unchanged below, and Control+Home/End go on to the edit.
        QKeyEvent plain(keyEvent->type(),
                        key,
                        keyEvent->modifiers() & ~Qt::ControlModifier,
                        keyEvent->text(),
                        keyEvent->isAutoRepeat(),
                        keyEvent->count());
        QCoreApplication::sendEvent(keyTarget, &plain);
    }

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With forwardReturn off, the edit gets Return and Enter itself and can emit its own
        // signals for them.
        if (!forwardReturn)
            return false;
        forwardKey(keyEvent);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        forwardKey(keyEvent);
        // Returning true keeps the edit from also acting on a key the target has been sent.
        return true;
    default:
        return false;
    }
}

bool SearchBox::handleEscape()
{
    switch (escapeMode) {
    case EscapeClears:
        lineEdit->clear();
        break;
    case EscapeCloses:
        emit closeClicked();
        break;
    case EscapeClearsOrCloses:
        // Blanks alone count as empty: "  " closes at the first Escape, while "ab" is cleared
        // first and closes at the second.
        if (lineEdit->text().simplified().isEmpty())
            emit closeClicked();
        else
            lineEdit->clear();
        break;
    default:
        break;
    }
    // Escape is consumed in each active mode, so it does not reach the edit or, through it, a
    // surrounding dialog.
    return true;
}

void SearchBox::forwardKey(QKeyEvent *event)
{
    // sendEvent() does not take ownership, so a copy on the stack will do, and whether the target
    // accepts it leaves the edit's event untouched.
    QKeyEvent copy(event->type(),
                   event->key(),
                   event->modifiers(),
                   event->text(),
                   event->isAutoRepeat(),
                   event->count());
    QCoreApplication::sendEvent(keyTarget, &copy);
}
