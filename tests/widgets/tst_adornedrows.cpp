/*
 * Exercises the editing adornments of a list view row: the button and line edit laid over its
 * value column, and the list or choice popup opened from them. PropertyRow picks its adornments by
 * kind and records what gets chosen, typed or opened, while a fake maker registered as a service
 * supplies the choice popup. Each test starts with a new view from init, adds rows, usually shows
 * them through showAdorned or openListPopup, then sends events and checks the row's pointers and
 * records. Many events go straight to the popup, so it must be open before they are sent.
 */
#include "compat/q3header.h"
#include "foundation/service.h"
#include "testregistry.h"
#include "widgets/adornedlistviewitem.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrellistview.h"
#include "widgets/kitservices.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The project explorer's maker of choice popups, as a function.
class TargetSelectionFake : public KitServices::TargetSelection
{
public:
    // Has to be set before make runs, because calling an empty std::function throws. init assigns
    // it again for each test.
    std::function<QWidget *(const PropertyClass *, QWidget *, Qt::WindowFlags)> maker;

    QWidget *
    make(const PropertyClass *propertyClass, QWidget *parent, Qt::WindowFlags flags) override
    {
        return maker(propertyClass, parent, flags);
    }
};

// The filterable choice popup, as the project explorer makes it.
class FakeChoicePopup : public QFrame
{
    Q_OBJECT

public:
    FakeChoicePopup(QWidget *parent, Qt::WindowFlags flags)
        : QFrame(parent, flags)
    {
        // Differs from the 161 pixels targetSelectionPopup expects, so that check cannot pass on
        // the popup's own width.
        resize(120, 90);
    }

    // Invokable by name through the meta-object, so a caller needs no knowledge of this class. It
    // notes the popup's state at the moment of the call, which lets a test prove the order:
    // polished first, then filtered, then shown.
    Q_INVOKABLE void refreshMatches(const QString &filter)
    {
        filters << filter;
        polishedWhenFiltered = testAttribute(Qt::WA_WState_Polished);
        visibleWhenFiltered = isVisible();
    }

    // The text is stored before the signal goes out, because PropertyRow::setValue reads picked
    // and not the signal's argument.
    void pick(const QString &text)
    {
        picked = text;
        emit selected(text);
    }

    QStringList filters;
    // Both flags start at the value that fails targetSelectionPopup, so a popup that was never
    // filtered does not pass.
    bool polishedWhenFiltered = false;
    bool visibleWhenFiltered = true;
    QString picked;

signals:
    void selected(const QString &text);
};

// A property row: it chooses its adornments and takes the value the user picks.
class PropertyRow : public AdornedListViewItem
{
    Q_OBJECT

public:
    // The data tables carry a kind as int and the tests cast it back, so the enum needs no
    // metatype declaration.
    enum Kind { DropDown, LineEdit, EllipsisAndLineEdit, Ellipsis };

    PropertyRow(Q3ListView *view, Q3ListViewItem *after, Kind kind)
        : AdornedListViewItem(view, after)
        , kind(kind)
    {
        setText(0, "colour");
        // The same text as choices[1], the entry editProperty makes current.
        setText(1, "green");
    }

    void showAdornments() override
    {
        switch (kind) {
        case DropDown:
            createDropDownButton();
            break;
        case LineEdit:
            createLineEdit();
            break;
        case EllipsisAndLineEdit:
            createEllipsisButtonAndLineEdit();
            break;
        case Ellipsis:
            createEllipsisButton();
            break;
        }
    }

    Kind kind;
    // Decides what editProperty opens: the plain list of choices when false, the popup from the
    // TargetSelection service when true.
    bool filteredChoices = false;
    const QStringList choices{"red", "green", "blue", "cyan", "magenta"};
    QStringList chosen;
    // Holds the whole text after each change, not single keys: typing "ab" leaves "a" and "ab".
    QStringList typed;
    // Counts editProperty calls, so a press that should open nothing shows up as an unchanged
    // number.
    int edits = 0;

public slots:
    // Takes the value before closing anything, since closing clears the pointers it reads from.
    // With no popup open, nothing is recorded.
    void setValue() override
    {
        if (listPopup)
            chosen << listPopup->currentText();
        // The cast gives null both for no popup and for a popup of another class, so either case
        // is passed over.
        if (auto *popup = qobject_cast<FakeChoicePopup *>(choicePopup.data()))
            chosen << popup->picked;
        closeListBox();
        closeTargetSelection();
    }

