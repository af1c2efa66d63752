#pragma once

#include "editcore/codebufferposition.h"

#include <QString>
#include <QtGlobal>

#include <climits>

#include <functional>

class CodeEditModel;
struct FindParameters;

// Where the searches of an editor tell the user what happened: the widget forwards these to
// its message, note and error signals. The defaults drop them.
class CodeEditFindReporter
{
public:
    virtual ~CodeEditFindReporter();
    virtual void message(const QString &text) { Q_UNUSED(text) }
    virtual void note(const QString &text) { Q_UNUSED(text) }
    virtual void error(const QString &text) { Q_UNUSED(text) }
    // A walk over many lines tells now and then how far it got (done of total lines); the
    // answer false stops it, as when the user cancels. The default goes on.
    virtual bool progress(qint64 done, qint64 total)
    {
        Q_UNUSED(done)
        Q_UNUSED(total)
        return true;
    }
};

// Find, replace and mark-all over an editor's document, line by line: a match never spans a
// line break. The find text and options come as a FindParameters request (its flag bits:
// regular expression, whole words, match case, backwards, report, wrap, start at the
// position, greedy). Regular expressions are Perl-compatible (FindPattern); one that does
// not compile, or that gives up at the work limit on a line, is reported as an error and
// finds nothing.
// The walks over the lines look only at the lines whose bytes hold what every match holds
// (FindPattern::requiredBytes), so that a large file read a line at a time is searched
// without decoding the lines that cannot match, and they tell the reporter how far they got
// (CodeEditFindReporter::progress), which may stop them.
namespace CodeEditFind {

// The core search from a position. Without the start-at-position flag and with a selection,
// the search starts one column after (backwards: before) the earlier end of the selection.
// A match is selected from its start to its end, the caret at its end, and scrolled into view
// (a match within five lines of the view scrolls just far enough, a farther one is centred).
// The pattern becomes the editor's last find pattern and its find marks. With the report
// flag: "Ready" first, a note when the search wraps, an error when it comes back to its
// start line without a match ("Can't find '%1'"). A search the reporter stopped reports
// "The search for '%1' was stopped" as an error. True when a match was found.
bool find(CodeEditModel &model,
          const CodeBufferPosition &position,
          const QString &text,
          const FindParameters &parameters,
          CodeEditFindReporter *reporter = nullptr);

// The number of find-marks matches in the whole document (not overlapping). With lineLimit,
// only the first lineLimit lines are searched, and complete says whether that was all of
// them (the find bar counts a file of millions of lines at each keystroke).
int countMatches(const CodeEditModel &model, int lineLimit = INT_MAX, bool *complete = nullptr);
// The 1-based number of the find-marks match that the selection starts at (matches that
// start before the selection's earlier end, plus 1); 0 without a selection.
int currentMatchNumber(const CodeEditModel &model);

// Replaces the selection by the request's replace text (captures filled in for a regular
// expression) when the selection is exactly a match of the request, then finds the next
// match from the caret, reporting and wrapping. A selection that is not a match is left
// alone: the command then only finds. True when the next match was found.
bool replaceNext(CodeEditModel &model,
                 const FindParameters &parameters,
                 CodeEditFindReporter *reporter = nullptr);

// Replaces every match in the document, or within the selection when inSelection, as one
// undo step; matches that the document refuses to change stay. Reports
// "N occurrences have been replaced." ("1 occurrence has been replaced.") and answers N; an
// empty find text does nothing and answers -1, as does an expression that does not compile
// (reported as an error). With inSelection the adjusted range stays selected. A replace-all
// the reporter stops takes back what it replaced (the document, the undo history and the
// selection are as they were), reports "Replace All was stopped; nothing was replaced." and
// answers -1.
int replaceAll(CodeEditModel &model,
               const FindParameters &parameters,
               bool inSelection,
               CodeEditFindReporter *reporter = nullptr);

// Calls mark with every 0-based line (of the document, or of the selection when
// inSelection) that holds a match, each line once, and reports
// "N occurrences have been marked."; answers N, or -1 for an empty or broken pattern. A
// mark-all the reporter stops keeps the marks it set and reports
// "Mark All was stopped; N occurrences have been marked.".
int markAll(CodeEditModel &model,
            const FindParameters &parameters,
            bool inSelection,
            const std::function<void(int line)> &mark,
            CodeEditFindReporter *reporter = nullptr);

// The request of "mark all selected": the selected text on one line (match case), else the
// word at the caret (whole words and match case); an empty find text when there is neither.
FindParameters markAllSelectedParameters(const CodeEditModel &model);

// The text of the replace and mark messages.
QString replacedMessage(int count);
QString markedMessage(int count);

} // namespace CodeEditFind
