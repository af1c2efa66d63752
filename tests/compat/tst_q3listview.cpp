/*
 * Exercises a Q3ListView and its rows, header and iterator through their public interface,
 * checking results by return values, recorded signals and painted pixels. Tests build a view,
 * usually with makeView(), fill it by constructing rows with the view or another row as parent,
 * and act on it by calls or synthetic events. Those that need real geometry or input first pass
 * the view through showView(), then turn rows into click points with rowPoint(). Three row
 * subclasses override painting, comparison and width, so that the view's calls into its rows can
 * be observed or steered. Views are not shared between tests, so the slots do not depend on one
 * another's order.
 */
#include "compat/q3header.h"
#include "compat/q3listview.h"
#include "compat/q3listviewitemiterator.h"
#include "compat/qcolorgroup.h"
#include "testregistry.h"

#include <functional>

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// A row that records how the view asks it to paint.
class RecordingItem : public Q3ListViewItem
{
public:
    // One paintCell() call as the row received it. The base colour is copied out of the colour
    // group, so a test can tell whether the view's palette reached the cell.
    struct Call
    {
        int column;
        int width;
        int alignment;
        QPoint origin; // the painter's origin in viewport coordinates
        QColor base;
    };

    using Q3ListViewItem::Q3ListViewItem;

    // Records first and then paints through the base class, so a recorded row looks like an
    // ordinary one and the view's paint sequence is unchanged.
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override
    {
        // Mapping (0, 0) through the painter's transform yields the translation the view set up
        // for this cell. It has to be read before the base class runs, as painting could alter the
        // painter.
        calls.append({column, width, alignment, p->transform().map(QPoint(0, 0)), cg.base()});
        Q3ListViewItem::paintCell(p, cg, column, width, alignment);
    }

    // Grows with each paint, including those caused by showing the window, so a test clears it
    // right before the paint it wants to examine.
    QVector<Call> calls;
};

// A row that sorts numerically by its text.
class NumberItem : public Q3ListViewItem
{
public:
    using Q3ListViewItem::Q3ListViewItem;
    // Returns a negative value when this row belongs before the other one in ascending order: 9
    // against 10 gives -1, whereas a plain text comparison would put "10" first. The direction
    // flag is ignored, which leaves reversing for a descending sort to the view. Text that is not
    // a number counts as 0.
    int compare(Q3ListViewItem *i, int column, bool) const override
    {
        return text(column).toInt() - i->text(column).toInt();
    }
    int rtti() const override { return 1001; }
};

// A row measured in a font of its own, three times the size of the view's.
class LargeTextItem : public Q3ListViewItem
{
public:
    using Q3ListViewItem::Q3ListViewItem;
    // Discards the metrics the view passes in and measures with three times the view's current
    // font. A width remembered for the same text from another row is therefore wrong for this one.
    int width(const QFontMetrics &, const Q3ListView *lv, int column) const override
    {
        QFont large = lv->font();
        // Relies on the view's font being sized in points, since pointSizeF() returns -1 for a
        // font sized in pixels.
        large.setPointSizeF(large.pointSizeF() * 3);
        return Q3ListViewItem::width(QFontMetrics(large), lv, column);
    }
};

// Lists one column of the top-level rows in the order the view hands them out. It follows siblings
// and never descends, so children do not appear in the result even when their parent is open.
// Reaching the rows through firstChild() also lets a pending sort take effect.
static QStringList topTexts(Q3ListView *view, int column = 0)
{
    QStringList texts;
    for (Q3ListViewItem *i = view->firstChild(); i; i = i->nextSibling())
        texts << i->text(column);
    return texts;
}

// Qt Test runs the private slots as tests and uses a slot ending in _data to supply the table for
// the slot of the same name. The helpers sit outside the slots section so that they are not run as
// tests.
class tst_Q3ListView : public QObject
{
    Q_OBJECT

private:
    // Gives the first column no width and the second a fixed 80 pixels, which puts them in Maximum
    // and Manual width mode; several tests depend on that difference. Sorting stays at its
    // default, ascending on column 0. The rows belong to the view once constructed, so resetting
    // the returned pointer deletes them too.
    std::unique_ptr<Q3ListView> makeView(int rows = 0)
    {
        auto view = std::make_unique<Q3ListView>(nullptr, "tree");
        view->addColumn("Name");
        view->addColumn("Value", 80);
        view->resize(300, 200);
        // Names are padded to three digits so that text order equals numeric order: "row 002"
        // sorts before "row 010", while "row 2" would sort after "row 10". Column 1 keeps the
        // plain number for tests that want to read it back.
        for (int i = 0; i < rows; ++i)
            new Q3ListViewItem(
                    view.get(), QString("row %1").arg(i, 3, 10, QChar('0')), QString::number(i));
        return view;
    }

    // Mouse positions and painted pixels need a window that is exposed and laid out, hence the
    // wait and the extra round of events. A failing QVERIFY marks the running test as failed but
    // returns from this helper alone, so the caller carries on.
    void showView(Q3ListView *view)
    {
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCoreApplication::processEvents();
    }

