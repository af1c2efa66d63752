/*
 * Shows a history store in a list and passes the user's clicks, menu commands and drops on to it.
 * Store changes come back through changed(), which starts a short timer before the list is filled
 * again; commands whose result should show at once call updateHistory() directly. m_currentEntry
 * holds the current place as a copy, apart from the rows, so it outlives a refill and
 * setCurrentEntry() can select it again by identity. The same copy is the position in the trail
 * that recordWaypoint() extends.
 */
#include "output/historywindow.h"

#include "compat/q3header.h"
#include "compat/q3listviewitemiterator.h"
#include "foundation/service.h"
#include "output/bookmarkeditdialog.h"
#include "output/historylistview.h"
#include "output/historymanager.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QDropEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Keeps a rating press inside 0 to 5 stars.
int starsAt(int offset)
{
    // A star is 16 pixels wide: an offset of 40 gives 2 stars, anything below 16 gives 0, and 80
    // or more gives 5.
    return std::clamp(offset / 16, 0, 5);
}

} // namespace

HistoryWindow::HistoryWindow(HistoryManager *store, QWidget *parent, const char *name)
    : AmbrelDockWindow(parent)
    , m_manager(store)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new HistoryListView(store, this, "history-list-view");
    layout->addWidget(m_list);
    // Gathers a burst of store changes into one refill, 400 ms after the last of them, since
    // historyChanged() restarts the timer.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(400);
    connect(&m_refreshTimer, &QTimer::timeout, this, &HistoryWindow::updateHistory);
    if (store)
        connect(store, &HistoryManager::changed, this, &HistoryWindow::historyChanged);
    connect(m_list->header(), &Q3Header::clicked, this, &HistoryWindow::headerClicked);
    connect(m_list,
            qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::clicked),
            this,
            &HistoryWindow::itemClicked);
    connect(m_list,
            qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::pressed),
            this,
            &HistoryWindow::itemPressed);
    connect(m_list, &Q3ListView::contextMenuRequested, this, &HistoryWindow::contextMenuRequested);
    connect(m_list, &Q3ListView::dropped, this, &HistoryWindow::dropped);
}

HistoryWindow::~HistoryWindow() = default;

// Gives 0 for the flat list and for a column outside the tree's range, so callers can compare the
// result without checking first.
int HistoryWindow::columnIdAt(int column) const
{
    if (m_list->viewKind == 0 || column < 0 || column >= int(m_list->columnIds.size()))
        return 0;
    return m_list->columnIds[size_t(column)];
}

void HistoryWindow::flatView()
{
    m_list->viewKind = 0;
    m_list->sortSpec = m_flatSortSpec;
    m_list->flatView(m_flatSortSpec);
}

// Rebuilds the tree's columns from m_groupColumns. The rows are filled last, when the columns and
// the order they depend on are in place.
void HistoryWindow::groupView()
{
    m_list->viewKind = 1;
    m_list->sortSpec = m_groupSortSpec;
    m_list->clear();
    m_list->header()->show();
    // Columns move down as one is removed, so taking out number 0 until none is left reaches them
    // all.
    while (m_list->columns() > 0)
        m_list->removeColumn(0);
    m_list->columnIds.clear();
    // columnIds grows in step with the list's columns; columnIdAt() relies on equal positions. The
    // importance column goes without a title unless it comes first.
    for (int i = 0; i < m_groupColumns.size(); ++i) {
        const int id = m_groupColumns.at(i);
        const bool untitled = id == Bookmark::ImportanceColumn && i != 0;
        m_list->addColumn(untitled ? QString() : Bookmark::fieldName(id));
        m_list->columnIds.push_back(id);
    }
    m_list->setColumnWidthMode(0, Q3ListView::Manual);
    m_list->setAllColumnsShowFocus(true);
    m_list->populate();
}

void HistoryWindow::historyChanged()
{
    m_refreshTimer.start();
}

void HistoryWindow::updateHistory()
{
    // A direct call replaces the refill that the timer still has waiting, for example after
    // removeBookmark(), whose change has just started it.
    m_refreshTimer.stop();
    // A hidden window only notes that it is out of date; showEvent() makes up for it.
    if (!isVisible()) {
        m_refreshPending = true;
        return;
    }
    m_list->populate();
    // The refill loses the selection, so it is set again from the remembered entry.
    setCurrentEntry(m_currentEntry);
    m_refreshPending = false;
    emit historyRefilled();
}

// A refresh asked for while hidden is done when the window shows again.
void HistoryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window already counts as visible during its show event, so updateHistory() does fill the
    // list here.
    if (m_refreshPending)
        updateHistory();
}

void HistoryWindow::openBookmark()
{
    linkClicked(m_list->currentItem());
}

