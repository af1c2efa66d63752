#pragma once

#include <QString>
#include <QVector>

// An action that can show its shortcut after its menu text while Control is held in a menu.
// The framework's actions implement it and register themselves while they have a hint.
class ShortcutHintAction
{
public:
    virtual ~ShortcutHintAction() = default;

    // The menu text as last set (it carries the hint while hints are shown).
    virtual QString storedMenuText() const = 0;
    virtual QString shortcutHint() const = 0;
    virtual void setMenuText(const QString &text) = 0;
};

// The process-wide list of such actions and whether hints are shown in all menus. GUI thread.
namespace ShortcutHints {

// Separates the menu text from the hint.
constexpr QChar separator = QChar(0x21E5);

void registerAction(ShortcutHintAction *action);
void unregisterAction(ShortcutHintAction *action);
// The registered actions, each once, in the order they registered.
QVector<ShortcutHintAction *> registeredActions();
bool shown();
// Each does nothing when the hints already are in that state.
void show();
void hide();

} // namespace ShortcutHints