    // Gives a point in viewport coordinates at the vertical middle of the row. The row has to be
    // scrolled into view, because itemRect() is invalid otherwise. In a decorated tree, x decides
    // whether the point hits the branch sign or the cell.
    QPoint rowPoint(Q3ListView *view, Q3ListViewItem *item, int x = 60)
    {
        const QRect r = view->itemRect(item);
        return QPoint(x, r.center().y());
    }

private slots:
    void keepsQt3ClassNames()
    {
        Q3ListView view;
        // inherits() compares class names along the meta-object chain, so these checks cover the
        // names as well as the base class.
        QVERIFY(view.inherits("Q3ListView"));
        QVERIFY(view.inherits("Q3ScrollView"));
        QCOMPARE(QString(view.header()->metaObject()->className()), QString("Q3Header"));
        // Connections written with Qt 3's signatures must find the view's own signals.
        const QMetaObject *meta = view.metaObject();
        for (const char *signal : {"contextMenuRequested(Q3ListViewItem*,QPoint,int)",
                                   "selectionChanged(Q3ListViewItem*)",
                                   "onItem(Q3ListViewItem*)",
                                   "doubleClicked(Q3ListViewItem*,QPoint,int)"}) {
            // The signature is normalized because the meta-object stores signals without optional
            // spaces, and an unnormalized string could miss an existing signal. indexOfSignal()
            // returns -1 when there is no match.
            QVERIFY2(meta->indexOfSignal(QMetaObject::normalizedSignature(signal).constData()) >= 0,
                     signal);
        }
        // The SIGNAL() form is resolved by string at run time, as in old connect() calls, so a
        // missing signal shows up as an invalid spy and not as a compile error.
        QSignalSpy spy(&view, SIGNAL(contextMenuRequested(Q3ListViewItem *, QPoint, int)));
        QVERIFY(spy.isValid());
        QSignalSpy sizeSpy(view.header(), SIGNAL(sizeChange(int, int, int)));
        QVERIFY(sizeSpy.isValid());
    }

    void buildsATreeOfAThousandRows()
    {
        auto view = makeView();
        // Sorting has to be off here, otherwise the names would decide the order and the 'after'
        // argument would have no visible effect.
        view->setSorting(-1);
        Q3ListViewItem *last = nullptr;
        for (int g = 0; g < 10; ++g) {
            last = new Q3ListViewItem(view.get(), last, QString("group %1").arg(g));
            // Starts over for each group, since 'after' must name a sibling under the same parent.
            // With null the first child goes to the front of the group.
            Q3ListViewItem *child = nullptr;
            for (int c = 0; c < 99; ++c)
                child = new Q3ListViewItem(last, child, QString("item %1").arg(c));
        }
        int count = 0;
        for (Q3ListViewItemIterator it(view.get()); it.current(); ++it)
            ++count;
        // 10 groups plus 10 times 99 children makes 1000. No group is open at this point, so the
        // iterator must also walk through closed rows.
        QCOMPARE(count, 1000);
        QCOMPARE(view->childCount(), 10);
        QCOMPARE(view->firstChild()->childCount(), 99);
        QCOMPARE(view->firstChild()->firstChild()->depth(), 1);
        QCOMPARE(view->firstChild()->firstChild()->parent(), view->firstChild());
        QCOMPARE(view->firstChild()->parent(), nullptr);
        // 'after' keeps the insertion order when sorting is off.
        QCOMPARE(topTexts(view.get()).first(), QString("group 0"));
        QCOMPARE(topTexts(view.get()).last(), QString("group 9"));
        // Only open rows' children are laid out.
        const int rowHeight = view->firstChild()->height();
        QVERIFY(rowHeight > 0);
        // While the first group is closed, the row below it is the next group; once it is open,
        // its first child takes that place.
        QCOMPARE(view->firstChild()->itemBelow(), view->firstChild()->nextSibling());
        QSignalSpy expandedSpy(view.get(), SIGNAL(expanded(Q3ListViewItem *)));
        QSignalSpy collapsedSpy(view.get(), SIGNAL(collapsed(Q3ListViewItem *)));
        view->setOpen(view->firstChild(), true);
        QCOMPARE(expandedSpy.count(), 1);
        QCOMPARE(expandedSpy.at(0).at(0).value<Q3ListViewItem *>(), view->firstChild());
        QCOMPARE(view->firstChild()->itemBelow(), view->firstChild()->firstChild());
        // The open group takes its own row plus 99 children, so the next group starts 100 row
        // heights down. After closing, it moves back to one row height.
        QCOMPARE(view->itemPos(view->firstChild()->nextSibling()), 100 * rowHeight);
        QCOMPARE(view->firstChild()->totalHeight(), 100 * rowHeight);
        view->setOpen(view->firstChild(), false);
        QCOMPARE(collapsedSpy.count(), 1);
        QCOMPARE(view->itemPos(view->firstChild()->nextSibling()), rowHeight);
        // Opening a row without children does nothing and says nothing.
        view->setOpen(view->firstChild()->firstChild(), true);
        // The count still includes the one expansion from before, so 1 means that nothing was
        // added.
        QCOMPARE(expandedSpy.count(), 1);
    }

    void withoutAfterANewRowComesFirst()
    {
        auto view = makeView();
        view->setSorting(-1);
        new Q3ListViewItem(view.get(), "a");
        new Q3ListViewItem(view.get(), "b");
        QCOMPARE(topTexts(view.get()), QStringList({"b", "a"}));
    }