    void editProperty() override
    {
        ++edits;
        if (filteredChoices)
            createTargetSelection(nullptr, "gr");
        else
            createListBox(choices, 1);
    }

    // Receives text typed beside an ellipsis button. A row with only a line edit does not report
    // here, as lineEditAndEllipsis checks.
    void setValue(const QString &text) { typed << text; }
};

// Delivers the event to target at once, even when pos lies outside it, which is how a popup
// holding the mouse sees clicks elsewhere. The global position is derived from pos so the two
// agree. As in Qt, button is the one that changed and buttons is the state afterwards: a left
// release passes LeftButton and NoButton, a plain move passes NoButton twice.
void sendMouse(QWidget *target,
               QEvent::Type type,
               const QPoint &pos,
               Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A position in `target` for a point given in another widget.
QPoint mapped(QWidget *from, const QPoint &pos, QWidget *target)
{
    return target->mapFromGlobal(from->mapToGlobal(pos));
}

// Where the platform puts a popup window moved to a global point (it may add a frame).
QPoint popupPlacedAt(const QPoint &global)
{
    // The position is read only after show, because the platform may shift the window when it
    // appears. The probe is destroyed on return.
    QWidget probe(nullptr, Qt::Popup);
    probe.resize(20, 20);
    probe.move(global);
    probe.show();
    return probe.pos();
}

// The result is in the coordinates of the list's viewport, so events using it go to
// box->viewport() and not to the box. The index must name an existing entry, 0 to 4 for
// PropertyRow's choices.
QPoint entryCentre(Q3ListBox *box, int index)
{
    return box->itemRect(box->item(index)).center();
}

// Qt Test runs init and cleanup around each test function, and again for each row of its _data
// table, so no state carries over between rows.
class TestAdornedRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void adornmentsFollowChosenRow();
    void buttonPictures_data();
    void buttonPictures();
    void positionsAdornments_data();
    void positionsAdornments();
    void hiddenViewPlacesNothing();
    void listPopupPlacement();
    void pressOnDropDownWhileOpenDoesNotReopen();
    void releaseOnEntryChooses_data();
    void releaseOnEntryChooses();
    void releaseOutside_data();
    void releaseOutside();
    void movingOverListMovesCurrentEntry();
    void popupsClose_data();
    void popupsClose();
    void targetSelectionPopup();
    void noTargetSelectionWithoutMaker();
    void lineEditAndEllipsis();

private:
    PropertyRow *addRow(PropertyRow::Kind kind);
    void showAdorned(PropertyRow *row);
    QPoint expectedPopupPosition(PropertyRow *row) const;
    void openListPopup(PropertyRow *row);

    // Owns the rows and, as their parent, the popups, so resetting it takes both along.
    std::unique_ptr<AmbrelListView> m_view;
    // Not owned. A pointer here goes stale once the row has closed its popup and the event loop
    // has destroyed it.
    QList<FakeChoicePopup *> m_made;
    // Registered by address, so it has to stay alive until the service is reset.
    TargetSelectionFake m_targetSelection;
    // Kept for comparison only; the pointers are never dereferenced, and one test passes an
    // address that is no real PropertyClass.
    QList<const PropertyClass *> m_classes;
};

} // namespace

void TestAdornedRows::init()
{
    m_view = std::make_unique<AmbrelListView>();
    // A negative column turns sorting off, so rows stay in the order they were added.
    m_view->setSorting(-1);
    // The geometry checks are built on these widths: the value column starts at 120 and is 160
    // wide. Change them together.
    m_view->addColumn("Property", 120);
    m_view->addColumn("Value", 160);
    m_view->resize(320, 240);
    m_view->move(40, 40);
    m_made.clear();
    m_classes.clear();
    m_targetSelection.maker
            = [this](const PropertyClass *propertyClass, QWidget *parent, Qt::WindowFlags flags) {
                  m_classes << propertyClass;
                  auto *popup = new FakeChoicePopup(parent, flags);
                  m_made << popup;
                  return popup;
              };
    Service<KitServices::TargetSelection>::set(&m_targetSelection);
}

