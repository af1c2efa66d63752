/*
 * Rebuilds the white space of lines by working in visual columns: a width is measured or computed,
 * turned into tabs and blanks by the model, and put in place of the old run. Smart indentation
 * first reads the lines above the caret into brace levels and derives the caret line's width from
 * the last line whose level is known. Tab and Backtab choose a path by the kind of selection,
 * while tabify and untabify share one line-by-line rebuild. Where text moves under the caret or a
 * block, visual columns are taken before the edit and turned back into character positions after
 * it.
 */
#include "editcore/textcommands/indentation.h"

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/textcommandsupport.h"

#include <QChar>
#include <QLatin1Char>
#include <QLatin1String>
#include <QVector>

#include <algorithm>
#include <cstdlib>

namespace TextCommands {

namespace {

using namespace Support;

// The number of blanks and tabs a text starts with.
int leadingIndentChars(const QString &text)
{
    // Counts characters, not columns: two tabs give 2 whatever their width, so the result can
    // serve as the end of a deletion that starts at column 0.
    int count = 0;
    while (count < text.size() && isBlankOrTab(text.at(count)))
        ++count;
    return count;
}

// The column of the one brace a line holds with nothing but white space around it, or -1.
int loneBraceColumn(const QString &line, QChar brace)
{
    // The answer is an index into the text, not a visual column. A second brace or any other
    // character ends the search: "  {" gives 2, while "{ {" and "{ x" give -1.
    int column = -1;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c.isSpace())
            continue;
        if (c != brace || column >= 0)
            return -1;
        column = i;
    }
    return column;
}

// Whether the first occurrence of a keyword in a line stands alone: at the line's start or
// after white space, and at its end or before white space.
bool holdsKeyword(const QString &line, const QLatin1String &keyword)
{
    // In "  if (a)" the keyword "if" stands at 2 and ends at 4 with a blank on both sides, so it
    // counts; in "endif" it follows a letter, so it does not.
    const int at = line.indexOf(keyword);
    if (at < 0)
        return false;
    const int end = at + keyword.size();
    return (at == 0 || line.at(at - 1).isSpace()) && (end == line.size() || line.at(end).isSpace());
}

// The brace structure read from the lines above the caret line.
class BraceLevels
{
public:
    // BraceLevel marks the base or an open brace, OneStatement a keyword line whose single
    // statement is still to come.
    enum Marker { BraceLevel = 0, OneStatement = 1 };

    // Reads one line above the caret line, comments already stripped. Every brace counts, in
    // the order they stand, so that "} else {" closes one block and opens the next and a
    // brace pair on one line leaves the level as it was.
    void read(int line, const QString &text)
    {
        bool braces = false;
        for (const QChar c : text) {
            if (c == QLatin1Char('{')) {
                open();
                braces = true;
            } else if (c == QLatin1Char('}')) {
                close();
                braces = true;
            }
        }
        // Keywords on a line with a brace add no level of their own, and such a line does not
        // become the reference line.
        if (braces)
            return;
        if (text.contains(QLatin1Char(';'))) {
            // The statement stands at the level it was read at; the one-statement indents it
            // ends count only for the lines after it.
            setReference(line);
            popStatements();
            return;
        }
        static const QLatin1String keywords[] = {QLatin1String("if"),
                                                 QLatin1String("else"),
                                                 QLatin1String("while"),
                                                 QLatin1String("do"),
                                                 QLatin1String("for"),
                                                 QLatin1String("switch")};
        for (const QLatin1String &keyword : keywords) {
            if (holdsKeyword(text, keyword)) {
                // This level is provisional: a line with ";" takes it off again, and an opening
                // brace takes it over, so that "if (a)" followed by "{" gives level 1, not 2.
                m_markers.append(OneStatement);
                ++m_level;
                return;
            }
        }
        // A blank line tells nothing about where the text stands.
        if (!text.trimmed().isEmpty())
            setReference(line);
    }

