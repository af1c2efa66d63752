#pragma once

// What source control needs of the layers above it, reached through Service<>: the project
// explorer, which owns the rows and their status and runs the background refresh, and the main
// window, which shows output panes. The defaults have no rows, allow nothing and show nothing.

#include "foundation/service.h"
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

// The main window as source control uses it: the output window that shows the version
// control log. The main window implements it in an adapter and registers that; without one
// get() answers with NullSourceControlMainWindow, which shows nothing.
class SourceControlMainWindow
{
public:
    virtual ~SourceControlMainWindow();

    // Source control hands its log to the output window under the title when it first writes
    // to it; the window takes ownership when it exists (without one the log stays unparented).
    virtual void addOutputPane(const QString &title, QWidget *pane) = 0;
    // Source control's show-log command brings the pane of that title forward, then the
    // output window itself.
    virtual void showOutputPane(const QString &title) = 0;
    virtual void showOutputWindow() = 0;
};

// No main window: the log is kept but shown nowhere.
class NullSourceControlMainWindow : public SourceControlMainWindow
{
public:
    void addOutputPane(const QString &title, QWidget *pane) override
    {
        Q_UNUSED(title)
        Q_UNUSED(pane)
    }
    void showOutputPane(const QString &title) override { Q_UNUSED(title) }
    void showOutputWindow() override {}
};

template<>
struct ServiceDefault<SourceControlMainWindow>
{
    using type = NullSourceControlMainWindow;
};
