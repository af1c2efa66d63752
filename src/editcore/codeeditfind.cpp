#include "editcore/codeeditfind.h"

#include "editcore/codeeditmodel.h"
#include "foundation/findparameters.h"
#include "foundation/findpattern.h"

#include <QStringLiteral>

#include <algorithm>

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
    if (inSelection && model.anchor().isSet() && model.selectionEnd().isSet()) {
        start = std::min(model.anchor(), model.selectionEnd());
        end = std::max(model.anchor(), model.selectionEnd());
        return;
    }
    start = CodeBufferPosition(0, 0);
    end = model.documentEndPosition();
}

} // namespace

namespace CodeEditFind {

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
    if (!(flags & FindParameters::StartAtPosition) && model.hasSelection()) {
        const CodeBufferPosition earlier = std::min(model.anchor(), model.selectionEnd());
        column = earlier.column + (backwards ? -1 : 1);
    }
    const int lineCount = model.lineCount();
    const int startLine = std::clamp(position.line, 0, lineCount);
    if (report)
        reporter->message(QStringLiteral("Ready"));

    const FindPattern pattern(text, flags);
    model.setLastFindPattern(pattern);
    model.setFindMarks(pattern);
    if (reportBrokenPattern(pattern, reporter))
        return false;

    int line = startLine;
    bool wrapped = false;
    for (;;) {
        if (column >= 0 && line >= 0 && line < lineCount) {
            const QString lineText = model.lines().lineText(line);
            const FindPattern::Match match = pattern.find(lineText, column, !backwards);
            if (match.isValid()) {
                {
                    // Within this batch a far jump centres the view, a near one scrolls just
                    // far enough.
                    CodeEditBatch batch(model, CodeEditModel::CentreFarJumps);
                    model.setSelection({line, match.column}, {line, match.column + match.length});
                }
                model.setFindMarks(pattern);
                model.beginEdit();
                model.endEdit();
                return true;
            }
            if (pattern.limitReached()) {
                reportLimit(pattern, line, reporter);
                return false;
            }
        }
        if (wrapped && line == startLine)
            break;
        if (backwards) {
            if (line > 0) {
                --line;
                column = model.lines().lineLength(line);
                continue;
            }
            if (!wrap)
                return false;
            if (wrapped)
                break;
            line = lineCount - 1;
            column = model.lines().lineLength(line);
            wrapped = true;
            if (report)
                reporter->note(QStringLiteral("Passed the start of file"));
        } else {
            if (line + 1 < lineCount) {
                ++line;
                column = 0;
                continue;
            }
            if (!wrap)
                return false;
            if (wrapped)
                break;
            line = 0;
            column = 0;
            wrapped = true;
            if (report)
                reporter->note(QStringLiteral("Passed the end of file"));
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
    if (complete)
        *complete = lineLimit >= lines.count();
    if (pattern.isEmpty() || !pattern.isValid())
        return 0;
    const int lineCount = std::min(lines.count(), lineLimit);
    int count = 0;
    for (int line = 0; line < lineCount && !pattern.limitReached(); ++line)
        count += pattern.count(lines.lineText(line));
    return count;
}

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

bool replaceNext(CodeEditModel &model,
                 const FindParameters &parameters,
                 CodeEditFindReporter *reporter)
{
    FindParameters request = parameters;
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
        if (match.column == start.column && match.length == length) {
            const QString replacement
                    = pattern.isRegularExpression()
                              ? FindPattern::substitute(request.replaceText, lineText, match)
                              : request.replaceText;
            model.replaceText(start, lineText.mid(start.column, length), replacement);
            model.deselect();
        }
    }
    model.beginEdit(0);
    const bool found = find(model, model.caret(), request.findText, request, reporter);
    model.endEdit(CodeEditModel::RepaintAll);
    return found;
}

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

    CodeEditBatch batch(model, 0, 0);
    int replaced = 0;
    const int lastLine = std::min(end.line, model.lineCount() - 1);
    for (int line = std::max(start.line, 0); line <= lastLine; ++line) {
        int column = line == start.line ? start.column : (block ? blockColumn : 0);
        const bool bounded = block || line == end.line;
        for (;;) {
            const QString lineText = model.lines().lineText(line);
            const FindPattern::Match match = pattern.find(lineText, column, true);
            if (!match.isValid()) {
                if (pattern.limitReached()) {
                    reportLimit(pattern, line, reporter);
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
            if (!model.okToEdit()) {
                column = match.column + std::max(match.length, 1);
                continue;
            }
            model.replaceText(
                    {line, match.column}, lineText.mid(match.column, match.length), replacement);
            ++replaced;
            if (line == end.line)
                end.column += replacement.size() - match.length;
            column = match.column + replacement.size();
            if (match.length == 0 && replacement.isEmpty())
                ++column;
        }
    }
    if (inSelection) {
        const int mode = model.selectionMode();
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
    const int lastLine = std::min(end.line, model.lineCount() - 1);
    for (int line = std::max(start.line, 0); line <= lastLine; ++line) {
        const QString lineText = model.lines().lineText(line);
        const FindPattern::Match match
                = pattern.find(lineText, line == start.line ? start.column : 0, true);
        if (!match.isValid()) {
            if (pattern.limitReached()) {
                reportLimit(pattern, line, reporter);
                break;
            }
            continue;
        }
        if (line == end.line && match.column + match.length > end.column)
            continue;
        if (mark)
            mark(line);
        ++marked;
    }
    batch.end(CodeEditModel::RepaintAll);
    if (reporter)
        reporter->message(markedMessage(marked));
    return marked;
}

FindParameters markAllSelectedParameters(const CodeEditModel &model)
{
    FindParameters parameters;
    bool wasWord = false;
    parameters.findText = model.getCurrentWord(&wasWord);
    parameters.fileTypes = QStringLiteral("*.*");
    parameters.flags = FindParameters::MatchCase | (wasWord ? FindParameters::WholeWords : 0);
    return parameters;
}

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
