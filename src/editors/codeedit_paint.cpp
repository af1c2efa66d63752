// The code editor's painting, row by row: the margin with line numbers or addresses and the
// line-mark pictures, the row backgrounds, the styled runs of the document's lexer in the
// colour scheme, the find marks, the selection band, the matched delimiters, the column guides
// and the caret; and the hit test that turns a point back into a document position.
//
// Text is drawn on the grid of character cells: with a fixed-pitch font every character
// stands at the left edge of its own cell, whatever its style's font, so runs in different
// fonts can neither overlap nor drift away from the caret and the selection, which are placed
// on the same grid.

#include "editors/codeedit.h"

#include "editcore/debuggerservice.h"
#include "editcore/editorcolorscheme.h"
#include "editcore/syntaxhighlighter.h"
#include "foundation/findpattern.h"
#include "foundation/service.h"
#include "foundation/textutils.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/imagecatalogue.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRawFont>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The glyph faces of the eight style fonts at one resolution. A face is usable when it has the
// variant's weight and slant; otherwise that variant is drawn with the font engine (which can
// embolden or slant a face that lacks a bold or italic cut).
struct PaintGlyphFaces
{
    // The index is the font variant used by the whole painting code: bit 0 is bold, bit 1 italic
    // and bit 2 underlined, so variant 5 is bold and underlined. The four arrays run in parallel.
    std::array<QRawFont, 8> faces;
    std::array<bool, 8> usable{};
    // The distance from the baseline down to the underline; paintLine adds it to the baseline.
    std::array<int, 8> underlinePosition{};
    // At least 1, so that an underline can't vanish with a font that reports no width.
    std::array<int, 8> lineWidth{};
};

// The faces of the fonts in use, shared by every editor; a handful of fonts at most.
const PaintGlyphFaces &paintGlyphFaces(const QFont *styleFonts, const QPaintDevice *device)
{
    // The function answers with a reference into this cache, which a later call may clear, so it
    // must not be kept beyond the painting at hand.
    static QHash<QString, PaintGlyphFaces> cache;
    // The key names only the first of the eight fonts, so the other seven must follow from it: two
    // sets that share the first font but differ elsewhere would get the same faces. The resolution
    // is part of it because the same font has other measures on another screen.
    const QString key
            = styleFonts[0].key() + QLatin1Char('@') + QString::number(device->logicalDpiY());
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    // A plain limit instead of a replacement order: after the sixteenth combination of font and
    // resolution everything is dropped, and the faces in use are looked up again.
    if (cache.size() >= 16)
        cache.clear();
    PaintGlyphFaces faces;
    for (int i = 0; i < 8; ++i) {
        const QFont font(styleFonts[i], device);
        const QRawFont face = QRawFont::fromFont(font);
        const bool bold = face.weight() >= QFont::DemiBold;
        const bool italic = face.style() != QFont::StyleNormal;
        faces.faces[size_t(i)] = face;
        // Compares what was asked for with what the system supplied. If a family has no bold cut,
        // the font for variant 1 yields a regular face: bold is false while bit 0 is set, so that
        // variant is not usable.
        faces.usable[size_t(i)]
                = face.isValid() && bold == ((i & 1) != 0) && italic == ((i & 2) != 0);
        const QFontMetrics metrics(font, device);
        faces.underlinePosition[size_t(i)] = metrics.underlinePos();
        faces.lineWidth[size_t(i)] = std::max(metrics.lineWidth(), 1);
    }
    return *cache.insert(key, faces);
}

