/*
 * Shows a file as rows of 16 bytes and turns keys, mouse and scroll bars into calls on m_model,
 * which holds the bytes, caret, selection and undo records. Most commands run the same path:
 * change the model, call refresh() so that the vertical bar takes over the model's top row, then
 * emit finished. Painting and hit testing share one geometry, hexX() and textX() shifted by the
 * horizontal bar's value, so a change to one must be matched in the other. Loading swaps the
 * model's source only after the new file has passed its checks, and saving drops the undo records
 * and reports through EditorSaveNotices.
 */
#include "editors/binary/binaryedit.h"

#include "compat/q3action.h"
#include "editcore/documentfile.h"
#include "editcore/filebinaryedit.h"
#include "editors/binary/binaryeditfinddialog.h"
#include "editors/binary/binaryeditgotodialog.h"
#include "editors/binary/binaryeditpastedialog.h"
#include "editors/editorsavenotices.h"
#include "foundation/service.h"
#include "foundation/textutils.h"
#include "foundation/trace.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int AddressDigits = 8;
// These bits lie above those of the Qt::Key values, so key and modifiers fit into one int without
// overlap: Shift+Left is 0x01000012 | 0x02000000 = 0x03000012.
constexpr int ShiftBit = 0x02000000;
constexpr int ControlBit = 0x04000000;
constexpr int AltBit = 0x08000000;

void showWarning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.exec();
}

std::unique_ptr<BinaryEditInterface> fileSource(const Path &file)
{
    auto source = std::make_unique<FileBinaryEdit>(file);
    // A writable file may grow; a read-only one stays fixed-size.
    source->setFixedSize(false);
    return source;
}

} // namespace

// One pointer shared by all editors: replacing it changes the warnings of each of them until it is
// put back.
void (*BinaryEdit::warn)(QWidget *, const QString &, const QString &) = showWarning;

BinaryEdit::BinaryEdit(QWidget *parent, const char *name, Qt::WindowFlags flags, const Path &file)
    : QWidget(parent, flags)
    , m_model(fileSource(file))
{
    Q_UNUSED(name)
    setObjectName(QStringLiteral("$ide_binary_edit"));
    setWindowTitle(captionText(file.fileName()));
    // Qt no longer clears the widget before a paint, so paintEvent must cover the whole area
    // itself or old pixels stay behind.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // "Monospace" is the system's alias of its fixed-pitch face.
    QFont font(QStringLiteral("Monospace"),
               QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSize());
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
    const QFontMetrics metrics(font);
    m_lineSpacing = metrics.lineSpacing();
    // The cells are as wide as a blank; should the face not be of fixed pitch after all, as
    // wide as its widest hex digit, so that digits never overlap.
    m_characterWidth = 1;
    for (QChar c : QStringLiteral(" 0123456789ABCDEF"))
        m_characterWidth = std::max(m_characterWidth, metrics.horizontalAdvance(c));
    // Never 0, because paintEvent, updateRows and hitTest divide by it.
    m_fontHeight = std::max(metrics.height(), 1);
    m_ascent = metrics.ascent();
    setFocusPolicy(Qt::StrongFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->resize(16, 40);
    // The bar counts rows, not bytes, so an int lasts for about 32 GiB of data; the maximum is
    // clamped beyond that.
    m_scrollBar->setRange(0, int(std::min<qint64>(m_model.lastRow(), INT_MAX)));
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &BinaryEdit::setTopLine);
    m_scrollBar->show();
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalBar->hide();
    // A repaint is enough: paintEvent and hitTest read the bar's value afresh, and no copy of it
    // is kept.
    connect(m_horizontalBar, &QScrollBar::valueChanged, this, [this] { update(); });

    m_extendFileAction = new Q3Action(QStringLiteral("Toggle Extend File"),
                                      QIcon(),
                                      QStringLiteral("Toggle Extend File"),
                                      QKeySequence(Qt::CTRL + Qt::Key_E),
                                      this,
                                      "edit-toggle-extend-file",
                                      true);
    connect(m_extendFileAction, &Q3Action::activated, this, &BinaryEdit::toggleExtendFile);
    m_textHexAction = new Q3Action(QStringLiteral("Toggle Text Hex"),
                                   QIcon(),
                                   QStringLiteral("Toggle Text input mode"),
                                   QKeySequence(Qt::CTRL + Qt::Key_T),
                                   this,
                                   "edit-toggle-text-hex",
                                   true);
    connect(m_textHexAction, &Q3Action::activated, this, &BinaryEdit::toggleTextHex);
    m_goToLineAction = new Q3Action(QStringLiteral("Go to Line"),
                                    QIcon(),
                                    QStringLiteral("&Go to Line"),
                                    QKeySequence(Qt::CTRL + Qt::Key_G),
                                    this,
                                    "edit-go-to-line");
    connect(m_goToLineAction, &Q3Action::activated, this, &BinaryEdit::gotoLine);

    // Single shot, since blink() starts it anew each time and so picks up a change of the system's
    // flash time.
    m_blinkTimer.setSingleShot(true);
    connect(&m_blinkTimer, &QTimer::timeout, this, &BinaryEdit::blink);
    restartBlink();
}

