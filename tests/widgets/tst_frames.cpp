/*
 * Checks what frames, tool strips, separators and the widget stack paint, how they size themselves
 * and which signals they send. Painting is tested by grabbing a widget into an image and reading
 * single pixels through at(). Interaction is tested by sending mouse events or calling methods and
 * counting signals with a spy. The strip test also registers a main window as a service, since the
 * buttons take their picture size from it, and withdraws it before checking the case without one.
 */
#include "foundation/service.h"
#include "testregistry.h"
#include "widgets/activeframe.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrelmenuseparator.h"
#include "widgets/ambrelwidgetstack.h"
#include "widgets/kitservices.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/widgetseparator.h"
#include "widgets/widgetstrip.h"
#include "widgets/widgetstripseparator.h"

#include <QBoxLayout>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTest>
#include <QToolButton>

namespace {

class FrameMainWindow : public NullMainWindowInterface
{
public:
    // The method is const, which makes the member const too, while the interface returns a plain
    // pointer. The pointer is valid only as long as this object lives.
    QWidget *window() const override { return const_cast<QWidget *>(&m_window); }
    QWidget m_window;
    bool big = true;
    bool usesBigPixmaps() const override { return big; }
};

// Building a QColor from a pixel value ignores alpha, so the result compares equal to an opaque
// colour. The point must lie inside the image, and it matches widget coordinates at a device pixel
// ratio of 1.
QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

} // namespace

class tst_Frames : public QObject
{
    Q_OBJECT

private slots:
    void horizontalLineRunsAcrossTheMiddle()
    {
        QWidget host;
        host.setPalette(QPalette(Qt::white));
        AmbrelFrame frame(&host);
        frame.setFrameStyle(QFrame::HLine | QFrame::Plain);
        frame.frameColor = QColor(0, 0, 200);
        frame.resize(100, 40);
        const QImage image = frame.grab().toImage();
        // The frame is 40 high, so the line sits at y = 40 / 2 = 20. It reaches the first and last
        // columns, 0 and 99, and is one pixel thick, so rows 19 and 21 stay clear.
        QCOMPARE(at(image, 0, 20), QColor(0, 0, 200));
        QCOMPARE(at(image, 99, 20), QColor(0, 0, 200));
        QVERIFY(at(image, 50, 19) != QColor(0, 0, 200));
        QVERIFY(at(image, 50, 21) != QColor(0, 0, 200));
    }

    void boxTakesMidColourUnlessOneIsSet()
    {
        QWidget host;
        QPalette palette(Qt::white);
        // The child inherits the host's palette, so this colour reaches the frame without being
        // set on it.
        palette.setColor(QPalette::Mid, QColor(10, 120, 30));
        host.setPalette(palette);
        AmbrelFrame frame(&host);
        frame.resize(30, 20);
        QImage image = frame.grab().toImage();
        // No style was set on this frame, so the value is the one its constructor chose.
        QCOMPARE(frame.frameStyle(), int(QFrame::Box | QFrame::Plain));
        QCOMPARE(at(image, 0, 0), QColor(10, 120, 30));
        QCOMPARE(at(image, 29, 19), QColor(10, 120, 30));
        QVERIFY(at(image, 15, 10) != QColor(10, 120, 30));

        frame.frameColor = QColor(200, 0, 0);
        // grab() renders the widget afresh, so the changed field shows without a call to update().
        image = frame.grab().toImage();
        QCOMPARE(at(image, 29, 10), QColor(200, 0, 0));

        frame.setFrameStyle(0);
        image = frame.grab().toImage();
        QVERIFY(at(image, 0, 0) != QColor(200, 0, 0));
    }

