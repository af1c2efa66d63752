/*
 * Holds one link or source position and answers for it by column number: fieldValue gives the raw
 * value, fieldText the text to show, and lessThan orders two bookmarks by up to three such
 * columns. operator< has no room for sort keys, so a BookmarkSortScope must be alive around a sort
 * to supply them through a shared pointer. read and write carry the stored form and have to agree
 * on the order of the fields. The site, the identity and the pixmap are worked out on first
 * request and kept.
 */
#include "output/bookmark.h"

#include "compat/q3url.h"
#include "foundation/datetext.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/outputservices.h"
#include "properties/filetyperegistry.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>

#include <atomic>

namespace {

// Atomic, so bookmarks made on different threads get different numbers. The local static is
// initialised on first use and therefore also works for bookmarks built during static
// initialisation.
std::atomic<int> &sequenceCounter()
{
    static std::atomic<int> counter{1};
    return counter;
}

// Returns a reference to the pointer itself, so that BookmarkSortScope can replace and restore it.
// Null means that no order is in force.
const BookmarkSortKeys *&currentSortKeys()
{
    static const BookmarkSortKeys *keys = nullptr;
    return keys;
}

// The host of a URL as its text writes it. URL parsing folds host names to lower case, but the
// site column keeps what the user or the feed wrote, and its "www." rule is case-sensitive.
// Where the written host is not simply the parsed one in other case (percent escapes,
// international names), the parsed host is the answer.
QString hostAsWritten(const QString &location, const QString &parsedHost)
{
    const int schemeEnd = location.indexOf(QLatin1String("://"));
    if (schemeEnd < 0 || parsedHost.isEmpty())
        return parsedHost;
    const int start = schemeEnd + 3;
    int end = start;
    while (end < location.size() && location.at(end) != QLatin1Char('/')
           && location.at(end) != QLatin1Char('?') && location.at(end) != QLatin1Char('#'))
        ++end;
    QString host = location.mid(start, end - start);
    const int at = host.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        host.remove(0, at + 1);
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    // A colon before the closing bracket belongs to an IPv6 address and not to a port.
    if (colon >= 0 && colon > host.lastIndexOf(QLatin1Char(']')))
        host.truncate(colon);
    return host.compare(parsedHost, Qt::CaseInsensitive) == 0 ? host : parsedHost;
}

QString uncategorized()
{
    return QStringLiteral("Uncategorized");
}

// Indexed by the stored value. fieldText passes 6 as the size of each table, so a new name means
// changing that number too.
const char *const importanceNames[] = {"Unrated", "Lowest", "Low", "Normal", "High", "Highest"};
const char *const ratingNames[] = {"Unrated", "1 Star", "2 Stars", "3 Stars", "4 Stars", "5 Stars"};
const char *const severityNames[] = {"(None)", "Find", "Note", "Warning", "Error", "Fatal"};

// An index outside the table gives a null string, which matters because read takes importance and
// severity from the data unchecked.
QString nameAt(const char *const *names, int count, int index)
{
    return index >= 0 && index < count ? QString::fromLatin1(names[index]) : QString();
}

// Columns that put the smaller value first; every other column puts the greater first.
bool isAscending(int column)
{
    switch (column) {
    case Bookmark::TitleColumn:
    case Bookmark::LocationColumn:
    case Bookmark::FileColumn:
    case Bookmark::CategoryColumn:
    case Bookmark::SiteColumn:
    case Bookmark::ProjectColumn:
    case Bookmark::ChannelColumn:
    case Bookmark::PackagesColumn:
    case Bookmark::LineColumn:
    // The same value as PinColumn in the opposite order: here unpinned comes first, there pinned.
    case Bookmark::PinnedValueColumn:
    case Bookmark::UuidColumn:
    case Bookmark::SequenceColumn:
    case Bookmark::FileTypeColumn:
        return true;
    default:
        return false;
    }
}

// -1, 0 or 1. Both values of one column have the same type; an invalid time is the
// earliest, so that the order stays total.
int compareValues(const QVariant &a, const QVariant &b)
{
    switch (a.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int: {
        const int x = a.toInt();
        const int y = b.toInt();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        // Two invalid times are equal; with only b valid the result is 0 - 1, so a counts as
        // earlier.
        if (!x.isValid() || !y.isValid())
            return int(x.isValid()) - int(y.isValid());
        const qint64 mx = x.toMSecsSinceEpoch();
        const qint64 my = y.toMSecsSinceEpoch();
        return mx < my ? -1 : mx > my ? 1 : 0;
    }
    default:
        return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    }
}

// One text of a stored record. A length beyond the end of the data marks the stream as cut
// short at once, rather than after reserving room for the whole text.
QString readText(QDataStream &stream)
{
    QIODevice *device = stream.device();
    if (device && stream.status() == QDataStream::Ok) {
        // A string is stored as a 32-bit byte count followed by its characters, with 0xffffffff
        // for a null string. The peek does not move the stream. A count of 100 with 50 bytes
        // available is refused, as only 46 of them follow the count.
        const QByteArray head = device->peek(4);
        if (head.size() == 4) {
            const quint32 bytes = stream.byteOrder() == QDataStream::BigEndian
                                          ? qFromBigEndian<quint32>(head.constData())
                                          : qFromLittleEndian<quint32>(head.constData());
            if (bytes != 0xffffffffu && qint64(bytes) > device->bytesAvailable() - 4) {
                // With the device emptied, later reads find nothing, so no field is filled from
                // the middle of a damaged text.
                device->skip(device->bytesAvailable());
                stream.setStatus(QDataStream::ReadPastEnd);
                return QString();
            }
        }
    }
    QString text;
    stream >> text;
    return text;
}

QString ageGroup(const QDateTime &time)
{
    return time.isValid() ? dateAgeGroup(time.date()) : QString();
}

} // namespace

