#pragma once

// What the narrowing choice lists share: the filter made from a search text, the rows made
// from matcher entries with the preselected row, and the keys that move through the rows. The
// choice widget and quick open both use them.

#include "foundation/matchiterator.h"

#include <QSet>
#include <QString>

class AmbrelLineEdit;
class Q3ListBox;
class QKeyEvent;

namespace NarrowingList {

// No more rows than this are shown at once; a longer list scrolls.
enum { MaximumVisibleRows = 20 };

// The search text lower-cased, then with white space simplified.
QString filterText(const QString &searchText);

// Makes the row at index current and selected (the list box makes its first row current
// without selecting it).
void makeCurrent(Q3ListBox *box, int index);

// Appends MatchListBoxItem rows to a list box, possibly in several steps, and keeps the current
// row on the first row whose text begins with the filter (case-sensitively: the filter is
// lower case), else on the first row.
class RowFiller
{
public:
    // Starts over on an emptied list box.
    void start(Q3ListBox *box, const QString &filter, bool keepDuplicates);
    // Appends a row for each entry; without keepDuplicates an entry whose text an earlier row
    // already shows is skipped.
    void append(const QList<MatchData> &entries);

    int rowCount() const { return m_rows; }

private:
    Q3ListBox *m_box = nullptr;
    QString m_filter;
    bool m_keepDuplicates = true;
    QSet<QString> m_texts;
    int m_rows = 0;
    // The first row was made current only because no row began with the filter (yet).
    bool m_fallback = false;
    bool m_preselected = false;
};

// The height of the visible rows: the first row's height times the rows shown, at most
// MaximumVisibleRows (0 for an empty list).
int visibleHeight(const Q3ListBox *box);

// Tab (forward) and Backtab: the next or previous row becomes current, wrapping at the ends;
// from no current row Backtab goes to the last. The new index, or -1 for an empty list.
int cycleRow(Q3ListBox *box, bool forward);

// What a key press that reached a narrowing widget asks for.
enum class KeyAction {
    Ignored,  // not a key of the list: left to the parent
    Moved,    // the current row moved (or stayed at an end); the status badge is cleared
    Activate, // Return or Enter: act on the current row
    Close     // Alt alone
};
// Handles Up, Down, Home, End, Page Up and Page Down on the rows, and tells Return, Enter and
// Alt apart. Ctrl+Home and Ctrl+End (exactly Control) go to the first and last row; Home and
// End with any other modifiers do so only while the search field lacks the focus.
KeyAction handleKey(Q3ListBox *box, QKeyEvent *event, AmbrelLineEdit *searchField);

} // namespace NarrowingList
