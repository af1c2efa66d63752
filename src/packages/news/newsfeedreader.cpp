/*
 * Turns RSS and Atom documents into link records and merges them into a store. loadFeedFile parses
 * the file and passes the document to loadFeed, which indexes the store's entries and chooses
 * readAtom or readRss. Both build a record per titled item and give it to storeItem, which adds it
 * or refreshes the earlier entry. The index is shared through the whole read and must stay in step
 * with the store. The store's signals are blocked meanwhile, and changed() follows at the end.
 */
#include "packages/news/newsfeedreader.h"

#include "foundation/textutils.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "packages/xmldocumentreader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStringList>
#include <QUuid>

HistoryManager *feedHistory = nullptr;

namespace {

// A feed is small text; anything beyond this is refused before it is parsed.
constexpr qint64 maximumFeedSize = 16 << 20;

// Searches at any depth below the node, not just its children. A document is no element, so
// toElement() gives null for it and the search runs on the document itself. With no match the
// result is a null element, whose text and attributes read as empty, so callers need no check.
QDomElement firstElement(const QDomNode &below, const char *tag)
{
    QDomElement element = below.toElement();
    if (element.isNull()) {
        const QDomDocument document = below.toDocument();
        return document.elementsByTagName(QString::fromLatin1(tag)).item(0).toElement();
    }
    return element.elementsByTagName(QString::fromLatin1(tag)).item(0).toElement();
}

QString firstText(const QDomNode &below, const char *tag)
{
    return firstElement(below, tag).text();
}

QString withoutEmptyParagraphs(QString html)
{
    return html.remove(QStringLiteral("<p>&nbsp;</p>"));
}

// A time with an offset is converted to local time, as parseRssDate does, so dates of both formats
// compare alike. Unreadable text gives an invalid date.
QDateTime parseAtomDate(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return time.isValid() ? time.toLocalTime() : QDateTime();
}

// Seconds east of UTC for an RFC 822 zone; unknown names count as UTC, as the standard says.
bool zoneOffset(const QString &zone, int *seconds)
{
    static const QRegularExpression numeric(QStringLiteral("^([+-])(\\d\\d):?(\\d\\d)$"));
    const QRegularExpressionMatch match = numeric.match(zone);
    if (match.hasMatch()) {
        // "-0530" gives 5 * 60 + 30 = 330 minutes and so -19800 seconds; the colon in "-05:30" is
        // optional.
        const int minutes = match.captured(2).toInt() * 60 + match.captured(3).toInt();
        *seconds = (match.captured(1) == QLatin1String("-") ? -minutes : minutes) * 60;
        // An offset of 24 hours or more, such as "+2400", makes the whole date invalid, unlike an
        // unknown zone name.
        return minutes < 24 * 60;
    }
    static const struct
    {
        const char *name;
        int hours;
    } names[] = {{"ut", 0},
                 {"utc", 0},
                 {"gmt", 0},
                 {"z", 0},
                 {"edt", -4},
                 {"est", -5},
                 {"cdt", -5},
                 {"cst", -6},
                 {"mdt", -6},
                 {"mst", -7},
                 {"pdt", -7},
                 {"pst", -8}};
    *seconds = 0;
    const QString lower = zone.toLower();
    for (const auto &name : names) {
        if (lower == QLatin1String(name.name)) {
            *seconds = name.hours * 3600;
            break;
        }
    }
    return true;
}

// Three letters decide, in either case: "June" and "JUN" both give 6, "Sept" gives 9. 0 means no
// month.
int monthNumber(const QString &token)
{
    static const char *const months[]
            = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString key = token.left(3).toLower();
    for (int i = 0; i < 12; ++i) {
        if (key == QLatin1String(months[i]))
            return i + 1;
    }
    return 0;
}

// Accepts plain digits without a sign or spaces. The limit of nine digits keeps toInt() within the
// range of int.
int number(const QString &text, bool *ok)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    *ok = digits.match(text).hasMatch();
    return *ok ? text.toInt() : 0;
}

// One item read from the document, before it meets the store.
Bookmark makeItem(const QString &location, const QString &title, const QString &channel)
{
    Bookmark item;
    item.location = location;
    item.title = title;
    item.channel = channel;
    return item;
}

