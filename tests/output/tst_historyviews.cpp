// The history views: the bookmark properties dialog and the bookmark drag data, the history
// list (tree grouped by the first sort key, flat list of rich rows, drops and pastes), the
// history window (refresh coalescing, header cycling, ratings, pins, waypoints) and the
// history menu.

#include "compat/q3header.h"
#include "compat/q3listviewitemiterator.h"
#include "compat/q3textedit.h"
#include "compat/q3uridrag.h"
#include "foundation/service.h"
#include "output/bookmarkdragobject.h"
#include "output/bookmarkeditdialog.h"
#include "output/historylistview.h"
#include "output/historymanager.h"
#include "output/historymenu.h"
#include "output/historywindow.h"
#include "testregistry.h"
#include "widgets/ambrellineedit.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messageboxtitlelabel.h"

#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

// Each test drives the real widgets over a store of its own and checks the result in the store, in
// the texts of the rows or in what reaches the main window. Handlers such as headerClicked() and
// itemPressed() are mostly called directly, so the tests do not depend on where a row or header is
// drawn.
class tst_HistoryViews : public QObject
{
    Q_OBJECT

private slots:
    void dialogShowsTheBookmark();
    void acceptingStoresTheEditedBookmark();
    void dragDataCarriesTheRecordAndItsAddress();
    void treeGroupsByTheFirstKey();
    void flatListShowsDetailsRows_data();
    void flatListShowsDetailsRows();
    void dropsBecomeInboxEntries_data();
    void dropsBecomeInboxEntries();
    void aBurstOfChangesRefillsOnce();
    void hiddenWindowRefillsWhenShown();
    void firstHeaderCyclesTheGroupKeys();
    void digitKeysRate_data();
    void digitKeysRate();
    void pinPressTogglesThePin();
    void waypointsFollowTheSnapPoints();
    void menuListsTheNewestEntries_data();
    void menuListsTheNewestEntries();
    void choosingAMenuEntryFollowsItsLink();
};

namespace {

// Stands in for the main window and keeps what it is asked to open. The two lists are separate
// because the menu sends an address through linkClicked(), while the history list sends a whole
// bookmark through locateBookmark().
class LinkRecorder : public NullMainWindowInterface
{
public:
    QStringList links;
    QList<Bookmark> located;
    void linkClicked(const QString &url) override { links.append(url); }
    void locateBookmark(const Bookmark &bookmark) override { located.append(bookmark); }
};

// The line is fixed at 4. An entry made without a category keeps an empty one, which the views
// show as Uncategorized.
Bookmark entry(const QString &location,
               const QString &title,
               const QString &category = QString(),
               int importance = 0)
{
    Bookmark b(location, 4, 1, title);
    b.category = category;
    b.importance = importance;
    return b;
}

// A store with entries from three categories.
void fill(HistoryManager &store)
{
    // The loop variable is a copy because elements of a braced list are const, while updateEntry()
    // writes a uuid into the record it is given. Tests depend on these values: main.c starts with
    // rating 2, util.c has the highest, and notes.txt has no category.
    for (Bookmark b : {entry("/src/main.c", "main.c", "Sources", 2),
                       entry("/src/util.c", "util.c", "Sources", 5),
                       entry("https://www.example.org/doc", "Manual", "Web", 3),
                       entry("/src/notes.txt", "notes.txt")})
        store.updateEntry(b);
}

// The texts of a list's top-level rows and their children, one line each, children indented.
QStringList treeTexts(Q3ListView *view)
{
    // Goes two levels deep and reads column 0 only. That covers a heading with its entries as well
    // as an entry with its details row.
    QStringList texts;
    for (Q3ListViewItem *row = view->firstChild(); row; row = row->nextSibling()) {
        texts << row->text(0);
        for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling())
            texts << QStringLiteral("  ") + child->text(0);
    }
    return texts;
}

