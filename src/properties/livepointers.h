#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Lists of objects that are not owned and may be destroyed behind the list's back (the
// buttons of a tool bar that is rebuilt): guarded pointers, read as the objects still alive.
template<class T>
QList<T *> livePointers(const QList<QPointer<T>> &list)
{
    QList<T *> alive;
    for (const QPointer<T> &pointer : list) {
        if (pointer)
            alive.append(pointer.data());
    }
    return alive;
}

// Drops the object (a destroyed one is already null) and every other null entry.
template<class T>
void forgetPointer(QList<QPointer<T>> &list, const QObject *object)
{
    for (int i = list.size() - 1; i >= 0; --i) {
        if (!list.at(i) || list.at(i).data() == object)
            list.removeAt(i);
    }
}
