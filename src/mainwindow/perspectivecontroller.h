#pragma once

#include "mainwindow/perspectives.h"
#include "mainwindow/windows/hud.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AmbrelSplitter;
class AmbrelToolBar;
class WindowGroup;

// Lays the main window out for a perspective: what the window has (its groups, the dock
// windows they may host, tool bars, splitters and floating frames) and the operations that
// read a plan for it, apply one, and describe the layout as it is now.
class PerspectiveController
{
public:
    QList<WindowGroup *> groups;
    QList<QPointer<QWidget>> dockWindows;
    QList<AmbrelToolBar *> toolBars;
    QList<AmbrelSplitter *> splitters;
    // The floating frames; those being dropped are left alone.
    QList<QPointer<HUD>> huds;

    // The dock window's default placement in the perspective.
    static QString placement(QWidget *window, const QString &perspective);

    // The remembered layout of the perspective. A tool bar whose option is made here defaults
    // to hidden.
    PerspectivePlan plan(const QString &perspective) const;
    // Places every dock window, shows or hides the tool bars and frames as the plan says. The
    // groups record nothing meanwhile, nor do the tool bars.
    void apply(const PerspectivePlan &plan) const;
    // The layout as it is on screen, in the form of a plan.
    PerspectivePlan current(const QString &perspective) const;
    // The sizes of every splitter, "name: a,b,c" a line.
    QString splitterText() const;

    // Everything remembered of the perspective's layout goes back to its default: the dock
    // windows' groups and states, the tool bars and frames shown, the splitter sizes.
    void forget(const QString &perspective) const;

    void saveSplitters(const QString &perspective) const;
    void restoreSplitters(const QString &perspective) const;

private:
    QWidget *dockWindow(const QString &caption) const;
    WindowGroup *group(const QString &name) const;
};
