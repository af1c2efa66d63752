#pragma once

// What source control needs of the layers above it, reached through Service<>: the project
// explorer, which owns the rows and their status and runs the background refresh, and the main
// window, which shows output panes. The defaults have no rows, allow nothing and show nothing.

#include "output/sourcecontrol/sourcecontrolclient.h"

#include <QList>
#include <QString>

class Q3ListViewItem;
class QWidget;

class SourceControlProjectWindow
{
public:
    virtual ~SourceControlProjectWindow();

    // The window that message boxes and dialogs belong to.
    virtual QWidget *window() const { return nullptr; }
    // Whether the operation (flags ignored) is allowed for the row.
    virtual bool isVcsActionEnabled(int operation, Q3ListViewItem *row)
    {
        Q_UNUSED(operation)
        Q_UNUSED(row)
        return false;
    }
    virtual SourceControlStatus sourceControlStatus(Q3ListViewItem *row) const
    {
        Q_UNUSED(row)
        return {};
    }
    // Whether the row is visible in the project tree.
    virtual bool isRowVisible(Q3ListViewItem *row) const
    {
        Q_UNUSED(row)
        return false;
    }
    // The working directory followed by the repository path.
    virtual QString fullPath(const QString &repositoryPath) const { return repositoryPath; }
    // Queues the row for a status refresh.
    virtual void queueStatusRefresh(Q3ListViewItem *row) { Q_UNUSED(row) }
    virtual void stopStatusTimer() {}
    // Starts the status timer as a zero-delay single shot.
    virtual void startStatusTimer() {}
    // The status thread ended its query: close the background query's log group.
    virtual void backgroundQueryFinished() {}
    // The first row showing the path, or null.
    virtual Q3ListViewItem *findItem(const QString &repositoryPath) const
    {
        Q_UNUSED(repositoryPath)
        return nullptr;
    }
    // Runs an operation word on rows (the project window's operation command).
    virtual void vcsRunOperation(int operation, const QList<Q3ListViewItem *> &rows)
    {
        Q_UNUSED(operation)
        Q_UNUSED(rows)
    }
    // Compares the row's file with a revision of the repository.
    virtual void vcsCompare(Q3ListViewItem *row, const QString &revision)
    {
        Q_UNUSED(row)
        Q_UNUSED(revision)
    }
};

class SourceControlMainWindow
{
public:
    virtual ~SourceControlMainWindow();

    // Takes the pane into the output window under the title.
    virtual void addOutputPane(const QString &title, QWidget *pane)
    {
        Q_UNUSED(title)
        Q_UNUSED(pane)
    }
    virtual void showOutputPane(const QString &title) { Q_UNUSED(title) }
    virtual void showOutputWindow() {}
};
