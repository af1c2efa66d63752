/*
 * Shows a growing log of lines with colour escapes, and handles scrolling, selection, search and
 * the mouse over it. append cuts text at line feeds, addToLastLine edits the last line and
 * startNewLine adds the next; between them they keep a resumable walk over the last line and a
 * count of lines per width. Changes run between beginUpdate and endUpdate, and the outermost
 * endUpdate trims, moves the cursor, lays out the scroll bars and repaints, in that order. Once
 * constructed, the view has at least one line, and the last one keeps its text uncompacted.
 */
#include "output/textlogwidget.h"

#include "foundation/findexpressions.h"
#include "foundation/service.h"
#include "output/ansitext.h"
#include "output/outputmainwindow.h"
#include "output/outputservices.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/ambrelpopupmenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QWheelEvent>

#include <climits>
#include <utility>
#include <vector>

using AnsiText::Escape;

namespace {

// Floor division, so that points above or left of the view map to lines and columns there.
int floorDivide(int value, int divisor)
{
    // C++ division rounds towards zero, which would put a point just above the view on its first
    // line. With a divisor of 20, -1 gives -((1 + 19) / 20) = -1, and -21 gives -(40 / 20) = -2.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Whether letters narrow and wide advance as far as a blank.
bool isMonospaced(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal blank = metrics.horizontalAdvance(QLatin1Char(' '));
    for (const char c : {'i', 'l', 'm', 'W', '0', '.'}) {
        if (qAbs(metrics.horizontalAdvance(QLatin1Char(c)) - blank) > 0.01)
            return false;
    }
    return blank > 0;
}

QColor inverted(const QColor &color)
{
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue());
}

} // namespace

TextLogWidget::TextLogWidget(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(&m_blinkTimer, &QTimer::timeout, this, &TextLogWidget::blinkCursor);
    connect(&m_mouseTimer, &QTimer::timeout, this, &TextLogWidget::mouseTick);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    // Every pixel of the view is painted by paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Entries 0 to 7 are the plain colours, 8 to 15 those of bold text. The invalid ones, 0, 7, 8
    // and 15, fall back to the widget's palette: foreground 0 on background 7 comes out as Text on
    // Base, and 7 on 0 as Base on Text.
    m_palette = {QColor(),
                 QColor(205, 0, 0),
                 QColor(0, 205, 0),
                 QColor(205, 205, 0),
                 QColor(0, 0, 205),
                 QColor(Qt::darkMagenta),
                 QColor(Qt::darkCyan),
                 QColor(),
                 QColor(),
                 QColor(Qt::red),
                 QColor(Qt::green),
                 QColor(Qt::yellow),
                 QColor(Qt::blue),
                 QColor(Qt::magenta),
                 QColor(Qt::cyan),
                 QColor()};
    // The font is set before the bars are made, because updateScrollBars divides by the cell sizes
    // worked out here. setTextFont allows for the bars and lines that do not exist yet.
    TextLogWidget::setTextFont(defaultTextFont());

    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    m_verticalBar->setFixedWidth(extent);
    m_verticalBar->setMinimum(0);
    m_verticalBar->setCursor(Qt::ArrowCursor);
    m_verticalBar->hide();
    connect(m_verticalBar, &QScrollBar::valueChanged, this, &TextLogWidget::vScrollBarValueChanged);
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalBar->setFixedHeight(extent);
    m_horizontalBar->setRange(0, 1000);
    m_horizontalBar->setPageStep(50);
    m_horizontalBar->setCursor(Qt::ArrowCursor);
    m_horizontalBar->hide();
    connect(m_horizontalBar,
            &QScrollBar::valueChanged,
            this,
            &TextLogWidget::hScrollBarValueChanged);
    m_corner = new QFrame(this);
    m_corner->resize(extent, extent);
    m_corner->setAutoFillBackground(true);
    m_corner->setCursor(Qt::ArrowCursor);
    m_corner->hide();

    setCursorStyle(UnderlineCursor);
    TextLogWidget::clear();
}

TextLogWidget::~TextLogWidget() = default;

// Halves the memory of a finished line whose characters all fit in one byte; a single character
// above 0xff keeps the line as it is. startNewLine calls it when a line stops being the last,
// since the last line's text is read and edited directly.
void TextLogWidget::Line::compact()
{
    if (isCompact() || text.isEmpty())
        return;
    for (const QChar c : qAsConst(text)) {
        if (c.unicode() > 0xff)
            return;
    }
    latin1 = text.toLatin1();
    text = QString();
}

// --- Text ------------------------------------------------------------------------------------

void TextLogWidget::append(const QString &text)
{
    if (text.isEmpty())
        return;
    // Sent before the text is split or edited, so receivers get it with its control characters and
    // escape sequences, while the view still holds the old lines.
    emit textAppended(text);
    beginUpdate();
    int newline = text.indexOf(QLatin1Char('\n'));
    // The first piece continues the last line and each line feed starts another. For "a\nb\n" the
    // pieces are "a", "b" and an empty one, so a closing line feed leaves an empty last line for
    // the next text to fill.
    addToLastLine(newline < 0 ? text : text.left(newline));
    while (newline >= 0) {
        const int start = newline + 1;
        newline = text.indexOf(QLatin1Char('\n'), start);
        startNewLine(text.mid(start, newline < 0 ? -1 : newline - start));
    }
    // Unless the text cleared the view, m_atBottom still tells where the view stood before it, as
    // the scroll bars are laid out only when the batch ends. A reader who has scrolled up is not
    // pulled down to the end.
    endUpdate(m_followTail && m_atBottom ? CursorToEnd | ShowCursor : CursorToEnd);
}

void TextLogWidget::appendLines(const QStringList &lines)
{
    append(lines.join(QLatin1Char('\n')));
}

// Ends the last line and begins another. The colours in force at the end of the old line become
// the new one's starting attributes, so that a line can be painted without walking the ones before
// it. With no lines, as when clear calls it, the new line starts with AnsiText::Reset.
void TextLogWidget::startNewLine(const QString &text)
{
    beginUpdate();
    quint8 attributes = AnsiText::Reset;
    if (!m_lines.empty()) {
        scanLastLine(m_lines.back().text.size());
        attributes = m_tailAttributes;
        m_lines.back().compact();
    }
    Line line;
    line.attributes = attributes;
    m_lines.push_back(std::move(line));
    ++m_widthCounts[0];
    m_tailPosition = 0;
    m_tailColumn = 0;
    m_tailAttributes = attributes;
    // A carriage return right before the line feed, as in "abc\r\n", only marked the line for
    // overwriting; dropping the mark before any text is added is what keeps "abc".
    m_carriageReturnPending = false;
    addToLastLine(text);
    endUpdate(TrimLines | UpdateScrollBars);
}

