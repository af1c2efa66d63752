#pragma once

#include "compat/q3uridrag.h"
#include "output/bookmark.h"

// The drag of one bookmark: the whole record in the bookmark format for the environment's
// own lists, and its location as a one-entry URI list for other applications.
class BookmarkDragObject : public Q3UriDrag
{
    Q_OBJECT

public:
    static const char MimeType[];
    // The stream version of the record: its texts, numbers and times as peers read them.
    static constexpr int StreamVersion = 12;

    BookmarkDragObject(QWidget *dragSource, const Bookmark &bookmark);
    ~BookmarkDragObject() override;

    const Bookmark &bookmark() const { return m_bookmark; }

    const char *format(int n = 0) const override;
    bool provides(const char *mimeType) const override;
    QByteArray encodedData(const char *mimeType) const override;

    // The record in the bookmark format: Bookmark::write into a write-only stream of
    // StreamVersion.
    static QByteArray encode(const Bookmark &bookmark);

private:
    Bookmark m_bookmark;
};
