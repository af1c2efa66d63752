// The debugger-value builder for page scripts, driven as the debugger back end drives it:
// scalars of every kind, structures and arrays nested in each other, several top-level values,
// an unfinished walk, and the display modes that make the back end send texts.
#include "script/bindings/qvariantbuilder.h"
#include "script/expressions/expressionvalue.h"
#include "testregistry.h"

#include <QTest>

// Feeds the builder hand-written sequences of begin, value and end calls and compares the QVariant
// it assembles. A scalar becomes a plain value, a structure a map keyed by member name, and an
// array a list in order of arrival. Begin and end calls have to nest, because a value goes into
// the innermost aggregate still open. The result can be asked for at any point of the walk. The
// display mode questions are checked apart from that, as they need no walk.
Q_DECLARE_METATYPE(ExpressionValue)

class tst_QVariantBuilder : public QObject
{
    Q_OBJECT

private slots:
    void scalars_data();
    void scalars();
    void structureWithMembers();
    void arrayOfInts();
    void nestedAggregatesKeepTheirMembers();
    void severalTopLevelValues();
    void unfinishedWalk();
    void nothingReported();
    void displayModes_data();
    void displayModes();
};

namespace {

// Fills the text parameters whose content plays no part in the expected results.
const QString none;

void addValue(QVariantBuilder &builder, const QString &name, const ExpressionValue &value)
{
    builder.addValue(name, name, value, none, none);
}

// An aggregate has no scalar of its own, so an empty ExpressionValue is passed. Each call needs a
// matching endStructure, or the values that follow become members of this structure.
void beginStructure(QVariantBuilder &builder, const QString &name)
{
    builder.beginStructure(name, name, ExpressionValue(), none, none, 0);
}

void beginArray(QVariantBuilder &builder, const QString &name)
{
    builder.beginArray(name, name, ExpressionValue(), none, none, 0);
}

} // namespace

void tst_QVariantBuilder::scalars_data()
{
    // Storing this type in a test table goes through the meta-type system, which is what
    // Q_DECLARE_METATYPE above is for.
    QTest::addColumn<ExpressionValue>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("expected");
    // A signed value is expected as a 64-bit LongLong, although it was made with 4 as its second
    // argument.
    QTest::newRow("int") << ExpressionValue::fromSigned(-5, 4) << int(QMetaType::LongLong)
                         << QVariant(qint64(-5));
    // The largest 64-bit unsigned number, 18446744073709551615, does not fit a signed one and
    // would turn into -1 there. It shows that unsigned values keep their own type.
    QTest::newRow("unsigned") << ExpressionValue::fromUnsigned(0xFFFFFFFFFFFFFFFFull)
                              << int(QMetaType::ULongLong)
                              << QVariant(quint64(0xFFFFFFFFFFFFFFFFull));
    QTest::newRow("double") << ExpressionValue::fromDouble(2.5) << int(QMetaType::Double)
                            << QVariant(2.5);
    QTest::newRow("bool") << ExpressionValue::fromBool(true) << int(QMetaType::Bool)
                          << QVariant(true);
    // U+20AC does not exist in Latin-1, so a conversion through that encoding would lose it even
    // if U+00E9 came through.
    QTest::newRow("text") << ExpressionValue::fromString(QStringLiteral("h\u00e9") + QChar(0x20AC))
                          << int(QMetaType::QString)
                          << QVariant(QStringLiteral("h\u00e9") + QChar(0x20AC));
    // An empty ExpressionValue gives an invalid QVariant, not a zero or an empty text.
    QTest::newRow("none") << ExpressionValue() << int(QMetaType::UnknownType) << QVariant();
}

void tst_QVariantBuilder::scalars()
{
    QFETCH(ExpressionValue, value);
    QFETCH(int, type);
    QFETCH(QVariant, expected);
    QVariantBuilder builder;
    builder.setContext(DebugContext());
    addValue(builder, QStringLiteral("x"), value);
    const QVariant result = builder.result();
    // The type is checked by itself because QVariant comparison converts between number types: a
    // qint64 1 and an int 1 compare equal.
    QCOMPARE(int(result.userType()), type);
    QCOMPARE(result, expected);
}