// Appends to the last line and carries out the carriage returns, backspaces and erase sequences in
// it. unchanged counts the leading characters that are still as the last scan saw them, so that
// the scan at the end can resume there instead of at the start of the line.
void TextLogWidget::addToLastLine(const QString &added)
{
    beginUpdate();
    int unchanged = m_lines.back().text.size();
    // A carriage return at the end of earlier text takes effect only when more text comes for this
    // line. An empty piece leaves it pending, so that "\r" and "\n" arriving in separate calls
    // still end the line without wiping it.
    if (m_carriageReturnPending && !added.isEmpty()) {
        // The line is written over; the colours in force at its end stay in force.
        scanLastLine(unchanged);
        m_lines.back().attributes = m_tailAttributes;
        m_lines.back().text.clear();
        unchanged = 0;
        m_carriageReturnPending = false;
    }
    // Taken out of the line, so that clear below, which throws the lines away, does not take the
    // text being edited with it.
    QString text = std::move(m_lines.back().text);
    // What was there before has been edited already; only an erase sequence that the
    // previous text cut off can start before the new text.
    int n = qMax(0, text.size() - 3);
    // An erase sequence has four characters, so at most three of them came earlier. With "ab", an
    // escape and "[2" already there, n starts at 5 - 3 = 2, on the escape, and an added "K"
    // completes the sequence.
    text.append(added);

    // The attributes before position n of the text being edited.
    const auto attributesBefore = [&](int position) {
        AnsiText::Scan scan;
        scan.attributes = m_lines.back().attributes;
        // The saved walk is of use only if it stopped at or before the position and within the
        // part not edited since; otherwise the walk starts at the beginning of the line with the
        // line's own attributes.
        if (m_tailPosition <= qMin(unchanged, position) && unchanged > 0) {
            scan.position = m_tailPosition;
            scan.column = m_tailColumn;
            scan.attributes = m_tailAttributes;
        }
        AnsiText::walk(text.constData(), position, m_tabWidth, scan, &m_cells);
        return scan.attributes;
    };

    while (n < text.size()) {
        const QChar c = text.at(n);
        if (c == Escape && n + 3 < text.size() && text.at(n + 1) == QLatin1Char('[')
            && (text.at(n + 2) == QLatin1Char('1') || text.at(n + 2) == QLatin1Char('2'))
            && (text.at(n + 3) == QLatin1Char('J') || text.at(n + 3) == QLatin1Char('K'))) {
            // Erase: "K" everything written on the line before it, "J" the whole view.
            const quint8 attributes = attributesBefore(n);
            // The attributes had to be read first, because clear replaces the line they are worked
            // out from. Colours outlast both kinds of erase.
            if (text.at(n + 3) == QLatin1Char('J'))
                clear();
            m_lines.back().attributes = attributes;
            // Everything up to the end of the sequence goes: in "10%", an escape and "[2K20%", n
            // is 3, seven characters are removed and "20%" is left.
            text.remove(0, n + 4);
            n = 0;
            unchanged = 0;
        } else if (c == QLatin1Char('\b')) {
            // The backspace takes the character before it, never a piece of an escape
            // sequence that would then show as text.
            const int previous = AnsiText::previousCharacter(text, n);
            text.remove(n, 1);
            // In "ab\bc" n is 2: the backspace goes, then the b at index 1, and n drops to 1,
            // where the c is looked at next. With no character before it, previous is negative and
            // only the backspace goes.
            if (previous >= 0) {
                text.remove(previous, 1);
                --n;
            }
            unchanged = qMin(unchanged, previous >= 0 ? previous : n);
        } else if (c == QLatin1Char('\r')) {
            // Text after the return replaces what stood before it: "50%\r60%" leaves "60%", in the
            // colours the first part had set. A return at the very end is held back, since a line
            // feed may follow.
            if (n + 1 < text.size()) {
                const quint8 attributes = attributesBefore(n);
                m_lines.back().attributes = attributes;
                text.remove(0, n + 1);
                n = 0;
                unchanged = 0;
            } else {
                text.chop(1);
                m_carriageReturnPending = true;
            }
        } else {
            ++n;
        }
    }
    m_lines.back().text = std::move(text);
    scanLastLine(unchanged);
    int flags = 0;
    // One column more than the text, because the cursor after the last character is painted in
    // that column. The value only grows here; when lines are trimmed, endUpdate works it out again
    // from m_widthCounts.
    if (m_tailColumn + 1 > m_widestLine) {
        m_widestLine = m_tailColumn + 1;
        flags |= UpdateScrollBars;
    }
    endUpdate(flags);
}

// Brings the saved position, column and attributes up to the end of the last line and records its
// width. The walk goes on from where the last one stopped if that lies within unchangedPrefix, so
// a long line growing in small pieces is not walked from its start each time. A prefix of 0 starts
// over with the line's own attributes.
void TextLogWidget::scanLastLine(int unchangedPrefix)
{
    Line &line = m_lines.back();
    if (unchangedPrefix == 0 || m_tailPosition > unchangedPrefix) {
        m_tailPosition = 0;
        m_tailColumn = 0;
        m_tailAttributes = line.attributes;
    }
    AnsiText::Scan scan;
    scan.position = m_tailPosition;
    scan.column = m_tailColumn;
    scan.attributes = m_tailAttributes;
    AnsiText::walk(line.text.constData(), line.text.size(), m_tabWidth, scan, &m_cells);
    m_tailPosition = scan.position;
    m_tailColumn = scan.column;
    m_tailAttributes = scan.attributes;
    setLineWidth(line, scan.column);
}

// Keeps m_widthCounts in step with line.width. An entry that reaches zero is erased, because the
// last key is read as the width of an existing line: once the only line of width 90 shrinks to 40,
// the key 90 must be gone.
void TextLogWidget::setLineWidth(Line &line, int width)
{
    if (line.width == width)
        return;
    const auto old = m_widthCounts.find(line.width);
    if (old != m_widthCounts.end() && --old->second == 0)
        m_widthCounts.erase(old);
    ++m_widthCounts[width];
    line.width = width;
}

