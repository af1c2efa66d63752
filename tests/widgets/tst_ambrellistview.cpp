/*
 * Drives AmbrelListView and its rows with mouse, resize and paint events, then reads the outcome
 * from row fields, signal spies and grabbed images. Settings go to an in-memory object that is
 * installed through Service before a test and taken away after it, so stored column widths do not
 * leak from one test to the next. The painting tests follow one path: build the rows, show the
 * view, wait until it is exposed, grab the viewport and sample pixels at places worked out from
 * itemRect(). The shared font is the one global value a test changes and has to put back.
 */
#include "../support/memorylayoutsettings.h"
#include "../support/widgetimage.h"
#include "compat/q3header.h"
#include "foundation/service.h"
#include "testregistry.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/kitservices.h"
#include "widgets/listitempainter.h"

#include "testpaths.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Hands out badge texts for the first column from a list and remembers the highest index it was
// asked for, so a test can see how far the view's painting went through the list.
class BadgeItem : public AmbrelListViewItem
{
public:
    using AmbrelListViewItem::AmbrelListViewItem;
    QString badgeText(int column, int index) const override
    {
        if (column != 0)
            return QString();
        asked = qMax(asked, index);
        return index < badges.size() ? badges.at(index) : QString();
    }
    QStringList badges;
    // Written from the const badgeText(), hence mutable. Starting at -1 lets a request for index 0
    // be told from none.
    mutable int asked = -1;
};

} // namespace

class TestAmbrelListView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storesWidthsUnderDialogKey();
    void oneSectionStoresNothing();
    void restoresWidthsOnResize_data();
    void restoresWidthsOnResize();
    void checkBoxClicks();
    void renderStyleByDepth();
    void groupRowToggles();
    void groupRowsHaveOnlyTheirOwnArrow_data();
    void groupRowsHaveOnlyTheirOwnArrow();
    void columnZeroSelectsRow();
    void sortsByOrderBeforeText();
    void fontEffectsOnHeight();
    void wrappedRowsMeasuredAgainOnWidthChange();
    void clearDropsHoverRow();
    void emptyTextRepaints();
    void paintsProgressBadge();
    void aPlainEmptyBadgeIsLight();
    void alternatesRowColours();
    void paintsFullRowPieces();
    void paintsCellModeSelection();
    void badgePrefersFirstText();
    void highlightBeyondText();
    void screenshotForReview();

private:
    MemoryLayoutSettings m_settings;
};

// Qt Test calls this before each test function and each data row. Assigning a fresh object drops
// the widths a former test stored, while the address given to the service stays the same.
void TestAmbrelListView::init()
{
    m_settings = MemoryLayoutSettings();
    Service<KitServices::Settings>::set(&m_settings);
}

// Runs after a failed test too, so the service does not keep pointing at the settings between
// tests.
void TestAmbrelListView::cleanup()
{
    Service<KitServices::Settings>::reset();
}

void TestAmbrelListView::storesWidthsUnderDialogKey()
{
    QDialog dialog;
    dialog.setObjectName("FindDialog");
    // The view sits in a plain widget inside the dialog, so the key shows that the search for a
    // name goes up past the direct parent.
    auto *frame = new QWidget(&dialog);
    {
        // The widths are written when the view is destroyed, so the inner scope has to end before
        // the store is read.
        AmbrelListView view(frame, "results", Qt::WindowFlags(), AmbrelListView::StoreColumnWidths);
        QCOMPARE(view.headerKey, QString("Environment/FindDialog/Headers/results"));
        QCOMPARE(m_settings.definitions.value(0).flags, 0x100);
        view.addColumn("a", 120);
        view.addColumn("b", 80);
        view.addColumn("c", 200);
        new AmbrelListViewItem(&view, nullptr, "row");
    }
    // Three sections of 120, 80 and 200 give "120,80": the last section's width is left out.
    QCOMPARE(m_settings.store.value("Environment/FindDialog/Headers/results"), QString("120,80"));

    // Outside a dialog the top-level window names the key; no name, no option: no key.
    QWidget window;
    window.setObjectName("main");
    // The stack views are declared after window and so destroyed before it. The other order would
    // let window delete children that were not made with new.
    AmbrelListView outside(new QWidget(&window), "tree", Qt::WindowFlags(), 1);
    QCOMPARE(outside.headerKey, QString("Environment/main/Headers/tree"));
    AmbrelListView unnamed(&window, nullptr, Qt::WindowFlags(), 1);
    AmbrelListView notAsked(&window, "tree", Qt::WindowFlags(), 0);
    QVERIFY(unnamed.headerKey.isEmpty() && !unnamed.headerValue);
    QVERIFY(notAsked.headerKey.isEmpty() && !notAsked.headerValue);
}

