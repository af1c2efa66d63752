#pragma once

// The class names of higher layers that lower layers recognise a widget by (QObject::inherits,
// or the class of an ancestor), because they cannot see the classes themselves. Each name is
// written once here and every check uses the constant. When one of these classes is built, a
// test of its layer compares its meta-object's class name with the constant, so that renaming
// the class cannot silently stop the checks from recognising it.
namespace ClassName {

// The main window.
constexpr char AmbrelWindow[] = "AmbrelWindow";
// The main window's dock window base: an action's shortcut stays local to it.
constexpr char AmbrelDockWindow[] = "AmbrelDockWindow";
// The main window's tabbed container of editors and dock windows.
constexpr char WindowGroup[] = "WindowGroup";
// The main window's floating frame of window groups: a splitter's state key stops there.
constexpr char HUD[] = "HUD";
// The main window's tool bars, which the GUI builder fills with tool buttons.
constexpr char AmbrelToolBar[] = "AmbrelToolBar";

} // namespace ClassName
