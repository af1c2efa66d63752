/*
 * Checks how a property's stored text is read and written as booleans, numbers, lists, fonts and
 * rectangles, and how value objects are cloned, owned, appended and sorted. The conversion tests
 * are mostly table-driven: a _data function fills rows, and its partner builds a property class
 * with makeClass(), wraps the text in a SimplePropertyValue and compares one result. The tests of
 * warnings and errors share one trace capture and the global traceLevelMask. They drain the
 * capture with take(), set the mask, act, set the mask back to 0 and compare what was written.
 */
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "testregistry.h"
#include "tracecapture.h"

#include <QTest>

#include <memory>

namespace {

// A value that the list must not delete, as the environment's options are.
class OutsideValue : public SimplePropertyValue
{
public:
    // A SimplePropertyValue belongs to its list by default, so ownership is switched off here,
    // once the base class is built. The bool behind deleted must outlive this object, because the
    // destructor writes to it.
    OutsideValue(const PropertyClass *propertyClass, bool *deleted)
        : SimplePropertyValue(propertyClass, QString())
        , m_deleted(deleted)
    {
        setOwnedByList(false);
    }
    ~OutsideValue() override { *m_deleted = true; }

private:
    bool *m_deleted;
};

// Keeps the default ownership, so a list that accepts it also deletes it. The flag tells that the
// destructor ran, not how often.
class CountedValue : public SimplePropertyValue
{
public:
    CountedValue(const PropertyClass *propertyClass, bool *deleted)
        : SimplePropertyValue(propertyClass, QString())
        , m_deleted(deleted)
    {}
    ~CountedValue() override { *m_deleted = true; }

private:
    bool *m_deleted;
};

// Every class made here has the name Test/Value, which the trace texts and the breakpoint test
// rely on. Values keep the bare pointer to their class, so the caller must hold the returned
// object for as long as a value uses it.
std::unique_ptr<PropertyClass> makeClass(int type,
                                         const QString &defaultValue = QString(),
                                         const QStringList &enumerations = QStringList())
{
    return std::make_unique<PropertyClass>(QStringLiteral("Test/Value"),
                                           QString(),
                                           QString(),
                                           QString(),
                                           defaultValue,
                                           QStringLiteral("Page"),
                                           type,
                                           enumerations);
}

} // namespace

class tst_PropertyValue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toBool_data();
    void toBool();
    void toInt_data();
    void toInt();
    void toStringListUsesDefault();
    void toFont();
    void toRect_data();
    void toRect();
    void formatHexValue_data();
    void formatHexValue();
    void setIntStoresByType_data();
    void setIntStoresByType();
    void outOfRangeEnumerationWarnsOnlyWithWarningBit();
    void setBoolOnOtherTypeWarnsAndStores();
    void simpleValueIsReadOnlyAndClones();
    void breakpointValueWritesItsOwner();
    void listDeletesOnlyWhatItOwns();
    void appendUnique();
    void sortOrdersByClassName();

private:
    // Declared before m_trace so that it is destroyed after it: the directory is removed only when
    // the capture on the file inside it is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TraceCapture> m_trace;
};

void tst_PropertyValue::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check returns at once and leaves m_trace null. Qt Test then runs none of the test
    // functions, so they can use m_trace without testing it.
    QVERIFY(m_dir->isValid());
    m_trace = std::make_unique<TraceCapture>(m_dir->filePath(QStringLiteral("trace.txt")));
}

