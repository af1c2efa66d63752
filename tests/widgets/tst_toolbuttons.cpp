/*
 * Drives the tool button and the link buttons with synthetic mouse, menu and paint events, and
 * compares signals, size hints, tool tips and grabbed images with expected values. Qt Test runs
 * the private slots one by one, and a slot ending in _data fills the table that its namesake goes
 * through once per row. The cases build their own widgets on the stack, so little passes from one
 * to the next. The exception is the drag case, which puts a recorder into the global drag service
 * and has to take it out again.
 */
#include "foundation/service.h"
#include "testregistry.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/kitservices.h"
#include "widgets/linkbookmark.h"
#include "widgets/linkbutton.h"
#include "widgets/plainlinkbutton.h"
#include "widgets/textformatting.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

class TestToolButtons : public QObject
{
    Q_OBJECT

private slots:
    void modifiedClicks_data();
    void modifiedClicks();
    void rightClickChecks();
    void contextMenu();
    void badgeSizeAndPainting();
    void textLabel_data();
    void textLabel();
    void openPopupClearsShortcuts();
    void linkButtonSizes();
    void linkButtonElides();
    void fontScale_data();
    void fontScale();
    void dragStartsAfterThreshold();
};

void TestToolButtons::modifiedClicks_data()
{
    // The modifier travels as an int and is cast back to Qt::KeyboardModifiers in the test. The
    // last two columns are the expected signal counts, and no row expects both signals: a shift or
    // control click replaces the ordinary click.
    QTest::addColumn<int>("modifier");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<int>("shiftClicks");
    QTest::addColumn<int>("clicks");
    QTest::newRow("shift") << int(Qt::ShiftModifier) << true << 1 << 0;
    QTest::newRow("control") << int(Qt::ControlModifier) << true << 1 << 0;
    // A modified press that is let go outside the button counts as neither kind of click.
    QTest::newRow("shift released outside") << int(Qt::ShiftModifier) << false << 0 << 0;
    QTest::newRow("plain") << int(Qt::NoModifier) << true << 0 << 1;
}

void TestToolButtons::modifiedClicks()
{
    QFETCH(int, modifier);
    QFETCH(bool, releaseInside);
    QFETCH(int, shiftClicks);
    QFETCH(int, clicks);
    QWidget window;
    auto *button = new AmbrelToolButton(&window, "run");
    button->setText("Run");
    button->setGeometry(10, 10, 60, 30);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(button->objectName(), QString("run"));
    QSignalSpy shift(button, &AmbrelToolButton::shiftClicked);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    const auto mods = Qt::KeyboardModifiers(modifier);
    QTest::mousePress(button, Qt::LeftButton, mods, QPoint(20, 15));
    // Positions are relative to the button, which is 60 by 30: (20, 15) lies inside it and (150,
    // 80) outside, though still within the 200 by 100 window.
    QTest::mouseRelease(
            button, Qt::LeftButton, mods, releaseInside ? QPoint(20, 15) : QPoint(150, 80));
    QCOMPARE(shift.count(), shiftClicks);
    QCOMPARE(clicked.count(), clicks);
    // The press mark must be gone after either release, inside or outside, or a later release
    // could be taken for the end of this press.
    QVERIFY(!button->shiftPressHit);
}

void TestToolButtons::rightClickChecks()
{
    AmbrelToolButton button;
    button.resize(40, 30);
    button.setCheckable(true);
    QTest::mouseClick(&button, Qt::RightButton);
    QVERIFY(button.isChecked());
    // The second right click shows that the button is set to checked and not toggled: a toggle
    // would leave it unchecked here.
    QTest::mouseClick(&button, Qt::RightButton);
    QVERIFY(button.isChecked());

    // On a button that is not checkable a right click changes nothing and does not even send
    // pressed.
    AmbrelToolButton plain;
    plain.resize(40, 30);
    QSignalSpy pressed(&plain, &QAbstractButton::pressed);
    QTest::mouseClick(&plain, Qt::RightButton);
    QVERIFY(!plain.isChecked());
    QCOMPARE(pressed.count(), 0);
}

