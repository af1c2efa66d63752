/*
 * Measures and paints the rows of a list or tree view, in title, group, full-row or text-marked
 * form. Setters change a row's state and, where its size can follow, report a new width or height
 * before asking for a repaint. setupHeight() turns that state into a height, and paintCell()
 * re-measures a row marked dirty, then hands the cell to the painter its style calls for.
 * Measuring and painting are separate passes over the same fonts, indents and word layout, so a
 * change to one has to be made in the other. Rows share the hover pointer, grid flags and
 * wrapped-row flag of their AmbrelListView, and work without them in another kind of view.
 */
#include "widgets/ambrellistviewitem.h"

#include "compat/q3header.h"
#include "compat/q3listview.h"
#include "compat/qcolorgroup.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"
#include "widgets/listitempainter.h"
#include "widgets/textformatting.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

namespace {

const QColor gridColor(224, 224, 224);
constexpr int leftCentred = Qt::AlignLeft | Qt::AlignVCenter;

// A font sized in pixels reports a point size of -1 and comes back unscaled. Otherwise the size is
// cut down to a whole point: 10 gives 9, and 12 gives 10.8 and so 10.
QFont badgeFontOf(const QFont &font)
{
    QFont badge = font;
    if (font.pointSize() > 0)
        badge.setPointSize(int(font.pointSize() * 0.9));
    return badge;
}

bool isCurrent(const Q3ListViewItem *item)
{
    return item->listView() && item->listView()->currentItem() == item;
}

bool viewHasFocus(const Q3ListViewItem *item)
{
    return item->listView() && item->listView()->hasFocus();
}

// Walks the words of a wrapped text as they are laid out: calls newLine for every word that
// starts a further line. The line breaks where the words would reach the limit.
template<typename Place>
void layoutWords(
        const QString &text, const QFontMetrics &metrics, int start, int limit, Place place)
{
    int lineWidth = 0;
    int line = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int ww = metrics.horizontalAdvance(word + QLatin1Char(' '));
        // The test for a non-zero lineWidth keeps a word wider than the limit on the line it
        // opens; without it such a word would leave an empty line above itself.
        if (lineWidth != 0 && start + lineWidth + ww >= limit) {
            ++line;
            place(word, 0, line);
            lineWidth = ww;
        } else {
            place(word, lineWidth, line);
            lineWidth += ww;
        }
    }
}

} // namespace

void paintHoverCell(QPainter *p, const QRect &cell)
{
    AmbrelLinearGradient hover(AmbrelLinearGradient::ListRow);
    hover.left = QColor();
    hover.right = QColor();
    p->save();
    p->setClipRect(cell, Qt::IntersectClip);
    hover.paintGradient(p, QRectF(cell), true, 0);
    p->restore();
}

// One font for the whole process, handed out by reference so that it can be replaced. Monospace
// rows use it for both measuring and painting, and changing it does not measure existing rows
// again.
QFont &sharedFont()
{
    static QFont font;
    return font;
}

AmbrelListViewItem::AmbrelListViewItem(Q3ListView *parent, Q3ListViewItem *after)
    : QTx::ListViewItem(parent, after)
{
    init();
}

AmbrelListViewItem::AmbrelListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after)
    : QTx::ListViewItem(parent, after)
{
    init();
}

AmbrelListViewItem::AmbrelListViewItem(Q3ListView *parent,
                                       Q3ListViewItem *after,
                                       const QString &label1,
                                       const QString &label2,
                                       const QString &label3,
                                       const QString &label4,
                                       const QString &label5,
                                       const QString &label6,
                                       const QString &label7,
                                       const QString &label8)
    : QTx::ListViewItem(
            parent, after, label1, label2, label3, label4, label5, label6, label7, label8)
{
    init();
}

AmbrelListViewItem::AmbrelListViewItem(Q3ListViewItem *parent,
                                       Q3ListViewItem *after,
                                       const QString &label1,
                                       const QString &label2,
                                       const QString &label3,
                                       const QString &label4,
                                       const QString &label5,
                                       const QString &label6,
                                       const QString &label7,
                                       const QString &label8)
    : QTx::ListViewItem(
            parent, after, label1, label2, label3, label4, label5, label6, label7, label8)
{
    init();
}

