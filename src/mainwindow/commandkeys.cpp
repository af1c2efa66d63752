/*
 * Gives the window the keyed commands that none of its widgets holds yet, so that their shortcuts
 * work there. The held actions are gathered once, then each command is compared with them and with
 * the code editor's key map. One that passes joins both the window and the gathered list; one that
 * clashes is only reported by its object name.
 */
#include "mainwindow/commandkeys.h"

#include "compat/q3action.h"
#include "editors/codeedit.h"
#include "editors/keyboardshortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QSet>
#include <QWidget>

namespace {

// The actions with keys that the window or a widget below it (its menus included) holds.
QList<QAction *> heldActions(QWidget *window)
{
    QList<QAction *> held;
    QSet<QAction *> seen;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // findChildren does not return the window itself, whose own actions count too.
    widgets.prepend(window);
    for (QWidget *widget : qAsConst(widgets)) {
        for (QAction *action : widget->actions()) {
            if (!action->shortcuts().isEmpty() && !seen.contains(action)) {
                seen.insert(action);
                held.append(action);
            }
        }
    }
    return held;
}

// Whether the code editor's own key map binds the sequence's first chord.
bool editorKey(const QKeySequence &keys)
{
    if (keys.isEmpty())
        return false;
    const int chord = keys[0];
    // Meta and the keypad flag are dropped, so Ctrl+Home from the keypad is looked up as plain
    // Ctrl+Home.
    const int modifiers = chord & int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = chord & ~int(Qt::KeyboardModifierMask);
    return CodeEdit::keyMap().contains(key | modifiers);
}

} // namespace

QStringList CommandKeys::holdCommands(QWidget *window, QObject *anchor)
{
    QStringList leftOut;
    if (!window || !anchor || !anchor->parent())
        return leftOut;
    QList<QAction *> held = heldActions(window);
    for (QObject *child : anchor->parent()->children()) {
        auto *command = qobject_cast<Q3Action *>(child);
        QAction *action = command ? command->qAction() : nullptr;
        if (!action || action->shortcuts().isEmpty() || held.contains(action))
            continue;
        bool clash = false;
        for (const QKeySequence &keys : action->shortcuts()) {
            clash = clash || editorKey(keys);
            for (QAction *other : qAsConst(held)) {
                for (const QKeySequence &otherKeys : other->shortcuts())
                    clash = clash || keysOverlap(keys, otherKeys);
            }
        }
        if (clash) {
            leftOut << command->objectName();
            continue;
        }
        window->addAction(action);
        // Later commands are now compared with this one as well: of two with the same keys the
        // first child wins and the second is left out.
        held.append(action);
    }
    return leftOut;
}
