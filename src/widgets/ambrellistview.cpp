/*
 * Adds hover tracking, striped rows, stored column widths, check box and group clicks and a text
 * for empty lists to the Q3 list view. hoverItem ties the mouse handlers to painting:
 * isHyperlinkItem reads it, so it changes before the affected rows are repainted and is dropped
 * before the rows are deleted. Column widths are applied on viewport resizes and written when the
 * view is destroyed. userSizing and inResizeEvent are raised around outer events, so that handlers
 * running meanwhile can tell what caused a change.
 */
#include "widgets/ambrellistview.h"

#include "compat/q3header.h"
#include "compat/q3listviewitemiterator.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/kitservices.h"
#include "widgets/listitempainter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

AdornableListItem::~AdornableListItem() = default;

// One colour shared by all views, made on first use; the reference lets callers change it for all
// of them.
QColor &AmbrelListView::firstRowColor()
{
    static QColor color(255, 255, 255);
    return color;
}

QColor &AmbrelListView::secondRowColor()
{
    static QColor color(240, 240, 240);
    return color;
}

AmbrelListView::AmbrelListView(QWidget *parent,
                               const char *name,
                               Qt::WindowFlags flags,
                               int options)
    : QTx::ListView(parent, name, flags)
{
    // Since the colours are shared, making a view also sets them back for the views that already
    // exist.
    firstRowColor() = QColor(255, 255, 255);
    secondRowColor() = QColor(240, 240, 240);

    header()->setFixedHeight(fontMetrics().lineSpacing() + 8);

    const QString viewName = QString::fromUtf8(name ? name : "");
    // The name is part of the key, so a view without one stores no widths.
    if (!viewName.isEmpty() && (options & StoreColumnWidths)) {
        // The widths belong to the dialog the view lives in; outside any dialog the
        // top-level window stands for it.
        QWidget *owner = parentWidget();
        while (owner && !owner->inherits("QDialog") && owner->parentWidget())
            owner = owner->parentWidget();
        const QString ownerName = owner ? owner->objectName() : QString();
        // A view "list" in a dialog "Find" gets "Environment/Find/Headers/list". The key is built
        // once, so the dialog needs its object name before the view is made.
        headerKey = QStringLiteral("Environment/%1/Headers/%2").arg(ownerName, viewName);
        KitServices::LayoutValueDefinition valueDefinition;
        valueDefinition.name = headerKey;
        valueDefinition.flags = 0x100;
        headerValue = KitServices::createLayoutValue(valueDefinition);
    }

    if (options & DrawFrame) {
        setLineWidth(1);
        setFrameStyle(QFrame::Box | QFrame::Plain);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }

    setItemMargin(0);
    setFocusPolicy(Qt::ClickFocus);
    header()->setMovingEnabled(false);

    connect(this, &Q3ListView::onItem, this, &AmbrelListView::hyperlinkOnItem);
    connect(this, &Q3ListView::onViewport, this, &AmbrelListView::hyperlinkOnViewport);
    connect(header(), &Q3Header::sizeChange, this, &AmbrelListView::headerSizeChange);
    // eventFilter watches the header's mouse buttons, which is how headerSizeChange recognises a
    // drag by the user.
    header()->installEventFilter(this);
}

AmbrelListView::~AmbrelListView()
{
    // The rows must go while this part of the view still exists: they read it when they
    // are destroyed.
    clear();
    // The header is still alive at this point, because the base class is destroyed only after this
    // body.
    storeColumnWidths();
}

// Sections of 120, 80 and 300 are stored as "120,80". A single column gives an empty text, which
// restoreColumnWidths takes as nothing stored.
void AmbrelListView::storeColumnWidths()
{
    if (!headerValue)
        return;
    // The last section fills whatever room is left, so its width is never kept.
    QStringList sizes;
    for (int i = 0; i < header()->count() - 1; ++i)
        sizes << QString::number(header()->sectionSize(i));
    headerValue->setValue(sizes.join(QLatin1Char(',')));
}

void AmbrelListView::restoreColumnWidths()
{
    if (!headerValue)
        return;
    const QString text = headerValue->value();
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i)
        header()->resizeSection(i, parts.at(i).toInt());
}

