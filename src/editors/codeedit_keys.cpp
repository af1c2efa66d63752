// The code editor's keyboard: the key map, keyPressEvent and typing, the typing mode, the
// numeric argument, and the line-breaking, deleting and Tab commands the keys reach (their
// rules: editcore/textcommands/editingkeys.h and indentation.h).

#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/editingkeys.h"
#include "editcore/textcommands/indentation.h"
#include "editors/codeedit.h"
#include "editors/suggestionpopup.h"
#include "foundation/contract.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"

#include <QChar>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMetaObject>

#include <climits>
#include <utility>

namespace {

// The fallback counts only when environmentOption finds no property at this position; a property
// that exists decides by its own value, false included.
bool keyHandlingOption(int position, bool fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->toBool() : fallback;
}

// The texts a typed character puts around a selection, or false for other characters.
bool surroundingPair(const QString &typed, QString &left, QString &right)
{
    // The size counts UTF-16 units, so a surrogate pair or a longer input text surrounds nothing.
    // On false, left and right stay as the caller passed them.
    if (typed.size() != 1)
        return false;
    switch (typed.at(0).unicode()) {
    case '"':
        left = right = QStringLiteral("\"");
        return true;
    // Either bracket of a pair gives the same result: with foo selected, typing ( or ) asks for
    // "(" before it and ")" after it.
    case '(':
    case ')':
        left = QStringLiteral("(");
        right = QStringLiteral(")");
        return true;
    case '<':
    case '>':
        left = QStringLiteral("<");
        right = QStringLiteral(">");
        return true;
    case '{':
    case '}':
        left = QStringLiteral("{");
        right = QStringLiteral("}");
        return true;
    default:
        return false;
    }
}

} // namespace

const QMap<int, QByteArray> &CodeEdit::keyMap()
{
    // Built on the first call and shared by every editor afterwards. A key is the Qt key code
    // combined with its modifier bits, the same form keyPressEvent computes; the value is the
    // signature of a slot without parameters.
    static const QMap<int, QByteArray> map = [] {
        constexpr int shift = Qt::SHIFT;
        constexpr int control = Qt::CTRL;
        constexpr int alt = Qt::ALT;
        QMap<int, QByteArray> keys;
        const auto bind = [&keys](int code, const char *slot) {
            // indexOfSlot compares normalized signatures, so the text is stored in that form.
            // Binding the same code twice would leave only the later slot, since insert replaces.
            keys.insert(code, QMetaObject::normalizedSignature(slot));
        };
        bind(Qt::Key_Left, "charLeft()");
        bind(shift | Qt::Key_Left, "charLeftExtend()");
        bind(Qt::Key_Right, "charRight()");
        bind(shift | Qt::Key_Right, "charRightExtend()");
        bind(Qt::Key_Up, "lineUp()");
        bind(shift | Qt::Key_Up, "lineUpExtend()");
        bind(Qt::Key_Down, "lineDown()");
        bind(shift | Qt::Key_Down, "lineDownExtend()");
        bind(control | Qt::Key_Left, "wordLeft()");
        bind(control | shift | Qt::Key_Left, "wordLeftExtend()");
        bind(control | Qt::Key_Right, "wordRight()");
        bind(control | shift | Qt::Key_Right, "wordRightExtend()");
        bind(control | Qt::Key_Up, "lineScrollDown()");
        bind(control | Qt::Key_Down, "lineScrollUp()");
        bind(alt | Qt::Key_Up, "lineUpChunk()");
        bind(alt | Qt::Key_Down, "lineDownChunk()");
        bind(Qt::Key_Home, "lineStartToggle()");
        bind(shift | Qt::Key_Home, "lineStartToggleExtend()");
        bind(Qt::Key_End, "lineEnd()");
        bind(shift | Qt::Key_End, "lineEndExtend()");
        bind(control | Qt::Key_Home, "documentStart()");
        bind(control | shift | Qt::Key_Home, "documentStartExtend()");
        bind(control | Qt::Key_End, "documentEnd()");
        bind(control | shift | Qt::Key_End, "documentEndExtend()");
        bind(alt | Qt::Key_Home, "topOfWindow()");
        bind(alt | shift | Qt::Key_Home, "topOfWindowExtend()");
        bind(alt | Qt::Key_End, "bottomOfWindow()");
        bind(alt | shift | Qt::Key_End, "bottomOfWindowExtend()");
        bind(Qt::Key_PageUp, "pageUp()");
        bind(shift | Qt::Key_PageUp, "pageUpExtend()");
        bind(Qt::Key_PageDown, "pageDown()");
        bind(shift | Qt::Key_PageDown, "pageDownExtend()");
        // Qt reports the main Return key and the keypad's Enter as different codes, so every
        // line-breaking command is bound for both.
        bind(Qt::Key_Return, "enter()");
        bind(Qt::Key_Enter, "enter()");
        bind(control | Qt::Key_Return, "breakLine()");
        bind(control | Qt::Key_Enter, "breakLine()");
        bind(control | shift | Qt::Key_Return, "insertLineAbove()");
        bind(control | shift | Qt::Key_Enter, "insertLineAbove()");
        bind(shift | Qt::Key_Return, "insertLineBelow()");
        bind(shift | Qt::Key_Enter, "insertLineBelow()");
        bind(Qt::Key_Insert, "overwriteToggle()");
        bind(Qt::Key_Backspace, "deleteBack()");
        bind(shift | Qt::Key_Backspace, "deleteBack()");
        bind(Qt::Key_Delete, "deleteForward()");
        bind(control | Qt::Key_Backspace, "deleteWordLeft()");
        bind(control | Qt::Key_Delete, "deleteWordRight()");
        bind(Qt::Key_Tab, "tab()");
        // Shift+Tab can arrive as Key_Backtab, with or without the Shift bit, or as Key_Tab with
        // Shift; each form needs an entry, as the lookup is exact.
        bind(Qt::Key_Backtab, "backtab()");
        bind(shift | Qt::Key_Tab, "backtab()");
        bind(shift | Qt::Key_Backtab, "backtab()");
        return keys;
    }();
    return map;
}

