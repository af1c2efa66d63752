#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// A list of objects that are not owned and may be destroyed behind the list's back (the
// buttons of a tool bar that is rebuilt). Entries are guarded and compared as plain objects,
// so that an object may be forgotten from its destroyed() signal, when only its QObject part
// is left.
template<class T>
class LivePointerList
{
public:
    void append(T *object) { m_items.append(object); }
    void clear() { m_items.clear(); }

    // The objects still alive, in the order appended.
    QList<T *> alive() const
    {
        QList<T *> objects;
        for (const QPointer<QObject> &pointer : m_items) {
            if (pointer)
                objects.append(static_cast<T *>(pointer.data()));
        }
        return objects;
    }

    // Drops the object and every entry already cleared.
    void forget(const QObject *object)
    {
        for (int i = m_items.size() - 1; i >= 0; --i) {
            if (!m_items.at(i) || m_items.at(i).data() == object)
                m_items.removeAt(i);
        }
    }

private:
    QList<QPointer<QObject>> m_items;
};
