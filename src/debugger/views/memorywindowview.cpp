/*
 * Draws a block of target memory as lines of address, values and characters, and turns keys and
 * mouse actions into edits, selections and requests for other addresses. The buffer arrives
 * through setItems; setters record what they changed in m_dirty, and the outermost Batch runs
 * updateLayout once when it ends. Shown indices count items in screen order, and bufferIndex maps
 * them to buffer entries, so drawing, hit testing and cursor movement share one code path for the
 * four address orders. The widget never touches the target itself: it emits adjustStartAddress,
 * delayedRefreshRequired and entryChanged and leaves the work to the receiver.
 */
#include "debugger/views/memorywindowview.h"

#include "output/textlogwidget.h"
#include "widgets/listitempainter.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

// Upper bound on items per line, applied both to a fixed column count and to a count fitted to the
// width.
constexpr int maximumItemsPerLine = 256;
// Left margin in pixels. cellAt subtracts it and paintEvent adds it, so both must use the same
// value or clicks land beside the character drawn.
constexpr int textLeft = 3;
// Milliseconds between two mouseTick calls while the left button is down, which also sets the
// speed of scrolling by dragging.
constexpr int dragInterval = 50;

} // namespace

// Batches nest through m_updateDepth. Only the outermost one clears m_dirty, so a setter called
// inside another batch adds its flags to those already gathered instead of wiping them.
MemoryWindowView::Batch::Batch(MemoryWindowView *view)
    : m_view(view)
{
    if (m_view->m_updateDepth++ == 0)
        m_view->m_dirty = 0;
}

// The layout runs when the last open batch goes out of scope. A setter must therefore set its
// m_dirty flags while its batch is still alive.
MemoryWindowView::Batch::~Batch()
{
    if (--m_view->m_updateDepth == 0)
        m_view->updateLayout();
}

