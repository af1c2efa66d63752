/*
 * Shows the manager's bookmarks as a grouped tree or as a flat list with rich text below the
 * entries, and takes in new ones from the clipboard. populate() picks the builder by viewKind;
 * both builders read the entries in sortSpec order and rebuild the rows from nothing, so no row
 * pointer may be kept across a call. Activating a row leads through historyEntryOf to the main
 * window. A paste is decoded, stored in the manager and then shown by another populate(), while a
 * drop is only announced through a signal.
 */
#include "output/historylistview.h"

#include "compat/q3header.h"
#include "compat/q3uridrag.h"
#include "foundation/service.h"
#include "output/bookmarkdragobject.h"
#include "output/historymanager.h"
#include "output/historywindow.h"
#include "output/rsslistviewitem.h"
#include "widgets/hyperlinklistviewitem.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/richtextitem.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIODevice>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

namespace {

using TreeEntryItem = HyperlinkListViewItem<Bookmark, HistoryListView>;

// The picture of a flat list's group row, by the column it groups by.
QPixmap groupPicture(int column, Bookmark &entry)
{
    // Stays null only if a picture function returns null; the row then gets an empty pixmap.
    QPixmap *picture = nullptr;
    switch (column) {
    case Bookmark::ImportanceColumn:
        picture = highImportancePixmap();
        break;
    case Bookmark::RatingColumn:
        picture = rating3Pixmap();
        break;
    case Bookmark::FileColumn:
    case Bookmark::SeverityColumn:
        return entry.choosePixmap(column);
    case Bookmark::LastVisitedColumn:
    case Bookmark::LastClosedColumn:
    case Bookmark::PublishedColumn:
        picture = calendarPixmap();
        break;
    default:
        picture = collapsedArrowPixmap();
        break;
    }
    return picture ? *picture : QPixmap();
}

const char uriListType[] = "text/uri-list";

bool offersEntry(const QMimeData *data)
{
    // Plain text counts too, although decodeBookmark does not read it: insertFromMime makes an
    // entry from it.
    return data
           && (data->hasFormat(QLatin1String(BookmarkDragObject::MimeType))
               || data->hasFormat(QLatin1String(uriListType)) || data->hasText());
}

} // namespace

// The row's class tells whether it holds an entry. Group titles, other rows and a null item give
// null, which callers must check. The result points into the row and is valid only as long as the
// row exists.
const Bookmark *historyEntryOf(const Q3ListViewItem *item)
{
    if (const auto *tree = dynamic_cast<const TreeEntryItem *>(item))
        return &tree->bookmark;
    if (const auto *flat = dynamic_cast<const RSSListViewItem *>(item))
        return &flat->link;
    return nullptr;
}

HistoryListView::HistoryListView(HistoryManager *store, QWidget *parent, const char *name)
    : AmbrelListView(parent, name)
    , manager(store)
{
    // Column -1 turns the view's own sorting off. The builders place each row after a given
    // predecessor, and sorting would undo that order.
    setSorting(-1, true);
    setAcceptDrops(true);
    // Drops arrive at the viewport, so it has to accept them as well as the view.
    viewport()->setAcceptDrops(true);
    connect(this,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            &HistoryListView::openRSSItem);
    connect(this, &Q3ListView::returnPressed, this, &HistoryListView::openRSSItem);
}

HistoryListView::~HistoryListView() = default;

void HistoryListView::populate()
{
    if (viewKind != 0)
        updateHistoryTree(this);
    else
        updateHistoryRichList(this);
}

void HistoryListView::flatView(const BookmarkSortKeys &sortKeys)
{
    viewKind = 0;
    sortSpec = sortKeys;
    clear();
    header()->hide();
    // Removing a column renumbers the rest, so column 0 is taken until none is left.
    while (columns() > 0)
        removeColumn(0);
    columnIds.clear();
    addColumn(QStringLiteral("Title"));
    setAllColumnsShowFocus(true);
    setResizeMode(Q3ListView::LastColumn);
    populate();
    layoutRichRows();
}

void HistoryListView::setSort(const BookmarkSortKeys &sortKeys)
{
    sortSpec = sortKeys;
    // Before any column exists there is no heading to rename; the rows are rebuilt all the same.
    if (columns() > 0)
        setColumnText(0, Bookmark::fieldName(sortKeys.first));
    populate();
}