// The store's entries by link and title, so that each item finds its earlier reading without
// a pass over the whole store.
class FeedIndex
{
public:
    // Goes over the store once per feed read; after that storeItem keeps the lists current.
    explicit FeedIndex(const HistoryManager &store)
    {
        for (auto it = store.entries().cbegin(); it != store.entries().cend(); ++it)
            m_entries[key(*it)].append(it.key());
    }
    // An unknown key gets an empty list, which storeItem takes as the sign of a new item.
    QList<QUuid> &operator[](const Bookmark &item) { return m_entries[key(item)]; }

private:
    static QPair<QString, QString> key(const Bookmark &item)
    {
        return qMakePair(item.location, item.title);
    }
    QHash<QPair<QString, QString>, QList<QUuid>> m_entries;
};

// Stores a freshly read item: an entry of the same link and title keeps its identity and what
// was recorded about it and takes the item's feed texts; any further entries of that link
// and title are removed. A new item gets a new identity.
void storeItem(HistoryManager &store, FeedIndex &index, Bookmark item)
{
    // A reference into the index, so the changes below are seen by later items of the same read.
    QList<QUuid> &same = index[item];
    if (same.isEmpty()) {
        item.uuid = QUuid::createUuid();
        item.hasUuid = true;
        store.updateEntry(item);
        // If the feed holds the same link and title twice, the second one finds this identity and
        // refreshes the entry instead of adding another.
        same.append(item.uuid);
        return;
    }
    // Starts from the stored record, so fields not assigned below keep their stored values. A new
    // field that a feed supplies has to be added to the assignments too.
    Bookmark kept = store.entries().value(same.first());
    for (int i = 1; i < same.size(); ++i) {
        Bookmark duplicate = store.entries().value(same.at(i));
        store.removeEntry(duplicate);
    }
    // The removed duplicates leave the index as well, or a later item with this key would look
    // them up again.
    same = {same.first()};
    kept.channel = item.channel;
    kept.category = item.category;
    kept.content = item.content;
    kept.contentType = item.contentType;
    kept.published = item.published;
    store.updateEntry(kept);
}

void readAtom(HistoryManager &store, FeedIndex &index, const QDomDocument &document)
{
    // The feed's own title: a title further down belongs to an entry.
    QString channel
            = firstElement(document, "feed").firstChildElement(QStringLiteral("title")).text();
    if (channel.isEmpty())
        channel = QStringLiteral("(No channel)");
    const QDomNodeList entries = document.elementsByTagName(QStringLiteral("entry"));
    for (int i = 0; i < entries.count(); ++i) {
        const QDomElement entry = entries.item(i).toElement();
        // The title may hold escaped HTML. White space is simplified again afterwards because
        // unescaping can bring in more. The result is half of the key by which the next reading
        // finds this entry, so changing this clean-up would make stored items look new.
        const QString title = unescapeHtml(firstText(entry, "title").simplified()).simplified();
        if (title.isEmpty())
            continue;
        // Atom keeps the address in the href attribute, not in the element's text. Without a link
        // the location is empty and the title alone tells entries of this kind apart.
        const QString link = firstElement(entry, "link").attribute(QStringLiteral("href"));
        Bookmark item = makeItem(link, title, channel);
        item.category = channel;
        const QDomElement content = firstElement(entry, "content");
        item.contentType = content.attribute(QStringLiteral("type"));
        const QDomNode body = content.firstChild();
        // Just a leading text or CDATA node is taken; content that starts with markup elements
        // leaves the text empty.
        if (body.isText() || body.isCDATASection())
            item.content = body.nodeValue();
        if (item.contentType == QLatin1String("html"))
            item.content = withoutEmptyParagraphs(item.content);
        item.published = parseAtomDate(firstText(entry, "published"));
        storeItem(store, index, item);
    }
}