BinaryEdit::~BinaryEdit() = default;

int BinaryEdit::hexX(int byteInRow) const
{
    // Each byte takes three cells, two digits and a blank. With 8 pixel cells byte 0 starts at 8 *
    // 8 + 35 = 99 and byte 1 at 8 * 11 + 35 = 123.
    return m_characterWidth * (AddressDigits + 3 * byteInRow) + 35;
}

int BinaryEdit::textX(int byteInRow) const
{
    // The 48 cells are the hex column's 16 * 3. With 8 pixel cells the first character starts at 8
    // * 56 + 50 = 498, clear of the last hex digit, which ends at 475.
    return m_characterWidth * (AddressDigits + 48 + byteInRow) + 50;
}

void BinaryEdit::setSelection(qint64 offset)
{
    m_model.setCaretOffset(offset);
    // Another window shows a place this way: the caret marks it until the blinking takes over.
    m_caretShown = true;
    showCaretColumn();
    refresh();
}

int BinaryEdit::rowWidth() const
{
    // textX() of the byte after the last one is the right edge of the characters; one blank cell
    // and the 16 pixels of the vertical bar follow. With 8 pixel cells that is 626 + 8 + 16 = 650.
    return textX(BinaryEditModel::BytesPerRow) + m_characterWidth + 16;
}

void BinaryEdit::layoutScrollBars()
{
    const QRect area = contentsRect();
    // rowWidth() already includes the vertical bar, so a 500 pixel wide area with 8 pixel cells
    // gives a range of 150, which brings the last character out from under that bar.
    const int overflow = rowWidth() - area.width();
    const int barHeight = 16;
    // An area no higher than the bar itself has no room for it, so the columns then stay
    // unscrolled even if they do not fit.
    if (overflow > 0 && area.height() > barHeight) {
        m_horizontalBar->setGeometry(area.left(),
                                     area.bottom() - barHeight + 1,
                                     std::max(area.width() - 16, 0),
                                     barHeight);
        m_horizontalBar->setRange(0, overflow);
        m_horizontalBar->setPageStep(std::max(area.width() - 16, 1));
        m_horizontalBar->setSingleStep(m_characterWidth);
        m_horizontalBar->show();
        // QRect::right() is the last pixel inside the rectangle, so the 16 pixel bar starts at
        // right() - 15.
        m_scrollBar->setGeometry(area.right() - 15, area.top(), 16, area.height() - barHeight);
    } else {
        m_horizontalBar->hide();
        // The empty range also pulls the value back to 0, which paintEvent and hitTest use as
        // their shift even while the bar is hidden.
        m_horizontalBar->setRange(0, 0);
        m_scrollBar->setGeometry(area.right() - 15, area.top(), 16, area.height());
    }
}

void BinaryEdit::showCaretColumn()
{
    if (m_horizontalBar->maximum() == 0)
        return;
    // The caret's place within its row, 0 to 15; only the column matters here, not the row.
    const int v = int(m_model.caretOffset() % BinaryEditModel::BytesPerRow);
    const int left = m_model.inTextColumn() ? textX(v) : hexX(v);
    const int right = left + (m_model.inTextColumn() ? 1 : 2) * m_characterWidth;
    const int shown = contentsRect().width() - 16;
    QScrollBar *bar = m_horizontalBar;
    // Either way one cell of margin is left beside the caret. With 8 pixel cells and a width of
    // 500, 484 pixels are usable; character 15 ends at 626, so the bar goes to 626 - 484 + 8 =
    // 150, its maximum.
    if (left < bar->value())
        bar->setValue(left - m_characterWidth);
    else if (right > bar->value() + shown)
        bar->setValue(right - shown + m_characterWidth);
}

void BinaryEdit::setHighlightedOffsets(const std::vector<qint64> &offsets)
{
    m_highlighted = offsets;
    update();
}

void BinaryEdit::setShadeBlockSize(int bytes)
{
    // A negative size counts as 0, no shading; paintEvent divides by the size only when it is
    // above 0.
    m_shadeBlockSize = std::max(bytes, 0);
    update();
}

