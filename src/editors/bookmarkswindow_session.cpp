// The bookmarks window's rows as part of a solution's session.
#include "editors/bookmarkswindow.h"

#include "editcore/codeeditlinelist.h"
#include "editors/codeedit.h"
#include "widgets/ambrellistview.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QPair>

#include <vector>

namespace {

// Shared by save and load, so the elements written are the ones looked for again; a sibling
// element with another name is passed over.
const QString bookmarkElement = QStringLiteral("Bookmark");

// Simplifying trims the ends and makes one space of each run of whitespace. A blank line gives an
// empty text, and addBookmarks then falls back on the stored one.
QString restoredLineText(CodeEdit *editor, int line)
{
    return editor->lines().lineText(line).simplified();
}

// True for -9 to -1. Creation numbers count up from 1, so the two kinds never overlap, and 0 is
// free to mean "take a new number".
bool isNumbered(int number)
{
    return number >= -9 && number <= -1;
}

} // namespace

// Each removal deletes the first row, which brings the next one to the front until none is left.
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
        // Load refuses an element without a file or with a negative line, so such a row is not
        // written.
        if (row->path().isEmpty() || row->line() < 0)
            continue;
        QDomElement node = document.createElement(bookmarkElement);
        node.setAttribute(QStringLiteral("file"), sessionPath(sessionDirectory, row->path()));
        node.setAttribute(QStringLiteral("line"), row->line());
        node.setAttribute(QStringLiteral("column"), qMax(0, row->column()));
        // A creation number is left out: load reads the missing attribute as 0 and the row takes a
        // fresh number.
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
    QList<RestoredBookmark> restored;
    for (QDomElement node = element.firstChildElement(bookmarkElement); !node.isNull();
         node = node.nextSiblingElement(bookmarkElement)) {
        const QString file = node.attribute(QStringLiteral("file"));
        bool lineRead = false;
        const int line = node.attribute(QStringLiteral("line")).toInt(&lineRead);
        // A failed conversion also yields 0, which is a valid line, so only lineRead tells a
        // damaged attribute from the first line.
        if (file.isEmpty() || !lineRead || line < 0)
            continue;
        const int number = node.attribute(QStringLiteral("number")).toInt();
        RestoredBookmark bookmark;
        bookmark.file = Path(sessionFilePath(sessionDirectory, file));
        bookmark.line = line;
        bookmark.column = qMax(0, node.attribute(QStringLiteral("column")).toInt());
        bookmark.number = isNumbered(number) ? number : 0;
        bookmark.flag = qMax(0, node.attribute(QStringLiteral("flag")).toInt());
        bookmark.text = node.attribute(QStringLiteral("text"));
        restored.append(bookmark);
    }
    addBookmarks(restored);
    // Nothing is selected as if the user had just dropped the last row.
    m_list->clearSelection();
}

// Works in two passes: the first settles flags, numbers and duplicates and removes the rows being
// replaced, the second creates the survivors. Removing first keeps an old row's cleared mark from
// wiping out the new one.
void BookmarksWindow::addBookmarks(const QList<RestoredBookmark> &bookmarks)
{
    using Place = QPair<QString, int>;
    struct Pending
    {
        // Points into the caller's list, which must stay unchanged until the second pass is over.
        const RestoredBookmark *bookmark;
        QString path;
        int number;
        int flag;
        bool replaced;
    };
    // The rows there already and the rows to come, by file and line: a later one replaces an
    // earlier one without a pass over the list.
    QHash<Place, BookmarkItem *> existing;
    for (BookmarkItem *row : rows())
        existing.insert(Place(row->path(), row->line()), row);
    QHash<Place, int> pendingAt;
    std::vector<Pending> pending;
    pending.reserve(size_t(bookmarks.size()));
    int defaultFlagValue = 0;
    for (const RestoredBookmark &bookmark : bookmarks) {
        Pending row{&bookmark, bookmark.file.toString(), bookmark.number, bookmark.flag, false};
        if (row.flag == 0) {
            if (defaultFlagValue == 0)
                defaultFlagValue = defaultFlag();
            row.flag = defaultFlagValue;
        }
        // Entries replaced later use up a number too: with the sequence at 4, two unnumbered
        // entries for one line take 5 and 6, and the row shows 6.
        if (row.number >= 0)
            row.number = ++bookmarkSequence();
        const Place place(row.path, bookmark.line);
        // Taking the row out of the hash ensures that a second entry for the same place can't
        // remove the deleted row again.
        if (BookmarkItem *old = existing.take(place))
            removeBookmarkItem(old);
        const auto earlier = pendingAt.find(place);
        if (earlier != pendingAt.end()) {
            pending[size_t(*earlier)].replaced = true;
            *earlier = int(pending.size());
        } else {
            pendingAt.insert(place, int(pending.size()));
        }
        pending.push_back(row);
    }

    QHash<QString, CodeEdit *> editors;
    // Read only after the removals, since one of them may have deleted the last row.
    Q3ListViewItem *after = m_list->lastItem();
    BookmarkItem *last = nullptr;
    for (const Pending &entry : pending) {
        if (entry.replaced)
            continue;
        auto *row = new BookmarkItem(m_list, after);
        after = row;
        last = row;
        row->setFlag(entry.flag);
        row->setPath(entry.path);
        row->setLine(entry.bookmark->line);
        row->setColumn(entry.bookmark->column);
        row->setNumber(entry.number, false);
        auto editor = editors.find(entry.path);
        // A null editor is stored as well, so a file that isn't open is looked up once, not for
        // each of its rows.
        if (editor == editors.end())
            editor = editors.insert(entry.path, editorOf(entry.bookmark->file));
        // A line the open document doesn't have gets no mark, and its row keeps the stored text.
        if (*editor && (*editor)->lines().record(entry.bookmark->line)) {
            markEditorLine(row, entry.flag);
            row->setLineText(restoredLineText(*editor, entry.bookmark->line));
        }
        // The file's editor, when it is open, gave the row its text already.
        if (row->lineText().isEmpty())
            row->setLineText(entry.bookmark->text);
    }
    // The final entry is never replaced, so this happens only for an empty list.
    if (!last)
        return;
    m_list->sort();
    m_list->setSelected(last, true);
    m_list->setCurrentItem(last);
    m_list->ensureItemVisible(last);
}