void HistoryWindow::linkClicked(Q3ListViewItem *item)
{
    const Bookmark *entry = historyEntryOf(item);
    if (!entry || m_list->viewKind == 0)
        return;
    // Taken as a copy because the pointer belongs to a row, and rows go when the list is filled
    // again. m_currentEntry is set after the call, so this place wins over one set while locating.
    const Bookmark place = *entry;
    Service<MainWindowInterface>::get().locateBookmark(place);
    m_currentEntry = place;
}

void HistoryWindow::editBookmark()
{
    const Bookmark *entry = historyEntryOf(m_list->currentItem());
    if (!entry || !m_manager)
        return;
    // The dialog gets a copy and the store. Nothing is written back here; the list follows the
    // store's change signal.
    Bookmark edited = *entry;
    BookmarkEditDialog dialog(m_manager, edited, this, "bookmark-edit-dialog");
    dialog.exec();
}

void HistoryWindow::removeBookmark()
{
    const Bookmark *entry = historyEntryOf(m_list->currentItem());
    if (!entry || !m_manager)
        return;
    // removeEntry() takes a record it may change, so it gets a copy and not the row's entry.
    Bookmark removed = *entry;
    m_manager->removeEntry(removed);
    updateHistory();
}

// Only a result of 1 counts as consent; any other answer leaves the store as it is.
bool HistoryWindow::confirm(const QString &heading, const QString &text)
{
    return AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                   this,
                                   QString(),
                                   heading,
                                   text,
                                   0x1001,
                                   0x302,
                                   0,
                                   m_confirmation)
           == 1;
}

void HistoryWindow::removeAllBookmarks()
{
    if (!m_manager || m_manager->entries().isEmpty())
        return;
    if (!confirm(QStringLiteral("Delete all bookmarks"),
                 QStringLiteral("Are you sure you wish to delete all bookmarks from the ")
                         + windowTitle() + QStringLiteral(" list?")))
        return;
    m_manager->clear();
    updateHistory();
}

void HistoryWindow::removeUnpinnedBookmarks()
{
    if (!m_manager)
        return;
    const BookmarkSortKeys pinnedFirst{Bookmark::PinColumn, 0, 0};
    if (m_manager->sortedEntries(pinnedFirst, 9999).isEmpty())
        return;
    if (!confirm(QStringLiteral("Delete unpinned bookmarks"),
                 QStringLiteral("Are you sure you wish to delete all unpinned bookmarks from the ")
                         + windowTitle() + QStringLiteral(" list?")))
        return;
    // Reads the store again, since it may have changed while the question was open. The loop walks
    // a copy, so removing is fine, and the signals of the single removals end in one refill
    // through the timer.
    for (Bookmark entry : m_manager->sortedEntries(pinnedFirst, 9999)) {
        if (!entry.pinned)
            m_manager->removeEntry(entry);
    }
}

void HistoryWindow::headerClicked(int section)
{
    BookmarkSortKeys sortKeys;
    if (section != 0) {
        sortKeys = {columnIdAt(section), Bookmark::TitleColumn, 0};
    } else {
        // The first column steps through the group keys: with three keys, the second leads to the
        // third and the third back to the first. A current key that is not in the list starts at
        // the first, and an empty list gives key 0.
        const int at = m_groupKeys.indexOf(m_list->sortSpec.first);
        const int next = at < 0 || at + 1 >= m_groupKeys.size() ? 0 : at + 1;
        sortKeys = {m_groupKeys.value(next), Bookmark::TitleColumn, 0};
    }
    const BookmarkSortKeys &now = m_list->sortSpec;
    // Only a different order refills the list, so a second click on the same column just selects
    // the current entry again.
    if (sortKeys.first != now.first || sortKeys.second != now.second || sortKeys.third != now.third)
        m_list->setSort(sortKeys);
    m_refreshTimer.stop();
    setCurrentEntry(m_currentEntry);
}

void HistoryWindow::itemClicked(Q3ListViewItem *item, const QPoint &point, int column)
{
    Q_UNUSED(point)
    const Bookmark *entry = historyEntryOf(item);
    // Only the first column opens an entry; presses on the rating and pin columns belong to
    // itemPressed().
    if (!entry || m_list->viewKind == 0 || column != 0)
        return;
    if (entry->location.isEmpty()) {
        if (item->childCount() > 0)
            item->setOpen(!item->isOpen());
    } else {
        linkClicked(item);
    }
}

void HistoryWindow::itemPressed(Q3ListViewItem *item, const QPoint &point, int column)
{
    const Bookmark *entry = historyEntryOf(item);
    if (!entry || entry->location.isEmpty() || m_list->viewKind == 0 || !m_manager)
        return;
    const int id = columnIdAt(column);
    if (id == Bookmark::RatingColumn) {
        m_currentEntry = *entry;
        // The press comes in screen coordinates, while section positions count from the start of
        // the contents, so the scroll offset is added. With the column at 200, a scroll of 50 and
        // a press at 185 in the viewport, the offset is 235 - 200 = 35, which is 2 stars.
        const QPoint inView = m_list->viewport()->mapFromGlobal(point);
        const int x = inView.x() + m_list->contentsX();
        // Has to come before setRating(), which works on the selected row.
        m_list->setSelected(item, true);
        m_list->setCurrentItem(item);
        setRating(starsAt(x - m_list->header()->sectionPos(column)));
    } else if (id == Bookmark::PinColumn) {
        m_currentEntry = *entry;
        Bookmark stored = *entry;
        // Toggles the store's value and not the row's copy, which can lag behind until the next
        // refill.
        m_manager->setPinned(stored, !m_manager->isPinned(stored));
    } else {
        return;
    }
    updateHistory();
}