// A history window over a filled store, grouped by category unless other keys are given. The store
// is declared before the window because the window is built with its address, and so it is also
// destroyed after the window.
struct GroupedWindow
{
    explicit GroupedWindow(const BookmarkSortKeys &sortKeys = {Bookmark::CategoryColumn, 1, 0})
        : window(&store)
    {
        fill(store);
        // The order here gives the column numbers used by the tests: 0 is the title, 1 the rating
        // and 2 the pin. The group keys set next are the ones a click on the first header steps
        // through.
        window.setGroupColumns(
                {Bookmark::TitleColumn, Bookmark::RatingColumn, Bookmark::PinColumn});
        window.setGroupKeys(
                {Bookmark::CategoryColumn, Bookmark::RatingColumn, Bookmark::SiteColumn});
        window.setGroupSortSpec(sortKeys);
        window.resize(500, 300);
        // Fills the list at once, although the window has not been shown. Tests can therefore look
        // up rows without calling show().
        window.groupView();
    }
    Q3ListViewItem *rowTitled(const QString &title) const
    {
        for (Q3ListViewItemIterator it(window.listView()); it.current(); ++it) {
            // Group headings have text in column 0 too. Only rows that stand for an entry have a
            // history entry, so a heading with the same text is passed over.
            if (it.current()->text(0) == title && historyEntryOf(it.current()))
                return it.current();
        }
        return nullptr;
    }

    HistoryManager store;
    HistoryWindow window;
};

} // namespace

void tst_HistoryViews::dialogShowsTheBookmark()
{
    Bookmark b(QStringLiteral("/src/main.c"), 12, 3, QStringLiteral("  Main loop  "));
    b.channel = QStringLiteral("Blinky");
    b.content = QStringLiteral("Where it all starts");
    BookmarkEditDialog dialog(nullptr, b);
    QVERIFY(dialog.windowTitle().endsWith(QStringLiteral("Edit Bookmark")));
    // The header shows the title without its outer spaces. The spaces remain in the title itself,
    // as the edited record further down shows.
    QCOMPARE(dialog.headerLabel()->text(), QStringLiteral("Main loop"));
    QCOMPARE(dialog.titleEdit()->objectName(), QStringLiteral("bookmark-title-edit:flat"));
    QCOMPARE(dialog.titleEdit()->description, QStringLiteral("Title"));
    QCOMPARE(dialog.urlEdit()->text(), QStringLiteral("/src/main.c"));
    QCOMPARE(dialog.categoryEdit()->text(), QStringLiteral("Uncategorized"));
    QCOMPARE(dialog.channelEdit()->text(), QStringLiteral("Blinky"));
    QCOMPARE(dialog.contentEdit()->text(), QStringLiteral("Where it all starts"));
    // Unrated reads "Normal" as importance and "Unrated" as rating.
    QCOMPARE(dialog.importanceBox()->currentText(), QStringLiteral("Normal"));
    // The index in this box is the rating: 0 is Unrated and 1 to 5 are the stars, which makes six
    // items. Choosing index 4 below therefore gives an importance of 4.
    QCOMPARE(dialog.ratingBox()->currentText(), QStringLiteral("Unrated"));
    QCOMPARE(dialog.ratingBox()->count(), 6);
    QVERIFY(!dialog.ratingBox()->itemIcon(5).isNull());
    // A bookmark without a create date gets one, there and in the given record.
    QVERIFY(b.hasCreateDate);
    // Compared in whole seconds, so that a fraction of a second lost in the editor does not
    // matter.
    QCOMPARE(dialog.createDateEdit()->dateTime().toSecsSinceEpoch(),
             b.createDate.toSecsSinceEpoch());
    dialog.titleEdit()->setText(QStringLiteral("  Start  "));
    QCOMPARE(dialog.headerLabel()->text(), QStringLiteral("Start"));

    // Accepting unchanged stores "Normal" from the importance box, then 0 from the rating
    // box: the value stays 0, and the bookmark without a published date keeps none.
    const Bookmark edited = dialog.editedBookmark();
    QCOMPARE(edited.importance, 0);
    QVERIFY(!edited.published.isValid());
    // The empty category was shown as Uncategorized, and it comes back as that word, not as an
    // empty text.
    QCOMPARE(edited.category, QStringLiteral("Uncategorized"));
    QCOMPARE(edited.title, QStringLiteral("  Start  "));
    QCOMPARE(edited.content, QStringLiteral("Where it all starts"));
    dialog.ratingBox()->setCurrentIndex(4);
    dialog.contentEdit()->selectAll();
    QTest::keyClicks(dialog.contentEdit(), QStringLiteral("Notes"));
    // editedBookmark() reads the fields anew on each call, so it can be used again after further
    // edits. The record fetched earlier stays as it was.
    QCOMPARE(dialog.editedBookmark().importance, 4);
    QCOMPARE(dialog.editedBookmark().content, QStringLiteral("Notes"));

    // HTML details are shown formatted and kept as they were while untouched.
    Bookmark feed(QStringLiteral("https://example.org/news"));
    feed.content = QStringLiteral("<p>Release <b>2.1</b></p>");
    BookmarkEditDialog details(nullptr, feed);
    QVERIFY(details.contentEdit()->toPlainText().startsWith(QStringLiteral("Release 2.1")));
    // The text editor may write the same content as different HTML. An untouched field must
    // therefore return the original text, or just opening and accepting the dialog would rewrite
    // it.
    QCOMPARE(details.editedBookmark().content, feed.content);
}

