#pragma once

// What the search windows need of the main window, which lives in a layer above them. The main
// window derives from this and registers itself with Service<SearchMainWindow>
// (foundation/service.h) when it is made, and withdraws when it goes. The default does nothing,
// so the choosers and quick open work alone (in tests, in a program without a main window)
// with only the features that need the window switched off.

#include <QIcon>

class Path;

class SearchMainWindow
{
public:
    virtual ~SearchMainWindow();

    // Closes the menu bar's open drop-down menu, if any.
    virtual void hideActiveMenu() {}
    // Opens the file in the editor its file type selects (a text editor otherwise).
    virtual void openFile(const Path &file) { Q_UNUSED(file) }
    // The icons of the window's Back (forward false) and Forward navigation commands.
    virtual QIcon navigationIcon(bool forward) const;
};