void HistoryWindow::setRating(int rating)
{
    Q3ListViewItem *item = m_list->selectedItem();
    const Bookmark *entry = historyEntryOf(item);
    if (!entry || entry->location.isEmpty() || !m_manager)
        return;
    Bookmark stored = *entry;
    m_manager->setImportance(stored, rating);
    // The row's own copy is changed too, so that the repaint shows the new stars without a refill.
    const_cast<Bookmark *>(entry)->importance = rating;
    item->repaint();
}

void HistoryWindow::contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int column)
{
    Q_UNUSED(column)
    const Bookmark *entry = historyEntryOf(item);
    AmbrelPopupMenu menu(this, "history-context-menu");
    if (entry) {
        // The menu's slots act on the current row, so the row under the pointer becomes current
        // before the menu opens.
        m_list->setCurrentItem(item);
        m_list->setSelected(item, true);
        if (!entry->location.isEmpty()) {
            menu.insertItem(QStringLiteral("&Open"), this, SLOT(openBookmark()));
            menu.insertItem(QStringLiteral("&Edit..."), this, SLOT(editBookmark()));
            menu.insertItem(QStringLiteral("&Remove"), this, SLOT(removeBookmark()));
        } else {
            menu.insertItem(QStringLiteral("&Open Group"), this, SLOT(openBookmark()));
            menu.insertItem(QStringLiteral("&Remove Group"), this, SLOT(removeBookmark()));
        }
        menu.insertSeparator();
    }
    menu.insertItem(QStringLiteral("Remove &All"), this, SLOT(removeAllBookmarks()));
    menu.insertItem(QStringLiteral("Remove &Unpinned"), this, SLOT(removeUnpinnedBookmarks()));
    menu.exec(point);
}

void HistoryWindow::dropped(QDropEvent *event)
{
    m_list->insertFromMime(event->mimeData());
}

// Only looks up the neighbour by sequence number; m_currentEntry does not move. Without a store
// the result is an empty record.
Bookmark HistoryWindow::previousWaypoint()
{
    return m_manager ? m_manager->previousEntry(m_currentEntry) : Bookmark();
}

Bookmark HistoryWindow::nextWaypoint()
{
    return m_manager ? m_manager->nextEntry(m_currentEntry) : Bookmark();
}

// Adds a place to the trail the way a browser does, dropping what lay ahead. With entries 1 to 5
// and the current one at 3, a new place removes 4 and 5 when 3 is pinned, and 3 as well when it is
// not. An empty current entry removes nothing.
void HistoryWindow::recordWaypoint(Bookmark bookmark)
{
    if (!m_manager || !m_manager->isEnabled())
        return;
    Bookmark &current = m_currentEntry;
    if (current.pinned) {
        const bool newest = m_manager->nextEntry(current).location.isEmpty();
        // A move within the same file in the middle of the trail only updates the current entry,
        // so the way forward is kept. At the newest entry it adds a new one instead.
        if (current.location == bookmark.location && !newest) {
            current.line = bookmark.line;
            current.title = bookmark.title;
            m_manager->updateEntry(current);
            return;
        }
        const Bookmark after = m_manager->nextEntry(current);
        // When the next entry is already at the new location, the entries ahead are kept.
        if (!after.location.isEmpty() && after.location != bookmark.location)
            m_manager->removeFrom(after);
    } else if (!current.location.isEmpty()) {
        m_manager->removeFrom(current);
    }
    // Storing gives the record its identity if it had none, so it comes before the copy into
    // m_currentEntry, which then matches the stored entry.
    m_manager->updateEntry(bookmark);
    m_currentEntry = bookmark;
}

// The entry is remembered even when no row shows it, so a later refill can still select it. When a
// row matches, its entry replaces the given one, because its other fields may be newer.
void HistoryWindow::setCurrentEntry(Bookmark bookmark)
{
    const QUuid identity = bookmark.identity();
    m_currentEntry = bookmark;
    for (Q3ListViewItemIterator it(m_list); it.current(); ++it) {
        const Bookmark *entry = historyEntryOf(it.current());
        // Rows without an entry or whose entry has no identity yet are passed over.
        if (entry && entry->hasUuid && entry->uuid == identity) {
            m_list->setSelected(it.current(), true);
            m_list->setCurrentItem(it.current());
            m_list->ensureItemVisible(it.current());
            m_currentEntry = *entry;
            return;
        }
    }
}
