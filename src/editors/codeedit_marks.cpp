// What the code editor shows without changing the text: the debugger's execution line, the
// bookmark marks, the error and warning marks of the last build, the cached breakpoint
// states, the preprocessor-skipped ranges as lines come and go, the column guides and the
// choice of the syntax highlighter.

#include "editors/codeedit.h"

#include "editcore/syntaxhighlighter.h"
#include "editors/bookmarkswindow.h"
#include "editors/editorbreakpoints.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "properties/propertyvalue.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

// Puts the caret on a 1-based line's first character that is not white space, in a batch
// that drops a multi-line block, removes the selection and centres the view on a far jump.
void caretToLineStart(CodeEditModel &model, int oneBasedLine)
{
    CodeEditBatch batch(model,
                        CodeEditModel::DropMultiLineBlock | CodeEditModel::CentreFarJumps
                                | CodeEditModel::Deselect);
    const int line = std::clamp(oneBasedLine - 1, 0, std::max(model.lineCount() - 1, 0));
    const QString text = model.lines().lineText(line);
    int column = 0;
    while (column < text.size() && text.at(column).isSpace())
        ++column;
    model.setCaretPosition({line, column});
    model.testCaretVisible(model.caret(), false);
    batch.end();
}

} // namespace

void CodeEdit::setExecutionLine(int line)
{
    const int executionLine = std::max(line - 1, -1);
    if (executionLine == m_executionLine)
        return;
    const int old = m_executionLine;
    CodeEditModel &model = *m_model;
    CodeEditBatch batch(model,
                        CodeEditModel::DropMultiLineBlock | CodeEditModel::CentreFarJumps
                                | CodeEditModel::Deselect);
    m_executionLine = executionLine;
    if (executionLine >= 0)
        caretToLineStart(model, line);
    model.setCaretPosition({model.caret().line, 0});
    if (isVisible()) {
        if (old >= 0)
            repaintLine(old);
        if (executionLine >= 0)
            repaintLine(executionLine);
    }
    batch.end();
}

CodeEditLine *CodeEdit::setBookmarkMark(int line, int colourIndex)
{
    CodeEditLine *record = m_model->lines().record(line);
    if (!record)
        return nullptr;
    record->flags &= ~quint32(CodeEditLine::Marked | CodeEditLine::BookmarkFillMask);
    if (colourIndex != 0) {
        record->flags |= CodeEditLine::Marked
                         | ((quint32(colourIndex) << CodeEditLine::BookmarkFillShift)
                            & CodeEditLine::BookmarkFillMask);
    }
    m_model->requestFullRepaint();
    return m_model->editDepth() > 0 ? record : nullptr;
}

// The marks come from the main build log's located entries, read with an index of our own: the
// log's own cursor is the user's place when stepping through the messages, and re-marking an
// editor must not move it.
void CodeEdit::updateBuildMarks()
{
    constexpr quint32 marks = CodeEditLine::ErrorMark | CodeEditLine::WarningMark;
    CodeEditLineList &document = m_model->lines();
    QHash<int, quint32> before;
    for (int line = document.nextFlagged(0, marks); line < document.count();
         line = document.nextFlagged(line + 1, marks)) {
        CodeEditLine *record = document.marks(line);
        before.insert(line, record->flags & marks);
        record->flags &= ~marks;
    }
    QHash<int, quint32> after;
    BuildLog *log = Service<EditorMainWindow>::get().buildLog();
    if (log && !m_filePath.isEmpty()) {
        for (int index = 0; index < log->locatedCount(); ++index) {
            const Bookmark &entry = log->locatedBookmark(index);
            if (entry.line <= 0 || entry.severity < 3 || !(Path(entry.location) == m_filePath))
                continue;
            CodeEditLine *record = document.marks(entry.line - 1);
            if (!record)
                continue;
            const quint32 mark = entry.severity == 3 ? quint32(CodeEditLine::WarningMark)
                                                     : quint32(CodeEditLine::ErrorMark);
            record->flags |= mark;
            after[entry.line - 1] |= mark;
        }
    }
    if (before != after)
        update();
}

void CodeEdit::forgetBreakpointStates()
{
    constexpr quint32 cache = CodeEditLine::BreakpointCached | CodeEditLine::BreakpointKindMask
                              | CodeEditLine::BreakpointEnabled;
    CodeEditLineList &document = m_model->lines();
    // Only the lines painted since hold the cache: not every line of a large file is visited.
    const auto [first, last] = document.takeCachedLines();
    for (int line = document.nextFlagged(first, cache); line <= last;
         line = document.nextFlagged(line + 1, cache))
        document.marks(line)->flags &= ~cache;
    update();
}

void CodeEdit::scheduleSkippedRangesRefresh()
{
    m_skippedRangesTimer.start(1000);
}

void CodeEdit::setNumberOfLinesChanged(int line, int delta)
{
    if (BookmarksWindow *window = BookmarksWindow::instance())
        window->editorLinesChanged(m_filePath, line, delta);
    Service<EditorBreakpoints>::get().linesChanged(debuggerPath(), line, delta);
    // Compared as unsigned numbers, as the ranges are kept.
    const uint changed = uint(line);
    for (int i = 0; i < m_skippedRanges.size();) {
        CodeModelLineRange &range = m_skippedRanges[i];
        if (changed <= uint(range.first)) {
            range.first += delta;
            range.last += delta;
        } else if (changed <= uint(range.last)) {
            range.last += delta;
            // A range that lost its lines goes.
            if (range.last <= range.first) {
                m_skippedRanges.removeAt(i);
                continue;
            }
        }
        ++i;
    }
}

void CodeEdit::toggleColumnGuide()
{
    if (!m_columnGuideSetting)
        return;
    const int column = m_model->visualPosition(m_model->caret()).column;
    QList<int> guides;
    bool removed = false;
    for (const int guide : qAsConst(m_columnGuides)) {
        if (guide == column)
            removed = true;
        else
            guides.append(guide);
    }
    if (!removed)
        guides.append(column);
    QStringList texts;
    for (const int guide : qAsConst(guides))
        texts.append(QString::number(guide));
    m_columnGuideSetting->setValue(texts.join(QLatin1Char(',')));
    setColumnGuides(guides);
}

SyntaxHighlighter *CodeEdit::syntaxHighlighter() const
{
    return m_model->lines().highlighter();
}

void CodeEdit::setSyntaxHighlighter(SyntaxHighlighter *highlighter)
{
    m_model->lines().setHighlighter(highlighter);
    m_model->requestFullRepaint();
}

SyntaxHighlighter *CodeEdit::highlighterFor(const QString &name)
{
    return SyntaxHighlighter::highlighterFor(name);
}

QStringList CodeEdit::registeredHighlighterNames()
{
    return SyntaxHighlighter::registeredHighlighterNames();
}

void CodeEdit::setSyntaxHighlight(int index)
{
    SyntaxHighlighter *highlighter = nullptr;
    if (index != 0x9999)
        highlighter = highlighterFor(registeredHighlighterNames().value(index));
    setSyntaxHighlighter(highlighter);
}