MemoryWindowView::MemoryWindowView(QWidget *parent)
    : QWidget(parent)
    , m_vBar(new QScrollBar(Qt::Vertical, this))
    , m_hBar(new QScrollBar(Qt::Horizontal, this))
    , m_corner(new QWidget(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFont(TextLogWidget::defaultTextFont());
    m_vBar->hide();
    m_hBar->hide();
    m_corner->hide();
    m_corner->setAutoFillBackground(true);
    connect(m_vBar, &QScrollBar::valueChanged, this, &MemoryWindowView::vScrollBarValueChanged);
    connect(m_hBar, &QScrollBar::valueChanged, this, &MemoryWindowView::hScrollBarValueChanged);
    connect(&m_blinkTimer, &QTimer::timeout, this, &MemoryWindowView::blinkCursor);
    m_dragTimer.setInterval(dragInterval);
    connect(&m_dragTimer, &QTimer::timeout, this, &MemoryWindowView::mouseTick);
    // The character width and line pitch must exist before the batch below ends, because the
    // layout divides by them.
    updateFontMetrics();
    Batch batch(this);
    updateItemWidth();
    setColumns(0);
    m_dirty |= ScrollBarLayout | ScrollRanges | Groups | FirstIndex;
}

MemoryWindowView::~MemoryWindowView() = default;

// --- Values ------------------------------------------------------------------------------------

int MemoryWindowView::digitsFor(int base, int bytes, bool isSigned)
{
    switch (base) {
    case 2:
        return 8 * bytes;
    case 8:
        return (8 * bytes - 1) / 3 + 1;
    case 10: {
        const int digits = bytes <= 1 ? 3 : bytes == 2 ? 5 : bytes <= 4 ? 10 : 20;
        return isSigned ? digits + 1 : digits;
    }
    default:
        return 2 * bytes;
    }
}

// Turns a raw value into text, padded on the left to width if pad is set. Zero padding would put
// the zeros before a minus sign, so it suits unsigned output only; setFormat turns it off for
// decimal, the one base that can be signed.
QString MemoryWindowView::formatValue(
        quint32 value, int bytes, bool isSigned, int base, bool zeroPad, bool pad, int width)
{
    QString text;
    if (isSigned) {
        // The value arrives as 32 raw bits, so a shorter item has to be sign-extended from its own
        // width: 0xFF in a one-byte item becomes -1, while in a two-byte item it stays 255.
        qint32 number = qint32(value);
        if (bytes == 1)
            number = qint8(value & 0xFF);
        else if (bytes == 2)
            number = qint16(value & 0xFFFF);
        text = QString::number(number, base).toUpper();
    } else {
        text = QString::number(value, base).toUpper();
    }
    if (pad && text.size() < width)
        text = QString(width - text.size(), zeroPad ? QLatin1Char('0') : QLatin1Char(' ')) + text;
    return text;
}

// --- Buffer and format -------------------------------------------------------------------------

void MemoryWindowView::setItems(quint32 baseAddress,
                                int bytesPerItem,
                                const QVector<Item> &items,
                                bool sizeFollowsWindow)
{
    setItems(baseAddress, bytesPerItem, items, sizeFollowsWindow, baseAddress);
}

// Replaces the buffer. baseAddress is the 32-bit address used for selection and edits; targetBase
// is the 64-bit address that the lines display, and the two may differ. An item size other than 1,
// 2 or 4 is treated as 1.
void MemoryWindowView::setItems(quint32 baseAddress,
                                int bytesPerItem,
                                const QVector<Item> &items,
                                bool sizeFollowsWindow,
                                quint64 targetBase)
{
    Batch batch(this);
    if (bytesPerItem != 1 && bytesPerItem != 2 && bytesPerItem != 4)
        bytesPerItem = 1;
    if (bytesPerItem != m_bytesPerItem) {
        m_bytesPerItem = bytesPerItem;
        updateItemWidth();
        m_dirty |= ScrollBarLayout | FitItems | Groups;
    }
    m_baseAddress = baseAddress;
    m_targetBase = targetBase;
    m_items = items;
    // Every address shown gets the digits of the highest one.
    const quint64 last = m_targetBase
                         + quint64(std::max(1, int(m_items.size())) - 1) * quint64(m_bytesPerItem);
    const int width = std::max(8, int(QString::number(last, 16).size()));
    if (width != m_addressWidth) {
        m_addressWidth = width;
        m_dirty |= FitItems | Groups;
    }
    m_sizeFollowsWindow = sizeFollowsWindow;
    m_shownCount = m_items.size();
    // When the size follows the window, the buffer may hold more than fits, and the surplus stays
    // unshown until the window grows. While no line fits yet, the whole buffer counts as shown.
    if (m_sizeFollowsWindow && m_visibleLines > 0)
        m_shownCount = std::min(m_shownCount, m_visibleLines * m_itemsPerLine);
    // The cursor index must stay below the shown count, or be 0 when nothing is shown.
    if (m_cursorIndex >= m_shownCount)
        m_cursorIndex = std::max(0, m_shownCount - 1);
    m_showMessage = false;
    m_dirty |= ScrollBarLayout | ScrollRanges | ShownCount | FirstIndex;
}

void MemoryWindowView::clearItems()
{
    Batch batch(this);
    m_items.clear();
    m_shownCount = 0;
    m_cursorIndex = 0;
    m_cursorDigit = 0;
    m_decimalEdit.clear();
    m_dirty |= ScrollRanges | ScrollBarLayout | FirstIndex;
}

// A message takes the place of the memory lines in paintEvent until an empty text or a new
// setItems removes it. The buffer itself is kept.
void MemoryWindowView::setMessage(const QString &text)
{
    m_message = text;
    m_showMessage = !text.isEmpty();
    update();
}

// Keeps the item width and the placeholder for unread items equally long. The cursor digit goes
// back to 0 on a change, since editDigit uses it as an index into text of the item width: digit 7
// of a binary byte would lie outside a two-digit hex one.
void MemoryWindowView::updateItemWidth()
{
    const int width = digitsFor(m_base, m_bytesPerItem, m_signed);
    if (width != m_itemWidth || m_placeholder.size() != width) {
        m_cursorDigit = 0;
        m_itemWidth = width;
        m_placeholder = QString(width, QLatin1Char('-'));
    }
}

void MemoryWindowView::setFormat(int code)
{
    // The lowest bit of the code asks for signed display and counts only for decimal: 10 is
    // unsigned decimal and 11 signed decimal. Other bases drop the bit, and a code that gives no
    // supported base leaves the format as it is.
    const int base = code & ~1;
    if (base != 2 && base != 8 && base != 10 && base != 16)
        return;
    Batch batch(this);
    const bool isSigned = base == 10 && (code & 1);
    if (base != m_base || isSigned != m_signed) {
        m_cursorDigit = 0;
        // Digits typed for the old format are dropped without being written, because they could
        // mean another value in the new one.
        m_decimalEdit.clear();
    }
    m_base = base;
    m_signed = isSigned;
    m_decimal = base == 10;
    m_zeroPad = base != 10;
    updateItemWidth();
    m_dirty |= ScrollRanges | ShownCount | FitItems | Groups;
}

// A positive count fixes the items per line, up to the maximum. Zero or a negative count fits them
// to the width, now and again at each layout that has FitItems set.
void MemoryWindowView::setColumns(int count)
{
    Batch batch(this);
    if (count > 0) {
        m_itemsPerLine = std::min(count, maximumItemsPerLine);
        m_fitWidth = false;
    } else {
        m_fitWidth = true;
        m_itemsPerLine = fitItemsPerLine();
    }
    m_dirty |= ScrollBarLayout | ScrollRanges | ShownCount | Groups | FitItems;
}

void MemoryWindowView::setColumnMode(int mode)
{
    if (mode < DataAndText || mode > TextOnly)
        return;
    Batch batch(this);
    m_columnMode = mode;
    // A cursor in a column that the new mode hides moves to the one that remains; with both
    // columns visible it stays where it is.
    int column = m_cursorColumn;
    if (mode == DataOnly)
        column = DataColumn;
    else if (mode == TextOnly)
        column = TextColumn;
    if (column != m_cursorColumn) {
        stopBlinking();
        m_cursorColumn = column;
        m_cursorDigit = 0;
        if (m_hasFocus && !m_dragTimer.isActive())
            startBlinking();
    }
    m_dirty |= ScrollRanges | ShownCount | FitItems;
}

void MemoryWindowView::setAddressOrder(int order)
{
    if (order < 0 || order > 3)
        return;
    Batch batch(this);
    m_addressOrder = order;
    // Orders 1 and 2 run from high to low addresses. This flag gives the direction for bufferIndex
    // and the sign of the start address requests; where the first line begins is settled by
    // updateLayout.
    m_descending = order == 1 || order == 2;
    m_dirty |= FirstIndex;
}

// --- Layout ------------------------------------------------------------------------------------

void MemoryWindowView::updateFontMetrics()
{
    const QFontMetrics metrics(font());
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    m_cellHeight = std::max(1, metrics.height());
    m_linePitch = std::max(1, metrics.lineSpacing());
}

// Solves the line width of totalColumns for the number of items, without group gaps, since a
// fitted line has none. With 80 columns, 8 address digits and hex bytes this gives (80 - 11) / 4 =
// 17, which is then cut to 16. A window that is too narrow still gets one item per line.
int MemoryWindowView::fitItemsPerLine() const
{
    const int v = m_visibleColumns;
    const int a = m_addressWidth;
    const int w = m_itemWidth;
    int count = 0;
    switch (m_columnMode) {
    case DataOnly:
        count = (v - a - 1) / (w + 1);
        break;
    case TextOnly:
        count = v - a - 2;
        break;
    default:
        count = (v - a - 3) / (w + 2);
        break;
    }
    count = std::clamp(count, 1, maximumItemsPerLine);
    // Lines hold whole runs of 8 bytes where they can, so that rows start at the same low
    // digits: 16 bytes rather than the 17 that would just fit.
    const int run = 8 / m_bytesPerItem;
    return count > run ? count - count % run : count;
}

// Width of a full line in character cells. In the combined mode it is the address, two spaces, the
// items with single spaces between them, two more spaces and one character per item: 8 + 3 + 4 *
// 16 + 1 = 76 for 16 hex bytes with one group gap. A change to the spacing in lineText has to be
// repeated here and in fitItemsPerLine, hitTest and paintEvent.
int MemoryWindowView::totalColumns() const
{
    const int a = m_addressWidth;
    const int w = m_itemWidth;
    const int groups = m_groupSize ? (m_itemsPerLine - 1) / m_groupSize : 0;
    switch (m_columnMode) {
    case DataOnly:
        return a + 1 + (w + 1) * m_itemsPerLine + groups;
    case TextOnly:
        return a + m_itemsPerLine + 2;
    default:
        return a + 3 + (w + 2) * m_itemsPerLine + groups;
    }
}

int MemoryWindowView::lineCount() const
{
    if (m_shownCount <= 0 || m_itemsPerLine <= 0)
        return 0;
    // Rounds up, so a partly filled last line counts: 17 items at 16 per line make 2 lines.
    return (m_shownCount + m_itemsPerLine - 1) / m_itemsPerLine;
}

// Works off the gathered flags in a fixed order, as each step uses the results of those before it:
// visible cells, then items per line, groups, shown count, scroll ranges and finally the first
// buffer entry. Calls made while a batch is open or a layout is running return at once.
void MemoryWindowView::updateLayout()
{
    if (m_updateDepth != 0 || m_inLayout)
        return;
    m_inLayout = true;
    ++m_layoutPasses;
    // Works on a copy, because the signal emitted below may lead back into a setter whose batch
    // resets m_dirty.
    const int dirty = m_dirty;
    if (dirty & ScrollBarLayout)
        layoutScrollBars();
    if ((dirty & FitItems) && m_fitWidth)
        m_itemsPerLine = fitItemsPerLine();
    if (dirty & Groups) {
        if (m_fitWidth) {
            m_groupSize = 0;
        } else {
            // A group covers 8 bytes, so two-byte items form groups of 4. Groups are used only if
            // several of them fill the line exactly: 16 one-byte items split into 8 and 8, while
            // 12 items get no gap.
            const int g = 8 / m_bytesPerItem;
            m_groupSize = (g >= m_itemsPerLine || m_itemsPerLine % g) ? 0 : g;
        }
    }
    bool recomputeFirst = dirty & FirstIndex;
    // Adapts the shown count to the window. If 20 lines of 16 items are visible, 320 items are
    // needed: a buffer of 512 can supply them at once, while one of 256 causes a refresh request
    // and the shown count stays as it is until new items arrive. A hidden view skips this and
    // catches up in showEvent.
    if ((dirty & ShownCount) && m_sizeFollowsWindow && !m_items.isEmpty() && isVisible()) {
        const int need = m_visibleLines * m_itemsPerLine;
        if (need != m_shownCount) {
            if (m_items.size() < need) {
                emit delayedRefreshRequired();
            } else {
                m_shownCount = need;
                recomputeFirst = true;
            }
        }
    }
    if (dirty & (ScrollRanges | ShownCount | FitItems | ScrollBarLayout))
        updateScrollRanges();
    if (recomputeFirst) {
        const int buffered = m_items.size();
        // Picks the buffer entry for the top left item. With 32 entries buffered and 24 shown,
        // order 0 shows entries 0 to 23, order 1 shows 31 down to 8, order 2 shows 23 down to 0
        // and order 3 shows 8 to 31.
        switch (m_addressOrder) {
        case 1:
            m_firstIndex = buffered - 1;
            break;
        case 2:
            m_firstIndex = m_shownCount - 1;
            break;
        case 3:
            m_firstIndex = buffered - m_shownCount;
            break;
        default:
            m_firstIndex = 0;
            break;
        }
        // With an empty buffer the cases above give -1, which must not become a starting entry.
        m_firstIndex = std::max(0, m_firstIndex);
    }
    m_inLayout = false;
    if (dirty & RepaintNow)
        repaint();
    else
        update();
}

// Measures the visible cells first, even when nothing is shown, because the number of items to ask
// for depends on them. A window too small to leave any space keeps the previous counts. The
// horizontal bar takes up height only with a fixed column count, since fitted lines need no
// sideways scrolling.
void MemoryWindowView::layoutScrollBars()
{
    const int w = width();
    const int h = height();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int columnSpace = w - extent - 6;
    if (columnSpace >= 0)
        m_visibleColumns = columnSpace / m_charWidth;
    const int lineSpace = h - 1 - (m_fitWidth ? 0 : extent);
    if (lineSpace >= 0)
        m_visibleLines = lineSpace / m_linePitch;
    if (m_shownCount == 0) {
        m_vBar->hide();
        m_hBar->hide();
        m_corner->hide();
        return;
    }
    m_vBar->setGeometry(w - extent, 0, extent, h - (m_fitWidth ? 0 : extent));
    m_vBar->show();
    if (m_fitWidth) {
        m_hBar->hide();
        m_corner->hide();
    } else {
        m_hBar->setGeometry(0, h - extent, w - extent, extent);
        m_hBar->show();
        m_corner->setGeometry(w - extent, h - extent, extent, extent);
        m_corner->show();
    }
}

void MemoryWindowView::updateScrollRanges()
{
    const int lines = lineCount();
    // Setting a range or value would otherwise emit valueChanged and run the scroll slots while
    // the ranges are only half updated.
    const QSignalBlocker vBlocker(m_vBar);
    const QSignalBlocker hBlocker(m_hBar);
    m_hBar->setRange(0, std::max(totalColumns() - m_visibleColumns, 0));
    m_hBar->setPageStep(std::max(1, m_visibleColumns));
    // When the size follows the window, the bar has no range: moving on then means changing the
    // start address, not scrolling through the buffer.
    m_vBar->setRange(0, m_sizeFollowsWindow ? 0 : std::max(lines - m_visibleLines, 0));
    m_vBar->setPageStep(std::max(1, m_visibleLines));
    m_firstLine = std::clamp(m_firstLine, 0, std::max(lines - m_visibleLines, 0));
    m_firstColumn
            = std::clamp(m_firstColumn, 0, std::max(totalColumns() - m_visibleColumns + 1, 0));
    m_vBar->setValue(m_firstLine);
    m_hBar->setValue(m_firstColumn);
}

void MemoryWindowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Batch batch(this);
    m_dirty |= ScrollBarLayout | ScrollRanges | ShownCount | FitItems | Groups;
}