void TestToolButtons::contextMenu()
{
    QWidget parent;
    auto *button = new AmbrelToolButton(&parent);
    QContextMenuEvent withoutMenu(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(button, &withoutMenu);
    // Qt events start out accepted, so a false value here means that the button turned the event
    // down because it had no menu to show.
    QVERIFY(!withoutMenu.isAccepted());

    QMenu menu;
    menu.addAction("Remove");
    button->contextMenu = &menu;
    QContextMenuEvent withMenu(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(30, 30));
    QApplication::sendEvent(button, &withMenu);
    QVERIFY(withMenu.isAccepted());
    // The menu is already up when sendEvent returns and is closed only below, so the button has to
    // show it without waiting for a choice.
    QVERIFY(menu.isVisible());
    menu.close();
}

void TestToolButtons::badgeSizeAndPainting()
{
    AmbrelToolButton button;
    button.setText("Build 12");
    QMenu menu;
    button.setMenu(&menu);
    // Without any look set, the hint must equal that of a stock QToolButton with the same text and
    // menu. It is taken before the looks are set, since they change the hint.
    const QSize plainHint = button.sizeHint();
    QToolButton reference;
    reference.setText("Build 12");
    reference.setMenu(&menu);
    QCOMPARE(plainHint, reference.sizeHint());

    button.checkedLook = AmbrelLinearGradient(33);
    button.normalLook = AmbrelLinearGradient(33);
    // With its looks set the button counts as a badge, and its size then comes from the bounding
    // box of the text plus 19 pixels in width and 11 in height.
    QVERIFY(button.isBadge());
    const QRect bounds = button.fontMetrics().boundingRect("Build 12");
    QCOMPARE(button.sizeHint(), QSize(bounds.width() + 19, bounds.height() + 11));

    // The badge paints its look; the plain button paints no menu arrow (same image as a
    // button without a menu).
    button.resize(button.sizeHint());
    AmbrelToolButton plainButton;
    plainButton.setText("Build 12");
    // Both buttons get the same size because images of different sizes are never equal, which
    // would let the comparison below pass without any badge being painted.
    plainButton.resize(button.size());
    QVERIFY(button.grab().toImage() != plainButton.grab().toImage());
    AmbrelToolButton withMenu;
    withMenu.setText("Go");
    withMenu.setMenu(&menu);
    withMenu.resize(60, 30);
    AmbrelToolButton withoutMenu;
    withoutMenu.setText("Go");
    withoutMenu.resize(60, 30);
    QCOMPARE(withMenu.grab().toImage(), withoutMenu.grab().toImage());
}

void TestToolButtons::textLabel_data()
{
    QTest::addColumn<bool>("hoverLook");
    // The three columns are whether a hover look is set, the text given to a button that reads
    // "One", and the tool tip expected afterwards. With a hover look a changed text leaves the
    // tool tip empty, while an unchanged text still sets it.
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("badge, changed text") << true << "Two"
                                         << "";
    QTest::newRow("badge, same text") << true << "One"
                                      << "One";
    QTest::newRow("plain, changed text") << false << "Two"
                                         << "Two";
}

void TestToolButtons::textLabel()
{
    QFETCH(bool, hoverLook);
    QFETCH(QString, newText);
    QFETCH(QString, toolTip);
    AmbrelToolButton button;
    button.setText("One");
    if (hoverLook)
        button.hoverLook = AmbrelLinearGradient(33);
    // The text itself changes in every row; only the tool tip depends on the hover look and on
    // whether the text is new.
    setTextLabel(&button, newText, true);
    QCOMPARE(button.text(), newText);
    QCOMPARE(button.toolTip(), toolTip);
}

void TestToolButtons::openPopupClearsShortcuts()
{
    AmbrelToolButton button;
    AmbrelPopupMenu menu;
    const int id = menu.insertItem("Copy", nullptr, nullptr, QKeySequence("Ctrl+C"));
    button.setMenu(&menu);
    // The close is queued before the popup opens, so that a call which waits in the menu's own
    // event loop still comes back.
    QTimer::singleShot(50, &menu, [&menu] { menu.close(); });
    button.openPopup();
    // The entry was inserted with Ctrl+C, so an empty key sequence shows that opening the popup
    // through the button removed it.
    QCOMPARE(menu.findItem(id)->shortcut(), QKeySequence());
}

void TestToolButtons::linkButtonSizes()
{
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    LinkBookmark bookmark{"/home/user/notes.txt", icon, QVariant()};
    LinkButton link(nullptr, "notes.txt", bookmark);
    QCOMPARE(link.toolTip(), QString("/home/user/notes.txt"));
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link.autoRaise());
    const QFontMetrics metrics = link.fontMetrics();
    // The width is the 16 pixel icon, the text and 15 more pixels; the height is the line spacing
    // plus 2, but at least 18.
    QCOMPARE(link.minimumSizeHint(),
             QSize(16 + metrics.horizontalAdvance("notes.txt") + 15,
                   qMax(metrics.lineSpacing() + 2, 18)));
    QCOMPARE(link.sizeHint(), link.minimumSizeHint());

    QObject receiver;
    // The slot only fills the argument: the button is not clicked, so the receiver on the stack is
    // not asked to delete itself.
    PlainLinkButton plain(nullptr, "More", &receiver, SLOT(deleteLater()));
    QVERIFY(plain.minimumSizeHint().height() >= 18);
    // Without an icon the width is that of the text alone, with nothing added.
    QCOMPARE(plain.minimumSizeHint().width(), plain.fontMetrics().horizontalAdvance("More"));
    QCOMPARE(plain.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QVERIFY(plain.toolTip().isEmpty());

    // Tiny fonts still give 18 pixels.
    QFont tiny = plain.font();
    // At 4 pixels the line spacing plus 2 falls below 18, so the lower limit decides the height.
    tiny.setPixelSize(4);
    plain.setFont(tiny);
    QCOMPARE(plain.minimumSizeHint().height(), 18);
}

void TestToolButtons::linkButtonElides()
{
    const QString longText = "A rather long link text that cannot fit in a narrow button";
    PlainLinkButton narrow(nullptr, longText, nullptr, nullptr);
    narrow.resize(80, 24);
    const QFontMetrics metrics(narrow.font());
    // Makes sure that the text really is too wide for 80 pixels; otherwise nothing would be
    // shortened and the image comparison would prove nothing.
    QVERIFY(metrics.horizontalAdvance(longText) > 80);
    const QString elided = elideText(longText, metrics, 80);
    QVERIFY(elided.endsWith("..."));

    // The narrow button shows exactly the elided text.
    PlainLinkButton shortened(nullptr, elided, nullptr, nullptr);
    shortened.resize(80, 24);
    QCOMPARE(narrow.grab().toImage(), shortened.grab().toImage());
    // A button with only the first four characters must look different, which rules out that the
    // images above matched because no text was painted.
    PlainLinkButton cut(nullptr, longText.left(4), nullptr, nullptr);
    cut.resize(80, 24);
    QVERIFY(cut.grab().toImage() != narrow.grab().toImage());
}

void TestToolButtons::fontScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("expected"); // -1: unchanged
    // The parent's font has 10 points, so a scale of 1.5 gives 15. Not-a-number and negative
    // scales leave the size at 10.
    QTest::newRow("larger") << 1.5 << 15;
    QTest::newRow("same") << 1.0 << -1;
    QTest::newRow("nan") << std::nan("") << -1;
    QTest::newRow("negative") << -2.0 << -1;
}

