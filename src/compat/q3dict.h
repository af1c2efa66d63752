#pragma once

#include <QList>
#include <QMultiHash>
#include <QPair>
#include <QString>

// A dictionary from strings to pointers with Qt 3's interface: keys may repeat (find gives
// the newest), keys can be compared without case, and with autoDelete the dictionary
// deletes the items it removes. The size given to the constructor is only a hint.
template<class T>
class Q3Dict
{
public:
    explicit Q3Dict(int size = 17, bool caseSensitive = true)
        : m_caseSensitive(caseSensitive)
    {
        m_entries.reserve(size);
    }
    Q3Dict(const Q3Dict &other)
        : m_entries(other.m_entries)
        , m_caseSensitive(other.m_caseSensitive)
    {}
    Q3Dict &operator=(const Q3Dict &other)
    {
        if (this != &other) {
            clear();
            m_entries = other.m_entries;
            m_caseSensitive = other.m_caseSensitive;
        }
        return *this;
    }
    virtual ~Q3Dict() { clear(); }

    uint count() const { return uint(m_entries.size()); }
    uint size() const { return count(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void resize(uint) {}

    void insert(const QString &key, const T *item)
    {
        if (item)
            m_entries.insert(fold(key), qMakePair(key, const_cast<T *>(item)));
    }
    void replace(const QString &key, const T *item)
    {
        remove(key);
        insert(key, item);
    }
    bool remove(const QString &key)
    {
        auto it = m_entries.find(fold(key));
        if (it == m_entries.end())
            return false;
        T *item = it.value().second;
        m_entries.erase(it);
        if (m_autoDelete)
            delete item;
        return true;
    }
    T *take(const QString &key)
    {
        auto it = m_entries.find(fold(key));
        if (it == m_entries.end())
            return nullptr;
        T *item = it.value().second;
        m_entries.erase(it);
        return item;
    }
    T *find(const QString &key) const
    {
        const auto it = m_entries.constFind(fold(key));
        return it == m_entries.constEnd() ? nullptr : it.value().second;
    }
    T *operator[](const QString &key) const { return find(key); }
    // Unlinks every entry, under any key, that holds the item (never deleting it); the
    // number of entries removed.
    int removeItem(const T *item)
    {
        int removed = 0;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it.value().second == item) {
                it = m_entries.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        return removed;
    }

    void clear()
    {
        const auto entries = m_entries;
        m_entries.clear();
        if (!m_autoDelete)
            return;
        for (const auto &e : entries)
            delete e.second;
    }

    void setAutoDelete(bool enable) { m_autoDelete = enable; }
    bool autoDelete() const { return m_autoDelete; }

    // Key as given and item, for every entry.
    QList<QPair<QString, T *>> entries() const { return m_entries.values(); }

private:
    QString fold(const QString &key) const { return m_caseSensitive ? key : key.toLower(); }

    QMultiHash<QString, QPair<QString, T *>> m_entries;
    bool m_caseSensitive = true;
    bool m_autoDelete = false;
};

// Walks the entries of a Q3Dict as they were when the iterator was made.
template<class T>
class Q3DictIterator
{
public:
    explicit Q3DictIterator(const Q3Dict<T> &dict)
        : m_entries(dict.entries())
    {}

    uint count() const { return uint(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    T *toFirst()
    {
        m_index = 0;
        return current();
    }
    T *current() const { return valid() ? m_entries.at(m_index).second : nullptr; }
    QString currentKey() const { return valid() ? m_entries.at(m_index).first : QString(); }
    operator T *() const { return current(); }
    T *operator()()
    {
        T *item = current();
        ++m_index;
        return item;
    }
    T *operator++()
    {
        ++m_index;
        return current();
    }

private:
    bool valid() const { return m_index >= 0 && m_index < m_entries.size(); }
    QList<QPair<QString, T *>> m_entries;
    int m_index = 0;
};
