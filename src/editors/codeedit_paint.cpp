// The code editor's painting. Until the full painting (colour scheme, styled runs, marks,
// find marks, brace boxes) is built, the visible lines are drawn as plain text in the editor
// font with the margin, the line numbers, the selection band and the caret.

#include "editors/codeedit.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

// Whether a 0-based line gets its number in a numbering mode (1 the caret line only, 2 every
// line, 3 every fifth, 4 every tenth).
bool numbered(int mode, int line, int caretLine)
{
    if (mode <= 0 || mode == 5)
        return false;
    if (line == caretLine)
        return true;
    const int number = line + 1;
    return (mode == 2) || (mode == 3 && number % 5 == 0) || (mode == 4 && number % 10 == 0);
}

} // namespace

void CodeEdit::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    const CodeEditModel &model = *m_model;
    const int left = textLeft();
    const QRect area = event->rect();
    painter.fillRect(area, colours.base());
    if (left > 0)
        painter.fillRect(QRect(0, area.top(), left, area.height()), colours.button());

    const int top = model.topLine();
    const int firstRow = std::max(area.top() / m_lineHeight, 0);
    const int lastRow = area.bottom() / m_lineHeight;
    const int textX = left - model.leftColumn() * m_charWidth;
    const CodeBufferPosition caret = model.caret();
    const bool selected = model.hasSelection();
    const bool block = model.selectionMode() == CodeEditModel::BlockSelection;
    const CodeEditSelection selection(model.anchor(), model.selectionEnd());
    const CodeEditLineList &document = model.lines();

    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = top + row;
        const int y = row * m_lineHeight;
        const CodeEditLine *record = document.record(line);
        if (!record)
            break;
        if (numbered(m_lineNumberingMode, line, caret.line) && left > 0) {
            const QString number = QString::number(line + 1);
            painter.setFont(m_lineNumberFont);
            painter.setPen(line == caret.line ? colours.color(QPalette::Shadow)
                                              : colours.color(QPalette::Dark));
            painter.drawText(left - number.size() * m_digitWidth - 7, y + m_ascent, number);
        }
        painter.save();
        // Only the margin is kept out: a glyph may reach a little beyond its row.
        painter.setClipRect(QRect(left, 0, width() - left, height()));
        if (selected) {
            int from = -1;
            int to = -1;
            if (block) {
                const int topLine
                        = std::min(model.anchorVisual().line, model.selectionEndVisual().line);
                const int bottomLine
                        = std::max(model.anchorVisual().line, model.selectionEndVisual().line);
                if (line >= topLine && line <= bottomLine) {
                    from = std::min(model.anchorVisual().column, model.selectionEndVisual().column);
                    to = std::max(model.anchorVisual().column, model.selectionEndVisual().column);
                }
            } else if (line >= selection.begin().line && line <= selection.end().line) {
                const int length = model.visualPosition({line, record->text.size()}).column;
                from = line == selection.begin().line
                               ? model.visualPosition(selection.begin()).column
                               : 0;
                to = line == selection.end().line ? model.visualPosition(selection.end()).column
                                                  : length + 1;
            }
            if (from >= 0 && to > from) {
                const int x1 = left + xOfPosition({line, from});
                const int x2 = left + xOfPosition({line, to});
                painter.fillRect(QRect(x1, y, x2 - x1, m_lineHeight), colours.highlight());
            }
        }
        painter.setFont(m_styleFonts[0]);
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(textX,
                         y + m_ascent,
                         CodeEditModel::visualizeWhitespace(
                                 record->text, model.tabSize(), m_viewWhitespace));
        painter.restore();
    }

    if (model.caretEnabled() && model.caretShown()) {
        const int row = caret.line - top;
        int characterWidth = m_charWidth;
        const int x = left + xOfPosition(model.visualPosition(caret), &characterWidth);
        const int y = row * m_lineHeight;
        const int style = (isOverwriteMode() ? m_overwriteCaretStyle : m_insertCaretStyle) & 3;
        painter.setClipRect(QRect(left, 0, width() - left, height()));
        if (style == BarCaret)
            painter.fillRect(QRect(x, y, 2, m_lineHeight), colours.text());
        else if (style == BlockCaret)
            painter.fillRect(QRect(x, y, characterWidth, m_lineHeight), colours.text());
        else
            painter.fillRect(QRect(x, y + m_lineHeight - 2, characterWidth, 2), colours.text());
    }
}