void tst_QVariantBuilder::structureWithMembers()
{
    QVariantBuilder builder;
    beginStructure(builder, QStringLiteral("s"));
    addValue(builder, QStringLiteral("a"), ExpressionValue::fromSigned(1));
    addValue(builder, QStringLiteral("b"), ExpressionValue::fromDouble(0.5));
    builder.endStructure(nullptr);
    // With a single top-level structure the result is its member map itself. The name "s" appears
    // nowhere in it.
    const QVariantMap expected{{QStringLiteral("a"), qint64(1)}, {QStringLiteral("b"), 0.5}};
    QCOMPARE(builder.result(), QVariant(expected));
}

void tst_QVariantBuilder::arrayOfInts()
{
    QVariantBuilder builder;
    beginArray(builder, QStringLiteral("a"));
    // The names "[0]" to "[2]" do not reach the result; the order of the calls gives the
    // positions. The values are 0, 10 and 20.
    for (int i = 0; i < 3; ++i)
        addValue(builder, QStringLiteral("[%1]").arg(i), ExpressionValue::fromSigned(i * 10));
    builder.endArray(nullptr);
    QCOMPARE(builder.result(), QVariant(QVariantList{qint64(0), qint64(10), qint64(20)}));
}

// struct { int n; struct { int x; int y[2]; } s; struct {} e; int after; }
void tst_QVariantBuilder::nestedAggregatesKeepTheirMembers()
{
    QVariantBuilder builder;
    beginStructure(builder, QStringLiteral("v"));
    addValue(builder, QStringLiteral("n"), ExpressionValue::fromSigned(1));
    beginStructure(builder, QStringLiteral("s"));
    addValue(builder, QStringLiteral("x"), ExpressionValue::fromSigned(2));
    beginArray(builder, QStringLiteral("y"));
    addValue(builder, QStringLiteral("[0]"), ExpressionValue::fromSigned(3));
    addValue(builder, QStringLiteral("[1]"), ExpressionValue::fromSigned(4));
    builder.endArray(nullptr);
    builder.endStructure(nullptr);
    // A structure without members has to appear as an empty map, not vanish or become an invalid
    // value.
    beginStructure(builder, QStringLiteral("e"));
    builder.endStructure(nullptr);
    // Comes after two closed structures, so it must land next to "n" in the outer map. Found
    // inside "s" or "e", it would mean that an end call did not return to the enclosing level.
    addValue(builder, QStringLiteral("after"), ExpressionValue::fromUnsigned(5));
    builder.endStructure(nullptr);
    // An end without a begin changes nothing.
    builder.endStructure(nullptr);

    const QVariantMap inner{{QStringLiteral("x"), qint64(2)},
                            {QStringLiteral("y"), QVariantList{qint64(3), qint64(4)}}};
    const QVariantMap expected{{QStringLiteral("n"), qint64(1)},
                               {QStringLiteral("s"), inner},
                               {QStringLiteral("e"), QVariantMap()},
                               {QStringLiteral("after"), quint64(5)}};
    QCOMPARE(builder.result(), QVariant(expected));
}

void tst_QVariantBuilder::severalTopLevelValues()
{
    QVariantBuilder builder;
    addValue(builder, QStringLiteral("a"), ExpressionValue::fromSigned(1));
    addValue(builder, QStringLiteral("b"), ExpressionValue::fromSigned(2));
    beginArray(builder, QStringLiteral("c"));
    addValue(builder, QStringLiteral("[0]"), ExpressionValue::fromBool(false));
    builder.endArray(nullptr);
    // With more than one top-level value the names are needed to tell them apart, so the result is
    // a map by name. A lone value, as in scalars, comes back without that wrapping.
    const QVariantMap expected{{QStringLiteral("a"), qint64(1)},
                               {QStringLiteral("b"), qint64(2)},
                               {QStringLiteral("c"), QVariantList{false}}};
    QCOMPARE(builder.result(), QVariant(expected));
}

