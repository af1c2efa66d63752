/*
 * Keeps a command's state in the wrapper and mirrors it into one QAction, so every menu entry and
 * tool button made from it changes together. The text getters fall back on one another, which is
 * why a change to one text rewrites all four. A user's click arrives from the QAction in
 * userTriggered, while activate and toggle are the program's way in; both routes change the toggle
 * state through setOn. A group holds guarded pointers to its members, passes calls on to them and
 * listens to their toggled signals to switch the others off when it is exclusive.
 */
#include "compat/q3action.h"

#include "compat/q3popupmenu.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

// "Save && E&xit" gives "Save & Exit"; an '&' at the very end has nothing to mark and is dropped.
static QString withoutMnemonics(QString text)
{
    // "&&" stays a literal '&'; a lone '&' marks the next letter and goes.
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            // The length test must come first, or at(i + 1) would read past the end. The ++i uses
            // up the second '&' so that it does not start a new mark: "&&&x" gives "&x".
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                out += text.at(++i);
            continue;
        }
        out += text.at(i);
    }
    return out;
}

Q3Action::Q3Action(QObject *parent, const char *name) : QObject(parent)
{
    init(name);
}

Q3Action::Q3Action(const QString &menuText, const QKeySequence &accel, QObject *parent,
                   const char *name)
    : Q3Action(parent, name)
{
    // The delegated constructor has already run init, so m_action exists when the setters use it.
    // Being virtual calls in a constructor, they reach Q3Action's own versions and not a
    // subclass's override.
    setMenuText(menuText);
    setAccel(accel);
}

Q3Action::Q3Action(const QIcon &icon, const QString &menuText, const QKeySequence &accel,
                   QObject *parent, const char *name)
    : Q3Action(menuText, accel, parent, name)
{
    setIconSet(icon);
}

Q3Action::Q3Action(const QString &text, const QIcon &icon, const QString &menuText,
                   const QKeySequence &accel, QObject *parent, const char *name, bool toggle)
    : Q3Action(parent, name, toggle)
{
    setText(text);
    setIconSet(icon);
    setMenuText(menuText);
    setAccel(accel);
}

Q3Action::Q3Action(const QString &text, const QString &menuText, const QKeySequence &accel,
                   QObject *parent, const char *name, bool toggle)
    : Q3Action(text, QIcon(), menuText, accel, parent, name, toggle)
{
}

Q3Action::Q3Action(QObject *parent, const char *name, bool toggle) : Q3Action(parent, name)
{
    setToggleAction(toggle);
}

Q3Action::~Q3Action() = default;

void Q3Action::init(const char *name)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_action = new QAction(this);
    // QAction emits triggered for a click or shortcut but not for setChecked, so the setChecked
    // calls in setOn do not come back here as user actions.
    connect(m_action, &QAction::triggered, this, &Q3Action::userTriggered);
}

// Writes all four texts because each may derive from another: with only the menu text "&Open" set,
// the icon text, tool tip and status tip all become "Open".
void Q3Action::syncAction()
{
    m_action->setText(menuText());
    m_action->setIconText(text());
    m_action->setToolTip(toolTip());
    m_action->setStatusTip(statusTip());
}

void Q3Action::setIconSet(const QIcon &icon)
{
    m_icon = icon;
    m_action->setIcon(icon);
}

void Q3Action::setText(const QString &text)
{
    m_text = text;
    syncAction();
}

QString Q3Action::text() const
{
    // Tests for null, not for empty: a text set to "" stays empty, and only a null QString brings
    // the fallback back. Reading the field m_menuText instead of calling menuText() keeps the two
    // getters from calling each other endlessly when both texts are null.
    return m_text.isNull() ? withoutMnemonics(m_menuText) : m_text;
}

void Q3Action::setMenuText(const QString &text)
{
    m_menuText = text;
    syncAction();
}

QString Q3Action::menuText() const
{
    return m_menuText.isNull() ? m_text : m_menuText;
}

void Q3Action::setToolTip(const QString &tip)
{
    m_toolTip = tip;
    syncAction();
}

QString Q3Action::toolTip() const
{
    return m_toolTip.isNull() ? text() : m_toolTip;
}

void Q3Action::setStatusTip(const QString &tip)
{
    m_statusTip = tip;
    syncAction();
}

QString Q3Action::statusTip() const
{
    return m_statusTip.isNull() ? toolTip() : m_statusTip;
}

void Q3Action::setWhatsThis(const QString &text)
{
    m_whatsThis = text;
    m_action->setWhatsThis(text);
}

void Q3Action::setAccel(const QKeySequence &key)
{
    m_accel = key;
    m_action->setShortcut(key);
}

void Q3Action::setToggleAction(bool enable)
{
    if (enable == m_toggle)
        return;
    m_toggle = enable;
    m_action->setCheckable(enable);
    // Leaving toggle mode drops the on state without emitting toggled.
    if (!enable)
        m_on = false;
}

bool Q3Action::addTo(QWidget *widget)
{
    if (!widget)
        return false;
    if (auto *menu = qobject_cast<Q3PopupMenu *>(widget)) {
        // The qualified call picks QWidget's addAction, whatever Q3PopupMenu declares under that
        // name. The index reported next is the action's place in the menu's action list.
        menu->QWidget::addAction(m_action);
        addedTo(menu->actions().indexOf(m_action), menu);
        return true;
    }
    if (auto *bar = qobject_cast<QToolBar *>(widget)) {
        // Each call makes a new button owned by the bar. The default action keeps its text, icon
        // and check mark current, and addedTo runs once the button is in place.
        auto *button = new QToolButton(bar);
        button->setDefaultAction(m_action);
        button->setAutoRaise(true);
        button->setObjectName(objectName() + QLatin1String("_action_button"));
        bar->addWidget(button);
        addedTo(button, bar);
        return true;
    }
    // Other widgets, a plain QMenu among them, just receive the action, and addedTo is not called.
    widget->addAction(m_action);
    return true;
}

