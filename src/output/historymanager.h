#pragma once

#include "output/bookmark.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVector>

#include <functional>
#include <memory>

class EnvironmentPropertyValue;
class PropertyClass;

// A store of bookmarks keyed by their identity: the visit history, the waypoint trail, the
// files installed by packages, news-feed items. A named store loads its entries from its
// setting when it is made and writes them back in saveAllBookmarks().
class HistoryManager : public QObject
{
    Q_OBJECT

public:
    // Loading keeps one entry per location (0) or per location and title (1).
    HistoryManager(const QString &name = QString(), int duplicateRule = 0);
    ~HistoryManager() override;

    // Counts a visit of the record's location, adding the record when the location is new.
    void addVisit(Bookmark &bookmark);
    // Stores a copy under the record's identity, replacing the entry with that identity.
    void updateEntry(Bookmark &bookmark);
    void removeEntry(Bookmark &bookmark);
    // Removes every entry from the record's sequence number on (nothing for no location).
    void removeFrom(const Bookmark &bookmark);
    // Removes every entry after the record's sequence number (nothing for no location).
    void removeAfter(const Bookmark &bookmark);
    // Removes the first entry, in identity order, with this location.
    void removeFile(const QString &location);
    // Removes the entries whose ";"-separated packages name the package.
    void removePackageEntries(const QString &package);
    void addPackageFile(const QString &title,
                        const QString &file,
                        const QString &category,
                        int importance,
                        bool pinned,
                        const QString &packages);
    void setCategory(Bookmark &bookmark, const QString &category);
    void setImportance(Bookmark &bookmark, int importance);
    void setPinned(Bookmark &bookmark, bool pinned);
    bool isPinned(Bookmark &bookmark);
    // While disabled, the recording operations do nothing; removing still works.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Copies of the entries ordered by the keys and cut to maxCount, or all of them in
    // identity order when the first and second keys are 0.
    QList<Bookmark> sortedEntries(const BookmarkSortKeys &keys, int maxCount) const;
    // The waypoint with the next higher (lower) sequence number, or a record with an
    // empty location when there is none.
    Bookmark nextEntry(const Bookmark &bookmark) const;
    Bookmark previousEntry(const Bookmark &bookmark) const;

    const QMap<QUuid, Bookmark> &entries() const { return m_entries; }

    // Writes every named store into its setting.
    static void saveAllBookmarks();

    // The stored text of a list of entries, and the entries read back from one, with the
    // load rules of a store (version, age and duplicates). Damaged text gives no entries.
    static QString encode(const QList<Bookmark> &entries);
    static QList<Bookmark> decode(const QString &text, int duplicateRule);

public slots:
    void clear();

signals:
    void changed();

private:
    void load();
    void save();
    Bookmark *entryFor(Bookmark &bookmark);
    // Stores the record under its identity (made if needed), replacing the entry with that
    // identity, and keeps the location index.
    void insertEntry(Bookmark &bookmark);
    QMap<QUuid, Bookmark>::iterator eraseEntry(QMap<QUuid, Bookmark>::iterator entry);
    void unindex(const Bookmark &entry);
    // The identities of the entries at a location, in identity order.
    QVector<QUuid> idsAt(const QString &location) const;
    // Removes the entries that match; true when there was one.
    bool removeWhere(const std::function<bool(const Bookmark &)> &matches);
    // Sets a field of the entry with the record's identity, announcing a real change.
    template<typename T>
    void setField(Bookmark &bookmark, T Bookmark::*field, const T &value);

    QMap<QUuid, Bookmark> m_entries;
    // The identities of the entries of each location, so that visits and loads find an
    // entry without a walk over the whole store.
    QHash<QString, QVector<QUuid>> m_byLocation;
    // The setting that keeps a named store between sessions: a text value in the environment
    // settings' second store, never listed among the options. Without the environment's
    // settings (a program that did not start them) stores live in memory only.
    std::unique_ptr<PropertyClass> m_storageClass;
    std::unique_ptr<EnvironmentPropertyValue> m_storage;
    bool m_enabled = true;
    int m_duplicateRule = 0;
};
