#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QList>
#include <QObject>
#include <QString>

class Bookmark;

// One row of the bookmarks window: a marked line of a file, with the line's text as it was
// when the bookmark was made, the caret column, its number and its flag colour.
class BookmarkItem : public QObject, public AmbrelListViewItem
{
    Q_OBJECT

public:
    // A new row after another one (null: first) with no path, line and column -1.
    BookmarkItem(Q3ListView *view, Q3ListViewItem *after);
    ~BookmarkItem() override;

    const QString &lineText() const { return m_lineText; }
    const QString &path() const { return m_path; }
    // 0-based.
    int line() const { return m_line; }
    int column() const { return m_column; }
    // -1 to -9 for the numbered bookmarks 1 to 9, else the creation number.
    int number() const { return m_number; }
    // The flag colour (a look kind, 0 none).
    int flag() const { return m_flag; }

    void setLineText(const QString &text);
    // Dragging is on exactly when the path is not null.
    void setPath(const QString &path);
    void setLine(int line);
    void setColumn(int column);
    // Sorts the whole list again unless told not to (a caller adding many rows sorts once).
    void setNumber(int number, bool sortList = true);
    void setFlag(int flag);

    // The row as a place to go to: 1-based line and column, the line text as its title, the
    // flag colour, and the visit dates set to now.
    Bookmark bookmark() const;

    QString text(int column) const override;
    const QPixmap *pixmap(int column) const override;
    // Column 0 orders by flag, any other column by path and then line.
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;

private:
    QString m_lineText;
    QString m_path;
    int m_line = -1;
    int m_column = -1;
    int m_number = 0;
    int m_flag = 0;
};

// The rows of one document, in line order.
using BookmarkList = QList<BookmarkItem *>;
