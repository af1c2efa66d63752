#pragma once

#include <QString>
#include <QVector>

class QDateTime;
class Q3ListView;
class Q3ListViewItem;

// Writes a debugger window's list as plain text in aligned columns, the tree's nesting shown
// by indentation: for the export to a new editor and the copy to the clipboard. One per
// exporting window, bound to its list view.
class ListExportHelper
{
public:
    explicit ListExportHelper(Q3ListView *view);

    Q3ListView *listView() const { return m_view; }

    // Measures the whole list, closed branches included: the widest text of each column, the
    // rows and the deepest nesting level (0 for top-level rows).
    void measure();
    // The row's line with the widths of the last measure: each column padded to its width and
    // followed by four blanks; column 0 indented by four blanks per level and padded so that
    // column 1 starts in the same place on every line. Trailing blanks stay.
    QString lineOf(Q3ListViewItem *row) const;
    // The lines of every row in list order (a row, its children, then its next sibling).
    QStringList lines() const;

    QVector<int> columnWidths;
    int rowCount = 0;
    int deepestLevel = 0;

private:
    Q3ListView *m_view;
};

// The name of an exported list's editor: the local date and time, "dd-MMM-yy hh-mm-ss.txt"
// with English month names.
QString exportedListName(const QDateTime &when);

// Opens the measured list in a new, unsaved text editor named by the current date and time.
void exportListAsText(ListExportHelper &helper);
// Puts the list on the system clipboard, each line followed by a line break.
void copyListToClipboard(ListExportHelper &helper);
