/*
 * Remembers the names last listed and the command chosen from them.
 */
#include "mainwindow/sourcecontrolcommands.h"

QStringList XtraCommandMenu::aboutToShow(bool discovered, const QStringList &names)
{
    m_shown = discovered ? names : QStringList();
    m_chosen.clear();
    return m_shown;
}

void XtraCommandMenu::choose(int index, const QStringList &fresh)
{
    // With two fresh names, index 2 chooses nothing.
    m_chosen = index >= 0 && index < fresh.size() ? fresh.at(index) : QString();
}