int TextLogWidget::setLastLineText(const QString &text)
{
    m_lines.back().text = text;
    scanLastLine(0);
    if (m_tailColumn + 1 > m_widestLine) {
        m_widestLine = m_tailColumn + 1;
        return UpdateScrollBars;
    }
    return 0;
}

void TextLogWidget::clear()
{
    // The batch spans the moment without lines, so that no inner endUpdate touches m_lines.back()
    // before startNewLine has put an empty line in.
    beginUpdate();
    m_lines.clear();
    m_widthCounts.clear();
    m_cursor = TextLogPosition();
    m_topLine = 0;
    m_leftColumn = 0;
    m_widestLine = 0;
    m_atBottom = true;
    m_carriageReturnPending = false;
    m_tailPosition = 0;
    m_tailColumn = 0;
    m_tailAttributes = AnsiText::Reset;
    m_droppedLines = 0;
    startNewLine(QString());
    endUpdate(ResetSelection | UpdateScrollBars);
}

QString TextLogWidget::lineText(int line) const
{
    return line >= 0 && line < lineCount() ? m_lines[size_t(line)].string() : QString();
}

quint8 TextLogWidget::lineAttributes(int line) const
{
    return line >= 0 && line < lineCount() ? m_lines[size_t(line)].attributes : AnsiText::Reset;
}

quint8 TextLogWidget::attributesAt(const TextLogPosition &position) const
{
    return AnsiText::attributesAt(
            lineText(position.line), position.column, lineAttributes(position.line));
}

int TextLogWidget::displayWidth(const QString &text, int length) const
{
    AnsiText::Scan scan;
    AnsiText::walk(text.constData(), qBound(0, length, text.size()), m_tabWidth, scan, &m_cells);
    return scan.column;
}

// The end is exclusive, and the text comes with its escape sequences. Both positions are clamped
// but not sorted, so an end before the start gives an empty string; copy sorts them first.
QString TextLogWidget::textBetween(const TextLogPosition &start, const TextLogPosition &end) const
{
    const TextLogPosition from = clamped(start);
    const TextLogPosition to = clamped(end);
    if (!(from < to))
        return QString();
    if (from.line == to.line)
        return lineText(from.line).mid(from.column, to.column - from.column);
    QString text = lineText(from.line).mid(from.column);
    for (int line = from.line + 1; line < to.line; ++line) {
        text += QLatin1Char('\n');
        text += m_lines[size_t(line)].string();
    }
    text += QLatin1Char('\n');
    text += lineText(to.line).left(to.column);
    return text;
}

// Needs at least one line. A position below the last line becomes the end of the text, not the
// same column of the last line; showLine relies on that.
TextLogPosition TextLogWidget::clamped(const TextLogPosition &position) const
{
    if (position.line < 0)
        return TextLogPosition();
    if (position.line >= lineCount())
        return {lineCount() - 1, m_lines.back().size()};
    return {position.line, qBound(0, position.column, m_lines[size_t(position.line)].size())};
}

void TextLogWidget::setMaximumLines(int lines)
{
    // Zero means no limit. Otherwise the empty batch below applies the new limit to the lines
    // already there.
    m_maximumLines = qMax(0, lines);
    if (m_maximumLines != 0) {
        beginUpdate();
        endUpdate(TrimLines);
    }
}

int TextLogWidget::trimLines()
{
    const int excess = lineCount() - m_maximumLines;
    if (m_maximumLines <= 0 || excess <= 0)
        return 0;
    // The cursor's line number is not shifted along with the lines, so the cursor is put at the
    // end again.
    int flags = CursorToEnd;
    // With a notice the first line says how many lines went: the first trim puts it in place
    // of the oldest lines, later ones drop the lines after it.
    const bool notice = !m_dropNotice.isEmpty() && m_maximumLines >= 2;
    // With a limit of 1000 and 1003 lines, excess is 3: the first trim takes 4 lines and puts the
    // notice in their place, which leaves 1000. At 1001 lines the next trim takes one line at
    // index 1, and the notice goes from 4 to 5. A limit of 1 gets no notice, as no line would be
    // left for text.
    const bool firstNotice = notice && m_droppedLines == 0;
    const int removedFrom = notice && !firstNotice ? 1 : 0;
    const int removed = firstNotice ? excess + 1 : excess;
    // An end in a removed line goes to the start of the text; one further down moves up with its
    // line. The shift is excess even at the first notice, where one more line is removed but the
    // notice is added.
    for (TextLogPosition *end : {&m_selectionStart, &m_selectionEnd}) {
        if (end->line < removedFrom)
            continue;
        if (end->line < removedFrom + removed)
            *end = TextLogPosition();
        else
            end->line -= excess;
    }
    // Keeps the same lines in view for a reader who has scrolled up, as far as they still exist.
    if (!m_atBottom) {
        m_topLine = qMax(0, m_topLine - excess);
        flags |= UpdateScrollBars;
    }
    const auto forget = [&](const Line &line) {
        if (line.width + 1 >= m_widestLine)
            flags |= RecomputeWidestLine;
        const auto count = m_widthCounts.find(line.width);
        if (count != m_widthCounts.end() && --count->second == 0)
            m_widthCounts.erase(count);
    };
    const auto first = m_lines.begin() + removedFrom;
    for (auto it = first; it != first + removed; ++it)
        forget(*it);
    m_lines.erase(first, first + removed);
    if (notice) {
        m_droppedLines += removed;
        if (firstNotice) {
            m_lines.emplace_front();
            ++m_widthCounts[0];
        }
        Line &line = m_lines.front();
        line.setString(m_dropNotice.arg(QLocale::system().toString(qlonglong(m_droppedLines))));
        line.attributes = AnsiText::Reset;
        setLineWidth(line, AnsiText::displayWidth(line.text, line.text.size(), 0, &m_cells));
        flags |= RecomputeWidestLine;
    }
    return flags;
}

void TextLogWidget::setDropNotice(const QString &format)
{
    // An empty format turns the notice off; otherwise its %1 becomes the number of dropped lines.
    // It is read at the next trim, so a notice already in the view is not rewritten here.
    m_dropNotice = format;
}

// --- Update batches --------------------------------------------------------------------------

void TextLogWidget::beginUpdate()
{
    // Batches nest: the outermost one starts with no pending flags and collects those of the inner
    // ones until it ends. Each call needs its endUpdate, or no later batch would be carried out.
    if (m_updateDepth++ == 0)
        m_pendingUpdates = 0;
}

