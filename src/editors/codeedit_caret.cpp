// The code editor's caret on screen: its blinking, the rows it occupies and the pixel
// positions of columns.

#include "editors/codeedit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>

namespace {

// Blinks the caret, repaints its rows and turns text positions into pixels. The model holds two
// flags: whether the caret is enabled, and whether it is shown at this moment. Starting, stopping
// and restarting set these flags and the timer, and blinkSlot flips the shown flag and starts the
// timer again for the next phase. After a change of the shown flag, only the rows the caret
// occupies are repainted.
int halfFlashTime()
{
    return QGuiApplication::styleHints()->cursorFlashTime() / 2;
}

} // namespace

void CodeEdit::blinkSlot()
{
    m_model->setCaretShown(!m_model->caretShown());
    repaintCaretLines();
    const int style = isOverwriteMode() ? m_overwriteCaretStyle : m_insertCaretStyle;
    // The platform's flash time covers a whole on-and-off cycle, so one phase is half of it: 1000
    // ms gives 500. A result of 0 or less leaves the timer unstarted.
    if (m_model->caretEnabled() && (style & BlinkingCaret) && halfFlashTime() > 0)
        m_blinkTimer.start(halfFlashTime());
}

void CodeEdit::startCaretBlink()
{
    m_model->setCaretEnabled(true);
    const int style = isOverwriteMode() ? m_overwriteCaretStyle : m_insertCaretStyle;
    if ((style & BlinkingCaret) && halfFlashTime() > 0) {
        m_blinkTimer.start(halfFlashTime());
        m_model->setCaretShown(!m_model->caretShown());
    } else {
        m_model->setCaretShown(true);
    }
    repaintCaretLines();
}

void CodeEdit::stopCaretBlink()
{
    m_blinkTimer.stop();
    // A caret already hidden needs no repaint.
    if (m_model->caretShown()) {
        m_model->setCaretShown(false);
        repaintCaretLines();
    }
}

void CodeEdit::restartCaretBlink()
{
    // The caret shows at once where it went, then blinks on.
    m_blinkTimer.stop();
    // Hiding comes before the enabled test, so a disabled caret is left hidden with its timer
    // stopped.
    m_model->setCaretShown(false);
    if (!m_model->caretEnabled())
        return;
    const int style = isOverwriteMode() ? m_overwriteCaretStyle : m_insertCaretStyle;
    m_model->setCaretShown(true);
    if ((style & BlinkingCaret) && halfFlashTime() > 0)
        m_blinkTimer.start(halfFlashTime());
    repaintCaretLines();
}

void CodeEdit::repaintCaretLines()
{
    const CodeEditModel &model = *m_model;
    const int top = model.topLine();
    // One row more than visibleLines() is counted, so a caret on the row just below them is
    // repainted too.
    const int rows = model.visibleLines() + 1;
    auto repaintLine = [&](int line) {
        const int row = line - top;
        if (row >= 0 && row < rows)
            update(0, row * m_lineHeight, width(), m_lineHeight);
    };
    if (model.selectionMode() == CodeEditModel::BlockSelection && model.anchor().isSet()
        && model.selectionEnd().isSet()) {
        const int first = std::max(std::min(model.anchor().line, model.selectionEnd().line), top);
        const int last
                = std::min(std::max(model.anchor().line, model.selectionEnd().line), top + rows);
        for (int line = first; line <= last; ++line)
            repaintLine(line);
    } else {
        repaintLine(model.caret().line);
    }
}

// The result is relative to the left edge of the scrolled view, so a column left of it gives a
// negative x. The width pointer may be null.
int CodeEdit::xOfPosition(const CodeBufferPosition &visual, int *width) const
{
    const int left = m_model->leftColumn();
    // A line without a record is measured as fixed pitch: column 10 with left column 4 and 8-pixel
    // characters gives 48.
    if (m_fixedPitch || !m_model->lines().record(visual.line)) {
        if (width)
            *width = m_charWidth;
        return (visual.column - left) * m_charWidth;
    }
    // A proportional font: the line as shown (tabs expanded) measured in the text font. The
    // styled runs of the highlighter measure each run in its own font once they exist.
    const QString shown = CodeEditModel::visualizeWhitespace(
            m_model->lines().lineText(visual.line), m_model->tabSize(), m_viewWhitespace);
    const QFontMetrics metrics(m_styleFonts[0]);
    // Only columns inside the shown text can be measured. Those past its end count as blanks:
    // column 8 on a 5-character line adds three.
    const int inside = std::min(std::max(visual.column, 0), int(shown.size()));
    int x = textAdvance(metrics, shown.constData(), inside);
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    if (visual.column > inside)
        x += (visual.column - inside) * blank;
    if (width)
        *width = inside < shown.size() ? metrics.horizontalAdvance(shown.at(inside)) : blank;
    // Horizontal scrolling is counted in m_charWidth units even when the font is proportional.
    return x - m_charWidth * left;
}
