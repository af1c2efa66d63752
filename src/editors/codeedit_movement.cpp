// The code editor's caret, movement, scrolling and selection commands: the slots over the
// model's movement functions (editcore/codeeditmovement.h), with the numeric argument, the
// beep and the function list that only the widget has.

#include "editcore/codeeditmovement.h"
#include "editors/codeedit.h"

#include <QApplication>

#include <utility>

// Passes editor commands on to functions that work on m_model, so the caret, selection and scroll
// position belong to the model and the widget adds what the model lacks. Four plain character
// moves take the pending number from m_repeatCount and leave zero behind; the other commands here
// neither read nor clear it. The two delimiter matches turn a false result into a beep. The
// functionLine query copies line numbers out of the widget's function list, because the movement
// function takes a bare list and the caret's line. Turning the caret off touches both the blink
// and the model's flag, while turning it on goes through the blink alone.
void CodeEdit::caretOn()
{
    startCaretBlink();
}

// Does two things: the blink is stopped, and the model's flag is cleared. The flag matters for
// painting, since paintEvent hands its rows no caret position while caretEnabled() is false.
void CodeEdit::caretOff()
{
    stopCaretBlink();
    m_model->setCaretEnabled(false);
}

void CodeEdit::ensureCaretVisible(bool centre)
{
    CodeEditMovement::ensureCaretVisible(*m_model, centre);
}

// Uses the lines in the order in which the function list holds them; nothing is sorted here. An
// empty list is passed on as it is, so the movement function decides what comes back when there is
// no function to go to.
int CodeEdit::functionLine(bool next) const
{
    QList<int> lines;
    lines.reserve(m_functionList.size());
    for (const CodeModelNamedLine &function : m_functionList)
        lines.append(function.line);
    return CodeEditMovement::functionLine(lines, m_model->caret().line, next);
}

void CodeEdit::charLeft()
{
    // Reads the count and clears it in one step, before the move runs, so a number typed for this
    // command can't act on the next one as well. With 5 pending the move gets 5 and m_repeatCount
    // is already 0; with nothing pending the move gets 0.
    CodeEditMovement::charLeft(*m_model, std::exchange(m_repeatCount, 0));
}

void CodeEdit::charLeftExtend()
{
    // The extending form takes no count, so m_repeatCount is neither used nor cleared here.
    CodeEditMovement::charLeftExtend(*m_model);
}

void CodeEdit::charLeftBlockExtend()
{
    CodeEditMovement::charLeftBlockExtend(*m_model);
}

void CodeEdit::charLeftNoWrap()
{
    // Consumes the count just as charLeft does.
    CodeEditMovement::charLeftNoWrap(*m_model, std::exchange(m_repeatCount, 0));
}

void CodeEdit::charRight()
{
    CodeEditMovement::charRight(*m_model, std::exchange(m_repeatCount, 0));
}

void CodeEdit::charRightExtend()
{
    CodeEditMovement::charRightExtend(*m_model);
}

void CodeEdit::charRightBlockExtend()
{
    CodeEditMovement::charRightBlockExtend(*m_model);
}

void CodeEdit::charRightNoWrap()
{
    CodeEditMovement::charRightNoWrap(*m_model, std::exchange(m_repeatCount, 0));
}

void CodeEdit::wordLeft()
{
    CodeEditMovement::wordLeft(*m_model);
}

void CodeEdit::wordLeftExtend()
{
    CodeEditMovement::wordLeftExtend(*m_model);
}

void CodeEdit::wordLeftEnd()
{
    CodeEditMovement::wordLeftEnd(*m_model);
}

void CodeEdit::wordLeftEndExtend()
{
    CodeEditMovement::wordLeftEndExtend(*m_model);
}

void CodeEdit::wordRight()
{
    CodeEditMovement::wordRight(*m_model);
}

void CodeEdit::wordRightExtend()
{
    CodeEditMovement::wordRightExtend(*m_model);
}

void CodeEdit::wordRightEnd()
{
    CodeEditMovement::wordRightEnd(*m_model);
}

void CodeEdit::wordRightEndExtend()
{
    CodeEditMovement::wordRightEndExtend(*m_model);
}

void CodeEdit::lineUp()
{
    CodeEditMovement::lineUp(*m_model);
}

void CodeEdit::lineUpExtend()
{
    CodeEditMovement::lineUpExtend(*m_model);
}

void CodeEdit::lineUpBlockExtend()
{
    CodeEditMovement::lineUpBlockExtend(*m_model);
}

void CodeEdit::lineUpChunk()
{
    CodeEditMovement::lineUpChunk(*m_model);
}

void CodeEdit::lineDown()
{
    CodeEditMovement::lineDown(*m_model);
}

void CodeEdit::lineDownExtend()
{
    CodeEditMovement::lineDownExtend(*m_model);
}