void TextLogWidget::endUpdate(int flags)
{
    m_pendingUpdates |= flags;
    if (--m_updateDepth > 0)
        return;
    m_updateDepth = 0;
    // Copied and cleared first, because the work below can open batches of its own: the bars set
    // by updateScrollBars signal new values, and their slots call beginUpdate and endUpdate.
    int pending = m_pendingUpdates;
    m_pendingUpdates = 0;
    // The order matters. Trimming changes line numbers and can add flags, the cursor goes to the
    // last line that is left, the bars need the new m_widestLine, and ensureCursorVisible needs
    // the visible lines and columns that updateScrollBars works out.
    if (pending & TrimLines)
        pending |= trimLines();
    if (pending & CursorToEnd)
        m_cursor = {lineCount() - 1, m_lines.back().text.size()};
    if (pending & ResetSelection) {
        m_selectionStart = m_selectionEnd = TextLogPosition();
        // A drag in progress ends too, since the text it started in may be gone.
        m_dragging = false;
        m_mouseTimer.stop();
    }
    if (pending & RecomputeWidestLine)
        m_widestLine = m_widthCounts.empty() ? 0 : m_widthCounts.rbegin()->first + 1;
    if (pending & UpdateScrollBars)
        updateScrollBars();
    if (pending & ShowCursor)
        ensureCursorVisible();
    if (pending & RepaintNow)
        repaint();
    else
        update();
}

// --- Geometry and scrolling ------------------------------------------------------------------

bool TextLogWidget::isScrollBarShown(Qt::Orientation orientation) const
{
    const QScrollBar *bar = orientation == Qt::Horizontal ? m_horizontalBar : m_verticalBar;
    // isHidden rather than isVisible: a bar counts as shown even while the view itself is not on
    // screen yet.
    return bar && !bar->isHidden();
}

int TextLogWidget::contentsWidth() const
{
    return width() - (isScrollBarShown(Qt::Vertical) ? m_verticalBar->width() : 0);
}

int TextLogWidget::contentsHeight() const
{
    return height() - (isScrollBarShown(Qt::Horizontal) ? m_horizontalBar->height() : 0);
}

void TextLogWidget::updateScrollBars()
{
    if (!m_verticalBar)
        return;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int w = width();
    const int h = height();
    m_visibleLines = qMax(0, (h - 1) / m_lineSpacing);
    m_visibleColumns = qMax(0, (w - 1) / m_charWidth);
    // Each bar takes room that can make the other necessary. With cells 8 pixels wide, a view of
    // 401 and a bar of 16, 400 / 8 = 50 columns fit, but only 384 / 8 = 48 beside a vertical bar.
    // A widest line of 49 therefore needs the horizontal bar only once the vertical one is there,
    // and the rows are then counted again.
    bool horizontal = m_alwaysHorizontalBar || m_widestLine > m_visibleColumns;
    if (horizontal)
        m_visibleLines = qMax(0, (h - extent - 1) / m_lineSpacing);
    const bool vertical = m_alwaysVerticalBar || lineCount() > m_visibleLines;
    if (vertical) {
        m_visibleColumns = qMax(0, (w - extent - 1) / m_charWidth);
        if (!horizontal && m_widestLine > m_visibleColumns) {
            horizontal = true;
            m_visibleLines = qMax(0, (h - extent - 1) / m_lineSpacing);
        }
    }
    if (horizontal) {
        m_horizontalBar->setGeometry(0, h - extent, w - (vertical ? extent : 0), extent);
        m_horizontalBar->setPageStep(qMax(1, m_visibleColumns));
        // A shrinking range pulls the bar's value in, and the signal for that corrects
        // m_leftColumn through hScrollBarValueChanged, before setValue reads it. The vertical bar
        // and m_topLine work alike.
        m_horizontalBar->setRange(0, qMax(0, m_widestLine - m_visibleColumns));
        m_horizontalBar->setValue(m_leftColumn);
    }
    m_horizontalBar->setVisible(horizontal);
    if (vertical) {
        m_verticalBar->setGeometry(w - extent, 0, extent, h - (horizontal ? extent : 0));
        m_verticalBar->setPageStep(qMax(1, m_visibleLines));
        m_verticalBar->setRange(0, qMax(0, lineCount() - m_visibleLines));
        m_verticalBar->setValue(m_topLine);
    }
    m_verticalBar->setVisible(vertical);
    m_corner->move(w - extent, h - extent);
    m_corner->setVisible(horizontal && vertical);
}

void TextLogWidget::setTopLine(int line)
{
    const int maximum = qMax(0, lineCount() - qMax(0, m_visibleLines));
    line = qBound(0, line, maximum);
    if (line != m_topLine) {
        // Announced with the new position while m_topLine still holds the old one. m_topLine is
        // then set before the bar, so that the bar's signal, which leads back here, finds nothing
        // left to move.
        emit contentsMoving(m_leftColumn, line);
        m_topLine = line;
        m_verticalBar->setValue(line);
        update();
    }
    // Set on each call, moved or not: append decides by it whether to follow the end, and
    // trimLines whether to shift the view.
    m_atBottom = line == maximum;
}

void TextLogWidget::setLeftColumn(int column)
{
    const int maximum = qMax(0, m_widestLine - qMax(0, m_visibleColumns) + 1);
    column = qBound(0, column, maximum);
    if (column == m_leftColumn)
        return;
    emit contentsMoving(column, m_topLine);
    m_leftColumn = column;
    m_horizontalBar->setValue(column);
    update();
}

void TextLogWidget::vScrollBarValueChanged(int value)
{
    beginUpdate();
    setTopLine(value);
    endUpdate(0);
}

void TextLogWidget::hScrollBarValueChanged(int value)
{
    beginUpdate();
    setLeftColumn(value);
    endUpdate(0);
}

void TextLogWidget::setContentsPos(int column, int line)
{
    beginUpdate();
    setLeftColumn(column);
    setTopLine(line);
    endUpdate(0);
}

void TextLogWidget::setContentsCenterLine(int line)
{
    setTopLine(line - m_visibleLines / 2);
}

void TextLogWidget::pageUp()
{
    setTopLine(m_topLine - m_visibleLines);
}

void TextLogWidget::pageDown()
{
    setTopLine(m_topLine + m_visibleLines);
}

void TextLogWidget::scrollToShow(int line, int column)
{
    // Moves no further than needed. With 80 columns visible from 0 on, column 80 gives 80 - 80 + 1
    // = 1, which makes it the rightmost one shown; lines work the same way.
    if (column < m_leftColumn)
        setLeftColumn(column);
    else if (column >= m_leftColumn + m_visibleColumns)
        setLeftColumn(column - m_visibleColumns + 1);
    if (line < m_topLine)
        setTopLine(line);
    else if (line >= m_topLine + m_visibleLines)
        setTopLine(line - m_visibleLines + 1);
}