void TestToolButtons::fontScale()
{
    QFETCH(double, scale);
    QFETCH(int, expected);
    QWidget parent;
    QFont base = parent.font();
    base.setPointSize(10);
    // The font is set before the link is made, because the link takes its base size from its
    // parent.
    parent.setFont(base);
    LinkButton link(&parent, "x", nullptr, nullptr, QPixmap(), scale);
    QCOMPARE(link.font().pointSize(), expected < 0 ? 10 : expected);
}

void TestToolButtons::dragStartsAfterThreshold()
{
    // The bookmark layer's drag, reduced to a record of what it was asked to drag.
    struct RecordingDrag : KitServices::BookmarkDrag
    {
        QList<LinkBookmark> dragged;
        void start(QWidget *source, const LinkBookmark &bookmark) override
        {
            // Only a drag that names its source widget is recorded, so the count below also proves
            // that the link passed one.
            if (source)
                dragged.append(bookmark);
        }
    } drag;
    QList<LinkBookmark> &dragged = drag.dragged;
    // The service now refers to a local object, so it has to be reset before this function
    // returns.
    Service<KitServices::BookmarkDrag>::set(&drag);
    LinkButton link(nullptr, "notes", LinkBookmark{"/tmp/notes", QPixmap(), QVariant(7)});
    link.resize(100, 24);
    link.show();
    QVERIFY(QTest::qWaitForWindowExposed(&link));
    const int distance = QApplication::startDragDistance();
    QTest::mousePress(&link, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The move is one pixel short of the start distance and must not start a drag. Both moves
    // carry the left button as held, though no button changes with them.
    QMouseEvent near(QEvent::MouseMove,
                     QPointF(10 + distance - 1, 10),
                     Qt::NoButton,
                     Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&link, &near);
    QCOMPARE(dragged.size(), 0);
    QMouseEvent far(QEvent::MouseMove,
                    QPointF(10 + distance, 10),
                    Qt::NoButton,
                    Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(&link, &far);
    // Taken out ahead of the checks, because a failing check returns at once and would leave the
    // service with a dead recorder.
    Service<KitServices::BookmarkDrag>::reset();
    QCOMPARE(dragged.size(), 1);
    QCOMPARE(dragged.at(0).location, QString("/tmp/notes"));
    QCOMPARE(dragged.at(0).data, QVariant(7));
    QTest::mouseRelease(&link, Qt::LeftButton, Qt::NoModifier, QPoint(10 + distance, 10));
}

QTEST_MAIN(TestToolButtons)
#include "tst_toolbuttons.moc"
