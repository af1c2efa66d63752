/*
 * Checks that a table of texts is turned into property classes that keep their identity, and that
 * a list takes one entry for each class. Both tests build a small two-row table and address its
 * rows by index.
 */
#include "testregistry.h"

#include "debugger/views/plainpropertyclasses.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"

#include <QTest>

class tst_PlainPropertyClasses : public QObject
{
    Q_OBJECT

private slots:
    void classesFollowTheTableAndAreMadeOnce();
    void anEntryOfAClassIsAppendedOnce();
};

// Each row gives one plain-text class of its texts, the same one each time it is asked for.
void tst_PlainPropertyClasses::classesFollowTheTableAndAreMadeOnce()
{
    PlainPropertyClasses classes({{"a_name", "Group A", "Name", "The name."},
                                  {"b_size", "Group B", "Size", "The size."}});
    const PropertyClass *size = classes.at(1);
    QCOMPARE(size->name(), QString("b_size"));
    QCOMPARE(size->group(), QString("Group B"));
    QCOMPARE(size->shortText(), QString("Size"));
    QCOMPARE(size->longText(), QString("The size."));
    QCOMPARE(size->type(), int(PropertyClass::PlainString));
    // Compares pointers, not texts: a second request must hand back the same object.
    QCOMPARE(classes.at(1), size);
    QVERIFY(classes.at(0) != size);
}

void tst_PlainPropertyClasses::anEntryOfAClassIsAppendedOnce()
{
    PlainPropertyClasses classes(
            {{"a_name", "Group", "Name", "The name."}, {"b_size", "Group", "Size", "The size."}});
    PropertyValueList list;
    classes.append(list, 0, QStringLiteral("first"));
    // Row 0 is already in the list, so this call changes nothing: the count ends at 2, not 3, and
    // the value stays "first".
    classes.append(list, 0, QStringLiteral("second"));
    classes.append(list, 1, QStringLiteral("4"));
    QCOMPARE(list.count(), 2u);
    QCOMPARE(list.at(0)->value(), QString("first"));
    QCOMPARE(list.at(1)->propertyClass(), classes.at(1));
}

QTEST_MAIN(tst_PlainPropertyClasses)
#include "tst_plainpropertyclasses.moc"