void TextLogWidget::ensureCursorVisible()
{
    // Until the first resize event the visible lines and columns need not fit the size the view
    // gets. resizeEvent then calls this again if the view follows its end.
    if (!m_geometryKnown)
        return;
    scrollToShow(m_cursor.line, displayWidth(lineText(m_cursor.line), m_cursor.column));
}

void TextLogWidget::setAlwaysHorizontalBar(bool always)
{
    m_alwaysHorizontalBar = always;
    updateScrollBars();
}

void TextLogWidget::setAlwaysVerticalBar(bool always)
{
    m_alwaysVerticalBar = always;
    updateScrollBars();
}

QSize TextLogWidget::sizeFor(int columns, int lines) const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Each bar adds its thickness across the way it lies.
    return QSize(columns * m_charWidth + 2 + (isScrollBarShown(Qt::Vertical) ? extent : 0),
                 lines * m_lineSpacing + 2 + (isScrollBarShown(Qt::Horizontal) ? extent : 0));
}

QSize TextLogWidget::contentsSize() const
{
    return sizeFor(m_widestLine, lineCount());
}

QSize TextLogWidget::sizeHint() const
{
    return sizeFor(40, 25);
}

QSize TextLogWidget::minimumSizeHint() const
{
    return QSize(40, 30);
}

void TextLogWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateScrollBars();
    if (!m_geometryKnown) {
        m_geometryKnown = true;
        if (m_followTail)
            ensureCursorVisible();
    }
    QCoreApplication::sendPostedEvents(m_horizontalBar);
    QCoreApplication::sendPostedEvents(m_verticalBar);
    QCoreApplication::sendPostedEvents(m_corner);
}

// --- Fonts and colours -----------------------------------------------------------------------

QFont TextLogWidget::defaultTextFont()
{
    // The platform's fixed-pitch font where it has one; otherwise the first fixed-pitch face
    // of the usual ones, at the size of the windows' own font. Whether a face is fixed pitch
    // is measured: not every monospaced font file says so.
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (isMonospaced(system))
        return system;
    const QFont shared = sharedFont();
    for (const char *family :
         {"monospace", "DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono"}) {
        QFont font{QString::fromLatin1(family)};
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        // A font sized in pixels reports a point size of -1; its pixel size is taken then.
        if (shared.pointSizeF() > 0)
            font.setPointSizeF(shared.pointSizeF());
        else if (shared.pixelSize() > 0)
            font.setPixelSize(shared.pixelSize());
        if (isMonospaced(font))
            return font;
    }
    return system;
}

void TextLogWidget::setTextFont(const QFont &font)
{
    setFont(font);
    const QFontMetrics metrics(font);
    // A font with negative leading would let the next row paint over descenders and
    // underlines.
    m_lineSpacing = qMax(1, qMax(metrics.lineSpacing(), metrics.height()));
    m_fontHeight = qMax(1, metrics.height());
    m_charWidth = qMax(1, metrics.horizontalAdvance(QLatin1Char(' ')));
    m_ascent = metrics.ascent();
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of the index means bold and bit 1 underlined, the numbering that attributeFont
        // uses. Weight 75 is bold, 50 normal.
        QFont &variant = m_fonts[size_t(i)];
        variant = font;
        variant.setWeight(i & 1 ? 75 : 50);
        variant.setUnderline(i & 2);
    }
    m_fontsSpaced = false;
    m_cells.setFonts(m_fonts[0], m_fonts[1], m_charWidth);
    remeasureLines();
    if (m_verticalBar) {
        beginUpdate();
        endUpdate(UpdateScrollBars);
    }
}

void TextLogWidget::remeasureLines()
{
    if (m_lines.empty())
        return;
    // The counts are rebuilt from nothing, so line.width is written directly; setLineWidth would
    // take the old widths off counts that already belong to other lines.
    m_widthCounts.clear();
    for (Line &line : m_lines) {
        AnsiText::Scan scan;
        scan.attributes = line.attributes;
        const QString text = line.string();
        AnsiText::walk(text.constData(), text.size(), m_tabWidth, scan, &m_cells);
        line.width = scan.column;
        ++m_widthCounts[line.width];
    }
    // The walk over the last line starts again from its beginning.
    m_tailPosition = 0;
    m_tailColumn = 0;
    m_tailAttributes = m_lines.back().attributes;
    scanLastLine(0);
    m_widestLine = m_widthCounts.rbegin()->first + 1;
    m_leftColumn = 0;
}

const QFont &TextLogWidget::attributeFont(quint8 attributes) const
{
    // Done at the first use after setTextFont. A blank of 7.8 pixels in a cell of 8 gets 0.2 more
    // per letter; without it, text would be 20 pixels off the grid after 100 characters.
    if (!m_fontsSpaced) {
        m_fontsSpaced = true;
        for (QFont &variant : m_fonts) {
            // A blank's advance is fractional in most fonts; spacing the letters by the rest
            // of the whole-pixel cell keeps long runs on the cell grid that the cursor, the
            // selection and the mouse use.
            const qreal advance = QFontMetricsF(variant).horizontalAdvance(QLatin1Char(' '));
            variant.setLetterSpacing(QFont::AbsoluteSpacing, m_charWidth - advance);
        }
    }
    return m_fonts[size_t((attributes & AnsiText::Bold ? 1 : 0)
                          | (attributes & AnsiText::Underline ? 2 : 0))];
}

QColor TextLogWidget::paletteColor(int index) const
{
    return index >= 0 && index < 16 ? m_palette[size_t(index)] : QColor();
}

void TextLogWidget::setPaletteColor(int index, const QColor &color)
{
    if (index < 0 || index >= 16)
        return;
    m_palette[size_t(index)] = color;
    update();
}

QColor TextLogWidget::foregroundColor(quint8 attributes) const
{
    const int index = AnsiText::foreground(attributes);
    const QColor color = m_palette[size_t((attributes & AnsiText::Bold ? 8 : 0) + index)];
    if (color.isValid())
        return color;
    return palette().color(index == 7 ? QPalette::Base : QPalette::Text);
}

QColor TextLogWidget::backgroundColor(quint8 attributes) const
{
    const int index = AnsiText::background(attributes);
    const QColor color = m_palette[size_t(index)];
    if (color.isValid())
        return color;
    return palette().color(index == 0 ? QPalette::Text : QPalette::Base);
}