// Copies the options into members that the key handling reads, so a changed option takes effect
// here only after another call.
void CodeEdit::loadKeySettings()
{
    using namespace EnvironmentOption;
    m_slashCommentsSelection = keyHandlingOption(EditorSlashCommentsSelection, false);
    m_surroundSelection = keyHandlingOption(EditorSurroundSelection, true);
    m_suggestionsWhileTyping = keyHandlingOption(EditorSuggestionsWhileTyping, true);
    m_indentPreprocessorLines = keyHandlingOption(EditorIndentPreprocessorLines, true);
}

// A key is offered in turn to the popups, the key map, the numeric argument and finally typing.
// The first that takes it ends the search; what none of them takes is ignored, so that Qt passes
// it on to the parent widget.
void CodeEdit::keyPressEvent(QKeyEvent *event)
{
    // The suggestion and diagnostic popups see the keys first (codeedit_completion.cpp).
    const bool suggestionsWereOpen = SuggestionPopup::current() != nullptr;
    // Qt uses key code 0 for events that stem from no known key, such as input composed elsewhere.
    // They are swallowed here and type nothing.
    if (event->key() == 0) {
        event->accept();
        return;
    }
    // The keypad and Meta bits are dropped: a keypad 5 yields the same code as the 5 of the main
    // row, and so extends an argument too.
    const Qt::KeyboardModifiers modifiers
            = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int code = event->key() | int(modifiers);
    // Done before the popups are asked, so the block selection is handled even when a popup then
    // consumes Escape. Only Escape without modifiers matches.
    if (code == Qt::Key_Escape)
        m_model->deselectMultiLineBlock();
    if (routeKeyToPopups(event))
        return;
    // A key that carries text cancels the suggestion request still waiting; if it goes on to type,
    // a new one is started below. Keys without text, such as a lone Shift, leave the request
    // pending.
    if (!event->text().isEmpty())
        m_suggestionTimer.stop();

    bool requestSuggestions = false;
    const auto bound = keyMap().constFind(code);
    if (bound != keyMap().cend()) {
        // Slots are found by name at run time, so renaming one in the class without changing the
        // map compiles but gives index -1 here.
        const int index = metaObject()->indexOfSlot(bound.value().constData());
        if (AMBREL_EXPECT(index >= 0, "a key map entry names no slot"))
            metaObject()->method(index).invoke(this);
        event->accept();
        // Cleared after the slot has run, because deleteForward reads the count itself. For
        // commands that take no count, this is what discards it.
        m_repeatCount = 0;
    } else if (m_repeatCount != 0 && code >= Qt::Key_0 && code <= Qt::Key_9) {
        // Digits after an argument extend it; a count that would not fit stays the largest.
        const int digit = code - Qt::Key_0;
        // With a count of 1, the key 2 gives 12. The test comes before the multiplication to avoid
        // signed overflow: for digit 8 the limit is (2147483647 - 8) / 10 = 214748363, so a count
        // of 214748364 becomes INT_MAX.
        m_repeatCount
                = m_repeatCount > (INT_MAX - digit) / 10 ? INT_MAX : m_repeatCount * 10 + digit;
        event->accept();
    } else {
        const QString text = event->text();
        const bool shift = modifiers & Qt::ShiftModifier;
        const bool control = modifiers & Qt::ControlModifier;
        const bool alt = modifiers & Qt::AltModifier;
        // Ctrl+Shift+Space needs this exception, as the test below would otherwise turn it away
        // for having Control without Alt.
        const bool hardSpace = text == QLatin1String(" ") && shift && control;
        // Control alone and Alt alone belong to the shortcuts of the windows around the
        // editor; both together are AltGr, which types.
        if (!hardSpace
            && (text.isEmpty() || (control && !alt) || (alt && !control)
                || event->key() > 0xFFFFFF)) {
            // Also reached by special keys, whose Qt codes start at 0x01000000: Escape may carry a
            // control character as its text, which must not end up in the document.
            event->ignore();
            return;
        }
        event->accept();
        typeKey(hardSpace ? QString(QChar(0x00B7)) : text);
        // With the option off, typing still renews suggestions that were showing when the key
        // arrived; hence the state is taken before the popups handle the key.
        requestSuggestions = m_suggestionsWhileTyping || suggestionsWereOpen;
    }
    if (requestSuggestions) {
        // An interval of 0 fires once control is back in the event loop, when this key's edit is
        // complete.
        m_suggestionTimer.setSingleShot(true);
        m_suggestionTimer.start(0);
    }
    if (event->isAccepted() && m_model->hasSelection())
        m_model->requestFullRepaint();
}