// A progress from 0 to 1 shows a progress badge; a value outside that range, or NaN, shows a plain
// one. NaN is unequal even to itself, so a call with it counts as a change each time.
void AmbrelListView::setEmptyText(const QString &text, int look, float progress)
{
    const bool showProgress = progress >= 0.0f && progress <= 1.0f;
    bool changed = false;
    if (text != emptyText) {
        emptyText = text;
        emptyProgress = progress;
        changed = true;
    } else if (double(progress) != emptyProgress || std::isnan(progress)) {
        emptyProgress = progress;
        changed = true;
    }
    // A new look alone is enough to redraw; with the same look, the text or the progress must have
    // changed.
    if (look != emptyLook)
        emptyLook = look;
    else if (!changed)
        return;
    // repaint() draws before it returns, so progress shows even while the caller keeps the event
    // loop waiting. Other changes can wait for the next paint.
    if (showProgress)
        viewport()->repaint();
    else
        viewport()->update();
}

// Stripes by contrast with the row above: below a row in the first colour comes the second,
// otherwise the first. The result is kept in rowColor for the row below to read, so the stripes
// come out right when rows are asked for from the top down. Without AlternatingRows the item is
// not touched.
QColor AmbrelListView::backgroundColor(AmbrelListViewItem *item)
{
    if (!(listFlags & AlternatingRows))
        return palette().color(QPalette::Base);
    QColor color = firstRowColor();
    const auto *above = dynamic_cast<const AmbrelListViewItem *>(item->itemAbove());
    if (above && item != firstChild() && above->rowColor == firstRowColor())
        color = secondRowColor();
    item->rowColor = color;
    return color;
}

// Walks the top-level rows only, so the cost grows with their number and children of the last row
// are not considered. The result is null for an empty list or when the last row is of another
// type.
AmbrelListViewItem *AmbrelListView::lastItem() const
{
    Q3ListViewItem *last = nullptr;
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling())
        last = item;
    return dynamic_cast<AmbrelListViewItem *>(last);
}

QSize AmbrelListView::sizeHint() const
{
    QSize size = Q3ListView::sizeHint();
    // Within a popup menu the view asks for little height and adds the width of a scroll bar, so
    // that the bar does not take room from the columns.
    if (parentWidget() && parentWidget()->inherits("Q3PopupMenu")) {
        size.setHeight(10);
        size.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }
    return size;
}

QSize AmbrelListView::minimumSizeHint() const
{
    return header()->isHidden() ? QSize(40, 15) : QSize(40, 40);
}

bool AmbrelListView::eventFilter(QObject *object, QEvent *event)
{
    // The events are only observed; they still go on to the base class, so the header works as
    // usual.
    if (object == header()) {
        if (event->type() == QEvent::MouseButtonPress)
            userSizing = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            userSizing = false;
    }
    return Q3ListView::eventFilter(object, event);
}

void AmbrelListView::setSorting(int column, bool ascending)
{
    sortColumn = column;
    sortAscending = ascending;
    Q3ListView::setSorting(column, ascending);
}

void AmbrelListView::clear()
{
    // The base class deletes the rows, so a hoverItem kept beyond this point would be repainted by
    // the next hover or leave event after its row is gone.
    hoverItem = nullptr;
    Q3ListView::clear();
}

void AmbrelListView::setAllOpen(bool open)
{
    for (Q3ListViewItemIterator it(this); it.current(); ++it)
        it.current()->setOpen(open);
}

void AmbrelListView::expandAll()
{
    setAllOpen(true);
}

void AmbrelListView::collapseAll()
{
    setAllOpen(false);
}

void AmbrelListView::hyperlinkOnItem(Q3ListViewItem *item)
{
    AmbrelListViewItem *previous = hoverItem;
    // Set before both repaints, because a row finds out through isHyperlinkItem whether to draw
    // itself as hovered. A row of another type gives null, so nothing is hovered then.
    hoverItem = dynamic_cast<AmbrelListViewItem *>(item);
    if (hoverItem)
        hoverItem->repaint();
    if (previous)
        previous->repaint();
}