QColor TextLogWidget::selectionColor() const
{
    return palette().color(QPalette::Highlight);
}

void TextLogWidget::setSelectionBackground(int index)
{
    // With -1 the selection shows on every background, with another value only on runs whose
    // background has that index; paintLine decides it.
    m_selectionBackground = index;
    update();
}

// --- Painting --------------------------------------------------------------------------------

void TextLogWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const int right = contentsWidth();
    // A drag upwards leaves the end before the start. Copies are sorted here, as the members must
    // keep the point where the drag began.
    TextLogPosition from = m_selectionStart;
    TextLogPosition to = m_selectionEnd;
    if (to < from)
        std::swap(from, to);
    // The selection shows only while the view or a child of it has the focus, which is why the
    // focus events repaint the whole view.
    const bool showSelection = from != to && isActive();

    // Rows are painted where the event asks, down past the bottom edge.
    const QRect exposed = event->rect();
    const int rows = qMax(m_visibleLines + 1, (contentsHeight() - 2) / m_lineSpacing + 1);
    const int firstRow = qBound(0, (exposed.top() - 2) / m_lineSpacing, rows);
    const int lastRow = qBound(0, (exposed.bottom() - 2) / m_lineSpacing, rows - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = m_topLine + row;
        int selectFrom = -1;
        int selectTo = -1;
        if (showSelection && line >= from.line && line <= to.line) {
            selectFrom = line == from.line ? from.column : 0;
            // INT_MAX stands for a selection that goes on in the next line, which makes paintLine
            // highlight the rest of the row as well.
            selectTo = line == to.line ? to.column : INT_MAX;
        }
        paintLine(painter, 2 + row * m_lineSpacing, line, selectFrom, selectTo, right);
    }

    if (m_cursorShown && m_cursorStyle != NoCursor) {
        const int column = displayWidth(lineText(m_cursor.line), m_cursor.column);
        const int x = (column - m_leftColumn) * m_charWidth + 2;
        const int y = (m_cursor.line - m_topLine) * m_lineSpacing + 2;
        const QColor color = palette().color(QPalette::Mid);
        if (m_cursorStyle == BlockCursor)
            painter.fillRect(x, y, m_charWidth, m_lineSpacing, color);
        else if (m_cursorStyle == BarCursor)
            painter.fillRect(x, y, 2, m_lineSpacing, color);
        else
            painter.fillRect(x, y + m_lineSpacing - 2, m_charWidth, 2, color);
    }
}

// Walks the line once and gathers characters of equal colours and selection state into a run,
// which flush paints. Columns count cells, while selectFrom and selectTo are indices into the text
// with its escape sequences; -1 for both means no selection. A line index past the end gives a row
// of plain background.
void TextLogWidget::paintLine(
        QPainter &painter, int y, int lineIndex, int selectFrom, int selectTo, int right)
{
    static const QString noText;
    const bool exists = lineIndex >= 0 && lineIndex < lineCount();
    const QString text = exists ? m_lines[size_t(lineIndex)].string() : noText;
    quint8 attributes = exists ? m_lines[size_t(lineIndex)].attributes : AnsiText::Reset;
    const QChar *data = text.constData();
    const int length = text.size();
    const int left = m_leftColumn;
    const int cw = m_charWidth;
    // Columns from here on lie past the right edge.
    const int end = left + (right - 2) / cw + 1;
    const bool topRow = y == 2;
    int column = 0;
    int runColumn = 0;
    bool selected = selectFrom <= 0 && 0 < selectTo;
    bool firstRun = true;

    // The visible characters of the run, in pieces placed on the cell grid: characters that
    // advance exactly one cell go together, every other one alone in the middle of its cells.
    struct Piece
    {
        int column;
        int cells;
        bool onGrid;
        qreal advance;
        QString text;
    };
    std::vector<Piece> pieces;
    const auto addCharacter = [&](int position, QChar c, int cells, bool onGrid) {
        // The low half of a surrogate pair takes no cells either, so it joins its high half here
        // and drawText gets the whole pair in one string.
        if (cells == 0) {
            // Joins the character before it, when that one is shown.
            if (!pieces.empty() && pieces.back().column + pieces.back().cells == column)
                pieces.back().text += c;
            return;
        }
        // Characters wholly left of the view are passed over, but a wide one that begins before it
        // and reaches in is kept, and flush clips it.
        if (column + cells <= left || column >= end)
            return;
        Piece *last = pieces.empty() ? nullptr : &pieces.back();
        if (onGrid && last && last->onGrid && last->column + last->cells == column) {
            last->text += c;
            last->cells += cells;
        } else {
            const qreal advance = onGrid ? 0 : m_cells.advance(data, length, position);
            pieces.push_back({column, cells, onGrid, advance, QString(c)});
        }
    };

    // Paints the run from runColumn to column with the attributes and selection state of this
    // moment, so it has to be called before either of them changes. The last call also fills the
    // row up to right, and is made even for an empty line.
    const auto flush = [&](bool last) {
        const int from = qMax(runColumn, left);
        const int to = qMin(column, end);
        if (!last && to <= from) {
            pieces.clear();
            return;
        }
        QColor foreground = foregroundColor(attributes);
        QColor background = backgroundColor(attributes);
        if (selected
            && (m_selectionBackground == -1
                || m_selectionBackground == AnsiText::background(attributes))) {
            const QColor highlight = selectionColor();
            if (highlight.isValid()) {
                background = highlight;
            } else {
                background = inverted(background);
                foreground = inverted(foreground);
            }
        }
        const int x = 2 + (from - left) * cw;
        const int xEnd = last ? right : 2 + (to - left) * cw;
        if (firstRun) {
            painter.fillRect(0, y, 2, m_lineSpacing, background);
            if (topRow)
                painter.fillRect(0, 0, 2, 2, background);
            firstRun = false;
        }
        if (xEnd > x) {
            painter.fillRect(x, y, xEnd - x, m_lineSpacing, background);
            if (topRow)
                painter.fillRect(x, 0, xEnd - x, 2, background);
        }
        if (!pieces.empty()) {
            painter.setFont(attributeFont(attributes));
            painter.setPen(foreground);
            // A wide character cut by the left edge must not reach into the margin.
            const bool cut = pieces.front().column < left;
            if (cut)
                painter.setClipRect(QRect(2, y, right - 2, m_lineSpacing));
            for (const Piece &piece : pieces) {
                qreal px = 2 + (piece.column - left) * cw;
                // A character 13 pixels wide in two cells of 8 starts (16 - 13) / 2 = 1.5 pixels
                // into them.
                if (!piece.onGrid)
                    px += (piece.cells * cw - piece.advance) / 2;
                painter.drawText(QPointF(px, y + m_ascent), piece.text);
            }
            if (cut)
                painter.setClipping(false);
            pieces.clear();
        }
    };

    int n = 0;
    while (n < length && column < end) {
        const bool inSelection = selectFrom <= n && n < selectTo;
        if (inSelection != selected) {
            flush(false);
            selected = inSelection;
            runColumn = column;
        }
        const QChar c = data[n];
        if (c == Escape) {
            // A sequence takes no columns and is skipped whole; only a graphic rendition changes
            // the colours. An escape for which the length is 0 goes on to be drawn as an ordinary
            // character.
            const AnsiText::Sequence sequence = AnsiText::sequenceAt(data, length, n);
            if (sequence.length > 0) {
                if (sequence.graphicRendition) {
                    const quint8 next = AnsiText::applyGraphicRendition(
                            data + sequence.parameterStart, sequence.parameterLength, attributes);
                    if (next != attributes) {
                        flush(false);
                        attributes = next;
                        runColumn = column;
                    }
                }
                n += sequence.length;
                continue;
            }
        }
        if (c == QLatin1Char('\t') && m_tabWidth > 0) {
            // A tab becomes blanks up to the next stop, at least one: with a tab width of 8,
            // column 3 goes to 8 and column 8 to 16.
            const int next = (column / m_tabWidth + 1) * m_tabWidth;
            while (column < next) {
                addCharacter(n, QLatin1Char(' '), 1, true);
                ++column;
            }
        } else {
            const int cells = m_cells.cells(data, length, n);
            addCharacter(n, c, cells, cells == 0 || m_cells.onGrid(data, length, n));
            column += cells;
        }
        ++n;
    }
    // Past the end of its text a line shows selected when the selection goes on below.
    if (n >= length) {
        const bool tailSelected = selectFrom <= length && length < selectTo;
        if (tailSelected != selected) {
            flush(false);
            selected = tailSelected;
            runColumn = column;
        }
    }
    flush(true);
}