// Differs from readAtom in that the link is element text, the title is not unescaped and the item
// can have a category of its own. contentType is left as a new Bookmark has it.
void readRss(HistoryManager &store, FeedIndex &index, const QDomDocument &document)
{
    QString channel
            = firstElement(document, "channel").firstChildElement(QStringLiteral("title")).text();
    if (channel.isEmpty())
        channel = QStringLiteral("(No channel)");
    const QDomNodeList items = document.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.count(); ++i) {
        const QDomElement element = items.item(i).toElement();
        const QString title = firstText(element, "title").simplified();
        if (title.isEmpty())
            continue;
        Bookmark item = makeItem(firstText(element, "link"), title, channel);
        item.category = firstText(element, "category");
        if (item.category.isEmpty())
            item.category = channel;
        // The description is wrapped before the clean-up, so one that consists of "&nbsp;" alone
        // becomes an empty paragraph and is removed completely.
        item.content = withoutEmptyParagraphs(
                QLatin1String("<p>") + firstText(element, "description") + QLatin1String("</p>"));
        item.published = parseRssDate(firstText(element, "pubDate"));
        storeItem(store, index, item);
    }
}

} // namespace

// Splits the text into day, month, year, clock and zone. "Tue, 10 Jun 2003 04:00:00 GMT" gives six
// tokens, and dropping the weekday leaves "10" first. Commas and white space separate alike, so
// "Tue,10 Jun" works too. Tokens after the zone are ignored.
QDateTime parseRssDate(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QStringList tokens = text.split(separators, Qt::SkipEmptyParts);
    if (!tokens.isEmpty() && tokens.first().at(0).isLetter())
        tokens.removeFirst();
    // Day, month, year and clock are required; just the zone may be missing.
    if (tokens.size() < 4)
        return QDateTime();

    bool ok = false;
    const int day = number(tokens.at(0), &ok);
    if (!ok)
        return QDateTime();
    const int month = monthNumber(tokens.at(1));
    int year = number(tokens.at(2), &ok);
    if (!ok || month == 0)
        return QDateTime();
    // Short years are widened by their number of digits: "03" gives 2003, "99" gives 1999 and
    // "103" gives 2003. A four-digit year is taken as it is.
    if (tokens.at(2).size() == 2)
        year += year < 50 ? 2000 : 1900;
    else if (tokens.at(2).size() == 3)
        year += 1900;

    const QStringList clock = tokens.at(3).split(QLatin1Char(':'));
    if (clock.size() < 2 || clock.size() > 3)
        return QDateTime();
    // Seconds that are not given stay 0.
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < clock.size(); ++i) {
        parts[i] = number(clock.at(i), &ok);
        if (!ok)
            return QDateTime();
    }
    const QDate date(year, month, day);
    const QTime time(parts[0], parts[1], parts[2]);
    // The parts are just numbers until here; this refuses 31 Jun, hour 24 and second 60.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    if (tokens.size() < 5)
        return QDateTime(date, time, Qt::LocalTime);
    int offset = 0;
    if (!zoneOffset(tokens.at(4), &offset))
        return QDateTime();
    // "04:00:00 +0200" has an offset of 7200 seconds and means 02:00 UTC, which is then given in
    // local time.
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
}

void loadFeed(HistoryManager &store, const QDomDocument &document)
{
    {
        // One announcement for the whole read, whatever the read inserted and removed.
        const QSignalBlocker blocker(&store);
        FeedIndex index(store);
        // A "feed" element at any depth selects Atom. Everything else is read as RSS, where a
        // document without "item" elements stores nothing.
        if (document.elementsByTagName(QStringLiteral("feed")).count() > 0)
            readAtom(store, index, document);
        else
            readRss(store, index, document);
    }
    // Must stay outside the block above: while the blocker lives, this signal would be swallowed
    // as well.
    emit store.changed();
}

bool loadFeedFile(HistoryManager &store, const QString &path, QString *error)
{
    XmlReadLimits limits;
    limits.maximumBytes = maximumFeedSize;
    XmlReadFailure failure;
    QDomDocument document;
    // The store is first touched after the whole file has parsed, so a broken feed leaves no
    // half-read items.
    if (!readXmlFile(path, &document, limits, &failure)) {
        // The position is added when the failure has a line above 0; otherwise the message stands
        // alone.
        if (error) {
            *error = failure.line > 0 ? QStringLiteral("%1 (line %2, column %3)")
                                                .arg(failure.message)
                                                .arg(failure.line)
                                                .arg(failure.column)
                                      : failure.message;
        }
        return false;
    }
    loadFeed(store, document);
    return true;
}

bool itemAuthoredBy(const Bookmark &item, const QString &name)
{
    return item.title.contains(QLatin1String(" - ") + name)
           || item.title.contains(QLatin1String("- comment added by ") + name);
}