void AmbrelListView::hyperlinkOnViewport()
{
    AmbrelListViewItem *previous = hoverItem;
    hoverItem = nullptr;
    if (previous)
        previous->repaint();
    unsetCursor();
}

void AmbrelListView::updateAdornments(Q3ListViewItem *item)
{
    // Adornments are hidden on all rows first, so at most the given row ends up showing them; a
    // null item just hides them all.
    for (Q3ListViewItemIterator it(this); it.current(); ++it) {
        if (auto *adorned = dynamic_cast<AdornableListItem *>(it.current()))
            adorned->hideAdornments();
    }
    if (auto *adorned = dynamic_cast<AdornableListItem *>(item))
        adorned->showAdornments();
}

void AmbrelListView::headerSizeChange(int section, int oldSize, int newSize)
{
    // Widths set by restoreColumnWidths or by the header's own adjusting also arrive here; without
    // this test they would be reported as the user's doing.
    if (userSizing)
        emit userHeaderSizeChange(section, oldSize, newSize);
}

void AmbrelListView::keyPressEvent(QKeyEvent *event)
{
    Q3ListView::keyPressEvent(event);
}

void AmbrelListView::leaveEvent(QEvent *event)
{
    // Leaving the view need not pass over empty viewport space, so the hovered row is also
    // released here.
    AmbrelListViewItem *previous = hoverItem;
    hoverItem = nullptr;
    if (previous)
        previous->repaint();
    Q3ListView::leaveEvent(event);
}

void AmbrelListView::resizeEvent(QResizeEvent *event)
{
    // A viewport resize that arrives during the base call sees this flag and does not adjust the
    // header itself.
    inResizeEvent = true;
    Q3ListView::resizeEvent(event);
    inResizeEvent = false;
}

void AmbrelListView::contentsMousePressEvent(QMouseEvent *event)
{
    const QPoint viewportPos = contentsToViewport(event->pos());
    auto *item = dynamic_cast<AmbrelListViewItem *>(itemAt(viewportPos));
    if (!item) {
        Q3ListView::contentsMousePressEvent(event);
        return;
    }

    if (item->checkable && item->isEnabled()) {
        // The box is drawn after the row's indentation, which includes the root step when
        // top-level rows are decorated.
        const int steps = item->depth() + (rootIsDecorated() ? 1 : 0);
        // With a box size of 13, size is 10. For a row at depth 1 with decorated roots, a tree
        // step of 20, no margin and column 0 at 0, the box starts at 2 * 20 + 5 = 45, so x from 45
        // to 55 hits, and y from 2 to 12 below the row's top.
        const int size = checkBoxSize(item) - 3;
        const int dx = event->pos().x() - header()->sectionPos(0) - steps * treeStepSize()
                       - itemMargin() - 5;
        const int dy = viewportPos.y() - itemRect(item).top() - 2;
        // The signal neither changes the row nor ends the press, which continues below. Since the
        // row is read again there, a receiver must not delete it.
        if (dx >= 0 && dx <= size && dy >= 0 && dy <= size)
            emit checkboxClicked(item);
    }

    switch (item->renderStyle) {
    case AmbrelListViewItem::ColumnZeroSelects:
        event->accept();
        // Other buttons end here. A left press selects the row if it falls in column 0, and then
        // goes on to the base class whichever column it hit.
        if (event->button() != Qt::LeftButton)
            return;
        if (header()->mapToLogical(header()->sectionAt(event->pos().x())) == 0) {
            setSelected(item, true);
            event->accept();
        }
        break;
    case AmbrelListViewItem::Title:
    case AmbrelListViewItem::Group:
    case AmbrelListViewItem::LightGroup:
        // Measured in viewport coordinates, so the strip that opens and closes a row stays at the
        // left edge when the view is scrolled sideways: 17 toggles, 18 is an ordinary press.
        if (viewportPos.x() < 18) {
            event->accept();
            // An open rename editor would otherwise keep editing a row that moves away.
            if (QWidget *editor = viewport()->findChild<QWidget *>(QStringLiteral("qt_renamebox")))
                QCoreApplication::postEvent(
                        editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            // The Escape key is only queued and belongs to the event queue from then on; the
            // editor receives it after the row has been opened or closed.
            setOpen(item, !item->isOpen());
            return;
        }
        break;
    default:
        break;
    }
    Q3ListView::contentsMousePressEvent(event);
}

void AmbrelListView::contentsMouseReleaseEvent(QMouseEvent *event)
{
    Q3ListView::contentsMouseReleaseEvent(event);
}

void AmbrelListView::contentsMouseMoveEvent(QMouseEvent *event)
{
    Q3ListView::contentsMouseMoveEvent(event);
}

bool AmbrelListView::hasVisibleTopLevelItem() const
{
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        // Rows that are hidden do not count, so a list with all its rows filtered out shows the
        // empty text as well.
        if (item->isVisible())
            return true;
    }
    return false;
}

