/*
 * Lines text up by rewriting the selection inside one edit batch. The align commands share
 * align(), which takes one of two paths: a block selection has its cells rebuilt as strings and
 * written back through Support::replaceBlockCells, while any other selection has just the
 * indentation of its lines changed. The column commands read the selection as a list of lines,
 * measure the column widths in a first pass, rebuild the lines in a second and write them back
 * with putColumns. The checks come before the batch, so a refused command opens none.
 */
#include "editcore/textcommands/alignment.h"

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/indentation.h"
#include "editcore/textcommands/textcommandsupport.h"

#include <QLatin1Char>

#include <algorithm>
#include <cstdlib>

namespace TextCommands {

namespace {

enum class Alignment { Left, Right, Centre };

// Whether a command may run: the document may change, both ends are set and a block has a
// width.
bool alignmentApplies(CodeEditModel &model)
{
    // With an end unset there are no columns to compare, so this test has to come first.
    if (!model.anchor().isSet() || !model.selectionEnd().isSet())
        return false;
    // Equal columns mean zero width for a block, however many lines it spans; for a stream
    // selection they are harmless, hence the test of the mode.
    if (model.selectionMode() == CodeEditModel::BlockSelection
        && model.anchorVisual().column == model.selectionEndVisual().column)
        return false;
    return model.okToEdit();
}

int blockWidth(const CodeEditModel &model)
{
    // Counted in characters, so a tab is 1 here. The anchor may lie to the right of the other end:
    // columns 12 and 4 give 8 just as 4 and 12 do.
    return std::abs(model.anchor().column - model.selectionEnd().column);
}

// simplified() strips the blanks at both ends and also shrinks inner runs of white space to one
// blank. Every result is at least as wide as asked for or as its own text; nothing is cut off.
QString alignedCell(const QString &cell, int width, Alignment alignment)
{
    const QString simple = cell.simplified();
    const int length = simple.size();
    switch (alignment) {
    case Alignment::Left:
        return length >= width ? simple : simple + QString(width - length, QLatin1Char(' '));
    case Alignment::Right:
        return length >= width ? simple : QString(width - length, QLatin1Char(' ')) + simple;
    case Alignment::Centre:
        break;
    }
    if (length >= width)
        return cell;
    // An odd remainder goes to the right: "ab" in width 7 has 5 to share, so 2 blanks go before it
    // and 3 after.
    const int before = (width - length) / 2;
    return QString(before, QLatin1Char(' ')) + simple
           + QString(width - length - before, QLatin1Char(' '));
}

// The selection over whole lines after a stream command, the caret at its end's column 0.
void selectAlignedLines(CodeEditModel &model, int first, int last)
{
    model.setSelectionMode(CodeEditModel::StreamSelection);
    model.setSelection(CodeBufferPosition(first, 0), Support::lineRangeEnd(model, last + 1), true);
    model.updateSelectionMarks();
}

int smallestIndentation(const CodeEditModel &model, int first, int last)
{
    // The start value is also an upper limit on the result, and it is what an empty range would
    // return; align() leaves before calling this for such a range.
    int smallest = 9999;
    for (int line = first; line <= last; ++line)
        smallest = std::min(smallest, model.indentation(line));
    return smallest;
}

// Visual columns, with tabs expanded. It can be compared with lineLength(), which counts
// characters, once the tabs are gone, so align() calls untabify first where it mixes the two.
int longestLineEnd(const CodeEditModel &model, int first, int last)
{
    int longest = 0;
    for (int line = first; line <= last; ++line)
        longest = std::max(longest, model.visualWidth(model.lines().lineText(line)));
    return longest;
}

void align(CodeEditModel &model, Alignment alignment)
{
    // Recorded before the check, so a command that then changes nothing has still been passed to
    // the macro recorder.
    KeystrokeMacro::record(alignment == Alignment::Left    ? KeystrokeMacro::AlignLeft
                           : alignment == Alignment::Right ? KeystrokeMacro::AlignRight
                                                           : KeystrokeMacro::Center);
    if (!alignmentApplies(model))
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Align);
    if (model.selectionMode() == CodeEditModel::BlockSelection) {
        const int width = blockWidth(model);
        QStringList cells = model.getSelectedText().split(QLatin1Char('\n'));
        for (QString &cell : cells)
            cell = alignedCell(cell, width, alignment);
        Support::replaceBlockCells(model, cells);
        batch.end(Support::RepaintAll);
        return;
    }