// Runs after a failed check too, so the next test begins without a registered maker or a leftover
// popup.
void TestAdornedRows::cleanup()
{
    Service<KitServices::TargetSelection>::reset();
    m_view.reset();
}

// Appends the row at the end. In an empty view lastItem is null and the row becomes the first. The
// view owns the result.
PropertyRow *TestAdornedRows::addRow(PropertyRow::Kind kind)
{
    return new PropertyRow(m_view.get(), m_view->lastItem(), kind);
}

// Shows the view with the row's adornments in place.
void TestAdornedRows::showAdorned(PropertyRow *row)
{
    // The view has to be visible before the adornments are positioned; in a hidden one they are
    // not placed, as hiddenViewPlacesNothing shows.
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->updateAdornments(row);
    row->positionAdornments();
}

// Below the row, at the left of the value column; the viewport lies below the header.
QPoint TestAdornedRows::expectedPopupPosition(PropertyRow *row) const
{
    // itemRect is in viewport coordinates, hence the header height added to reach the view's own.
    // With a row bottom at 35 and a header 20 high, the point is (120, 55) in the view when the
    // row starts at 0.
    const QRect r = m_view->itemRect(row);
    return popupPlacedAt(
            m_view->mapToGlobal(QPoint(r.left() + 120, r.bottom() + m_view->header()->height())));
}

// Opens the list by a real press on the button, so edits is 1 afterwards and the button is still
// down. The pointer does not yet count as having entered the popup.
void TestAdornedRows::openListPopup(PropertyRow *row)
{
    showAdorned(row);
    QVERIFY(row->button);
    QTest::mousePress(row->button, Qt::LeftButton);
    QVERIFY(row->listPopup);
    QVERIFY(row->listPopup->isVisible());
    // The button's release reaches the open popup, outside it: it stays open.
    sendMouse(row->listPopup,
              QEvent::MouseButtonRelease,
              mapped(row->button, row->button->rect().center(), row->listPopup),
              Qt::LeftButton,
              Qt::NoButton);
    QVERIFY(row->listPopup);
}

void TestAdornedRows::adornmentsFollowChosenRow()
{
    auto *first = addRow(PropertyRow::DropDown);
    auto *second = addRow(PropertyRow::EllipsisAndLineEdit);
    m_view->updateAdornments(first);
    QVERIFY(first->button);
    QVERIFY(!first->editor);
    QCOMPARE(first->button->objectName(), QString("edit-toolbutton:flat"));
    QCOMPARE(first->button->size(), QSize(14, 14));
    QVERIFY(!second->button);

    // A QPointer turns null only when the widget is destroyed, which separates the row letting go
    // of the button, at once, from its later deletion.
    QPointer<QToolButton> firstButton = first->button;
    m_view->updateAdornments(second);
    QVERIFY(!first->button);
    QVERIFY(second->button);
    QVERIFY(second->editor);
    QCOMPARE(second->editor->objectName(), QString("edit-lineedit:flat"));
    // The old button goes once control returns to the event loop.
    QVERIFY(firstButton);
    QTRY_VERIFY(!firstButton);

    QPointer<AmbrelLineEdit> editor = second->editor;
    second->hideAdornments();
    QVERIFY(!second->button);
    QVERIFY(!second->editor);
    QTRY_VERIFY(!editor);
}

void TestAdornedRows::buttonPictures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("rows");

    // Each string is one pixel line of the picture, '.' being opaque black and '#' transparent.
    // The number of strings gives the height, so the arrow is 10 by 3 and the ellipsis 10 by 2.
    QTest::newRow("drop-down arrow")
            << int(PropertyRow::DropDown) << QStringList{"##......##", "###....###", "####..####"};
    QTest::newRow("ellipsis") << int(PropertyRow::Ellipsis)
                              << QStringList{"..##..##..", "..##..##.."};
}

void TestAdornedRows::buttonPictures()
{
    QFETCH(int, kind);
    QFETCH(QStringList, rows);

    auto *row = addRow(PropertyRow::Kind(kind));
    row->showAdornments();
    const QSize size(10, rows.size());
    const QImage picture = row->button->icon().pixmap(size).toImage();
    // Checked before the loop, so a picture of another size fails here instead of being read
    // outside its bounds.
    QCOMPARE(picture.size(), size);
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < 10; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Only the alpha is compared for a transparent pixel, since its colour carries no
            // meaning.
            if (rows[y][x] == '.')
                QCOMPARE(pixel, qRgba(0, 0, 0, 255));
            else
                QCOMPARE(qAlpha(pixel), 0);
        }
    }
}