void BinaryEdit::refresh()
{
    {
        // Without the blocker a new maximum or value would call setTopLine(), which would write
        // the bar's possibly clamped row back into the model and run refresh() again.
        const QSignalBlocker blocker(m_scrollBar);
        m_scrollBar->setMaximum(int(std::min<qint64>(m_model.lastRow(), INT_MAX)));
        m_scrollBar->setValue(
                int(std::min<qint64>(m_model.topOffset() / BinaryEditModel::BytesPerRow, INT_MAX)));
    }
    update();
}

void BinaryEdit::restartBlink()
{
    // The flash time covers a whole on and off cycle, so each phase lasts half: 1000 ms gives 500.
    // At 0 or less the timer is not started and the caret stays as it is.
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0)
        m_blinkTimer.start(flash / 2);
}

void BinaryEdit::blink()
{
    // Without focus the timer keeps running but leaves the caret alone, so one shown by
    // setSelection() stays visible in an editor that has no focus.
    if (m_focusCount != 0) {
        m_caretShown = !m_caretShown;
        update();
    }
    restartBlink();
}

void BinaryEdit::updateRows()
{
    // isVisibleTo() also counts the bar while the editor itself is not on screen yet; isVisible()
    // would be false then and give a row too many.
    const int bar = m_horizontalBar->isVisibleTo(this) ? m_horizontalBar->height() : 0;
    // Only whole rows count here, while paintEvent draws one more for the cut-off row at the
    // bottom.
    m_model.setVisibleRows(std::max(contentsRect().height() - bar, 0) / m_fontHeight);
}

// Painting ------------------------------------------------------------------------------------

void BinaryEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    // Done before the shift below, so that the white covers the visible area however far the
    // columns are scrolled.
    painter.fillRect(area, Qt::white);
    // A widget narrower than a row shows its columns scrolled by the horizontal bar.
    painter.translate(-m_horizontalBar->value(), 0);
    const int cw = m_characterWidth;
    // After the shift the visible right edge lies further along by the bar's value, so bands and
    // lines across the width must be longer by as much.
    const int span = area.width() + m_horizontalBar->value();
    const int addressWidth = AddressDigits * cw + 15;
    painter.fillRect(QRect(area.left(), area.top(), addressWidth + 1, area.height()),
                     palette().color(QPalette::Midlight));
    painter.setFont(font());

    const BinaryEditInterface &data = m_model.source();
    const qint64 size = data.size();
    // The extra row fills the rest at the bottom: 250 pixels with rows of 16 hold 15 whole rows,
    // and 16 are drawn.
    const int rows = area.height() / m_fontHeight + 1;
    const qint64 selectionStart = m_model.selectionStart();
    // The selection's end is exclusive and may lie past the data; this is the last selected byte
    // that exists. For bytes 4 to 7 the end is 8 and this is 7.
    const qint64 selectionLast = std::min(m_model.selectionEnd(), size) - 1;
    const bool selected = m_model.hasSelection() && selectionLast >= selectionStart;
    const QColor mid = palette().color(QPalette::Mid);

    for (int row = 0; row < rows; ++row) {
        const qint64 first = m_model.topOffset() + qint64(row) * BinaryEditModel::BytesPerRow;
        const int top = area.top() + row * m_fontHeight;
        const int left = area.left();
        // The row's first offset decides for the whole row. With a block size of 512, the rows
        // from 512 to 1023 are shaded and those from 1024 are plain again.
        if (m_shadeBlockSize > 0 && (first / m_shadeBlockSize) % 2 == 1) {
            painter.fillRect(QRect(left + addressWidth + 2, top, span, m_fontHeight),
                             QColor(0xf4, 0xf4, 0xf4));
        }
        if (m_shadeBlockSize > 0 && row > 0 && first % m_shadeBlockSize == 0) {
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(area.left(), top, area.left() + span - 1, top);
        }
        // A row starting exactly at the end is still drawn: with 32 bytes, row 0x20 has an address
        // and no bytes, and gives the caret a place behind the last byte.
        if (first > size)
            continue;
        // Padding does not cut longer numbers, so offsets from 4 GiB on take nine digits; the x
        // position below then moves left by half a cell to keep the address centred.
        const QString address = QString::number(first, 16).toUpper().rightJustified(
                AddressDigits, QLatin1Char('0'));
        painter.setPen(Qt::darkGray);
        painter.drawText(left + (AddressDigits * cw - address.size() * cw + 15) / 2 + 3,
                         top + m_ascent,
                         address);

        // The selection band over the hex digits and the characters.
        if (selected && selectionLast >= first
            && selectionStart < first + BinaryEditModel::BytesPerRow) {
            // Clips the selection to this row and makes it relative: for bytes 10 to 40, the row
            // at 16 gets 0 to 15 and the row at 32 gets 0 to 8.
            const int from = int(std::max(selectionStart, first) - first);
            const int to = int(std::min(selectionLast, first + 15) - first);
            const QColor band = palette().color(QPalette::Midlight);
            // The band reaches half a cell beyond the digits on both sides. For one byte with 8
            // pixel cells it is 16 + 4 + 4 = 24 pixels wide.
            painter.fillRect(QRect(left + hexX(from) - cw / 2,
                                   top,
                                   hexX(to) + 2 * cw + cw / 2 - hexX(from) + cw / 2,
                                   m_lineSpacing),
                             band);
            painter.fillRect(
                    QRect(left + textX(from), top, textX(to) + cw - textX(from), m_lineSpacing),
                    band);
        }

        char bytes[BinaryEditModel::BytesPerRow];
        // Never negative, as rows beyond the size were skipped above; it is 0 for the row that
        // starts at the end, and then nothing is read.
        const qint64 inRow = std::min<qint64>(BinaryEditModel::BytesPerRow, size - first);
        // May be less than inRow when a read falls short. The array is not initialised, so only
        // bytes below this count may be looked at; the rest are shown as dots.
        const qint64 readable = inRow > 0 ? data.read(first, bytes, inRow) : 0;
        for (int v = 0; v < BinaryEditModel::BytesPerRow; ++v) {
            const qint64 offset = first + v;
            // Searched for each cell and placed before the end-of-data test, so a long list slows
            // painting, and an offset behind the last byte is marked too if its row is drawn.
            if (std::find(m_highlighted.begin(), m_highlighted.end(), offset)
                != m_highlighted.end()) {
                painter.fillRect(QRect(left + hexX(v), top, 2 * cw, m_fontHeight), Qt::cyan);
            }
            if (v >= inRow)
                continue;
            painter.setPen(Qt::black);
            if (v < readable) {
                const uchar value = uchar(bytes[v]);
                painter.drawText(
                        left + hexX(v),
                        top + m_ascent,
                        QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0')));
                const QChar character = QChar::fromLatin1(char(value));
                // Only printable ASCII is shown as itself; control bytes and those from 0x7f up
                // become a dot, so 0x41 gives "A" and 0x0A gives ".".
                painter.drawText(left + textX(v),
                                 top + m_ascent,
                                 value >= 0x20 && value < 0x7f ? QString(character)
                                                               : QStringLiteral("."));
            } else {
                painter.drawText(left + hexX(v), top + m_ascent, QStringLiteral(".."));
                painter.drawText(left + textX(v), top + m_ascent, QStringLiteral("."));
            }
        }

        // The caret: a filled cell in the column that takes typing, an outline in the other.
        const qint64 caret = m_model.caretOffset();
        if (m_caretShown && caret >= first && caret < first + BinaryEditModel::BytesPerRow) {
            const int v = int(caret - first);
            const QRect hexCell(left + hexX(v), top, 2 * cw, m_fontHeight);
            const QRect textCell(left + textX(v), top, cw, m_fontHeight);
            // Translucent, so that the digit under the caret stays readable.
            QColor cell = mid;
            cell.setAlpha(150);
            if (m_model.inTextColumn()) {
                painter.fillRect(textCell, cell);
            } else {
                // In the hex column only the digit that typing will change is filled: the first
                // cell for the high nibble, the one after it for the low.
                painter.fillRect(QRect(hexCell.left() + (m_model.onHighNibble() ? 0 : cw),
                                       top,
                                       cw,
                                       m_fontHeight),
                                 cell);
            }
            painter.setPen(mid);
            // drawRect() with a one pixel pen covers one pixel more than the rectangle each way,
            // so the outline is shrunk to stay within its cell.
            painter.drawRect((m_model.inTextColumn() ? hexCell : textCell).adjusted(0, 0, -1, -1));
        }
    }
}

// Keys ----------------------------------------------------------------------------------------

