/*
 * Puts editors and popups over a list row and routes their events back to it. The button and the
 * editor are placed in the view's contents and laid out again whenever a cell of the row is
 * painted. The popups are windows of their own, watched through the row's event filter, which
 * decides when they close and which entry is chosen. All four are held in guarded pointers, and
 * they are hidden first and deleted later, because one of them may still be handling the event
 * that removes it.
 */
#include "widgets/adornedlistviewitem.h"

#include "compat/q3header.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/kitservices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

namespace {

const char *const dropDownArrowXpm[] = {
        "10 3 2 1",
        "# c None",
        ". c #000000",
        "##......##",
        "###....###",
        "####..####",
};

const char *const ellipsisXpm[] = {
        "10 2 2 1",
        "# c None",
        ". c #000000",
        "..##..##..",
        "..##..##..",
};

} // namespace

AdornedListViewItem::AdornedListViewItem(Q3ListView *parent, Q3ListViewItem *after)
    : AmbrelListViewItem(parent, after)
{}

AdornedListViewItem::AdornedListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after)
    : AmbrelListViewItem(parent, after)
{}

AdornedListViewItem::~AdornedListViewItem()
{
    // An open popup would otherwise outlive the row that watches it, with nobody to close it.
    closePopups();
    hideAdornments();
}

void AdornedListViewItem::showAdornments() {}

void AdornedListViewItem::hideAdornments()
{
    // Deleted later, because they may be the sender of the signal being handled; hidden now,
    // so that none stays on screen over a list that no longer has its row.
    for (QWidget *adornment : {static_cast<QWidget *>(button), static_cast<QWidget *>(editor)}) {
        if (adornment) {
            adornment->hide();
            adornment->deleteLater();
        }
    }
    // Cleared at once, so that a repaint before the actual deletion does not show them again
    // through positionAdornments().
    button = nullptr;
    editor = nullptr;
}

void AdornedListViewItem::focusEditor()
{
    if (editor)
        editor->setFocus(Qt::OtherFocusReason);
}

void AdornedListViewItem::setValue() {}

void AdornedListViewItem::editProperty() {}

void AdornedListViewItem::createListBox(const QStringList &choices, int current)
{
    // Reset for every popup: a value left from the previous one would let the release of the
    // opening click close the new popup.
    popupEntered = false;
    auto *box = new AmbrelListBox(listView(), nullptr, Qt::Popup);
    box->fitsContents = false;
    // The entries receive the pointer, so the row watches the viewport as well.
    box->installEventFilter(this);
    box->viewport()->installEventFilter(this);
    box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    box->insertStringList(choices);
    box->setCurrentItem(current);
    placePopup(box);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(1);
    box->setHScrollBarMode(Q3ScrollView::AlwaysOff);
    box->setVScrollBarMode(Q3ScrollView::Auto);
    // Without tracking, moves arrive only while a button is held, and the event filter needs the
    // others to move the current entry.
    box->setMouseTracking(true);
    box->show();
    box->setFocus();
    connect(box, SIGNAL(selected(const QString &)), this, SLOT(setValue()));
    // Set last, so the event filter, which compares against this pointer, lets the events of
    // showing and focusing the new box pass.
    listPopup = box;
}

void AdornedListViewItem::createTargetSelection(const PropertyClass *propertyClass,
                                                const QString &filter)
{
    popupEntered = false;
    QWidget *popup = KitServices::makeTargetSelection(propertyClass, listView(), Qt::Popup);
    if (!popup)
        return;
    popup->installEventFilter(this);
    popup->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    placePopup(popup);
    if (auto *frame = qobject_cast<QFrame *>(popup)) {
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
    }
    popup->ensurePolished();
    // Called by name because the popup is known here only as a QWidget. The call comes before
    // show(), so the popup appears already filtered.
    QMetaObject::invokeMethod(popup, "refreshMatches", Q_ARG(QString, filter));
    popup->show();
    popup->setFocus();
    connect(popup, SIGNAL(selected(const QString &)), this, SLOT(setValue()));
    choicePopup = popup;
}

void AdornedListViewItem::placePopup(QWidget *popup)
{
    Q3ListView *view = listView();
    popup->setFixedWidth(view->header()->sectionSize(1) + 1);
    // The row's rectangle is in viewport coordinates; the viewport sits below the header.
    const QRect r = view->itemRect(this);
    // With a first column 120 wide, a header 20 high and a row at y 40 with height 18, bottom() is
    // 57 and the popup goes to (120, 77) in the view.
    const int x = r.left() + view->columnWidth(0);
    const int y = r.bottom() + (view->header()->isVisible() ? view->header()->height() : 0);
    popup->move(view->mapToGlobal(QPoint(x, y)));
}

QToolButton *AdornedListViewItem::makeButton(const char *const *picture)
{
    auto *b = new QToolButton(listView());
    b->setObjectName(QStringLiteral("edit-toolbutton:flat"));
    b->setIcon(QIcon(QPixmap(picture)));
    b->setFixedSize(14, 14);
    return b;
}

void AdornedListViewItem::createDropDownButton()
{
    button = makeButton(dropDownArrowXpm);
    // Lets the event filter swallow the press that has just closed a popup.
    button->installEventFilter(this);
    // Connected to the press rather than the click, so the user can press, drag into the list and
    // release on an entry.
    connect(button, SIGNAL(pressed()), this, SLOT(editProperty()));
}

void AdornedListViewItem::createEllipsisButton()
{
    button = makeButton(ellipsisXpm);
    connect(button, SIGNAL(clicked()), this, SLOT(editProperty()));
}