void AmbrelListView::viewportPaintEvent(QPaintEvent *event)
{
    Q3ListView::viewportPaintEvent(event);
    if (emptyText.isEmpty() || hasVisibleTopLevelItem())
        return;
    QPainter painter(viewport());
    const QRect rect = viewport()->rect();
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    // The same range test as in setEmptyText. The badge is painted twice, first in the Status look
    // and then in the Completed look with the progress; text, font and distances must stay the
    // same in both calls for the two layers to coincide.
    if (emptyProgress >= 0.0 && emptyProgress <= 1.0) {
        paintBadge(AmbrelLinearGradient(AmbrelLinearGradient::Status),
                   &painter,
                   emptyText,
                   font(),
                   rect,
                   centred,
                   15,
                   10,
                   8,
                   -1.0,
                   0);
        paintBadge(AmbrelLinearGradient(AmbrelLinearGradient::Completed),
                   &painter,
                   emptyText,
                   font(),
                   rect,
                   centred,
                   15,
                   10,
                   8,
                   emptyProgress,
                   0);
    } else {
        // Look 0 has no colours of its own (a bare gradient runs to black under the text): an
        // empty list without a look of its choosing takes the plain grey badge.
        constexpr int plainEmptyLook = 0xF21;
        // 0xF21 is AllEdges (0xF00) plus kind 0x21, which is 33, the Status look.
        paintBadge(AmbrelLinearGradient(emptyLook ? emptyLook : plainEmptyLook),
                   &painter,
                   emptyText,
                   font(),
                   rect,
                   centred,
                   15,
                   10,
                   8,
                   -1.0,
                   0);
    }
}

void AmbrelListView::viewportResizeEvent(QResizeEvent *event)
{
    Q3ListView::viewportResizeEvent(event);
    // A wrapped row's height depends on the width of its column, which follows the width of
    // the view: a change of height alone (rows added, a scroll bar across the bottom) leaves
    // every row as it was, and a list none of whose rows has wrapped is not walked at all.
    if (hasWrappedRows && event->size().width() != event->oldSize().width()) {
        for (Q3ListViewItemIterator it(this); it.current(); ++it) {
            auto *item = dynamic_cast<AmbrelListViewItem *>(it.current());
            if (item && item->wordWrap)
                item->invalidateHeight();
        }
    }
    // The stored widths go in before the header adjusts itself, so that the last section gets what
    // they leave over.
    restoreColumnWidths();
    if (!inResizeEvent)
        header()->adjustHeaderSize();
    // The text is centred, so a new size moves all of it and the whole viewport has to be redrawn.
    if (!emptyText.isEmpty() && !hasVisibleTopLevelItem())
        viewport()->update();
}

int checkListButtonSize(const Q3ListView *view)
{
    // Qt 5 has no metric of its own for check boxes in lists; they match the check box
    // indicator of the style.
    const QStyle *style = view ? view->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
}

int checkBoxSize(const Q3ListViewItem *item)
{
    // A row lower than the indicator limits the box: a height of 10 with an indicator of 13 gives
    // 10. The press handler uses this same size for its hit test.
    return qMin(item->height(), checkListButtonSize(item->listView()));
}

bool isHyperlinkItem(const Q3ListViewItem *item)
{
    // A null item, or a row in another kind of view, is simply not hovered.
    const auto *view = item ? dynamic_cast<const AmbrelListView *>(item->listView()) : nullptr;
    return view && view->hoverItem && view->hoverItem == item;
}