bool BinaryEdit::runKeyCommand(int key)
{
    // The key comes with its modifier bits, and a case matches only the exact combination. No case
    // has AltBit, so keys with Alt go to the default and are treated as typing.
    BinaryEditModel &m = m_model;
    switch (key) {
    case Qt::Key_Backspace:
        // deleteBack(), del() and paste() emit finished themselves and keyPressEvent emits it
        // again, so receivers must stand being called twice for one key.
        deleteBack();
        break;
    case Qt::Key_Delete:
        del();
        break;
    case ControlBit | Qt::Key_Down:
        scrollWindow(1);
        break;
    case ControlBit | Qt::Key_Up:
        scrollWindow(-1);
        break;
    case Qt::Key_Home:
        m.lineStart();
        break;
    case ShiftBit | Qt::Key_Home:
        m.lineStart(true);
        break;
    case Qt::Key_End:
        m.lineEnd();
        break;
    case ShiftBit | Qt::Key_End:
        m.lineEnd(true);
        break;
    case ControlBit | Qt::Key_Home:
        m.documentStart();
        break;
    case ControlBit | ShiftBit | Qt::Key_Home:
        m.documentStart(true);
        break;
    case ControlBit | Qt::Key_End:
        m.documentEnd();
        break;
    case ControlBit | ShiftBit | Qt::Key_End:
        m.documentEnd(true);
        break;
    case ControlBit | Qt::Key_Left:
        m.wordLeft();
        break;
    case ControlBit | ShiftBit | Qt::Key_Left:
        m.wordLeft(true);
        break;
    case ControlBit | Qt::Key_Right:
        m.wordRight();
        break;
    case ControlBit | ShiftBit | Qt::Key_Right:
        m.wordRight(true);
        break;
    case Qt::Key_Left:
        m.charLeft();
        break;
    case ShiftBit | Qt::Key_Left:
        m.charLeftExtend();
        break;
    case Qt::Key_Right:
        m.charRight();
        break;
    case ShiftBit | Qt::Key_Right:
        m.charRightExtend();
        break;
    case Qt::Key_Up:
        m.lineUp();
        break;
    case ShiftBit | Qt::Key_Up:
        m.lineUp(true);
        break;
    case Qt::Key_Down:
        m.lineDown();
        break;
    case ShiftBit | Qt::Key_Down:
        m.lineDown(true);
        break;
    case Qt::Key_PageUp:
        m.pageUp();
        break;
    case ControlBit | Qt::Key_PageUp:
        m.sectorUp();
        break;
    case Qt::Key_PageDown:
        m.pageDown();
        break;
    case ControlBit | Qt::Key_PageDown:
        m.sectorDown();
        break;
    // These combinations do nothing but count as handled, so they are neither typed nor passed on
    // to the parent widget.
    case ShiftBit | Qt::Key_PageUp:
    case ShiftBit | Qt::Key_PageDown:
    case ControlBit | ShiftBit | Qt::Key_PageUp:
    case ControlBit | ShiftBit | Qt::Key_PageDown:
        break;
    case Qt::Key_Insert:
        toggleOverwrite();
        break;
    case ShiftBit | Qt::Key_Insert:
    case ControlBit | Qt::Key_V:
        paste();
        break;
    default:
        return false;
    }
    return true;
}

void BinaryEdit::keyPressEvent(QKeyEvent *event)
{
    // Only these three modifiers are folded in. The keypad modifier is left out, so arrows on the
    // keypad match the same cases as the others.
    int key = event->key();
    if (event->modifiers() & Qt::ShiftModifier)
        key |= ShiftBit;
    if (event->modifiers() & Qt::ControlModifier)
        key |= ControlBit;
    if (event->modifiers() & Qt::AltModifier)
        key |= AltBit;
    if (runKeyCommand(key)) {
        event->accept();
        // Shows the caret at once and starts a fresh phase below, so that it does not vanish while
        // a key is held down to move it.
        m_caretShown = true;
        showCaretColumn();
        refresh();
        restartBlink();
        emit finished();
        return;
    }
    // Commands come first, so only keys without one reach the model as typing, and only with the
    // first character of their text. An ignored event goes on to the parent widget.
    const QString text = event->text();
    if (m_model.source().isReadOnly() || text.isEmpty()
        || !m_model.typeCharacter(text.at(0).unicode())) {
        event->ignore();
        return;
    }
    event->accept();
    showCaretColumn();
    refresh();
    emit finished();
}

// The mouse -----------------------------------------------------------------------------------

