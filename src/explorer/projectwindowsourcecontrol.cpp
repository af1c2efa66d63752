/*
 * Adapts the explorer window to the interface that source control works with, and passes editor
 * saves on to the same window. Nearly all calls resolve the window through explorer() and do
 * nothing, or return an empty answer, when there is none. List rows are cast to ProjectItem
 * unchecked, so only rows of the explorer's own list may be passed in.
 */
#include "explorer/projectwindowsourcecontrol.h"

#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "foundation/path.h"

#include <QFile>

ProjectWindowSourceControl::ProjectWindowSourceControl(ProjectWindow *window)
    : m_window(window)
{}

// The window given at construction wins; otherwise the current one is looked up on every call, so
// a later change of window is noticed. The pointer is not owned, and a given window must outlive
// this object.
ProjectWindow *ProjectWindowSourceControl::explorer() const
{
    return m_window ? m_window : ProjectWindow::instance();
}

QWidget *ProjectWindowSourceControl::window() const
{
    return explorer();
}

bool ProjectWindowSourceControl::isVcsActionEnabled(int operation, Q3ListViewItem *row)
{
    ProjectWindow *window = explorer();
    return window && window->isVcsActionEnabled(operation, static_cast<ProjectItem *>(row));
}

// Read straight from the row, so it works without a window; a null row gives a default status.
SourceControlStatus ProjectWindowSourceControl::sourceControlStatus(Q3ListViewItem *row) const
{
    return row ? static_cast<ProjectItem *>(row)->sourceControlStatus : SourceControlStatus();
}

bool ProjectWindowSourceControl::isRowVisible(Q3ListViewItem *row) const
{
    return row && row->isVisible();
}

QString ProjectWindowSourceControl::fullPath(const QString &repositoryPath) const
{
    ProjectWindow *window = explorer();
    if (!window || window->sourceControlRoot.isEmpty())
        return repositoryPath;
    // The root is kept as encoded bytes and decoded here. With the root "/work/tree", "src/main.c"
    // becomes "/work/tree/src/main.c"; without a root the path is returned unchanged.
    return QFile::decodeName(window->sourceControlRoot) + QLatin1Char('/') + repositoryPath;
}

void ProjectWindowSourceControl::queueStatusRefresh(Q3ListViewItem *row)
{
    // This only flags the row; no status is queried in this call.
    if (ProjectWindow *window = explorer())
        window->setRefreshFlags(static_cast<ProjectItem *>(row), ProjectItem::RefreshSourceControl);
}

void ProjectWindowSourceControl::stopStatusTimer()
{
    if (ProjectWindow *window = explorer())
        window->refreshTimer.stop();
}

void ProjectWindowSourceControl::startStatusTimer()
{
    // A zero interval lets the event loop handle its waiting events first, then fires.
    if (ProjectWindow *window = explorer())
        window->refreshTimer.start(0);
}

void ProjectWindowSourceControl::backgroundQueryFinished()
{
    if (ProjectWindow *window = explorer())
        window->backgroundQueryFinished();
}

Q3ListViewItem *ProjectWindowSourceControl::findItem(const QString &repositoryPath) const
{
    ProjectWindow *window = explorer();
    return window ? window->findItem(repositoryPath) : nullptr;
}

void ProjectWindowSourceControl::vcsRunOperation(int operation, const QList<Q3ListViewItem *> &rows)
{
    if (ProjectWindow *window = explorer())
        window->vcsRunOperation(operation, rows);
}

void ProjectWindowSourceControl::vcsCompare(Q3ListViewItem *row, const QString &revision)
{
    if (ProjectWindow *window = explorer())
        window->vcsCompare(row, revision);
}

// This class holds no window of its own, so a save made while no explorer exists is simply
// dropped.
void ProjectWindowSaveNotices::fileSaved(const Path &file)
{
    if (ProjectWindow *window = ProjectWindow::instance())
        window->fileSaved(file);
}
