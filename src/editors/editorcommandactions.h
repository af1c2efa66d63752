#pragma once

class QObject;

// The code editor's commands as actions of the environment, each acting on the current code
// editor (CodeEdit::currentCodeEdit): made as children of the parent that holds every command
// action, so that menus, tool bars and the keyboard map reach them by name.
namespace EditorCommandActions {

// Makes the actions under parent with their built-in keys, and "Keyboard Map", which shows
// the keyboard map dialog; a second call for the same parent makes nothing more.
void create(QObject *parent);

} // namespace EditorCommandActions