void tst_HistoryViews::acceptingStoresTheEditedBookmark()
{
    HistoryManager store;
    Bookmark stored(QStringLiteral("https://www.example.org/a"), -1, -1, QStringLiteral("A"));
    store.updateEntry(stored);
    QSignalSpy changed(&store, &HistoryManager::changed);
    // The copy carries the uuid that updateEntry() assigned, so accepting the dialog changes the
    // existing entry and the count stays 1. The original is left alone to compare against.
    Bookmark shown = stored;
    BookmarkEditDialog dialog(&store, shown);
    dialog.urlEdit()->setText(QStringLiteral("https://www.example.org/b"));
    dialog.categoryEdit()->setText(QStringLiteral("Reading"));
    dialog.accept();
    // At least one signal is asked for, not exactly one, so the test does not fix how many steps
    // the dialog takes to store its changes.
    QVERIFY(changed.size() >= 1);
    QCOMPARE(store.entries().size(), 1);
    const Bookmark kept = store.entries().first();
    QCOMPARE(kept.uuid, stored.uuid);
    QCOMPARE(kept.location, QStringLiteral("https://www.example.org/b"));
    // The new category is stored in the same accept as the new address, although both changes went
    // through different fields.
    QCOMPARE(kept.category, QStringLiteral("Reading"));
    // The site follows the new address.
    QCOMPARE(Bookmark(kept).fieldText(Bookmark::SiteColumn), QStringLiteral("example.org"));

    // A bookmark that has no identity gets one.
    Bookmark fresh(QStringLiteral("/src/new.c"));
    BookmarkEditDialog second(&store, fresh);
    second.accept();
    QCOMPARE(store.entries().size(), 2);
}