// Draws characters on the cell grid from x: each at the left edge of its cell, a surrogate pair
// in one cell that it takes two of.
void drawCells(QPainter &painter,
               const PaintGlyphFaces &faces,
               int variant,
               const QFont &font,
               const QChar *text,
               int length,
               int x,
               int baseline,
               int cell)
{
    // Characters are replaced one for one, so the length, and with it the number of cells, stays
    // as it was.
    QVarLengthArray<QChar, 256> shown(length);
    for (int i = 0; i < length; ++i)
        shown[i] = shownCharacter(text[i]);
    const QRawFont &face = faces.faces[size_t(variant)];
    QVarLengthArray<quint32, 256> glyphs(length);
    int glyphCount = length;
    // The call sets glyphCount to the number of glyphs, which is smaller than length when there
    // are surrogate pairs. With the count at 0 every index below reads as 0, and each character
    // that isn't blank goes through drawText.
    if (!faces.usable[size_t(variant)]
        || !face.glyphIndexesForChars(shown.constData(), length, glyphs.data(), &glyphCount)) {
        glyphCount = 0;
    }
    QVector<quint32> indexes;
    QVector<QPointF> positions;
    indexes.reserve(glyphCount);
    positions.reserve(glyphCount);
    // Characters the face has no glyph for go through the font engine, which falls back on
    // other fonts.
    painter.setFont(font);
    // i counts UTF-16 units and glyph counts whole characters, and the two part at a surrogate
    // pair. For A, a pair and B, i takes the values 0, 1 and 3 while glyph takes 0, 1 and 2, so B
    // stands in cell 3.
    int glyph = 0;
    for (int i = 0; i < length; ++i) {
        const bool pair
                = shown[i].isHighSurrogate() && i + 1 < length && shown[i + 1].isLowSurrogate();
        const int cellX = x + i * cell;
        const quint32 index = glyph < glyphCount ? glyphs[glyph] : 0;
        // Moved on before the blank test, because a blank has an entry among the glyphs too;
        // skipping it would shift the glyphs that follow.
        ++glyph;
        if (shown[i].unicode() == ' ' || shown[i].unicode() == 0xA0) {
            // A blank draws nothing.
        } else if (index != 0) {
            indexes.append(index);
            positions.append(QPointF(cellX, baseline));
        } else {
            painter.drawText(QPointF(cellX, baseline),
                             QString(shown.constData() + i, pair ? 2 : 1));
        }
        if (pair)
            ++i;
    }
    // The glyphs collected in the loop are drawn in one call. Their positions are already in the
    // painter's coordinates, hence the origin at (0, 0).
    if (!indexes.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(face);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

// The part of a run of fixed cells, starting at x, that falls between the exposed columns
// left and right (inclusive), with a cell to spare on each side. It never starts on the second
// half of a surrogate pair.
struct VisibleCells
{
    int first = 0;
    int count = 0;
};

VisibleCells visibleCells(const QChar *text, int length, int x, int left, int right, int cell)
{
    // Keeps the divisions below from dividing by zero.
    cell = std::max(cell, 1);
    VisibleCells cells;
    // With cells of 8 pixels, x = 0 and exposed columns 80 to 159, before is 9 and through is 21:
    // cells 9 to 20 are drawn, 12 in all. The 64-bit type leaves room for an x far to the left of
    // the page.
    const qint64 before = (qint64(left) - x) / cell - 1;
    const qint64 through = (qint64(right) - x) / cell + 2;
    cells.first = int(std::min<qint64>(std::max<qint64>(before, 0), length));
    if (cells.first > 0 && cells.first < length && text[cells.first].isLowSurrogate())
        --cells.first;
    // The end is never less than the start, so a run that lies outside the page gives a count of 0
    // and not a negative one.
    const int end = int(std::min<qint64>(std::max<qint64>(through, cells.first), length));
    cells.count = end - cells.first;
    return cells;
}

// The length of the next piece of a text measured or drawn at once: all of it when short,
// else CodeEdit::textPiece characters, never ending between the halves of a surrogate pair.
int pieceLength(const QChar *text, int length)
{
    // A text is cut only when longer than four pieces, and the rest is then taken whole: ten
    // pieces' worth of text gives six single pieces and a last one of four.
    if (length <= CodeEdit::textPiece * 4)
        return length;
    int piece = CodeEdit::textPiece;
    // Reading one character further is within bounds, as the text is longer than four pieces at
    // this point.
    if (text[piece - 1].isHighSurrogate())
        ++piece;
    return piece;
}

bool isSkippedLine(const CodeModelLineRanges &ranges, int oneBasedLine)
{
    for (const CodeModelLineRange &range : ranges) {
        if (range.first <= oneBasedLine && oneBasedLine <= range.last)
            return true;
    }
    return false;
}

// Whether a 0-based line gets its number in a numbering mode: in mode 1 only the highlighted
// lines, in modes 2, 3 and 4 also every line whose number is a multiple of 1, 5 or 10.
bool lineIsNumbered(int mode, int line, bool highlighted)
{
    if (highlighted)
        return mode >= 1 && mode <= 4;
    const int number = line + 1;
    return (mode == 2) || (mode == 3 && number % 5 == 0) || (mode == 4 && number % 10 == 0);
}

// A styled text with nothing but its end, for rows without a record, so the reader has something
// valid to read and gives no runs. One element is enough: paintLine looks at the second character
// only when the first is the escape.
const QChar emptyStyledText[1] = {QChar()};

} // namespace

// Adds up the widths of the pieces into which painting and positionAt also cut a long run. All of
// them must cut alike, because the width of a whole text can differ from the sum of its parts, and
// the caret would then stand beside its character.
int CodeEdit::textAdvance(const QFontMetrics &metrics, const QChar *text, int length)
{
    int advance = 0;
    for (int start = 0; start < length;) {
        const int piece = pieceLength(text + start, length - start);
        advance += metrics.horizontalAdvance(QString::fromRawData(text + start, piece));
        start += piece;
    }
    return advance;
}

// Painting -------------------------------------------------------------------------------

void CodeEdit::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    const EditorColorScheme &scheme = EditorColorScheme::current();
    const QRect exposed = event->rect();
    const CodeEditModel &model = *m_model;
    const int left = textLeft();
    const int top = model.topLine();
    const int rows = model.visibleLines();

    // The page reaches past the last line: with 100 lines, top 80 and 30 rows, 100 is less than
    // 110.
    if (model.lineCount() < top + rows)
        documentEndVisible();

    if (left > 0) {
        painter.fillRect(QRect(0, exposed.top(), std::max(left - 2, 0), exposed.height()),
                         colours.button());
        painter.fillRect(
                QRect(std::max(left - 2, 0), exposed.top(), std::min(left, 2), exposed.height()),
                colours.base());
    }

    const CodeBufferPosition caretVisual = model.visualPosition(model.caret());
    // -1 stands for no caret to draw. A caret above the page gives a negative value as well, and
    // the test for at least 0 in paintLine turns both away.
    const int caretRowY = model.caretEnabled() && model.caretShown()
                                  ? (model.caret().line - top) * m_lineHeight
                                  : -1;
    const bool selectionSet = model.anchor().isSet() && model.selectionEnd().isSet();

    CodeEditLineList &document = m_model->lines();
    // One highlighting pass for all the rows, as far as the last of them.
    document.updateLineStates(top + rows);
    // Runs one row beyond the visible lines, to cover what is left of the height at the bottom.
    // Rows past the end of the document are painted too, for their background, so paintLine has to
    // cope with a null record.
    for (int row = 0; row <= rows; ++row) {
        const int line = top + row;
        paintLine(painter,
                  exposed,
                  line,
                  document.record(line),
                  caretVisual,
                  selectionSet,
                  caretRowY);
    }

    const QColor background = scheme.roles[EditorColorScheme::Background].foreground;
    // Starts where the loop above ended; the + 1 belongs to its extra row, and the two must change
    // together.
    const int below = (rows + 1) * m_lineHeight;
    if (below < height()) {
        painter.fillRect(
                QRect(m_iconMarginWidth, below, width() - m_iconMarginWidth, height() - below),
                background.isValid() ? QBrush(background) : colours.base());
    }

    const QRect textArea(left, 0, std::max(width() - left, 0), height());
    if (!m_columnGuides.isEmpty()) {
        const QColor guide = scheme.roles[EditorColorScheme::ColumnGuide].foreground;
        painter.save();
        painter.setClipRect(textArea);
        painter.setPen(guide.isValid() ? guide : colours.color(QPalette::Mid));
        for (const int column : m_columnGuides) {
            // Guides move with the horizontal scroll: with left at 50, cells of 8 pixels and
            // leftColumn 10, the guide at column 80 stands at x = 610. One scrolled off to the
            // left falls below left and is not drawn.
            const int x = left + (column - model.leftColumn()) * m_charWidth;
            if (x >= left && x < width())
                painter.drawLine(x, 0, x, height());
        }
        painter.restore();
    }

    const DelimiterHighlight &marks = m_delimiterHighlight;
    if (marks.shown && marks.colour.isValid() && marks.first.isSet() && marks.second.isSet()) {
        // The horizontal middle of a delimiter. paintLine places its ticks with the same formula,
        // so the connector meets them.
        const auto middle = [&](int line, int start, int end) {
            return left + (xOfPosition({line, start}) + xOfPosition({line, end})) / 2;
        };
        const int x1 = middle(marks.first.line, marks.firstStart, marks.firstEnd);
        const int x2 = middle(marks.second.line, marks.secondStart, marks.secondEnd);
        int y1 = (marks.first.line - top) * m_lineHeight;
        const int y2 = (marks.second.line - top) * m_lineHeight;
        // On different rows the line leaves from the lower edge of the first row and ends at the
        // upper edge of the second. On the same row y1 and y2 are equal and the line runs along
        // the top.
        if (marks.first.line != marks.second.line)
            y1 += m_lineHeight;
        painter.save();
        painter.setClipRect(textArea);
        painter.setPen(QPen(marks.colour, 1));
        // The vertical part stands at whichever delimiter is further left: down first and then
        // right, or left under the first row and then down. This keeps it clear of the text
        // between, which is usually indented further.
        if (x1 < x2) {
            painter.drawLine(x1, y1, x1, y2);
            painter.drawLine(x1, y2, x2, y2);
        } else {
            painter.drawLine(x1, y1, x2, y1);
            painter.drawLine(x2, y1, x2, y2);
        }
        painter.restore();
    }
}