// The shown count is not adapted while the view is hidden, so each show marks the whole layout as
// outdated.
void MemoryWindowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Batch batch(this);
    m_dirty |= ScrollBarLayout | ScrollRanges | ShownCount | FitItems | Groups | FirstIndex;
}

void MemoryWindowView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The new metrics have to be in place before the batch ends, as the layout computes with
        // them.
        updateFontMetrics();
        Batch batch(this);
        m_dirty |= ScrollBarLayout | ScrollRanges | ShownCount | FitItems | Groups;
    }
}

// --- Scrolling and paging ----------------------------------------------------------------------

void MemoryWindowView::vScrollBarValueChanged(int value)
{
    m_firstLine = std::clamp(value, 0, std::max(lineCount() - m_visibleLines, 0));
    const QSignalBlocker blocker(m_vBar);
    m_vBar->setValue(m_firstLine);
    update();
}

void MemoryWindowView::hScrollBarValueChanged(int value)
{
    m_firstColumn = std::clamp(value, 0, std::max(totalColumns() - m_visibleColumns + 1, 0));
    const QSignalBlocker blocker(m_hBar);
    m_hBar->setValue(m_firstColumn);
    update();
}

// Scrolls within the buffer as long as lines remain below, stopping at the last full page: with 30
// lines, 20 of them visible, the first line goes from 0 to 10. At the end, and only if move is
// set, it asks for a new start address one page on. In a descending order further down means lower
// addresses, hence the sign.
void MemoryWindowView::pageDown(bool move)
{
    const int lines = lineCount();
    const int page = m_visibleLines * m_itemsPerLine * m_bytesPerItem;
    if (m_firstLine + m_visibleLines < lines) {
        vScrollBarValueChanged(
                std::min(m_firstLine + m_visibleLines, std::max(lines - m_visibleLines, 0)));
    } else if (move) {
        emit adjustStartAddress(m_descending ? -page : page);
    }
}