bool BinaryEdit::hitTest(const QPoint &point, Hit *hit) const
{
    const QRect area = contentsRect();
    const int cw = m_characterWidth;
    // Adds back the shift that paintEvent applied, so the tests below work in the same coordinates
    // as hexX() and textX().
    const int x = point.x() - area.left() + m_horizontalBar->value();
    const int y = point.y() - area.top();
    if (y < 0)
        return false;
    const int hexStart = hexX(0);
    const int textStart = textX(0);
    int byte = 0;
    // 47 cells are 16 * 3 less the blank after the last byte. With 8 pixel cells, x = 130 is 31
    // pixels in: byte 31 / 24 = 1, digit (31 / 8) % 3 = 0, its high digit.
    if (x >= hexStart && x < hexStart + 47 * cw) {
        const int distance = x - hexStart;
        byte = distance / (3 * cw);
        hit->textColumn = false;
        hit->digit = (distance / cw) % 3;
    } else if (x >= textStart && x < textStart + 16 * cw) {
        byte = (x - textStart) / cw;
        hit->textColumn = true;
        hit->digit = 0;
    } else {
        return false;
    }
    // Only points above the top are refused. One below the bottom edge gives a later row, and the
    // offset is not checked against the size of the data here.
    hit->offset = m_model.topOffset() + qint64(y / m_fontHeight) * BinaryEditModel::BytesPerRow
                  + std::min(byte, 15);
    return true;
}

void BinaryEdit::mousePressEvent(QMouseEvent *event)
{
    Hit hit;
    if (event->button() != Qt::LeftButton || !hitTest(event->pos(), &hit))
        return;
    m_model.setTextColumn(hit.textColumn);
    m_caretShown = true;
    if (event->modifiers() & Qt::ShiftModifier)
        m_model.extendCaretTo(hit.offset);
    else
        m_model.setCaretOffset(hit.offset);
    // Set after the move, so that the clicked digit decides. The low digit and the blank after it
    // both put the caret on the low nibble; a click on a character counts as digit 0.
    m_model.setHighNibble(hit.digit == 0);
    refresh();
    emit finished();
}

void BinaryEdit::mouseMoveEvent(QMouseEvent *event)
{
    Hit hit;
    if (event->buttons() == Qt::NoButton || !hitTest(event->pos(), &hit))
        return;
    m_caretShown = true;
    // The typing column stays the one that was pressed, even when the drag crosses into the other.
    m_model.extendCaretTo(hit.offset);
    refresh();
    emit finished();
}

void BinaryEdit::mouseReleaseEvent(QMouseEvent *event)
{
    Hit hit;
    if (event->button() != Qt::LeftButton || !hitTest(event->pos(), &hit))
        return;
    m_model.extendCaretTo(hit.offset);
    refresh();
    emit finished();
}

void BinaryEdit::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 for one notch of an ordinary wheel. One notch away from the user lowers the
    // bar by 3 rows, and its valueChanged signal moves the model through setTopLine().
    const int notches = event->angleDelta().y() / 120;
    m_scrollBar->setValue(m_scrollBar->value() - 3 * notches);
    // A sideways turn scrolls the columns of a narrow editor.
    const int sideways = event->angleDelta().x() / 120;
    if (sideways != 0)
        m_horizontalBar->setValue(m_horizontalBar->value() - 3 * sideways * m_characterWidth);
    event->accept();
}

void BinaryEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Must come before updateRows(), which takes the height of the horizontal bar off if this call
    // shows it.
    layoutScrollBars();
    updateRows();
}

void BinaryEdit::focusInEvent(QFocusEvent *event)
{
    ++m_focusCount;
    QWidget::focusInEvent(event);
    // Starts hidden; the next tick of the blink timer shows it, now that the count is no longer 0.
    m_caretShown = false;
    update();
    // The count goes back to 0 on focus out, so a repeated focus-in without one in between does
    // not emit the signal again.
    if (m_focusCount == 1)
        emit editorFocused();
}

void BinaryEdit::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_focusCount = 0;
    // While a popup such as the context menu is open the caret stays as it was, so the user still
    // sees the place the menu was opened for.
    if (!QApplication::activePopupWidget()) {
        m_caretShown = false;
        update();
    }
}

void BinaryEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *extend = menu.addAction(QStringLiteral("Toggle Extend File"));
    extend->setCheckable(true);
    extend->setChecked(!m_model.source().isFixedSize());
    menu.addSeparator();
    QAction *textHex = menu.addAction(QStringLiteral("Toggle Text input mode"));
    textHex->setCheckable(true);
    textHex->setChecked(m_model.inTextColumn());
    // Null when the menu is dismissed, which matches neither action and changes nothing.
    QAction *chosen = menu.exec(event->globalPos());
    if (chosen == extend)
        toggleExtendFile();
    else if (chosen == textHex)
        toggleTextHex();
    event->accept();
}

void BinaryEdit::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}

// Commands ------------------------------------------------------------------------------------