    void sizeGripStaysInTheCorner()
    {
        AmbrelFrame frame;
        frame.resize(120, 80);
        frame.addSizeGrip();
        QSizeGrip *grip = frame.sizeGrip;
        QVERIFY(grip);
        // QRect::bottomRight() is the last point inside the rectangle, so a 120 by 80 frame gives
        // 119 and 79.
        QCOMPARE(grip->geometry().bottomRight(), QPoint(119, 79));
        frame.addSizeGrip();
        QCOMPARE(frame.sizeGrip, grip);
        QCOMPARE(frame.findChildren<QSizeGrip *>().size(), 1);

        grip->resize(20, 10);
        // A hidden widget receives its resize event only when it is shown, so the frame is made
        // visible before the size change that has to move the grip. The expected corner is 300 -
        // 20 = 280 and 200 - 10 = 190.
        frame.show();
        frame.resize(300, 200);
        QCoreApplication::processEvents();
        QCOMPARE(grip->pos(), QPoint(280, 190));
    }

    void activeFrameReportsLeftClicksOnly()
    {
        QWidget parent;
        ActiveFrame frame(&parent);
        frame.resize(40, 40);
        QSignalSpy clicks(&frame, &ActiveFrame::clicked);
        QTest::mousePress(&frame, Qt::RightButton);
        QCOMPARE(clicks.count(), 0);
        QTest::mousePress(&frame, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        // The signal belongs to the press: the count is 1 before the button goes up and must not
        // change when it does.
        QTest::mouseRelease(&frame, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    void activeFrameHighlightsUnderTheMouse()
    {
        QWidget parent;
        ActiveFrame frame(&parent);
        frame.resize(40, 40);
        QCOMPARE(at(frame.grab().toImage(), 0, 10), QColor(227, 237, 255));
        // No real pointer is over the frame, so the attribute that underMouse() reads is set by
        // hand.
        frame.setAttribute(Qt::WA_UnderMouse, true);
        QCOMPARE(at(frame.grab().toImage(), 0, 10), QColor(185, 215, 252));
    }

    void stripRowsAndClearing()
    {
        WidgetStrip strip;
        QVERIFY(strip.rowsLayout);
        QCOMPARE(strip.rowsLayout->count(), 1);
        QCOMPARE(strip.rowsLayout->itemAt(0)->layout(), strip.rowLayout);
        QCOMPARE(strip.frameStyle(), 0);
        QCOMPARE(strip.rowsLayout->sizeConstraint(), QLayout::SetMinimumSize);

        // A QPointer turns null when its widget is destroyed, which lets the test see what clear()
        // deletes.
        QPointer<QWidget> firstRowTool = new QToolButton(&strip);
        strip.rowLayout->addWidget(firstRowTool);
        strip.nextLine();
        strip.nextLine();
        // The strip starts with one row and each nextLine() adds another, even when the current
        // one is empty. From then on rowLayout refers to the newest row.
        QCOMPARE(strip.rowsLayout->count(), 3);

        QPointer<QWidget> tool = new QToolButton(&strip);
        strip.rowLayout->addWidget(tool);
        strip.addSeparator();
        QCOMPARE(strip.rowLayout->count(), 2);
        auto *separator = qobject_cast<QWidget *>(strip.rowLayout->itemAt(1)->widget());
        QVERIFY(dynamic_cast<WidgetStripSeparator *>(separator));
        QVERIFY(!separator->isEnabled());

        strip.clear();
        QCOMPARE(strip.rowLayout->count(), 0);
        // No events are processed after clear(), so the tool must have been deleted at once;
        // deleteLater() would leave this pointer set.
        QVERIFY(!tool);
        QVERIFY(firstRowTool); // only the current row is emptied
    }

    void stripButtonsFollowTheMainWindowPictureSize()
    {
        FrameMainWindow main;
        // The main window is a local object, so its registration must not outlast this function.
        Service<MainWindowInterface>::set(&main);
        WidgetStrip strip;
        auto *inStrip = new QToolButton(&strip);
        QWidget elsewhere;
        auto *outside = new QToolButton(&elsewhere);
        const QSize before = outside->iconSize();
        WidgetStrip::adoptPixmapSize(inStrip);
        WidgetStrip::adoptPixmapSize(outside);
        QCOMPARE(inStrip->iconSize(), QSize(32, 32));
        QCOMPARE(outside->iconSize(), before);
        emit main.notifier()->pixmapSizeChanged(false);
        // The new size has to come from the signal's argument, because usesBigPixmaps() still
        // returns true at this point.
        QCOMPARE(inStrip->iconSize(), QSize(22, 22));
        QCOMPARE(outside->iconSize(), before);
        delete inStrip;
        emit main.notifier()->pixmapSizeChanged(true); // a deleted button is no longer reached
        Service<MainWindowInterface>::reset();

        auto *late = new QToolButton(&strip);
        const QSize lateSize = late->iconSize();
        WidgetStrip::adoptPixmapSize(late); // no main window: nothing happens
        QCOMPARE(late->iconSize(), lateSize);
    }

    void separatorSizes_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("widgetHint");
        QTest::addColumn<QSize>("menuHint");
        // The thickness is the hint across the line, and the hint along it is 0, so the length is
        // left to the layout. WidgetSeparator is given its 3 by the test, while
        // AmbrelMenuSeparator comes to 3 without being told.
        QTest::newRow("horizontal") << 1 << QSize(0, 3) << QSize(0, 3);
        QTest::newRow("vertical") << 2 << QSize(3, 0) << QSize(3, 0);
    }
    void separatorSizes()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, widgetHint);
        QFETCH(QSize, menuHint);
        WidgetSeparator separator(nullptr, orientation, 3);
        QCOMPARE(separator.sizeHint(), widgetHint);
        QCOMPARE(separator.minimumSizeHint(), widgetHint);
        AmbrelMenuSeparator menu(nullptr, orientation);
        QCOMPARE(menu.sizeHint(), menuHint);
    }

