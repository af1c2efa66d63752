#include "compat/qcolorgroup.h"
#include "testregistry.h"
#include "widgets/ambrellistview.h"
#include "widgets/titleitemwithbuttons.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// A group row as the register window makes them: its buttons in the order they stand from
// the right.
class GroupRow : public TitleItemWithButtons
{
public:
    GroupRow(AmbrelListView *view, const QList<QSize> &sizes)
        : TitleItemWithButtons(view)
    {
        setText(0, "Group");
        for (const QSize &size : sizes) {
            auto *b = new QToolButton(view);
            b->setFixedSize(size);
            b->hide();
            buttons << b;
        }
    }
};

void paintColumn(Q3ListViewItem *row, int column)
{
    Q3ListView *view = row->listView();
    QImage image(view->columnWidth(column), row->height(), QImage::Format_RGB32);
    QPainter p(&image);
    row->paintCell(
            &p, QColorGroup(view->palette()), column, view->columnWidth(column), Qt::AlignLeft);
}

} // namespace

class TestTitleRows : public QObject
{
    Q_OBJECT

private slots:
    void placedAfterLastPaintedRow();
    void buttonsPlacedOnlyWithLastColumn_data();
    void buttonsPlacedOnlyWithLastColumn();
    void buttonsRightAlignedThreeApart();
    void buttonsStayInSightInANarrowView();
    void rowOwnsItsButtons();
};

void TestTitleRows::placedAfterLastPaintedRow()
{
    AmbrelListView view;
    view.addColumn("name");
    auto *first = new AmbrelListViewItem(&view, nullptr, "first");
    auto *second = new AmbrelListViewItem(&view, first, "second");
    auto *title = new GroupRow(&view, {});
    QCOMPARE(second->nextSibling(), title);
    QCOMPARE(title->renderStyle, int(AmbrelListViewItem::Title));
    QVERIFY(!title->isSelectable());
    QVERIFY(title->isOpen());
    QCOMPARE(title->height(), int(QFontMetrics(view.font()).height() * 2.5));

    // After a row of another class the title row goes first.
    AmbrelListView other;
    other.addColumn("name");
    auto *plain = new Q3ListViewItem(&other, "plain");
    auto *otherTitle = new GroupRow(&other, {});
    QCOMPARE(other.firstChild(), otherTitle);
    QCOMPARE(otherTitle->nextSibling(), plain);
}

void TestTitleRows::buttonsPlacedOnlyWithLastColumn_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("painted");
    QTest::addColumn<bool>("placed");

    QTest::newRow("3 columns, first") << 3 << 0 << false;
    QTest::newRow("3 columns, second") << 3 << 1 << false;
    QTest::newRow("3 columns, third") << 3 << 2 << true;
    QTest::newRow("1 column") << 1 << 0 << true;
}

void TestTitleRows::buttonsPlacedOnlyWithLastColumn()
{
    QFETCH(int, columns);
    QFETCH(int, painted);
    QFETCH(bool, placed);

    AmbrelListView view;
    for (int c = 0; c < columns; ++c)
        view.addColumn(QString("column %1").arg(c), 90);
    view.resize(400, 200);
    auto *row = new GroupRow(&view, {QSize(20, 16), QSize(24, 18)});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Showing the view painted every column; start again from hidden buttons.
    for (QToolButton *b : row->buttons)
        b->hide();

    paintColumn(row, painted);
    for (QToolButton *b : row->buttons) {
        QCOMPARE(b->isVisible(), placed);
    }
}

void TestTitleRows::buttonsRightAlignedThreeApart()
{
    AmbrelListView view;
    view.setSorting(-1);
    view.addColumn("name", 100);
    view.addColumn("value", 80);
    view.addColumn("more", 120);
    view.resize(400, 300);
    for (int i = 0; i < 30; ++i)
        new AmbrelListViewItem(&view, view.lastItem(), QString("row %1").arg(i));
    auto *row = new GroupRow(&view, {QSize(20, 16), QSize(24, 18), QSize(10, 12)});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The row lies out of sight below the visible rows: painting it brings it into view.
    QVERIFY(view.itemRect(row).isEmpty());
    paintColumn(row, 2);
    const QRect r = view.itemRect(row);
    QVERIFY(!r.isEmpty());

    // Columns 100 + 80 + 120 end at 300; the first button stands rightmost.
    const int tallest = 18;
    int left = 300 - 3;
    for (QToolButton *b : row->buttons) {
        left -= b->width() + 3;
        QVERIFY(b->isVisible());
        QCOMPARE(b->pos(), QPoint(left, r.bottom() - tallest - 2));
    }
    const QList<QToolButton *> &b = row->buttons;
    QCOMPARE(b[1]->geometry().right() + 1 + 3, b[0]->x());
    QCOMPARE(b[2]->geometry().right() + 1 + 3, b[1]->x());
    // The tallest button ends three pixel rows above the row's last one.
    QCOMPARE(b[1]->geometry().bottom(), r.bottom() - 3);

    // A real repaint of the view keeps them there.
    view.viewport()->repaint();
    QCOMPARE(b[0]->pos(), QPoint(300 - 3 - 23, r.bottom() - tallest - 2));
}

// In a view narrower than its columns the last column is out of sight and not painted: the
// buttons stand at the view's right edge, whichever way the view is scrolled.
void TestTitleRows::buttonsStayInSightInANarrowView()
{
    AmbrelListView view;
    view.setSorting(-1);
    view.addColumn("name", 100);
    view.addColumn("value", 180);
    view.addColumn("more", 200);
    view.resize(250, 200);
    auto *row = new GroupRow(&view, {QSize(22, 22), QSize(22, 22)});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget *viewport = view.viewport();
    const auto inSight = [&] {
        const QRect shown(viewport->mapTo(&view, QPoint()), viewport->size());
        for (QToolButton *b : row->buttons) {
            const QRect place(b->mapTo(&view, QPoint()), b->size());
            if (!b->isVisible() || !shown.contains(place))
                return false;
        }
        return true;
    };
    QVERIFY(inSight());
    const QToolButton *first = row->buttons[0];
    QCOMPARE(first->mapTo(viewport, QPoint()).x() + first->width() + 3, view.visibleWidth() - 3);
    for (int x : {view.contentsWidth() - view.visibleWidth(), 40, 0}) {
        view.setContentsPos(x, 0);
        viewport->repaint();
        QVERIFY2(inSight(), qPrintable(QString("scrolled to %1").arg(view.contentsX())));
    }
}

void TestTitleRows::rowOwnsItsButtons()
{
    AmbrelListView view;
    view.addColumn("name");
    auto *row = new GroupRow(&view, {QSize(20, 16), QSize(24, 18)});
    QPointer<QToolButton> first = row->buttons[0];
    QPointer<QToolButton> second = row->buttons[1];
    delete row;
    QVERIFY(!first);
    QVERIFY(!second);
}

QTEST_MAIN(TestTitleRows)
#include "tst_titlerows.moc"
