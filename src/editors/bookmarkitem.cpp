#include "editors/bookmarkitem.h"

#include "compat/q3listview.h"
#include "output/bookmark.h"
#include "widgets/ambrellineargradient.h"

#include <QDateTime>
#include <QFileInfo>

BookmarkItem::BookmarkItem(Q3ListView *view, Q3ListViewItem *after)
    : AmbrelListViewItem(view, after)
{}

BookmarkItem::~BookmarkItem() = default;

void BookmarkItem::setLineText(const QString &text)
{
    m_lineText = text;
    repaint();
}

void BookmarkItem::setPath(const QString &path)
{
    m_path = path;
    setDragEnabled(!path.isNull());
    widthChanged();
    repaint();
}

void BookmarkItem::setLine(int line)
{
    m_line = line;
    widthChanged();
    repaint();
}

void BookmarkItem::setColumn(int column)
{
    m_column = column;
    widthChanged();
}

void BookmarkItem::setNumber(int number, bool sortList)
{
    m_number = number;
    repaint();
    if (Q3ListView *view = sortList ? listView() : nullptr)
        view->sort();
}

void BookmarkItem::setFlag(int flag)
{
    m_flag = flag;
    repaint();
}

Bookmark BookmarkItem::bookmark() const
{
    Bookmark place(m_path, m_line + 1, m_column + 1, m_lineText, 0, m_flag, 0, QString());
    const QDateTime now = QDateTime::currentDateTime();
    place.createDate = now;
    place.lastVisited = now;
    place.lastClosed = now;
    return place;
}

QString BookmarkItem::text(int column) const
{
    switch (column) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("%1 : %2").arg(QFileInfo(m_path).fileName()).arg(m_line + 1);
    case 2:
        return m_lineText;
    default:
        return QString();
    }
}

const QPixmap *BookmarkItem::pixmap(int column) const
{
    if (column != 0 || m_flag == 0)
        return nullptr;
    return flagPixmap(m_flag);
}

int BookmarkItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    const auto *row = dynamic_cast<const BookmarkItem *>(other);
    if (!row)
        return AmbrelListViewItem::compare(other, column, ascending);
    if (column == 0 && m_flag != row->m_flag)
        return m_flag < row->m_flag ? -1 : 1;
    if (const int byPath = m_path.compare(row->m_path))
        return byPath < 0 ? -1 : 1;
    if (m_line != row->m_line)
        return m_line < row->m_line ? -1 : 1;
    return 0;
}