void MemoryWindowView::pageUp(bool move)
{
    const int lines = lineCount();
    const int page = m_visibleLines * m_itemsPerLine * m_bytesPerItem;
    if (m_firstLine > 0) {
        vScrollBarValueChanged(std::min(std::max(m_firstLine - m_visibleLines, 0),
                                        std::max(lines - m_visibleLines, 0)));
    } else if (move) {
        emit adjustStartAddress(m_descending ? page : -page);
    }
}

void MemoryWindowView::moveStartAddressDownLine()
{
    moveStartAddressDownLines(1);
}

void MemoryWindowView::moveStartAddressUpLine()
{
    moveStartAddressUpLines(1);
}

void MemoryWindowView::moveStartAddressDownLines(int lines)
{
    const int bytes = lines * m_itemsPerLine * m_bytesPerItem;
    emit adjustStartAddress(m_descending ? -bytes : bytes);
}

void MemoryWindowView::moveStartAddressUpLines(int lines)
{
    const int bytes = lines * m_itemsPerLine * m_bytesPerItem;
    emit adjustStartAddress(m_descending ? bytes : -bytes);
}

void MemoryWindowView::moveStartAddressDownPage()
{
    moveStartAddressDownLines(m_visibleLines);
}

void MemoryWindowView::moveStartAddressUpPage()
{
    moveStartAddressUpLines(m_visibleLines);
}

void MemoryWindowView::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch reports 120 units and so moves 3 lines; deltas below 40 do nothing. A
    // positive value scrolls towards the top.
    const int steps = event->angleDelta().y() / 40;
    if (steps == 0)
        return;
    const int lines = lineCount();
    const int target = m_firstLine - steps;
    // The whole step must fit in the buffer to be scrolled. Otherwise, or when the size follows
    // the window, the start address moves by that many lines instead.
    if (!m_sizeFollowsWindow && target >= 0 && target <= std::max(lines - m_visibleLines, 0))
        vScrollBarValueChanged(target);
    else if (steps > 0)
        moveStartAddressUpLines(steps);
    else
        moveStartAddressDownLines(-steps);
    event->accept();
}

// --- Lines -------------------------------------------------------------------------------------

int MemoryWindowView::bufferIndex(int shownIndex) const
{
    return m_descending ? m_firstIndex - shownIndex : m_firstIndex + shownIndex;
}

// Takes a buffer index, not a shown index, and only tells whether the buffer has such an entry.
bool MemoryWindowView::isShown(int index) const
{
    return index >= 0 && index < m_items.size();
}

quint32 MemoryWindowView::itemAddress(int index) const
{
    return m_baseAddress + quint32(bufferIndex(index)) * quint32(m_bytesPerItem);
}

quint64 MemoryWindowView::targetAddress(int index) const
{
    // The 32-bit subtraction gives the byte offset from the start of the buffer, which is then
    // added to the 64-bit base. The displayed address can thus lie above 4 GiB while selection and
    // edits stay with 32 bits.
    return m_targetBase + quint32(itemAddress(index) - m_baseAddress);
}

QColor MemoryWindowView::addressColor(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    // A third of the way from the text towards the background, unless that reads too faintly.
    const QColor quieter = QColor::fromRgbF(text.redF() + (base.redF() - text.redF()) / 3,
                                            text.greenF() + (base.greenF() - text.greenF()) / 3,
                                            text.blueF() + (base.blueF() - text.blueF()) / 3);
    return contrastRatio(quieter, base) >= 4.5 ? quieter : readableTextColor(base, text);
}

QChar MemoryWindowView::itemCharacter(const Item &item) const
{
    if (!(item.flags & Read))
        return QLatin1Char('-');
    // Only the low 16 bits form the character, so a four-byte item of 0x00410042 shows as B.
    const QChar character(ushort(item.value & 0xFFFF));
    if (!character.isPrint() || character.isSurrogate())
        return QLatin1Char('.');
    // Characters beyond ASCII in wider items may be missing from the font or exceed one cell, and
    // would then push the rest of the line out of its columns. They are replaced by a dot.
    if (m_bytesPerItem > 1 && character.unicode() > 0x7F) {
        const QFontMetrics metrics(font());
        if (!metrics.inFont(character) || metrics.horizontalAdvance(character) > m_charWidth
            || metrics.boundingRect(character).height() > m_cellHeight)
            return QLatin1Char('.');
    }
    return character;
}