    int level() const { return m_level; }
    bool topIsOneStatement() const { return m_markers.last() == OneStatement; }
    int reference() const { return m_reference; }
    int referenceLevel() const { return m_referenceLevel; }

private:
    // The markers always hold one more entry than the level counts.
    void open()
    {
        // The brace turns the keyword's level into a brace level instead of adding a second one.
        if (topIsOneStatement())
            m_markers.removeLast();
        else
            ++m_level;
        m_markers.append(BraceLevel);
    }
    void close()
    {
        // A closing brace at level 0 is ignored, so the level cannot go negative. Once a block is
        // closed, the keyword levels around it end too, as for an "if (a)" whose one statement is
        // a braced "while (b)".
        if (m_level > 0) {
            m_markers.removeLast();
            --m_level;
        }
        popStatements();
    }
    void popStatements()
    {
        // Nested keyword lines end together: from level 0, "if (a)" and "while (b)" on lines of
        // their own lead to level 2, and one "x;" brings it back to 0. A brace marker stops the
        // loop.
        while (topIsOneStatement() && m_level > 0) {
            m_markers.removeLast();
            --m_level;
        }
    }
    void setReference(int line)
    {
        // Line and level are stored together, because the caret line's width is the reference's
        // indentation plus the difference between the two levels.
        m_reference = line;
        m_referenceLevel = m_level;
    }

    // Starts with the base marker, which is not removed at level 0, so that last() has an entry to
    // return.
    QVector<int> m_markers{BraceLevel};
    int m_level = 0;
    int m_reference = -1;
    int m_referenceLevel = 0;
};

// The width smart indentation gives the caret line, or -1 when it leaves the line alone.
int smartIndentWidth(const CodeEditModel &model, const IndentRules &rules, bool always)
{
    const CodeBufferPosition caret = model.caret();
    const CodeEditLineList &lines = model.lines();
    // The caret line first: after a typed character most lines are no lone brace, and then
    // the lines above need not be read at all.
    const QString caretText = lines.lineText(caret.line);
    const int openBrace = loneBraceColumn(caretText, QLatin1Char('{'));
    const int closeBrace = openBrace < 0 ? loneBraceColumn(caretText, QLatin1Char('}')) : -1;
    const int brace = openBrace >= 0 ? openBrace : closeBrace;
    // After a typed character the caret must stand just behind the lone brace: for "  }" that is
    // column 3.
    if (!always && (brace < 0 || caret.column != brace + 1))
        return -1;

    BraceLevels levels;
    bool inComment = false;
    // Reading begins at level 0 and outside a comment, wherever the look-back starts. The level is
    // therefore relative to that line, and only its distance to the reference line's level is used
    // below. A negative look-back reads no lines.
    for (int line = std::max(0, caret.line - std::max(rules.smartIndentLookBack, 0));
         line < caret.line;
         ++line) {
        QString text = lines.lineText(line);
        // The comment state carries over from line to line, so the lines have to be read in order.
        CodeEditModel::stripComments(text, inComment);
        levels.read(line, text);
    }

    const int n = levels.level();
    int level = n;
    // After a keyword line n already counts the level the brace will open, so the brace goes to n
    // - 1, level with its keyword. Otherwise n is the level of the surrounding text. The option
    // adds one level in both cases.
    if (openBrace >= 0) {
        if (rules.braceOptions[0])
            level = levels.topIsOneStatement() ? n : n + 1;
        else
            level = levels.topIsOneStatement() ? n - 1 : n;
    } else if (closeBrace >= 0) {
        // At level 0 there is no level to step back from.
        level = rules.braceOptions[1] || n < 1 ? n : n - 1;
    }
    // With an indentation size of 4, the lines "    if (a)", "    {" and "        y;" leave level
    // 1 and make the last one the reference, at level 1 and column 8. A lone "}" has level 0 and
    // gets 8 + (0 - 1) * 4 = 4. Without a reference the base is 0.
    const int base = levels.reference() < 0 ? 0 : model.indentation(levels.reference());
    return std::max(base + (level - levels.referenceLevel()) * model.indentSize(), 0);
}