// With the last section left out, a single column leaves an empty text, but the key is written all
// the same.
void TestAmbrelListView::oneSectionStoresNothing()
{
    QWidget window;
    window.setObjectName("w");
    {
        AmbrelListView view(&window, "one", Qt::WindowFlags(), 1);
        view.addColumn("only", 150);
    }
    // value() gives an equal empty string for a missing key, so contains() is what shows that
    // something was stored.
    QVERIFY(m_settings.store.contains("Environment/w/Headers/one"));
    QCOMPARE(m_settings.store.value("Environment/w/Headers/one"), QString());
}

// Three columns start at 60, 70 and 80, and the expected lists cover the first two. "55" changes
// the first and leaves the second at 70. In ",,x,65" the empty parts are skipped, x reads as 0 and
// 65 goes to the second column. With more parts than columns, the first two still go to their own
// columns.
void TestAmbrelListView::restoresWidthsOnResize_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("all") << "30,40" << QList<int>{30, 40};
    QTest::newRow("fewer") << "55" << QList<int>{55, 70};
    QTest::newRow("empty parts and junk") << ",,x,65" << QList<int>{0, 65};
    QTest::newRow("more than sections") << "31,32,33,34" << QList<int>{31, 32};
}

void TestAmbrelListView::restoresWidthsOnResize()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, widths);
    // The value has to be in the store before the view asks for it.
    m_settings.store["Environment/w/Headers/v"] = stored;
    QWidget window;
    window.setObjectName("w");
    auto *view = new AmbrelListView(&window, "v", Qt::WindowFlags(), 1);
    view->addColumn("a", 60);
    view->addColumn("b", 70);
    view->addColumn("c", 80);
    view->resize(400, 200);
    window.resize(420, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->resize(300, 150);
    QCoreApplication::processEvents();
    QCOMPARE(view->header()->sectionSize(0), widths.at(0));
    QCOMPARE(view->header()->sectionSize(1), widths.at(1));
}

// A click on the box selects the row and emits checkboxClicked, but does not change checked. A
// click at x 120 in the same row, or on the box of a disabled row, adds no signal.
void TestAmbrelListView::checkBoxClicks()
{
    AmbrelListView view;
    view.addColumn("name", 200);
    view.setAllColumnsShowFocus(true);
    auto *first = new AmbrelListViewItem(&view, nullptr, "first row");
    auto *item = new AmbrelListViewItem(&view, first, "checkable row");
    item->checkable = true;
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QSignalSpy spy(&view, &AmbrelListView::checkboxClicked);
    const QRect r = view.itemRect(item);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(7, r.top() + 4));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<Q3ListViewItem *>(), item);
    QVERIFY(item->isSelected());
    QVERIFY(!item->checked); // the receiver decides

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(120, r.top() + 4));
    QCOMPARE(spy.count(), 1);

    item->setEnabled(false);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(7, r.top() + 4));
    QCOMPARE(spy.count(), 1);
}