// Paints in layers, later ones over earlier ones: backgrounds, number, row colours, margin
// pictures, find marks, selection, delimiter boxes, text, caret. The order matters because the
// fills may be opaque; a selection painted after the text would hide it. The record may be null,
// and caretRowY is negative when no caret is to be drawn.
void CodeEdit::paintLine(QPainter &painter,
                         const QRect &exposed,
                         int line,
                         CodeEditLine *record,
                         const CodeBufferPosition &caretVisual,
                         bool selectionSet,
                         int caretRowY)
{
    const CodeEditModel &model = *m_model;
    const int y = (line - model.topLine()) * m_lineHeight;
    if (!QRect(0, y, width(), m_lineHeight).intersects(exposed))
        return;
    const QPalette &colours = palette();
    const EditorColorScheme &scheme = EditorColorScheme::current();
    const auto role = [&](int index) -> const EditorColorRole & {
        return scheme.roles[size_t(index)];
    };
    const int left = textLeft();
    const QRect textRow(left, y, std::max(width() - left, 0), m_lineHeight);
    const bool skipped = isSkippedLine(m_skippedRanges, line + 1);
    const CodeBufferPosition caret = model.caret();

    // Backgrounds.
    const QColor background = role(EditorColorScheme::Background).foreground;
    painter.fillRect(textRow, background.isValid() ? QBrush(background) : colours.base());
    if (left > 0)
        painter.fillRect(QRect(0, y, left, m_lineHeight), colours.button());

    // The line number or address.
    if (record && m_lineNumberingMode != 0 && left > 0) {
        painter.setFont(m_lineNumberFont);
        if (m_lineNumberingMode == 5) {
            // An address is asked for once and then kept in the record. -1 means not known, which
            // is also what lineAddress answers on failure, so such a line is asked about again at
            // each paint.
            if (record->address == -1)
                record->address = lineAddress(line);
            if (record->address != -1) {
                // Upper-case hexadecimal, filled with zeros to the common width: 6699 at a width
                // of 8 reads 00001A2B.
                const QString address = QStringLiteral("%1")
                                                .arg(quint32(record->address),
                                                     addressWidth(),
                                                     16,
                                                     QLatin1Char('0'))
                                                .toUpper();
                painter.setPen(colours.color(QPalette::Dark));
                painter.drawText(left - (addressWidth() + 1) * m_digitWidth, y + m_ascent, address);
            }
        } else {
            const CodeBufferPosition anchor = model.anchor();
            int anchorLine = -1;
            if (selectionSet) {
                anchorLine = anchor.line;
                if (anchor.column == 0 && anchor.line > caret.line)
                    --anchorLine;
            }
            const bool highlighted = line == caret.line || line == anchorLine;
            if (lineIsNumbered(m_lineNumberingMode, line, highlighted)) {
                const QString number = QString::number(line + 1);
                painter.setPen(colours.color(highlighted ? QPalette::Shadow : QPalette::Dark));
                // Right-aligned: the start is moved left by the width of the digits, with 7 pixels
                // kept free before the text.
                painter.drawText(left - number.size() * m_digitWidth - 7, y + m_ascent, number);
            }
        }
    }

    // The styled text.
    CodeEditLineList &document = m_model->lines();
    const QChar *styled
            = record ? document.styledText(line, model.tabSize(), m_viewWhitespace) : nullptr;
    if (!styled)
        styled = emptyStyledText;

    if (line == caret.line && !selectionSet && model.currentLineHighlight()
        && role(EditorColorScheme::CurrentLine).foreground.isValid()) {
        painter.fillRect(textRow, role(EditorColorScheme::CurrentLine).foreground);
    }
    // A styled text that opens with this flag colours its entire row. The second character may be
    // read only after the first has proved to be the escape.
    if (styled[0].unicode() == StyledText::Escape
        && styled[1].unicode() == ((StyledText::LineHighlight << 8) | StyledText::SetFlags)) {
        painter.fillRect(textRow, QColor(224, 224, 255));
    }

    bool alternative = false;
    // Without a record the state is taken as 1, the one value from 0 to 4 for which nothing is
    // drawn below.
    const int breakpoint = record ? breakpointState(line, record, &alternative) : 1;

    // Row highlights.
    const QColor execution = role(hasFocus() ? EditorColorScheme::ExecutionLine
                                             : EditorColorScheme::ExecutionLineNoFocus)
                                     .foreground;
    // With an icon margin, bookmarks and breakpoints show as pictures and the row colour is left
    // to the execution line. Without one, row colours take over that task, and the execution line
    // is filled last so that it covers the others.
    if (m_iconMarginWidth > 0) {
        if (line == m_executionLine && execution.isValid())
            painter.fillRect(textRow, execution);
    } else {
        static const QColor bookmarked(QStringLiteral("#00FFFF"));
        static const QColor breakpointLine(QStringLiteral("#FFC0C0"));
        if (record && (record->flags & CodeEditLine::Marked))
            painter.fillRect(textRow, bookmarked);
        if (breakpoint == 2)
            painter.fillRect(textRow, breakpointLine);
        if (line == m_executionLine && execution.isValid())
            painter.fillRect(textRow, execution);
    }

    // The margin's pictures.
    if (m_iconMarginWidth > 0 && record) {
        // The number of the bookmark's picture, taken out of its bits in the flags. 0 means a
        // bookmark without a picture.
        const int fill = int((record->flags & CodeEditLine::BookmarkFillMask)
                             >> CodeEditLine::BookmarkFillShift);
        if ((record->flags & CodeEditLine::Marked) && fill != 0)
            drawMarginIcon(&painter, line, flagPixmap(fill));
        if (breakpoint == 2)
            drawMarginIcon(&painter, line, alternative ? greenCirclePixmap() : breakpointPixmap());
        else if (breakpoint == 3)
            drawMarginIcon(
                    &painter, line, alternative ? greenRingPixmap() : disabledBreakpointPixmap());
        else if (breakpoint == 4)
            drawMarginIcon(&painter,
                           line,
                           alternative ? greenQuestionCirclePixmap()
                                       : unresolvedBreakpointPixmap());
        else if (breakpoint == 0 && m_lineNumberingMode != 5)
            drawMarginIcon(&painter, line, marginArrowPixmap());
        // The pictures all have the same place in the margin, so a later one lies over an earlier
        // one. Error comes before warning: a line with both marks shows the error.
        if (m_buildMarks) {
            if (record->flags & CodeEditLine::ErrorMark)
                drawMarginIcon(&painter, line, errorPixmap());
            else if (record->flags & CodeEditLine::WarningMark)
                drawMarginIcon(&painter, line, warningPixmap());
        }
        // Drawn last, so the arrow stays visible on a line that also has a breakpoint or a
        // bookmark.
        if (line == m_executionLine)
            drawMarginIcon(&painter, line, executionArrowPixmap());
    }

    // With the page scrolled sideways, text and marks start left of the text area; the clip keeps
    // them out of the margin. The matching restore stands at the end of the function, so a return
    // in between would leave the painter changed.
    painter.save();
    painter.setClipRect(QRect(left, 0, std::max(width() - left, 0), height()));

    // Find marks.
    const FindPattern &marksPattern = model.findMarks();
    const QColor markFill = role(EditorColorScheme::FindMark).foreground;
    if (record && markFill.isValid() && marksPattern.isValid() && !marksPattern.isEmpty()) {
        // The search runs over the line as it is shown, with tabs expanded, so match.column is
        // already the visual column that xOfPosition expects.
        const QString shown = CodeEditModel::visualizeWhitespace(
                record->text, model.tabSize(), m_viewWhitespace);
        int from = 0;
        for (;;) {
            const FindPattern::Match match = marksPattern.find(shown, from, true);
            if (!match.isValid())
                break;
            const int at = match.column;
            const int x1 = left + xOfPosition({line, at});
            // Matches come from left to right, so the first one beyond the exposed part ends the
            // search.
            if (x1 > exposed.right())
                break;
            const int x2 = left + xOfPosition({line, at + match.length});
            painter.fillRect(QRect(x1, y, x2 - x1, m_lineHeight), markFill);
            // Goes on one column after the start of the match and not after its end. Overlapping
            // matches are marked too, "aa" in "aaa" at 0 and at 1, and a match of length 0 can't
            // hold the loop in place.
            from = at + 1;
        }
    }

    // The selection band.
    const CodeBufferPosition anchor = model.anchor();
    const CodeBufferPosition end = model.selectionEnd();
    const bool block = model.selectionMode() == CodeEditModel::BlockSelection;
    // The anchor can lie below the other end, so both bounds are taken with min and max.
    const bool inSelection = selectionSet && line >= std::min(anchor.line, end.line)
                             && line <= std::max(anchor.line, end.line);
    const bool blockCaretRow = inSelection && block && anchor.line != end.line;
    const QColor selection = role(EditorColorScheme::Selection).foreground;
    const QColor highlight = colours.color(QPalette::Highlight);
    if (inSelection) {
        // The scheme's colour comes first, then the palette's. If neither is valid, nothing is
        // painted here and the band is inverted after the text.
        if (selection.isValid())
            paintSelectionBand(painter, line, selection);
        else if (highlight.isValid())
            paintSelectionBand(painter, line, highlight);
    }

    // Matched delimiters.
    const DelimiterHighlight &marks = m_delimiterHighlight;
    if (marks.shown && marks.first.isSet()) {
        painter.save();
        painter.setPen(marks.colour.isValid() ? QPen(marks.colour, 1) : QPen(Qt::NoPen));
        const QColor boxFill = role(EditorColorScheme::DelimiterFill).foreground;
        painter.setBrush(boxFill.isValid() ? QBrush(boxFill) : QBrush(Qt::NoBrush));
        const auto box = [&](int start, int endColumn) {
            const int x1 = left + xOfPosition({line, start});
            const int x2 = left + xOfPosition({line, endColumn});
            // An outline of one pixel comes out one pixel larger than its rectangle, hence the -
            // 1. The max keeps the width from going negative when both columns fall on the same
            // place.
            painter.drawRect(QRect(x1, y + 2, std::max(x2 - x1, 1) - 1, m_lineHeight - 5));
        };
        const auto tick = [&](int start, int endColumn, bool atTop) {
            const int x = left + (xOfPosition({line, start}) + xOfPosition({line, endColumn})) / 2;
            if (atTop)
                painter.drawLine(x, y, x, y + 2);
            else
                painter.drawLine(x, y + m_lineHeight - 3, x, y + m_lineHeight - 1);
        };
        if (line == marks.first.line) {
            if (!marks.second.isSet()) {
                box(marks.firstStart, marks.firstEnd);
            } else {
                // The delimiter at the caret itself gets no box, just its tick, so the box doesn't
                // crowd the caret.
                if (caret != marks.first && marks.second != marks.first)
                    box(marks.firstStart, marks.firstEnd);
                // The tick must meet the connector of paintEvent, which runs along the top when
                // both stand on one row and otherwise leaves from the bottom of the first row.
                tick(marks.firstStart, marks.firstEnd, marks.second.line == marks.first.line);
            }
        }
        if (marks.second.isSet() && line == marks.second.line) {
            // For a pair with nothing between, such as (), the second box is dropped; it would
            // touch the first.
            const bool adjacent = marks.second.line == marks.first.line
                                  && marks.second.column == marks.first.column + 1;
            if (caret != marks.second && !adjacent)
                box(marks.secondStart, marks.secondEnd);
            if (marks.colour.isValid())
                tick(marks.secondStart, marks.secondEnd, true);
        }
        painter.restore();
    }

    // The text runs.
    const int baseline = y + m_ascent;
    const int leftColumn = model.leftColumn();
    StyledTextReader reader(styled);
    StyledTextReader::Run run;
    // A run's background and squiggle between x and x + width (the squiggle's wave starting
    // phase pixels into it); answers the run's ink.
    const auto paintRunGround
            = [&](const EditorColorRole &style, int x, int width, int phase) -> QColor {
        if (style.background.isValid())
            painter.fillRect(QRect(x, y, width, m_lineHeight), style.background);
        QColor ink = style.foreground.isValid() ? style.foreground : colours.color(QPalette::Text);
        if (skipped)
            ink.setAlpha(m_skippedTextAlpha);
        // run is captured by reference, so this tests the run on which the loop currently stands;
        // the lambda must be called before the reader moves on.
        if (run.flags & StyledText::Squiggle) {
            painter.setPen(QColor(192, 0, 0));
            // The distances from the row's lower edge, repeating every 4 pixels. The phase makes a
            // cut run continue its wave: starting 10 pixels in, it begins with rise[2], as if it
            // had been drawn from the start.
            static const int rise[] = {1, 2, 3, 2};
            for (int px = 0; px < width; ++px)
                painter.drawPoint(x + px, y + m_lineHeight - rise[(phase + px) % 4]);
        }
        return ink;
    };
    if (m_fixedPitch) {
        const PaintGlyphFaces &faces = paintGlyphFaces(m_styleFonts, this);
        int column = 0;
        while (reader.next(run)) {
            const int x = left + (column - leftColumn) * m_charWidth;
            const int runWidth = run.length * m_charWidth;
            // Counted before the tests below, since a run skipped at the left still takes up its
            // columns.
            column += run.length;
            if (x + runWidth <= exposed.left())
                continue;
            if (x > exposed.right())
                break;
            // Only the cells that show: a run of a very long line reaches far past the page,
            // and its glyphs would cost memory and time in proportion to its length.
            const VisibleCells cells = visibleCells(
                    run.text, run.length, x, exposed.left(), exposed.right(), m_charWidth);
            const int cellsX = x + cells.first * m_charWidth;
            const int cellsWidth = cells.count * m_charWidth;
            // A style number outside the scheme's table falls back on style 0, which keeps the
            // index in range.
            const EditorColorRole &style
                    = run.style < EditorColorScheme::RoleCount ? role(run.style) : role(0);
            // The wave keeps its phase from the run's start.
            const QColor ink = paintRunGround(style, cellsX, cellsWidth, cellsX - x);
            const int variant = StyledText::fontVariant(style.flags, run.flags);
            painter.setPen(ink);
            drawCells(painter,
                      faces,
                      variant,
                      m_styleFonts[variant],
                      run.text + cells.first,
                      cells.count,
                      cellsX,
                      baseline,
                      m_charWidth);
            // The glyph run of drawCells carries no underline, so it is drawn here, across all the
            // visible cells and thus under blanks too.
            if (variant & 4) {
                const int under = baseline + faces.underlinePosition[size_t(variant)];
                painter.fillRect(QRect(cellsX, under, cellsWidth, faces.lineWidth[size_t(variant)]),
                                 ink);
            }
        }
    } else {
        const auto paintRun = [&](const QString &text,
                                  int runWidth,
                                  int x,
                                  const EditorColorRole &style,
                                  const QFont &font) {
            if (x + runWidth <= exposed.left())
                return;
            painter.setPen(paintRunGround(style, x, runWidth, 0));
            painter.setFont(font);
            painter.drawText(x, baseline, text);
        };
        // The horizontal scroll counts in units of m_charWidth even for proportional fonts;
        // positionAt starts from the same x.
        int x = left - leftColumn * m_charWidth;
        bool pastRight = false;
        while (!pastRight && reader.next(run)) {
            const EditorColorRole &style
                    = run.style < EditorColorScheme::RoleCount ? role(run.style) : role(0);
            const int variant = StyledText::fontVariant(style.flags, run.flags);
            const QFont &font = m_styleFonts[variant];
            const QFontMetrics metrics(font, this);
            // A long run goes in pieces, measured as textAdvance measures them.
            for (int start = 0; start < run.length && !pastRight;) {
                const int length = pieceLength(run.text + start, run.length - start);
                const QString text = QString::fromRawData(run.text + start, length);
                start += length;
                const int runWidth = metrics.horizontalAdvance(text);
                paintRun(text, runWidth, x, style, font);
                x += runWidth;
                // What follows stands further right still, so this ends the loop over the pieces
                // and the one over the runs.
                pastRight = x > exposed.right();
            }
        }
    }
    painter.setFont(m_textFont);

    // Without any selection colour the band inverts what it covers.
    if (inSelection && !selection.isValid() && !highlight.isValid()) {
        painter.save();
        // XOR with white flips every colour bit, so the band shows black text on white as white on
        // black. It works on what is already there and so has to follow the text.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        paintSelectionBand(painter, line, Qt::white);
        painter.restore();
    }

    // The caret, and on the other rows of a block selection a caret of half density.
    const int style = isOverwriteMode() ? m_overwriteCaretStyle : m_insertCaretStyle;
    Q_UNUSED(style)
    if (caretRowY >= 0 && caretRowY == y && line == caret.line) {
        int characterWidth = m_charWidth;
        const int x = left + xOfPosition(caretVisual, &characterWidth);
        paintCaretShape(painter, x, y, characterWidth, false);
    } else if (caretRowY >= 0 && blockCaretRow) {
        // The caret's visual column may fall inside a tab on another row. Turning it into a
        // character position and back moves it to the edge of a character.
        const CodeBufferPosition here
                = model.visualPosition(model.characterPosition({line, caretVisual.column}));
        int characterWidth = m_charWidth;
        const int x = left + xOfPosition({line, here.column}, &characterWidth);
        paintCaretShape(painter, x, y, characterWidth, true);
    }
    painter.restore();
}