// Keeps the view as an AmbrelListView, or null when the row lives in another kind of list view.
// That is why the other methods test m_listView before they read its flags or font.
void AmbrelListViewItem::init()
{
    m_listView = qobject_cast<AmbrelListView *>(listView());
}

// The view holds its hover row as a bare pointer, so a dying row has to take itself out. The view
// the row is in now can differ from the one remembered by init(), hence the second check.
AmbrelListViewItem::~AmbrelListViewItem()
{
    auto *view = dynamic_cast<AmbrelListView *>(listView());
    if (view && view->hoverItem == this)
        view->hoverItem = nullptr;
    if (m_listView && m_listView != view && m_listView->hoverItem == this)
        m_listView->hoverItem = nullptr;
}

// The row keeps its own copy, and a null pixmap removes it. Only the width is reported as changed,
// since setupHeight() looks at the picture of column 0 and not at this one.
void AmbrelListViewItem::setAuxiliaryPixmap(const QPixmap &pixmap)
{
    m_auxiliaryPixmap.reset(pixmap.isNull() ? nullptr : new QPixmap(pixmap));
    widthChanged();
    repaint();
}

const QPixmap *AmbrelListViewItem::auxiliaryPixmap() const
{
    return m_auxiliaryPixmap.get();
}

// The first match wins: a colour set for the column, even on a disabled row, then the disabled
// colour, then the normal text colour for column 0 and for selected rows. Further columns of an
// unselected row take the palette's Shadow colour and so look quieter.
QColor AmbrelListViewItem::textColor(int column) const
{
    const auto it = textColors.constFind(column);
    if (it != textColors.constEnd())
        return it.value();
    const Q3ListView *view = listView();
    const QPalette palette = view ? view->palette() : QApplication::palette();
    // A disabled row reads as disabled as a whole, not only through its check box.
    if (!isEnabled() || (view && !view->isEnabled()))
        return palette.color(QPalette::Disabled, QPalette::Text);
    if (column == 0 || isSelected())
        return palette.color(QPalette::Text);
    return palette.color(QPalette::Shadow);
}

// Returns 0 for a column with no look of its own, which paintFullRowCell() takes as leave to
// choose the selection, hover or row background.
int AmbrelListViewItem::backgroundColor(int column) const
{
    return m_cellLooks ? m_cellLooks->value(column, 0) : 0;
}

// field is one of the row's own style flags, passed by reference. It has to be stored before
// setupHeight() runs, because that reads the flags to choose the font it measures.
void AmbrelListViewItem::changeTextStyle(bool &field, bool on, bool heightFollows)
{
    if (field == on)
        return;
    field = on;
    widthChanged();
    if (heightFollows)
        setupHeight();
    repaint();
}

void AmbrelListViewItem::setBold(bool on)
{
    changeTextStyle(bold, on, false);
}

void AmbrelListViewItem::setUnderline(bool on)
{
    changeTextStyle(underline, on, true);
}

void AmbrelListViewItem::setMonospace(bool on)
{
    changeTextStyle(monospace, on, true);
}

// ByDepth is a request and is never stored: it is resolved to Title at depth 0, Group at depth 1
// and Plain below, so the row must already be in its place in the tree. Heading styles make the
// row unselectable, and choosing Plain later does not turn selection back on.
void AmbrelListViewItem::setRenderStyle(int style)
{
    if (style == renderStyle)
        return;
    if (style == ByDepth) {
        const int d = depth();
        style = d == 0 ? Title : d == 1 ? Group : Plain;
    }
    renderStyle = style;
    if (style != Plain && style != ColumnZeroSelects)
        setSelectable(false);
    widthChanged();
    setupHeight();
    repaint();
}