void TestAdornedRows::positionsAdornments_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("outOfSight");

    QTest::newRow("drop-down") << int(PropertyRow::DropDown) << false;
    QTest::newRow("line edit") << int(PropertyRow::LineEdit) << false;
    QTest::newRow("ellipsis and line edit") << int(PropertyRow::EllipsisAndLineEdit) << false;
    QTest::newRow("drop-down out of sight") << int(PropertyRow::DropDown) << true;
    QTest::newRow("line edit out of sight") << int(PropertyRow::LineEdit) << true;
}

void TestAdornedRows::positionsAdornments()
{
    QFETCH(int, kind);
    QFETCH(bool, outOfSight);

    if (outOfSight) {
        // Forty rows ahead push the tested one, added last, below the bottom of a view 240 pixels
        // high.
        for (int i = 0; i < 40; ++i)
            new AmbrelListViewItem(m_view.get(), m_view->lastItem(), QString("row %1").arg(i));
    }
    auto *row = addRow(PropertyRow::Kind(kind));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Confirms the starting situation: itemRect is empty for a row outside the viewport.
    QCOMPARE(m_view->itemRect(row).isEmpty(), outOfSight);

    m_view->updateAdornments(row);
    row->positionAdornments();
    // Fetched again because positioning has to scroll a hidden row into view; the earlier
    // rectangle would be empty.
    const QRect r = m_view->itemRect(row);
    QVERIFY(!r.isEmpty());

    // The value column, from two pixels into it, one pixel shorter than the row.
    const int left = 120 + 2;
    int aw = 160 + 1;
    const int ah = r.height() - 1;
    // The button is a square two pixels taller than the editor area, set two pixels in from the
    // right. With a row 17 high, ah is 16, so the button is 18 wide at x = 122 + 161 - 18 - 2 =
    // 263. The editor then gets the remaining 161 - 18 = 143 pixels.
    if (row->button) {
        QCOMPARE(row->button->parentWidget(), m_view->viewport());
        QVERIFY(row->button->isVisible());
        QCOMPARE(row->button->geometry(),
                 QRect(left + aw - (ah + 2) - 2, r.top() - 1, ah + 2, ah + 2));
        aw -= ah + 2;
    }
    if (row->editor) {
        QCOMPARE(row->editor->parentWidget(), m_view->viewport());
        QVERIFY(row->editor->isVisible());
        QCOMPARE(row->editor->geometry(), QRect(left, r.top(), aw, ah));
    }

    // Painting the row places them again after the column is resized.
    m_view->setColumnWidth(1, 200);
    // repaint paints before it returns, unlike update, so the new geometry can be checked right
    // away.
    m_view->viewport()->repaint();
    QWidget *rightmost = row->button ? static_cast<QWidget *>(row->button)
                                     : static_cast<QWidget *>(row->editor);
    // QRect::right is left + width - 1, which accounts for the -1. An editor ends at 122 + 201 - 1
    // = 322, and a button, two pixels further in, at 320.
    QCOMPARE(rightmost->geometry().right(), left + 200 + 1 - 1 - (row->button ? 2 : 0));
}

void TestAdornedRows::hiddenViewPlacesNothing()
{
    auto *row = addRow(PropertyRow::DropDown);
    m_view->updateAdornments(row);
    row->positionAdornments();
    QVERIFY(row->button);
    QVERIFY(!row->button->isVisible());
    // The button starts as a child of the view and moves to the viewport when placed, so this
    // parent shows that no placing happened.
    QCOMPARE(row->button->parentWidget(), m_view.get());
}

