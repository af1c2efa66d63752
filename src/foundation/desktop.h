#pragma once

#include <QString>

class Path;

// The desktop shell: the file manager, documents and URLs, mail, the bell and the wheel.

// Shows a directory in the file manager, or a file selected in its folder. False for an empty
// path or when nothing could be started.
bool showInExplorer(const Path &path);
// Opens a URL, or a file path, with the program the desktop associates with it.
bool openWithShell(const QString &text);
// Opens the user's mail program on a new mail; every part is percent-encoded, so a subject or
// body can never add fields of its own.
bool composeMail(const QString &address, const QString &subject, const QString &body);
// Progress on the application's task-bar entry. The desktops here show none: it does nothing.
void setTaskbarProgress(int value, int maximum);
// The information sound.
void beep();
// Lines to scroll per wheel step; pageScroll is set when a step scrolls a page.
int wheelScrollLines(bool &pageScroll);
