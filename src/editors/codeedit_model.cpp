// The code editor's model hooks: what the widget does when the model's state changes.

#include "editors/codeedit.h"
#include "editors/codeeditwidgetmodel.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

// Every hook below uses m_editor with no null test, so an editor must be passed in and must
// outlive the calls.
CodeEditWidgetModel::CodeEditWidgetModel(CodeEdit *editor)
    : m_editor(editor)
{}

void CodeEditWidgetModel::repaintAll()
{
    m_editor->update();
}

void CodeEditWidgetModel::repaintLines(int first, int last)
{
    const int top = topLine();
    const int height = m_editor->lineHeight();
    const int from = (std::min(first, last) - top) * height;
    const int to = (std::max(first, last) - top + 1) * height;
    if (to > 0 && from < m_editor->height())
        m_editor->update(0, from, m_editor->width(), to - from);
}

void CodeEditWidgetModel::repaintCaretLines()
{
    m_editor->repaintCaretLines();
}

void CodeEditWidgetModel::restartCaretBlink()
{
    m_editor->restartCaretBlink();
}

void CodeEditWidgetModel::topLineChanged()
{
    QScrollBar *bar = m_editor->verticalScrollBar();
    // The bar only follows the model here. Blocked, it emits no valueChanged that could send the
    // new position round again.
    const QSignalBlocker blocker(bar);
    bar->setValue(topLine());
}

void CodeEditWidgetModel::leftColumnChanged()
{
    QScrollBar *bar = m_editor->horizontalScrollBar();
    const QSignalBlocker blocker(bar);
    bar->setValue(leftColumn());
}

int CodeEditWidgetModel::caretX() const
{
    return m_editor->xOfPosition(visualPosition(caret()));
}

int CodeEditWidgetModel::editorWidth() const
{
    return m_editor->textAreaWidth();
}

int CodeEditWidgetModel::charWidth() const
{
    return m_editor->charWidth();
}

void CodeEditWidgetModel::documentChanged()
{
    m_editor->forgetCodeModelRequest();
}

void CodeEditWidgetModel::linesReplaced()
{
    m_editor->linesChanged();
}

void CodeEditWidgetModel::updateAutoRecovery()
{
    m_editor->updateAutoRecovery();
}

void CodeEditWidgetModel::hideDelimiterHighlight()
{
    m_editor->hideDelimiterHighlight();
}

void CodeEditWidgetModel::matchDelimiterAtCaret()
{
    m_editor->highlightMatchingDelimiter(m_editor->charAtCaret());
}

// Both ends of a range count: 5 to 8 covers 5 and 8. Ranges are tried one by one until one fits,
// so they need no order.
bool CodeEditWidgetModel::isSkippedLine(int line) const
{
    for (const CodeModelLineRange &range : m_editor->skippedRanges()) {
        if (range.first <= line && line <= range.last)
            return true;
    }
    return false;
}