    const CodeEditSelection range = model.selectedLineRange();
    const int first = range.first.line;
    const int last = Support::lastLineOfRange(model, range);
    // An empty range of lines closes the batch without a repaint, and the selection stays as it
    // was.
    if (last < first) {
        batch.end(0);
        return;
    }
    const bool useTabs = model.useTabs();
    switch (alignment) {
    case Alignment::Left: {
        // Measured before the loop, because the loop rewrites the very indentations it is taken
        // from. Lines indented by 4, 8 and 6 all end up at 4.
        const int indentation = smallestIndentation(model, first, last);
        for (int line = first; line <= last; ++line) {
            // Deleting all of the indentation and inserting it again also rewrites it in the
            // blanks or tabs that useTabs asks for, even on a line already at the right depth.
            model.deleteIndentation(line);
            model.insertIndentation(useTabs, {line, 0}, indentation);
        }
        break;
    }
    case Alignment::Right: {
        untabify(model, first, last);
        const int end = longestLineEnd(model, first, last);
        // The missing blanks go in front of the indentation the line already has. With a longest
        // end of 10, a line of 7 characters, its own indentation included, gets 3 more.
        for (int line = first; line <= last; ++line)
            model.insertIndentation(useTabs, {line, 0}, end - int(model.lines().lineLength(line)));
        break;
    }
    case Alignment::Centre: {
        untabify(model, first, last);
        // Both limits are read before the loop takes the indentations away; inside it they would
        // shift from line to line.
        const int indentation = smallestIndentation(model, first, last);
        const int end = longestLineEnd(model, first, last);
        for (int line = first; line <= last; ++line) {
            model.deleteIndentation(line);
            const int rest = model.lines().lineLength(line);
            // The middle of the free space on both sides. With smallest indentation 4, longest end
            // 20 and 6 characters of text, (20 + 4 - 6) / 2 = 9: the text covers columns 9 to 15
            // and has 5 free on either side. The rest fits between the two limits, so the result
            // does not fall below the smallest indentation.
            model.insertIndentation(useTabs, {line, 0}, (end + indentation - rest) / 2);
        }
        break;
    }
    }
    // The edits have shifted the columns the old ends stood at, so the selection is set anew over
    // the whole lines.
    selectAlignedLines(model, first, last);
    batch.end(Support::RepaintAll);
}

// The selection's text for the column commands: a stream selection is widened to whole
// lines first.
QStringList selectedLinesForColumns(CodeEditModel &model)
{
    // This changes the model's selection, and putColumns later replaces that widened selection, so
    // the two calls belong together with no selection change between them.
    if (model.selectionMode() != CodeEditModel::BlockSelection)
        model.selectWholeLines();
    return model.getSelectedText().split(QLatin1Char('\n'));
}

// Writes the rebuilt lines over the selection that selectedLinesForColumns read. The list must
// keep one entry for each of its lines, empty ones included.
void putColumns(CodeEditModel &model, const QStringList &lines)
{
    if (model.selectionMode() == CodeEditModel::BlockSelection)
        Support::replaceBlockCells(model, lines);
    else
        model.replaceSelection(lines.join(QLatin1Char('\n')));
}

} // namespace

void alignLeft(CodeEditModel &model)
{
    align(model, Alignment::Left);
}

void alignRight(CodeEditModel &model)
{
    align(model, Alignment::Right);
}

void alignCenter(CodeEditModel &model)
{
    align(model, Alignment::Centre);
}

