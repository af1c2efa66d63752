/*
 * Runs the find, replace, count and mark commands on a CodeEditModel, one line of text at a time.
 * In find(), countMatches(), replaceAll() and markAll() a LineWalk picks the lines worth matching
 * and a FindPattern does the exact search in them. The walk also carries progress to the reporter,
 * whose refusal ends the loop and shows only through stopped(). find() leaves its pattern in the
 * model as the find marks, which countMatches() and currentMatchNumber() read. The changes of
 * replaceAll() sit in one CodeEditBatch, so that a stop can take them all back.
 */
#include "editcore/codeeditfind.h"

#include "editcore/codeeditmodel.h"
#include "foundation/findparameters.h"
#include "foundation/findpattern.h"
#include "foundation/needlefinder.h"

#include <QStringLiteral>

#include <algorithm>
#include <memory>

CodeEditFindReporter::~CodeEditFindReporter() = default;

namespace {

// Says why a pattern finds nothing at all; false when it can be used.
bool reportBrokenPattern(const FindPattern &pattern, CodeEditFindReporter *reporter)
{
    if (pattern.isValid())
        return false;
    if (reporter)
        reporter->error(QStringLiteral("The regular expression '%1' is not valid: %2")
                                .arg(pattern.text(), pattern.errorString()));
    return true;
}

// line is 0-based as in the model; the message counts from 1.
void reportLimit(const FindPattern &pattern, int line, CodeEditFindReporter *reporter)
{
    if (reporter)
        reporter->error(QStringLiteral("The regular expression '%1' needs too much work on line "
                                       "%2; the search was stopped")
                                .arg(pattern.text())
                                .arg(line + 1));
}

// The range that replace-all and mark-all walk: the selection, or the whole document.
void searchRange(const CodeEditModel &model,
                 bool inSelection,
                 CodeBufferPosition &start,
                 CodeBufferPosition &end)
{
    // Without a complete selection inSelection has no effect and the whole document is walked.
    // Sorting makes start the earlier end, whichever way the selection was made.
    if (inSelection && model.anchor().isSet() && model.selectionEnd().isSet()) {
        start = std::min(model.anchor(), model.selectionEnd());
        end = std::max(model.anchor(), model.selectionEnd());
        return;
    }
    start = CodeBufferPosition(0, 0);
    end = model.documentEndPosition();
}

// Hands out the lines of a walk that may hold a match, passing over in one go the lines
// whose bytes show that they cannot (the bytes every match holds, FindPattern::requiredBytes),
// and tells the reporter how far the walk got, which may stop it.
class LineWalk
{
public:
    // total serves the progress reports only; the lines to walk come with each next() or
    // previous(). Raising it to 1 keeps progress() from getting a total of 0 for an empty range.
    LineWalk(const CodeEditModel &model,
             const FindPattern &pattern,
             qint64 total,
             CodeEditFindReporter *reporter)
        : m_lines(model.lines())
        , m_total(std::max<qint64>(total, 1))
        , m_reporter(reporter)
    {
        const QByteArray &required = pattern.requiredBytes();
        // Lines are searched one at a time, so bytes with a line break are not used as a needle.
        // Without a needle each line is handed out.
        if (!required.isEmpty() && !required.contains('\n') && !required.contains('\r'))
            m_needle = std::make_unique<NeedleFinder>(required, pattern.requiredBytesIgnoreCase());
    }

