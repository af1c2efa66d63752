/*
 * Checks a list box for its fitted width, for popups that close on an outside press, for paging
 * and for its separator and title rows, and also a title item for QListWidget. Rows built with a
 * list as parent insert themselves and belong to that list, so the tests never delete them. The
 * boxes are shown before widths, pages or pixels are checked, because those depend on real
 * geometry.
 */
#include "testregistry.h"
#include "widgets/ambrellistbox.h"
#include "widgets/listboxseparator.h"
#include "widgets/listboxtitle.h"
#include "widgets/listboxtitleqt4.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTest>

class TestListBox : public QObject
{
    Q_OBJECT

private slots:
    void fitsContentsWidth();
    void pressOutsideHidesPopup();
    void paging_data();
    void paging();
    void separatorAndTitleRows();
    void qt4Title();
};

void TestListBox::fitsContentsWidth()
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    auto *box = new AmbrelListBox(&owner);
    box->fitsContents = true;
    QCOMPARE(box->minimumSizeHint(), QSize(1, 1));
    box->insertStringList({"a", "b"});
    box->show();
    // These entries need far less than 300 pixels, so the owner's width is the lower limit.
    QCOMPARE(box->minimumWidth(), 300);

    // A wide entry with a visible scroll bar: entry width + bar width + 20.
    box->hide();
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << QString("entry %1").arg(i);
    many << QString(120, QLatin1Char('W'));
    box->insertStringList(many);
    box->resize(box->width(), 80);
    box->verticalScrollBar()->show();
    // The box is hidden here, so isVisible() would be false for its scroll bar in any case.
    // isVisibleTo() tells whether the bar would appear along with the box.
    const int bar
            = box->verticalScrollBar()->isVisibleTo(box) ? box->verticalScrollBar()->width() : 0;
    box->show();
    const int widest = box->item(int(box->count()) - 1)->width(box);
    QCOMPARE(box->minimumWidth(), qMax(300, widest + bar + 20));
    // Makes sure the wide entry really exceeded the owner's width. Otherwise the comparison above
    // could pass on the 300 alone.
    QVERIFY(box->minimumWidth() > 300);

    AmbrelListBox plain;
    QVERIFY(plain.minimumSizeHint() != QSize(1, 1));
}

void TestListBox::pressOutsideHidesPopup()
{
    AmbrelListBox popup(nullptr, nullptr, Qt::Popup);
    popup.insertStringList({"one", "two", "three"});
    popup.setGeometry(100, 100, 120, 120);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));

    QTest::mousePress(popup.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(popup.isVisible());
    QTest::mouseRelease(popup.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    // A press whose global position is outside the box.
    QMouseEvent outside(QEvent::MouseButtonPress,
                        QPointF(5, 5),
                        QPointF(-50, -50),
                        Qt::LeftButton,
                        Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(popup.viewport(), &outside);
    QVERIFY(!popup.isVisible());

    QWidget owner;
    owner.resize(200, 200);
    auto *child = new AmbrelListBox(&owner);
    child->insertStringList({"one"});
    owner.show();
    // The same press on a box that is an ordinary child must leave it visible, as hiding is meant
    // for popups only.
    QMouseEvent elsewhere(QEvent::MouseButtonPress,
                          QPointF(5, 5),
                          QPointF(-50, -50),
                          Qt::LeftButton,
                          Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(child->viewport(), &elsewhere);
    QVERIFY(child->isVisible());
}

void TestListBox::paging_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("top");
    // A page is longer than the five entries, so the move is clamped: down from 0 ends at 4, up
    // from 3 ends at 0.
    QTest::newRow("down past the end") << 5 << 0 << true << 4 << 4;
    QTest::newRow("up past the start") << 5 << 3 << false << 0 << 0;
}

void TestListBox::paging()
{
    QFETCH(int, entries);
    QFETCH(int, start);
    QFETCH(bool, down);
    QFETCH(int, current);
    QFETCH(int, top);
    AmbrelListBox box;
    for (int i = 0; i < entries; ++i)
        box.insertItem(QString("entry %1").arg(i));
    // Leaves room for ten rows plus the frame and 4 spare pixels, so all five entries are visible
    // at once.
    box.resize(200, box.itemHeight(0) * 10 + 2 * box.frameWidth() + 4);
    box.show();
    QVERIFY(box.numItemsVisible() >= entries);
    box.setCurrentItem(start);
    if (down)
        listBoxPageDown(&box);
    else
        listBoxPageUp(&box);
    QCOMPARE(box.currentItem(), current);
    // This is only an upper bound, since a box that shows all its entries has no need to scroll.
    QVERIFY(box.topItem() <= top);
}

void TestListBox::separatorAndTitleRows()
{
    AmbrelListBox box;
    box.resize(200, 200);
    auto *first = new Q3ListBoxText(&box, "first");
    auto *separator = new ListBoxSeparator(&box);
    auto *title = new ListBoxTitle(&box, "Group");
    // The title is made unselectable by hand, whereas the separator is so from the start.
    title->setSelectable(false);
    new Q3ListBoxText(&box, "last");
    QCOMPARE(box.count(), 4u);
    QVERIFY(!separator->isSelectable());
    QCOMPARE(separator->text(), QString());
    QCOMPARE(separator->width(&box), Q3ListBoxText(QString()).width(&box));

    Q3ListBoxText plainTitle("Group");
    QCOMPARE(title->width(&box), plainTitle.width(&box) + 20);

    box.setCurrentItem(first);
    // Selecting an unselectable row must have no effect, even when asked for directly.
    box.setSelected(separator, true);
    QVERIFY(!separator->isSelected());

    // Both rows paint: the separator a mid-coloured line across the middle, the title a bar.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage image = box.viewport()->grab().toImage();
    const QRect separatorRect = box.itemRect(separator);
    // itemRect() uses viewport coordinates, which match the grabbed image of the viewport.
    const int middle = separatorRect.top() + separator->height(&box) / 2;
    QCOMPARE(image.pixelColor(100, middle).rgb(), box.palette().color(QPalette::Mid).rgb());
    const QRect titleRect = box.itemRect(title);
    QVERIFY(image.pixelColor(2, titleRect.top() + 2) != box.palette().color(QPalette::Base));
}

void TestListBox::qt4Title()
{
    QListWidget list;
    auto *title = new ListBoxTitleQt4(&list, "Recent");
    QCOMPARE(title->text(), QString("Recent"));
    // Without any flags the item can be neither selected nor enabled, so it serves as a heading
    // only.
    QCOMPARE(title->flags(), Qt::NoItemFlags);
    QCOMPARE(title->textAlignment(), int(Qt::AlignCenter));
    QVERIFY(title->font().bold());
    // The constructor alone put the item into the list, which now owns it.
    QCOMPARE(list.count(), 1);
}

QTEST_MAIN(TestListBox)
#include "tst_listbox.moc"