// Sets a height only where the style calls for one; an undecorated row leaves early and keeps the
// height it has. With a view font 16 high, a title row gets 40 and a group row 18. Other rows take
// the taller of font and picture, plus one font height for each further wrapped line.
void AmbrelListViewItem::setupHeight()
{
    if (!m_listView)
        return;
    const QFontMetrics viewMetrics(m_listView->font());
    if (renderStyle == Title) {
        setHeight(int(viewMetrics.height() * 2.5));
        return;
    }
    if (renderStyle == Group || renderStyle == LightGroup) {
        setHeight(viewMetrics.height() + 2);
        return;
    }
    if (!bold && !underline && !monospace && !wordWrap && renderStyle != ColumnZeroSelects)
        return;

    QFont font = monospace ? sharedFont() : m_listView->font();
    font.setWeight(bold ? 75 : 50);
    font.setUnderline(underline);
    const QFontMetrics metrics(font);
    const int f = metrics.height();
    const QPixmap *picture = pixmap(0);
    const int hp = picture ? picture->height() : 0;
    int e = qMax(hp, f);
    if (wordWrap) {
        m_listView->hasWrappedRows = true;
        // A picture counts as at least 16 wide, as in paintFullRowCell(), so one of 12 gives an
        // indent of 16 + 7 = 23. The limit below is also formed as it is there; if the two drift
        // apart, the painted lines no longer match the measured height.
        const int indent = picture ? qMax(picture->width(), 16) + 7 : m_listView->itemMargin() + 4;
        const int limit = m_listView->columnWidth(0) - indent - 10;
        // A text that fits with room to spare takes one line: measuring it whole is one
        // shaping instead of one per word, which counts when thousands of rows arrive.
        const QString t = text(0);
        // layoutWords() adds up single words, each with a trailing space, and can come out a
        // little wider than the text measured whole. The spare room sends such close cases through
        // the exact layout.
        const int spare = 2 * metrics.averageCharWidth();
        if (t.contains(QLatin1Char('\t'))
            || indent + metrics.horizontalAdvance(t) + spare >= limit) {
            // Only a word that opens a further line has offset 0 and a line above 0, so each break
            // adds one font height. Starting from 16 with a font height of 14, two breaks give 44.
            layoutWords(t, metrics, indent, limit, [&](const QString &, int offset, int line) {
                if (line > 0 && offset == 0)
                    e += f;
            });
        }
    }
    setHeight(qMax(e + 2 * m_listView->itemMargin(), QApplication::globalStrut().height()));
}

// An empty text means no badge. Title and group rows ask for index 0 of column 0 only, while
// full-row cells try indexes 0 to 2 and take the first that is not empty.
QString AmbrelListViewItem::badgeText(int column, int index) const
{
    Q_UNUSED(column)
    Q_UNUSED(index)
    return QString();
}

// Nothing is measured here; the flag makes the next paintCell() or setup() do it, so several
// changes in a row cost one measurement.
void AmbrelListViewItem::invalidateHeight()
{
    heightDirty = true;
    QTx::ListViewItem::invalidateHeight();
}

int AmbrelListViewItem::width(const QFontMetrics &fm, const Q3ListView *lv, int column) const
{
    int w = QTx::ListViewItem::width(fm, lv, column) + 15;
    if (pixmap(column))
        w += 3;
    if (column == 0) {
        if (const QPixmap *aux = auxiliaryPixmap())
            w += aux->width() + 3;
    }
    if (checkable)
        w += checkListButtonSize(lv) + 3;
    // The base width was measured with fm, so the difference between the two fonts is added, plus
    // 10 for room. A text 50 wide in fm and 60 in the row's font adds 20.
    if (m_listView && column > 0 && (bold || underline || monospace)) {
        const QFontMetrics itemMetrics(itemFont(m_listView, column, bold, underline, monospace));
        w += itemMetrics.horizontalAdvance(text(column)) - fm.horizontalAdvance(text(column)) + 10;
    }
    return w;
}

// The order number decides before any text does: a row of order 2 compared with one of order 1
// gives 1, whatever the column holds. Equal orders, and rows of another class, fall back to the
// base comparison.
int AmbrelListViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    const auto *row = dynamic_cast<const AmbrelListViewItem *>(other);
    if (row && row->order != order)
        return row->order < order ? 1 : -1;
    return QTx::ListViewItem::compare(other, column, ascending);
}

// The base runs first because setupHeight() leaves undecorated rows alone, and they need the
// height the base gives them; for the other styles its result is then replaced.
void AmbrelListViewItem::setup()
{
    QTx::ListViewItem::setup();
    setupHeight();
    heightDirty = false;
    // Title and group rows return from setupHeight() before it reaches this flag, so it is set
    // here for them as well.
    if (wordWrap && m_listView)
        m_listView->hasWrappedRows = true;
}

