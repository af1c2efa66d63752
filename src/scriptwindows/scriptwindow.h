#pragma once

#include "properties/ambreldockwindow.h"

#include <QWidget>

class Q3WidgetStack;

// The window that stacks the script consoles: its pages lie in a widget stack that fills
// the window, and one page at a time is shown. Pages are added to widgetStack() with an id.
class ScriptWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit ScriptWindow(QWidget *parent = nullptr, const char *name = nullptr);

    Q3WidgetStack *widgetStack() const { return m_stack; }

public slots:
    // Shows the page with that id and gives it the keyboard focus; an unknown id changes
    // which page is shown not at all.
    void raiseWidget(int id);

private:
    Q3WidgetStack *m_stack;
};