    // The first line from line to last that may hold a match; last + 1 when none does, or when
    // the reporter stopped the walk (stopped() then says so).
    int next(int line, int last)
    {
        while (line <= last) {
            // A stop gives the same answer as a finished range, so a caller that needs the
            // difference has to ask stopped() after its loop.
            if (!due())
                return last + 1;
            if (!m_needle) {
                ++m_passed;
                return line;
            }
            // Computed in 64 bits because line + 65535 could overflow an int.
            const int stop = int(std::min<qint64>(last, qint64(line) + SliceLines - 1));
            const int found = m_lines.nextLineHolding(line, stop, *m_needle);
            m_passed += found - line + (found <= stop ? 1 : 0);
            if (found <= stop)
                return found;
            line = found;
        }
        return last + 1;
    }
    // The same walking back: the last line from line down to first that may hold a match;
    // first - 1 when none does, or when the walk was stopped.
    int previous(int line, int first)
    {
        while (line >= first) {
            if (!due())
                return first - 1;
            if (!m_needle) {
                ++m_passed;
                return line;
            }
            const int stop = int(std::max<qint64>(first, qint64(line) - SliceLines + 1));
            const int found = m_lines.previousLineHolding(line, stop, *m_needle);
            m_passed += line - found + (found >= stop ? 1 : 0);
            if (found >= stop)
                return found;
            line = found;
        }
        return first - 1;
    }
    // next(), or previous() backwards.
    int towards(int line, int end, bool backwards)
    {
        return backwards ? previous(line, end) : next(line, end);
    }
    bool stopped() const { return m_stopped; }

private:
    // The reporter hears from the walk every ReportLines lines.
    bool due()
    {
        if (m_stopped)
            return false;
        if (m_passed < m_nextReport)
            return true;
        // m_nextReport starts at 0, so the first step reports at once. Later reports are at least
        // 4096 lines apart, and can be further apart with a needle, because one step can pass
        // 65536 lines.
        m_nextReport = m_passed + ReportLines;
        m_stopped = m_reporter && !m_reporter->progress(std::min(m_passed, m_total), m_total);
        return !m_stopped;
    }

    // Lines handed to one search of the bytes: a few hundred kilobytes of short lines, so
    // that the reporter hears from the walk often enough.
    static constexpr int SliceLines = 1 << 16;
    static constexpr qint64 ReportLines = 1 << 12;
    const CodeEditLineList &m_lines;
    std::unique_ptr<NeedleFinder> m_needle;
    qint64 m_total;
    // Lines handed out or passed over so far, in either direction; a walk used for two ranges goes
    // on counting.
    qint64 m_passed = 0;
    qint64 m_nextReport = 0;
    CodeEditFindReporter *m_reporter;
    // Once set it stays set, so later calls end at once. Without a reporter it stays false.
    bool m_stopped = false;
};

void reportStoppedSearch(const QString &text, CodeEditFindReporter *reporter)
{
    if (reporter)
        reporter->error(QStringLiteral("The search for '%1' was stopped").arg(text));
}

} // namespace