    void sorts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text ascending") << 0 << true << QStringList({"apple", "melon", "pear"});
        QTest::newRow("text descending") << 0 << false << QStringList({"pear", "melon", "apple"});
        // The second column holds pear 1, apple 2 and melon 3, which gives this order.
        QTest::newRow("second column") << 1 << true << QStringList({"pear", "apple", "melon"});
        // The rows are created as apple, melon, pear, each going in front of the previous one, so
        // the untouched order is the reverse of creation.
        QTest::newRow("unsorted keeps order")
                << -1 << true << QStringList({"pear", "melon", "apple"});
    }

    void sorts()
    {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        auto view = makeView();
        // Inserting with sorting off starts the view at pear, melon, apple. The ascending case
        // therefore has to reorder the rows when setSorting() is called, and cannot pass on
        // insertion order alone.
        view->setSorting(-1);
        new Q3ListViewItem(view.get(), "apple", "2");
        new Q3ListViewItem(view.get(), "melon", "3");
        new Q3ListViewItem(view.get(), "pear", "1");
        view->setSorting(column, ascending);
        QCOMPARE(topTexts(view.get()), expected);
    }

    void sortsByTheRowsCompareAndHeaderClicks()
    {
        auto view = makeView();
        // As text these would sort 1, 10, 100, 9, so the expected order below can come only from
        // NumberItem::compare().
        for (int n : {10, 9, 100, 1})
            new NumberItem(view.get(), QString::number(n));
        QCOMPARE(view->sortColumn(), 0);
        QCOMPARE(topTexts(view.get()), QStringList({"1", "9", "10", "100"}));
        // A click on the sorted column's header reverses the order.
        emit view->header()->sectionClicked(0);
        // Emitting the header's signal takes the place of a real click, so the view does not have
        // to be shown.
        QCOMPARE(topTexts(view.get()), QStringList({"100", "10", "9", "1"}));
        // Children sort lazily, when they are first reached.
        Q3ListViewItem *parent = view->firstChild();
        new NumberItem(parent, "5");
        new NumberItem(parent, "50");
        // The header click left the view descending, and children follow the same direction as the
        // top level, so 50 comes before 5.
        QCOMPARE(parent->firstChild()->text(0), QString("50"));
        // Changing the sorted text re-sorts on the next look.
        view->firstChild()->setText(0, "0");
        // The row changed was the first one, "100". As 0 it is now the smallest and moves to the
        // end of the descending order.
        QCOMPARE(topTexts(view.get()), QStringList({"10", "9", "1", "0"}));
        // With sorting off, a header click does not sort.
        view->setSorting(-1);
        emit view->header()->sectionClicked(0);
        // Turning sorting off leaves the rows in the order of the last sort and does not bring
        // back the insertion order.
        QCOMPARE(topTexts(view.get()), QStringList({"10", "9", "1", "0"}));
    }

    void singleSelectionFollowsTheCurrentRow()
    {
        auto view = makeView(5);
        Q3ListViewItem *a = view->firstChild();
        Q3ListViewItem *b = a->nextSibling();
        // A filled view starts with its first row current but nothing selected.
        QCOMPARE(view->currentItem(), a);
        QCOMPARE(view->selectedItem(), nullptr);
        // The spies are never cleared, so the counts below are running totals since this point.
        QSignalSpy any(view.get(), SIGNAL(selectionChanged()));
        QSignalSpy which(view.get(), SIGNAL(selectionChanged(Q3ListViewItem *)));
        QSignalSpy current(view.get(), SIGNAL(currentChanged(Q3ListViewItem *)));
        // In single selection, making a row current also selects it, which is why both selection
        // signals and the current signal fire once for this one call.
        view->setCurrentItem(b);
        QCOMPARE(view->selectedItem(), b);
        QVERIFY(b->isSelected());
        QCOMPARE(any.count(), 1);
        QCOMPARE(which.count(), 1);
        QCOMPARE(which.at(0).at(0).value<Q3ListViewItem *>(), b);
        QCOMPARE(current.count(), 1);
        // The link works the other way too: selecting a row makes it current and deselects the
        // previous one.
        view->setSelected(a, true);
        QCOMPARE(view->currentItem(), a);
        QVERIFY(!b->isSelected());
        QCOMPARE(current.count(), 2);
        // The same row again changes nothing.
        view->setCurrentItem(a);
        QCOMPARE(current.count(), 2);
        // A row that cannot be selected can still be current.
        b->setSelectable(false);
        view->setCurrentItem(b);
        QCOMPARE(view->currentItem(), b);
        QVERIFY(!b->isSelected());
        // Row a was selected before. Moving to a row that cannot be selected clears that selection
        // and leaves none.
        QCOMPARE(view->selectedItem(), nullptr);
    }

    // The same clicks in every mode: row 0, row 1, shift+row 3, ctrl+row 4.
    void mouseSelectsByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("expected");
        // Single mode ignores the modifiers, so each click replaces the selection and row 4
        // remains.
        QTest::newRow("single follows the last click")
                << int(Q3ListView::Single) << QList<int>({4});
        // Multi mode keeps earlier rows and does not extend on shift, so row 2 is missing from the
        // result.
        QTest::newRow("multi toggles each click")
                << int(Q3ListView::Multi) << QList<int>({0, 1, 3, 4});
        // Click 0 selects {0}, click 1 replaces it with {1}, shift+3 extends from row 1 to {1, 2,
        // 3}, and ctrl+4 adds row 4 without dropping the range.
        QTest::newRow("extended selects ranges")
                << int(Q3ListView::Extended) << QList<int>({1, 2, 3, 4});
        QTest::newRow("no selection") << int(Q3ListView::NoSelection) << QList<int>();
    }

    void mouseSelectsByMode()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, expected);
        auto view = makeView(6);
        view->setSelectionMode(Q3ListView::SelectionMode(mode));
        showView(view.get());
        QWidget *vp = view->viewport();
        auto row = [&](int n) {
            return view->findItem(QString("row %1").arg(n, 3, 10, QChar('0')), 0);
        };
        QTest::mouseClick(vp, Qt::LeftButton, {}, rowPoint(view.get(), row(0)));
        QTest::mouseClick(vp, Qt::LeftButton, {}, rowPoint(view.get(), row(1)));
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, rowPoint(view.get(), row(3)));
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, rowPoint(view.get(), row(4)));
        QList<int> selected;
        // The iterator visits selected rows from top to bottom, not in click order, so the
        // expected lists have to be ascending.
        for (Q3ListViewItemIterator it(view.get(), Q3ListViewItemIterator::Selected); it.current();
             ++it)
            selected << it.current()->text(1).toInt();
        QCOMPARE(selected, expected);
        // Holds for NoSelection as well: the mode restricts what gets selected, not which row is
        // current.
        QCOMPARE(view->currentItem(), row(4));
    }

    void mouseEmitsQt3Signals()
    {
        auto view = makeView(3);
        showView(view.get());
        Q3ListViewItem *second = view->firstChild()->nextSibling();
        QSignalSpy pressed(view.get(), SIGNAL(pressed(Q3ListViewItem *, QPoint, int)));
        QSignalSpy clicked(view.get(), SIGNAL(clicked(Q3ListViewItem *, QPoint, int)));
        QSignalSpy buttonClicked(view.get(),
                                 SIGNAL(mouseButtonClicked(int, Q3ListViewItem *, QPoint, int)));
        QSignalSpy doubleClicked(view.get(), SIGNAL(doubleClicked(Q3ListViewItem *, QPoint, int)));
        QSignalSpy context(view.get(), SIGNAL(contextMenuRequested(Q3ListViewItem *, QPoint, int)));
        QSignalSpy rightPressed(view.get(),
                                SIGNAL(rightButtonPressed(Q3ListViewItem *, QPoint, int)));
        const int x = view->columnWidth(0) + 10; // inside column 1
        const QPoint at = rowPoint(view.get(), second, x);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).value<Q3ListViewItem *>(), second);
        // The signal carries a global position, while the test clicks in viewport coordinates,
        // hence the mapping.
        QCOMPARE(pressed.at(0).at(1).toPoint(), view->viewport()->mapToGlobal(at));
        QCOMPARE(pressed.at(0).at(2).toInt(), 1);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(buttonClicked.at(0).at(0).toInt(), int(Qt::LeftButton));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(doubleClicked.count(), 1);
        QCOMPARE(doubleClicked.at(0).at(2).toInt(), 1);
        // A press below the last row reports no row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 180));
        // Reads the newest press, so the check does not depend on how many presses the double
        // click reported.
        QCOMPARE(pressed.last().at(0).value<Q3ListViewItem *>(), nullptr);
        // Clicking the empty area leaves the current row alone. The keyboard menu check further
        // down relies on this row still being current.
        QCOMPARE(view->currentItem(), second);
        // Right button: a right press, then the context menu request that follows it.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(rightPressed.count(), 1);
        // The simulated right click delivers a press and a release, so the context menu event is
        // built and sent by hand. The count of 1 also confirms that the right click did not
        // request a menu by itself.
        QContextMenuEvent mouseMenu(
                QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &mouseMenu);
        QCOMPARE(context.count(), 1);
        QCOMPARE(context.at(0).at(0).value<Q3ListViewItem *>(), second);
        QCOMPARE(context.at(0).at(2).toInt(), 1);
        // The keyboard's menu key asks for the current row's menu with column -1.
        QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, QPoint(0, 0));
        // The event's position is (0, 0), which is not on the second row, so the reported row has
        // to come from the current item and not from the position.
        QCoreApplication::sendEvent(view->viewport(), &keyMenu);
        QCOMPARE(context.count(), 2);
        QCOMPARE(context.at(1).at(0).value<Q3ListViewItem *>(), second);
        QCOMPARE(context.at(1).at(2).toInt(), -1);
    }

    void doubleClickAndBranchOpenRows()
    {
        auto view = makeView();
        view->setRootIsDecorated(true);
        auto *parent = new Q3ListViewItem(view.get(), "parent");
        new Q3ListViewItem(parent, "child");
        showView(view.get());
        QSignalSpy expanded(view.get(), SIGNAL(expanded(Q3ListViewItem *)));
        // Uses rowPoint()'s default x, which lies to the right of the branch sign. On the sign,
        // the presses would toggle the row by themselves and blur what the double click does.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowPoint(view.get(), parent));
        QVERIFY(parent->isOpen());
        QCOMPARE(expanded.count(), 1);
        // A press on the branch sign (the first tree step) toggles the row.
        QTest::mouseClick(view->viewport(),
                          Qt::LeftButton,
                          {},
                          rowPoint(view.get(), parent, view->treeStepSize() / 2));
        QVERIFY(!parent->isOpen());
    }

    void hoverSignals()
    {
        auto view = makeView(2);
        showView(view.get());
        QSignalSpy onItem(view.get(), SIGNAL(onItem(Q3ListViewItem *)));
        QSignalSpy onViewport(view.get(), SIGNAL(onViewport()));
        Q3ListViewItem *first = view->firstChild();
        QTest::mouseMove(view->viewport(), rowPoint(view.get(), first));
        // The hover signal may arrive after mouseMove() returns, so the check polls instead of
        // comparing at once.
        QTRY_COMPARE(onItem.count(), 1);
        QCOMPARE(onItem.at(0).at(0).value<Q3ListViewItem *>(), first);
        // Moving within the same row says nothing new.
        QTest::mouseMove(view->viewport(), rowPoint(view.get(), first) + QPoint(5, 0));
        // With two rows in the view, y = 150 is below the last one and counts as empty viewport.
        QTest::mouseMove(view->viewport(), QPoint(20, 150));
        QTRY_COMPARE(onViewport.count(), 1);
        // Checked after onViewport has arrived, by which time the earlier move within the row has
        // been handled too, so a late extra signal would be noticed.
        QCOMPARE(onItem.count(), 1);
    }

    void keyboardNavigates()
    {
        // Fifty rows do not fit into a view 200 pixels high, so End and Home have to scroll.
        auto view = makeView(50);
        showView(view.get());
        view->setFocus();
        Q3ListViewItem *first = view->firstChild();
        QSignalSpy returnSpy(view.get(), SIGNAL(returnPressed(Q3ListViewItem *)));
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(view->currentItem(), first->nextSibling());
        QVERIFY(first->nextSibling()->isSelected());
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(view->currentItem(), first);
        QTest::keyClick(view.get(), Qt::Key_End);
        QCOMPARE(view->currentItem(), view->lastItem());
        QCOMPARE(view->lastItem()->text(0), QString("row 049"));
        // The current row was scrolled into view.
        QVERIFY(view->contentsY() > 0);
        QVERIFY(view->itemRect(view->lastItem()).bottom() <= view->visibleHeight());
        QTest::keyClick(view.get(), Qt::Key_Home);
        QCOMPARE(view->currentItem(), first);
        QCOMPARE(view->contentsY(), 0);
        QTest::keyClick(view.get(), Qt::Key_PageDown);
        // Starting from the first row, one page down must reach at least the last row that fits:
        // its position is no more than one row height short of the visible height.
        QVERIFY(view->currentItem()->itemPos() >= view->visibleHeight() - first->height());
        QTest::keyClick(view.get(), Qt::Key_Return);
        QCOMPARE(returnSpy.count(), 1);
        QCOMPARE(returnSpy.at(0).at(0).value<Q3ListViewItem *>(), view->currentItem());
    }

    void keyboardOpensAndClosesTrees()
    {
        auto view = makeView();
        // Nothing here depends on order; the lone parent and its child are told apart by pointer.
        view->setSorting(-1);
        auto *parent = new Q3ListViewItem(view.get(), "parent");
        auto *child = new Q3ListViewItem(parent, "child");
        showView(view.get());
        view->setFocus();
        view->setCurrentItem(parent);
        // Right acts in two stages: on a closed row it opens the row and stays there, and on an
        // open one it moves to the first child. Left mirrors this, going from the child to its
        // parent and then closing the parent.
        QTest::keyClick(view.get(), Qt::Key_Right);
        QVERIFY(parent->isOpen());
        QTest::keyClick(view.get(), Qt::Key_Right);
        QCOMPARE(view->currentItem(), child);
        QTest::keyClick(view.get(), Qt::Key_Left);
        QCOMPARE(view->currentItem(), parent);
        QTest::keyClick(view.get(), Qt::Key_Left);
        QVERIFY(!parent->isOpen());
    }

    void ensureItemVisibleScrolls()
    {
        auto view = makeView(200);
        showView(view.get());
        Q3ListViewItem *target = view->findItem("row 150", 0);
        QVERIFY(target);
        // An invalid rectangle is how itemRect() reports a row outside the viewport. Checking it
        // first proves that the scroll below is really needed.
        QVERIFY(!view->itemRect(target).isValid());
        view->ensureItemVisible(target);
        const QRect r = view->itemRect(target);
        QVERIFY(r.isValid());
        QVERIFY(r.top() >= 0 && r.bottom() < view->visibleHeight());
        QCOMPARE(view->itemAt(r.center()), target);
        // itemPos() counts from the top of the contents. Taking off the scroll offset must give
        // the same y as itemRect(), which is in viewport coordinates.
        QCOMPARE(view->contentsToViewport(QPoint(0, target->itemPos())).y(), r.top());
    }

    void paintsCellsWithTheirRectangles()
    {
        auto view = makeView();
        view->setRootIsDecorated(true);
        // Fixes the width of the tree column, so that the expected cell positions do not depend on
        // text or font.
        view->setColumnWidth(0, 120);
        QPalette pal = view->palette();
        pal.setColor(QPalette::Base, QColor(250, 240, 230));
        view->setPalette(pal);
        auto *parent = new RecordingItem(view.get(), "parent", "1");
        auto *child = new RecordingItem(parent, "child", "2");
        child->setText(1, "right");
        view->setColumnAlignment(1, Qt::AlignRight);
        parent->setOpen(true);
        showView(view.get());
        // Showing the window has already painted the rows. Clearing the records and then grabbing
        // leaves one paint, with one call for each of the two columns.
        parent->calls.clear();
        child->calls.clear();
        view->grab();
        QCOMPARE(child->calls.size(), 2);
        const int step = view->treeStepSize();
        const QPoint top(0, view->itemRect(child).top());
        const RecordingItem::Call c0 = child->calls.at(0);
        QCOMPARE(c0.column, 0);
        // The tree column starts after two tree steps (root decoration plus depth 1).
        QCOMPARE(c0.width, 120 - 2 * step);
        // With a tree step of 20, for example, the child's cell would start at x = 40 and be 80
        // wide, so that it still ends at the column edge at 120.
        QCOMPARE(c0.origin, top + QPoint(2 * step, 0));
        QCOMPARE(c0.base, QColor(250, 240, 230));
        const RecordingItem::Call c1 = child->calls.at(1);
        QCOMPARE(c1.column, 1);
        QCOMPARE(c1.width, 80);
        QCOMPARE(c1.alignment, int(Qt::AlignRight));
        QCOMPARE(c1.origin, top + QPoint(120, 0));
        // The parent has depth 0 and is indented by the root decoration's single step. Its y is 0
        // because it is the topmost row.
        QCOMPARE(parent->calls.at(0).origin, QPoint(step, 0));
        // Scrolling moves the cells by the contents offset.
        view->setColumnWidth(1, 600);
        // At 120 + 600 pixels the contents are wider than the 300 pixel view. Pending events run
        // first, so that the scroll range is up to date when setContentsPos() is called.
        QCoreApplication::processEvents();
        view->setContentsPos(30, 0);
        child->calls.clear();
        view->grab();
        QCOMPARE(child->calls.at(0).origin, top + QPoint(2 * step - 30, 0));
        // The header has to shift by the same amount as the contents, or the labels would no
        // longer stand over their columns.
        QCOMPARE(view->header()->offset(), 30);
    }

    void selectedRowsPaintInTheHighlight()
    {
        auto view = makeView(3);
        // Extends the highlight beyond the first column; the pixel sampled below lies in the
        // second one.
        view->setAllColumnsShowFocus(true);
        showView(view.get());
        Q3ListViewItem *row = view->firstChild()->nextSibling();
        view->setCurrentItem(row);
        const QImage image = view->viewport()->grab().toImage();
        const QRect r = view->itemRect(row);
        const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
        const QColor base = view->palette().color(QPalette::Active, QPalette::Base);
        // Far right of both columns, where no text is drawn.
        QCOMPARE(image.pixelColor(view->columnWidth(0) + 78, r.center().y()), highlight);
        // Column 1 is 80 pixels wide, so offset 78 is just inside its right edge. The first row is
        // neither current nor selected and must show the plain base colour at the same x.
        QCOMPARE(image.pixelColor(view->columnWidth(0) + 78,
                                  view->itemRect(view->firstChild()).center().y()),
                 base);
    }

    void renamesInPlace()
    {
        auto view = makeView(3);
        showView(view.get());
        Q3ListViewItem *row = view->firstChild();
        // Renaming is enabled per row and column. Column 1 is left disabled on purpose for the
        // last check of this test.
        row->setRenameEnabled(0, true);
        QSignalSpy renamed(view.get(), SIGNAL(itemRenamed(Q3ListViewItem *, int, QString)));
        QSignalSpy renamedShort(view.get(), SIGNAL(itemRenamed(Q3ListViewItem *, int)));
        row->startRename(0);
        // The editor is a child of the viewport and is found by its object name, so that name is
        // part of what this test relies on.
        auto *box = view->viewport()->findChild<QLineEdit *>("qt_renamebox");
        QVERIFY(box);
        QVERIFY(view->isRenaming());
        QCOMPARE(box->text(), QString("row 000"));
        box->setText("renamed");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(row->text(0), QString("renamed"));
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.at(0).at(2).toString(), QString("renamed"));
        // Both overloads of itemRenamed fire for one commit, so receivers connected to either of
        // them are told.
        QCOMPARE(renamedShort.count(), 1);
        QVERIFY(!view->isRenaming());

        // Escape, even posted from outside, cancels.
        row->startRename(0);
        // Looked up again because the editor from the first rename need not be the one now in use.
        box = view->viewport()->findChild<QLineEdit *>("qt_renamebox");
        QVERIFY(box && box->isVisible());
        box->setText("discarded");
        // postEvent() takes ownership of the event and deletes it after delivery, so it must be
        // created with new. Delivery happens in a later pass of the event loop, which is why the
        // next check polls.
        QCoreApplication::postEvent(
                box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QTRY_VERIFY(!view->isRenaming());
        QCOMPARE(row->text(0), QString("renamed"));
        QCOMPARE(renamed.count(), 1);

        // Columns that are not enabled for renaming do not start an editor.
        row->startRename(1);
        QVERIFY(!view->isRenaming());
    }

    void deletingRowsKeepsTheViewConsistent()
    {
        auto view = makeView(10);
        Q3ListViewItem *third = view->findItem("row 002", 0);
        view->setCurrentItem(third);
        QSignalSpy current(view.get(), SIGNAL(currentChanged(Q3ListViewItem *)));
        QSignalSpy selection(view.get(), SIGNAL(selectionChanged()));
        // Deleting the current row makes the next one, row 003, current. The deleted row was also
        // selected, so the selection signal fires too, once.
        delete third;
        QCOMPARE(view->childCount(), 9);
        QCOMPARE(view->currentItem()->text(0), QString("row 003"));
        QCOMPARE(current.count(), 1);
        QCOMPARE(selection.count(), 1);
        // Deleting while iterating moves the iterator on.
        int visited = 0;
        // The loop header has no increment because deleting the current row already advances the
        // iterator; stepping again would skip a row. Of the nine rows left (0, 1, 3 to 9), 0, 4, 6
        // and 8 are deleted and five odd ones stay.
        for (Q3ListViewItemIterator it(view.get()); it.current();) {
            ++visited;
            if (it.current()->text(1).toInt() % 2 == 0)
                delete it.current();
            else
                ++it;
        }
        QCOMPARE(visited, 9);
        QCOMPARE(topTexts(view.get(), 1), QStringList({"1", "3", "5", "7", "9"}));
        // Taking a row hands it to the caller.
        Q3ListViewItem *taken = view->firstChild();
        // Detaches the row without deleting it. Until insertItem() returns it to the view, the
        // test owns it and would have to delete it itself.
        view->takeItem(taken);
        QCOMPARE(taken->listView(), nullptr);
        QCOMPARE(view->childCount(), 4);
        view->insertItem(taken);
        QCOMPARE(taken->listView(), view.get());
        view->clear();
        QCOMPARE(view->childCount(), 0);
        QCOMPARE(view->currentItem(), nullptr);
        QCOMPARE(view->firstChild(), nullptr);
    }

    void deletingAParentDeletesItsChildren()
    {
        // Static because member functions of a local class cannot use the enclosing function's
        // automatic variables.
        static int alive = 0;
        struct Counted : Q3ListViewItem
        {
            Counted(Q3ListViewItem *p)
                : Q3ListViewItem(p)
            {
                ++alive;
            }
            Counted(Q3ListView *v)
                : Q3ListViewItem(v)
            {
                ++alive;
            }
            // The view and parent rows delete children through the base type, so the count is
            // right only if the destructor is virtual; override makes the compiler check that.
            ~Counted() override { --alive; }
        };
        auto view = makeView();
        auto *top = new Counted(view.get());
        auto *mid = new Counted(top);
        new Counted(mid);
        new Counted(mid);
        view->setOpen(top, true);
        view->setOpen(mid, true);
        // Puts the current row two levels below the one about to be deleted, so the view has to
        // drop a current item that disappears along with its ancestor.
        view->setCurrentItem(mid->firstChild());
        QCOMPARE(alive, 4);
        delete top;
        QCOMPARE(alive, 0);
        QCOMPARE(view->currentItem(), nullptr);
        new Counted(view.get());
        // Destroying the view must delete its remaining rows, which brings the count back to 0.
        view.reset();
        QCOMPARE(alive, 0);
    }

    void columnsAndHeader()
    {
        auto view = makeView();
        QCOMPARE(view->columns(), 2);
        // A column added without a width follows its contents, while one added with a width keeps
        // it until it is changed explicitly.
        QCOMPARE(view->columnWidthMode(0), Q3ListView::Maximum);
        QCOMPARE(view->columnWidthMode(1), Q3ListView::Manual);
        QSignalSpy sizeChange(view->header(), SIGNAL(sizeChange(int, int, int)));
        view->setColumnWidth(1, 120);
        // One change is reported once, with the section, its old size and its new size.
        QCOMPARE(sizeChange.count(), 1);
        QCOMPARE(sizeChange.at(0).at(0).toInt(), 1);
        QCOMPARE(sizeChange.at(0).at(1).toInt(), 80);
        QCOMPARE(sizeChange.at(0).at(2).toInt(), 120);
        // A Maximum column grows to its widest row, a Manual one does not.
        const int before = view->columnWidth(0);
        new Q3ListViewItem(view.get(), QString(200, QChar('w')), QString(200, QChar('w')));
        view->ensureItemVisible(view->firstChild());
        // Both cells of the new row hold 200 wide letters. Column 0 therefore has to grow well
        // past its label, while column 1 must stay at the 120 set above.
        QVERIFY(view->columnWidth(0) > before + 100);
        QCOMPARE(view->columnWidth(1), 120);
        // Five pixels past the end of column 0 is already section 1, so the header and the view
        // must agree on the new width.
        QCOMPARE(view->header()->sectionAt(view->columnWidth(0) + 5), 1);
        QCOMPARE(view->header()->sectionPos(1), view->columnWidth(0));
        view->hideColumn(1);
        QCOMPARE(view->columnWidth(1), 0);
        // A hidden column has width 0 and adds nothing to the contents width.
        QCOMPARE(view->contentsWidth(), view->columnWidth(0));
    }

    void maximumColumnFitsItsWidestRowWhenTextsRepeat()
    {
        // Rows that repeat a text are measured once in a pass; a row measured in another font,
        // and a pass after the view's font changed, measure afresh.
        auto view = makeView();
        view->setSorting(-1);
        // With no rows the column is as wide as its label requires, which gives the lower bound
        // for the comparison below.
        const int label = view->columnWidth(0);
        Q3ListViewItem *last = nullptr;
        for (int i = 0; i < 50; ++i)
            last = new Q3ListViewItem(view.get(), last, i % 2 ? "main.c" : "Source Files");
        // Computes the reference by asking each top-level row for its width in the view's present
        // font. It reuses no earlier result, so it can expose a stale width in the view.
        const auto widest = [&] {
            const QFontMetrics fm(view->font());
            int w = 0;
            for (Q3ListViewItem *i = view->firstChild(); i; i = i->nextSibling())
                w = qMax(w, i->width(fm, view.get(), 0));
            return w;
        };
        view->ensureItemVisible(view->firstChild());
        const int small = view->columnWidth(0);
        QCOMPARE(small, qMax(widest(), label));
        // Repeats the text "main.c" in a font three times as large. A width looked up by text
        // alone would come from the small rows, and the column would not grow.
        last = new LargeTextItem(view.get(), last, "main.c");
        view->ensureItemVisible(view->firstChild());
        QVERIFY(view->columnWidth(0) > small);
        QCOMPARE(view->columnWidth(0), widest());
        QFont larger = view->font();
        larger.setPointSizeF(larger.pointSizeF() * 5);
        view->setFont(larger);
        // This text was already measured in the old font, so the new row checks that the old width
        // is not used again. The large row scales as well, since it derives its font from the
        // view's.
        new Q3ListViewItem(view.get(), last, "Source Files");
        view->ensureItemVisible(view->firstChild());
        QCOMPARE(view->columnWidth(0), widest());
    }

    void sortedSectionKeepsItsLabel()
    {
        // The sorted section draws its arrow beside the label, not in place of it.
        const auto headerPicture = [](const QString &label) {
            // The two pictures differ in nothing but the label text. If the sort arrow took the
            // label's place, they would be identical.
            Q3ListView view;
            view.addColumn(label, 160);
            view.addColumn(QStringLiteral("Other"), 100);
            view.setSorting(0);
            view.setShowSortIndicator(true);
            view.resize(300, 100);
            // Crops to the first 120 of the section's 160 pixels. grab() renders without a visible
            // window, so the view is not shown.
            return view.header()->grab().toImage().copy(0, 0, 120, view.header()->height());
        };
        QVERIFY(headerPicture(QStringLiteral("Command")) != headerPicture(QString()));
    }

    void paintsRowsBranchesAndTheCurrentRow()
    {
        auto view = makeView();
        view->setRootIsDecorated(true);
        view->setAllColumnsShowFocus(true);
        view->setSorting(-1);
        Q3ListViewItem *prev = nullptr;
        for (int g = 0; g < 3; ++g) {
            prev = new Q3ListViewItem(view.get(), prev, QString("Group %1").arg(g), "");
            Q3ListViewItem *c = nullptr;
            for (int i = 0; i < 3; ++i)
                c = new Q3ListViewItem(
                        prev, c, QString("Item %1.%2").arg(g).arg(i), QString::number(g * 10 + i));
            // Leaves groups 0 and 2 open and group 1 closed, so that one picture holds both kinds
            // of branch mark. Nine rows are visible: three groups and six items.
            prev->setOpen(g != 1);
        }
        view->resize(300, 320); // every row and some empty room below them
        showView(view.get());
        Q3ListViewItem *open = view->firstChild();
        Q3ListViewItem *closed = open->nextSibling();
        Q3ListViewItem *current = open->firstChild()->nextSibling();
        view->setCurrentItem(current);
        view->setSelected(current, true);
        const QImage shot = view->viewport()->grab().toImage();
        // Kept for looking at by eye; the checks below work on the image in memory and do not
        // depend on the file.
        shot.save(QDir::current().filePath("painted-tree.png"));

        const QColor base = view->palette().color(QPalette::Base);
        const QColor highlight = view->palette().color(QPalette::Highlight);
        // Counts the pixels of an area that satisfy a test. Clipping to the image keeps
        // pixelColor() from being asked for positions outside it. Row rectangles are used directly
        // as image coordinates, which assumes one image pixel per viewport unit.
        const auto count = [&](const QRect &area, const std::function<bool(QColor)> &pick) {
            int n = 0;
            const QRect r = area.intersected(shot.rect());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += pick(shot.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        // Lightness runs from 0 to 255. The threshold accepts softened glyph edges along with full
        // black, and presumes dark text on a light base.
        const auto dark = [](QColor c) {
            return c.lightness() < 110;
        };
        const auto isHighlight = [&](QColor c) {
            return c == highlight;
        };
        const auto notBase = [&](QColor c) {
            return c != base;
        };
        const int step = view->treeStepSize();
        // The part of the first column to the right of the indentation: one step for the root
        // decoration plus one per level, so a group starts at one step and an item at two. Leaving
        // the indentation out keeps branch marks from being counted as text.
        const auto textArea = [&](Q3ListViewItem *item) {
            const QRect r = view->itemRect(item);
            const int indent = step * (item->depth() + 1);
            return QRect(indent, r.top(), view->columnWidth(0) - indent, r.height());
        };
        // The single step directly left of the row's text, where the branch sign is drawn. For a
        // group that is x from 0 to one step.
        const auto branchArea = [&](Q3ListViewItem *item) {
            const QRect r = view->itemRect(item);
            return QRect(step * item->depth(), r.top(), step, r.height());
        };

        // A row's text is drawn inside its own row; rows below the last one stay empty.
        Q3ListViewItem *leaf = open->firstChild();
        QVERIFY(count(textArea(open), dark) > 10);
        QVERIFY(count(textArea(leaf), dark) > 10);
        // Walks to group 2 and then to its third child, Item 2.2, which is the lowest visible row
        // because that group is open.
        Q3ListViewItem *last = closed->nextSibling()->firstChild()->nextSibling()->nextSibling();
        // bottom() is the last pixel line inside the row, so adding 2 skips one line before the
        // empty area begins.
        const int below = view->itemRect(last).bottom() + 2;
        QCOMPARE(count(QRect(0, below, shot.width(), shot.height() - below), notBase), 0);

        // The current, selected row is highlighted across every column; its neighbours are not.
        const QRect currentRow = view->itemRect(current);
        // Asks for more than half of the area and not all of it, because the text drawn on the
        // highlight covers some pixels.
        QVERIFY(count(currentRow, isHighlight) > currentRow.width() * currentRow.height() / 2);
        // The leaf is the row directly above the current one, where a highlight drawn too high
        // would show.
        QCOMPARE(count(view->itemRect(leaf), isHighlight), 0);

        // Rows with children carry a branch mark that shows whether they are open; leaves none.
        const QImage openMark = shot.copy(branchArea(open));
        const QImage closedMark = shot.copy(branchArea(closed));
        QVERIFY(count(branchArea(open), notBase) > 0);
        QVERIFY(count(branchArea(closed), notBase) > 0);
        // Both cut-outs are one tree step wide and one row high, so a difference comes from the
        // marks drawn in them.
        QVERIFY(openMark != closedMark);
        QCOMPARE(count(branchArea(leaf), notBase), 0);
    }
};

// Supplies main(), which creates the application object and runs the slots. The generated moc code
// is included after it because a Q_OBJECT class defined in a source file needs its meta-object
// compiled in the same file.
QTEST_MAIN(tst_Q3ListView)
#include "tst_q3listview.moc"
