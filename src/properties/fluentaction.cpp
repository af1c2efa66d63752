/*
 * The action and its tool buttons are tied together by signals: addButton() routes a button's
 * clicks to activate(), its toggles to toolToggled() and its destruction to objectDestroyed(),
 * which drops it from the list.
 */
#include "properties/fluentaction.h"

#include <QToolButton>

FluentAction::FluentAction(const QString &text,
                           const QIcon &icon,
                           QObject *parent,
                           const char *name)
    : Q3Action(parent, name)
{
    setText(text);
    setIconSet(icon);
}

FluentAction::~FluentAction() = default;

void FluentAction::addButton(QToolButton *button)
{
    if (!button)
        return;
    connect(button, &QObject::destroyed, this, &FluentAction::objectDestroyed);
    connect(button, &QToolButton::clicked, this, &FluentAction::activate);
    connect(button, &QToolButton::toggled, this, &FluentAction::toolToggled);
    m_toolButtons.append(button);
}

QList<QToolButton *> FluentAction::toolButtons() const
{
    return m_toolButtons.alive();
}

void FluentAction::setEnabled(bool enable)
{
    if (enable == isEnabled())
        return;
    Q3Action::setEnabled(enable);
    emit enableChanged();
}

void FluentAction::activate()
{
    // A toggle action ignores clicks here because the button's toggled signal already carries the
    // new state to toolToggled(); plain actions take the opposite path.
    if (isEnabled() && !isToggleAction())
        emit activated();
}

void FluentAction::toolToggled(bool on)
{
    if (isToggleAction())
        setOn(on);
}

void FluentAction::objectDestroyed(QObject *object)
{
    m_toolButtons.forget(object);
}
