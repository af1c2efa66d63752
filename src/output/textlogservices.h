#pragma once

// What the text log views need of the layers above them, registered at start-up: the main
// window's shared Copy, Paste and Select All actions, the find dialog, and the editors'
// clipboard wrapper that must hear of text the views put on the clipboard. Nothing has to be
// registered: without a registration the views make their own menu entries, have no find
// dialog and tell nobody about copies. Registered functions are called on the GUI thread;
// tests register fakes and unregister them with an empty function.

#include <functional>

class FindInterface;
class QAction;
class QWidget;

namespace TextLogServices {

enum class SharedAction { Copy, Paste, SelectAll };

// The main window's action for the command, or nullptr when it has none.
using SharedActionLookup = std::function<QAction *(SharedAction action)>;
void setSharedActionLookup(SharedActionLookup lookup);
QAction *sharedAction(SharedAction action);

// Shows the modal find dialog over the view and searches the target through it.
using FindDialogRunner = std::function<void(FindInterface *target, QWidget *view)>;
void setFindDialogRunner(FindDialogRunner runner);
// False when no runner is registered.
bool runFindDialog(FindInterface *target, QWidget *view);

// Called after a view has put text on the system clipboard.
using ClipboardNotifier = std::function<void()>;
void setClipboardNotifier(ClipboardNotifier notifier);
void notifyClipboardSet();

} // namespace TextLogServices