// Groups are runs of entries with equal text in the first sort field, which works only because the
// entries come sorted by it. For the texts "", "a.c", "a.c", "b.c" the first entry stands at top
// level, as its text equals the initial groupText; then follow a group of two and a group of one.
// Without a manager the view is just emptied.
void updateHistoryTree(HistoryListView *view)
{
    const QList<Bookmark> entries = view->manager
                                            ? view->manager->sortedEntries(view->sortSpec, 9999)
                                            : QList<Bookmark>();
    view->setResizeMode(Q3ListView::NoColumn);
    view->setUpdatesEnabled(false);
    view->clear();
    QString groupText;
    Q3ListViewItem *group = nullptr;
    Q3ListViewItem *lastTop = nullptr;
    Q3ListViewItem *lastChild = nullptr;
    for (const Bookmark &entry : entries) {
        if (view->sortSpec.first != 0) {
            const QString text = entry.fieldText(view->sortSpec.first);
            if (text != groupText) {
                groupText = text;
                auto *row = new AmbrelListViewItem(view, lastTop, text);
                row->setOpen(true);
                row->setRenderStyle(AmbrelListViewItem::Title);
                group = lastTop = row;
                // The previous child belongs to another group; a null predecessor starts the new
                // group at its top.
                lastChild = nullptr;
            }
        }
        TreeEntryItem *row = group ? new TreeEntryItem(group, lastChild, entry)
                                   : new TreeEntryItem(view, lastTop, entry);
        if (group)
            lastChild = row;
        else
            lastTop = row;
        // An entry without a location cannot be dragged.
        row->setDragEnabled(!entry.location.isEmpty());
        row->setRenderStyle(AmbrelListViewItem::ColumnZeroSelects);
    }
    view->setUpdatesEnabled(true);
    view->triggerUpdate();
}

// Unlike in the tree, group titles here are siblings of their entries, so one chain of
// predecessors runs through titles and entries alike.
void updateHistoryRichList(HistoryListView *view)
{
    view->clear();
    const QList<Bookmark> entries = view->manager
                                            ? view->manager->sortedEntries(view->sortSpec, 9999)
                                            : QList<Bookmark>();
    view->setUpdatesEnabled(false);
    QString groupText;
    Q3ListViewItem *last = nullptr;
    // A copy, not a reference, because groupPicture takes a Bookmark it may change.
    for (Bookmark entry : entries) {
        if (view->sortSpec.first != 0) {
            const QString text = entry.fieldText(view->sortSpec.first);
            if (text != groupText) {
                groupText = text;
                auto *row = new AmbrelListViewItem(view, last, text);
                row->setPixmap(0, groupPicture(view->sortSpec.first, entry));
                row->setRenderStyle(AmbrelListViewItem::Title);
                last = row;
            }
        }
        auto *row = new RSSListViewItem(view, last, entry);
        last = row;
        const QString details = entry.content.simplified();
        // Content of blanks or of one empty paragraph gets no details row.
        if (!details.isEmpty() && details != QLatin1String("<p></p>")) {
            auto *rich = new RichTextItem(
                    row, nullptr, entry.content + RSSListViewItem::extraText(entry));
            // Selection is meant for the entry rows: historyEntryOf finds the bookmark there.
            rich->setSelectable(false);
            row->setOpen(true);
        }
    }
    RSSListViewItem::layoutItems(view);
    view->setUpdatesEnabled(true);
    view->triggerUpdate();
}

void HistoryListView::layoutRichRows()
{
    RSSListViewItem::layoutItems(this);
}

void HistoryListView::viewportResizeEvent(QResizeEvent *event)
{
    // The base class handles the new size first, so that the rich rows are laid out for it.
    AmbrelListView::viewportResizeEvent(event);
    layoutRichRows();
}

void HistoryListView::openRSSItem(Q3ListViewItem *item)
{
    const Bookmark *entry = historyEntryOf(item);
    if (!entry)
        return;
    // The entry lives in its row. The copy stays valid even if the jump causes the list to be
    // rebuilt and the row deleted.
    const Bookmark place = *entry;
    if (manager)
        manager->setEnabled(false);
    Service<MainWindowInterface>::get().locateBookmark(place);
    if (manager)
        manager->setEnabled(true);
}

