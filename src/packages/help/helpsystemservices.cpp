#include "packages/help/helpsystemservices.h"

#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpsystem.h"

#include <QDir>
#include <QUrl>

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
    if (!entry)
        return QStringList();
    QStringList trail = HelpContentsWindow::path(entry);
    // The help view's header links the entries above the page, and its links are followed
    // as the page's own: on a page of the environment's they could run commands. A package's
    // entries lend such a page their titles only.
    const QUrl page = QDir::isAbsolutePath(absolutePath) ? QUrl::fromLocalFile(absolutePath)
                                                         : QUrl(absolutePath);
    if (!entry->isOwnHelp() && isEnvironmentPageAddress(page)) {
        for (int i = 2; i < trail.size(); i += 2)
            trail[i].clear();
    }
    return trail;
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