void AmbrelListViewItem::paintFocus(QPainter *p, const QColorGroup &cg, const QRect &r)
{
    // Rows show the current row by their background; a focus frame would only add noise.
    Q_UNUSED(p)
    Q_UNUSED(cg)
    Q_UNUSED(r)
}

// A negative column applies the look to every column the view has now, and does nothing for a row
// without a view. The map is made on first use, so rows with no special look carry only a null
// pointer. Kind 0 stands for no look.
void AmbrelListViewItem::setBackgroundColor(int column, int kind)
{
    if (column < 0) {
        const int columns = listView() ? listView()->columns() : 0;
        for (int c = 0; c < columns; ++c)
            setBackgroundColor(c, kind);
        return;
    }
    if (!m_cellLooks)
        m_cellLooks = std::make_unique<QMap<int, int>>();
    if (m_cellLooks->value(column, 0) == kind)
        return;
    m_cellLooks->insert(column, kind);
    repaint();
}

// An invalid colour removes the column's entry, and textColor() then goes back to the palette. No
// repaint is requested; the colour shows the next time the row is painted.
void AmbrelListViewItem::setTextColor(int column, const QColor &color)
{
    if (color.isValid())
        textColors.insert(column, color);
    else
        textColors.remove(column);
}

// The number is kept even when the view is unsorted (sort column below 0), but the row then stays
// where it is. In a sorted view a child row has only its siblings sorted again, while a top-level
// row sorts the whole view.
void AmbrelListViewItem::setOrder(int newOrder)
{
    if (order == newOrder)
        return;
    order = newOrder;
    Q3ListView *view = listView();
    if (!view || view->sortColumn() < 0)
        return;
    const bool ascending = view->sortOrder() == Qt::AscendingOrder;
    if (Q3ListViewItem *up = parent())
        up->sortChildItems(view->sortColumn(), ascending);
    else
        view->sort();
}

// A start of -1 with length 0 means no highlight. Returning early when that already holds spares a
// repaint for each row when a whole view is cleared.
void AmbrelListViewItem::clearStyle()
{
    const QColor red(Qt::red);
    if (highlightStart == -1 && highlightLength == 0 && highlightColor == red)
        return;
    highlightStart = -1;
    highlightLength = 0;
    highlightColor = red;
    repaint();
}

// Walks all children, as they are linked only forwards. The result is null both for a row without
// children and when the last child is not an AmbrelListViewItem.
AmbrelListViewItem *AmbrelListViewItem::lastItem() const
{
    Q3ListViewItem *last = nullptr;
    for (Q3ListViewItem *child = firstChild(); child; child = child->nextSibling())
        last = child;
    return dynamic_cast<AmbrelListViewItem *>(last);
}

// Columns after the first take the view's font as it is unless the row is monospace, so bold and
// underline otherwise show in column 0 only. On QFont's scale 75 is bold and 50 is normal.
QFont AmbrelListViewItem::itemFont(
        const Q3ListView *view, int column, bool bold, bool underline, bool monospace)
{
    const QFont viewFont = view ? view->font() : QApplication::font();
    if (column > 0 && !monospace)
        return viewFont;
    QFont font = monospace ? sharedFont() : viewFont;
    font.setWeight(bold ? 75 : 50);
    font.setUnderline(underline);
    return font;
}

// Selection outranks hover, and focus matters only for a selected row. The three looks are built
// on first use and then shared by all rows.
AmbrelLinearGradient AmbrelListViewItem::badgeGradient(bool focus, bool selected, bool hover)
{
    static const AmbrelLinearGradient plain = [] {
        AmbrelLinearGradient look(AmbrelLinearGradient::Status | AmbrelLinearGradient::AllEdges);
        look.textColor = QColor(48, 48, 48);
        return look;
    }();
    static const AmbrelLinearGradient light(AmbrelLinearGradient::LightBlue
                                            | AmbrelLinearGradient::AllEdges);
    static const AmbrelLinearGradient strong(AmbrelLinearGradient::Orange
                                             | AmbrelLinearGradient::AllEdges);
    if (selected)
        return focus ? strong : light;
    return hover ? light : plain;
}