// Tries the two special uses of a stream selection first, commenting and surrounding; both return
// before the character is typed. Block selections and plain carets go straight to typeText.
void CodeEdit::typeKey(const QString &text)
{
    if (m_hideMouseWhileTyping && canModify())
        setCursor(Qt::BlankCursor);
    const bool streamSelection
            = m_model->hasSelection() && m_model->selectionMode() == CodeEditModel::StreamSelection;
    if (streamSelection && m_slashCommentsSelection && text == QLatin1String("/")) {
        swapCommentSelection();
        return;
    }
    QString left;
    QString right;
    // Surrounding records no macro step: while a macro is recorded the key types as usual, so
    // that the keystroke is neither lost nor missing from the macro.
    if (streamSelection && m_surroundSelection && surroundingPair(text, left, right)
        && KeystrokeMacro::state() != KeystrokeMacro::Recording) {
        surround(left, right);
        return;
    }
    m_model->typeText(text, isOverwriteMode(), typingUndoGrouping());
    // Runs after the insertion, so the document already holds the delimiter. Text of several units
    // is not looked up.
    if (text.size() == 1)
        highlightMatchingDelimiter(text.at(0));
}

// Line breaks ------------------------------------------------------------------------------

void CodeEdit::enter()
{
    TextCommands::enter(*m_model, isOverwriteMode(), m_indentRules);
}

void CodeEdit::breakLine()
{
    TextCommands::breakLine(*m_model, isOverwriteMode(), m_indentRules);
}