void tst_HistoryViews::dragDataCarriesTheRecordAndItsAddress()
{
    Bookmark b(QStringLiteral("/src/a b.c"), 7, 2, QStringLiteral("T"));
    BookmarkDragObject drag(nullptr, b);
    // The position of a format is part of the check: the bookmark record comes first, the address
    // list second, and a null at index 2 ends the list.
    QCOMPARE(QByteArray(drag.format(0)), QByteArray("x-tarnwell/tarnwell-bookmark-item"));
    QCOMPARE(QByteArray(drag.format(1)), QByteArray("text/uri-list"));
    QVERIFY(!drag.format(2));
    QVERIFY(drag.provides("x-tarnwell/tarnwell-bookmark-item"));
    QVERIFY(drag.provides("text/uri-list"));
    QVERIFY(!drag.provides("text/html"));
    QVERIFY(drag.encodedData("text/html").isEmpty());

    // Exactly one record, with no version before it; the empty category is written out.
    const QByteArray data = drag.encodedData("x-tarnwell/tarnwell-bookmark-item");
    QByteArray expected;
    {
        // The fields are written out one by one, not with the bookmark's own writer, so that a
        // change to that writer shows up here. Their order and types, and the stream version that
        // fixes the date layout, are the format. The last number is the line, 7; the 2 passed to
        // the constructor has no place in it.
        QDataStream out(&expected, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << QStringLiteral("/src/a b.c") << QStringLiteral("T") << qint32(0) << QDateTime()
            << QDateTime() << qint32(0) << QStringLiteral("Uncategorized") << qint32(0) << qint32(0)
            << QString() << QString() << QString() << QString() << QDateTime() << qint32(0)
            << qint32(0) << qint32(-1) << qint32(7);
    }
    // Compared as hex so that a failure prints readable bytes.
    QCOMPARE(data.toHex(), expected.toHex());

    // A history list reads it back whole.
    QMimeData mime;
    mime.setData(QStringLiteral("x-tarnwell/tarnwell-bookmark-item"), data);
    Bookmark read;
    QVERIFY(HistoryListView::decodeBookmark(&mime, read));
    QCOMPARE(read.location, b.location);
    QCOMPARE(read.line, 7);
    // The round trip is not exact for the category: b has an empty one, but the record spells it
    // out and the reader keeps the word.
    QCOMPARE(read.category, QStringLiteral("Uncategorized"));
    // The path has a space in it, which checks that the address is escaped on the way out and
    // restored on the way back. The line ending of the list has to be trimmed before the
    // conversion.
    QCOMPARE(Q3UriDrag::uriToLocalFile(drag.encodedData("text/uri-list").trimmed().constData()),
             QStringLiteral("/src/a b.c"));
}

void tst_HistoryViews::treeGroupsByTheFirstKey()
{
    GroupedWindow w;
    HistoryListView *list = w.window.listView();
    QCOMPARE(list->columns(), 3);
    QCOMPARE(list->columnText(0), QStringLiteral("Title"));
    // Groups stand in alphabetical order with their entries sorted by title inside. The entry
    // without a category is grouped under the word shown for it, between Sources and Web.
    QCOMPARE(treeTexts(list),
             QStringList({"Sources",
                          "  main.c",
                          "  util.c",
                          "Uncategorized",
                          "  notes.txt",
                          "Web",
                          "  Manual"}));
    // Grouped by a column whose text is empty for some entries: those stand first, at the top.
    list->setSort({Bookmark::ChannelColumn, 1, 0});
    QStringList texts = treeTexts(list);
    // No entry has a channel, so there are no headings and all four titles stand at the top level.
    // Capitals sort before small letters, which puts Manual ahead of main.c; ignoring case would
    // turn the two around.
    QCOMPARE(texts.mid(0, 4), QStringList({"Manual", "main.c", "notes.txt", "util.c"}));
    QCOMPARE(list->columnText(0), QStringLiteral("Channel"));
}

void tst_HistoryViews::flatListShowsDetailsRows_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("details");
    // Whether a details row appears depends on the text that is left, not on the content being
    // non-empty. The other two rows hold only markup or only blanks and get none.
    QTest::newRow("html") << "<p>Release <b>2.1</b> is out</p>" << true;
    QTest::newRow("empty paragraph") << "<p></p>" << false;
    QTest::newRow("white space") << "  \n " << false;
}

void tst_HistoryViews::flatListShowsDetailsRows()
{
    QFETCH(QString, content);
    QFETCH(bool, details);
    HistoryManager store;
    Bookmark b = entry("https://example.org/news", "News");
    b.content = content;
    store.updateEntry(b);
    HistoryListView list(&store);
    list.flatView({Bookmark::CategoryColumn, 1, 0});
    QCOMPARE(list.columns(), 1);
    QCOMPARE(treeTexts(&list).mid(0, 2), QStringList({"Uncategorized", "News"}));
    // In the flat list the heading is a sibling before its entries, not their parent, so the entry
    // is the second top-level row.
    Q3ListViewItem *row = list.firstChild()->nextSibling();
    QVERIFY(historyEntryOf(row));
    QCOMPARE(row->childCount(), details ? 1 : 0);
    if (details)
        QVERIFY(!row->firstChild()->isSelectable());
}