// Steps down the rows as displayed and wraps from the last to the first; with no selection it
// starts at the first. On a group title openRSSItem does nothing, and the next call moves on into
// the group.
void HistoryListView::locateNext()
{
    Q3ListViewItem *row = selectedItem();
    if (row) {
        // Opened first, so that itemBelow() finds its children instead of passing over them.
        row->setOpen(true);
        row = row->itemBelow() ? row->itemBelow() : firstChild();
    } else {
        row = firstChild();
    }
    if (!row)
        return;
    setSelected(row, true);
    setCurrentItem(row);
    ensureItemVisible(row);
    openRSSItem(row);
}

void HistoryListView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Digits 0 to 5 set a rating, from the main keys or the keypad. With Ctrl, Shift or Alt held
    // the key goes to the base class.
    if (key >= Qt::Key_0 && key <= Qt::Key_5 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            if (auto *window = qobject_cast<HistoryWindow *>(up)) {
                // The key codes of the digits are consecutive, so Key_3 - Key_0 is 3. The nearest
                // enclosing HistoryWindow gets the rating.
                window->setRating(key - Qt::Key_0);
                break;
            }
        }
        // The digit is consumed even when no such window encloses the view.
        event->accept();
        return;
    }
    AmbrelListView::keyPressEvent(event);
}

void HistoryListView::contentsDragEnterEvent(QDragEnterEvent *event)
{
    if (offersEntry(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void HistoryListView::contentsDragMoveEvent(QDragMoveEvent *event)
{
    if (offersEntry(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void HistoryListView::contentsDropEvent(QDropEvent *event)
{
    if (!offersEntry(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The receiver has to read the event during the signal, since it does not outlive its
    // handling.
    emit dropped(event);
}

Q3DragObject *HistoryListView::dragObject()
{
    const Bookmark *entry = historyEntryOf(selectedItem());
    // Group titles carry no entry, so no drag starts from them.
    if (!entry)
        return nullptr;
    return new BookmarkDragObject(viewport(), *entry);
}

void HistoryListView::paste()
{
    insertFromMime(QApplication::clipboard()->mimeData());
}

// The own format is tried first because it carries a whole bookmark; a URI list yields only a
// place. False means that neither gave an entry. In the URI case just the location, title, line
// and column are set.
bool HistoryListView::decodeBookmark(const QMimeData *source, Bookmark &bookmark)
{
    if (!source)
        return false;
    const QString bookmarkType = QLatin1String(BookmarkDragObject::MimeType);
    if (source->hasFormat(bookmarkType)) {
        QDataStream stream(source->data(bookmarkType));
        // Must be set before reading, as the encoding of Qt types depends on it.
        stream.setVersion(BookmarkDragObject::StreamVersion);
        bookmark.read(stream, Bookmark::AllItemsVersion);
        return true;
    }
    if (source->hasFormat(QLatin1String(uriListType))) {
        const QList<QByteArray> lines = source->data(QLatin1String(uriListType)).split('\n');
        for (QByteArray line : lines) {
            // Lines of a URI list end in CR LF; the split at the newline leaves the CR, which is
            // trimmed here. Blank lines and # comments are passed over, and the first line left is
            // the one used.
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QString uri = QUrl::fromEncoded(line).isLocalFile()
                                        ? QUrl::fromEncoded(line).toLocalFile()
                                        : QString::fromUtf8(line);
            bookmark.location = uri;
            bookmark.title = uri;
            bookmark.line = -1;
            bookmark.column = -1;
            return true;
        }
    }
    return false;
}

void HistoryListView::insertFromMime(const QMimeData *source)
{
    if (!source || !manager)
        return;
    Bookmark entry;
    bool made = false;
    // A URI list without a usable line inserts nothing, even if the source also offers text.
    if (source->hasFormat(QLatin1String(BookmarkDragObject::MimeType))
        || source->hasFormat(QLatin1String(uriListType))) {
        made = decodeBookmark(source, entry);
    } else if (source->hasText()) {
        const QString text = source->text();
        // The first line becomes the title, and the whole text, that line included, the content.
        entry.title = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        entry.content = text;
        // Only an address becomes the place: a local path is kept as the title alone.
        const QUrl url(entry.title);
        // A scheme of one letter is a drive, as in "C:/a.c", and not an address.
        if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1
            && !url.isLocalFile())
            entry.location = entry.title;
        made = true;
    }
    if (!made)
        return;
    manager->updateEntry(entry);
    manager->setCategory(entry, QStringLiteral("Inbox"));
    // Runs last, so that the rebuilt rows include the stored entry.
    populate();
}
