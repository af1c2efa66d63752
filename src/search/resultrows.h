#pragma once

// What the find window and the references window share about their result rows: the trimmed
// line with its highlight, the closing row, the summary and the search-within-results filter.

#include <QString>

class AmbrelLineEdit;
class BuildLog;
class BuildLogItem;

namespace ResultRows {

// The look of a results list's empty text ("Searching...", "No results").
constexpr int emptyLook = 0xF21;

// A result line without its leading white space, and the highlight moved with it: a highlight
// that starts in the removed indentation loses what lies there, and one left with nothing has
// start -1 (no highlight).
struct Trimmed
{
    QString text;
    int start = -1;
    int length = 0;
};
Trimmed trimLine(const QString &line, int position, int length);

// Closes a search: a last top-level row "Find complete" or "Find interrupted" in its look.
BuildLogItem *addClosingRow(BuildLog *log, bool interrupted);

// "Search complete", the long dash, then "no matches" or "%1 match(es)" and, when asked,
// " in %1 file(s)": state is the leading word or words.
QString summary(const QString &state, int matches, int files, bool withFiles);

// Shows the result rows whose text holds the field's (simplified, lower-cased) text and the
// groups that keep a shown row; with flat results every top-level row is a result. The field's
// badge says "%1 submatches", "No match" or nothing. Answers the number of hidden results.
int filter(BuildLog *log, AmbrelLineEdit *field, bool flat);

} // namespace ResultRows