// ByDepth is not kept as a style but resolved at once: depth 0 becomes Title, depth 1 Group and
// depth 2 Plain.
void TestAmbrelListView::renderStyleByDepth()
{
    AmbrelListView view;
    view.addColumn("name");
    auto *top = new AmbrelListViewItem(&view, nullptr, "top");
    auto *child = new AmbrelListViewItem(top, nullptr, "child");
    auto *grandchild = new AmbrelListViewItem(child, nullptr, "grandchild");
    const int f = QFontMetrics(view.font()).height();

    top->setRenderStyle(AmbrelListViewItem::ByDepth);
    child->setRenderStyle(AmbrelListViewItem::ByDepth);
    grandchild->setRenderStyle(AmbrelListViewItem::ByDepth);
    QCOMPARE(top->renderStyle, int(AmbrelListViewItem::Title));
    // The product is cut to a whole number: a font height of 15 gives 37.5 and so 37.
    QCOMPARE(top->height(), int(f * 2.5));
    QVERIFY(!top->isSelectable());
    QCOMPARE(child->renderStyle, int(AmbrelListViewItem::Group));
    QCOMPARE(child->height(), f + 2);
    QVERIFY(!child->isSelectable());
    QCOMPARE(grandchild->renderStyle, int(AmbrelListViewItem::Plain));
    QVERIFY(grandchild->isSelectable());

    // Going back to a plain style never makes a group row selectable again.
    child->setRenderStyle(AmbrelListViewItem::Plain);
    QVERIFY(!child->isSelectable());
}

// The arrow area of a group row ends between x 17 and x 18. A press at 17 opens or closes the
// group and emits no pressed signal; a press at 18 emits it and changes neither the open state nor
// the selection.
void TestAmbrelListView::groupRowToggles()
{
    AmbrelListView view;
    view.addColumn("name", 200);
    auto *group = new AmbrelListViewItem(&view, nullptr, "group");
    new AmbrelListViewItem(group, nullptr, "member");
    group->setRenderStyle(AmbrelListViewItem::Group);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QSignalSpy pressed(&view, qOverload<Q3ListViewItem *>(&Q3ListView::pressed));
    const int y = view.itemRect(group).center().y();
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(17, y));
    QVERIFY(group->isOpen());
    QCOMPARE(pressed.count(), 0);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(17, y));
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(17, y));
    QVERIFY(!group->isOpen());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(17, y));

    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(18, y));
    QCOMPARE(pressed.count(), 1);
    QVERIFY(!group->isSelected());
    QVERIFY(!group->isOpen());
}

// Both columns are 100 wide, so x 50 is in column 0. The right button goes first, while the row is
// still unselected, and must have no effect; the left button then selects the row and emits
// pressed once.
void TestAmbrelListView::columnZeroSelectsRow()
{
    AmbrelListView view;
    view.addColumn("a", 100);
    view.addColumn("b", 100);
    auto *item = new AmbrelListViewItem(&view, nullptr, "x", "y");
    item->setRenderStyle(AmbrelListViewItem::ColumnZeroSelects);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy pressed(&view, qOverload<Q3ListViewItem *>(&Q3ListView::pressed));
    const int y = view.itemRect(item).center().y();

    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(50, y));
    QCOMPARE(pressed.count(), 0);
    QVERIFY(!item->isSelected());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, y));
    QVERIFY(item->isSelected());
    QCOMPARE(pressed.count(), 1);
}

// No order is set on b and c, so their texts decide between them, while a goes last with order 2
// although its text sorts first. Giving c the order -1 then yields c, b, a.
void TestAmbrelListView::sortsByOrderBeforeText()
{
    AmbrelListView view;
    view.addColumn("name");
    view.setSorting(0, true);
    QCOMPARE(view.sortColumn, 0);
    auto *a = new AmbrelListViewItem(&view, nullptr, "a");
    auto *b = new AmbrelListViewItem(&view, nullptr, "b");
    auto *c = new AmbrelListViewItem(&view, nullptr, "c");
    a->setOrder(2);
    view.sort();
    QCOMPARE(view.firstChild(), b);
    QCOMPARE(b->nextSibling(), c);
    QCOMPARE(c->nextSibling(), a);
    c->setOrder(-1); // resorts at once
    QCOMPARE(view.firstChild(), c);
    QCOMPARE(view.lastItem(), a);
}