Bookmark::Bookmark()
    : Bookmark(QString())
{}

// An empty title falls back to the file name of the location. Each bookmark built here, default
// ones included, takes the next number, so sorting by sequence gives the order of creation.
Bookmark::Bookmark(const QString &location,
                   int line,
                   int column,
                   const QString &title,
                   int severity,
                   int flag,
                   int importance,
                   const QString &channel,
                   int length)
    : location(location)
    , title(title.isEmpty() && !location.isEmpty() ? QFileInfo(location).fileName() : title)
    , line(line)
    , column(column)
    , importance(importance)
    , sequence(sequenceCounter().fetch_add(1))
    , length(length)
    , severity(severity)
    , channel(channel)
    , flag(flag)
{}

Bookmark::Bookmark(const Path &path,
                   int line,
                   int column,
                   const QString &title,
                   int severity,
                   int flag,
                   int importance,
                   const QString &channel,
                   int length)
    : Bookmark(path.toString(), line, column, title, severity, flag, importance, channel, length)
{}

// Looks at the counter without taking the number, so the next bookmark built gets it.
int Bookmark::nextSequence()
{
    return sequenceCounter().load();
}

// Created on first request and then kept. The UuidColumn of fieldValue shows the value as it
// stands and creates none, and write does not store it.
QUuid Bookmark::identity()
{
    if (!hasUuid) {
        uuid = QUuid::createUuid();
        hasUuid = true;
    }
    return uuid;
}

QString Bookmark::siteText() const
{
    if (hasSite)
        return site;
    const Q3Url url(location);
    const QString protocol = url.protocol();
    if (protocol.isEmpty() || protocol == QLatin1String("file")) {
        const QString path = protocol.isEmpty() ? location : url.path();
        site = QFileInfo(path).absolutePath();
    } else {
        site = hostAsWritten(location, url.host());
        if (site.startsWith(QLatin1String("www.")))
            site = site.mid(4);
    }
    hasSite = true;
    return site;
}

