#pragma once

#include "output/bookmark.h"
#include "properties/ambreldockwindow.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class HistoryListView;
class HistoryManager;
class Q3ListViewItem;
class QDropEvent;
class QPoint;
class RememberedValue;

// The window around one history list: commands to open, edit and remove entries, pin and
// rate them, switch between the flat list and the grouped tree and their orders; it also
// holds the current point of the back and forward trail when its store is the waypoint
// store. A burst of store changes refreshes it once, 400 ms after the last one.
class HistoryWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit HistoryWindow(HistoryManager *manager,
                           QWidget *parent = nullptr,
                           const char *name = nullptr);
    ~HistoryWindow() override;

    HistoryListView *listView() const { return m_list; }
    HistoryManager *manager() const { return m_manager; }
    bool refreshPending() const { return m_refreshPending; }
    QTimer &refreshTimer() { return m_refreshTimer; }

    // The tree's columns, the grouping keys that a click on the first column header steps
    // through, and the orders of the tree and of the flat list.
    void setGroupColumns(const QList<int> &columns) { m_groupColumns = columns; }
    void setGroupKeys(const QList<int> &keys) { m_groupKeys = keys; }
    void setGroupSortSpec(const BookmarkSortKeys &sortKeys) { m_groupSortSpec = sortKeys; }
    void setFlatSortSpec(const BookmarkSortKeys &sortKeys) { m_flatSortSpec = sortKeys; }
    // The remembered answer of the removal questions; none by default.
    void setConfirmation(RememberedValue *value) { m_confirmation = value; }

    // The back and forward trail.
    void recordWaypoint(Bookmark bookmark);
    Bookmark previousWaypoint();
    Bookmark nextWaypoint();
    void setCurrentEntry(Bookmark bookmark);
    Bookmark currentEntry() const { return m_currentEntry; }
    // Rates the selected entry 0 to 5 stars.
    void setRating(int rating);

signals:
    // The list was filled again from the store.
    void historyRefilled();

public slots:
    void flatView();
    void groupView();
    void historyChanged();
    void updateHistory();
    void openBookmark();
    void editBookmark();
    void removeBookmark();
    void removeAllBookmarks();
    void removeUnpinnedBookmarks();
    void linkClicked(Q3ListViewItem *item);
    void headerClicked(int section);
    void itemClicked(Q3ListViewItem *item, const QPoint &point, int column);
    void itemPressed(Q3ListViewItem *item, const QPoint &point, int column);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int column);
    void dropped(QDropEvent *event);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The column id of a list column of the tree, 0 outside it.
    int columnIdAt(int column) const;
    // Whether the question was answered with OK.
    bool confirm(const QString &heading, const QString &text);

    bool m_refreshPending = false;
    HistoryListView *m_list = nullptr;
    HistoryManager *m_manager = nullptr;
    QTimer m_refreshTimer;
    QList<int> m_groupColumns;
    QList<int> m_groupKeys;
    BookmarkSortKeys m_groupSortSpec;
    BookmarkSortKeys m_flatSortSpec;
    Bookmark m_currentEntry;
    RememberedValue *m_confirmation = nullptr;
};
