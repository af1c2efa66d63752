#pragma once

#include "output/bookmark.h"
#include "output/locateinterface.h"
#include "widgets/ambrellistview.h"

#include <vector>

class HistoryManager;
class QMimeData;

// A list of the entries of a history store: a flat list of rich rows (title line and the
// entry's HTML details, as for news feeds) or a tree of columns grouped by the first sort
// key. Entries can be dragged away, dropped in and pasted from the clipboard.
class HistoryListView : public AmbrelListView, public LocateInterface
{
    Q_OBJECT

public:
    HistoryListView(HistoryManager *manager, QWidget *parent = nullptr, const char *name = nullptr);
    ~HistoryListView() override;

    // Switches to the flat list of rich rows with that order.
    void flatView(const BookmarkSortKeys &sortKeys);
    // Takes an order: the first column's title names its first key, and the rows are filled
    // again.
    void setSort(const BookmarkSortKeys &sortKeys);

    // Reads bookmark drag data, else the first entry of a URI list (as location and title);
    // false when the data offers neither.
    static bool decodeBookmark(const QMimeData *source, Bookmark &bookmark);
    // A drop or paste: a bookmark or URI list, else text, becomes an entry in the "Inbox"
    // category; other data is ignored.
    void insertFromMime(const QMimeData *source);

    // Opens the selected row (or the first) and moves on to the next one.
    void locateNext() override;
    void locatePrevious() override {}

    // 0 the flat list, any other value the tree.
    int viewKind = 2;
    // The bookmark column of each list column of the tree.
    std::vector<int> columnIds;
    BookmarkSortKeys sortSpec;
    HistoryManager *manager = nullptr;

public slots:
    void populate();
    void paste();
    // Opens a row's entry without recording the visit in the store.
    void openRSSItem(Q3ListViewItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contentsDragEnterEvent(QDragEnterEvent *event) override;
    void contentsDragMoveEvent(QDragMoveEvent *event) override;
    void contentsDropEvent(QDropEvent *event) override;
    Q3DragObject *dragObject() override;
    void viewportResizeEvent(QResizeEvent *event) override;

private:
    void layoutRichRows();
};

// The entry a row of a history list shows, or null for group and detail rows.
const Bookmark *historyEntryOf(const Q3ListViewItem *item);

// Fill a history list from its store in its order: the tree of grouped columns, and the flat
// list of rich rows.
void updateHistoryTree(HistoryListView *view);
void updateHistoryRichList(HistoryListView *view);