void tst_QVariantBuilder::unfinishedWalk()
{
    QVariantBuilder builder;
    beginStructure(builder, QStringLiteral("s"));
    addValue(builder, QStringLiteral("a"), ExpressionValue::fromSigned(1));
    beginArray(builder, QStringLiteral("l"));
    addValue(builder, QStringLiteral("[0]"), ExpressionValue::fromSigned(2));
    // Two levels are still open here. The unfinished list already shows up under its name in the
    // unfinished structure, with the one element reported so far.
    const QVariantMap expected{{QStringLiteral("a"), qint64(1)},
                               {QStringLiteral("l"), QVariantList{qint64(2)}}};
    QCOMPARE(builder.result(), QVariant(expected));
    // Asking does not close anything: the walk goes on.
    addValue(builder, QStringLiteral("[1]"), ExpressionValue::fromSigned(3));
    builder.endArray(nullptr);
    builder.endStructure(nullptr);
    // Two elements mean that the later value joined the same list. Had result() closed the array
    // or emptied the builder, the size would differ.
    QCOMPARE(builder.result().toMap().value(QStringLiteral("l")).toList().size(), 2);
}

void tst_QVariantBuilder::nothingReported()
{
    QVariantBuilder builder;
    // Clearing a builder that has received nothing is allowed, and the result is still an invalid
    // QVariant.
    builder.clear();
    QVERIFY(!builder.result().isValid());
    QVERIFY(!builder.displayTemplate(QStringLiteral("p")));
    QVERIFY(!builder.showMemberFunctions());
}

void tst_QVariantBuilder::displayModes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<uint>("pointer");
    QTest::addColumn<int>("pointerMode");
    QTest::addColumn<int>("arrayMode");
    // The modes go through the table as int, so the enumeration needs no meta-type declaration.
    const int defaultMode = int(VariableDisplayMode::Default);
    const int arrayMode = int(VariableDisplayMode::Array);
    const int stringMode = int(VariableDisplayMode::String);
    QTest::newRow("char") << QStringLiteral("char") << 0x1000u << stringMode << stringMode;
    QTest::newRow("const char") << QStringLiteral("const char") << 0x1000u << stringMode
                                << stringMode;
    // A null pointer has no text to show, so it falls back to the default mode. The array question
    // is asked without an address, so for char it still answers String.
    QTest::newRow("null char pointer") << QStringLiteral("char") << 0u << defaultMode << stringMode;
    QTest::newRow("int") << QStringLiteral("int") << 0x1000u << defaultMode << arrayMode;
    // Only plain char counts as text, with or without const. unsigned char is treated like int:
    // default mode for a pointer, element by element for an array.
    QTest::newRow("unsigned char")
            << QStringLiteral("unsigned char") << 0x1000u << defaultMode << arrayMode;
}

void tst_QVariantBuilder::displayModes()
{
    QFETCH(QString, type);
    QFETCH(uint, pointer);
    QFETCH(int, pointerMode);
    QFETCH(int, arrayMode);
    QVariantBuilder builder;
    int pointerCount = 7;
    QCOMPARE(int(builder.pointerDisplayMode(QStringLiteral("p"), type, pointer, pointerCount)),
             pointerMode);
    unsigned arrayCount = 9;
    QCOMPARE(int(builder.arrayDisplayMode(QStringLiteral("a"), type, arrayCount)), arrayMode);
    // The counts were handed over as variables, and the builder must leave both as they were: it
    // chooses a mode but does not change how many elements are asked for.
    QCOMPARE(pointerCount, 7);
    QCOMPARE(arrayCount, 9u);
}

QTEST_GUILESS_MAIN(tst_QVariantBuilder)
#include "tst_qvariantbuilder.moc"