// Visual columns of two block corners and the block's lines.
struct BlockArea
{
    int top;
    int count;
    int left;
};

BlockArea blockArea(const CodeEditModel &model)
{
    const CodeBufferPosition a = model.anchorVisual();
    const CodeBufferPosition e = model.selectionEndVisual();
    return {std::min(a.line, e.line), std::abs(a.line - e.line) + 1, std::min(a.column, e.column)};
}

} // namespace

void smartIndent(CodeEditModel &model, const IndentRules &rules, bool always)
{
    if (rules.indentMode != IndentRules::SmartIndent)
        return;
    const int width = smartIndentWidth(model, rules, always);
    if (width < 0 || !model.okToEdit())
        return;
    const CodeBufferPosition caret = model.caret();
    const CodeBufferPosition visual = model.visualPosition(caret);
    // Read before the edits, since the caret is put back by how much the indentation grew or
    // shrank.
    const int old = model.indentation(caret.line);
    const QString text = model.lines().lineText(caret.line);
    // The old indentation in characters, capped at the blanks and tabs that are really there, so
    // that the deletion takes nothing else.
    const int chars
            = std::min(model.characterPosition({caret.line, old}).column, leadingIndentChars(text));
    const QString wanted = model.makeIndentation(model.useTabs(), 0, width);
    model.beginEdit(0);
    // The same indentation again changes nothing, so that it makes no undo record.
    if (text.left(chars) != wanted) {
        if (chars > 0)
            model.deleteText({caret.line, 0}, {caret.line, chars});
        if (!wanted.isEmpty())
            model.insertText({caret.line, 0}, wanted);
    }
    // The caret keeps its distance to the text: at visual column 6, with the width going from 4 to
    // 8, it lands on 10. The lower bound of 0 is for a caret that stood inside an indentation that
    // has become shorter.
    model.setCaretPosition(
            model.characterPosition({caret.line, std::max(visual.column + width - old, 0)}), true);
    model.endEdit(0);
}