// compareValues picks its comparison from the type of one side only, so a column must return the
// same type for every bookmark.
QVariant Bookmark::fieldValue(int column) const
{
    switch (column) {
    case NoColumn:
        return QString(QLatin1String(""));
    case TitleColumn:
        return title;
    case ImportanceColumn:
        // An importance of 0 sorts as 3, between Low and High, while RatingColumn keeps the 0.
        return importance == 0 ? 3 : importance;
    case RatingColumn:
        return importance;
    case LocationColumn:
        return location;
    case FileColumn:
        return Q3Url(location).fileName();
    case HitsColumn:
    case RelevanceColumn:
        return hits;
    case LastVisitedColumn:
        return lastVisited;
    case LastClosedColumn:
        return lastClosed;
    case CategoryColumn:
        return category.isEmpty() ? uncategorized() : category;
    case PinColumn:
    case PinnedValueColumn:
        return pinned;
    case SiteColumn:
        return siteText();
    case PublishedColumn:
        return published;
    case ProjectColumn:
    case ChannelColumn:
        return channel;
    case PackagesColumn:
        return packages;
    case SeverityColumn:
        return severity;
    case LineColumn:
        return line;
    case UuidColumn:
        return uuid.toString();
    case CreateDateColumn:
        return createDate;
    case SequenceColumn:
        return sequence;
    case FileTypeColumn: {
        const QString suffix = QFileInfo(location).suffix();
        const QString name = FileTypeRegistry::instance().typeName(suffix);
        return name.isEmpty() ? QStringLiteral("(Other Files)") : name;
    }
    default:
        return QVariant();
    }
}

QString Bookmark::fieldText(int column) const
{
    switch (column) {
    case ImportanceColumn:
        // Goes through fieldValue, so that an importance of 0 reads "Normal" and not "Unrated".
        return nameAt(importanceNames, 6, fieldValue(column).toInt());
    case RatingColumn:
        return nameAt(ratingNames, 6, importance);
    case LastVisitedColumn:
    case LastClosedColumn:
    case PublishedColumn:
        // Times are reduced to an age group; an invalid one gives empty text.
        return ageGroup(fieldValue(column).toDateTime());
    case PinColumn:
        return pinned ? QStringLiteral("Pinned") : QStringLiteral("Unpinned");
    case SeverityColumn:
        return nameAt(severityNames, 6, severity);
    case RelevanceColumn:
        return QStringLiteral("%1 hits").arg(hits);
    default:
        return fieldValue(column).toString();
    }
}

QString Bookmark::fieldName(int column)
{
    switch (column) {
    case NoColumn:
    case TitleColumn:
        return QStringLiteral("Title");
    case ImportanceColumn:
        return QStringLiteral("Importance");
    case RatingColumn:
        return QStringLiteral("Rating");
    case FileColumn:
        return QStringLiteral("File");
    case LastVisitedColumn:
        return QStringLiteral("Last Visited");
    case LastClosedColumn:
        return QStringLiteral("Last Closed");
    case CategoryColumn:
        return QStringLiteral("Category");
    case PinColumn:
        return QStringLiteral("Pin");
    case SiteColumn:
        return QStringLiteral("Site");
    case PublishedColumn:
        return QStringLiteral("Published");
    case ProjectColumn:
        return QStringLiteral("Project");
    case ChannelColumn:
        return QStringLiteral("Channel");
    case SeverityColumn:
        return QStringLiteral("Severity");
    case LineColumn:
        return QStringLiteral("Line");
    case FileTypeColumn:
        return QStringLiteral("File Type");
    case RelevanceColumn:
        return QStringLiteral("Relevance");
    default:
        // Reached by columns without a heading, such as LocationColumn or HitsColumn.
        return QString();
    }
}

// A tie on one key passes on to the next, and a key of 0 is unused. A tie on all of them gives
// false, as sort algorithms require for equal items.
bool Bookmark::lessThan(const Bookmark &a, const Bookmark &b, const BookmarkSortKeys &keys)
{
    for (const int key : {keys.first, keys.second, keys.third}) {
        if (key == 0)
            continue;
        const int order = compareValues(a.fieldValue(key), b.fieldValue(key));
        if (order == 0)
            continue;
        const bool aGreater = order > 0;
        // order is not 0 here, so not greater means smaller. With 5 hits against 2, aGreater is
        // true, and as hits run downwards a comes first.
        return isAscending(key) ? !aGreater : aGreater;
    }
    return false;
}