void AmbrelListViewItem::paintBadgeAfter(QPainter *p, const QString &text, const QRect &rect)
{
    // The font comes from the view and not from the painter, which title and group rows have
    // already set to bold. paintFullRowCell() reserves room for the badge with the same reduced
    // font.
    const QFont font = badgeFontOf(listView() ? listView()->font() : p->font());
    paintBadge(badgeGradient(viewHasFocus(this), isSelected(), isHyperlinkItem(this)),
               p,
               text,
               font,
               rect,
               leftCentred,
               5,
               0,
               7,
               -1.0,
               0);
}

void AmbrelListViewItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    // Must come before any painting, as each painter below takes its cell from height().
    if (heightDirty) {
        setupHeight();
        heightDirty = false;
    }
    switch (renderStyle) {
    case Title:
        paintTitleRow(p, cg, column, width);
        break;
    case Group:
    case LightGroup:
        paintGroupRow(p, column, width);
        break;
    default:
        if (listView() && listView()->allColumnsShowFocus())
            paintFullRowCell(p, cg, column, width, alignment);
        else
            paintPlainCell(p, cg, column, width, alignment);
        break;
    }
}

// Heading rows draw their own open and closed arrows, so the tree's branches would give them a
// second mark.
void AmbrelListViewItem::paintBranches(QPainter *p, const QColorGroup &cg, int w, int y, int h)
{
    if (renderStyle == Title || renderStyle == Group || renderStyle == LightGroup)
        return;
    QTx::ListViewItem::paintBranches(p, cg, w, y, h);
}

void AmbrelListViewItem::paintTitleRow(QPainter *p, const QColorGroup &cg, int column, int width)
{
    Q3ListView *view = listView();
    const int h = height();
    p->save();
    const QRect cell(QPoint(0, 0), QPoint(width - 1, h - 1));
    if (isCurrent(this) && viewHasFocus(this))
        paintSelection(this, p, cg, cell);
    else
        p->fillRect(cell, cg.base());

    // The title runs across all columns as one line: every column paints the same text,
    // shifted by the column's position.
    int x = 13;
    // Moves the start back by the column's position: in a column that begins at 150 the text
    // starts at 13 - 150 = -137, and the visible parts join up into one line.
    if (column != 0 && view)
        x = 13 - view->header()->sectionPos(column);

    if (isExpandable() || childCount() > 0) {
        const int f = view ? QFontMetrics(view->font()).height() : p->fontMetrics().height();
        const QPixmap *arrow = isOpen() ? expandedArrowPixmap() : collapsedArrowPixmap();
        if (arrow)
            p->drawPixmap(x - 3, h - 2 - (f + 14) / 2, *arrow);
        // The room is taken even when there is no arrow pixmap to draw, so the title keeps its
        // place either way.
        x += 11;
    }
    if (const QPixmap *picture = pixmap(0)) {
        p->drawPixmap(x, h - 4 - (picture->height() + p->fontMetrics().height()) / 2, *picture);
        x += picture->width() + 9;
    }

    QFont font = p->font();
    font.setWeight(75);
    p->setFont(font);
    p->setPen(cg.text());
    const int viewWidth = view ? view->width() : width;
    p->drawText(QRect(QPoint(x, 0), QPoint(x + viewWidth - 1, h - 5)),
                Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                text(0));

    // Like the title, the badge is painted by every column at its shifted place, so that a
    // badge reaching past the first column is not cut off by the next one.
    {
        const QString badge = badgeText(0, 0);
        if (!badge.isEmpty()) {
            x += QFontMetrics(font).horizontalAdvance(text(0)) + 8;
            // Puts the badge in the lower half, beside the bottom-aligned title: a row 40 high
            // gives hh = 19 and a badge from 19 to 37.
            const int hh = (h - 1) / 2;
            paintBadgeAfter(p, badge, QRect(QPoint(x, hh), QPoint(width - 5, 2 * hh - 1)));
        }
    }
    p->setPen(gridColor);
    p->drawLine(0, h - 1, viewWidth, h - 1);
    p->restore();
}