void tab(CodeEditModel &model, bool indentPreprocessorLines)
{
    // The step is handed over before the edit check, even when the command then changes nothing.
    KeystrokeMacro::record(KeystrokeMacro::Tab);
    if (!model.okToEdit())
        return;
    const int indent = model.indentSize();
    const CodeBufferPosition anchor = model.anchor();
    const CodeBufferPosition end = model.selectionEnd();
    const CodeBufferPosition caret = model.caret();
    const bool block = model.selectionMode() == CodeEditModel::BlockSelection;
    const bool severalLines = anchor.isSet() && end.isSet() && anchor.line != end.line;

    if (model.hasSelection() && severalLines && block) {
        // The smaller of the two columns, measured on the caret line, sets the number of blanks
        // for the whole block: with a level of 4, visual column 6 gives 2 blanks and column 8
        // gives 4.
        const int start
                = model.visualPosition({caret.line, std::min(anchor.column, end.column)}).column;
        const int n = indent - start % indent;
        const BlockArea area = blockArea(model);
        // Taken before the insertion, so that both ends and the caret can move right by the same n
        // columns as the text.
        const CodeBufferPosition anchorVisual = model.anchorVisual();
        const CodeBufferPosition endVisual = model.selectionEndVisual();
        const CodeBufferPosition caretVisual = model.visualPosition(caret);
        CodeEditBatch batch(model, 0, CodeEditTransaction::Macro);
        model.insertBlockText({area.top, area.left}, area.count, QString(n, QLatin1Char(' ')));
        model.setSelectionEndpoint(
                0, model.characterPosition({anchorVisual.line, anchorVisual.column + n}));
        model.setSelectionEndpoint(1,
                                   model.characterPosition({endVisual.line, endVisual.column + n}));
        model.setCaretPosition(model.characterPosition({caretVisual.line, caretVisual.column + n}),
                               true);
        batch.end(RepaintAll);
        return;
    }
    if (model.hasSelection() && severalLines) {
        // The selection is widened to whole lines and stays so afterwards, which lets a further
        // Tab work on the same lines.
        const CodeEditSelection range = model.selectedLineRange();
        CodeEditBatch batch(model, 0, CodeEditTransaction::Indent);
        const int last = lastLineOfRange(model, range);
        for (int line = range.first.line; line <= last; ++line) {
            const QString text = model.lines().lineText(line);
            // Indenting a blank line would only leave trailing white space.
            if (text.simplified().isEmpty())
                continue;
            // This looks at the first character alone: a "#" after blanks is indented like other
            // text.
            if (!indentPreprocessorLines && text.startsWith(QLatin1Char('#')))
                continue;
            model.insertIndentation(model.useTabs(), {line, 0}, indent);
        }
        model.setSelection(range.first, lineRangeEnd(model, range.second.line), true);
        model.setCaretPosition({model.caret().line, 0});
        batch.end(0);
        return;
    }
    if (model.isMultiLineBlock()) {
        // The distance to the next multiple of the level is measured at the caret and used for all
        // lines of the multi-line caret.
        const int n = indent - model.visualPosition(caret).column % indent;
        const BlockArea area = blockArea(model);
        CodeEditBatch batch(model, 0, CodeEditTransaction::Macro);
        model.insertBlockText({area.top, area.left}, area.count, QString(n, QLatin1Char(' ')));
        batch.end(0);
        return;
    }
    // What is selected here lies on one line, because selections over several lines have returned
    // above. The caret is read again below, as the deletion can move it.
    if (model.hasSelection())
        model.deleteSelection();
    CodeEditBatch batch(model, 0, CodeEditTransaction::LineTyping);
    const CodeBufferPosition at = model.caret();
    // The gap past the line's end has to become text first, so that the new indentation starts at
    // the caret's column.
    if (at.column > model.lines().lineLength(at.line))
        fillWithIndentation(model, at);
    const int column = model.visualPosition(model.caret()).column;
    // Column 5 with a level of 4 gets 3 more columns, and column 8 gets 4.
    model.insertIndentation(model.useTabs(), model.caret(), indent - column % indent);
    batch.end(0);
}

void backtab(CodeEditModel &model)
{
    KeystrokeMacro::record(KeystrokeMacro::Backtab);
    if (!model.okToEdit())
        return;
    const int indent = model.indentSize();
    const bool block = model.selectionMode() == CodeEditModel::BlockSelection;
    const CodeBufferPosition anchor = model.anchor();
    const CodeBufferPosition end = model.selectionEnd();
    const bool selectionSet = anchor.isSet() && end.isSet();
    // Over several lines a block counts even without any width; on a single line its ends must
    // differ in their visual columns.
    if (block && selectionSet
        && (anchor.line != end.line
            || model.anchorVisual().column != model.selectionEndVisual().column)) {
        const BlockArea area = blockArea(model);
        const CodeBufferPosition anchorVisual = model.anchorVisual();
        const CodeBufferPosition endVisual = model.selectionEndVisual();
        const CodeBufferPosition caretVisual = model.visualPosition(model.caret());
        CodeEditBatch batch(model, 0, CodeEditTransaction::Macro);
        // One amount holds for the whole block, so both ends and the caret move left by it; with 0
        // they stay where they are.
        const int removed
                = model.deleteWhitespaceColumns({area.top, area.left}, -indent, area.count);
        if (removed > 0) {
            model.setSelectionEndpoint(
                    0, model.characterPosition({anchorVisual.line, anchorVisual.column - removed}));
            model.setSelectionEndpoint(
                    1, model.characterPosition({endVisual.line, endVisual.column - removed}));
            model.setCaretPosition(
                    model.characterPosition({caretVisual.line, caretVisual.column - removed}),
                    true);
            model.requestFullRepaint();
        }
        batch.end(0);
        return;
    }
    if (model.hasSelection()) {
        const CodeEditSelection range = model.selectedLineRange();
        CodeEditBatch batch(model, 0, CodeEditTransaction::Outdent);
        const int last = lastLineOfRange(model, range);
        for (int line = range.first.line; line <= last; ++line)
            outdentLine(model, line);
        // Worked out after the lines have changed, since the range's last line may be shorter now.
        const CodeBufferPosition rangeEnd = lineRangeEnd(model, range.second.line);
        model.setSelection(range.first, rangeEnd, true);
        model.setCaretPosition(rangeEnd);
        model.updateSelectionMarks();
        batch.end(0);
        return;
    }
    const CodeBufferPosition caret = model.caret();
    int visual = model.visualPosition(caret).column;
    if (visual < 1)
        return;
    // Goes back by at least one column: with a level of 4, column 8 gives 8 - (7 % 4 + 1) = 4, and
    // column 6 gives 6 - (5 % 4 + 1) = 4.
    visual -= (visual - 1) % indent + 1;
    CodeEditBatch batch(model, 0);
    model.setCaretPosition(model.characterPosition({caret.line, visual}));
    batch.end(0);
}