bool Bookmark::operator<(const Bookmark &other) const
{
    // Without a BookmarkSortScope every comparison is false, so all bookmarks count as equal.
    const BookmarkSortKeys *keys = currentSortKeys();
    return keys && lessThan(*this, other, *keys);
}

// Each version appends fields to the one before. Fields newer than the given version keep the
// value they had: a version 5 record ends with published and leaves severity, flag and line alone.
void Bookmark::read(QDataStream &stream, int version)
{
    const QString storedLocation = readText(stream);
    title = readText(stream);
    stream >> hits >> lastVisited >> lastClosed;

    // Stored locations are file paths or URLs. A file URL comes back as its path, without
    // the part after a hash sign; a plain path is kept whole, since on this system a hash
    // sign is an ordinary character of a file name.
    const Q3Url url(storedLocation);
    if (url.protocol() == QLatin1String("file"))
        location = url.toUrl().toLocalFile();
    else if (url.protocol().isEmpty())
        location = storedLocation;
    else
        location = url.toString();

    if (version > 1) {
        stream >> importance;
        category = readText(stream);
    }
    if (version > 2) {
        // The pin is stored in 32 bits; reading straight into a bool would take one byte and shift
        // everything after it.
        qint32 storedPin = 0;
        stream >> storedPin;
        pinned = storedPin != 0;
    }
    if (version > 3) {
        qint32 count = 0;
        stream >> count;
        extraTexts.clear();
        // count comes from the data, so the loop also ends with the stream. A negative count reads
        // nothing.
        for (qint32 i = 0; i < count && !stream.atEnd() && stream.status() == QDataStream::Ok; ++i)
            extraTexts.append(readText(stream));
        packages = readText(stream);
    }
    if (version > 4) {
        channel = readText(stream);
        content = readText(stream);
        contentType = readText(stream);
        stream >> published;
    }
    if (version > 5)
        stream >> severity;
    if (version > 6)
        stream >> flag;
    if (version > 7) {
        // The value is not used, but it has to be read to reach line; write fills the place with
        // -1.
        qint32 reserved = 0;
        stream >> reserved;
    }
    if (version > 8)
        stream >> line;
}

// Writes the layout that read expects for version 9 and up; the version number itself is left to
// the caller. The casts fix the numbers at 32 bits, whatever type the members have.
void Bookmark::write(QDataStream &stream) const
{
    stream << location << title << qint32(hits) << lastVisited << lastClosed;
    // An empty category is stored under its display name, so it is no longer empty when read back.
    stream << qint32(importance) << (category.isEmpty() ? uncategorized() : category);
    stream << qint32(pinned ? 1 : 0);
    stream << qint32(extraTexts.size());
    for (const QString &text : extraTexts)
        stream << text;
    stream << packages << channel << content << contentType << published;
    stream << qint32(severity) << qint32(flag) << qint32(-1) << qint32(line);
}

QPixmap Bookmark::choosePixmap(int kind)
{
    // The pin state of a link without a severity changes with the pin: never cached.
    if (kind == 21 && severity == 0) {
        const QPixmap *pin = Service<OutputServices::Packages>::get().bookmarkPixmap(*this, kind);
        return pin ? *pin : QPixmap();
    }
    // One pixmap is kept, for the kind last asked for. A null answer is not remembered, so the
    // next call asks again.
    if (!pixmap || pixmapColumn != kind) {
        pixmap = Service<OutputServices::Packages>::get().bookmarkPixmap(*this, kind);
        pixmapColumn = kind;
    }
    return pixmap ? *pixmap : QPixmap();
}

// The old pointer is saved before the body replaces it, so scopes can be nested, provided they end
// in reverse order.
BookmarkSortScope::BookmarkSortScope(const BookmarkSortKeys &keys)
    : m_keys(keys)
    , m_previous(currentSortKeys())
{
    currentSortKeys() = &m_keys;
}

BookmarkSortScope::~BookmarkSortScope()
{
    currentSortKeys() = m_previous;
}
