#pragma once

// The editors' part of the environment's start-up (startup/environmentstartup.cpp): the
// program-wide editor state that belongs to a running environment.
namespace EditorEnvironment {

// Reads the spell checker's dictionary from the installation root ("bin/en_us.aff" and
// "bin/en_us.dic"), a missing dictionary giving a checker without words, and registers the
// syntax highlighters with the file extensions that choose them. In a widget application it
// also makes the clipboard ring window (ClipboardRingWindow::current(), for the main window to
// place), whose chosen clips go to the current code editor, and has the text log views'
// copies reach the ring; and the bookmarks window (BookmarksWindow::instance()), whose rows go
// to the main window's locateBookmark (without a main window an open editor of the file moves
// to the line) and whose messages go to its status bar.
void start();
// Drops the spell checker and puts the state every editor shares (typing mode, macro
// state, scroll margins, shared options, the colour scheme) back to its start values, so that an
// environment started again begins clean. Editors still open keep working.
void stop();

} // namespace EditorEnvironment
