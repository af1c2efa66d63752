/*
 * Turns a mouse press on a button into a state change of the group that holds its window, and
 * keeps mouse presses, releases, double clicks and moves from the tool button's own handling.
 * Looks are replaced one by one through setButtonLooks(), which also serves tool buttons of other
 * kinds. The parked buttons and the parking switch are function-local statics handed out by
 * reference, so every caller works on the same list and flag.
 */
#include "mainwindow/windows/windowgroupbutton.h"

#include "mainwindow/windows/windowgroup.h"
#include "mainwindow/windows/windowgroupstate.h"

#include <QEvent>

QList<QWidget *> &parkedButtons()
{
    static QList<QWidget *> buttons;
    return buttons;
}

bool &parkingButtons()
{
    static bool parking = false;
    return parking;
}

WindowGroupButton::WindowGroupButton(QWidget *window, QWidget *parent, const char *name)
    : AmbrelToolButton(parent, name)
    , m_window(window)
{
    setAutoRaise(true);
}

WindowGroupButton::~WindowGroupButton()
{
    // The parked list holds bare pointers, so a button deleted while parked has to leave it here.
    // For a button that was not parked this does nothing.
    parkedButtons().removeAll(this);
}

bool WindowGroupButton::looksDiffer(const AmbrelLinearGradient &a, const AmbrelLinearGradient &b)
{
    if (a.textColor != b.textColor || a.stops.size() != b.stops.size())
        return true;
    // Equal sizes are settled above, so one end check serves both iterators.
    for (auto i = a.stops.cbegin(), j = b.stops.cbegin(); i != a.stops.cend(); ++i, ++j) {
        if (i.key() != j.key() || i.value() != j.value())
            return true;
    }
    return a.left != b.left || a.right != b.right || a.top != b.top || a.bottom != b.bottom;
}

void setButtonLooks(AmbrelToolButton *button,
                    const AmbrelLinearGradient &plain,
                    const AmbrelLinearGradient &spare,
                    const AmbrelLinearGradient &hover,
                    const AmbrelLinearGradient &checked,
                    const QString &text)
{
    if (!button)
        return;
    bool changed = false;
    // Compares before assigning, so four equal looks cause no repaint, and several differing ones
    // cause a single update() after the last.
    const auto take = [&changed](AmbrelLinearGradient &look, const AmbrelLinearGradient &value) {
        if (WindowGroupButton::looksDiffer(look, value)) {
            look = value;
            changed = true;
        }
    };
    take(button->normalLook, plain);
    take(button->auxiliaryLook, spare);
    take(button->hoverLook, hover);
    take(button->checkedLook, checked);
    if (changed)
        button->update();
    button->setText(text);
    button->setToolTip(QString());
}

void WindowGroupButton::setLooks(const AmbrelLinearGradient &plain,
                                 const AmbrelLinearGradient &spare,
                                 const AmbrelLinearGradient &hover,
                                 const AmbrelLinearGradient &checked,
                                 const QString &text)
{
    setButtonLooks(this, plain, spare, hover, checked, text);
}

void WindowGroupButton::setLooks(const AmbrelLinearGradient &plain,
                                 const AmbrelLinearGradient &others,
                                 const QString &text)
{
    setLooks(plain, others, others, others, text);
}

bool WindowGroupButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The QPointer is null once the window is deleted, and a press then changes nothing.
        if (m_window) {
            if (WindowGroup *group = WindowGroup::groupOf(m_window))
                group->applyState(m_window, WindowGroupState::ActiveFocused);
        }
        // Ignoring the event and returning false lets the press pass on to the parent widget.
        event->ignore();
        return false;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        event->ignore();
        return false;
    default:
        return AmbrelToolButton::event(event);
    }
}