void AmbrelListViewItem::paintGroupRow(QPainter *p, int column, int width)
{
    const int h = height();
    const QRect cell(QPoint(0, 0), QPoint(width - 1, h - 1));
    const bool current = isCurrent(this);
    p->save();
    QFont font = p->font();
    font.setWeight(75);
    p->setFont(font);
    // The current row gets its own background even in the LightGroup style; the flat colours are
    // left for light rows that are not current.
    if (current || renderStyle == Group) {
        if (current)
            paintCurrentGroupRowBackground(p, cell);
        else
            paintGroupRowBackground(p, cell);
    } else {
        p->fillRect(cell, QColor(235, 242, 247));
        p->setPen(QColor(207, 216, 235));
        p->drawLine(0, h - 1, width - 1, h - 1);
        p->setPen(listView() ? listView()->palette().color(QPalette::Base) : QColor(Qt::white));
        p->drawLine(0, 1, width - 1, 1);
    }

    int x = 13;
    if (column == 0 && (isExpandable() || childCount() > 0)) {
        // The text moves from 13 to 18 to make room for the arrow. An arrow 9 wide is then drawn
        // at (18 - 2 - 9) / 2 + 2 = 5. Unlike a title, each column of a group row shows its own
        // text.
        x = 18;
        // The mark in the room left for it, centred on the row.
        const QPixmap *arrow = isOpen() ? expandedArrowPixmap() : collapsedArrowPixmap();
        if (arrow && !arrow->isNull())
            p->drawPixmap((x - 2 - arrow->width()) / 2 + 2, (h - arrow->height()) / 2, *arrow);
    }
    const int flags = leftCentred | Qt::TextSingleLine;
    const QString t = elideText(text(column), p->fontMetrics(), width - x - 4);
    // A lighter copy one pixel lower gives the text its embossed look.
    p->setPen(QColor(229, 229, 229));
    p->drawText(QRect(QPoint(x, 1), QPoint(width - 1, h)), flags, t);
    p->setPen(current ? QColor(30, 30, 30) : QColor(39, 65, 62));
    p->drawText(QRect(QPoint(x, 0), QPoint(width - 1, h - 1)), flags, t);
    if (column == 0) {
        const QString badge = badgeText(0, 0);
        if (!badge.isEmpty()) {
            const int left = x + p->fontMetrics().horizontalAdvance(t) + 8;
            paintBadgeAfter(p, badge, QRect(QPoint(left, 0), QPoint(width - 5, h - 1)));
        }
    }
    p->restore();
}

// Draws one of two forms: the rounded one starts at x, for full-row cells, while the square one
// has a fixed place after the item margin and does not read x. Both are centred in the row through
// y0 and use the disabled colour when either the row or its view is disabled.
void AmbrelListViewItem::paintCheckBox(QPainter *p, const QColorGroup &cg, int x, bool rounded)
{
    const Q3ListView *view = listView();
    const bool enabled = isEnabled() && (!view || view->isEnabled());
    const int h = height();
    const int s = checkBoxSize(this);
    const int y0 = (h - s) / 2;
    const int m = view ? view->itemMargin() : 0;
    const QPalette palette = view ? view->palette() : QApplication::palette();
    const QColor color = enabled ? cg.text() : palette.color(QPalette::Disabled, QPalette::Text);
    if (rounded) {
        const QRect box(QPoint(x + m, y0 + 2), QPoint(x + m + s - 4, y0 + s - 2));
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        QPen pen(color, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(box), 3, 3, Qt::AbsoluteSize);
        p->strokePath(frame, pen);
        if (checked) {
            // The tick scales with the box. A side s of 16 gives a box 13 high and k = 5, so the
            // stroke starts 5 above the bottom, dips to 2 above it and rises to the upper right.
            const int k = box.height() / 3 + 1;
            QPainterPath mark;
            mark.moveTo(box.left() + 3, box.bottom() - k);
            mark.lineTo(box.left() + k, box.bottom() - 2);
            mark.lineTo(box.right() - 3, box.top() + 3);
            pen.setWidthF(2.0);
            p->strokePath(mark, pen);
        }
        p->restore();
        return;
    }
    p->setPen(QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(QPointF(m + 4, y0 + 2), QPointF(m + s, y0 + s - 2)));
    if (checked) {
        // The tick is seven short upright strokes; the numbers are their tops, so they go down for
        // three steps and up for four. The pen and brush set above stay on the painter after this
        // form.
        static const int rise[] = {5, 6, 7, 6, 5, 4, 3};
        for (int i = 0; i < 7; ++i) {
            const int px = m + 5 + i + 2;
            const int py = y0 + rise[i] + 2;
            p->drawLine(px, py, px, py + 2);
        }
    }
}