void tst_HistoryViews::dropsBecomeInboxEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("title");
    // Only the first line of the text is used for the title, while the content keeps all of it. A
    // web address also becomes the location, but a local path in plain text does not, and the
    // location stays empty.
    QTest::newRow("web address") << "https://example.org/a\nwith notes"
                                 << "https://example.org/a"
                                 << "https://example.org/a";
    QTest::newRow("local path") << "/home/user/notes.txt\nmore"
                                << ""
                                << "/home/user/notes.txt";
}

void tst_HistoryViews::dropsBecomeInboxEntries()
{
    QFETCH(QString, text);
    QFETCH(QString, location);
    QFETCH(QString, title);
    HistoryManager store;
    HistoryListView list(&store);
    QMimeData mime;
    mime.setText(text);
    list.insertFromMime(&mime);
    QCOMPARE(store.entries().size(), 1);
    const Bookmark b = store.entries().first();
    QCOMPARE(b.location, location);
    QCOMPARE(b.title, title);
    QCOMPARE(b.content, text);
    QCOMPARE(b.category, QStringLiteral("Inbox"));

    // A URI list gives the address as location and title; other data is ignored.
    QMimeData uris;
    uris.setUrls({QUrl(QStringLiteral("https://example.org/b"))});
    list.insertFromMime(&uris);
    QMimeData image;
    image.setData(QStringLiteral("image/png"), "x");
    list.insertFromMime(&image);
    // One entry from the text and one from the address list. The image data added none.
    QCOMPARE(store.entries().size(), 2);
}

void tst_HistoryViews::aBurstOfChangesRefillsOnce()
{
    GroupedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Created after the window is shown, so a refill caused by showing it is not counted.
    QSignalSpy refills(&w.window, &HistoryWindow::historyRefilled);
    w.window.refreshTimer().setInterval(50);
    // Ten changes, each well inside the delay after the last.
    for (int i = 0; i < 10; ++i) {
        Bookmark b = entry(QStringLiteral("/src/f%1.c").arg(i), QStringLiteral("f%1").arg(i));
        // Control does not return to the event loop between the changes, so the timer cannot fire
        // until all ten are in the store.
        w.store.updateEntry(b);
    }
    // The minute is only an upper limit for a slow machine; the wait ends with the first refill.
    // The 150 ms that follow are three timer intervals, enough for a second refill to show itself
    // if one were due.
    QVERIFY(refills.wait(60000));
    QTest::qWait(150);
    QCOMPARE(refills.size(), 1);
    // The last of the ten changes must be in the list, which shows that the refill came after the
    // burst and not at its start.
    QVERIFY(w.rowTitled(QStringLiteral("f9")));
}

void tst_HistoryViews::hiddenWindowRefillsWhenShown()
{
    GroupedWindow w;
    Bookmark b = entry(QStringLiteral("/src/late.c"), QStringLiteral("late.c"));
    w.store.updateEntry(b);
    // While the window is hidden this only notes that a refill is due. show() then does it before
    // returning, as the checks below find the new row without any waiting.
    w.window.updateHistory();
    QVERIFY(w.window.refreshPending());
    QVERIFY(!w.rowTitled(QStringLiteral("late.c")));
    w.window.show();
    QVERIFY(!w.window.refreshPending());
    QVERIFY(w.rowTitled(QStringLiteral("late.c")));
}

void tst_HistoryViews::firstHeaderCyclesTheGroupKeys()
{
    GroupedWindow w;
    HistoryListView *list = w.window.listView();
    // The window starts grouped by category, so the first click gives the rating, the second the
    // site, and the third wraps round to the category.
    const QList<int> expected{
            Bookmark::RatingColumn, Bookmark::SiteColumn, Bookmark::CategoryColumn};
    for (const int key : expected) {
        w.window.headerClicked(0);
        QCOMPARE(list->sortSpec.first, key);
        // Each step also makes the title the second key, so that entries within a group stay in
        // title order.
        QCOMPARE(list->sortSpec.second, int(Bookmark::TitleColumn));
        QCOMPARE(list->columnText(0), Bookmark::fieldName(key));
    }
    // Another column sorts by itself, then by title.
    w.window.headerClicked(1);
    QCOMPARE(list->sortSpec.first, int(Bookmark::RatingColumn));
    // Ratings sort from the highest down. The entry util.c has 5, so its heading is the first row.
    QCOMPARE(treeTexts(list).first(), QStringLiteral("5 Stars"));
}