void TestAdornedRows::listPopupPlacement()
{
    // A row above gives the tested row an offset, so a popup placed as if for the first row would
    // miss the expected position.
    new AmbrelListViewItem(m_view.get(), nullptr, "above");
    auto *row = addRow(PropertyRow::DropDown);
    showAdorned(row);
    // Worked out before the list opens, because the probe is a popup window itself.
    const QPoint expected = expectedPopupPosition(row);
    openListPopup(row);
    AmbrelListBox *box = row->listPopup;

    QVERIFY(box->isWindow());
    QCOMPARE(box->windowType(), Qt::Popup);
    QCOMPARE(box->parent(), m_view.get());
    QVERIFY(!box->fitsContents);
    QCOMPARE(box->width(), 160 + 1);
    QCOMPARE(box->count(), 5u);
    QCOMPARE(box->currentItem(), 1);
    QCOMPARE(box->frameStyle(), int(QFrame::Box | QFrame::Plain));
    QCOMPARE(box->hScrollBarMode(), Q3ScrollView::AlwaysOff);
    QCOMPARE(box->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(box->pos(), expected);
    // Still down because the release in openListPopup went to the popup and never reached the
    // button.
    QVERIFY(row->button->isDown());
}

void TestAdornedRows::pressOnDropDownWhileOpenDoesNotReopen()
{
    auto *row = addRow(PropertyRow::DropDown);
    openListPopup(row);
    QCOMPARE(row->edits, 1);
    QPointer<AmbrelListBox> box = row->listPopup;

    // The press lands outside the popup, over the drop-down button: the popup closes and
    // swallows it, and the same press, handed on to the button, opens nothing.
    const QPoint onButton = row->button->rect().center();
    sendMouse(box,
              QEvent::MouseButtonPress,
              mapped(row->button, onButton, box),
              Qt::LeftButton,
              Qt::LeftButton);
    QVERIFY(!row->listPopup);
    QVERIFY(!box->isVisible());
    // The flag links the two deliveries of one press: the popup sets it on closing, and the
    // button's press below uses it up without opening anything.
    QVERIFY(row->suppressButtonPress);
    QVERIFY(!row->button->isDown());
    // Plays the handed-on press by hand, since sendMouse reaches only the popup.
    QTest::mousePress(row->button, Qt::LeftButton, {}, onButton);
    QTest::mouseRelease(row->button, Qt::LeftButton, {}, onButton);
    QCOMPARE(row->edits, 1);
    QVERIFY(!row->listPopup);
    QVERIFY(!row->suppressButtonPress);
    QTRY_VERIFY(!box);

    // The next press opens it again.
    QTest::mousePress(row->button, Qt::LeftButton, {}, onButton);
    QCOMPARE(row->edits, 2);
    QVERIFY(row->listPopup);

    // A press outside elsewhere closes it and leaves the button's next press alone.
    box = row->listPopup;
    // Thirty pixels left of and above the popup's corner, well away from the button at the right
    // end of the value column.
    sendMouse(box, QEvent::MouseButtonPress, QPoint(-30, -30), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!row->listPopup);
    QVERIFY(!row->suppressButtonPress);
    QTest::mousePress(row->button, Qt::LeftButton, {}, onButton);
    QCOMPARE(row->edits, 3);
}

void TestAdornedRows::releaseOnEntryChooses_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("value");

    QTest::newRow("first") << 0 << "red";
    // This entry is already current when the list opens, so choosing it must count even though the
    // current entry does not change.
    QTest::newRow("current") << 1 << "green";
    QTest::newRow("last") << 4 << "magenta";
}

void TestAdornedRows::releaseOnEntryChooses()
{
    QFETCH(int, entry);
    QFETCH(QString, value);

    auto *row = addRow(PropertyRow::DropDown);
    openListPopup(row);
    QWidget *viewport = row->listPopup->viewport();
    const QPoint pos = entryCentre(row->listPopup, entry);
    // The press alone must choose nothing; the value is taken on release.
    QTest::mousePress(viewport, Qt::LeftButton, {}, pos);
    QVERIFY(row->listPopup);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pos);
    // Comparing the whole list also catches a value being set twice.
    QCOMPARE(row->chosen, QStringList{value});
    QVERIFY(!row->listPopup);
}

void TestAdornedRows::releaseOutside_data()
{
    QTest::addColumn<bool>("entered");
    QTest::addColumn<bool>("closes");

    // A release outside before the pointer has been in the popup belongs to the press that opened
    // it, so the popup stays. After a visit it means the user gave up, and the popup closes with
    // nothing chosen.
    QTest::newRow("before the pointer visited the popup") << false << false;
    QTest::newRow("after the pointer visited the popup") << true << true;
}