void CodeEdit::paintCaretShape(QPainter &painter, int x, int y, int width, bool dense)
{
    const EditorColorScheme &scheme = EditorColorScheme::current();
    // Only the two lowest bits choose the shape. Whatever is neither bar nor block is drawn as a
    // line of two pixels at the foot of the row.
    const int style = (isOverwriteMode() ? m_overwriteCaretStyle : m_insertCaretStyle) & 3;
    QColor colour = scheme.roles[style == BlockCaret ? EditorColorScheme::BlockCaret
                                                     : EditorColorScheme::Caret]
                            .foreground;
    if (!colour.isValid())
        colour = palette().color(QPalette::Text);
    const QBrush brush(colour, dense ? Qt::Dense4Pattern : Qt::SolidPattern);
    if (style == BarCaret)
        painter.fillRect(QRect(x, y, 2, m_lineHeight), brush);
    else if (style == BlockCaret)
        painter.fillRect(QRect(x, y, width, m_lineHeight), brush);
    else
        painter.fillRect(QRect(x, y + m_lineHeight - 2, width, 2), brush);
}

void CodeEdit::paintSelectionBand(QPainter &painter, int line, const QColor &colour)
{
    const CodeEditModel &model = *m_model;
    const int y = (line - model.topLine()) * m_lineHeight;
    int x1 = 0;
    int x2 = 0;
    if (model.selectionMode() == CodeEditModel::BlockSelection) {
        // Moves a column of the block to a character's edge on this particular row, as tabs can
        // lie differently on each. The band then covers whole characters, though its edges may be
        // uneven from row to row.
        const auto snapped = [&](int visualColumn) {
            return model.visualPosition(model.characterPosition({line, visualColumn})).column;
        };
        const int a = model.anchorVisual().column;
        const int b = model.selectionEndVisual().column;
        x1 = xOfPosition({line, snapped(std::min(a, b))});
        x2 = xOfPosition({line, snapped(std::max(a, b))});
    } else {
        const CodeEditSelection selection(model.anchor(), model.selectionEnd());
        const CodeBufferPosition &from = selection.begin();
        const CodeBufferPosition &to = selection.end();
        x1 = line == from.line ? std::max(0, xOfPosition(model.visualPosition(from))) : 0;
        x2 = line == to.line ? std::max(0, xOfPosition(model.visualPosition(to))) : textAreaWidth();
    }
    painter.fillRect(QRect(textLeft() + x1, y, x2 - x1, m_lineHeight), colour);
}

