#include "packages/help/helpsystemservices.h"

#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpsystem.h"

HelpSystemServices::HelpSystemServices(HelpSystem *system, HelpContentsWindow *window)
    : m_system(system)
    , m_window(window)
{}

QString HelpSystemServices::homePage() const
{
    return HelpContentsWindow::homePage();
}

QStringList HelpSystemServices::contentsTrail(const QString &absolutePath) const
{
    ContentsListViewItem *entry
            = m_window ? m_window->contentsList()->findUrlItem(absolutePath) : nullptr;
    return entry ? HelpContentsWindow::path(entry) : QStringList();
}

void HelpSystemServices::syncContents(const QString &address)
{
    if (m_window)
        m_window->syncContents(address);
}

void HelpSystemServices::reloadHelpSystem()
{
    if (m_system)
        m_system->initialize();
}
