#pragma once

#include <QString>
#include <QStringList>

// The version-control menu's extra commands, without widgets: the provider's command names
// listed when the menu last showed, and the one the user chose. The window's slots
// (ambrelwindow_sourcecontrol.cpp) put the names into the menu and run the choice.
class XtraCommandMenu
{
public:
    // The menu is about to show: lists the provider's names when source control was found for
    // the solution, none otherwise (the commands of a connection that is gone are not
    // offered). The choice is cleared. Returns the names to list, in order.
    QStringList aboutToShow(bool discovered, const QStringList &names);
    // Chooses the name at the index of a fresh copy of the provider's list; nothing (an empty
    // name) when the index lies outside it.
    void choose(int index, const QStringList &fresh);
    QString chosen() const { return m_chosen; }
    const QStringList &shown() const { return m_shown; }

private:
    QStringList m_shown;
    QString m_chosen;
};