void CodeEdit::drawMarginIcon(QPainter *painter, int line, const QPixmap *pixmap)
{
    if (!painter || !pixmap || pixmap->isNull())
        return;
    const int y = (line - m_model->topLine()) * m_lineHeight;
    // The size in the painter's units: a picture 32 pixels wide with a ratio of 2 takes up 16.
    // Without the division it would be placed off centre on such screens.
    const QSize size = pixmap->size() / pixmap->devicePixelRatio();
    painter->drawPixmap((m_iconMarginWidth - size.width()) / 2,
                        y + (m_lineHeight - size.height()) / 2,
                        *pixmap);
}

void CodeEdit::repaintLine(int line)
{
    const int row = line - m_model->topLine();
    if (row >= 0 && row <= m_model->visibleLines() - 1)
        update(0, row * m_lineHeight, width(), m_lineHeight);
}

int CodeEdit::lineAddress(int line)
{
    // There may be no debugger service at all; its absence counts as an unknown address.
    DebuggerService *debugger = Service<DebuggerService>::registered();
    if (!debugger)
        return -1;
    QString error;
    const quint32 address = debugger->addressOfLine(error, debuggerPath(), line + 1);
    // Translates the service's own value for no address into the -1 that paintLine and the records
    // use.
    return address == DebuggerService::NoAddress ? -1 : int(address);
}

