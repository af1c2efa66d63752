#include "output/bookmarklinkdrag.h"

#include "output/bookmark.h"
#include "output/bookmarkdragobject.h"
#include "widgets/linkbookmark.h"

void BookmarkLinkDrag::start(QWidget *source, const LinkBookmark &bookmark)
{
    if (!bookmark.data.canConvert<Bookmark>())
        return;
    // The drag object deletes itself when the drag is over.
    auto *drag = new BookmarkDragObject(source, bookmark.data.value<Bookmark>());
    drag->dragCopy();
}
