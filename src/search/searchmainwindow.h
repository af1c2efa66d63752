#pragma once

// What the search windows need of the main window, which lives in a layer above them. The main
// window implements it in an adapter and registers that with Service<SearchMainWindow>
// (foundation/service.h) when it is made, and withdraws when it goes. Until then get() answers
// with NullSearchMainWindow, so the choosers and quick open work alone (in tests, in a program
// without a main window) with only the features that need the window switched off.

#include "foundation/service.h"

#include <QIcon>
#include <QString>

class Path;
class QWidget;

class SearchMainWindow
{
public:
    virtual ~SearchMainWindow();

    // The narrowing lists (choicenarrowingwidget) close the menu bar's open drop-down menu, if
    // any, before they take the keyboard.
    virtual void hideActiveMenu() = 0;
    // Quick open opens the chosen file in the editor its file type selects (a text editor
    // otherwise); it relies on nothing coming back.
    virtual void openFile(const Path &file) = 0;
    // Quick open's navigation buttons take the icons of the window's Back (forward false) and
    // Forward commands; a null icon is acceptable.
    virtual QIcon navigationIcon(bool forward) const = 0;
    // The source browser's log becomes a pane of the output window under the title (the
    // output window owns it from then on; without one the pane stays its maker's), and the
    // pane of a title comes forward.
    virtual void addOutputPane(const QString &title, QWidget *pane) = 0;
    virtual void showOutputPane(const QString &title) = 0;
};

// No main window: nothing to close or open, and the kit's own navigation pictures. Tests
// derive their fakes from it and override what they observe.
class NullSearchMainWindow : public SearchMainWindow
{
public:
    void hideActiveMenu() override {}
    void openFile(const Path &file) override { Q_UNUSED(file) }
    QIcon navigationIcon(bool forward) const override;
    void addOutputPane(const QString &title, QWidget *pane) override
    {
        Q_UNUSED(title)
        Q_UNUSED(pane)
    }
    void showOutputPane(const QString &title) override { Q_UNUSED(title) }
};

template<>
struct ServiceDefault<SearchMainWindow>
{
    using type = NullSearchMainWindow;
};
