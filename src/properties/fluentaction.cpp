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
    QList<QToolButton *> buttons;
    for (const QPointer<QToolButton> &button : m_toolButtons) {
        if (button)
            buttons.append(button);
    }
    return buttons;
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
    for (int i = m_toolButtons.size() - 1; i >= 0; --i) {
        if (!m_toolButtons.at(i) || m_toolButtons.at(i) == object)
            m_toolButtons.removeAt(i);
    }
}