void AdornedListViewItem::createLineEdit()
{
    editor = new AmbrelLineEdit(listView(), "edit-lineedit:flat");
    editor->setFocusPolicy(Qt::ClickFocus);
}

void AdornedListViewItem::createEllipsisButtonAndLineEdit()
{
    editor = new AmbrelLineEdit(listView(), "edit-lineedit:flat");
    // Each change of the text calls the slot, including changes made by code once this connection
    // exists.
    connect(editor, SIGNAL(textChanged(const QString &)), this, SLOT(setValue(const QString &)));
    createEllipsisButton();
}

void AdornedListViewItem::positionAdornments()
{
    Q3ListView *view = listView();
    if ((!button && !editor) || !view || !view->isVisible())
        return;
    // An empty rectangle means the row is scrolled out of sight; it is brought into view and
    // measured again.
    if (view->itemRect(this).isEmpty())
        view->ensureItemVisible(this);
    const QRect r = view->itemRect(this);
    // moveChild() takes contents coordinates, so the row's viewport position is converted first;
    // the children then scroll along with the contents.
    const QPoint topLeft
            = view->viewportToContents(QPoint(view->header()->sectionSize(0) + 2, r.top()));
    int aw = view->header()->sectionSize(1) + 1;
    const int ah = r.height() - 1;
    if (button) {
        // For a row 18 high and a column 100 wide, ah is 17 and aw 101: the button is 19 square at
        // offset 80, and the editor is left 82 wide. They overlap by two pixels, where raise()
        // keeps the button on top.
        button->setFixedSize(ah + 2, ah + 2);
        view->moveChild(button, topLeft.x() + aw - (ah + 2) - 2, topLeft.y() - 1);
        button->show();
        button->raise();
        aw -= ah + 2;
    }
    if (editor) {
        editor->setFixedHeight(ah);
        editor->setFixedWidth(aw);
        view->moveChild(editor, topLeft.x(), topLeft.y());
        editor->show();
    }
}

void AdornedListViewItem::dismissPopup(QWidget *popup, QWidget *alsoWatched)
{
    // The filter goes first, so that events caused by hiding do not come back to this row.
    popup->removeEventFilter(this);
    if (alsoWatched)
        alsoWatched->removeEventFilter(this);
    popup->hide();
    popup->deleteLater();
}

void AdornedListViewItem::closeListBox()
{
    if (!listPopup)
        return;
    dismissPopup(listPopup, listPopup->viewport());
    listPopup = nullptr;
    // The release may have gone to the popup instead of the button, which would then stay drawn as
    // pressed.
    if (button)
        button->setDown(false);
}

void AdornedListViewItem::closeTargetSelection()
{
    if (!choicePopup)
        return;
    dismissPopup(choicePopup, nullptr);
    choicePopup = nullptr;
    if (button)
        button->setDown(false);
}

void AdornedListViewItem::closePopups()
{
    closeListBox();
    closeTargetSelection();
}

bool AdornedListViewItem::eventFilter(QObject *watched, QEvent *event)
{
    if (button && watched == button) {
        if (event->type() == QEvent::MouseButtonPress && suppressButtonPress) {
            suppressButtonPress = false;
            return true;
        }
        return false;
    }

    QWidget *popup = nullptr;
    // For the list, popup becomes whichever widget received the event, so that its rect() and the
    // event's pos() share one coordinate system.
    if (listPopup && (watched == listPopup || watched == listPopup->viewport()))
        popup = static_cast<QWidget *>(watched);
    else if (choicePopup && watched == choicePopup)
        popup = choicePopup;
    else
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (popup->rect().contains(me->pos()))
            return false;
        // Worked out before closing; the assignment also clears a flag left from an earlier press
        // that never reached the button.
        suppressButtonPress = button && QApplication::widgetAt(me->globalPos()) == button;
        closePopups();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (popup->rect().contains(me->pos())) {
            // A release on an entry chooses it, as a double click would.
            QMouseEvent choose(QEvent::MouseButtonDblClick,
                               me->localPos(),
                               me->windowPos(),
                               me->screenPos(),
                               me->button(),
                               me->buttons(),
                               me->modifiers());
            // The sent event passes through this filter again, where a double click inside the
            // popup is let through to the list. Returning true then drops the original release, so
            // the choice is made once.
            QApplication::sendEvent(popup, &choose);
            return true;
        }
        // Before the pointer has been inside, an outside release is the end of the click that
        // opened the popup, so the popup stays open.
        if (popupEntered)
            closePopups();
        return false;
    }
    case QEvent::MouseMove: {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (!popupEntered) {
            if (popup->rect().contains(me->pos()))
                popupEntered = true;
            return false;
        }
        // With a button held this is already a drag, which the list handles itself.
        if (me->buttons() != Qt::NoButton)
            return false;
        if (listPopup && QApplication::widgetAt(me->globalPos()) == listPopup->viewport()) {
            // The entry under the pointer follows it as if the list were dragged over.
            QMouseEvent drag(QEvent::MouseMove,
                             me->localPos(),
                             me->windowPos(),
                             me->screenPos(),
                             Qt::NoButton,
                             Qt::LeftButton,
                             me->modifiers());
            // The held left button in the sent event also ends the recursion: when the event comes
            // back through this filter, the check on buttons() above lets it pass.
            QApplication::sendEvent(popup, &drag);
            return true;
        }
        return false;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            closePopups();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void AdornedListViewItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    // Placing them while painting makes the adornments follow column resizing and scrolling. It
    // runs for each painted cell and returns early for a row without adornments.
    positionAdornments();
    AmbrelListViewItem::paintCell(p, cg, column, width, alignment);
}