void CodeEdit::setDelimiterHighlight(const DelimiterHighlight &highlight)
{
    // The old marks go first: their rows are known only from the member that the next line
    // overwrites.
    hideDelimiterHighlight();
    m_delimiterHighlight = highlight;
    if (!highlight.shown)
        return;
    repaintLine(highlight.first.line);
    if (highlight.second.isSet()) {
        // The connector runs over every row between the two.
        for (int line = std::min(highlight.first.line, highlight.second.line);
             line <= std::max(highlight.first.line, highlight.second.line);
             ++line)
            repaintLine(line);
    }
}

void CodeEdit::highlightMatchingDelimiter(QChar c)
{
    CodeEditModel &model = *m_model;
    if (model.delimiterHighlightMode() == 0 || c.isNull())
        return;
    const QString delimiters = model.delimiterText();
    if (delimiters.isEmpty() || !delimiters.contains(c))
        return;
    const CodeBufferPosition caret = model.caret();
    // Delimiters in skipped code and in comments are not matched.
    if (model.isSkippedLine(caret.line + 1) || model.isInComment(caret))
        return;

    CodeBufferPosition a;
    CodeBufferPosition b;
    if (!model.findDelimiter(caret, a, b, !m_highlightOffScreenDelimiters))
        return;
    // From here on a is the earlier place. The column correction below applies to the closing side
    // only, and the connector in paintEvent expects the first mark to be the upper one.
    if (b < a)
        std::swap(a, b);
    const int top = model.topLine();
    const int bottom = top + model.visibleLines();
    const auto visible = [&](int line) {
        return line >= top && line < bottom;
    };
    // Unless off-screen pairs are wanted, both delimiters must stand on the page; bottom is the
    // first row no longer counted.
    if (!m_highlightOffScreenDelimiters && !(visible(a.line) && visible(b.line)))
        return;
    // The partner search names the places around the pair; the marks name the two characters.
    b.column = std::max(b.column - 1, 0);

    DelimiterHighlight highlight;
    highlight.shown = true;
    const EditorColorScheme &scheme = EditorColorScheme::current();
    highlight.colour = scheme.roles[EditorColorScheme::DelimiterMatch].foreground;
    highlight.first = a;
    highlight.second = b;
    // Start and end are visual columns, with tabs counted at their shown width, because painting
    // passes them straight to xOfPosition.
    highlight.firstStart = model.visualPosition(a).column;
    highlight.firstEnd = model.visualPosition({a.line, a.column + 1}).column;
    highlight.secondStart = model.visualPosition(b).column;
    highlight.secondEnd = model.visualPosition({b.line, b.column + 1}).column;

    // True for a line with exactly one character that is not a space. The loop stops at the
    // second, so a long line costs little.
    const auto alone = [&](int line) {
        const QString text = model.lines().lineText(line);
        int count = 0;
        for (const QChar ch : text)
            if (!ch.isSpace() && ++count > 1)
                return false;
        return count == 1;
    };
    // Alignment is judged only for pairs on lines of their own, such as the braces of a block.
    // With an indent of 4, columns 4 and 4 are aligned; 4 and 8 are not, and neither are 6 and 6,
    // as 6 is no multiple of 4. The max above keeps the remainder from dividing by zero.
    if (a.line != b.line && alone(a.line) && alone(b.line)) {
        const int indent = std::max(model.indentSize(), 1);
        const bool aligned = highlight.firstStart == highlight.secondStart
                             && highlight.firstStart % indent == 0;
        const QColor misaligned = scheme.roles[EditorColorScheme::DelimiterMismatch].foreground;
        if (!aligned && misaligned.isValid())
            highlight.colour = misaligned;
    }
    setDelimiterHighlight(highlight);
}