QString MemoryWindowView::itemText(int shownIndex) const
{
    const int index = bufferIndex(shownIndex);
    if (!isShown(index))
        return m_placeholder;
    // While a decimal number is being typed, the item under the cursor shows the typed text
    // instead of its value. The buffer still holds the old value until commitDecimalEdit.
    if (shownIndex == m_cursorIndex && m_decimal && m_cursorColumn == DataColumn
        && !m_decimalEdit.isEmpty()) {
        QString text = m_decimalEdit;
        if (text.size() < m_itemWidth)
            text.prepend(QString(m_itemWidth - text.size(),
                                 m_zeroPad ? QLatin1Char('0') : QLatin1Char(' ')));
        return text;
    }
    const Item &item = m_items[index];
    if (!(item.flags & Read))
        return m_placeholder;
    return formatValue(item.value, m_bytesPerItem, m_signed, m_base, m_zeroPad, true, m_itemWidth);
}

// Builds the text used both for painting and for copying the display. The result is like "00001000
// 41 42 43  ABC", with one more space between groups. A line outside the shown items gives an
// empty string.
QString MemoryWindowView::lineText(int line) const
{
    const int first = line * m_itemsPerLine;
    if (line < 0 || first >= m_shownCount)
        return QString();
    const int count = std::min(m_itemsPerLine, m_shownCount - first);
    QString text = QString::number(targetAddress(first), 16)
                           .toUpper()
                           .rightJustified(m_addressWidth, QLatin1Char('0'));
    text += QLatin1String("  ");
    if (m_columnMode != TextOnly) {
        for (int i = 0; i < count; ++i) {
            text += itemText(first + i);
            if (i + 1 < count) {
                text += QLatin1Char(' ');
                if (m_groupSize && (i + 1) % m_groupSize == 0)
                    text += QLatin1Char(' ');
            }
        }
    }
    if (m_columnMode != DataOnly) {
        if (m_columnMode == DataAndText)
            text += QLatin1String("  ");
        for (int i = 0; i < count; ++i) {
            const int index = bufferIndex(first + i);
            text += isShown(index) ? itemCharacter(m_items[index]) : QLatin1Char('-');
        }
    }
    return text;
}

// Finds the item and digit at a cell, where the line counts from the start of the buffer display
// and not from the top of the window. A space between items belongs to the item before it, with
// onCharacter left false. The column stays 0 when neither the values nor the characters are hit.
MemoryWindowView::Hit MemoryWindowView::hitTest(int column, int line) const
{
    Hit hit;
    const int dataStart = m_addressWidth + 2;
    if (column < dataStart || line < 0)
        return hit;
    const int d = column - dataStart;
    const int w1 = m_itemWidth + 1;
    const int groups = m_groupSize ? (m_itemsPerLine - 1) / m_groupSize : 0;
    if (m_columnMode != TextOnly) {
        if (m_groupSize) {
            if (d < m_itemsPerLine * w1 + groups - 1) {
                // A group is its items, each with a trailing space, plus one more space. For hex
                // bytes in groups of 8 that is 8 * 3 + 1 = 25 cells, so cell 26 of the values
                // falls in group 1 at offset 1: item 8 of the line, digit 1.
                const int groupWidth = m_groupSize * w1 + 1;
                const int f = d % groupWidth;
                hit.item = m_groupSize * (d / groupWidth) + line * m_itemsPerLine + f / w1;
                hit.column = DataColumn;
                if (f / w1 >= m_groupSize) {
                    hit.digit = 0;
                    hit.onCharacter = false;
                } else {
                    hit.digit = f % w1;
                    hit.onCharacter = hit.digit != m_itemWidth;
                }
            }
        } else if (d < m_itemsPerLine * w1 - 1) {
            hit.item = d / w1 + line * m_itemsPerLine;
            hit.digit = d % w1;
            hit.onCharacter = hit.digit != m_itemWidth;
            hit.column = DataColumn;
        }
    }
    if (hit.column == 0 && m_columnMode != DataOnly) {
        // The characters start two cells after the last value. With 16 hex bytes and one group gap
        // the values occupy cells 0 to 47 and the characters begin at 16 * 3 + 1 + 1 = 50.
        const int textStart = m_columnMode == TextOnly ? 0 : m_itemsPerLine * w1 + 1 + groups;
        const int p = d - textStart;
        if (p >= 0 && p < m_itemsPerLine) {
            hit.item = p + line * m_itemsPerLine;
            hit.digit = 0;
            hit.onCharacter = true;
            hit.column = TextColumn;
        }
    }
    hit.valid = hit.column != 0 && hit.item >= 0 && hit.item < m_shownCount;
    return hit;
}

// --- Selection and copying ---------------------------------------------------------------------

void MemoryWindowView::selectShown()
{
    m_selectionStart = m_baseAddress;
    m_selectionEnd = m_baseAddress + quint32(m_shownCount * m_bytesPerItem) - 1;
    m_selectionActive = true;
    // Painting and copying ignore a selection that is not extended, so the flag has to be set here
    // as it is after a drag.
    m_selectionExtended = true;
    update();
}

void MemoryWindowView::copyDisplay(bool visibleOnly)
{
    if (m_items.isEmpty() || m_shownCount == 0)
        return;
    int first = 0;
    int last = lineCount();
    if (visibleOnly) {
        first = m_firstLine;
        // Counts only full lines; the partly visible row that paintEvent also draws at the bottom
        // is left out.
        last = std::min(last, m_firstLine + m_visibleLines);
    }
    QString text;
    for (int line = first; line < last; ++line)
        text += lineText(line) + QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(text);
}