void tst_PropertyValue::toBool_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("enumerations");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");

    const QStringList none;
    QTest::newRow("Yes") << 0 << none << ""
                         << "Yes" << true;
    // The default is Yes but the result is false: a default counts only when the value's own text
    // is empty.
    QTest::newRow("No") << 0 << none << "Yes"
                        << "No" << false;
    QTest::newRow("TRUE lower-cased") << 0 << none << ""
                                      << "TRUE" << true;
    // The text is not turned into a number and tested for nonzero, so 2 is false although 1 is
    // true.
    QTest::newRow("2 is false") << 0 << none << ""
                                << "2" << false;
    QTest::newRow("1 is true") << 4 << none << ""
                               << "1" << true;
    QTest::newRow("String class YES lower-cased") << 4 << none << ""
                                                  << "YES" << true;
    QTest::newRow("empty takes default") << 0 << none << "Yes"
                                         << "" << true;
    QTest::newRow("own enumerations by index") << 10 << QStringList{"off", "on", "auto"} << ""
                                               << "on" << true;
    // With enumerations of its own, the class gives true for index 1 alone. Here "on" has index 1
    // and is true, while "auto" has index 2 and is false.
    QTest::newRow("later index is not true") << 10 << QStringList{"off", "on", "auto"} << ""
                                             << "auto" << false;
    // The class's own list decides before the meaning of the word: "yes" is at index 0 here, so it
    // reads as false.
    QTest::newRow("enumeration match is case-sensitive") << 10 << QStringList{"yes", "no"} << ""
                                                         << "yes" << false;
}

void tst_PropertyValue::toBool()
{
    QFETCH(int, type);
    QFETCH(QStringList, enumerations);
    QFETCH(QString, defaultValue);
    QFETCH(QString, text);
    QFETCH(bool, result);
    const auto propertyClass = makeClass(type, defaultValue, enumerations);
    const SimplePropertyValue value(propertyClass.get(), text);
    QCOMPARE(value.toBool(), result);
}

void tst_PropertyValue::toInt_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");

    // The prefix selects the base as in C: 0x1F is 1*16 + 15 = 31, and 017 is 1*8 + 7 = 15.
    QTest::newRow("hexadecimal") << 1 << "0x1F" << 31;
    QTest::newRow("octal") << 1 << "017" << 15;
    QTest::newRow("decimal") << 3 << "-42" << -42;
    // Text that is only partly a number gives 0, not the leading 12. A number beyond the int range
    // gives 0 as well and is not clamped.
    QTest::newRow("not a number") << 1 << "12abc" << 0;
    QTest::newRow("too large") << 1 << "99999999999" << 0;
    QTest::newRow("hex type reads its text") << 2 << "0x00ff" << 255;
    QTest::newRow("enumeration index") << 10 << "b" << 1;
    // An unknown name gives 0, the same as the first name "a", so the result alone cannot tell the
    // two apart.
    QTest::newRow("unknown enumeration") << 10 << "z" << 0;
    QTest::newRow("boolean index") << 0 << "Yes" << 1;
}

void tst_PropertyValue::toInt()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, result);
    // Only type 10 gets names. The type 0 row has no list of its own, and "Yes" still has index 1
    // there.
    const auto propertyClass
            = makeClass(type, QString(), type == 10 ? QStringList{"a", "b", "c"} : QStringList());
    const SimplePropertyValue value(propertyClass.get(), text);
    QCOMPARE(value.toInt(), result);
}

void tst_PropertyValue::toStringListUsesDefault()
{
    const auto propertyClass = makeClass(7, QStringLiteral("p;q"));
    const SimplePropertyValue empty(propertyClass.get(), QString());
    QCOMPARE(empty.toStringList(), (QStringList{"p", "q"}));
    // The text is a\;b;;c. The escaped semicolon stays inside the first item, and the empty item
    // between the other two is dropped unless true is passed.
    const SimplePropertyValue own(propertyClass.get(), QStringLiteral("a\\;b;;c"));
    QCOMPARE(own.toStringList(), (QStringList{"a;b", "c"}));
    QCOMPARE(own.toStringList(true), (QStringList{"a;b", "", "c"}));
}

void tst_PropertyValue::toFont()
{
    QFont fallback(QStringLiteral("Fallback Sans"), 17);
    const auto noDefault = makeClass(12);
    // The fallback is returned only because both the value's text and the class default are empty.
    const SimplePropertyValue empty(noDefault.get(), QString());
    QCOMPARE(empty.toFont(fallback), fallback);

    // Size 9 and bold differ from the fallback's 17 and normal weight, so returning the fallback
    // by mistake would be noticed.
    QFont stored(QStringLiteral("Stored Mono"), 9);
    stored.setBold(true);
    const SimplePropertyValue own(noDefault.get(), stored.toString());
    const QFont read = own.toFont(fallback);
    QCOMPARE(read.family(), stored.family());
    QCOMPARE(read.pointSize(), 9);
    QVERIFY(read.bold());

    // A class default wins over the fallback that the caller passes.
    const auto withDefault = makeClass(12, stored.toString());
    const SimplePropertyValue fromDefault(withDefault.get(), QString());
    QCOMPARE(fromDefault.toFont(fallback).family(), stored.family());
}

