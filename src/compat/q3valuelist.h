/*
 * Wraps QList calls so that they return iterators and counts. The functions defined here hide
 * QList's rather than override them, so a call through a QList reference gets QList's behaviour.
 */
#pragma once

#include <QList>

// A value list with Qt 3's names on top of QList: append and prepend hand back an
// iterator, remove(value) removes every equal value, contains counts.
template<class T>
class Q3ValueList : public QList<T>
{
public:
    typedef typename QList<T>::iterator Iterator;
    typedef typename QList<T>::const_iterator ConstIterator;

    Q3ValueList() = default;
    Q3ValueList(const QList<T> &other) : QList<T>(other) {}
    Q3ValueList(std::initializer_list<T> values) : QList<T>(values) {}

    Iterator append(const T &x)
    {
        QList<T>::append(x);
        // Points at the new item; a later change to the list can invalidate it.
        return --this->end();
    }
    Iterator prepend(const T &x)
    {
        QList<T>::prepend(x);
        return this->begin();
    }
    Iterator insert(Iterator it, const T &x) { return QList<T>::insert(it, x); }
    void insert(Iterator it, uint n, const T &x)
    {
        // Each insert may move the storage, so the returned iterator replaces the old one. With n
        // = 0 nothing changes.
        for (uint i = 0; i < n; ++i)
            it = QList<T>::insert(it, x);
    }
    Iterator remove(Iterator it) { return this->erase(it); }
    uint remove(const T &x) { return uint(this->removeAll(x)); }
    Iterator find(const T &x)
    {
        const int i = this->indexOf(x);
        return i < 0 ? this->end() : this->begin() + i;
    }
    int findIndex(const T &x) const { return this->indexOf(x); }
    // Gives 2 for the value 1 in {1, 2, 1}, and 0 when absent, so it still works as a condition.
    uint contains(const T &x) const { return uint(QList<T>::count(x)); }
    // Stepping back from the end of an empty list is invalid, hence the check.
    Iterator fromLast() { return this->isEmpty() ? this->end() : --this->end(); }
    Q3ValueList &operator<<(const T &x)
    {
        QList<T>::append(x);
        return *this;
    }
};