    void separatorLines()
    {
        WidgetSeparator horizontal(nullptr, 1, 5);
        horizontal.resize(40, 5);
        QImage image = horizontal.grab().toImage();
        // A thickness of 5 puts the line on row 5 / 2 = 2, and row 0 keeps the background.
        // Likewise the vertical separator below is 3 wide and draws on column 1.
        QCOMPARE(at(image, 10, 2), QColor(204, 204, 204));
        QVERIFY(at(image, 10, 0) != QColor(204, 204, 204));

        QPalette palette;
        palette.setColor(QPalette::Mid, QColor(1, 2, 3));
        AmbrelMenuSeparator vertical(nullptr, 2);
        vertical.setPalette(palette);
        vertical.resize(3, 30);
        image = vertical.grab().toImage();
        QCOMPARE(at(image, 1, 15), QColor(1, 2, 3));
        QVERIFY(at(image, 0, 15) != QColor(1, 2, 3));
    }

    void stackRaisesOnlyItsOwnChildren()
    {
        AmbrelWidgetStack stack;
        stack.resize(120, 60);
        auto *page = new QWidget(&stack);
        auto *other = new QWidget(&stack);
        QWidget stranger;
        stack.show();
        // aboutToShow is overloaded, so the variant that carries the widget has to be named.
        QSignalSpy shown(&stack, qOverload<QWidget *>(&Q3WidgetStack::aboutToShow));

        stack.raiseWidget(page);
        QCOMPARE(stack.visibleWidget(), page);
        QCOMPARE(page->size(), QSize(120, 60));
        QVERIFY(page->isVisible());
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).value<QWidget *>(), page);

        // This widget is not a child of the stack, so the call changes nothing. Raising the page
        // that is already visible does not announce it again either, and the count stays at 1.
        stack.raiseWidget(&stranger);
        QCOMPARE(stack.visibleWidget(), page);
        stack.raiseWidget(page);
        QCOMPARE(shown.count(), 1);

        stack.raiseWidget(other);
        QVERIFY(!page->isVisible());
        QVERIFY(other->isVisible());

        stack.raiseWidget(static_cast<QWidget *>(nullptr));
        QCOMPARE(stack.visibleWidget(), nullptr);
        QVERIFY(!other->isVisible());
        // The two signals belong to page and other, so raising null hides the current page without
        // announcing anything.
        QCOMPARE(shown.count(), 2);
    }
};

QTEST_MAIN(tst_Frames)
#include "tst_frames.moc"