void tst_HistoryViews::digitKeysRate_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("importance");
    QTest::newRow("3") << int(Qt::Key_3) << 3;
    QTest::newRow("0") << int(Qt::Key_0) << 0;
    // main.c has a rating of 2 from fill(), so an unchanged 2 shows that the key was ignored. The
    // key 0 is a valid choice and removes the rating.
    QTest::newRow("6 is not a rating") << int(Qt::Key_6) << 2;
}

void tst_HistoryViews::digitKeysRate()
{
    QFETCH(int, key);
    QFETCH(int, importance);
    GroupedWindow w;
    Q3ListViewItem *row = w.rowTitled(QStringLiteral("main.c"));
    w.window.listView()->setSelected(row, true);
    QTest::keyClick(w.window.listView(), Qt::Key(key));
    Bookmark b = *historyEntryOf(row);
    // Checked in the store by uuid, so the test shows that the rating was really stored and not
    // merely displayed.
    QCOMPARE(w.store.entries().value(b.uuid).importance, importance);
}

void tst_HistoryViews::pinPressTogglesThePin()
{
    GroupedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    Q3ListViewItem *row = w.rowTitled(QStringLiteral("util.c"));
    // The uuid is kept because it still names the entry when the rows are rebuilt. For the same
    // reason each later press looks the row up again instead of reusing the pointer.
    const QUuid id = historyEntryOf(row)->uuid;
    // Column 2 is the pin column. Each press turns the pin to the opposite of its present state,
    // so the second one restores the start.
    w.window.itemPressed(row, QPoint(), 2);
    QVERIFY(w.store.entries().value(id).pinned);
    w.window.itemPressed(w.rowTitled(QStringLiteral("util.c")), QPoint(), 2);
    QVERIFY(!w.store.entries().value(id).pinned);
    // Presses on the title column do nothing.
    w.window.itemPressed(w.rowTitled(QStringLiteral("util.c")), QPoint(), 0);
    QVERIFY(!w.store.entries().value(id).pinned);
}

void tst_HistoryViews::waypointsFollowTheSnapPoints()
{
    // The steps of this test build on each other. A pinned waypoint is a snap point: it stays in
    // the trail, while an unpinned one gives way to the next move. Here a is the only snap point.
    HistoryManager trail;
    HistoryWindow window(&trail);
    Bookmark a(QStringLiteral("/src/a.c"), 10, 1);
    a.pinned = true;
    window.recordWaypoint(a);
    Bookmark a2(QStringLiteral("/src/a.c"), 40, 1);
    // Moving within the file of the newest snap point appends a waypoint.
    window.recordWaypoint(a2);
    QCOMPARE(trail.entries().size(), 2);
    QCOMPARE(window.currentEntry().line, 40);
    // Back to the older snap point, then a move in its file updates it in place.
    window.setCurrentEntry(window.previousWaypoint());
    QCOMPARE(window.currentEntry().line, 10);
    Bookmark a3(QStringLiteral("/src/a.c"), 12, 1, QStringLiteral("moved"));
    window.recordWaypoint(a3);
    QCOMPARE(trail.entries().size(), 2);
    QCOMPARE(window.currentEntry().line, 12);
    QVERIFY(window.nextWaypoint().location == QStringLiteral("/src/a.c"));
    // A jump to another file from the older snap point cuts the newer waypoints off.
    Bookmark b(QStringLiteral("/src/b.c"), 3, 1);
    window.recordWaypoint(b);
    QCOMPARE(trail.entries().size(), 2);
    QCOMPARE(window.currentEntry().location, QStringLiteral("/src/b.c"));
    QVERIFY(window.nextWaypoint().location.isEmpty());
    // A waypoint that is no snap point is replaced by the next one.
    Bookmark c(QStringLiteral("/src/c.c"), 3, 1);
    window.recordWaypoint(c);
    QCOMPARE(trail.entries().size(), 2);
    QCOMPARE(window.previousWaypoint().line, 12);
    // Nothing is recorded while the store is off.
    trail.setEnabled(false);
    Bookmark d(QStringLiteral("/src/d.c"));
    window.recordWaypoint(d);
    // The current position must stay on c too. Moving it to d would leave the window at a place
    // that is not in the trail.
    QCOMPARE(window.currentEntry().location, QStringLiteral("/src/c.c"));
}

