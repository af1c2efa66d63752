/*
 * Changes the case of letters and splits camel case, with plain text functions that do the
 * conversion and commands that apply them to the model. Without a selection the commands first
 * select the word at the caret and then take the same path as for a selection. Changing case keeps
 * the length of the text, so changeSelectionCase can put the selection back where it was;
 * splitting makes the text longer, so splitSelectionCase drops the selection instead.
 */
#include "editcore/textcommands/casecommands.h"

#include "editcore/codeeditmodel.h"
#include "editcore/codeeditmovement.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/linecommands.h"
#include "editcore/textcommands/textcommandsupport.h"

#include <QChar>
#include <QLatin1String>
#include <QStringList>

#include <algorithm>

namespace TextCommands {

namespace {

// Upper and UpperHex share one kind of undo step, while caseMacroCommand keeps them apart so that
// a macro can tell them from each other.
int caseStepKind(CaseChange change)
{
    switch (change) {
    case CaseChange::Lower:
        return CodeEditTransaction::MakeLowercase;
    case CaseChange::Switch:
        return CodeEditTransaction::SwitchCase;
    case CaseChange::Upper:
    case CaseChange::UpperHex:
        break;
    }
    return CodeEditTransaction::MakeUppercase;
}

int caseMacroCommand(CaseChange change)
{
    switch (change) {
    case CaseChange::Lower:
        return KeystrokeMacro::Lowercase;
    case CaseChange::UpperHex:
        return KeystrokeMacro::UppercaseHex;
    case CaseChange::Switch:
        return KeystrokeMacro::Switchcase;
    case CaseChange::Upper:
        break;
    }
    return KeystrokeMacro::Uppercase;
}

QChar changedChar(QChar c, CaseChange change)
{
    switch (change) {
    case CaseChange::Lower:
        return c.toLower();
    case CaseChange::Switch: {
        // A character that is its own upper case is either a capital or has no case: 'A' becomes
        // 'a', while '7' comes back unchanged from both conversions.
        const QChar upper = c.toUpper();
        return c == upper ? c.toLower() : upper;
    }
    case CaseChange::Upper:
    case CaseChange::UpperHex:
        break;
    }
    return c.toUpper();
}

} // namespace

QString changedCase(const QString &text, CaseChange change)
{
    QString result = text;
    for (QChar &c : result)
        c = changedChar(c, change);
    // Upper-casing has turned "0x1f" into "0X1F", and this makes it "0x1F". It looks at the two
    // characters alone, so "a10xb" gives "A10xB". Two characters replace two, which keeps the
    // length.
    if (change == CaseChange::UpperHex)
        result.replace(QLatin1String("0X"), QLatin1String("0x"));
    return result;
}

QString splitCamelCase(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / 2);
    // True only directly after a lower-case letter, so a run of capitals is split once, at its
    // start: "parseXML" becomes "parse_xML". A digit or other character resets it, and "abc1D"
    // stays as it is.
    bool afterLower = false;
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Letter_Lowercase) {
            result += c;
            afterLower = true;
        } else if (category == QChar::Letter_Uppercase && afterLower) {
            result += QLatin1Char('_');
            result += c.toLower();
            afterLower = false;
        } else {
            result += c;
            afterLower = false;
        }
    }
    return result;
}

void changeCase(CodeEditModel &model, CaseChange change)
{
    KeystrokeMacro::record(caseMacroCommand(change));
    if (!model.okToEdit())
        return;
    if (model.hasSelection())
        changeSelectionCase(model, change);
    else
        changeWordCase(model, change);
}

void splitCase(CodeEditModel &model)
{
    // If no word gets selected here, splitSelectionCase finds no selection and returns.
    if (!model.hasSelection())
        CodeEditMovement::selectWord(model, true);
    splitSelectionCase(model);
}

void changeSelectionCase(CodeEditModel &model, CaseChange change)
{
    if (!model.hasSelection() || !model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, caseStepKind(change));
    const bool block = model.selectionMode() == CodeEditModel::BlockSelection;
    // The ends are saved before the replacement, in character and in visual columns, because
    // replacing the text may move them.
    const CodeBufferPosition anchor = model.anchor();
    const CodeBufferPosition end = model.selectionEnd();
    const CodeBufferPosition anchorVisual = model.anchorVisual();
    const CodeBufferPosition endVisual = model.selectionEndVisual();
    const QString text = model.getSelectedText();
    const QString changed = changedCase(text, change);
    // Text without a change, such as digits, is not written back.
    if (changed != text)
        model.replaceSelection(changed);
    model.beginEdit(0);
    // A block's ends are converted from their visual columns against the changed text; a stream
    // selection can take its old positions, as the length is the same.
    model.setSelectionEndpoint(0, block ? model.characterPosition(anchorVisual) : anchor);
    model.setSelectionEndpoint(1, block ? model.characterPosition(endVisual) : end);
    model.setCaretPosition(std::max(anchor, end), block);
    model.updateSelectionMarks();
    model.endEdit(Support::RepaintAll);
    batch.end(0);
}

void splitSelectionCase(CodeEditModel &model)
{
    if (!model.hasSelection() || !model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Macro);
    const QString text = model.getSelectedText();
    // Splitting adds underscores and no line feeds, so the result still has one cell for each line
    // of a block.
    const QString split = splitCamelCase(text);
    if (split != text) {
        // The split text is longer: a block's cells are replaced whole, never typed over the
        // text after them.
        if (model.selectionMode() == CodeEditModel::BlockSelection)
            Support::replaceBlockCells(model, split.split(QLatin1Char('\n')));
        else
            model.replaceSelection(split);
    }
    batch.end(Support::DropBlock | Support::Deselect);
}

void changeCharCase(CodeEditModel &model, CaseChange change)
{
    if (!model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, caseStepKind(change));
    // A null character stands for no character at the caret. A selection plays no part in this
    // command.
    const QChar c = charAtCaret(model);
    if (!c.isNull())
        model.replaceCurrentChar(changedChar(c, change));
    else
        CodeEditMovement::charRight(model);
    batch.end(0);
}

void changeWordCase(CodeEditModel &model, CaseChange change)
{
    // The selection made here stays, since changeSelectionCase restores the ends it finds.
    CodeEditMovement::selectWord(model, true);
    changeSelectionCase(model, change);
}

} // namespace TextCommands