// Copies the selected items as characters or as values, depending on the column the cursor is in.
// The selection is kept as addresses and its ends may be in either order, so it is first turned
// into a range of buffer entries limited to those shown.
void MemoryWindowView::copySelection()
{
    if (m_shownCount == 0)
        return;
    const quint32 s = std::min(m_selectionStart, m_selectionEnd);
    const quint32 e = std::max(m_selectionStart, m_selectionEnd);
    // The buffer entries that are shown, lowest and highest.
    const int a = bufferIndex(0);
    const int b = bufferIndex(m_shownCount - 1);
    const int shownLow = std::min(a, b);
    const int shownHigh = std::max(a, b);
    // Any byte address inside an item leads to its entry: with four-byte items from 0x100, address
    // 0x10F gives 15 / 4 = 3. Division rounds towards zero, so 0xFF would give entry 0, which is
    // why both ends are also compared with the base address.
    const auto entryOf = [this](quint32 address) -> qint64 {
        return (qint64(address) - qint64(m_baseAddress)) / m_bytesPerItem;
    };
    qint64 low = entryOf(s);
    qint64 high = entryOf(e);
    if (s < m_baseAddress || low < shownLow || low > shownHigh)
        low = shownLow;
    if (e < m_baseAddress || high < shownLow || high > shownHigh)
        high = shownHigh;
    if (low > high)
        return;
    QStringList values;
    QString characters;
    const bool text = m_cursorColumn == TextColumn;
    for (qint64 n = 0; n <= high - low; ++n) {
        // A descending display is copied from the highest entry down, so the clipboard has the
        // same order as the screen.
        const int index = int(m_descending ? high - n : low + n);
        const Item &item = m_items[index];
        if (text) {
            characters += itemCharacter(item);
        } else if (!(item.flags & Read)) {
            values << m_placeholder;
        } else {
            values << formatValue(item.value,
                                  m_bytesPerItem,
                                  m_signed,
                                  m_base,
                                  m_zeroPad,
                                  m_base != 10,
                                  m_itemWidth);
        }
    }
    QGuiApplication::clipboard()->setText(text ? characters : values.join(QLatin1Char(' ')));
}

// --- Cursor ------------------------------------------------------------------------------------

void MemoryWindowView::setCursor(int column, int index, int digit)
{
    if (column != DataColumn && column != TextColumn)
        return;
    // A typed decimal number belongs to the item the cursor is on, so it must be written before
    // the index changes; afterwards it would go to the new item.
    if (m_cursorColumn == DataColumn && (index != m_cursorIndex || column != m_cursorColumn))
        commitDecimalEdit();
    m_cursorColumn = column;
    m_cursorIndex = std::clamp(index, 0, std::max(m_shownCount - 1, 0));
    m_cursorDigit = column == TextColumn ? 0 : std::clamp(digit, 0, m_itemWidth - 1);
    m_cursorShown = true;
    update();
}

void MemoryWindowView::startBlinking()
{
    m_cursorShown = true;
    // The flash time covers a full cycle, so each phase lasts half of it. If the platform has
    // blinking turned off, the timer is not started and the cursor stays visible.
    const int period = QApplication::cursorFlashTime() / 2;
    if (period > 0)
        m_blinkTimer.start(period);
    repaintCursorLine();
}

void MemoryWindowView::stopBlinking()
{
    m_blinkTimer.stop();
    if (m_cursorShown) {
        m_cursorShown = false;
        repaintCursorLine();
    }
}

void MemoryWindowView::repaintCursorLine()
{
    if (m_itemsPerLine <= 0 || m_cursorIndex >= m_shownCount)
        return;
    const int line = m_cursorIndex / m_itemsPerLine - m_firstLine;
    // The row just after the last full line is allowed, because paintEvent draws it in part.
    if (line < 0 || line > m_visibleLines)
        return;
    update(QRect(0, 1 + line * m_linePitch, width(), m_linePitch));
}

void MemoryWindowView::blinkCursor()
{
    if (!m_hasFocus || m_dragTimer.isActive())
        return;
    m_cursorShown = !m_cursorShown;
    repaintCursorLine();
}

void MemoryWindowView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_hasFocus = true;
    if (!m_dragTimer.isActive())
        startBlinking();
}

void MemoryWindowView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_hasFocus = false;
    // Leaving the view writes a number that was still being typed, just as moving the cursor does.
    commitDecimalEdit();
    stopBlinking();
}

void MemoryWindowView::ensureCursorVisible()
{
    if (m_itemsPerLine <= 0)
        return;
    const int line = m_cursorIndex / m_itemsPerLine;
    if (line < m_firstLine)
        vScrollBarValueChanged(line);
    else if (m_visibleLines > 0 && line >= m_firstLine + m_visibleLines)
        vScrollBarValueChanged(line - m_visibleLines + 1);
}

// Moves by digits or by whole items. Digit moves carry over into the neighbouring item: from digit
// 1 of a hex byte in item 5, one step right leads to digit 0 of item 6. A pending decimal number
// is written first.
void MemoryWindowView::moveCursor(int delta, bool byDigit)
{
    if (m_shownCount == 0)
        return;
    commitDecimalEdit();
    int index = m_cursorIndex;
    int digit = m_cursorDigit;
    if (byDigit && m_cursorColumn == DataColumn) {
        digit += delta;
        while (digit < 0) {
            digit += m_itemWidth;
            --index;
        }
        while (digit >= m_itemWidth) {
            digit -= m_itemWidth;
            ++index;
        }
    } else {
        index += delta;
    }
    // Past either end the cursor keeps its cell and the start address is asked to move by one
    // line. Index and digit are read again after the request, since new items arriving during it
    // may have limited them.
    if (index < 0) {
        moveStartAddressUpLine();
        index = m_cursorIndex;
        digit = m_cursorDigit;
    } else if (index >= m_shownCount) {
        moveStartAddressDownLine();
        index = m_cursorIndex;
        digit = m_cursorDigit;
    }
    setCursor(m_cursorColumn, index, digit);
    ensureCursorVisible();
}