namespace {

// Gives the menu plain texts, so that the expected lists below can be written out: the category as
// heading and the title for each item.
class TitleFormatter : public HistoryMenuFormatter
{
public:
    QString groupTitle(const Bookmark &b) override { return b.category; }
    QString itemText(const Bookmark &b) override { return b.title; }
    QString toolTip(const Bookmark &b) override { return b.location; }
};

} // namespace

void tst_HistoryViews::menuListsTheNewestEntries_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("texts");
    // An empty store still gives one action, so the menu is never blank. The test checks that it
    // is disabled, since there is nothing to open.
    QTest::newRow("empty") << 0 << QStringList{"(No History)"};
    QStringList twelve{"Recent"};
    // The newest entry is file11, so the items run from "&1 file11" to "&9 file3". The tenth,
    // file2, has no number key because only the digits 1 to 9 are used; file1 and file0 are over
    // the limit.
    for (int i = 0; i < 10; ++i)
        twelve << (i < 9 ? QStringLiteral("&%1 file%2").arg(i + 1).arg(11 - i)
                         : QStringLiteral("file%1").arg(11 - i));
    QTest::newRow("twelve entries, ten shown") << 12 << twelve;
}

void tst_HistoryViews::menuListsTheNewestEntries()
{
    QFETCH(int, count);
    QFETCH(QStringList, texts);
    HistoryManager store;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        Bookmark b(QStringLiteral("/src/file%1.c").arg(i), -1, -1, QStringLiteral("file%1").arg(i));
        b.category = QStringLiteral("Recent");
        // One second apart, so each entry has its own time and a higher number always means a
        // later visit.
        b.lastVisited = now.addSecs(i);
        store.updateEntry(b);
    }
    TitleFormatter formatter;
    HistoryMenu menu(&store, &formatter);
    // Set before populateMenu(), which builds the actions. The limit counts entries only: with the
    // heading the menu has eleven actions.
    menu.maximumItems = 10;
    menu.populateMenu();
    QStringList shown;
    for (QAction *action : menu.actions())
        shown << action->text();
    QCOMPARE(shown, texts);
    if (count == 0)
        QVERIFY(!menu.actions().first()->isEnabled());
}

void tst_HistoryViews::choosingAMenuEntryFollowsItsLink()
{
    LinkRecorder main;
    // Makes the recorder the main window that the views find for as long as this object lives. It
    // is declared after the recorder, so the registration ends before the recorder is destroyed.
    const Service<MainWindowInterface>::Registration registered(&main);
    HistoryManager store;
    fill(store);
    HistoryMenu menu(&store, nullptr);
    menu.sortSpec = {Bookmark::TitleColumn, 0, 0};
    menu.populateMenu();
    menu.actions().at(1)->trigger();
    QCOMPARE(main.links, QStringList{"/src/main.c"});

    // Opening a list row locates it without counting a visit.
    GroupedWindow w;
    // No row has been selected yet, so this opens nothing. The next call locates one bookmark, and
    // the count of 1 covers both.
    w.window.openBookmark();
    w.window.linkClicked(w.rowTitled(QStringLiteral("Manual")));
    QCOMPARE(main.located.size(), 1);
    QCOMPARE(main.located.first().location, QStringLiteral("https://www.example.org/doc"));
    w.window.listView()->openRSSItem(w.rowTitled(QStringLiteral("util.c")));
    QCOMPARE(main.located.size(), 2);
    // Whatever keeps the opening from counting as a visit must not leave the store switched off,
    // or later visits would be lost without notice.
    QVERIFY(w.store.isEnabled());
}

QTEST_MAIN(tst_HistoryViews)
#include "tst_historyviews.moc"