void AmbrelListViewItem::paintFullRowCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    Q3ListView *view = listView();
    const int h = height();
    const QRect cell(QPoint(0, 0), QPoint(width - 1, h - 1));
    // Selection hides a column's own look in column 0 only; in the other columns the look stays
    // visible on a selected row. After that the order is selection, hover, then the view's row
    // colour.
    const int kind = column == 0 && isSelected() ? 0 : backgroundColor(column);
    if (kind != 0) {
        p->save();
        p->setClipRect(cell, Qt::IntersectClip);
        AmbrelLinearGradient(kind).paintGradient(p, QRectF(cell), true, 0);
        p->restore();
    } else if (isSelected()) {
        paintSelection(this, p, cg, cell);
    } else if (isHyperlinkItem(this)) {
        paintHoverCell(p, cell);
    } else if (m_listView) {
        p->fillRect(cell, m_listView->backgroundColor(this));
    } else {
        p->fillRect(cell, cg.base());
    }

    // x is where the next piece starts and w the width left for the text; each piece drawn before
    // the text moves both.
    int x = view ? view->itemMargin() : 0;
    int w = width;
    if (column == 0 && checkable) {
        x += 5;
        paintCheckBox(p, cg, x, true);
        const int s = checkBoxSize(this);
        x += s + 4;
        w -= s + 4;
    }

    const QPixmap *picture = pixmap(column);
    const QPixmap *aux = column == 0 ? auxiliaryPixmap() : nullptr;
    if (!picture && !aux)
        x += 4;
    else
        x += column == 0 ? 2 : 8;
    if (aux) {
        p->drawPixmap(x, (h - aux->height()) / 2, *aux);
        x += aux->width() + 2;
        w -= aux->width() + 2;
    }
    if (picture) {
        // Pictures narrower than 16 are pushed to the right of a 16-wide slot, so that the texts
        // of rows with small pictures of different widths start at the same x.
        const int slot = qMax(picture->width(), 16);
        p->drawPixmap(x + slot - picture->width(), (h - picture->height()) / 2, *picture);
        x += slot + 5;
        w -= slot + 5;
    }

    const QColor pen = textColor(column);
    p->setPen(pen);
    if (m_listView)
        p->setFont(itemFont(m_listView, column, bold, underline, monospace));
    QString t = text(column);
    const QFontMetrics metrics = p->fontMetrics();
    QString badge;
    for (int index = 0; index < 3 && badge.isEmpty(); ++index)
        badge = badgeText(column, index);
    // A name too long for the cell ends in an ellipsis, and keeps room for its badge. The
    // text is measured once when it fits, which is the common case.
    int tw = -1;
    // Wrapped, monospace and highlighted texts are not shortened; the highlight positions count
    // characters of the full text. A tw of -1 means not measured yet.
    if (!wordWrap && !monospace && !(highlightStart >= 0 && highlightLength > 0)) {
        // With width 200, x 30 and w 180 the room is 170 - 4 = 166. A badge text 40 wide takes
        // another 8 + 10 + 40, which leaves 108; the 8 is the gap used again when the badge is
        // placed.
        int room = std::min(w, width - x) - 4;
        if (!badge.isEmpty())
            room -= 8 + 10
                    + QFontMetrics(badgeFontOf(view ? view->font() : p->font()))
                              .horizontalAdvance(badge);
        room = std::max(room, 0);
        const int whole = t.isEmpty() ? 0 : metrics.horizontalAdvance(t);
        if (room > 0 && whole <= room)
            tw = whole;
        else
            t = elideText(t, metrics, room);
    }
    if (tw < 0)
        tw = metrics.horizontalAdvance(t);

    if (!badge.isEmpty()) {
        p->save();
        paintBadgeAfter(p, badge, QRect(QPoint(x + tw + 8, 0), QPoint(width - 1, h - 1)));
        p->restore();
    }

    QRect r(QPoint(x, 0), QPoint(x + w - 1, h - 1));
    if (alignment & Qt::AlignRight) {
        r.setRight(x + w - 5);
        p->drawText(r, column == 0 ? leftCentred : alignment | Qt::AlignVCenter, t);
    } else if (column != 0) {
        p->drawText(r, alignment | Qt::AlignVCenter, t);
    } else if (highlightStart >= 0 && highlightLength > 0) {
        // Three pieces are drawn side by side, each moving the left edge by its own width:
        // "settings" with start 3 and length 2 gives "set", "ti" and "ngs". A start past the end
        // leaves the whole text in the first piece.
        const QString head = t.left(highlightStart);
        const QString middle = t.mid(highlightStart, highlightLength);
        const QString tail = t.mid(highlightStart + highlightLength);
        p->drawText(r, leftCentred, head);
        r.setLeft(r.left() + metrics.horizontalAdvance(head));
        p->setPen(highlightColor);
        p->drawText(r, leftCentred, middle);
        r.setLeft(r.left() + metrics.horizontalAdvance(middle));
        p->setPen(pen);
        p->drawText(r, leftCentred, tail);
    } else if (wordWrap) {
        // Uses the same rule as setupHeight(), so that the lines break where they were counted.
        // With ascent 12 and line height 16 the baselines lie at 12, 28 and 44.
        const int limit = (view ? view->columnWidth(0) : width) - x - 10;
        const int ascent = metrics.ascent();
        const int lineHeight = metrics.height();
        layoutWords(t, metrics, x, limit, [&](const QString &word, int offset, int line) {
            p->drawText(x + offset, ascent + line * lineHeight, word);
        });
    } else {
        p->drawText(r, leftCentred, t);
    }

    // The grid comes last, since the backgrounds fill the whole cell and would cover it.
    if (m_listView) {
        p->setPen(gridColor);
        if (m_listView->listFlags & AmbrelListView::HorizontalGrid)
            p->drawLine(-99, h - 1, width - 1, h - 1);
        if ((m_listView->listFlags & AmbrelListView::VerticalGrid) && column != 0)
            p->drawLine(0, 0, 0, h - 1);
    }
}