void TextLogWidget::repaintLine(int line)
{
    update(QRect(0, 2 + (line - m_topLine) * m_lineSpacing, contentsWidth(), m_lineSpacing));
}

// --- Cursor ----------------------------------------------------------------------------------

void TextLogWidget::setCursorStyle(int style)
{
    // Also serves to restart the blinking: the cursor is taken away where it was, then shown at
    // once if the view has the focus and no drag is going on, so that it begins with its visible
    // half.
    m_blinkTimer.stop();
    if (m_cursorShown)
        repaintLine(m_cursor.line);
    m_cursorShown = false;
    m_cursorStyle = style;
    if (style != NoCursor && !m_dragging && m_hasFocus) {
        m_cursorShown = true;
        repaintLine(m_cursor.line);
        // The flash time covers a whole cycle: 1000 ms means 500 on and 500 off. With zero or less
        // the cursor stays shown without blinking.
        const int interval = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        if (interval > 0)
            m_blinkTimer.start(interval);
    }
}

void TextLogWidget::restartBlink()
{
    setCursorStyle(m_cursorStyle);
}

void TextLogWidget::blinkCursor()
{
    if (!m_hasFocus || m_dragging)
        return;
    m_cursorShown = !m_cursorShown;
    repaintLine(m_cursor.line);
}

void TextLogWidget::setCursorPosition(const TextLogPosition &position)
{
    repaintLine(m_cursor.line);
    m_cursor = clamped(position);
    repaintLine(m_cursor.line);
}

void TextLogWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_hasFocus = true;
    restartBlink();
    update();
}

void TextLogWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_hasFocus = false;
    restartBlink();
    update();
}