void MemoryWindowView::writeItem(int shownIndex, quint32 value)
{
    const int index = bufferIndex(shownIndex);
    if (!isShown(index))
        return;
    // The slot gets the value by reference and may change it; whatever it leaves there is stored
    // in the buffer.
    uint written = value;
    emit entryChanged(itemAddress(shownIndex), written);
    // The slot may also have replaced the buffer, so the index is checked a second time before it
    // is used.
    if (!isShown(index))
        return;
    m_items[index].value = written;
    m_items[index].flags |= Read;
    update();
}

// Overwrites one digit of the item under the cursor and writes the item at once. With 3F and the
// cursor on the first digit, typing A gives AF. An item that was not read starts from zero.
void MemoryWindowView::editDigit(int digitValue)
{
    const int index = bufferIndex(m_cursorIndex);
    if (!isShown(index) || digitValue >= m_base)
        return;
    const Item &item = m_items[index];
    QString text = formatValue(item.flags & Read ? item.value : 0,
                               m_bytesPerItem,
                               false,
                               m_base,
                               true,
                               true,
                               m_itemWidth);
    text[m_cursorDigit] = QChar::fromLatin1("0123456789ABCDEF"[digitValue]);
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, m_base);
    // In octal the top digit can exceed the item size: 477 is 319, too much for one byte, so the
    // key is ignored.
    const quint64 limit = m_bytesPerItem == 4 ? 0xFFFFFFFFull : (1ull << (8 * m_bytesPerItem)) - 1;
    if (!ok || value > limit)
        return;
    writeItem(m_cursorIndex, quint32(value));
    moveCursor(1, true);
}

void MemoryWindowView::editCharacter(QChar character)
{
    const int index = bufferIndex(m_cursorIndex);
    if (!isShown(index))
        return;
    // The character fills the whole item, so typing A in a four-byte item writes 0x00000041.
    // One-byte items refuse codes above 0xFF.
    const quint32 code = character.unicode();
    if (m_bytesPerItem == 1 && code > 0xFF)
        return;
    writeItem(m_cursorIndex, code);
    moveCursor(1, false);
}

void MemoryWindowView::commitDecimalEdit()
{
    if (m_decimalEdit.isEmpty())
        return;
    // The pending text is emptied before the write, so a focus change or cursor move that happens
    // during the write finds nothing to commit again.
    const QString text = std::exchange(m_decimalEdit, QString());
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    const int bits = 8 * m_bytesPerItem;
    // Limits are computed in 64 bits, so that the full range of four-byte items fits. A signed
    // byte accepts -128 to 127 and an unsigned one 0 to 255. Anything else, including a lone minus
    // sign, is dropped and the old value shows again.
    const qint64 low = m_signed ? -(qint64(1) << (bits - 1)) : 0;
    const qint64 high = m_signed ? (qint64(1) << (bits - 1)) - 1 : (qint64(1) << bits) - 1;
    if (ok && value >= low && value <= high) {
        // Cuts a negative number to the item size, so -1 in a byte becomes 0xFF. Four-byte items
        // need their own case because shifting a 32-bit number by 32 is undefined.
        const quint32 mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        writeItem(m_cursorIndex, quint32(value) & mask);
    }
    update();
}

void MemoryWindowView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        if (m_selectionActive && m_selectionExtended)
            copySelection();
        else
            copyDisplay(false);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectShown();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        moveCursor(-1, true);
        return;
    case Qt::Key_Right:
        moveCursor(1, true);
        return;
    case Qt::Key_Up:
        moveCursor(-m_itemsPerLine, false);
        return;
    case Qt::Key_Down:
        moveCursor(m_itemsPerLine, false);
        return;
    case Qt::Key_PageUp:
        pageUp(true);
        return;
    case Qt::Key_PageDown:
        pageDown(true);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (m_columnMode == DataAndText)
            setCursor(m_cursorColumn == DataColumn ? TextColumn : DataColumn, m_cursorIndex, 0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitDecimalEdit();
        return;
    case Qt::Key_Escape:
        // Escape discards the typed number without writing it.
        m_decimalEdit.clear();
        update();
        return;
    case Qt::Key_Backspace:
        if (!m_decimalEdit.isEmpty()) {
            m_decimalEdit.chop(1);
            update();
        }
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Keys that give no single character, and typing into an empty view, go to the base class so
    // that a parent widget can handle them.
    if (typed.size() != 1 || m_shownCount == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QChar c = typed.at(0);
    if (m_cursorColumn == TextColumn) {
        if (c.isPrint())
            editCharacter(c);
        return;
    }
    // Decimal digits do not map to separate bits, so they are gathered here and written as one
    // number on Enter, on a cursor move or on loss of focus. A minus sign is accepted only as the
    // first character in signed format.
    if (m_decimal) {
        if ((c.isDigit() || (c == QLatin1Char('-') && m_signed && m_decimalEdit.isEmpty()))
            && m_decimalEdit.size() < m_itemWidth) {
            m_decimalEdit += c;
            update();
        }
        return;
    }
    const int digit = QString(c).toInt(nullptr, 16);
    // The conversion above returns 0 for a character that is not a hex digit. Without this test
    // any letter such as g would write a zero.
    const bool isDigit = c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c);
    if (isDigit)
        editDigit(digit);
}

// --- Mouse -------------------------------------------------------------------------------------

QPoint MemoryWindowView::cellAt(const QPoint &pixel) const
{
    const int x = pixel.x() - textLeft;
    const int y = pixel.y() - 1;
    // Negative distances are rounded away from zero, so with 8-pixel cells both -1 and -8 give
    // column -1. Plain division would give 0 and make the margin count as the first cell.
    const int column = m_firstColumn + (x < 0 ? -1 - (-x - 1) / m_charWidth : x / m_charWidth);
    const int line = m_firstLine + (y < 0 ? -1 - (-y - 1) / m_linePitch : y / m_linePitch);
    return QPoint(column, line);
}

