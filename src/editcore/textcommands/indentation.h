#pragma once

#include "editcore/codebufferposition.h"

#include <QString>

class CodeEditModel;

// How the document's language indents new and typed lines (its language settings); the
// widths themselves (tab size, indentation level, tabs or blanks) are the model's.
struct IndentRules
{
    enum Mode { NoIndent = 0, AutoIndent = 1, SmartIndent = 2 };
    // 1: a new line keeps the indentation of the line above; 2: smart indentation re-indents
    // lines from the brace structure above them.
    int indentMode = AutoIndent;
    // [0] an opening brace on its own line is indented like the statements it encloses;
    // [1] a closing brace on its own line stays at the level of the statements it closes.
    bool braceOptions[2] = {false, false};
    // How many lines above the caret line smart indentation reads.
    int smartIndentLookBack = 100;
};

// The indentation commands of the code editor as functions on its model: smart indentation,
// Tab and Backtab, and tabify and untabify. Each command is one edit batch, so one undo takes
// it back; a command that can be replayed records its keystroke macro step first.
namespace TextCommands {

// Re-indents the caret line from the brace structure of the lines above it, when the mode is
// smart. always is set after a line break; otherwise (after a typed character) only a lone
// "{" or "}" that the caret stands just after is re-indented. The edits join the caller's
// batch. Blank lines above carry no indentation and are passed over.
void smartIndent(CodeEditModel &model, const IndentRules &rules, bool always);

// Tab: a block over several lines, or the lines of a stream selection over several lines,
// are indented by one level (lines holding nothing but white space stay, and so do lines
// starting with "#" unless indentPreprocessorLines); a multi-line caret gets blanks up to
// the next level; otherwise the selection on one line goes and indentation up to the next
// multiple of the level is typed at the caret.
void tab(CodeEditModel &model, bool indentPreprocessorLines);
// Backtab: a block shifts left by up to one level as far as blanks allow on every line; the
// lines of a stream selection are outdented by one level; without a selection the caret goes
// back to the previous multiple of the level and the text stays.
void backtab(CodeEditModel &model);
// Removes one indentation level from the start of a line, rewriting what remains with tabs
// or blanks as the model says.
void outdentLine(CodeEditModel &model, int line);
// Makes a position past the end of its line real with indentation (tabs where the model
// writes them) from the line's end up to it, recorded.
void fillWithIndentation(CodeEditModel &model, const CodeBufferPosition &position);

// Tabify and untabify rebuild the runs of blanks and tabs of lines first to last with the
// fewest tabs and blanks that reach the same columns (tabify) or with blanks only (untabify),
// keeping the caret on its visual column. With leadingOnly only each line's indentation is
// rebuilt, so that blanks and tabs inside the text (string literals, aligned comments) stay
// as they are. The forms without lines take the selected lines, or the caret line.
void tabify(CodeEditModel &model, int first, int last, bool leadingOnly = false);
void untabify(CodeEditModel &model, int first, int last, bool leadingOnly = false);
void tabify(CodeEditModel &model);
void untabify(CodeEditModel &model);
// The text of a line with its runs of blanks and tabs rebuilt (tabs where useTabs).
QString tabifiedText(const CodeEditModel &model,
                     const QString &text,
                     bool useTabs,
                     bool leadingOnly = false);
// Rebuilds one line; nothing when the text stays the same.
void tabifyLine(CodeEditModel &model,
                int line,
                const QString &text,
                bool useTabs,
                bool leadingOnly = false);

} // namespace TextCommands
