/*
 * Filters, fills and steps through the list box of a narrowing chooser. A RowFiller is started on
 * an emptied box and then appended to as entries arrive, keeping track of which row it made
 * current; the key functions move that same current row through makeCurrent, which ignores an
 * index outside the list.
 */
#include "search/narrowinglist.h"

#include "compat/q3listbox.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/matchlistboxitem.h"

#include <QKeyEvent>

namespace NarrowingList {

QString filterText(const QString &searchText)
{
    return searchText.toLower().simplified();
}

void makeCurrent(Q3ListBox *box, int index)
{
    if (!box || index < 0 || index >= int(box->count()))
        return;
    if (box->currentItem() == index)
        box->setSelected(index, true);
    else
        box->setCurrentItem(index);
    box->ensureCurrentVisible();
}

void RowFiller::start(Q3ListBox *box, const QString &filter, bool keepDuplicates)
{
    m_box = box;
    m_filter = filter;
    m_keepDuplicates = keepDuplicates;
    m_texts.clear();
    m_rows = 0;
    m_fallback = false;
    m_preselected = false;
}

// Chooses the current row across several steps. With the filter "ma", a first step of "format" and
// "human" makes row 0 current as a fallback; a second step bringing "main" moves to row 2,
// provided row 0 is still current. Once a row beginning with the filter has been found, later
// steps leave the current row alone.
void RowFiller::append(const QList<MatchData> &entries)
{
    if (!m_box)
        return;
    const int before = m_rows;
    int preselect = -1;
    for (const MatchData &entry : entries) {
        if (!m_keepDuplicates) {
            if (m_texts.contains(entry.text))
                continue;
            m_texts.insert(entry.text);
        }
        new MatchListBoxItem(m_box, entry);
        // m_rows is still the index of the row just made, as it is counted up only afterwards;
        // skipped duplicates do not count.
        if (!m_preselected && preselect < 0 && entry.text.startsWith(m_filter))
            preselect = m_rows;
        ++m_rows;
    }
    if (preselect >= 0) {
        // A later step may find the row that begins with the filter; it replaces the first
        // row only while the user has not moved away from it.
        if (!m_fallback || m_box->currentItem() == 0)
            makeCurrent(m_box, preselect);
        m_preselected = true;
    } else if (before == 0 && m_rows > 0 && !m_preselected) {
        makeCurrent(m_box, 0);
        m_fallback = true;
    }
}

int visibleHeight(const Q3ListBox *box)
{
    const int rows = qMin(int(box->count()), int(MaximumVisibleRows));
    return rows > 0 ? box->itemHeight(0) * rows : 0;
}

// With five rows, forward from 4 gives 0 and back from 0 gives 4; from no current row (-1),
// forward gives 0.
int cycleRow(Q3ListBox *box, bool forward)
{
    const int count = int(box->count());
    if (count == 0)
        return -1;
    int current = box->currentItem();
    if (forward)
        current = current + 1 >= count ? 0 : current + 1;
    else
        current = current <= 0 ? count - 1 : current - 1;
    makeCurrent(box, current);
    return current;
}

KeyAction handleKey(Q3ListBox *box, QKeyEvent *event, AmbrelLineEdit *searchField)
{
    // Other modifiers, such as the keypad's, are masked out, so Ctrl+Home on the keypad still
    // counts as exactly Control.
    const Qt::KeyboardModifiers modifiers
            = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool onlyControl = modifiers == Qt::ControlModifier;
    const bool fieldFocused = searchField && searchField->hasFocus();
    const int count = int(box->count());
    const int current = box->currentItem();
    switch (event->key()) {
    case Qt::Key_Up:
        // At the first row nothing moves, but the key still counts as handled and is not left to
        // the parent.
        if (current > 0)
            makeCurrent(box, current - 1);
        return KeyAction::Moved;
    case Qt::Key_Down:
        if (current + 1 < count)
            makeCurrent(box, current + 1);
        return KeyAction::Moved;
    case Qt::Key_Home:
        // In a focused search field these keys belong to the text cursor.
        if (!onlyControl && fieldFocused)
            return KeyAction::Ignored;
        makeCurrent(box, 0);
        return KeyAction::Moved;
    case Qt::Key_End:
        if (!onlyControl && fieldFocused)
            return KeyAction::Ignored;
        makeCurrent(box, count - 1);
        return KeyAction::Moved;
    case Qt::Key_PageDown:
        listBoxPageDown(box);
        return KeyAction::Moved;
    case Qt::Key_PageUp:
        listBoxPageUp(box);
        return KeyAction::Moved;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyAction::Activate;
    case Qt::Key_Alt:
        return KeyAction::Close;
    default:
        return KeyAction::Ignored;
    }
}

} // namespace NarrowingList