void CodeEdit::insertLineAbove()
{
    TextCommands::insertLineAbove(*m_model, isOverwriteMode(), m_indentRules);
}

void CodeEdit::insertLineBelow()
{
    TextCommands::insertLineBelow(*m_model, isOverwriteMode(), m_indentRules);
}

void CodeEdit::insertHardTab()
{
    TextCommands::insertHardTab(*m_model);
}

// Deleting ---------------------------------------------------------------------------------

void CodeEdit::del()
{
    // deleteForward asks whether the document may change; asking twice would tell a
    // read-only document's owner twice.
    deleteForward();
}

void CodeEdit::deleteBack()
{
    TextCommands::deleteBack(*m_model);
}

void CodeEdit::deleteForward()
{
    // The exchange hands over the count and clears it in one step: after an argument of 3 the
    // command gets 3, and the next call gets 0, meaning no argument.
    TextCommands::deleteForward(*m_model, std::exchange(m_repeatCount, 0));
}

void CodeEdit::deleteWordLeft()
{
    TextCommands::deleteWordLeft(*m_model);
}

void CodeEdit::deleteWordRight()
{
    TextCommands::deleteWordRight(*m_model);
}

void CodeEdit::deleteLine()
{
    // The key map has no entry for this slot, so the reset in keyPressEvent does not cover it; the
    // count has to be cleared here.
    TextCommands::deleteLine(*m_model, std::exchange(m_repeatCount, 0));
}

void CodeEdit::deleteWord()
{
    TextCommands::deleteWord(*m_model);
}

void CodeEdit::deleteStartOfLine()
{
    TextCommands::deleteStartOfLine(*m_model);
}

void CodeEdit::deleteEndOfLine()
{
    TextCommands::deleteEndOfLine(*m_model);
}

void CodeEdit::deleteSentence()
{
    TextCommands::deleteSentence(*m_model);
}

// Tab and Backtab --------------------------------------------------------------------------

void CodeEdit::tab()
{
    TextCommands::tab(*m_model, m_indentPreprocessorLines);
}

void CodeEdit::backtab()
{
    TextCommands::backtab(*m_model);
}

// Typing mode and numeric argument --------------------------------------------------------

void CodeEdit::overwriteToggle()
{
    // Goes through setOverwrite so that the caret and the finished signal follow the change.
    setOverwrite(!isOverwriteMode());
}

void CodeEdit::setOverwrite(bool on)
{
    // Setting the current mode again neither restarts the blinking nor emits finished.
    if (on == isOverwriteMode())
        return;
    // The blinking stops before the mode changes and starts again after it, and only if the model
    // has its caret enabled.
    stopCaretBlink();
    setOverwriteMode(on);
    // The caret takes the style of the new mode at once.
    if (m_model->caretEnabled())
        startCaretBlink();
    emit finished();
}

namespace {

// Begins a numeric argument with one digit; keyPressEvent appends the digits that follow and does
// so only to a count other than 0.
void setNumericArgument(CodeEdit *editor, int digit)
{
    editor->setRepeatCount(digit);
    // An argument of 0 is set without a message.
    if (digit != 0)
        emit editor->message(QStringLiteral("Argument: %1").arg(digit));
}

} // namespace

void CodeEdit::setArgument0()
{
    setNumericArgument(this, 0);
}

void CodeEdit::setArgument1()
{
    setNumericArgument(this, 1);
}

void CodeEdit::setArgument2()
{
    setNumericArgument(this, 2);
}

void CodeEdit::setArgument3()
{
    setNumericArgument(this, 3);
}

void CodeEdit::setArgument4()
{
    setNumericArgument(this, 4);
}

void CodeEdit::setArgument5()
{
    setNumericArgument(this, 5);
}

void CodeEdit::setArgument6()
{
    setNumericArgument(this, 6);
}

void CodeEdit::setArgument7()
{
    setNumericArgument(this, 7);
}

void CodeEdit::setArgument8()
{
    setNumericArgument(this, 8);
}

void CodeEdit::setArgument9()
{
    setNumericArgument(this, 9);
}