void TestAmbrelListView::fontEffectsOnHeight()
{
    AmbrelListView view;
    view.addColumn("name", 200);
    QFont big = view.font();
    big.setPointSize(20);
    // sharedFont() returns a reference to a font that is not tied to this view. Setting it to 20
    // points makes its height differ from the view font's, so the checks can tell which one was
    // measured.
    sharedFont() = big;
    auto *item = new AmbrelListViewItem(&view, nullptr, "row");
    item->setup();
    const int plain = item->height();

    item->setBold(true);
    QCOMPARE(item->height(), plain); // bold alone recomputes only the width
    QFont underlined = view.font();
    underlined.setUnderline(true);
    underlined.setWeight(75);
    item->setUnderline(true);
    QCOMPARE(item->height(),
             qMax(QFontMetrics(underlined).height(), QApplication::globalStrut().height()));
    item->setMonospace(true);
    QCOMPARE(item->height(), QFontMetrics(big).height());
    // Later tests would measure their rows with the 20-point font if it stayed in place.
    sharedFont() = QFont();

    // Word wrap: a narrow first column makes the row one line per word.
    auto *wrapped = new AmbrelListViewItem(&view, nullptr, "alpha beta gamma");
    wrapped->wordWrap = true;
    view.setColumnWidth(0, 40);
    wrapped->setupHeight();
    QCOMPARE(wrapped->height(), 3 * QFontMetrics(view.font()).height());
}

// setup() of a wrapped row raises the view's hasWrappedRows and clears the row's own heightDirty;
// a plain row leaves the flag down. After that, a change of width makes the height dirty again and
// a change of height does not.
void TestAmbrelListView::wrappedRowsMeasuredAgainOnWidthChange()
{
    AmbrelListView view;
    view.addColumn("name");
    auto *plain = new AmbrelListViewItem(&view, nullptr, "plain");
    plain->setup();
    QVERIFY(!view.hasWrappedRows);
    auto *wrapped = new AmbrelListViewItem(&view, plain, "alpha beta gamma");
    wrapped->wordWrap = true;
    wrapped->setup();
    QVERIFY(view.hasWrappedRows);
    QVERIFY(!wrapped->heightDirty);
    // A taller view keeps every row's height.
    QResizeEvent taller(QSize(300, 400), QSize(300, 200));
    // QResizeEvent takes the new size first and the old one second: here the width is 300 in both.
    // The event goes straight to the viewport, so the view's real size stays as it was.
    QApplication::sendEvent(view.viewport(), &taller);
    QVERIFY(!wrapped->heightDirty);
    // A narrower one measures the wrapped row again.
    QResizeEvent narrower(QSize(150, 400), QSize(300, 400));
    QApplication::sendEvent(view.viewport(), &narrower);
    QVERIFY(wrapped->heightDirty);
}

// hoverItem points at a row, so it would dangle once the row is deleted. Two ways of losing the
// row are checked: clear() on the view and delete on the item.
void TestAmbrelListView::clearDropsHoverRow()
{
    AmbrelListView view;
    view.addColumn("name");
    auto *item = new AmbrelListViewItem(&view, nullptr, "row");
    view.hyperlinkOnItem(item);
    QCOMPARE(view.hoverItem, item);
    QVERIFY(isHyperlinkItem(item));
    view.clear();
    QVERIFY(!view.hoverItem);

    auto *other = new AmbrelListViewItem(&view, nullptr, "row");
    view.hyperlinkOnItem(other);
    delete other;
    QVERIFY(!view.hoverItem);
}

void TestAmbrelListView::emptyTextRepaints()
{
    AmbrelListView view;
    view.addColumn("name");
    view.setEmptyText("Nothing here", AmbrelLinearGradient::Status);
    QCOMPARE(view.emptyText, QString("Nothing here"));
    QCOMPARE(view.emptyLook, int(AmbrelLinearGradient::Status));
    // The text stays the same while the look and progress change, so a call must not be ignored on
    // the strength of an equal text.
    view.setEmptyText("Nothing here", AmbrelLinearGradient::Green, 0.25f);
    QCOMPARE(view.emptyLook, int(AmbrelLinearGradient::Green));
    QCOMPARE(view.emptyProgress, 0.25);
}