void CodeEdit::hideDelimiterHighlight()
{
    if (!m_delimiterHighlight.shown)
        return;
    // Copied before the reset, because the rows to repaint are read from the old marks while the
    // member must already be empty when the paint comes.
    const DelimiterHighlight old = m_delimiterHighlight;
    m_delimiterHighlight = DelimiterHighlight();
    const int first = old.first.line;
    const int last = old.second.isSet() ? old.second.line : first;
    for (int line = std::min(first, last); line <= std::max(first, last); ++line)
        repaintLine(line);
}

void CodeEdit::setColumnGuides(const QList<int> &guides)
{
    // An unchanged list costs no repaint of the whole page.
    if (guides == m_columnGuides)
        return;
    m_columnGuides = guides;
    m_model->requestFullRepaint();
}

// Hit testing ----------------------------------------------------------------------------

CodeBufferPosition CodeEdit::positionAt(const QPoint &point) const
{
    const CodeEditModel &model = *m_model;
    // Rows above the first count on upwards.
    const int row = int(std::floor(double(point.y()) / std::max(m_lineHeight, 1)));
    // With rows 16 pixels high, y = -5 gives row -1, the line just above the page; integer
    // division would have rounded it to row 0.
    const int line = row + model.topLine();
    const int left = textLeft();
    if (m_fixedPitch) {
        // Half a cell is added so that a point goes to the nearer edge of its character. With
        // cells of 8 pixels, left at 50 and no scrolling, x = 62 gives column 1 and x = 63 gives
        // column 2.
        const int column
                = (point.x() + m_charWidth / 2 - left - 1) / m_charWidth + model.leftColumn();
        return model.characterPosition({line, std::max(column, 0)});
    }
    const int x0 = left - m_charWidth * model.leftColumn();
    const QChar *styled = m_model->lines().styledText(line, model.tabSize(), m_viewWhitespace);
    // Without styled text there are no runs to measure, so the column is estimated from the common
    // character width.
    if (!styled) {
        const int column = (point.x() - x0) / std::max(m_charWidth, 1);
        return model.characterPosition({line, std::max(column, 0)});
    }
    const EditorColorScheme &scheme = EditorColorScheme::current();
    StyledTextReader reader(styled);
    StyledTextReader::Run run;
    int x = x0;
    int column = 0;
    // Kept from run to run: after the loop it is the font of the last run, which measures the
    // space behind the text. This first value serves a line without runs.
    int variant = StyledText::fontVariant(scheme.roles[0].flags, 0);
    while (reader.next(run)) {
        const EditorColorRole &style
                = scheme.roles[size_t(run.style < EditorColorScheme::RoleCount ? run.style : 0)];
        variant = StyledText::fontVariant(style.flags, run.flags);
        const QFontMetrics metrics(m_styleFonts[variant], this);
        // Piece by piece as painting measures them; the characters of the piece hit.
        for (int start = 0; start < run.length;) {
            const int length = pieceLength(run.text + start, run.length - start);
            const QString text = QString::fromRawData(run.text + start, length);
            const int pieceWidth = metrics.horizontalAdvance(text);
            // The piece is found by its full width, and only then are its characters measured
            // singly, so a long line is not measured character by character from its start.
            if (point.x() < x + pieceWidth) {
                for (int i = 0; i < length; ++i) {
                    const int w = metrics.horizontalAdvance(text.at(i));
                    if (point.x() < x + w) {
                        // Beyond the middle of a character the position behind it is meant. The
                        // remainder rounds the half up: for a width of 7, pixels 0 to 3 stay
                        // before the character and 4 to 6 go after it.
                        const int inPiece = i + (point.x() >= x + w / 2 + w % 2 ? 1 : 0);
                        return model.characterPosition(
                                {line, std::max(column + start + inPiece, 0)});
                    }
                    x += w;
                }
                // Single widths can add up to less than the width of the whole piece, so a point
                // close to its end may pass through the loop; it belongs to the end of the piece.
                return model.characterPosition({line, column + start + length});
            }
            x += pieceWidth;
            start += length;
        }
        column += run.length;
    }
    const QFontMetrics metrics(m_styleFonts[variant], this);
    const int blank = std::max(metrics.horizontalAdvance(QLatin1Char(' ')), 1);
    // Behind the text the distance counts in blanks of the last font: 20 pixels with a blank of 6
    // add 3 columns.
    if (point.x() > x)
        column += (point.x() - x) / blank;
    return model.characterPosition({line, std::max(column, 0)});
}