bool Q3Action::removeFrom(QWidget *widget)
{
    if (!widget)
        return false;
    if (auto *bar = qobject_cast<QToolBar *>(widget)) {
        const QList<QToolButton *> buttons = bar->findChildren<QToolButton *>();
        for (QToolButton *b : buttons) {
            if (b->defaultAction() != m_action)
                continue;
            // QToolBar::addWidget wraps the button in an action of its own, so that wrapper has to
            // be found through the button and removed; m_action itself was never added to the bar.
            for (QAction *a : bar->actions()) {
                if (bar->widgetForAction(a) == b)
                    bar->removeAction(a);
            }
            // Deletion waits for the event loop, since the removal may have been asked for by this
            // very button's click.
            b->deleteLater();
        }
        return true;
    }
    widget->removeAction(m_action);
    return true;
}

// For a toggle action, toggled is emitted before activated, the same order as for a user's click.
void Q3Action::activate()
{
    if (m_toggle)
        setOn(!m_on);
    emit activated();
}

void Q3Action::toggle()
{
    if (m_toggle)
        setOn(!m_on);
}

void Q3Action::setOn(bool on)
{
    if (!m_toggle || on == m_on) {
        // Written even when nothing changes: a click has already flipped the QAction's check mark,
        // and this puts it back to our state.
        m_action->setChecked(m_on);
        return;
    }
    // Stored before the signal, so that slots read the new state from isOn() and a nested setOn
    // with the same value ends at once.
    m_on = on;
    m_action->setChecked(on);
    emit toggled(on);
}

void Q3Action::setEnabled(bool enable)
{
    m_enabled = enable;
    m_action->setEnabled(enable);
}

void Q3Action::setVisible(bool visible)
{
    m_visible = visible;
    m_action->setVisible(visible);
}

void Q3Action::addedTo(QWidget *, QWidget *) {}

void Q3Action::addedTo(int, Q3PopupMenu *) {}

void Q3Action::userTriggered(bool checked)
{
    if (m_toggle) {
        setOn(checked);
        // An override may refuse the change; the shown state follows ours.
        m_action->setChecked(m_on);
    }
    emit activated();
}

Q3ActionGroup::Q3ActionGroup(QObject *parent, const char *name) : Q3Action(parent, name) {}

Q3ActionGroup::Q3ActionGroup(QObject *parent, const char *name, bool exclusive)
    : Q3Action(parent, name), m_exclusive(exclusive)
{
}

Q3ActionGroup::~Q3ActionGroup() = default;

void Q3ActionGroup::add(Q3Action *action)
{
    if (!action || m_members.contains(action))
        return;
    m_members.append(action);
    // The group does not take ownership. The captured pointer is valid whenever a lambda runs,
    // because the connection ends with the action that sends the signal.
    connect(action, &Q3Action::toggled, this,
            [this, action](bool on) { memberToggled(action, on); });
    connect(action, &Q3Action::activated, this, [this, action] { emit activated(action); });
}

void Q3ActionGroup::addSeparator()
{
    m_members.append(QPointer<Q3Action>());
}

// Returns a separate list without the null entries, so loops over it are not disturbed when a slot
// calls add.
QList<Q3Action *> Q3ActionGroup::actions() const
{
    QList<Q3Action *> list;
    for (const QPointer<Q3Action> &a : m_members) {
        if (a)
            list.append(a);
    }
    return list;
}

bool Q3ActionGroup::addTo(QWidget *widget)
{
    if (!widget)
        return false;
    // Only a Q3PopupMenu gets a submenu, titled with the group's own icon and menu text; for other
    // widgets the members are added one after another even when a drop-down is wanted.
    if (m_dropDown) {
        if (auto *menu = qobject_cast<Q3PopupMenu *>(widget)) {
            auto *sub = new Q3PopupMenu(menu);
            for (Q3Action *a : actions())
                a->addTo(sub);
            menu->insertItem(iconSet(), menuText(), sub);
            return true;
        }
    }
    for (const QPointer<Q3Action> &a : qAsConst(m_members)) {
        if (a) {
            a->addTo(widget);
        } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
            menu->addSeparator();
        } else if (auto *bar = qobject_cast<QToolBar *>(widget)) {
            bar->addSeparator();
        }
    }
    return true;
}

bool Q3ActionGroup::removeFrom(QWidget *widget)
{
    for (Q3Action *a : actions())
        a->removeFrom(widget);
    return true;
}

void Q3ActionGroup::setEnabled(bool enable)
{
    Q3Action::setEnabled(enable);
    // The value is written over each member's own enabled state, so a member disabled separately
    // is enabled again with the group.
    for (Q3Action *a : actions())
        a->setEnabled(enable);
}

void Q3ActionGroup::setVisible(bool visible)
{
    Q3Action::setVisible(visible);
    for (Q3Action *a : actions())
        a->setVisible(visible);
}

// With A on, a click on B sets B on and leads here; A is then set off, and its toggled(false)
// comes back here and returns at the first test, so there is no endless loop. selected(B) follows
// once the others have been told to go off.
void Q3ActionGroup::memberToggled(Q3Action *action, bool on)
{
    if (!on || !m_exclusive)
        return;
    for (Q3Action *other : actions()) {
        if (other != action && other->isToggleAction() && other->isOn())
            other->setOn(false);
    }
    emit selected(action);
}
