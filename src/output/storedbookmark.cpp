/*
 * Copies the light fields of every bookmark and keeps the whole record only when it holds more.
 * For a slim bookmark, bookmark() builds the record on the first request and keeps it.
 */
#include "output/storedbookmark.h"

#include <utility>

StoredBookmark::StoredBookmark(Bookmark bookmark)
    : m_location(bookmark.location)
    , m_title(bookmark.title)
    , m_category(bookmark.category)
    , m_published(bookmark.published)
    , m_line(bookmark.line)
    , m_column(bookmark.column)
    , m_length(bookmark.length)
    , m_severity(bookmark.severity)
{
    // Runs after the initialisers have copied from the argument, since the move may empty it.
    if (!isSlim(bookmark))
        m_whole = std::make_unique<Bookmark>(std::move(bookmark));
}

bool StoredBookmark::isSlim(const Bookmark &b)
{
    // A Bookmark field neither copied by the constructor nor tested here would be lost when
    // bookmark() rebuilds the record.
    return b.hits == 0 && b.importance == 0 && !b.pinned && b.channel.isEmpty()
           && b.content.isEmpty() && b.contentType.isEmpty() && !b.lastVisited.isValid()
           && !b.lastClosed.isValid() && b.extraTexts.isEmpty() && b.packages.isEmpty()
           && !b.hasUuid && !b.hasCreateDate && !b.hasSite && b.flag == 0 && !b.pixmap
           && b.pixmapColumn == 0;
}

const Bookmark &StoredBookmark::bookmark() const
{
    if (!m_whole) {
        auto whole = std::make_unique<Bookmark>();
        whole->location = m_location;
        whole->title = m_title;
        whole->category = m_category;
        whole->published = m_published;
        whole->line = m_line;
        whole->column = m_column;
        whole->length = m_length;
        whole->severity = m_severity;
        m_whole = std::move(whole);
    }
    return *m_whole;
}

Bookmark &StoredBookmark::edit()
{
    // Called for its effect: afterwards m_whole is set.
    bookmark();
    return *m_whole;
}