void BinaryEdit::setData(const QByteArray &bytes)
{
    m_model.source().setData(bytes);
    // The undo records describe edits to the bytes just replaced and would not fit the new ones.
    m_model.clearUndo();
    m_model.goToOffset(0);
    m_model.setHighNibble(true);
    refresh();
    emit finished();
}

void BinaryEdit::undo()
{
    m_model.undo();
    refresh();
    emit finished();
}

void BinaryEdit::redo()
{
    m_model.redo();
    refresh();
    emit finished();
}

void BinaryEdit::paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || mime->formats().isEmpty())
        return;
    QString format;
    {
        BinaryEditPasteDialog dialog(this, "popup", mime->formats(), &format);
        // The dialog writes the chosen format through the pointer given to it; cancelling leaves
        // the data untouched.
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The clipboard may have changed while the dialog was open.
    mime = QApplication::clipboard()->mimeData();
    // The format's raw bytes are inserted without any conversion. If the clipboard no longer
    // offers it, the array is empty and nothing happens.
    const QByteArray bytes = mime ? mime->data(format) : QByteArray();
    if (bytes.isEmpty())
        return;
    m_model.paste(bytes);
    refresh();
    emit finished();
}

void BinaryEdit::selectAll()
{
    m_model.selectAll();
    refresh();
    emit finished();
}

void BinaryEdit::del()
{
    m_model.deleteForward();
    refresh();
    emit finished();
}

void BinaryEdit::deleteBack()
{
    m_model.deleteBack();
    refresh();
    emit finished();
}

void BinaryEdit::bookmarkToggle()
{
    m_model.bookmarkToggle();
    update();
}

void BinaryEdit::bookmarkNext()
{
    m_model.bookmarkNext();
    refresh();
}

void BinaryEdit::bookmarkPrev()
{
    m_model.bookmarkPrevious();
    refresh();
}

void BinaryEdit::bookmarkFirst()
{
    m_model.bookmarkFirst();
    refresh();
}

void BinaryEdit::bookmarkLast()
{
    m_model.bookmarkLast();
    refresh();
}

void BinaryEdit::bookmarkClearAll()
{
    m_model.bookmarkClearAll();
    update();
}

void BinaryEdit::scrollWindow(int rows)
{
    m_model.scrollRows(rows);
    refresh();
}

void BinaryEdit::setTopLine(int row)
{
    // Ends here if the model already stands on that row. The product is taken in 64 bits, since an
    // int would overflow from row 134217728 on.
    if (m_model.topOffset() == qint64(row) * BinaryEditModel::BytesPerRow)
        return;
    m_model.setTopRow(row);
    refresh();
}

void BinaryEdit::toggleTextHex()
{
    m_model.toggleTextColumn();
    update();
}

void BinaryEdit::toggleReadOnly()
{
    m_model.toggleReadOnly();
    update();
}

void BinaryEdit::toggleOverwrite()
{
    // The mode is static in the model, so this switches it for all binary editors, though only
    // this one is repainted.
    BinaryEditModel::setInsertMode(!BinaryEditModel::insertMode());
    update();
}

void BinaryEdit::toggleExtendFile()
{
    m_model.toggleExtendFile();
    update();
}

void BinaryEdit::find()
{
    BinaryEditFindDialog dialog(this);
    dialog.exec();
}

void BinaryEdit::gotoLine()
{
    // The dialog takes ints, so its limits stop at INT_MAX for larger files. For 100 bytes the
    // last offset is 99 and the row count 99 / 16 + 1 = 7; empty data gives 0 and 1.
    const qint64 last = std::min<qint64>(m_model.source().size() - 1, INT_MAX);
    BinaryEditGotoDialog dialog(
            this, "popup", int(std::max<qint64>(last, 0)), int(std::max<qint64>(last, 0) / 16 + 1));
    dialog.exec();
}

void BinaryEdit::findAddress(uint offset)
{
    m_model.goToOffset(offset);
    refresh();
    emit finished();
}

void BinaryEdit::findNextValue(uint value)
{
    // Searches for a single byte and drops the higher bits: 0x141 looks for 0x41.
    m_model.findNext(QByteArray(1, char(value & 0xff)));
    refresh();
    emit finished();
}

void BinaryEdit::findNextValue(const QString &text)
{
    // Only a null string repeats the model's last search, which is what findNext() passes; an
    // empty but non-null one is handed on as search text. Text is matched as one byte per Latin-1
    // character.
    if (text.isNull())
        m_model.findNext();
    else
        m_model.findNext(text.toLatin1());
    refresh();
    emit finished();
}

void BinaryEdit::findNext()
{
    findNextValue(QString());
}

// Edit ----------------------------------------------------------------------------------------

