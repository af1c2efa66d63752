/*
 * Rows and their statuses are built up front, then handed to the source-control core through the
 * SourceControlProjectWindow interface. Adding rows fills the tree, the row list and a status
 * table keyed by row pointer, and a refresh copies the client's answers into that table. The
 * questions about status and allowed operations read only this table, so they show the state as of
 * the last refresh. Requests to queue, run or compare are just appended to public lists and
 * counters for a test to inspect; they neither run anything nor change a status.
 */
#pragma once

// A project window for the source-control tests: one row per file of a real git tree, whose
// status comes from the client as the explorer computes it, with the explorer's rules for
// which operations a row allows. It records what the core asks of it.

#include "foundation/service.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "output/sourcecontrol/sourcecontrolservices.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

class FakeProjectWindow : public SourceControlProjectWindow
{
public:
    FakeProjectWindow(SourceControlClient *client, const QString &root)
        : m_client(client)
        , m_root(root)
        , m_registration(this)
    {
        tree.addColumn(QStringLiteral("Name"));
        // A negative column turns sorting off, so rows stay in the order they were added.
        tree.setSorting(-1);
    }

    // Adds rows for the files; their status is read at once.
    void addRows(const QStringList &paths)
    {
        for (const QString &path : paths) {
            // Passing the last item as the predecessor appends the row; without it the list view
            // would insert each new row at the top.
            auto *row = new AmbrelListViewItem(&tree, tree.lastItem(), path);
            m_rows.append(row);
            // Indexing creates the table entry. The path must be set before the refresh below,
            // which uses it to ask the client.
            m_status[row].repositoryPath = path;
        }
        refresh();
    }

    // Queries the client and computes every row's status as the explorer does.
    void refresh()
    {
        // Covers the rows of earlier calls too, not just the new ones.
        for (Q3ListViewItem *row : qAsConst(m_rows)) {
            SourceControlStatus &status = m_status[row];
            const QByteArray path = QFile::encodeName(status.repositoryPath);
            ProviderFileStatus answer;
            // The null answer only tests whether the client already has a status. A path it knows
            // is not queried again, so a later change on disk shows up only once the client itself
            // has dropped or renewed its answer.
            if (!m_client->fileStatus(path, nullptr))
                m_client->queryStatus(path);
            // Read in the same pass, so the query must have stored its result by the time it
            // returns.
            m_client->fileStatus(path, &answer);
            status.state = (answer.flags & SourceControlStatus::Known)
                                   ? SourceControlStatus::Controlled
                                   : SourceControlStatus::NotControlled;
            status.flags = answer.flags;
            status.extra = answer.extra;
            status.baseRevision = answer.baseRevision;
            status.headRevision = answer.headRevision;
            status.detail = answer.detail;
            status.statusText = statusText(status);
        }
    }

    static QString statusText(const SourceControlStatus &status)
    {
        if (status.state != SourceControlStatus::Controlled)
            return QStringLiteral("Not Controlled");
        // The first match wins: a file both modified and with an update available reads
        // "Modified".
        if (status.flags & SourceControlStatus::Modified)
            return QStringLiteral("Modified");
        if (status.flags & SourceControlStatus::UpdateAvailable)
            return QStringLiteral("Update Available");
        if (status.flags & SourceControlStatus::Added)
            return QStringLiteral("Added");
        if (status.flags & SourceControlStatus::Removed)
            return QStringLiteral("Removed");
        return QStringLiteral("Clean");
    }

    Q3ListViewItem *row(const QString &path) const
    {
        // Exact, case-sensitive comparison; if a path was added twice, the earlier row is
        // returned.
        for (Q3ListViewItem *row : m_rows) {
            if (m_status.value(row).repositoryPath == path)
                return row;
        }
        return nullptr;
    }
    const QList<Q3ListViewItem *> &rows() const { return m_rows; }

    bool isVcsActionEnabled(int operation, Q3ListViewItem *row) override
    {
        const SourceControlStatus status = m_status.value(row);
        const int flags = status.flags;
        // An uncontrolled row allows only adding, and only while its file exists on disk.
        if (status.state == SourceControlStatus::NotControlled)
            return (operation & 0xF) == SourceControlAdd
                   && QFileInfo::exists(fullPath(status.repositoryPath));
        if (status.state != SourceControlStatus::Controlled)
            return false;
        // Only the low four bits select the operation, so 0x12 is judged like 0x2; higher bits are
        // ignored.
        switch (operation & 0xF) {
        case SourceControlCommit:
            // Bit 0x10 overrules the others: flags 0x24 allow a commit, 0x34 do not.
            return !(flags & 0x10) && (flags & (0x4 | 0x20 | 0x40));
        case SourceControlUpdate:
            return flags & 0x8;
        case SourceControlRevert:
            return flags & (0x4 | 0x10 | 0x20 | 0x40);
        case SourceControlRemove:
            return !(flags & 0x4);
        case SourceControlResolved:
            return flags & 0x10;
        case SourceControlGet:
            return true;
        default:
            return false;
        }
    }
    SourceControlStatus sourceControlStatus(Q3ListViewItem *row) const override
    {
        return m_status.value(row);
    }
    bool isRowVisible(Q3ListViewItem *row) const override { return row->isVisible(); }
    QString fullPath(const QString &repositoryPath) const override
    {
        return m_root + QLatin1Char('/') + repositoryPath;
    }
    // The same row may appear repeatedly, once per request, as nothing here removes entries.
    void queueStatusRefresh(Q3ListViewItem *row) override { queued.append(row); }
    void stopStatusTimer() override { ++timerStops; }
    void startStatusTimer() override { ++timerStarts; }
    void backgroundQueryFinished() override { ++queriesFinished; }
    Q3ListViewItem *findItem(const QString &repositoryPath) const override
    {
        return row(repositoryPath);
    }
    void vcsRunOperation(int operation, const QList<Q3ListViewItem *> &rows) override
    {
        operations.append(qMakePair(operation, rows));
    }
    void vcsCompare(Q3ListViewItem *row, const QString &revision) override
    {
        compares.append(qMakePair(row, revision));
    }

    AmbrelListView tree;
    QList<Q3ListViewItem *> queued;
    QList<QPair<int, QList<Q3ListViewItem *>>> operations;
    QList<QPair<Q3ListViewItem *, QString>> compares;
    int timerStops = 0;
    int timerStarts = 0;
    int queriesFinished = 0;

private:
    SourceControlClient *m_client;
    QString m_root;
    QList<Q3ListViewItem *> m_rows;
    QHash<Q3ListViewItem *, SourceControlStatus> m_status;
    // Declared last, so it is constructed after the tree and tables and destroyed before them.
    Service<SourceControlProjectWindow>::Registration m_registration;
};