// Used when the view does not show focus across all columns: selection is then a mark around the
// text of column 0, and the cell has no hover or alternating background.
void AmbrelListViewItem::paintPlainCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    Q3ListView *view = listView();
    const int h = height();
    if (m_listView)
        p->setFont(itemFont(m_listView, column, bold, underline, monospace));
    p->fillRect(QRect(QPoint(0, 0), QPoint(width - 1, h - 1)), cg.base());
    int x = 4;
    int w = width - 4;

    if (column == 0 && checkable) {
        paintCheckBox(p, cg, 0, false);
        const int s = checkBoxSize(this);
        x = s + 8;
        w -= s + 4;
    }
    if (const QPixmap *picture = pixmap(column)) {
        p->drawPixmap(x - 2, (h - picture->height()) / 2, *picture);
        x += picture->width() + 5;
        w -= picture->width() + 5;
    }

    const QFontMetrics metrics = p->fontMetrics();
    QString t = text(column);
    if (!monospace)
        t = elideText(t, metrics, w);

    const QRect r(QPoint(x, 0), QPoint(x + w - 1, h - 1));
    if (column == 0 && isSelected()) {
        // The mark follows the shortened text, 2 pixels wider on each side, and is stretched to
        // the full row height.
        QRect mark = metrics.boundingRect(r, alignment, t).adjusted(-2, 0, 2, 0);
        mark.setHeight(h);
        // The mark is drawn in its own pen so that the text keeps the painter's pen.
        p->save();
        if (view && view->hasFocus()) {
            p->setPen(QColor(255, 189, 105));
            p->setBrush(QColor(255, 231, 162));
        } else {
            p->setPen(Qt::NoPen);
            p->setBrush(cg.midlight());
        }
        p->drawRect(mark);
        p->restore();
    } else if (!isEnabled() || (view && !view->isEnabled())) {
        p->setPen(textColor(column));
    } else {
        p->setPen(view ? view->palette().color(QPalette::Text) : cg.text());
    }

    // Clipping stays off for the rest of the cell, so a monospace text, which is not shortened
    // above, is not cut at the cell's edge.
    p->setClipping(false);
    p->drawText(r, column == 0 ? leftCentred : alignment | Qt::AlignVCenter, t);

    if (m_listView && (m_listView->listFlags & AmbrelListView::VerticalGrid) && column != 0) {
        p->setPen(gridColor);
        p->drawLine(0, 0, 0, h - 1);
    }
}
