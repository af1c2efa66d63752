#pragma once

#include <QString>

class CodeEditModel;

// The code editor's case commands as functions on its model. Each change is one undo step
// named by its kind ("Make Uppercase", "Make Lowercase", "Switch Case"; splitting camel case
// is a "Macro" step). Nothing changes when the document may not change.
namespace TextCommands {

enum class CaseChange {
    Upper,    // QChar::toUpper of every character
    Lower,    // QChar::toLower of every character
    UpperHex, // upper case, with every "0X" written "0x" again
    Switch    // letters in upper case go to lower case, other letters to upper case
};

// The text with its case changed; every character keeps its place, so the length stays.
QString changedCase(const QString &text, CaseChange change);
// Camel case split with underscores: an upper-case letter right after a lower-case one
// becomes "_" and the letter in lower case ("camelCaseName" gives "camel_case_name").
QString splitCamelCase(const QString &text);

// The command forms: record the macro step, then change the selection, or without one the
// word at the caret, which stays selected.
void changeCase(CodeEditModel &model, CaseChange change);
// Splits camel case in the selection, or in the word at the caret; records nothing.
void splitCase(CodeEditModel &model);

// The selection's text changed in place; the selection still covers it afterwards and the
// caret stands at its later end. Nothing without a selection.
void changeSelectionCase(CodeEditModel &model, CaseChange change);
// Splits camel case in the selection and removes the selection.
void splitSelectionCase(CodeEditModel &model);
// The character at the caret changed, the caret after it; at or past the line's end the
// caret only moves right.
void changeCharCase(CodeEditModel &model, CaseChange change);
// Selects the word at the caret and changes it.
void changeWordCase(CodeEditModel &model, CaseChange change);

} // namespace TextCommands