void MemoryWindowView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = cellAt(event->pos());
    const Hit hit = hitTest(cell.x(), cell.y());
    if (hit.valid && hit.onCharacter) {
        if (m_columnMode == DataAndText || hit.column == m_cursorColumn)
            setCursor(hit.column, hit.item, hit.digit);
        const quint32 address = itemAddress(hit.item);
        // Shift keeps the start of the selection and moves its end. A plain click sets both ends
        // to the item but does not yet count as a selection to paint or copy.
        if (event->modifiers() & Qt::ShiftModifier && m_selectionActive) {
            m_selectionEnd = address;
            m_selectionExtended = true;
        } else {
            m_selectionStart = address;
            m_selectionEnd = address;
            m_selectionActive = true;
            m_selectionExtended = false;
        }
        update();
    }
    m_mousePosition = event->pos();
    // The cursor stays lit during a drag; the release starts the blinking again.
    m_blinkTimer.stop();
    m_cursorShown = true;
    m_dragTimer.start();
}

void MemoryWindowView::mouseMoveEvent(QMouseEvent *event)
{
    // Only stores the position. mouseTick evaluates it by timer, so scrolling goes on while the
    // pointer rests outside the lines.
    m_mousePosition = event->pos();
}

void MemoryWindowView::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    m_dragTimer.stop();
    if (m_hasFocus)
        startBlinking();
}

void MemoryWindowView::mouseTick()
{
    const int bpl = m_itemsPerLine * m_bytesPerItem;
    QPoint cell = cellAt(m_mousePosition);
    // A pointer held above or below the visible lines asks for a start address one line further at
    // each tick, with the direction reversed for descending orders.
    if (cell.y() < m_firstLine) {
        emit adjustStartAddress(m_descending ? bpl : -bpl);
        cell.setY(0);
    } else if (cell.y() >= m_firstLine + m_visibleLines) {
        emit adjustStartAddress(m_descending ? -bpl : bpl);
        cell.setY(std::max(lineCount() - 1, 0));
    }
    if (cell.x() < 0 || cell.x() >= totalColumns())
        return;
    if (cell.x() < m_firstColumn)
        hScrollBarValueChanged(cell.x());
    else if (cell.x() >= m_firstColumn + m_visibleColumns)
        hScrollBarValueChanged(cell.x() - m_visibleColumns + 1);
    if (cell.y() < m_firstLine)
        vScrollBarValueChanged(cell.y());
    else if (m_visibleLines > 0 && cell.y() >= m_firstLine + m_visibleLines)
        vScrollBarValueChanged(cell.y() - m_visibleLines + 1);
    const Hit hit = hitTest(cell.x(), cell.y());
    // A drag stays in the column the cursor is in, so crossing from the values into the characters
    // does not extend the selection.
    if (!hit.valid || !hit.onCharacter || hit.column != m_cursorColumn)
        return;
    m_cursorIndex = hit.item;
    m_cursorDigit = hit.digit;
    m_selectionEnd = itemAddress(hit.item);
    m_selectionExtended = true;
    update();
}

// --- Painting ----------------------------------------------------------------------------------

void MemoryWindowView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int x0 = textLeft - m_firstColumn * m_charWidth;
    if (m_showMessage) {
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(textLeft, 1 + metrics.ascent(), m_message);
        return;
    }
    const int w1 = m_itemWidth + 1;
    const int groups = m_groupSize ? (m_itemsPerLine - 1) / m_groupSize : 0;
    const int dataStart = m_addressWidth + 2;
    const int textStart
            = dataStart + (m_columnMode == TextOnly ? 0 : m_itemsPerLine * w1 + 1 + groups);
    // Cell of the first digit of item j, including the group gaps before it. With 8 address digits
    // and hex bytes in groups of 8, item 9 starts at 10 + 27 + 1 = 38.
    const auto dataColumnOf = [&](int j) {
        return dataStart + j * w1 + (m_groupSize ? j / m_groupSize : 0);
    };
    const quint32 selectionLow = std::min(m_selectionStart, m_selectionEnd);
    const quint32 selectionHigh = std::max(m_selectionStart, m_selectionEnd);
    const bool selecting = m_selectionActive && m_selectionExtended;
    const QColor highlight = colours.color(QPalette::Highlight);
    const QColor addressColour = addressColor(colours);
    const int lines = lineCount();
    // Goes one row beyond the full lines, so that a partly visible line at the bottom is drawn
    // too.
    for (int row = 0; row <= m_visibleLines; ++row) {
        const int line = m_firstLine + row;
        if (line >= lines)
            break;
        const int y = 1 + row * m_linePitch;
        const int first = line * m_itemsPerLine;
        const int count = std::min(m_itemsPerLine, m_shownCount - first);
        for (int j = 0; j < count; ++j) {
            const int shown = first + j;
            const quint32 address = itemAddress(shown);
            // The translucent fill goes down before the text, which would otherwise be tinted by
            // it.
            if (selecting && address >= selectionLow && address <= selectionHigh) {
                QColor fill = highlight;
                fill.setAlpha(90);
                if (m_columnMode != TextOnly)
                    painter.fillRect(x0 + dataColumnOf(j) * m_charWidth,
                                     y,
                                     m_itemWidth * m_charWidth,
                                     m_linePitch,
                                     fill);
                if (m_columnMode != DataOnly)
                    painter.fillRect(
                            x0 + (textStart + j) * m_charWidth, y, m_charWidth, m_linePitch, fill);
            }
        }
        const QString text = lineText(line);
        painter.setPen(addressColour);
        painter.drawText(x0, y + metrics.ascent(), text.left(m_addressWidth));
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(x0 + dataStart * m_charWidth, y + metrics.ascent(), text.mid(dataStart));
        // The cursor is painted last, over the finished line: its cell is filled and the one
        // character in it is drawn again in the highlight text colour.
        if (m_cursorShown && m_hasFocus && m_cursorIndex >= first
            && m_cursorIndex < first + count) {
            const int j = m_cursorIndex - first;
            const int column = m_cursorColumn == TextColumn ? textStart + j
                                                            : dataColumnOf(j) + m_cursorDigit;
            const QRect cell(x0 + column * m_charWidth, y, m_charWidth, m_linePitch);
            painter.fillRect(cell, highlight);
            painter.setPen(colours.color(QPalette::HighlightedText));
            painter.drawText(cell.x(), y + metrics.ascent(), text.mid(column, 1));
        }
    }
}