void TestAmbrelListView::paintsProgressBadge()
{
    AmbrelListView view;
    view.addColumn("name");
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setEmptyText("Loading the packages", AmbrelLinearGradient::Status, 0.5f);
    QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The badge is 30 pixels wider than its text and centred. With a text of 170 in an image 300
    // wide, w is 200, left is 50 and the two samples lie at 100 and 200, on either side of the
    // half-way point at 150.
    const int w = QFontMetrics(view.font()).horizontalAdvance("Loading the packages") + 30;
    const int left = (image.width() - w) / 2;
    const int y = image.height() / 2;
    const QColor leftPart = image.pixelColor(left + w / 4, y);
    const QColor rightPart = image.pixelColor(left + 3 * w / 4, y);
    QVERIFY2(leftPart.green() > leftPart.red() + 30, qPrintable(leftPart.name()));
    QVERIFY2(qAbs(rightPart.green() - rightPart.red()) < 20, qPrintable(rightPart.name()));

    // A visible row hides the text; a hidden one does not.
    auto *row = new AmbrelListViewItem(&view, nullptr, "");
    // The row has an empty text and sits at the top, so the middle pixel shows the bare base
    // colour unless the badge is painted.
    view.setEmptyText("Nothing", 0);
    image = view.viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(image.width() / 2, y), view.palette().color(QPalette::Base));
    row->setVisible(false);
    image = view.viewport()->grab().toImage();
    QVERIFY(image.pixelColor(image.width() / 2, y) != view.palette().color(QPalette::Base));
}

// An empty list without a look of its own shows a light badge with dark text: look 0 has no
// colours, and a bare gradient under it ran to black behind the black text.
void TestAmbrelListView::aPlainEmptyBadgeIsLight()
{
    AmbrelListView view;
    view.addColumn("name");
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setEmptyText("No downloads yet\nPackages you install\nshow here", 0);
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The middle of the view, where the badge lies: its fill and its few strokes of text.
    int dark = 0;
    int all = 0;
    // The middle third in both directions. An image of 300 by 200 gives 100 by 66 pixels, which is
    // 6600 in all.
    const QRect middle(
            image.width() / 3, image.height() / 3, image.width() / 3, image.height() / 3);
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            ++all;
            if (qGray(image.pixel(x, y)) < 90)
                ++dark;
        }
    }
    // Fewer than a quarter may be dark; of 6600 pixels, that is at most 1649. Strokes of text stay
    // below this, while a dark fill would not.
    QVERIFY2(dark * 4 < all, qPrintable(QStringLiteral("%1 of %2 dark").arg(dark).arg(all)));
}

void TestAmbrelListView::groupRowsHaveOnlyTheirOwnArrow_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("title") << int(AmbrelListViewItem::Title);
    QTest::newRow("group") << int(AmbrelListViewItem::Group);
    QTest::newRow("light group") << int(AmbrelListViewItem::LightGroup);
}

