/*
 * Keeps bookmarks in a map by identity, with a second index from location to identities that must
 * change in step with it; insertEntry(), eraseEntry() and clear() look after both. Visits find
 * their entries through the index, while the setters go by the record's identity. Changes are
 * announced with changed(). A named store reads its setting once, in the constructor, and
 * saveAllBookmarks() writes it back as base64 text of a version number followed by the records.
 */
#include "output/historymanager.h"

#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QLoggingCategory>
#include <QPair>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <limits>

namespace {

Q_LOGGING_CATEGORY(historyLog, "ambrel.history")

// The stream format of every stored record, whatever Qt writes by default.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_4_8;
// In days: a date 60 days back is still kept, one 61 days back is not.
constexpr int MaximumAge = 60;
constexpr int AllEntries = 9999;

// The stores alive now, named or not, without owning them. A static inside the function exists
// from the first call on, so the set-up order of global objects does not matter.
QList<HistoryManager *> &registry()
{
    static QList<HistoryManager *> stores;
    return stores;
}

bool isExpired(const Bookmark &b, const QDateTime &now)
{
    // Pinned entries are kept however old they are: the user asked for them.
    if (b.pinned)
        return false;
    // Either date alone is enough to expire an entry, and an invalid date does not count: an entry
    // published 61 days ago goes even when it was visited today.
    return (b.lastVisited.isValid() && b.lastVisited.daysTo(now) > MaximumAge)
           || (b.published.isValid() && b.published.daysTo(now) > MaximumAge);
}

} // namespace

HistoryManager::HistoryManager(const QString &name, int duplicateRule)
    : m_duplicateRule(duplicateRule)
{
    // Without a name or settings m_storage stays null, and load() and save() then do nothing.
    if (!name.isEmpty() && environmentSettings) {
        const QString internal = QStringLiteral("(Internal)");
        m_storageClass = std::make_unique<PropertyClass>(
                name, internal, internal, internal, QString(), internal, PropertyClass::StringList);
        m_storage = std::make_unique<EnvironmentPropertyValue>(
                m_storageClass.get(), 1, environmentSettings);
    }
    load();
    // Makes the store part of saveAllBookmarks(). The destructor takes it out again, so that the
    // list never leads to a deleted store.
    registry().append(this);
}

HistoryManager::~HistoryManager()
{
    registry().removeAll(this);
}

// The records follow the version number back to back with no count, so decode() reads until the
// stream ends. Base64 carries the binary data through a setting that holds text.
QString HistoryManager::encode(const QList<Bookmark> &entries)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    stream << qint32(Bookmark::StoredVersion);
    for (const Bookmark &b : entries)
        b.write(stream);
    return QString::fromLatin1(bytes.toBase64());
}

QList<Bookmark> HistoryManager::decode(const QString &text, int duplicateRule)
{
    QList<Bookmark> result;
    if (text.isEmpty())
        return result;
    // The strict option reports a foreign character as an error; by default it would be skipped
    // and the rest decoded into wrong bytes.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        qCWarning(historyLog, "A stored history is not base64 text; it starts empty.");
        return result;
    }
    QDataStream stream(*decoded);
    // Has to match the version set in encode(), or fields could be read in another layout.
    stream.setVersion(StreamVersion);
    qint32 version = 0;
    stream >> version;
    if (version != Bookmark::StoredVersion) {
        qCWarning(historyLog, "A stored history has version %d; it starts empty.", version);
        return result;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The keys loaded so far: the location, and under rule 1 the title after it.
    QSet<QPair<QString, QString>> loaded;
    while (!stream.atEnd() && stream.status() == QDataStream::Ok) {
        Bookmark b;
        b.read(stream, Bookmark::StoredVersion);
        if (stream.status() != QDataStream::Ok)
            qCWarning(historyLog, "A stored history ends inside a record.");
        // Expiry is tested before the key is noted, so an old record does not push out a recent
        // one with the same location further on.
        if (isExpired(b, now))
            continue;
        // The first record with a key wins. Two records for a.cpp titled "One" and "Two" leave one
        // entry under rule 0, where the title is left out of the key, and two under rule 1.
        QPair<QString, QString> key(b.location, duplicateRule == 1 ? b.title : QString());
        if (loaded.contains(key))
            continue;
        loaded.insert(std::move(key));
        result.append(b);
    }
    return result;
}

