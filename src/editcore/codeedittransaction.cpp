/*
 * Implements the steps of the editor's undo history and the transaction that groups them. An edit
 * step keeps the text and positions it needs to run both ways: revert takes the change back out of
 * the model, apply puts it in again, and both finish by placing the caret. Restore points bring
 * back only a caret or a selection. The positions are absolute, so a step fits only the document
 * state it was recorded in: steps have to be reverted last to first and applied first to last. A
 * transaction owns its steps in the order they were appended.
 */
#include "editcore/codeedittransaction.h"

#include "editcore/codeeditcaretrestorepointaction.h"
#include "editcore/codeeditdeleteaction.h"
#include "editcore/codeeditinsertaction.h"
#include "editcore/codeeditmodel.h"
#include "editcore/codeeditreplaceaction.h"
#include "editcore/codeeditselectionrestorepointaction.h"

#include <atomic>
#include <utility>

CodeEditAction::~CodeEditAction() = default;

// Does nothing by default, so a step with an effect in one direction only overrides just that one;
// the selection restore point, for instance, has no apply.
void CodeEditAction::revert(CodeEditModel &model)
{
    Q_UNUSED(model)
}

void CodeEditAction::apply(CodeEditModel &model)
{
    Q_UNUSED(model)
}

QString CodeEditAction::describe(const char *verb, const QString &text)
{
    // Ten characters are shown whole; from eleven on the text is cut, so "Hello World" becomes
    // "Hello Worl...".
    const QString shown = text.size() > 10 ? text.left(10) + QLatin1String("...") : text;
    return QLatin1String(verb) + QLatin1String(" \"") + shown + QLatin1Char('"');
}

CodeEditInsertAction::CodeEditInsertAction(const QString &text,
                                           const CodeBufferPosition &position,
                                           const CodeBufferPosition &end)
    : m_text(text)
    , m_position(position)
    , m_end(end)
{}

void CodeEditInsertAction::revert(CodeEditModel &model)
{
    // m_end is where the text ended right after the insertion, so the range covers exactly m_text
    // only once later edits have been reverted.
    model.deleteText(m_position, m_end, false);
    model.setCaretPosition(m_position);
}

void CodeEditInsertAction::apply(CodeEditModel &model)
{
    model.restoreText(m_position, m_text);
    model.setCaretPosition(m_end);
}

QString CodeEditInsertAction::description() const
{
    return describe("Insert", m_text);
}

CodeEditDeleteAction::CodeEditDeleteAction(const QString &text,
                                           const CodeBufferPosition &start,
                                           const CodeBufferPosition &end)
    : m_text(text)
    , m_start(start)
    , m_end(end)
{}

void CodeEditDeleteAction::revert(CodeEditModel &model)
{
    model.restoreText(m_start, m_text);
    model.setCaretPosition(m_end);
}

void CodeEditDeleteAction::apply(CodeEditModel &model)
{
    model.deleteText(m_start, m_end, false);
    model.setCaretPosition(m_start);
}

QString CodeEditDeleteAction::description() const
{
    return describe("Delete", m_text);
}

CodeEditReplaceAction::CodeEditReplaceAction(const QString &oldText,
                                             const QString &newText,
                                             const CodeBufferPosition &position)
    : m_oldText(oldText)
    , m_newText(newText)
    , m_position(position)
{}

void CodeEditReplaceAction::revert(CodeEditModel &model)
{
    // The text now in the document comes first and the one to put there second; apply passes the
    // two the other way round.
    model.restoreSpan(m_position, m_newText, m_oldText);
    model.setCaretPosition(m_position);
}

void CodeEditReplaceAction::apply(CodeEditModel &model)
{
    model.restoreSpan(m_position, m_oldText, m_newText);
    // No end position is stored for the new text, so this takes the caret that restoreSpan left in
    // the model and sets it again through the model's usual caret handling.
    model.setCaretPosition(model.caret());
}

QString CodeEditReplaceAction::description() const
{
    return describe("Replace", m_oldText);
}

CodeEditCaretRestorePointAction::CodeEditCaretRestorePointAction(const CodeBufferPosition &caret)
    : m_caret(caret)
{}

void CodeEditCaretRestorePointAction::revert(CodeEditModel &model)
{
    model.setCaretPosition(m_caret);
}

QString CodeEditCaretRestorePointAction::description() const
{
    return QStringLiteral("Caret positioned at %1, %2").arg(m_caret.column).arg(m_caret.line);
}

CodeEditSelectionRestorePointAction::CodeEditSelectionRestorePointAction(
        const CodeBufferPosition &anchor, const CodeBufferPosition &selectionEnd, int selectionMode)
    : m_anchor(anchor)
    , m_selectionEnd(selectionEnd)
    , m_selectionMode(selectionMode)
{}

void CodeEditSelectionRestorePointAction::revert(CodeEditModel &model)
{
    // Endpoint 0 is the anchor and endpoint 1 the end that moves with the caret.
    model.setSelectionEndpoint(0, m_anchor);
    model.setSelectionEndpoint(1, m_selectionEnd);
    model.setSelectionMode(m_selectionMode);
}

QString CodeEditSelectionRestorePointAction::description() const
{
    return QStringLiteral("Text Selected");
}

namespace {

quint64 nextTransactionSerial()
{
    // Starts at 1: 0 stands for "no transaction" (an empty undo list).
    static std::atomic<quint64> serial{0};
    // The atomic increment gives transactions created on different threads different numbers.
    return ++serial;
}

} // namespace

// The caret after the step starts out equal to the one before, so it holds a usable position even
// if it is never updated.
CodeEditTransaction::CodeEditTransaction(int kind, const CodeBufferPosition &caretBefore)
    : m_kind(kind)
    , m_serial(nextTransactionSerial())
    , m_caretBefore(caretBefore)
    , m_caretAfter(caretBefore)
{}

CodeEditTransaction::~CodeEditTransaction() = default;

QString CodeEditTransaction::description() const
{
    return description(m_kind);
}

QString CodeEditTransaction::description(int kind)
{
    // Indexed by kind, so the order must match the kind numbers; 8 and 9 are separate kinds that
    // share the text "Typing".
    static const char *const texts[] = {"Macro",
                                        "Cut",
                                        "Paste",
                                        "Delete",
                                        "Move",
                                        "Copy",
                                        "Indent",
                                        "Outdent",
                                        "Typing",
                                        "Typing",
                                        "Make Uppercase",
                                        "Make Lowercase",
                                        "Switch Case",
                                        "Comment",
                                        "Uncomment",
                                        "Sort Ascending",
                                        "Sort Descending",
                                        "Transpose Lines",
                                        "Transpose Words",
                                        "Template Expansion",
                                        "Tabify",
                                        "Untabify",
                                        "Align"};
    const int known = int(sizeof texts / sizeof texts[0]);
    // A kind outside the table, such as -1 or 23, reads as "Macro".
    return QLatin1String(kind >= 0 && kind < known ? texts[kind] : texts[0]);
}

void CodeEditTransaction::append(std::unique_ptr<CodeEditAction> action)
{
    // A null step is dropped, so code walking the list need not test for one.
    if (action)
        m_actions.push_back(std::move(action));
}

// The other's steps go after this one's own, in their order. The other must be a different
// transaction, because this list grows while the other's is walked.
void CodeEditTransaction::takeActions(CodeEditTransaction &other)
{
    for (auto &action : other.m_actions)
        m_actions.push_back(std::move(action));
    // The moved-from pointers are null now; clearing leaves the other transaction empty instead of
    // full of null steps.
    other.m_actions.clear();
}
