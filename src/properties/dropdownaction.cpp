/*
 * Attaches one menu to the places where an action appears. addTo() turns a popup menu entry into a
 * submenu and sends other widgets to AmbrelAction, whose new buttons come back through addedTo().
 * There each button gets the menu and is remembered, and setEnabled() and setVisible() later walk
 * the remembered buttons. The menu is held by a guarded pointer and is not deleted here.
 */
#include "properties/dropdownaction.h"

#include "compat/q3popupmenu.h"

#include <QMenu>
#include <QToolButton>

DropdownAction::DropdownAction(const QString &text,
                               const QIcon &icon,
                               const QString &menuText,
                               const QKeySequence &accel,
                               QObject *parent,
                               QMenu *menu,
                               const char *name,
                               bool toggle,
                               int popupDelay)
    : AmbrelAction(text, icon, menuText, accel, parent, name, toggle)
    , m_popupDelay(popupDelay)
    , m_menu(menu)
{
    registerAction(this);
}

DropdownAction::~DropdownAction()
{
    m_dropdownButtons.clear();
}

QMenu *DropdownAction::menu() const
{
    return m_menu;
}

QList<QToolButton *> DropdownAction::dropdownButtons() const
{
    return m_dropdownButtons.alive();
}

void DropdownAction::setToolTip(const QString &tip)
{
    Q3Action::setToolTip(tip);
}

bool DropdownAction::addTo(QWidget *widget)
{
    // The submenu item is inserted directly, so this path makes no button and does not reach the
    // base class.
    if (auto *popup = qobject_cast<Q3PopupMenu *>(widget)) {
        popup->insertItem(Q3Action::menuText(), m_menu.data());
        return true;
    }
    return AmbrelAction::addTo(widget);
}

void DropdownAction::addedTo(QWidget *actionWidget, QWidget *)
{
    auto *button = qobject_cast<QToolButton *>(actionWidget);
    if (!button)
        return;
    // Inside a Q3ToolBar a click on the button stays separate from its arrow; elsewhere the button
    // keeps the popup mode it came with.
    if (button->parentWidget() && button->parentWidget()->inherits("Q3ToolBar"))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    // Qt has no per-button popup delay; the style's delay applies. The value stays readable.
    button->setProperty("popupDelay", m_popupDelay);
    button->setMenu(m_menu);
    m_dropdownButtons.forget(nullptr);
    m_dropdownButtons.append(button);
    // Read once per button, here, so a later setPopupOnClick() does not affect buttons already
    // added.
    if (m_popupOnClick)
        connect(button, &QToolButton::clicked, this, &DropdownAction::popupMenu);
}

// Nothing is left to do for a menu entry, since addTo() has already inserted the submenu.
void DropdownAction::addedTo(int, Q3PopupMenu *) {}

void DropdownAction::setEnabled(bool enable)
{
    Q3Action::setEnabled(enable);
    for (QToolButton *button : dropdownButtons())
        button->setEnabled(enable);
}

void DropdownAction::setVisible(bool visible)
{
    Q3Action::setVisible(visible);
    for (QToolButton *button : dropdownButtons())
        button->setVisible(visible);
}

void DropdownAction::popupMenu()
{
    // The button is known only through sender(), so a direct call, with no signal behind it, opens
    // nothing.
    if (auto *button = qobject_cast<QToolButton *>(sender()))
        button->showMenu();
}