namespace CodeEditFind {

// Answers true only when a match was found and selected. The pattern comes from text and the
// flags; parameters.findText is not read. Errors about a broken pattern, the work limit or a stop
// reach the reporter even without ReportStatus, while the other messages need that flag.
bool find(CodeEditModel &model,
          const CodeBufferPosition &position,
          const QString &text,
          const FindParameters &parameters,
          CodeEditFindReporter *reporter)
{
    const int flags = parameters.flags;
    const bool backwards = flags & FindParameters::Backwards;
    const bool report = reporter && (flags & FindParameters::ReportStatus);
    const bool wrap = flags & FindParameters::WrapAround;
    model.requestFullRepaint();

    int column = position.column;
    // Steps one column off the selection's earlier end, so that a match already selected is not
    // found again: a selection starting at 4 gives 5 forwards and 3 backwards. Backwards from
    // column 0 this gives -1, and the start line is left out below.
    if (!(flags & FindParameters::StartAtPosition) && model.hasSelection()) {
        const CodeBufferPosition earlier = std::min(model.anchor(), model.selectionEnd());
        column = earlier.column + (backwards ? -1 : 1);
    }
    const int lineCount = model.lineCount();
    // A position past the end becomes lineCount, one beyond the last line: there is then no start
    // line to search, and a backward search begins on the last line.
    const int startLine = std::clamp(position.line, 0, lineCount);
    if (report)
        reporter->message(QStringLiteral("Ready"));

    const FindPattern pattern(text, flags);
    // Set before the validity test, so the model takes over the new pattern even when the search
    // fails.
    model.setLastFindPattern(pattern);
    model.setFindMarks(pattern);
    if (reportBrokenPattern(pattern, reporter))
        return false;

    // Looks for a match in a line from a column (-1: the whole line): 1 found (and selected),
    // 0 none, -1 the expression gave up at the work limit.
    const auto searchLine = [&](int line, int from) {
        const QString lineText = model.lines().lineText(line);
        if (from < 0)
            from = backwards ? lineText.size() : 0;
        const FindPattern::Match match = pattern.find(lineText, from, !backwards);
        if (match.isValid()) {
            {
                // Within this batch a far jump centres the view, a near one scrolls just far
                // enough.
                CodeEditBatch batch(model, CodeEditModel::CentreFarJumps);
                model.setSelection({line, match.column}, {line, match.column + match.length});
            }
            model.setFindMarks(pattern);
            model.beginEdit();
            model.endEdit();
            return 1;
        }
        // A line given up on may still hold a match, so the search ends here instead of moving on
        // past it.
        if (pattern.limitReached()) {
            reportLimit(pattern, line, reporter);
            return -1;
        }
        return 0;
    };
    // One walk serves both legs, so progress runs on over the wrap.
    LineWalk walk(model, pattern, lineCount, reporter);
    if (column >= 0 && startLine < lineCount) {
        if (const int found = searchLine(startLine, column))
            return found > 0;
    }
    // On to the end (backwards: the start), then from the other end round to the start line,
    // searched whole.
    for (const bool wrapped : {false, true}) {
        if (wrapped) {
            if (!wrap)
                return false;
            if (report)
                reporter->note(backwards ? QStringLiteral("Passed the start of file")
                                         : QStringLiteral("Passed the end of file"));
        }
        const int lastLine = lineCount - 1;
        int from = wrapped ? 0 : startLine + 1;
        int to = wrapped ? std::min(startLine, lastLine) : lastLine;
        if (backwards) {
            from = wrapped ? lastLine : std::min(startLine, lineCount) - 1;
            // In an empty document lastLine is -1; without the lower bound of 0 the backward leg
            // would run from -1 to -1 and ask for line -1.
            to = wrapped ? std::max(std::min(startLine, lastLine), 0) : 0;
        }
        for (int line = walk.towards(from, to, backwards); backwards ? line >= to : line <= to;
             line = walk.towards(line + (backwards ? -1 : 1), to, backwards)) {
            if (const int found = searchLine(line, -1))
                return found > 0;
        }
        // Without this test a stopped search would go on to announce the wrap and could end as
        // "Can't find".
        if (walk.stopped()) {
            reportStoppedSearch(text, reporter);
            return false;
        }
    }
    if (report)
        reporter->error(QStringLiteral("Can't find '%1'").arg(text));
    return false;
}

int countMatches(const CodeEditModel &model, int lineLimit, bool *complete)
{
    const FindPattern &pattern = model.findMarks();
    const CodeEditLineList &lines = model.lines();
    // Set ahead of the early return, so it holds for an empty pattern too. For 100 lines a limit
    // of 100 is complete and one of 99 is not.
    if (complete)
        *complete = lineLimit >= lines.count();
    if (pattern.isEmpty() || !pattern.isValid())
        return 0;
    const int last = std::min(lines.count(), lineLimit) - 1;
    LineWalk walk(model, pattern, last + 1, nullptr);
    int count = 0;
    // At the work limit the loop ends and the count so far is returned. A lineLimit of 0 makes
    // last -1, and the loop does not run.
    for (int line = walk.next(0, last); line <= last && !pattern.limitReached();
         line = walk.next(line + 1, last))
        count += pattern.count(lines.lineText(line));
    return count;
}

// Numbers the selection by counting the matches that start before its earlier end, plus 1: two on
// the lines above and one before it on its own line give 4. Whether the selection is itself a
// match is not tested; 0 stands for no selection.
int currentMatchNumber(const CodeEditModel &model)
{
    if (!model.anchor().isSet() || !model.selectionEnd().isSet())
        return 0;
    const FindPattern &pattern = model.findMarks();
    const CodeBufferPosition earlier = std::min(model.anchor(), model.selectionEnd());
    const CodeEditLineList &lines = model.lines();
    const int lastLine = std::min(earlier.line, lines.count());
    int number = 1;
    for (int line = 0; line < lastLine; ++line)
        number += pattern.count(lines.lineText(line));
    if (earlier.line < lines.count()) {
        const QString text = lines.lineText(earlier.line);
        int column = 0;
        for (;;) {
            const FindPattern::Match match = pattern.find(text, column, true);
            if (!match.isValid() || match.column >= earlier.column)
                break;
            ++number;
            column = match.column + match.length;
        }
    }
    return number;
}

// Replaces the selected match, if there is one, and moves on to the next. The result tells only
// whether a next match was found, not whether something was replaced.
bool replaceNext(CodeEditModel &model,
                 const FindParameters &parameters,
                 CodeEditFindReporter *reporter)
{
    FindParameters request = parameters;
    // The search reports its status and wraps whatever the caller asked. Clearing StartAtPosition
    // lets find() step off a selection that was left alone.
    request.flags |= FindParameters::ReportStatus | FindParameters::WrapAround;
    request.flags &= ~FindParameters::StartAtPosition;
    const CodeBufferPosition anchor = model.anchor();
    const CodeBufferPosition end = model.selectionEnd();
    if (anchor.isSet() && end.isSet() && anchor.line == end.line && anchor != end
        && anchor.line < model.lineCount()) {
        // Only a selection that is exactly a match of the request is replaced: anything else
        // the user selected stays as it is.
        const FindPattern pattern(request);
        const CodeBufferPosition start = std::min(anchor, end);
        const int length = std::max(anchor, end).column - start.column;
        const QString lineText = model.lines().lineText(start.line);
        const FindPattern::Match match = pattern.find(lineText, start.column, true);
        // A selection of columns 4 to 7 needs a match at 4 with length 3. The pattern gets the
        // full line, so the text around the selection can still decide the match.
        if (match.column == start.column && match.length == length) {
            const QString replacement
                    = pattern.isRegularExpression()
                              ? FindPattern::substitute(request.replaceText, lineText, match)
                              : request.replaceText;
            model.replaceText(start, lineText.mid(start.column, length), replacement);
            model.deselect();
        }
    }
    // find() returns from many points, so the edit is opened and closed around the call and the
    // result is kept until endEdit() has run.
    model.beginEdit(0);
    const bool found = find(model, model.caret(), request.findText, request, reporter);
    model.endEdit(CodeEditModel::RepaintAll);
    return found;
}

// Answers the number of replacements, or -1 when the pattern is empty or broken or the reporter
// stopped the walk.
int replaceAll(CodeEditModel &model,
               const FindParameters &parameters,
               bool inSelection,
               CodeEditFindReporter *reporter)
{
    const FindPattern pattern(parameters);
    if (pattern.isEmpty() || reportBrokenPattern(pattern, reporter))
        return -1;
    CodeBufferPosition start;
    CodeBufferPosition end;
    searchRange(model, inSelection, start, end);
    const bool anchorFirst = model.anchor() <= model.selectionEnd();
    const bool block = model.selectionMode() == CodeEditModel::BlockSelection && inSelection;
    // Block mode: later lines start at the block's left column.
    int blockColumn = 0;
    if (block) {
        blockColumn = model.anchor().line < model.selectionEnd().line
                              ? model.anchor().column
                              : std::min(model.anchor().column, model.selectionEnd().column);
    }

    // The positions from before the first replacement; the stop branch needs them once the text
    // has been put back.
    const CodeBufferPosition anchor = model.anchor();
    const CodeBufferPosition selectionEnd = model.selectionEnd();
    CodeEditBatch batch(model, 0, 0);
    int replaced = 0;
    const int firstLine = std::max(start.line, 0);
    const int lastLine = std::min(end.line, model.lineCount() - 1);
    LineWalk walk(model, pattern, qint64(lastLine) - firstLine + 1, reporter);
    for (int line = walk.next(firstLine, lastLine); line <= lastLine;
         line = walk.next(line + 1, lastLine)) {
        int column = line == start.line ? start.column : (block ? blockColumn : 0);
        // A block ends at end.column on each line, any other range only on its last line.
        const bool bounded = block || line == end.line;
        for (;;) {
            const QString lineText = model.lines().lineText(line);
            const FindPattern::Match match = pattern.find(lineText, column, true);
            if (!match.isValid()) {
                if (pattern.limitReached()) {
                    reportLimit(pattern, line, reporter);
                    // Makes the outer loop ask for a line past the last, which ends it.
                    // Replacements made so far stay and are counted.
                    line = lastLine;
                }
                break;
            }
            if (bounded && match.column + match.length > end.column)
                break;
            const QString replacement
                    = pattern.isRegularExpression()
                              ? FindPattern::substitute(parameters.replaceText, lineText, match)
                              : parameters.replaceText;
            // A refused edit does not end the command: the column moves past the match, by at
            // least 1 so that an empty match is not met again.
            if (!model.okToEdit()) {
                column = match.column + std::max(match.length, 1);
                continue;
            }
            model.replaceText(
                    {line, match.column}, lineText.mid(match.column, match.length), replacement);
            ++replaced;
            // Moves the end along with the text: "cat" to "horse" on the last line turns an end
            // column of 20 into 22. The bound above and the selection set at the end rely on it.
            if (line == end.line)
                end.column += replacement.size() - match.length;
            // Goes on after the inserted text, so that replacing "a" with "aa" does not find its
            // own result again.
            column = match.column + replacement.size();
            if (match.length == 0 && replacement.isEmpty())
                ++column;
        }
    }
    if (walk.stopped()) {
        // What was replaced goes back, and the step with it: the user stopped the command.
        model.revertOpenBatch();
        if (anchor.isSet() && selectionEnd.isSet()) {
            // Read before setSelection() and put back after it, so that a block selection remains
            // one whatever mode that call leaves.
            const int mode = model.selectionMode();
            model.setSelection(anchor, selectionEnd);
            model.setSelectionMode(mode);
        }
        batch.end(CodeEditModel::RepaintAll);
        if (reporter)
            reporter->message(QStringLiteral("Replace All was stopped; nothing was replaced."));
        return -1;
    }
    if (inSelection) {
        const int mode = model.selectionMode();
        // start and end are sorted, so the old direction decides which of them becomes the anchor.
        if (anchorFirst)
            model.setSelection(start, end);
        else
            model.setSelection(end, start);
        model.setSelectionMode(mode);
        batch.end(CodeEditModel::RepaintAll);
    } else {
        batch.end(CodeEditModel::RepaintAll | CodeEditModel::Deselect
                  | CodeEditModel::DropMultiLineBlock);
    }
    if (reporter)
        reporter->message(replacedMessage(replaced));
    return replaced;
}

// Calls mark once for each line with a match and answers the number of such lines, or -1 for an
// empty or broken pattern. Unlike in replaceAll(), a stop keeps what was done and still answers
// the count.
int markAll(CodeEditModel &model,
            const FindParameters &parameters,
            bool inSelection,
            const std::function<void(int line)> &mark,
            CodeEditFindReporter *reporter)
{
    const FindPattern pattern(parameters);
    if (pattern.isEmpty() || reportBrokenPattern(pattern, reporter))
        return -1;
    CodeBufferPosition start;
    CodeBufferPosition end;
    searchRange(model, inSelection, start, end);
    CodeEditBatch batch(model, 0);
    int marked = 0;
    const int firstLine = std::max(start.line, 0);
    const int lastLine = std::min(end.line, model.lineCount() - 1);
    LineWalk walk(model, pattern, qint64(lastLine) - firstLine + 1, reporter);
    for (int line = walk.next(firstLine, lastLine); line <= lastLine;
         line = walk.next(line + 1, lastLine)) {
        const QString lineText = model.lines().lineText(line);
        const FindPattern::Match match
                = pattern.find(lineText, line == start.line ? start.column : 0, true);
        if (!match.isValid()) {
            // Giving up on one line ends the command; the marks set so far are kept.
            if (pattern.limitReached()) {
                reportLimit(pattern, line, reporter);
                break;
            }
            continue;
        }
        if (line == end.line && match.column + match.length > end.column)
            continue;
        // Calling an empty std::function would throw; without a callback the lines are only
        // counted.
        if (mark)
            mark(line);
        ++marked;
    }
    batch.end(CodeEditModel::RepaintAll);
    if (reporter)
        reporter->message(
                walk.stopped()
                        ? QStringLiteral("Mark All was stopped; %1").arg(markedMessage(marked))
                        : markedMessage(marked));
    return marked;
}

FindParameters markAllSelectedParameters(const CodeEditModel &model)
{
    FindParameters parameters;
    bool wasWord = false;
    parameters.findText = model.getCurrentWord(&wasWord);
    parameters.fileTypes = QStringLiteral("*.*");
    // WholeWords is added only if getCurrentWord() set wasWord; without it the text is also found
    // inside longer words.
    parameters.flags = FindParameters::MatchCase | (wasWord ? FindParameters::WholeWords : 0);
    return parameters;
}

// Only exactly 1 takes the singular, so 0 gives "0 occurrences have been replaced."
QString replacedMessage(int count)
{
    return count == 1 ? QStringLiteral("1 occurrence has been replaced.")
                      : QStringLiteral("%1 occurrences have been replaced.").arg(count);
}

QString markedMessage(int count)
{
    return count == 1 ? QStringLiteral("1 occurrence has been marked.")
                      : QStringLiteral("%1 occurrences have been marked.").arg(count);
}

} // namespace CodeEditFind
