#pragma once

#include <QStringList>

class QObject;
class QWidget;

// The keys of the environment's commands in the main window. A key reaches an action only
// through a widget that holds it; the menus and tool bars hold the commands they show, and the
// rest of the command list (most of the code editor's commands: Show Suggestions, Duplicate
// Line, Go To Definition ...) would have keys that do nothing. The window holds each of those
// itself, so that its keys work as a menu command's do.
namespace CommandKeys {

// Adds to the window every command of the list (the children of the anchor's parent) that has
// keys and that no widget of the window holds yet. Left out, and named in the answer: a
// command whose keys overlap those of an action the window holds (both would go dead as
// ambiguous), and one whose key the code editor handles itself (its own movement keys stay).
QStringList holdCommands(QWidget *window, QObject *anchor);

} // namespace CommandKeys
