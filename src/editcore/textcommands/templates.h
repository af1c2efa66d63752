#pragma once

#include <QString>

class CodeEditModel;

namespace TextCommands {

// A code template to expand: its name (for the status text), its body, and how many
// characters before and after the caret it replaces (the typed abbreviation).
struct TemplateExpansion
{
    QString name;
    QString body;
    int replaceBefore = 0;
    int replaceAfter = 0;
};

// Expands a template at the caret as one "Template Expansion" step: the abbreviation goes, the
// body goes in with every line after the first indented to the caret's column, and the caret
// goes to the body's first bar ("|"; every bar is removed). With a block selection over two
// or more lines the body goes into every line of the block, and the mark becomes a zero-width
// block. True when the inserted body ends with "()" and the caret was put at a mark after the
// start of its line. Nothing (false) when the document may not change.
bool expandTemplate(CodeEditModel &model, const TemplateExpansion &expansion);

} // namespace TextCommands