void HistoryManager::load()
{
    if (!m_storage)
        return;
    const QList<Bookmark> loaded = decode(m_storage->value(), m_duplicateRule);
    if (loaded.isEmpty())
        return;
    // Works on copies because insertEntry() may change the record it is given. The signal waits
    // until all of them are in.
    for (Bookmark b : loaded)
        insertEntry(b);
    emit changed();
}

void HistoryManager::save()
{
    if (m_storage)
        m_storage->setValue(encode(m_entries.values()));
}

void HistoryManager::saveAllBookmarks()
{
    for (HistoryManager *store : registry())
        store->save();
}

void HistoryManager::insertEntry(Bookmark &bookmark)
{
    const QUuid id = bookmark.identity();
    const auto existing = m_entries.find(id);
    if (existing != m_entries.end()) {
        // With the location unchanged, the index already lists this identity; adding it again
        // would make addVisit() count the entry twice.
        if (existing->location == bookmark.location) {
            *existing = bookmark;
            return;
        }
        // The old place must leave the index before the entry is overwritten, as unindex() reads
        // the location from it.
        unindex(*existing);
        *existing = bookmark;
    } else {
        m_entries.insert(id, bookmark);
    }
    m_byLocation[bookmark.location].append(id);
}

void HistoryManager::unindex(const Bookmark &entry)
{
    const auto ids = m_byLocation.find(entry.location);
    if (ids == m_byLocation.end())
        return;
    ids->removeOne(entry.uuid);
    // No empty list stays behind, because addVisit() takes a location's presence in the index to
    // mean that it has an entry.
    if (ids->isEmpty())
        m_byLocation.erase(ids);
}

QMap<QUuid, Bookmark>::iterator HistoryManager::eraseEntry(QMap<QUuid, Bookmark>::iterator entry)
{
    // Comes first since it reads the entry that erase() destroys. The returned iterator is the
    // next entry, which lets removeWhere() go on walking.
    unindex(*entry);
    return m_entries.erase(entry);
}

