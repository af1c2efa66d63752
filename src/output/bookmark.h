#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

class Path;
class QDataStream;

// The three column ids that order a list of bookmarks; 0 means no key. A set whose first
// and second keys are both 0 leaves a list unsorted.
struct BookmarkSortKeys
{
    int first = 0;
    int second = 0;
    int third = 0;
};

// One remembered place: a line in a file, or a web or help address, with everything the
// lists that show it need. A plain value, copied freely and passed by value in signals.
class Bookmark
{
public:
    // Column ids of the list views, sort definitions and history menus.
    enum Column {
        NoColumn = 0,
        TitleColumn = 1,
        ImportanceColumn = 2,
        RatingColumn = 3,
        LocationColumn = 4,
        FileColumn = 5,
        HitsColumn = 6,
        LastVisitedColumn = 7,
        LastClosedColumn = 8,
        CategoryColumn = 9,
        PinColumn = 10,
        SiteColumn = 11,
        PublishedColumn = 12,
        ProjectColumn = 15,
        ChannelColumn = 16,
        PackagesColumn = 17,
        SeverityColumn = 19,
        LineColumn = 20,
        PinnedValueColumn = 21,
        UuidColumn = 22,
        CreateDateColumn = 23,
        SequenceColumn = 24,
        FileTypeColumn = 25,
        RelevanceColumn = 26,
    };

    // The record version that history stores write and read.
    static constexpr int StoredVersion = 10;
    // A version above every limit: the drag data reads every item.
    static constexpr int AllItemsVersion = 0x7fffffff;

    Bookmark();
    Bookmark(const QString &location,
             int line = -1,
             int column = -1,
             const QString &title = QString(),
             int severity = 0,
             int flag = 0,
             int importance = 0,
             const QString &channel = QString(),
             int length = 0);
    Bookmark(const Path &path,
             int line = -1,
             int column = -1,
             const QString &title = QString(),
             int severity = 0,
             int flag = 0,
             int importance = 0,
             const QString &channel = QString(),
             int length = 0);

    // The value, display text and sort type of a column (see Column). The site column
    // computes the site on first use and keeps it in site and hasSite.
    QVariant fieldValue(int column) const;
    QString fieldText(int column) const;
    // The column's title; empty for ids that name no column.
    static QString fieldName(int column);

    // The order of the current sort keys (see BookmarkSortScope); false without one.
    bool operator<(const Bookmark &other) const;
    // The order of the given sort keys, in turn, ascending or descending by column.
    static bool lessThan(const Bookmark &a, const Bookmark &b, const BookmarkSortKeys &keys);

    // Reads one stored record of the given record version: the items that version has,
    // stopping early at the stream's end. column, length, identity and caches are untouched.
    void read(QDataStream &stream, int version);
    // Writes the stored record in the newest record version.
    void write(QDataStream &stream) const;

    // The identity, made (a new random one) when the record has none yet.
    QUuid identity();

    // The row picture for a sort kind, from the package layer (OutputServices::Packages); null
    // without one.
    QPixmap choosePixmap(int kind);

    // The sequence number the next construction takes.
    static int nextSequence();

    QString location;
    QString title;
    int line = -1;
    int column = -1;
    int hits = 0;
    int importance = 0;
    int sequence = 0;
    int length = 0;
    bool pinned = false;
    int severity = 0;
    QString category;
    QString channel;
    QString content;
    QString contentType;
    QDateTime published;
    QDateTime lastVisited;
    QDateTime lastClosed;
    QStringList extraTexts;
    QString packages;
    bool hasUuid = false;
    QUuid uuid;
    bool hasCreateDate = false;
    QDateTime createDate;
    mutable bool hasSite = false;
    mutable QString site;
    int flag = 0;
    const QPixmap *pixmap = nullptr;
    int pixmapColumn = 0;

private:
    QString siteText() const;
};

// Installs sort keys as the current ones for the lifetime of the scope, so that
// Bookmark::operator< orders by them; the previous keys come back afterwards.
class BookmarkSortScope
{
public:
    explicit BookmarkSortScope(const BookmarkSortKeys &keys);
    ~BookmarkSortScope();
    BookmarkSortScope(const BookmarkSortScope &) = delete;
    BookmarkSortScope &operator=(const BookmarkSortScope &) = delete;

private:
    BookmarkSortKeys m_keys;
    const BookmarkSortKeys *m_previous = nullptr;
};

Q_DECLARE_METATYPE(Bookmark)
