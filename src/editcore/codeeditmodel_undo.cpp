// Undo and redo of whole steps, clearing the document with its history, and typing: the
// keystroke step and how it joins the typing step before it.

#include "editcore/codeeditmodel.h"

#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"

#include <QLatin1Char>

#include <utility>

namespace {

// Runs undo or redo records with recording off for its lifetime.
class HistoryReplay
{
public:
    explicit HistoryReplay(bool &flag)
        : m_flag(flag)
        , m_was(std::exchange(flag, true))
    {}
    ~HistoryReplay() { m_flag = m_was; }
    HistoryReplay(const HistoryReplay &) = delete;
    HistoryReplay &operator=(const HistoryReplay &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

bool CodeEditModel::dropStaleSteps(QList<CodeEditTransaction *> &list)
{
    // Steps only ever get newer towards the front, so the stale ones are a tail of the list;
    // the newest one decides.
    if (list.isEmpty() || list.first()->textGeneration() == m_textGeneration)
        return false;
    qDeleteAll(list);
    list.clear();
    return true;
}

void CodeEditModel::revertOpenBatch()
{
    if (!m_currentTransaction)
        return;
    CodeEditTransaction *open = m_currentTransaction;
    {
        const HistoryReplay replay(m_replayingHistory);
        for (int i = open->count() - 1; i >= 0; --i)
            open->action(i)->revert(*this);
    }
    m_currentTransaction = new CodeEditTransaction(open->kind(), open->caretBefore());
    m_currentTransaction->setTextGeneration(open->textGeneration());
    delete open;
    m_recorded = false;
    setCaretPosition(m_currentTransaction->caretBefore());
    requestFullRepaint();
}

bool CodeEditModel::undo()
{
    KeystrokeMacro::record(KeystrokeMacro::Undo);
    if (!okToEdit() || m_undoList.isEmpty() || dropStaleSteps(m_undoList))
        return false;
    beginEdit(DropMultiLineBlock | Deselect, CodeEditTransaction::Macro);
    CodeEditTransaction *step = moveNewestUndoToRedo();
    {
        const HistoryReplay replay(m_replayingHistory);
        for (int i = step->count() - 1; i >= 0; --i)
            step->action(i)->revert(*this);
    }
    endEdit(HideSuggestions | RepaintAll);
    return true;
}

bool CodeEditModel::redo()
{
    KeystrokeMacro::record(KeystrokeMacro::Redo);
    if (!okToEdit() || m_redoList.isEmpty() || dropStaleSteps(m_redoList))
        return false;
    beginEdit(0, CodeEditTransaction::Macro);
    CodeEditTransaction *step = moveNewestRedoToUndo();
    {
        const HistoryReplay replay(m_replayingHistory);
        for (int i = 0; i < step->count(); ++i)
            step->action(i)->apply(*this);
    }
    endEdit(DropMultiLineBlock | HideSuggestions | Deselect | RepaintAll);
    return true;
}

int CodeEditModel::undoAll()
{
    KeystrokeMacro::record(KeystrokeMacro::UndoAll);
    if (!okToEdit())
        return -1;
    int count = 0;
    // The steps' own batches are nested in this one, so the selection goes here, as a single
    // undo removes it before reverting.
    beginEdit(DropMultiLineBlock | Deselect);
    while (!m_undoList.isEmpty() && undo())
        ++count;
    endEdit(0);
    return count;
}

int CodeEditModel::redoAll()
{
    KeystrokeMacro::record(KeystrokeMacro::RedoAll);
    if (!okToEdit())
        return -1;
    int count = 0;
    beginEdit(0);
    while (!m_redoList.isEmpty() && redo())
        ++count;
    endEdit(0);
    return count;
}

void CodeEditModel::clear()
{
    beginEdit(0);
    m_anchor = m_selectionEnd = CodeBufferPosition();
    m_selectionMode = StreamSelection;
    updateSelectionMarks();
    m_lines.setLines(QStringList());
    // A caret left on a line that is gone would make the next typed character fill the
    // empty document up to it.
    setCaretPosition({0, 0});
    clearUndoHistory();
    resetModified();
    linesReplaced();
    requestFullRepaint();
    endEdit(RepaintAll);
}

// Typing ----------------------------------------------------------------------------------

bool CodeEditModel::typingMayMerge(int grouping, const QString &text)
{
    if (grouping == 2)
        return true;
    return grouping == 1 && text != QLatin1String(" ");
}

quint64 CodeEditModel::typingMergeTarget() const
{
    if (!m_redoList.isEmpty() || m_undoList.isEmpty())
        return 0;
    const CodeEditTransaction *newest = m_undoList.first();
    // Joining the step of the last save would leave the document looking unmodified.
    if (newest->kind() != CodeEditTransaction::Typing || newest->caretAfter() != m_caret
        || newest->textGeneration() != m_textGeneration || newest->serial() == m_savedSerial)
        return 0;
    return newest->serial();
}

bool CodeEditModel::mergeTyping(quint64 target)
{
    if (target == 0 || m_undoList.size() < 2)
        return false;
    CodeEditTransaction *keystroke = m_undoList.at(0);
    CodeEditTransaction *previous = m_undoList.at(1);
    if (previous->serial() != target || keystroke->kind() != CodeEditTransaction::Typing)
        return false;
    previous->takeActions(*keystroke);
    previous->setCaretAfter(keystroke->caretAfter());
    m_undoList.removeFirst();
    delete keystroke;
    return true;
}

void CodeEditModel::typeText(const QString &text, bool overwrite, int grouping)
{
    if (!okToEdit())
        return;
    const bool replacesSelection = hasSelection();
    const quint64 target
            = !replacesSelection && typingMayMerge(grouping, text) ? typingMergeTarget() : 0;
    beginEdit(0, CodeEditTransaction::Typing);
    if (replacesSelection)
        deleteSelection();
    if (overwrite) {
        overwriteText(text);
        KeystrokeMacro::record(KeystrokeMacro::OverwriteText, text);
    } else {
        insertAtCaret(text);
        KeystrokeMacro::record(KeystrokeMacro::InsertText, text);
    }
    afterTyping(text);
    endEdit(0);
    mergeTyping(target);
}