void TestAmbrelListView::groupRowsHaveOnlyTheirOwnArrow()
{
    // A tree with decorated roots, as the help contents and the source browser show it: a
    // group row paints its arrow inside itself, and the view adds no second one in the strip
    // left of the row, while a plain row with children keeps the view's branch mark.
    QFETCH(int, style);
    AmbrelListView view;
    view.addColumn("name", 260);
    view.setRootIsDecorated(true);
    auto *group = new AmbrelListViewItem(&view, nullptr, "Functions");
    group->setRenderStyle(style);
    new AmbrelListViewItem(group, nullptr, "ring_put");
    group->setOpen(true);
    auto *plain = new AmbrelListViewItem(&view, group, "Folder");
    new AmbrelListViewItem(plain, nullptr, "child");
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor base = view.palette().color(QPalette::Base);
    // Counts the pixels in the strip that differ from the base colour. The loops include right()
    // and bottom(), since a QRect's last column and row belong to it.
    const auto marked = [&](const QRect &strip) {
        int found = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x)
                found += image.pixelColor(x, y) != base ? 1 : 0;
        }
        return found;
    };
    const int step = view.treeStepSize();
    const QRect groupRow = view.itemRect(group);
    QCOMPARE(marked(QRect(0, groupRow.top(), step - 1, groupRow.height() - 2)), 0);
    const QRect plainRow = view.itemRect(plain);
    // The plain row serves as the counter-check: a mark found in its strip shows that the strip
    // lies where the view paints its marks.
    QVERIFY(marked(QRect(0, plainRow.top(), step - 1, plainRow.height() - 1)) > 0);
}

void TestAmbrelListView::alternatesRowColours()
{
    AmbrelListView view;
    view.listFlags |= AmbrelListView::AlternatingRows;
    view.setAllColumnsShowFocus(true);
    view.addColumn("name", 200);
    AmbrelListViewItem *last = nullptr;
    // Each new row goes after the last one, and its text is empty so that the pixel at its centre
    // is pure background.
    for (int i = 0; i < 4; ++i)
        last = new AmbrelListViewItem(&view, last, QString());
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.viewport()->grab().toImage();
    QList<QColor> seen;
    for (Q3ListViewItem *item = view.firstChild(); item; item = item->nextSibling())
        seen << image.pixelColor(150, view.itemRect(item).center().y());
    QCOMPARE(seen,
             (QList<QColor>{QColor(255, 255, 255),
                            QColor(240, 240, 240),
                            QColor(255, 255, 255),
                            QColor(240, 240, 240)}));
}

// Paints one view with several features at once. The columns are 100 wide, so x 50 is in the first
// and x 150 in the second; empty texts keep letters out of the sampled pixels.
void TestAmbrelListView::paintsFullRowPieces()
{
    AmbrelListView view;
    view.listFlags |= AmbrelListView::HorizontalGrid | AmbrelListView::VerticalGrid;
    view.setAllColumnsShowFocus(true);
    view.addColumn("a", 100);
    view.addColumn("b", 100);
    auto *row = new AmbrelListViewItem(&view, nullptr, "", "");
    auto *checkedRow = new AmbrelListViewItem(&view, row, "", "");
    checkedRow->checkable = true;
    checkedRow->checked = true;
    auto *looked = new AmbrelListViewItem(&view, checkedRow, "", "");
    looked->setBackgroundColor(-1, AmbrelLinearGradient::Green);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QImage image = view.viewport()->grab().toImage();

    const QRect r = view.itemRect(row);
    QCOMPARE(image.pixelColor(150, r.bottom()), QColor(224, 224, 224));
    QCOMPARE(image.pixelColor(100, r.top() + 2), QColor(224, 224, 224));
    QCOMPARE(image.pixelColor(50, r.center().y()), QColor(255, 255, 255));

    // The check mark is drawn in the text colour inside the box.
    const QRect c = view.itemRect(checkedRow);
    bool dark = false;
    // The box starts at x 5. One dark pixel is enough, so the exact shape of the mark does not
    // matter.
    for (int x = 5; x < 5 + checkBoxSize(checkedRow); ++x)
        for (int y = c.top(); y <= c.bottom(); ++y)
            dark = dark || image.pixelColor(x, y).lightness() < 128;
    QVERIFY(dark);

    const QColor green = image.pixelColor(150, view.itemRect(looked).center().y());
    QVERIFY2(green.green() > green.red() + 30, qPrintable(green.name()));

    // The hover row gets the hover look; a selected row the selection look.
    view.hyperlinkOnItem(row);
    view.setSelected(looked, true);
    image = view.viewport()->grab().toImage();
    QVERIFY(image.pixelColor(50, r.center().y()) != QColor(255, 255, 255));
    const QColor selected = image.pixelColor(50, view.itemRect(looked).center().y());
    QVERIFY(selected != green);
}

