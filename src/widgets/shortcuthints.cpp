/*
 * Keeps one list of actions and one shown flag for the process, and adds or strips shortcut hints
 * in the actions' menu texts. show() appends a separator and the hint to the stored text; hide()
 * cuts the text at that separator. The list holds plain pointers it does not own, so an action
 * must unregister before it is destroyed.
 */
#include "widgets/shortcuthints.h"

#include <QVector>

namespace {

struct Registry
{
    QVector<ShortcutHintAction *> actions;
    bool shown = false;
};

// Created at first use, so actions built during static initialization can register too.
Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

namespace ShortcutHints {

void registerAction(ShortcutHintAction *action)
{
    // Only the list changes here: an action registered while hints are shown does not get its hint
    // from this call.
    if (action && !registry().actions.contains(action))
        registry().actions.append(action);
}

void unregisterAction(ShortcutHintAction *action)
{
    registry().actions.removeAll(action);
}

QVector<ShortcutHintAction *> registeredActions()
{
    return registry().actions;
}

bool shown()
{
    return registry().shown;
}

void show()
{
    Registry &r = registry();
    if (r.shown)
        return;
    // Set before the texts change, so an action that asks shown() from setMenuText() gets the new
    // state.
    r.shown = true;
    // A copy: an action may unregister itself while its text changes.
    const auto actions = r.actions;
    for (ShortcutHintAction *action : actions) {
        const QString hint = action->shortcutHint();
        if (!hint.isEmpty())
            action->setMenuText(action->storedMenuText() + separator + hint);
    }
}

void hide()
{
    Registry &r = registry();
    if (!r.shown)
        return;
    r.shown = false;
    const auto actions = r.actions;
    for (ShortcutHintAction *action : actions) {
        const QString text = action->storedMenuText();
        // The first separator ends the menu text, so a text of its own must not contain that
        // character. Texts without one are left as they are.
        const int at = text.indexOf(separator);
        if (at >= 0)
            action->setMenuText(text.left(at));
    }
}

} // namespace ShortcutHints
