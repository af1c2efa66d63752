/*
 * Checks ownership, ordering and lookup in a pointer list, a string dictionary and a value list.
 * Counted tallies its live objects in a static, so a test can see whether a container deleted an
 * item or merely let go of it. The tests share that tally, so each has to leave it at 0 for the
 * next one's comparisons to hold.
 */
#include "compat/q3dict.h"
#include "compat/q3ptrlist.h"
#include "compat/q3valuelist.h"
#include "testregistry.h"

#include <QTest>

struct Counted
{
    explicit Counted(int v)
        : value(v)
    {
        ++alive;
    }
    ~Counted() { --alive; }
    int value;
    static int alive;
};
int Counted::alive = 0;

// Sorts by value, as the framework's lists do by overriding compareItems.
class ValueList : public Q3PtrList<Counted>
{
protected:
    int compareItems(Q3PtrCollection::Item a, Q3PtrCollection::Item b) override
    {
        // Only the sign and zero matter. Zero means equal, so this also decides which items
        // find(), contains() and remove() by pointer match.
        return static_cast<Counted *>(a)->value - static_cast<Counted *>(b)->value;
    }
};

class tst_Q3Containers : public QObject
{
    Q_OBJECT

private slots:
    void ptrListOwnsItemsWhenAsked()
    {
        {
            Q3PtrList<Counted> list;
            list.setAutoDelete(true);
            list.append(new Counted(1));
            list.append(new Counted(2));
            list.prepend(new Counted(0));
            QCOMPARE(list.count(), 3u);
            QCOMPARE(list.first()->value, 0);
            // first() and next() move a cursor inside the list, and the remove() below acts on
            // that cursor, so the order of these calls matters.
            QCOMPARE(list.next()->value, 1);
            QCOMPARE(list.current()->value, 1);
            // remove() deletes the current item; the next one becomes current.
            QVERIFY(list.remove());
            QCOMPARE(Counted::alive, 2);
            QCOMPARE(list.current()->value, 2);
            // take() hands the item over without deleting it.
            Counted *taken = list.take(0);
            QCOMPARE(taken->value, 0);
            QCOMPARE(Counted::alive, 2);
            delete taken;
            // Only the item with value 2 is left, so position 5 is out of range and the call
            // reports failure.
            QVERIFY(!list.remove(5u));
        }
        QCOMPARE(Counted::alive, 0);
        Counted kept(7);
        {
            // kept lives on the stack, so this relies on auto-delete being off until it is asked
            // for.
            Q3PtrList<Counted> list;
            list.append(&kept);
        }
        QCOMPARE(Counted::alive, 1);
    }

    void ptrListSortsAndFindsWithCompareItems()
    {
        ValueList list;
        list.setAutoDelete(true);
        for (int v : {5, 3, 9})
            list.append(new Counted(v));
        // The list is still the unsorted 5, 3, 9. The 4 goes before 5, the first item that is not
        // smaller, which gives 4, 5, 3, 9.
        list.inSort(new Counted(4));
        QStringList order;
        for (Counted *c = list.first(); c; c = list.next())
            order << QString::number(c->value);
        QCOMPARE(order, QStringList({"4", "5", "3", "9"}));
        list.sort();
        order.clear();
        for (Q3PtrListIterator<Counted> it(list); it.current(); ++it)
            order << QString::number(it.current()->value);
        QCOMPARE(order, QStringList({"3", "4", "5", "9"}));
        // The probe equals the stored 5 in value but is another object: find() compares values and
        // returns 2, findRef() compares addresses and returns -1.
        Counted probe(5);
        QCOMPARE(list.find(&probe), 2);
        QCOMPARE(list.contains(&probe), 1u);
        QCOMPARE(list.findRef(&probe), -1);
        QCOMPARE(list.containsRef(list.getLast()), 1u);
        // This deletes the stored 5 that matches, not the probe. 3, 4, 9 remain, so the 6 inserted
        // next lands at position 2.
        QVERIFY(list.remove(&probe));
        QCOMPARE(list.count(), 3u);
        list.inSort(new Counted(6));
        QCOMPARE(list.at(2)->value, 6);
    }

    void dictFindsNewestAndFoldsCase()
    {
        Q3Dict<Counted> dict(31, false);
        dict.setAutoDelete(true);
        dict.insert("Key", new Counted(1));
        dict.insert("KEY", new Counted(2));
        QCOMPARE(dict.count(), 2u);
        // Both entries stay under the one folded key. The newest hides the older, and removing it
        // brings the older back.
        QCOMPARE(dict.find("key")->value, 2);
        QVERIFY(dict.remove("key"));
        QCOMPARE(dict["kEy"]->value, 1);
        dict.replace("key", new Counted(3));
        QCOMPARE(dict.count(), 1u);
        QCOMPARE(dict.find("KEY")->value, 3);
        Q3DictIterator<Counted> it(dict);
        QCOMPARE(it.currentKey(), QString("key"));
        QCOMPARE(it.current()->value, 3);
        Counted *taken = dict.take("key");
        QVERIFY(dict.isEmpty());
        delete taken;
        QVERIFY(!dict.remove("missing"));
        QCOMPARE(dict.find("missing"), nullptr);
        // Without arguments the dictionary tells case apart and does not own its items, so c
        // survives clear() and keeps the tally at 1.
        Q3Dict<Counted> strict;
        Counted c(1);
        strict.insert("A", &c);
        QCOMPARE(strict.find("a"), nullptr);
        strict.clear();
        QCOMPARE(Counted::alive, 1);
    }

    void dictRemovesEveryEntryOfAnItem()
    {
        Q3Dict<Counted> dict;
        Counted a(1);
        Counted b(2);
        dict.insert("x", &a);
        dict.insert("x", &b);
        dict.insert("y", &a);
        // Entries are matched by item across the keys: a goes from both x and y, while b stays
        // under x.
        QCOMPARE(dict.removeItem(&a), 2);
        QCOMPARE(dict.count(), 1u);
        QCOMPARE(dict.find("x"), &b);
        QCOMPARE(dict.find("y"), nullptr);
        QCOMPARE(dict.removeItem(&a), 0);
    }

    void valueListKeepsQt3Names()
    {
        Q3ValueList<int> list;
        list.append(1);
        list << 2 << 2 << 3;
        list.prepend(0);
        QCOMPARE(list.contains(2), 2u);
        QCOMPARE(list.findIndex(3), 4);
        QCOMPARE(*list.fromLast(), 3);
        // Removing by value drops both 2s from 0, 1, 2, 2, 3; the iterator form further down
        // removes just the element it points to.
        QCOMPARE(list.remove(2), 2u);
        QCOMPARE(list, Q3ValueList<int>({0, 1, 3}));
        QVERIFY(list.find(9) == list.end());
        list.remove(list.find(1));
        QCOMPARE(list, Q3ValueList<int>({0, 3}));
    }
};

QTEST_GUILESS_MAIN(tst_Q3Containers)
#include "tst_q3containers.moc"