bool TextLogWidget::isActive() const
{
    if (hasFocus())
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// --- Selection, copy and paste ---------------------------------------------------------------

void TextLogWidget::setSelectionPoint(int which, const TextLogPosition &position)
{
    (which == 0 ? m_selectionStart : m_selectionEnd) = clamped(position);
    // Unlike selectAll, showRange and showLine, this does not emit selectionChanged.
    update();
}

void TextLogWidget::selectAll()
{
    m_selectionStart = TextLogPosition();
    m_selectionEnd = {lineCount() - 1, m_lines.back().text.size()};
    emit selectionChanged();
    update();
}

void TextLogWidget::copy()
{
    if (!hasSelection())
        return;
    const TextLogPosition from = qMin(m_selectionStart, m_selectionEnd);
    const TextLogPosition to = qMax(m_selectionStart, m_selectionEnd);
    QString text = textBetween(from, to);
    if (!m_copyKeepsEscapes)
        text = AnsiText::stripped(text);
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    Service<OutputServices::Editors>::get().clipboardSet();
}

void TextLogWidget::paste()
{
    if (m_canPaste)
        insertText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void TextLogWidget::insertText(const QString &text)
{
    // Pasted text ends here without effect, as this class takes no input.
    Q_UNUSED(text)
}

void TextLogWidget::showRange(const TextLogPosition &start, const TextLogPosition &end)
{
    m_selectionStart = clamped(start);
    m_selectionEnd = clamped(end);
    setTopLine((start.line + end.line) / 2 - m_visibleLines / 2);
    emit selectionChanged();
    update();
}

void TextLogWidget::showLine(int line)
{
    setTopLine(line - m_visibleLines / 2);
    m_selectionStart = clamped({line, 0});
    // The selection runs to the start of the next line, so the line feed belongs to it. For the
    // last line, clamped gives the end of the text instead.
    m_selectionEnd = clamped({line + 1, 0});
    emit selectionChanged();
    update();
}

// --- Find ------------------------------------------------------------------------------------

void TextLogWidget::find()
{
    Service<OutputServices::Search>::get().runFindDialog(this, this);
}

bool TextLogWidget::find(const QRegExp &expression, bool backwards, bool wholeWord)
{
    m_findExpression = expression;
    m_findWholeWords = wholeWord;
    return search(backwards);
}

void TextLogWidget::findNext()
{
    if (!m_findExpression.isEmpty())
        search(false);
}

void TextLogWidget::findPrev()
{
    if (!m_findExpression.isEmpty())
        search(true);
}

bool TextLogWidget::search(bool backwards)
{
    TextLogPosition from = m_cursor;
    if (hasSelection()) {
        from = qMin(m_selectionStart, m_selectionEnd);
        // One step past the start of the selection, so that the last match is not found again but
        // an overlapping one is: after "aa" at 0 in "aaa", the next search starts at 1. Backwards
        // from column 0 gives -1, which sends the search to the line before.
        from.column += backwards ? -1 : 1;
    }
    from.line = qBound(0, from.line, lineCount() - 1);
    int line = from.line;
    int column = from.column;
    bool wrapped = false;
    for (;;) {
        const QString text = m_lines[size_t(line)].string();
        QString matched;
        int found = -1;
        // A start before the first or after the last character leaves nothing to search.
        if (!backwards && column <= text.size())
            found = findRegExpMatch(
                    m_findExpression, text, qMax(0, column), true, m_findWholeWords, matched);
        else if (backwards && column >= 0)
            found = findRegExpMatch(m_findExpression,
                                    text,
                                    qMin(column, text.size()),
                                    false,
                                    m_findWholeWords,
                                    matched);
        if (found >= 0) {
            if (m_geometryKnown)
                scrollToShow(line, displayWidth(text, found));
            m_selectionStart = {line, found};
            m_selectionEnd = {line, found + matched.size()};
            emit selectionChanged();
            update();
            return true;
        }
        // The starting line is searched twice, first from the starting column and again in full
        // after the wrap, since the only match may lie on its other side. After that the search
        // gives up.
        if (wrapped && line == from.line)
            return false;
        if (backwards) {
            if (--line < 0) {
                line = lineCount() - 1;
                wrapped = true;
            }
            column = m_lines[size_t(line)].size();
        } else {
            if (++line >= lineCount()) {
                line = 0;
                wrapped = true;
            }
            column = 0;
        }
    }
}

// --- Mouse, keys and wheel -------------------------------------------------------------------

TextLogPosition TextLogWidget::positionAt(const QPoint &point) const
{
    // Half a cell is added so that a click goes to the nearer edge of a character: in cells of 8,
    // 3 pixels in give (3 + 4) / 8 = 0 and 5 pixels give 9 / 8 = 1. Points outside the view give
    // lines out of sight, which lets a drag scroll.
    const int column = floorDivide(point.x() - 2 + m_charWidth / 2, m_charWidth) + m_leftColumn;
    const int line = floorDivide(point.y() - 2, m_lineSpacing) + m_topLine;
    if (line < 0)
        return TextLogPosition();
    if (line >= lineCount())
        return {lineCount() - 1, m_lines.back().text.size()};
    return {line,
            AnsiText::indexAtColumn(m_lines[size_t(line)].string(), column, m_tabWidth, &m_cells)};
}

void TextLogWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    beginUpdate();
    m_mouseMoved = false;
    // Set before restartBlink, which hides the cursor while a drag goes on.
    m_dragging = true;
    restartBlink();
    m_mouseTimer.start(50);
    m_mousePosition = event->pos();
    m_selectionStart = m_selectionEnd = positionAt(event->pos());
    emit selectionChanged();
    endUpdate(0);
}

void TextLogWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Only notes the position; mouseTick extends the selection every 50 ms, however many move
    // events arrive.
    m_mousePosition = event->pos();
    m_mouseMoved = true;
}

void TextLogWidget::mouseTick()
{
    // m_mouseMoved stays set until the next press, so a pointer held still beyond the edge goes on
    // scrolling: m_topLine has moved since the last tick, and the same point now means a line
    // further on.
    if (!m_mouseMoved)
        return;
    const TextLogPosition position = positionAt(m_mousePosition);
    m_selectionEnd = position;
    emit selectionChanged();
    scrollToShow(position.line, displayWidth(lineText(position.line), position.column));
    update();
}

void TextLogWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // m_dragging is also false when the view was cleared during the drag, as ResetSelection ends
    // it.
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_mouseTimer.stop();
    // The last stretch of a drag counts even when no tick came after it.
    if (m_mouseMoved) {
        m_mousePosition = event->pos();
        mouseTick();
    }
    m_dragging = false;
    restartBlink();
}

void TextLogWidget::keyPressEvent(QKeyEvent *event)
{
    // The base class marks the event as ignored, so the page keys are accepted after it; other
    // keys go on to the parent widget.
    QWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_PageUp) {
        pageUp();
        event->accept();
    } else if (event->key() == Qt::Key_PageDown) {
        pageDown();
        event->accept();
    }
}

void TextLogWidget::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (delta.x() != 0) {
        // One notch of a common wheel gives 120: one column sideways, four lines up or down, or a
        // page with Ctrl.
        setLeftColumn(m_leftColumn - delta.x() / 120);
    } else if (event->modifiers() & Qt::ControlModifier) {
        if (delta.y() < 0)
            pageDown();
        else
            pageUp();
    } else {
        setTopLine(m_topLine - delta.y() / 30);
    }
    event->accept();
}

// --- Context menu ----------------------------------------------------------------------------

void TextLogWidget::fillContextMenu(QMenu *menu)
{
    // The entries look like the main window's shared commands, but act on this view: the
    // shared ones act on the focused widget, which may be an editor while the menu is this
    // view's.
    const auto entry = [this, menu](OutputMainWindow::SharedAction which,
                                    const QString &text,
                                    bool enabled,
                                    void (TextLogWidget::*slot)()) {
        // The menu is the parent, so the action is deleted with it.
        auto *action = new QAction(text, menu);
        if (QAction *shared = Service<OutputMainWindow>::get().sharedAction(which)) {
            action->setText(shared->text());
            action->setIcon(shared->icon());
        }
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
        menu->addAction(action);
    };
    entry(OutputMainWindow::SharedAction::Copy, tr("&Copy"), hasSelection(), &TextLogWidget::copy);
    entry(OutputMainWindow::SharedAction::Paste, tr("&Paste"), m_canPaste, &TextLogWidget::paste);
    menu->addAction(QStringLiteral("Clea&r"), this, &TextLogWidget::clear);
    menu->addSeparator();
    entry(OutputMainWindow::SharedAction::SelectAll,
          tr("Select &All"),
          true,
          &TextLogWidget::selectAll);
}

void TextLogWidget::contextMenuEvent(QContextMenuEvent *event)
{
    AmbrelPopupMenu menu(this);
    fillContextMenu(&menu);
    clearMenuShortcuts(&menu);
    // exec returns only when the menu is closed, so the local menu lives as long as it is on
    // screen.
    menu.exec(event->globalPos());
    event->accept();
}