void TestAdornedRows::releaseOutside()
{
    QFETCH(bool, entered);
    QFETCH(bool, closes);

    auto *row = addRow(PropertyRow::DropDown);
    openListPopup(row);
    AmbrelListBox *box = row->listPopup;
    if (entered)
        sendMouse(box->viewport(),
                  QEvent::MouseMove,
                  entryCentre(box, 2),
                  Qt::NoButton,
                  Qt::NoButton);
    // With entered false, this also proves that the release sent by openListPopup did not count as
    // a visit.
    QCOMPARE(row->popupEntered, entered);

    sendMouse(box,
              QEvent::MouseButtonRelease,
              QPoint(box->width() + 20, 5),
              Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(!row->listPopup, closes);
    QVERIFY(row->chosen.isEmpty());
}

void TestAdornedRows::movingOverListMovesCurrentEntry()
{
    auto *row = addRow(PropertyRow::DropDown);
    openListPopup(row);
    AmbrelListBox *box = row->listPopup;
    QWidget *viewport = box->viewport();
    QCOMPARE(box->currentItem(), 1);

    // The first move inside only notes that the pointer came in.
    sendMouse(viewport, QEvent::MouseMove, entryCentre(box, 3), Qt::NoButton, Qt::NoButton);
    QVERIFY(row->popupEntered);
    QCOMPARE(box->currentItem(), 1);

    // From then on the current entry follows the pointer without a button held.
    sendMouse(viewport, QEvent::MouseMove, entryCentre(box, 3), Qt::NoButton, Qt::NoButton);
    QCOMPARE(box->currentItem(), 3);
    sendMouse(viewport, QEvent::MouseMove, entryCentre(box, 0), Qt::NoButton, Qt::NoButton);
    QCOMPARE(box->currentItem(), 0);

    // A drag that began on the drop-down button moves it as well.
    sendMouse(viewport, QEvent::MouseMove, entryCentre(box, 4), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(box->currentItem(), 4);
    // Moving changes only the current entry; even with the button held, no value is set before a
    // release.
    QVERIFY(row->chosen.isEmpty());
}

void TestAdornedRows::popupsClose_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QString>("how");

    for (bool filtered : {false, true}) {
        const char *name = filtered ? "choice popup" : "list popup";
        QTest::addRow("%s, Escape", name) << filtered << "escape";
        QTest::addRow("%s, press outside", name) << filtered << "press";
        QTest::addRow("%s, double click outside", name) << filtered << "double";
        QTest::addRow("%s, row deleted", name) << filtered << "deleted";
    }
}

void TestAdornedRows::popupsClose()
{
    QFETCH(bool, filtered);
    QFETCH(QString, how);

    auto *row = addRow(PropertyRow::DropDown);
    row->filteredChoices = filtered;
    showAdorned(row);
    row->editProperty();
    QPointer<QWidget> popup
            = filtered ? row->choicePopup.data() : static_cast<QWidget *>(row->listPopup.data());
    QVERIFY(popup);
    QVERIFY(popup->isVisible());

    // Has to exist before the popup is closed, or the destroyed signal could be missed.
    QSignalSpy destroyed(popup.data(), &QObject::destroyed);
    if (how == "deleted") {
        // The view drops its rows (a refill): the popup must not stay open on its own.
        delete row;
        // The popup is hidden at once but destroyed later, so it can still be asked here. The row
        // is gone, which is why this branch returns before the checks on it.
        QVERIFY(!popup->isVisible());
        QTRY_COMPARE(destroyed.count(), 1);
        return;
    }
    if (how == "escape") {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(QApplication::sendEvent(popup, &escape));
    } else {
        // Qt reports the second press of a quick pair as a double click and not as a press, so
        // both types have to close the popup.
        const QEvent::Type type
                = how == "press" ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick;
        QMouseEvent press(type,
                          QPoint(-5, -5),
                          popup->mapToGlobal(QPoint(-5, -5)),
                          Qt::LeftButton,
                          Qt::LeftButton,
                          Qt::NoModifier);
        QVERIFY(QApplication::sendEvent(popup, &press));
    }
    // The row's pointers are cleared and the popup hidden immediately; only the destruction waits
    // for the event loop.
    QVERIFY(!row->listPopup);
    QVERIFY(!row->choicePopup);
    QVERIFY(!popup->isVisible());
    QVERIFY(row->chosen.isEmpty());
    QTRY_COMPARE(destroyed.count(), 1);
}

void TestAdornedRows::targetSelectionPopup()
{
    auto *row = addRow(PropertyRow::DropDown);
    row->filteredChoices = true;
    showAdorned(row);
    const QPoint expected = expectedPopupPosition(row);
    // Only the address matters: it serves as a recognisable pointer that should reach the maker
    // unchanged and unread.
    const int classTag = 0;
    const auto *propertyClass = reinterpret_cast<const PropertyClass *>(&classTag);
    row->createTargetSelection(propertyClass, "bl");
    QCOMPARE(m_made.size(), 1);
    QCOMPARE(m_classes.size(), 1);
    QVERIFY(m_classes.first() == propertyClass);
    FakeChoicePopup *popup = m_made.first();
    QCOMPARE(row->choicePopup.data(), popup);
    QCOMPARE(popup->parent(), m_view.get());
    QCOMPARE(popup->windowType(), Qt::Popup);
    QCOMPARE(popup->filters, QStringList{"bl"});
    QVERIFY(popup->polishedWhenFiltered);
    QVERIFY(!popup->visibleWhenFiltered);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->width(), 160 + 1);
    QCOMPARE(popup->frameStyle(), int(QFrame::Box | QFrame::Plain));
    QCOMPARE(popup->pos(), expected);

    // Moving inside and pressing inside pass; picking an entry sets the value.
    QMouseEvent inside(QEvent::MouseButtonPress,
                       QPoint(5, 5),
                       popup->mapToGlobal(QPoint(5, 5)),
                       Qt::LeftButton,
                       Qt::LeftButton,
                       Qt::NoModifier);
    // Calling the filter directly gives its verdict: false leaves the press to the popup itself.
    QVERIFY(!row->eventFilter(popup, &inside));
    QVERIFY(row->choicePopup);
    // Emits selected, which has to lead to setValue; that records the text and closes the popup.
    popup->pick("blue");
    QCOMPARE(row->chosen, QStringList{"blue"});
    QVERIFY(!row->choicePopup);
}