void tst_PropertyValue::toRect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("rect");

    // The text holds x, y, width and height, while QRect's corners are inclusive: right is 10 + 30
    // - 1 = 39 and bottom is 20 + 40 - 1 = 59.
    QTest::newRow("four numbers") << "10,20,30,40" << QRect(QPoint(10, 20), QPoint(39, 59));
    QTest::newRow("negative place") << "-5,-6,7,8" << QRect(-5, -6, 7, 8);
    QTest::newRow("three parts") << "10,20,30" << QRect();
    QTest::newRow("empty part") << "10,,30,40" << QRect();
    // Four parts are left if the empty one is skipped, so this row fails if empty parts are
    // dropped before the parts are counted.
    QTest::newRow("empty part among five") << "1,,2,3,4" << QRect();
    QTest::newRow("hex is not decimal") << "0x10,2,3,4" << QRect();
    QTest::newRow("null") << QString() << QRect();
}

void tst_PropertyValue::toRect()
{
    QFETCH(QString, text);
    QFETCH(QRect, rect);
    // The default is never used for rectangles.
    const auto propertyClass = makeClass(4, QStringLiteral("1,2,3,4"));
    SimplePropertyValue value(propertyClass.get(), text);
    QCOMPARE(value.toRect(), rect);
    // Rows with unreadable text expect a null rectangle and have nothing to write back. For the
    // others, setRect() must produce the very text that was read.
    if (!rect.isNull()) {
        value.setRect(rect);
        QCOMPARE(value.value(), text);
    }
}

void tst_PropertyValue::formatHexValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<uint>("maximum");
    QTest::addColumn<QString>("text");

    // The maximum sets the least number of digits: 0xFFFF has four, so ff is padded to 00ff.
    QTest::newRow("four digits") << 255 << 0xFFFFu << "0x00ff";
    QTest::newRow("maximum 0") << 255 << 0u << "0xff";
    // The width is only a minimum. The value needs five digits where the maximum has one, and all
    // five are written.
    QTest::newRow("never cut") << 0x12345 << 0xFu << "0x12345";
    // A negative number is written as its unsigned 32-bit pattern, here eight digits although the
    // maximum asks for four.
    QTest::newRow("minus one") << -1 << 0xFFFFu << "0xffffffff";
    QTest::newRow("maximum 0x10 is two digits") << 1 << 0x10u << "0x01";
    // This row and the next sit on either side of the step from seven to eight digits.
    QTest::newRow("maximum 0xfffffff is seven") << 1 << 0xFFFFFFFu << "0x0000001";
    QTest::newRow("maximum 0x10000000 is eight") << 1 << 0x10000000u << "0x00000001";
    QTest::newRow("largest maximum") << 0 << 0xFFFFFFFFu << "0x00000000";
}

void tst_PropertyValue::formatHexValue()
{
    QFETCH(int, value);
    QFETCH(uint, maximum);
    QFETCH(QString, text);
    // The leading :: is needed because the test method of the same name hides the free function
    // inside this class.
    QCOMPARE(::formatHexValue(value, maximum), text);
}

void tst_PropertyValue::setIntStoresByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("stored");

    QTest::newRow("enumeration") << 10 << 0 << 2 << "c";
    QTest::newRow("boolean") << 0 << 0 << 1 << "Yes";
    // An index outside the list clears the text: the "before" stored at the start is replaced by
    // an empty string.
    QTest::newRow("enumeration out of range") << 10 << 0 << 5 << "";
    QTest::newRow("enumeration negative") << 10 << 0 << -1 << "";
    QTest::newRow("hexadecimal") << 2 << 0xFFFF << 255 << "0x00ff";
    // The range of this row is 0 to 0, as it is for the ranged integer below, yet -7 and 12 are
    // stored unchanged. Setting a number does not clamp it.
    QTest::newRow("integer") << 1 << 0 << -7 << "-7";
    QTest::newRow("ranged integer") << 3 << 0 << 12 << "12";
    QTest::newRow("string is left alone") << 4 << 0 << 3 << "before";
}