QVector<QUuid> HistoryManager::idsAt(const QString &location) const
{
    QVector<QUuid> ids = m_byLocation.value(location);
    // Callers that take the first such entry take it in identity order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The pointer leads into the map and holds only until that entry is removed. Null means that the
// identity is not stored.
Bookmark *HistoryManager::entryFor(Bookmark &bookmark)
{
    const auto it = m_entries.find(bookmark.identity());
    return it == m_entries.end() ? nullptr : &it.value();
}

// A new location is inserted first and then counted by the same loop as a known one, so 0 hits
// become 1. When the location is known, the record's own identity plays no part: all entries there
// are counted.
void HistoryManager::addVisit(Bookmark &bookmark)
{
    if (!m_enabled)
        return;
    if (!m_byLocation.contains(bookmark.location))
        insertEntry(bookmark);
    const QDateTime now = QDateTime::currentDateTime();
    for (const QUuid &id : idsAt(bookmark.location)) {
        Bookmark &e = m_entries[id];
        ++e.hits;
        e.lastVisited = now;
        // A visit with a negative line or an empty title leaves the stored value alone.
        if (bookmark.line >= 0)
            e.line = bookmark.line;
        if (!bookmark.title.isEmpty())
            e.title = bookmark.title;
    }
    emit changed();
}

void HistoryManager::updateEntry(Bookmark &bookmark)
{
    if (!m_enabled)
        return;
    insertEntry(bookmark);
    emit changed();
}

void HistoryManager::removeEntry(Bookmark &bookmark)
{
    const auto entry = m_entries.find(bookmark.identity());
    if (entry == m_entries.end())
        return;
    eraseEntry(entry);
    emit changed();
}

// Sends no signal itself, so that its callers can announce any number of removals once.
bool HistoryManager::removeWhere(const std::function<bool(const Bookmark &)> &matches)
{
    bool removed = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (matches(*it)) {
            it = eraseEntry(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

// Compares sequence numbers, so the record itself need not be stored: with 3, 5 and 7 in the store
// and a record of 5, this removes 5 and 7, and removeAfter() only 7. The location test stops the
// empty results of nextEntry() and previousEntry(); the latter has sequence -1, which would match
// everything from 0 up.
void HistoryManager::removeFrom(const Bookmark &bookmark)
{
    if (bookmark.location.isEmpty())
        return;
    if (removeWhere([&](const Bookmark &e) { return e.sequence >= bookmark.sequence; }))
        emit changed();
}

void HistoryManager::removeAfter(const Bookmark &bookmark)
{
    if (bookmark.location.isEmpty())
        return;
    if (removeWhere([&](const Bookmark &e) { return e.sequence > bookmark.sequence; }))
        emit changed();
}

void HistoryManager::removeFile(const QString &location)
{
    const QVector<QUuid> ids = idsAt(location);
    if (ids.isEmpty())
        return;
    eraseEntry(m_entries.find(ids.first()));
    emit changed();
}

void HistoryManager::removePackageEntries(const QString &package)
{
    // Whole names are compared, so "ab" does not match an entry listing "abc;d". Empty parts are
    // dropped, so an empty name removes nothing.
    if (removeWhere([&](const Bookmark &e) {
            return e.packages.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(package);
        }))
        emit changed();
}

void HistoryManager::addPackageFile(const QString &title,
                                    const QString &file,
                                    const QString &category,
                                    int importance,
                                    bool pinned,
                                    const QString &packages)
{
    Bookmark record(file, -1, -1, title);
    record.title = title;
    // Takes over the identity of an entry with the same file and title, because the setters below
    // find their entry by identity and not by location.
    for (const QUuid &id : idsAt(file)) {
        if (m_entries.value(id).title == title) {
            record.uuid = id;
            record.hasUuid = true;
            break;
        }
    }
    // For a file new to the store this call makes the entry, so it comes before the setters, which
    // do nothing for an unknown identity.
    addVisit(record);
    setCategory(record, category);
    setImportance(record, importance);
    setPinned(record, pinned);
    setField(record, &Bookmark::packages, packages);
}

// Meant for fields other than the location and the identity: changing those here would leave
// m_byLocation out of step.
template<typename T>
void HistoryManager::setField(Bookmark &bookmark, T Bookmark::*field, const T &value)
{
    if (!m_enabled)
        return;
    Bookmark *entry = entryFor(bookmark);
    if (entry && entry->*field != value) {
        entry->*field = value;
        emit changed();
    }
}

void HistoryManager::setCategory(Bookmark &bookmark, const QString &category)
{
    setField(bookmark, &Bookmark::category, category);
}

void HistoryManager::setImportance(Bookmark &bookmark, int importance)
{
    setField(bookmark, &Bookmark::importance, importance);
}

void HistoryManager::setPinned(Bookmark &bookmark, bool pinned)
{
    setField(bookmark, &Bookmark::pinned, pinned);
}

// Answers while the store is disabled too; a record that is not stored counts as not pinned.
bool HistoryManager::isPinned(Bookmark &bookmark)
{
    const Bookmark *entry = entryFor(bookmark);
    return entry && entry->pinned;
}

void HistoryManager::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

void HistoryManager::clear()
{
    m_entries.clear();
    m_byLocation.clear();
    emit changed();
}

QList<Bookmark> HistoryManager::sortedEntries(const BookmarkSortKeys &keys, int maxCount) const
{
    QList<Bookmark> list = m_entries.values();
    // Returns before the cut, so maxCount has no effect here, and a third key alone does not cause
    // sorting.
    if (keys.first == 0 && keys.second == 0)
        return list;
    std::sort(list.begin(), list.end(), [&keys](const Bookmark &a, const Bookmark &b) {
        return Bookmark::lessThan(a, b, keys);
    });
    while (list.size() > maxCount && !list.isEmpty())
        list.removeLast();
    return list;
}

// The starting number is the highest possible, so the first later entry replaces it. With entries
// 2, 5 and 9, a record of 5 gives 9, and a record of 9 gives back the untouched one. The record
// only lends its number and need not be stored.
Bookmark HistoryManager::nextEntry(const Bookmark &bookmark) const
{
    Bookmark best;
    best.sequence = std::numeric_limits<qint32>::max();
    const BookmarkSortKeys bySequence{Bookmark::SequenceColumn, 0, 0};
    for (const Bookmark &e : sortedEntries(bySequence, AllEntries)) {
        if (e.sequence > bookmark.sequence && e.sequence < best.sequence)
            best = e;
    }
    return best;
}

Bookmark HistoryManager::previousEntry(const Bookmark &bookmark) const
{
    Bookmark best;
    // Starts below 0 so that an entry with sequence 0 can still be found.
    best.sequence = -1;
    const BookmarkSortKeys bySequence{Bookmark::SequenceColumn, 0, 0};
    for (const Bookmark &e : sortedEntries(bySequence, AllEntries)) {
        if (e.sequence < bookmark.sequence && e.sequence > best.sequence)
            best = e;
    }
    return best;
}