void columnize(CodeEditModel &model)
{
    // Recorded as nothing: the macro number this command once had replays as a sort.
    if (!alignmentApplies(model))
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Align);
    const bool block = model.selectionMode() == CodeEditModel::BlockSelection;
    // Only a block needs a width to fill up to.
    const int width = block ? blockWidth(model) : 0;
    QStringList lines = selectedLinesForColumns(model);
    QVector<QStringList> words;
    words.reserve(lines.size());
    QVector<int> widths;
    for (const QString &line : lines) {
        // Skipping empty parts drops the indentation and runs of blanks. A tab is no separator and
        // stays inside its word.
        words.append(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        const QStringList &parts = words.last();
        // The table grows to the line with the most words; new entries start at 0.
        if (widths.size() < parts.size())
            widths.resize(parts.size());
        for (int k = 0; k < parts.size(); ++k)
            widths[k] = std::max(widths[k], int(parts.at(k).size()));
    }
    for (int i = 0; i < lines.size(); ++i) {
        QString rebuilt;
        const QStringList &parts = words.at(i);
        // The extra 1 is the blank between columns, and the last word gets it too. "a bbb" and
        // "cccc d" give widths 4 and 3, hence "a    bbb " and "cccc d   ".
        for (int k = 0; k < parts.size(); ++k)
            rebuilt += parts.at(k).leftJustified(widths.at(k) + 1, QLatin1Char(' '));
        // A cell that came out narrower is filled up to the block's width; a wider one stays
        // wider.
        if (block && rebuilt.size() < width)
            rebuilt = rebuilt.leftJustified(width, QLatin1Char(' '));
        lines[i] = rebuilt;
    }
    putColumns(model, lines);
    batch.end(Support::RepaintAll);
}

void columnTidy(CodeEditModel &model)
{
    if (!alignmentApplies(model))
        return;
    CodeEditBatch batch(model, 0, Support::MacroStep);
    const bool block = model.selectionMode() == CodeEditModel::BlockSelection;
    QStringList lines = selectedLinesForColumns(model);
    // -1 means that no line with text has been seen yet. Blank lines are left out, otherwise one
    // empty line would pull the indentation down to 0.
    int indentation = -1;
    QVector<int> widths;
    for (const QString &line : lines) {
        const QStringList fields = splitColumnFields(line);
        if (!line.trimmed().isEmpty()) {
            int count = 0;
            while (count < line.size() && line.at(count).isSpace())
                ++count;
            indentation = indentation < 0 ? count : std::min(indentation, count);
        }
        if (widths.size() < fields.size())
            widths.resize(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            widths[i] = std::max(widths[i], int(fields.at(i).size()));
    }
    for (QString &line : lines) {
        if (line.isEmpty())
            continue;
        QStringList fields = splitColumnFields(line);
        // The last field of a line is not padded, so no blanks trail behind it. "int a = 1;" and
        // "long bc = 22;" give widths 4, 2, 1 and 3, and the first becomes "int  a  = 1;".
        for (int i = 0; i + 1 < fields.size(); ++i)
            fields[i] = fields.at(i).leftJustified(widths.at(i), QLatin1Char(' '));
        // When all lines were blank the indentation is still -1, which max() turns into 0.
        QString rebuilt = QString(std::max(indentation, 0), QLatin1Char(' '))
                          + fields.join(QLatin1Char(' '));
        // Filled up to this cell's own former length, not to a width common to the block.
        if (block && rebuilt.size() < line.size())
            rebuilt = rebuilt.leftJustified(line.size(), QLatin1Char(' '));
        line = rebuilt;
    }
    putColumns(model, lines);
    model.setCaretColumn(0);
    batch.end(Support::RepaintAll);
}

QStringList splitColumnFields(const QString &line)
{
    QStringList fields;
    const QString text = line.simplified();
    if (text.isEmpty())
        return fields;
    QString field;
    const int size = text.size();
    int i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ')) {
            if (!field.isEmpty())
                fields.append(field);
            field.clear();
            ++i;
            continue;
        }
        // A quote continues the current field instead of starting a new one, so f("a b"); stays
        // whole. A quote that is not closed takes the rest of the line.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            field += c;
            ++i;
            while (i < size) {
                const QChar q = text.at(i++);
                field += q;
                // The character after a backslash is taken unseen, so an escaped quote does not
                // end the string.
                if (q == QLatin1Char('\\') && i < size) {
                    field += text.at(i++);
                    continue;
                }
                if (q == c)
                    break;
            }
            continue;
        }
        // Without a blank before it the comment sticks to the field in front: "x=1;//set it" is
        // one field, "x=1; //set it" two. Leaving the loop here still passes the append below.
        if (c == QLatin1Char('/') && i + 1 < size && text.at(i + 1) == QLatin1Char('/')) {
            field += text.mid(i);
            break;
        }
        field += c;
        ++i;
    }
    // No blank follows the last field, so it has to be added here.
    if (!field.isEmpty())
        fields.append(field);
    return fields;
}

} // namespace TextCommands