void tst_PropertyValue::setIntStoresByType()
{
    QFETCH(int, type);
    QFETCH(int, maximum);
    QFETCH(int, number);
    QFETCH(QString, stored);
    // Type 0 gets no names so that the built-in Yes is what index 1 stores; with the list, names
    // such as "b" would come into play.
    auto propertyClass
            = makeClass(type, QString(), type == 0 ? QStringList() : QStringList{"a", "b", "c"});
    // The maximum reaches the hexadecimal row through the class: 0xFFFF is what makes 255 come out
    // as 0x00ff. It must be set before the value is written.
    propertyClass->setRange(0, maximum);
    // Starting from a text that no other row expects separates a value left alone from one that
    // was cleared.
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("before"));
    value.setValue(number);
    QCOMPARE(value.value(), stored);
}

void tst_PropertyValue::outOfRangeEnumerationWarnsOnlyWithWarningBit()
{
    const auto propertyClass = makeClass(10, QString(), QStringList{"a", "b", "c"});
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("a"));
    m_trace->take();

    // Bit 0x1 lets errors through and bit 0x2 warnings. Without the warning bit the value is still
    // cleared, but nothing is traced.
    traceLevelMask = 0x1; // errors only
    value.setValue(5);
    QCOMPARE(value.value(), QString());
    QCOMPARE(m_trace->take(), QString());

    traceLevelMask = 0x2;
    // Puts a valid text back, so that the second clearing can be seen too.
    value.setValue(QStringLiteral("a"));
    value.setValue(5);
    // Reset before the checks, since a failing QCOMPARE returns at once and would leave tracing on
    // for the tests that follow.
    traceLevelMask = 0;
    QCOMPARE(value.value(), QString());
    QCOMPARE(m_trace->take(),
             QStringLiteral("warning: PropertyValue::setValue(int): Setting an enumeration to a "
                            "value which isn't in its enumerates\n"
                            "warning: --- setting Test/Value to 5\n"));
}

void tst_PropertyValue::setBoolOnOtherTypeWarnsAndStores()
{
    const auto integer = makeClass(1);
    SimplePropertyValue value(integer.get(), QString());
    m_trace->take();
    traceLevelMask = 0x2;
    // The call goes through setValue(int), as the trace shows, so true becomes 1 and is stored as
    // "1" in spite of the warning.
    value.setBool(true);
    traceLevelMask = 0;
    QCOMPARE(value.value(), QStringLiteral("1"));
    QCOMPARE(m_trace->take(),
             QStringLiteral("warning: PropertyValue::setValue(int): Setting a non-Boolean "
                            "property\n"));

    const auto boolean = makeClass(0);
    SimplePropertyValue flag(boolean.get(), QString());
    traceLevelMask = 0x2;
    // For a Boolean class, false becomes index 0 and is stored as "No", without a warning.
    flag.setBool(false);
    traceLevelMask = 0;
    QCOMPARE(flag.value(), QStringLiteral("No"));
    QCOMPARE(m_trace->take(), QString());
}

void tst_PropertyValue::simpleValueIsReadOnlyAndClones()
{
    const auto propertyClass = makeClass(4);
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("text"));
    QVERIFY(value.isReadOnly());
    QVERIFY(value.isOwnedByList());
    QVERIFY(value.isInherited());
    // The caller owns the clone. It shares the class pointer with the original but has a text of
    // its own.
    const std::unique_ptr<PropertyValue> copy(value.clone());
    QVERIFY(copy.get() != &value);
    QCOMPARE(copy->value(), QStringLiteral("text"));
    QCOMPARE(copy->propertyClass(), propertyClass.get());
    // Being read-only is something for callers to ask about; setValue() itself still changes the
    // text.
    copy->setValue(QStringLiteral("changed"));
    QCOMPARE(value.value(), QStringLiteral("text"));
}