void outdentLine(CodeEditModel &model, int line)
{
    const int width = model.indentation(line);
    if (width <= 0)
        return;
    const int chars = leadingIndentChars(model.lines().lineText(line));
    // The whole indentation is taken out and written anew, because a tab can be wider than one
    // level and cannot be cut in part. With a level of 4, a width of 6 leaves 2; a width of 3
    // leaves nothing, as the reduction is capped at the width.
    model.beginEdit(0);
    model.deleteText({line, 0}, {line, chars});
    const QString rest = model.makeIndentation(
            model.useTabs(), 0, width - std::min(model.indentSize(), width));
    if (!rest.isEmpty())
        model.insertText({line, 0}, rest);
    model.endEdit(0);
}

void fillWithIndentation(CodeEditModel &model, const CodeBufferPosition &position)
{
    if (!model.okToEdit() || position.line < 0)
        return;
    const CodeBufferPosition target = model.boundedPosition(position);
    model.beginEdit(0);
    // A line past the document's end has to exist before its length can be read.
    if (target.line >= model.lineCount())
        model.fillToPosition({target.line, 0});
    const int length = model.lines().lineLength(target.line);
    if (target.column > length) {
        const CodeBufferPosition lineEnd(target.line, length);
        // A difference of visual columns, not of characters, since a tab earlier in the line can
        // count for several columns.
        const int width
                = model.visualPosition(target).column - model.visualPosition(lineEnd).column;
        model.insertIndentation(model.useTabs(), lineEnd, width);
    }
    model.endEdit(0);
}

QString
tabifiedText(const CodeEditModel &model, const QString &text, bool useTabs, bool leadingOnly)
{
    // Only blanks and tabs are rebuilt: other white space (a no-break space, a carriage
    // return, a form feed) is text of its own that a change of tabs must not turn into blanks.
    QString result = text;
    // position is where the search goes on, column the visual column reached, and counted the
    // index up to which column already includes the text.
    int position = 0;
    int column = 0;
    int counted = 0;
    while (position < result.size()) {
        int start = position;
        while (start < result.size() && !isBlankOrTab(result.at(start)))
            ++start;
        if (start >= result.size() || (leadingOnly && start != 0))
            break;
        int stop = start;
        while (stop < result.size() && isBlankOrTab(result.at(stop)))
            ++stop;
        // A tab's width depends on where it starts, so the text before the run is added first and
        // the run is measured from there. With a tab size of 4, a tab after "ab" starts at column
        // 2 and is 2 wide, so untabify writes two blanks.
        column += model.visualWidth(result.mid(counted, start - counted), column);
        const int width = model.visualWidth(result.mid(start, stop - start), column);
        const QString replacement = model.makeIndentation(useTabs, column, width);
        result.replace(start, stop - start, replacement);
        position = start + replacement.size();
        // The replacement reaches the same column as the old run, so the old width is added while
        // the index moves on behind the new characters.
        column += width;
        counted = position;
        if (leadingOnly)
            break;
    }
    return result;
}