void CodeEdit::lineDownBlockExtend()
{
    CodeEditMovement::lineDownBlockExtend(*m_model);
}

void CodeEdit::lineDownChunk()
{
    CodeEditMovement::lineDownChunk(*m_model);
}

void CodeEdit::lineScrollUp()
{
    CodeEditMovement::lineScrollUp(*m_model);
}

void CodeEdit::lineScrollDown()
{
    CodeEditMovement::lineScrollDown(*m_model);
}

void CodeEdit::lineStartToggle()
{
    CodeEditMovement::lineStartToggle(*m_model);
}

void CodeEdit::lineStartToggleExtend()
{
    CodeEditMovement::lineStartToggleExtend(*m_model);
}

void CodeEdit::lineStart()
{
    CodeEditMovement::lineStart(*m_model);
}

void CodeEdit::lineStartFirstNonSpace()
{
    CodeEditMovement::lineStartFirstNonSpace(*m_model);
}

void CodeEdit::lineEnd()
{
    CodeEditMovement::lineEnd(*m_model);
}

void CodeEdit::lineEndExtend()
{
    CodeEditMovement::lineEndExtend(*m_model);
}

void CodeEdit::lineIndent()
{
    CodeEditMovement::lineIndent(*m_model);
}

void CodeEdit::lineOutdent()
{
    CodeEditMovement::lineOutdent(*m_model);
}

void CodeEdit::lineNextEnd()
{
    CodeEditMovement::lineNextEnd(*m_model);
}

void CodeEdit::pageUp()
{
    CodeEditMovement::pageUp(*m_model);
}

void CodeEdit::pageUpExtend()
{
    CodeEditMovement::pageUpExtend(*m_model);
}

void CodeEdit::pageDown()
{
    CodeEditMovement::pageDown(*m_model);
}

void CodeEdit::pageDownExtend()
{
    CodeEditMovement::pageDownExtend(*m_model);
}

void CodeEdit::topOfWindow()
{
    CodeEditMovement::topOfWindow(*m_model);
}

void CodeEdit::topOfWindowExtend()
{
    CodeEditMovement::topOfWindowExtend(*m_model);
}

void CodeEdit::bottomOfWindow()
{
    CodeEditMovement::bottomOfWindow(*m_model);
}

void CodeEdit::bottomOfWindowExtend()
{
    CodeEditMovement::bottomOfWindowExtend(*m_model);
}

void CodeEdit::documentStart()
{
    CodeEditMovement::documentStart(*m_model);
}

void CodeEdit::documentStartExtend()
{
    CodeEditMovement::documentStartExtend(*m_model);
}

void CodeEdit::documentEndExtend()
{
    CodeEditMovement::documentEndExtend(*m_model);
}

void CodeEdit::documentEnd()
{
    CodeEditMovement::documentEnd(*m_model);
}

void CodeEdit::downLine()
{
    CodeEditMovement::downLine(*m_model);
}

void CodeEdit::scrollWindow(int lines)
{
    CodeEditMovement::scrollWindow(*m_model, lines);
}

void CodeEdit::scrollUp()
{
    CodeEditMovement::scrollUp(*m_model);
}

void CodeEdit::scrollDown()
{
    CodeEditMovement::scrollDown(*m_model);
}

void CodeEdit::scrollTop()
{
    CodeEditMovement::scrollTop(*m_model);
}

void CodeEdit::scrollMiddle()
{
    CodeEditMovement::scrollMiddle(*m_model);
}

void CodeEdit::scrollBottom()
{
    CodeEditMovement::scrollBottom(*m_model);
}

void CodeEdit::moveCaretYToVisibleArea()
{
    CodeEditMovement::moveCaretYToVisibleArea(*m_model);
}

void CodeEdit::matchDelimiter()
{
    // The movement function takes nothing but the model and can't sound the beep itself; it
    // answers false when there is no match and the widget reports that.
    if (!CodeEditMovement::matchDelimiter(*m_model))
        QApplication::beep();
}

void CodeEdit::matchDelimiterExtend()
{
    if (!CodeEditMovement::matchDelimiterExtend(*m_model))
        QApplication::beep();
}

void CodeEdit::selectAll()
{
    CodeEditMovement::selectAll(*m_model);
}

void CodeEdit::selectLine()
{
    CodeEditMovement::selectLine(*m_model);
}

void CodeEdit::selectWord(bool wide)
{
    CodeEditMovement::selectWord(*m_model, wide);
}

// The form without an argument means the wide selection. It is also what executeQuery calls when
// nothing is selected, so changing the default changes the text that goes into a web query.
void CodeEdit::selectWord()
{
    selectWord(true);
}

void CodeEdit::selectBlock()
{
    CodeEditMovement::selectBlock(*m_model);
}