void tst_PropertyValue::breakpointValueWritesItsOwner()
{
    // Records each write as name=text, so the test sees both how many writes arrived and what they
    // held.
    struct Owner : BreakpointPropertyOwner
    {
        void setBreakpointProperty(const PropertyClass *propertyClass, const QString &text) override
        {
            written << propertyClass->name() + '=' + text;
        }
        QStringList written;
    } owner;
    const auto propertyClass = makeClass(1);
    // The last argument makes the value read-only, as the final check of this test shows with
    // true.
    BreakpointPropertyValue value(&owner, propertyClass.get(), QStringLiteral("3"), false);
    QVERIFY(owner.written.isEmpty()); // the text given at construction is the breakpoint's own
    QVERIFY(!value.isReadOnly());
    QVERIFY(value.isOwnedByList());
    // This kind cannot be cloned and returns null, so code that clones values of unknown kind has
    // to test the result.
    QVERIFY(!value.clone());
    value.setValue(7);
    QCOMPARE(value.value(), QStringLiteral("7"));
    QCOMPARE(owner.written, QStringList{"Test/Value=7"});
    QVERIFY(BreakpointPropertyValue(&owner, propertyClass.get(), {}, true).isReadOnly());
}

void tst_PropertyValue::listDeletesOnlyWhatItOwns()
{
    // Both classes have the same name, yet the list takes a value of each: duplicates are found by
    // the class object, not by its name.
    const auto first = makeClass(4);
    const auto second = makeClass(4);
    bool ownedDeleted = false;
    bool outsideDeleted = false;
    auto outside = std::make_unique<OutsideValue>(second.get(), &outsideDeleted);
    {
        // The inner block ends the list's life before the flags are read.
        PropertyValueList list;
        QVERIFY(list.appendUnique(new CountedValue(first.get(), &ownedDeleted)));
        QVERIFY(list.appendUnique(outside.get()));
        QCOMPARE(list.count(), 2u);
    }
    QVERIFY(ownedDeleted);
    QVERIFY(!outsideDeleted);
    // Shows that the flag does work, so the false read above was not just a flag that is never
    // set.
    outside.reset();
    QVERIFY(outsideDeleted);
}

void tst_PropertyValue::appendUnique()
{
    const auto propertyClass = makeClass(4);
    PropertyValueList list;
    QVERIFY(list.appendUnique(new SimplePropertyValue(propertyClass.get(), QStringLiteral("1"))));
    bool deleted = false;
    // A refused value stays with the caller, so the unique_ptr still has to free it. The flag is
    // declared first because the destructor writes to it.
    auto again = std::make_unique<CountedValue>(propertyClass.get(), &deleted);
    QVERIFY(!list.appendUnique(again.get()));
    QCOMPARE(list.count(), 1u);
    QVERIFY(!deleted); // still the caller's

    m_trace->take();
    traceLevelMask = 0x1;
    QVERIFY(!list.appendUnique(nullptr));
    // May live on the stack only because the list refuses it; an accepted value of this kind would
    // be deleted by the list.
    SimplePropertyValue classless(nullptr, QString());
    QVERIFY(!list.appendUnique(&classless));
    traceLevelMask = 0;
    QCOMPARE(list.count(), 1u);
    QCOMPARE(m_trace->take(),
             QStringLiteral("error: Bad property value in PropertyValueList::appendUnique\n"
                            "error: Bad property value in PropertyValueList::appendUnique\n"));
}

void tst_PropertyValue::sortOrdersByClassName()
{
    // Declared before the list, so the values go before the classes they point to. The unique_ptr
    // keeps each class at a fixed address while the vector grows.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    PropertyValueList list;
    for (const char *name : {"b", "B", "a", "ab"}) {
        classes.push_back(std::make_unique<PropertyClass>(QString::fromLatin1(name),
                                                          QString(),
                                                          QString(),
                                                          QString(),
                                                          QString(),
                                                          QString(),
                                                          4));
        list.appendUnique(new SimplePropertyValue(classes.back().get(), QString()));
    }
    list.sort();
    QStringList names;
    for (PropertyValue *value : list.toList())
        names << value->propertyClass()->name();
    // Names are ordered by character code, so capital B (66) comes before a (97), and "a" comes
    // before the longer "ab".
    QCOMPARE(names, (QStringList{"B", "a", "ab", "b"}));
}

QTEST_GUILESS_MAIN(tst_PropertyValue)
#include "tst_propertyvalue.moc"
