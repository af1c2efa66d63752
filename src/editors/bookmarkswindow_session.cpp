// The bookmarks window's rows as part of a solution's session.
#include "editors/bookmarkswindow.h"

#include "widgets/ambrellistview.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

const QString bookmarkElement = QStringLiteral("Bookmark");

// The most rows a session brings back: a list far longer than any user keeps is a damaged or
// hostile file, and each row added costs a pass over the rows before it.
constexpr int maximumSessionBookmarks = 1000;

bool isNumbered(int number)
{
    return number >= -9 && number <= -1;
}

} // namespace

void BookmarksWindow::clear()
{
    while (auto *row = dynamic_cast<BookmarkItem *>(m_list->firstChild()))
        removeBookmarkItem(row);
}

void BookmarksWindow::save(QDomDocument &document,
                           QDomElement &element,
                           const QString &sessionDirectory)
{
    for (BookmarkItem *row : rows()) {
        if (row->path().isEmpty() || row->line() < 0)
            continue;
        QDomElement node = document.createElement(bookmarkElement);
        node.setAttribute(QStringLiteral("file"), sessionPath(sessionDirectory, row->path()));
        node.setAttribute(QStringLiteral("line"), row->line());
        node.setAttribute(QStringLiteral("column"), qMax(0, row->column()));
        if (isNumbered(row->number()))
            node.setAttribute(QStringLiteral("number"), row->number());
        node.setAttribute(QStringLiteral("flag"), row->flag());
        node.setAttribute(QStringLiteral("text"), row->lineText());
        element.appendChild(node);
    }
}

void BookmarksWindow::load(QDomDocument &,
                           const QDomElement &element,
                           const QString &sessionDirectory)
{
    clear();
    int restored = 0;
    for (QDomElement node = element.firstChildElement(bookmarkElement);
         !node.isNull() && restored < maximumSessionBookmarks;
         node = node.nextSiblingElement(bookmarkElement)) {
        const QString file = node.attribute(QStringLiteral("file"));
        bool lineRead = false;
        const int line = node.attribute(QStringLiteral("line")).toInt(&lineRead);
        if (file.isEmpty() || !lineRead || line < 0)
            continue;
        const int number = node.attribute(QStringLiteral("number")).toInt();
        BookmarkItem *row = addBookmark(Path(sessionFilePath(sessionDirectory, file)),
                                        line,
                                        qMax(0, node.attribute(QStringLiteral("column")).toInt()),
                                        isNumbered(number) ? number : 0,
                                        qMax(0, node.attribute(QStringLiteral("flag")).toInt()));
        // The file's editor, when it is open, gave the row its text already.
        if (row->lineText().isEmpty())
            row->setLineText(node.attribute(QStringLiteral("text")));
        ++restored;
    }
    // Nothing is selected as if the user had just dropped the last row.
    m_list->clearSelection();
}
