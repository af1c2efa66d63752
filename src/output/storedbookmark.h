#pragma once

#include "output/bookmark.h"

#include <QDateTime>
#include <QString>

#include <memory>

// A bookmark as a build log keeps it for a row and its located entry. Diagnostics fill only a
// few fields of the record (where, what, how severe, when), and a log holds hundreds of
// thousands of them: those fields are kept as they are and the whole record is made when it
// is first asked for. A bookmark that has more in it is kept whole from the start.
class StoredBookmark
{
public:
    explicit StoredBookmark(Bookmark bookmark);

    // The whole record.
    const Bookmark &bookmark() const;
    // The whole record to change; the fields read below follow it from then on.
    Bookmark &edit();

    const QString &location() const { return m_whole ? m_whole->location : m_location; }
    const QString &title() const { return m_whole ? m_whole->title : m_title; }
    int line() const { return m_whole ? m_whole->line : m_line; }
    int severity() const { return m_whole ? m_whole->severity : m_severity; }

private:
    // Whether the record holds nothing but the fields kept here.
    static bool isSlim(const Bookmark &bookmark);

    QString m_location;
    QString m_title;
    QString m_category;
    QDateTime m_published;
    int m_line = -1;
    int m_column = -1;
    int m_length = 0;
    int m_severity = 0;
    mutable std::unique_ptr<Bookmark> m_whole;
};