// Without setAllColumnsShowFocus() the selection covers the text rather than the whole column: x 4
// is inside it and x 190 is past the letters.
void TestAmbrelListView::paintsCellModeSelection()
{
    AmbrelListView view;
    view.addColumn("a", 200);
    auto *row = new AmbrelListViewItem(&view, nullptr, "WWWWWW");
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setSelected(row, true);
    view.clearFocus();
    QImage image = view.viewport()->grab().toImage();
    const QRect r = view.itemRect(row);
    QCOMPARE(image.pixelColor(4, r.top()).rgb(), view.palette().color(QPalette::Midlight).rgb());
    QCOMPARE(image.pixelColor(190, r.top()).rgb(), view.palette().color(QPalette::Base).rgb());
}

// The list offers an empty text, then 12, then 99. Index 0 is passed over, index 1 is used, and
// asked stays at 1 because 99 is not requested.
void TestAmbrelListView::badgePrefersFirstText()
{
    AmbrelListView view;
    view.setAllColumnsShowFocus(true);
    view.addColumn("a", 250);
    auto *row = new BadgeItem(&view, nullptr, "row");
    row->badges = QStringList{QString(), "12", "99"};
    view.resize(300, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.viewport()->grab().toImage();
    QCOMPARE(row->asked, 1);
    // The badge starts 8 pixels after the text and carries the plain badge colours.
    const int x = 4
                  + QFontMetrics(AmbrelListViewItem::itemFont(&view, 0, false, false, false))
                            .horizontalAdvance("row")
                  + 8 + 8;
    // The first 8 in x is the gap and the second goes into the badge. A text 20 wide gives 4 + 20
    // + 8 + 8 = 40.
    const QColor badge = image.pixelColor(x, view.itemRect(row).center().y());
    QVERIFY2(badge != QColor(255, 255, 255), qPrintable(badge.name()));
}

// A start of 2 and a length of 50 reach far past the three letters of abc, so that just the c is
// left to be coloured.
void TestAmbrelListView::highlightBeyondText()
{
    AmbrelListView view;
    view.setAllColumnsShowFocus(true);
    view.addColumn("a", 250);
    auto *row = new AmbrelListViewItem(&view, nullptr, "abc");
    row->highlightStart = 2;
    row->highlightLength = 50;
    row->highlightColor = QColor(0, 102, 204);
    view.resize(300, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.viewport()->grab().toImage();
    bool blue = false;
    const QRect r = view.itemRect(row);
    for (int x = 0; x < 60; ++x)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            blue = blue || (c.blue() > 150 && c.red() < 100);
        }
    QVERIFY(blue);
    row->clearStyle();
    QCOMPARE(row->highlightStart, -1);
    QCOMPARE(row->highlightColor, QColor(Qt::red));
}

// Saves a picture of one view with several row styles, then checks such a picture against changed
// ones: texts are blanked one at a time and a check mark is removed, and the changed pixels must
// stay where they belong.
void TestAmbrelListView::screenshotForReview()
{
    AmbrelListView view;
    view.listFlags |= AmbrelListView::AlternatingRows | AmbrelListView::HorizontalGrid;
    view.setAllColumnsShowFocus(true);
    view.setRootIsDecorated(false);
    view.addColumn("Name", 180);
    view.addColumn("Value", 120);
    view.setSorting(-1); // the rows stay where they were put, also while the probes below run
    auto *title = new BadgeItem(&view, nullptr, "Title row");
    title->badges = QStringList{"3"};
    title->setExpandable(true);
    title->setRenderStyle(AmbrelListViewItem::Title);
    auto *group = new AmbrelListViewItem(&view, title, "Group header");
    group->setRenderStyle(AmbrelListViewItem::Group);
    auto *light = new AmbrelListViewItem(&view, group, "Light group");
    light->setRenderStyle(AmbrelListViewItem::LightGroup);
    auto *check = new AmbrelListViewItem(&view, light, "Checked row", "1");
    check->checkable = true;
    check->checked = true;
    auto *bold = new AmbrelListViewItem(&view, check, "Bold row", "2");
    bold->setBold(true);
    auto *sel = new AmbrelListViewItem(&view, bold, "Selected row", "3");
    auto *hl = new AmbrelListViewItem(&view, sel, "Highlighted result", "4");
    // Counting from 0, "result" begins at 12 in "Highlighted result" and has 6 letters.
    hl->highlightStart = 12;
    hl->highlightLength = 6;
    hl->highlightColor = QColor(0, 102, 204);
    view.resize(320, 260);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setSelected(sel, true);
    const QString path = QStringLiteral(TESTS_BINARY_DIR "/listview.png");
    QVERIFY(grab(&view).save(path));

    // The picture kept for review must show every row where it is: each row's text lands in
    // its own row and nowhere else, so blanking one row's text changes only that row.
    const QImage shot = grab(view.viewport());
    // Returns the smallest rectangle around the pixels that differ from shot. Differences at 3,5
    // and 10,7 give x 3, y 5, width 8 and height 3, and equal pictures give a null QRect. The
    // other picture must be at least as large as shot.
    const auto changedArea = [&](const QImage &other) {
        QRect area;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != other.pixel(x, y))
                    area |= QRect(x, y, 1, 1);
        return area;
    };
    for (Q3ListViewItem *row = view.firstChild(); row; row = row->nextSibling()) {
        const QString text = row->text(0);
        row->setText(0, QString());
        const QRect changed = changedArea(grab(view.viewport()));
        // The text goes back before the next row is blanked, so each comparison with shot has a
        // single blanked row in it.
        row->setText(0, text);
        const QRect inRow = view.itemRect(row);
        QVERIFY2(!changed.isEmpty(), qPrintable(text));
        QVERIFY2(inRow.contains(changed), qPrintable(text));
    }
    // The texts are back, so the picture must equal shot again; a difference left over would also
    // show up in the check box comparison below.
    QCOMPARE(changedArea(grab(view.viewport())), QRect());

    // The selected row carries the selection look across both columns; its neighbours keep the
    // plain row colours.
    const QColor white(255, 255, 255);
    const QColor grey(240, 240, 240);
    const int x = view.columnWidth(0) + view.columnWidth(1) - 10;
    const QColor selected = shot.pixelColor(x, view.itemRect(sel).center().y());
    QVERIFY2(selected != white && selected != grey, qPrintable(selected.name()));
    for (AmbrelListViewItem *neighbour : {bold, hl}) {
        const QColor plain = shot.pixelColor(x, view.itemRect(neighbour).center().y());
        QVERIFY2(plain == white || plain == grey, qPrintable(plain.name()));
    }
    QVERIFY(shot.pixelColor(view.columnWidth(0) - 4, view.itemRect(sel).center().y()) != white);

    // The checked row's box sits at the row's left edge and holds a dark mark; unchecking it
    // changes only the box.
    const QRect checkRow = view.itemRect(check);
    // With a margin of 1 and a box of 13 the width is 1 + 5 + 13 + 1 = 20, so columns 0 to 19
    // count as the box.
    const QRect box(
            0, checkRow.top(), view.itemMargin() + 5 + checkBoxSize(check) + 1, checkRow.height());
    int dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int bx = box.left(); bx <= box.right(); ++bx)
            dark += shot.pixelColor(bx, y).lightness() < 128 ? 1 : 0;
    QVERIFY(dark > 3);
    check->checked = false;
    check->repaint();
    const QRect unchecked = changedArea(grab(view.viewport()));
    QVERIFY(!unchecked.isEmpty());
    QVERIFY2(box.contains(unchecked),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(unchecked.x())
                                .arg(unchecked.y())
                                .arg(unchecked.width())
                                .arg(unchecked.height())));
}

QTEST_MAIN(TestAmbrelListView)
#include "tst_ambrellistview.moc"