Path BinaryEdit::fileName() const
{
    return m_model.source().path();
}

// Does nothing, because the modified state is kept by the source, where isModified() and
// resetModified() go directly.
void BinaryEdit::setModState(ModState, bool) {}

bool BinaryEdit::isModified() const
{
    return m_model.source().isModified();
}

bool BinaryEdit::isReadOnly() const
{
    return m_model.source().isReadOnly();
}

void BinaryEdit::resetModified()
{
    m_model.source().clearModified();
}

QString BinaryEdit::statusText() const
{
    return m_model.statusText();
}

void BinaryEdit::setTitle(const QString &title)
{
    setWindowTitle(captionText(title));
}

bool BinaryEdit::isActionEnabled(int command) const
{
    // A fixed set of command numbers: the answer does not depend on the selection, the undo
    // records or whether the file is read-only.
    static const int enabled[]
            = {2, 3, 7, 8, 17, 30, 41, 42, 48, 51, 54, 56, 66, 68, 77, 79, 81, 84};
    return std::find(std::begin(enabled), std::end(enabled), command) != std::end(enabled);
}

bool BinaryEdit::loadFile(const Path &file)
{
    // Built apart from the model, so that a file that fails the checks below leaves the present
    // data, caret and title as they are.
    auto source = std::make_unique<FileBinaryEdit>(file);
    if (!source->isOpen()) {
        if (traceLevelMask & 1)
            traceMessage("error", 1, "Can't open %s for reading", qPrintable(file.toString()));
        return false;
    }
    // An empty file is refused as well, without a trace message, so false does not always mean
    // that opening failed.
    if (source->size() == 0)
        return false;
    source->setFixedSize(false);
    m_model.setSource(std::move(source));
    setWindowTitle(captionText(file.fileName()));
    fileTime = QFileInfo(file.toString()).lastModified();
    m_caretShown = false;
    refresh();
    emit finished();
    return true;
}

bool BinaryEdit::save()
{
    BinaryEditInterface &data = m_model.source();
    // Data without a path cannot be written in place; the test comes first, so save() is not even
    // tried then.
    if (data.path().isEmpty() || !data.save()) {
        warn(this,
             QStringLiteral("Save Warning"),
             QStringLiteral("Can not save file!\nTry Save As."));
        return false;
    }
    // Read again because writing changed it; with the old time, the editor's own save would look
    // like a change from outside. It is set before the notice goes out, so receivers find it up to
    // date.
    fileTime = QFileInfo(data.path().toString()).lastModified();
    // Undo does not reach back past a save.
    m_model.clearUndo();
    Service<EditorSaveNotices>::get().fileSaved(data.path());
    emit finished();
    return true;
}

bool BinaryEdit::saveAs(const Path &file)
{
    // On failure the title, the file time and the undo records stay as they were, and none of the
    // signals are sent.
    if (!m_model.source().saveAs(file)) {
        warn(this, QStringLiteral("Save Warning"), QStringLiteral("Can not save file!"));
        return false;
    }
    fileTime = QFileInfo(file.toString()).lastModified();
    setWindowTitle(captionText(file.fileName()));
    m_model.clearUndo();
    Service<EditorSaveNotices>::get().fileSaved(file);
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

bool BinaryEdit::saveAs()
{
    const QString chosen = QFileDialog::getSaveFileName(
            this, QStringLiteral("Choose a file"), QString(), QStringLiteral("*.bin"));
    if (chosen.isEmpty())
        return false;
    const QFileInfo info(chosen);
    // A new name or a writable file is saved at once; only an existing read-only file gets the
    // message below.
    if (!info.exists() || DocumentFile::isWritable(chosen))
        return saveAs(Path(chosen));
    QMessageBox box(QMessageBox::Warning,
                    info.fileName() + QStringLiteral(" read-only"),
                    chosen
                            + QStringLiteral("\n\nThis file exists and is read-only. Please use a "
                                             "different filename.\n"),
                    QMessageBox::Ok | QMessageBox::Cancel,
                    this);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    // The answer is not read: either button ends without writing, and the user has to start the
    // command again to pick another name.
    box.exec();
    return false;
}

void BinaryEdit::saveAndClose()
{
    if (save())
        deleteLater();
}

bool BinaryEdit::close(bool alsoDelete)
{
    // -1 stops the closing, and this must be settled before the attribute below is set, or a later
    // plain close would delete the editor.
    if (maybeSave() == -1)
        return false;
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    // Qualified because close(bool) hides QWidget's own. With the attribute set, Qt deletes the
    // widget once the close event is accepted, so callers must not use the editor afterwards.
    return QWidget::close();
}