void tabifyLine(CodeEditModel &model, int line, const QString &text, bool useTabs, bool leadingOnly)
{
    const QString rebuilt = tabifiedText(model, text, useTabs, leadingOnly);
    if (rebuilt == text)
        return;
    // Only the span that differs is rewritten: the rest of the line, whatever it holds,
    // is never taken out and put back.
    int prefix = 0;
    while (prefix < text.size() && prefix < rebuilt.size() && text.at(prefix) == rebuilt.at(prefix))
        ++prefix;
    // The suffix may not reach into the prefix in either text, or repeated characters would be
    // counted twice. Two blanks and a tab before "x", rebuilt as four blanks, share a prefix of 2
    // and a suffix of 1, so the tab alone is replaced, by two blanks.
    int suffix = 0;
    while (suffix < text.size() - prefix && suffix < rebuilt.size() - prefix
           && text.at(text.size() - 1 - suffix) == rebuilt.at(rebuilt.size() - 1 - suffix))
        ++suffix;
    model.beginEdit(0);
    model.deleteText({line, prefix}, {line, int(text.size()) - suffix});
    model.insertText({line, prefix}, rebuilt.mid(prefix, rebuilt.size() - prefix - suffix));
    model.endEdit(0);
}

namespace {

void rebuildLines(CodeEditModel &model, int first, int last, bool useTabs, bool leadingOnly)
{
    // Tabs and blanks before the caret change its character column but not its visual one, so the
    // visual position is kept and converted back after the rebuild.
    const CodeBufferPosition caretVisual = model.visualPosition(model.caret());
    CodeEditBatch batch(
            model, 0, useTabs ? CodeEditTransaction::Tabify : CodeEditTransaction::Untabify);
    // The range is cut to the lines that exist, so a caller may pass one that reaches beyond the
    // document.
    last = std::min(last, model.lineCount() - 1);
    for (int line = std::max(first, 0); line <= last; ++line)
        tabifyLine(model, line, model.lines().lineText(line), useTabs, leadingOnly);
    model.setCaretPosition(model.characterPosition(caretVisual));
    batch.end(DropBlock | Deselect | RepaintAll);
}

// The selected lines, the last one included even when the selection ends at its column 0;
// the caret line without a selection.
void selectedLines(const CodeEditModel &model, int &first, int &last)
{
    if (model.hasSelection()) {
        first = std::min(model.anchor().line, model.selectionEnd().line);
        last = std::max(model.anchor().line, model.selectionEnd().line);
    } else {
        first = last = model.caret().line;
    }
}

} // namespace

void tabify(CodeEditModel &model, int first, int last, bool leadingOnly)
{
    rebuildLines(model, first, last, true, leadingOnly);
}

void untabify(CodeEditModel &model, int first, int last, bool leadingOnly)
{
    rebuildLines(model, first, last, false, leadingOnly);
}

void tabify(CodeEditModel &model)
{
    int first = 0;
    int last = 0;
    selectedLines(model, first, last);
    // leadingOnly keeps its default here, so runs inside the text are rebuilt as well as the
    // indentation.
    tabify(model, first, last);
}

void untabify(CodeEditModel &model)
{
    int first = 0;
    int last = 0;
    selectedLines(model, first, last);
    // As with tabify, this reaches beyond the indentation: tabs inside string literals on these
    // lines become blanks too.
    untabify(model, first, last);
}

} // namespace TextCommands
