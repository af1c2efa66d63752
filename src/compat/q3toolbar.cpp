/*
 * Builds tool bars, docks them in a main window and turns child widgets into tool bar items. The
 * constructors differ in how they choose the dock area and parent; later children arrive through
 * childEvent, which adds those that have no place in the row yet.
 */
#include "compat/q3toolbar.h"

#include "compat/q3childplacement.h"
#include "compat/q3mainwindow.h"

#include <QChildEvent>

Q3ToolBar::Q3ToolBar(Q3MainWindow *parent, const char *name)
    : QToolBar(parent), m_mainWindow(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (parent)
        parent->addToolBar(this);
}

Q3ToolBar::Q3ToolBar(const QString &label, Q3MainWindow *mainWindow, Qt::ToolBarArea area,
                     bool newLine, const char *name)
    : QToolBar(label, mainWindow), m_mainWindow(mainWindow)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (mainWindow) {
        // The break has to go in before the bar, or the bar would stay on the current line.
        if (newLine)
            mainWindow->addToolBarBreak(area);
        mainWindow->addToolBar(area, this);
    }
}

Q3ToolBar::Q3ToolBar(const QString &label, Q3MainWindow *mainWindow, QWidget *parent,
                     bool newLine, const char *name, Qt::WindowFlags f)
    : QToolBar(label, parent), m_mainWindow(mainWindow)
{
    if (f)
        setWindowFlags(f);
    if (name)
        setObjectName(QString::fromLatin1(name));
    // With a different parent the bar is left to that widget, though the main window is still
    // remembered.
    if (mainWindow && parent == mainWindow) {
        if (newLine)
            mainWindow->addToolBarBreak();
        mainWindow->addToolBar(this);
    }
}

Q3ToolBar::~Q3ToolBar() = default;

Q3MainWindow *Q3ToolBar::mainWindow() const
{
    return m_mainWindow;
}

void Q3ToolBar::setStretchableWidget(QWidget *widget)
{
    if (widget)
        widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
}

void Q3ToolBar::clear()
{
    QToolBar::clear();
}

bool Q3ToolBar::holds(const QWidget *widget) const
{
    const QList<QAction *> all = actions();
    for (QAction *a : all) {
        // Covers the buttons QToolBar makes for plain actions as well as widgets added through
        // addWidget.
        if (widgetForAction(a) == widget)
            return true;
    }
    return false;
}

void Q3ToolBar::childEvent(QChildEvent *e)
{
    QToolBar::childEvent(e);
    Q3ChildPlacement::placeLater(this, e, [this](QWidget *child) {
        // Buttons, separators and the extension button are QToolBar's own children; adding them
        // again would duplicate items. The inherits test sees the real class only once the child's
        // constructor has finished.
        if (holds(child) || child->inherits("QToolBarExtension")
            || child->inherits("QToolBarSeparator")) {
            return;
        }
        addWidget(child);
    });
}