void TestAdornedRows::noTargetSelectionWithoutMaker()
{
    // Withdraws the maker init registered, so asking for the choice popup must leave the row
    // without one.
    Service<KitServices::TargetSelection>::reset();
    auto *row = addRow(PropertyRow::DropDown);
    showAdorned(row);
    row->createTargetSelection(nullptr, "x");
    QVERIFY(!row->choicePopup);
    QVERIFY(m_made.isEmpty());
}

void TestAdornedRows::lineEditAndEllipsis()
{
    auto *row = addRow(PropertyRow::EllipsisAndLineEdit);
    showAdorned(row);

    // Typing goes straight to the row's value; the ellipsis asks for the editor dialog.
    QTest::keyClicks(row->editor, "ab");
    // One entry per key, each with the editor's full text. The keys are sent to the editor
    // directly, so it needs no focus here.
    QCOMPARE(row->typed, (QStringList{"a", "ab"}));
    QTest::mouseClick(row->button, Qt::LeftButton);
    QCOMPARE(row->edits, 1);
    // The click opened the list through editProperty; it is closed before the next row is adorned.
    row->closeListBox();

    auto *plain = addRow(PropertyRow::LineEdit);
    m_view->updateAdornments(plain);
    QCOMPARE(plain->editor->focusPolicy(), Qt::ClickFocus);
    QVERIFY(!plain->button);
    // A widget can have focus only in an active window, and activation may take a while, hence the
    // retrying check below.
    m_view->activateWindow();
    plain->positionAdornments();
    plain->focusEditor();
    QTRY_VERIFY(plain->editor->hasFocus());
    QTest::keyClicks(plain->editor, "x");
    QVERIFY(plain->typed.isEmpty());
}

// Builds the main function with a QApplication. The moc include after it is needed because the
// Q_OBJECT classes are defined in a source file and not in a header.
QTEST_MAIN(TestAdornedRows)
#include "tst_adornedrows.moc"
