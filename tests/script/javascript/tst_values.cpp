// The data of the JavaScript engine: interned strings, property tables, the object pool and
// its collector, error objects and native functions.
#include "script/javascript/esclass.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"
#include "testregistry.h"

#include <QTest>

#include <memory>

// Checks the data layer of the engine directly through its C++ interface, with no script being
// compiled. Each test gets a freshly initialised ESContext, so objects, prototypes and the current
// source line don't carry over, while the table of interned strings belongs to the process and
// outlives every context. The tests mostly create objects, change them through the property
// functions and then look both at what those functions return and at the raw fields of the object.
// Objects are held by plain pointers, which don't keep them alive: a test that runs the collector
// must make them reachable or root them.
class tst_Values : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void internGivesOneRecordPerText();
    void indexNamesAreTheInternedDecimalTexts();
    void ownEntryHidesPrototypeUntilDeleted();
    void readOnlyAndDontDeleteEntriesStay();
    void deletedEntryKeepsItsPlace();
    void propertyTableGrowsInStepsOfFifty();
    void isPrototypeOfSkipsTheObjectItself();
    void errorObjectsTakeTheirKindsPrototype();
    void nativeFunctionCarriesLengthAndHelp();
    void thrownErrorsCarryWhereTheyHappened();
    void primitivesWrapAndUnwrap();
    void toObjectRefusesUndefinedAndNull();
    void intArrayRefusesWhatIsNoArrayOrTooLong();
    void poolHandsOutObjectsSixtyFourAtATime();
    void poolReusesDroppedObjects();
    void collectorKeepsWhatIsReachable();

private:
    // Equal texts give the same record, so the tests can compare names by pointer.
    ESString *name(const char *text) { return internString(QString::fromLatin1(text)); }
    QString errorMessage(const ESException &e);

    std::unique_ptr<ESContext> m_context;
};

// Qt Test calls this before each test function, not once for the class.
void tst_Values::init()
{
    m_context = std::make_unique<ESContext>();
    m_context->initialise();
}

// Ends the old context before the next init() builds one. Without this, make_unique would create
// the new context while the old one still existed.
void tst_Values::cleanup()
{
    m_context.reset();
}

QString tst_Values::errorMessage(const ESException &e)
{
    const ESValue value = e.value();
    // A thrown value need not be an object. The marker text makes a comparison fail readably
    // instead of following an object pointer that isn't there.
    if (!value.isObject())
        return QStringLiteral("<not an object>");
    return getProperty(m_context.get(), value.object, name("message")).stringText();
}

void tst_Values::internGivesOneRecordPerText()
{
    // The table is shared by the whole process, so only relative indexes are certain.
    const QString text = QStringLiteral("intern-test-%1").arg(quintptr(this));
    // The address of the test object in the text serves to make it new to the table. If it had
    // been interned before, the index check below would fail, because new records get the current
    // count as their index.
    const int before = internedStringCount();
    ESString *first = internString(text);
    QCOMPARE(first->index, before);
    QCOMPARE(first->text, text);
    QCOMPARE(internString(QString(text)), first);
    QCOMPARE(stringAt(first->index), first);
    // Getting the very next index also proves that interning the same text again above added no
    // record.
    ESString *second = internString(text + QLatin1Char('x'));
    QCOMPARE(second->index, first->index + 1);
    QVERIFY(second != first);
    // Indexes run from 0 to the count minus one. One step outside at either end gives null.
    QCOMPARE(stringAt(-1), nullptr);
    QCOMPARE(stringAt(internedStringCount()), nullptr);
}

void tst_Values::indexNamesAreTheInternedDecimalTexts()
{
    // Pointers are compared here, so it isn't enough for indexName to return an equal text: it
    // must return the very record that internString gives.
    QCOMPARE(indexName(0), name("0"));
    QCOMPARE(indexName(1023), name("1023"));
    QCOMPARE(indexName(1024), name("1024"));
    // This is the largest 32-bit unsigned value. Passing through a signed type on the way would
    // turn it into "-1".
    QCOMPARE(indexName(4294967295u), name("4294967295"));
}

void tst_Values::ownEntryHidesPrototypeUntilDeleted()
{
    ESContext *c = m_context.get();
    ESObject *proto = c->newObjectWith(c->objectPrototype(), c->objectClass());
    ESObject *object = c->newObjectWith(proto, c->objectClass());
    // Only the prototype has the entry, so getProperty and hasProperty have to follow the chain to
    // see it, while hasOwnProperty stops at the object.
    putProperty(c, proto, name("x"), ESValue::fromNumber(1));
    QCOMPARE(getProperty(c, object, name("x")).number, 1.0);
    QVERIFY(hasProperty(object, name("x")));
    QVERIFY(!hasOwnProperty(object, name("x")));

    // Writing through the child creates an entry of its own and leaves the prototype at 1.
    // Otherwise one object could change a value for all that share the prototype.
    putProperty(c, object, name("x"), ESValue::fromNumber(2));
    QVERIFY(hasOwnProperty(object, name("x")));
    QCOMPARE(getProperty(c, object, name("x")).number, 2.0);
    QCOMPARE(getProperty(c, proto, name("x")).number, 1.0);

    // Deleting touches only the object's own entry, so the value 1 of the prototype shows through
    // again.
    QVERIFY(deleteOwnProperty(object, name("x")));
    QCOMPARE(getProperty(c, object, name("x")).number, 1.0);
    QVERIFY(getProperty(c, object, name("never-set")).isUndefined());
}

void tst_Values::readOnlyAndDontDeleteEntriesStay()
{
    ESContext *c = m_context.get();
    ESObject *object = c->newObjectWith(c->objectPrototype(), c->objectClass());
    // The entry is appended directly because putProperty takes no attributes.
    object->appendProperty(name("fixed"), ReadOnly | DontDelete, ESValue::fromNumber(7));
    // Writing to a read-only entry is ignored without an exception, so a caller learns of it only
    // by reading the value back.
    putProperty(c, object, name("fixed"), ESValue::fromNumber(8));
    QCOMPARE(getProperty(c, object, name("fixed")).number, 7.0);
    QVERIFY(!deleteOwnProperty(object, name("fixed")));
    QCOMPARE(getProperty(c, object, name("fixed")).number, 7.0);
    // The result tells whether the name is free of an own entry afterwards, not whether something
    // was removed: an absent name gives true.
    QVERIFY(deleteOwnProperty(object, name("absent")));

    object->appendProperty(name("hidden"), DontEnum, ESValue::fromNumber(1));
    putProperty(c, object, name("shown"), ESValue::fromNumber(1));
    QVERIFY(!isEnumerableOwn(object, name("hidden")));
    QVERIFY(isEnumerableOwn(object, name("shown")));
    // False covers two cases here: an entry marked DontEnum and no entry at all.
    QVERIFY(!isEnumerableOwn(object, name("absent")));
}

void tst_Values::deletedEntryKeepsItsPlace()
{
    ESContext *c = m_context.get();
    ESObject *object = c->newObjectWith(c->objectPrototype(), c->objectClass());
    putProperty(c, object, name("a"), ESValue::fromNumber(1));
    putProperty(c, object, name("b"), ESValue::fromNumber(2));
    QVERIFY(deleteOwnProperty(object, name("a")));
    // Deletion empties the slot instead of closing the gap, so the size stays 2 and b keeps index
    // 1. Code that walks the table must therefore expect null names.
    QCOMPARE(object->properties.size(), size_t(2));
    QCOMPARE(object->properties[0].name, nullptr);
    QVERIFY(object->properties[0].value.isUndefined());

    // The name comes back at the end, at index 2, and the emptied slot 0 is not filled again. The
    // order of the table is thus the order in which the present entries were added.
    putProperty(c, object, name("a"), ESValue::fromNumber(3));
    QCOMPARE(object->properties.size(), size_t(3));
    QCOMPARE(object->properties[0].name, nullptr);
    QCOMPARE(object->properties[2].name, name("a"));
    QCOMPARE(getProperty(c, object, name("a")).number, 3.0);
}

void tst_Values::propertyTableGrowsInStepsOfFifty()
{
    ESContext *c = m_context.get();
    ESObject *object = c->newObjectWith(c->objectPrototype(), c->objectClass());
    // The first entry already reserves room for 50. The loop then adds the indexes 1 to 49, which
    // fills the table exactly without growing it.
    putIndex(c, object, 0, ESValue::fromNumber(0));
    QCOMPARE(object->properties.capacity(), size_t(50));
    for (quint32 i = 1; i < 50; ++i)
        putIndex(c, object, i, ESValue::fromNumber(i));
    QCOMPARE(object->properties.capacity(), size_t(50));
    // The 51st entry is the first that doesn't fit, and the capacity rises by 50 to 100.
    putIndex(c, object, 50, ESValue::fromNumber(50));
    QCOMPARE(object->properties.capacity(), size_t(100));
    // Reads back all 51 entries, since those stored before the table grew must have survived the
    // move.
    for (quint32 i = 0; i <= 50; ++i)
        QCOMPARE(getProperty(c, object, indexName(i)).number, double(i));
}

void tst_Values::isPrototypeOfSkipsTheObjectItself()
{
    ESContext *c = m_context.get();
    ESObject *o = c->newObjectWith(c->objectPrototype(), c->objectClass());
    ESObject *child = c->newObjectWith(o, c->objectClass());
    ESObject *grandChild = c->newObjectWith(child, c->objectClass());
    // The search starts at the prototype of the value, so an object is not its own prototype,
    // while the grandchild two links down still counts.
    QVERIFY(!isPrototypeOf(o, ESValue::fromObject(o)));
    QVERIFY(isPrototypeOf(o, ESValue::fromObject(child)));
    QVERIFY(isPrototypeOf(o, ESValue::fromObject(grandChild)));
    QVERIFY(!isPrototypeOf(child, ESValue::fromObject(o)));
    // A value that is no object gives false and not an exception.
    QVERIFY(!isPrototypeOf(o, ESValue::fromNumber(1)));
}

void tst_Values::errorObjectsTakeTheirKindsPrototype()
{
    ESContext *c = m_context.get();
    ESNativeError *typeError = c->typeErrorClass();
    const ESValue argument = ESValue::fromString(QStringLiteral("bad"));
    ESObject *error = c->construct(typeError->constructorObject(), 1, &argument);
    // The kinds of error differ by their prototype, while the class of the object is the one
    // shared by all errors. Code that wants to know the kind has to look at the prototype chain.
    QCOMPARE(error->prototype, typeError->prototypeObject());
    QCOMPARE(error->objectClass, static_cast<ESClass *>(c->errorClass()));
    QVERIFY(hasOwnProperty(error, name("message")));
    QCOMPARE(getProperty(c, error, name("message")).stringText(), QStringLiteral("bad"));
    QCOMPARE(getProperty(c, error, name("name")).stringText(), QStringLiteral("TypeError"));
    QVERIFY(isPrototypeOf(c->errorClass()->prototypeObject(), ESValue::fromObject(error)));

    // Without an argument the object gets no message of its own, yet reading one still gives an
    // empty string from the prototype chain and not undefined.
    ESObject *plain = c->construct(c->errorClass()->constructorObject(), 0, nullptr);
    QVERIFY(!hasOwnProperty(plain, name("message")));
    QCOMPARE(getProperty(c, plain, name("message")).type, int(ESStringType));
    QCOMPARE(getProperty(c, plain, name("message")).stringText(), QString());
    QCOMPARE(getProperty(c, plain, name("name")).stringText(), QStringLiteral("Error"));

    // Calling an error constructor as a function makes an error object too.
    ESValue result;
    c->callFunction(
            c->rangeErrorClass()->constructorObject(), c->globalObject(), 1, &argument, result);
    QVERIFY(result.isObject());
    QCOMPARE(result.object->prototype, c->rangeErrorClass()->prototypeObject());

    // Every kind is bound on the global object, and its constructor links back.
    for (const char *kind :
         {"Error", "RangeError", "ReferenceError", "SyntaxError", "TypeError", "EvalError"}) {
        // Follows the links from the constructor to its prototype and back, which must end at the
        // same object.
        const ESValue constructor = getProperty(c, c->globalObject(), name(kind));
        QVERIFY2(constructor.isObject(), kind);
        const ESValue proto = getProperty(c, constructor.object, name("prototype"));
        QCOMPARE(getProperty(c, proto.object, name("constructor")).object, constructor.object);
    }
}

void tst_Values::nativeFunctionCarriesLengthAndHelp()
{
    ESContext *c = m_context.get();
    ESObject *host = c->newObjectWith(c->objectPrototype(), c->objectClass());
    ESClass hostClass("Object");
    // The specification gives, in order, the name bound on the host, the full name kept in the
    // function's value, the number of parameters and the native id. The checks below look up each
    // of them, and without a help text no help entry is made.
    ESObject *plain = defineNativeFunction(
            c,
            host,
            ESNativeFunctionSpec(QStringLiteral("clear"), QStringLiteral("Debug.clear"), 2, 7),
            c->functionPrototype(),
            &hostClass);
    QCOMPARE(getProperty(c, host, name("clear")).object, plain);
    QCOMPARE(getProperty(c, plain, name("length")).number, 2.0);
    QVERIFY(!hasOwnProperty(plain, name("help")));
    QCOMPARE(plain->nativeId, 7);
    QCOMPARE(plain->value.stringText(), QStringLiteral("Debug.clear"));
    QCOMPARE(plain->callRecord->parameterCount, 2);
    // A native defined this way can be called but has no record for use with new.
    QCOMPARE(plain->constructRecord, nullptr);

    ESObject *helped = defineNativeFunction(c,
                                            host,
                                            ESNativeFunctionSpec(QStringLiteral("log"),
                                                                 QStringLiteral("Debug.log"),
                                                                 1,
                                                                 8,
                                                                 QStringLiteral("Writes.")),
                                            c->functionPrototype(),
                                            &hostClass);
    QCOMPARE(getProperty(c, helped, name("help")).stringText(), QStringLiteral("Writes."));

    // A native called with fewer arguments than its length sees undefined for the rest.
    ESValue result = ESValue::fromNumber(1);
    c->callFunction(plain, c->globalObject(), 0, nullptr, result);
    QVERIFY(result.isUndefined());
}

void tst_Values::thrownErrorsCarryWhereTheyHappened()
{
    ESContext *c = m_context.get();
    try {
        // No source has been set yet, so the error has no place to report and the entries are left
        // out altogether, not filled with empty values.
        c->throwError(c->typeErrorClass(), QStringLiteral("first"));
        QFAIL("no exception");
    } catch (const ESException &e) {
        QCOMPARE(errorMessage(e), QStringLiteral("first"));
        QVERIFY(!hasOwnProperty(e.value().object, name("fileName")));
        QVERIFY(!hasOwnProperty(e.value().object, name("lineNumber")));
    }
    c->setSource(QStringLiteral("script.js"), QStringLiteral("a;\n\nb = c();\n"));
    c->setCurrentLine(3);
    try {
        c->throwError(c->typeErrorClass(), QStringLiteral("second"));
        QFAIL("no exception");
    } catch (const ESException &e) {
        ESObject *error = e.value().object;
        QCOMPARE(getProperty(c, error, name("fileName")).stringText(), QStringLiteral("script.js"));
        QCOMPARE(getProperty(c, error, name("lineNumber")).number, 3.0);
        QCOMPARE(getProperty(c, error, name("sourceLine")).stringText(),
                 QStringLiteral("b = c();"));
    }
    c->setCurrentLine(9);
    try {
        c->throwError(c->errorClass(), QStringLiteral("third"));
        QFAIL("no exception");
    } catch (const ESException &e) {
        QVERIFY(!hasOwnProperty(e.value().object, name("lineNumber")));
    }
}

void tst_Values::primitivesWrapAndUnwrap()
{
    ESContext *c = m_context.get();
    const ESValue number = ESValue::fromNumber(5);
    // makeObject has three cases, all used in this test: a primitive argument is wrapped, an
    // object argument is returned as it is, and no argument gives a plain object.
    ESObject *wrapper = c->makeObject(1, &number);
    QCOMPARE(wrapper->prototype, c->numberPrototype());
    QCOMPARE(wrapper->objectClass, c->numberClass());
    QCOMPARE(c->unwrapPrimitive(ESValue::fromObject(wrapper)).number, 5.0);

    const ESValue text = ESValue::fromString(QStringLiteral("s"));
    const ESValue wrapped = c->wrapPrimitive(text);
    QCOMPARE(wrapped.object->objectClass, c->stringClass());
    // Compares the string pointers, so wrapping and unwrapping must hand back the same record and
    // not just an equal text.
    QCOMPARE(c->unwrapPrimitive(wrapped).string, text.string);

    ESObject *plain = c->makeObject(0, nullptr);
    QCOMPARE(plain->prototype, c->objectPrototype());
    QCOMPARE(c->makeObject(1, &wrapped), wrapped.object);
    // Unwrapping leaves an object that wraps nothing as it is.
    QCOMPARE(c->unwrapPrimitive(ESValue::fromObject(plain)).object, plain);

    ESValue flag = esTrueValue();
    // toObject changes its argument in place: flag goes in as a boolean and comes out as the
    // wrapper. The primitive sits in the wrapper's value field, where true has the number 1.
    c->toObject(flag);
    QCOMPARE(flag.object->objectClass, c->booleanClass());
    QCOMPARE(flag.object->value.type, int(ESBoolean));
    QCOMPARE(flag.object->value.number, 1.0);
}

void tst_Values::toObjectRefusesUndefinedAndNull()
{
    ESContext *c = m_context.get();
    for (const ESValue &v : {ESValue(), ESValue::null()}) {
        try {
            // A copy is needed because toObject writes to its argument, while v is const and is
            // still read below to choose the expected message.
            ESValue copy = v;
            c->toObject(copy);
            QFAIL("no exception");
        } catch (const ESException &e) {
            QCOMPARE(e.value().object->prototype, c->typeErrorClass()->prototypeObject());
            QCOMPARE(errorMessage(e),
                     v.isNull() ? QStringLiteral("can't convert null to an object")
                                : QStringLiteral("can't convert undefined to an object"));
        }
    }
}

void tst_Values::intArrayRefusesWhatIsNoArrayOrTooLong()
{
    ESContext *c = m_context.get();
    // Covers the conversion of elements: 1.9 is cut to 1, -1 keeps its sign, and the string "0x10"
    // is read as hexadecimal and gives 16.
    const ESValue values[] = {ESValue::fromNumber(1.9),
                              ESValue::fromNumber(-1),
                              ESValue::fromString(QStringLiteral("0x10"))};
    ESObject *array = c->newArray(3, values);
    QCOMPARE(c->toIntArray(ESValue::fromObject(array)), (std::vector<qint32>{1, -1, 16}));
    // An empty array is valid and gives an empty vector, unlike a value that is no array.
    QVERIFY(c->toIntArray(ESValue::fromObject(c->newArray(0, nullptr))).empty());

    try {
        c->toIntArray(ESValue::fromNumber(3));
        QFAIL("no exception");
    } catch (const ESException &e) {
        QCOMPARE(errorMessage(e), QStringLiteral("array argument expected"));
    }
    // A script can set any length; four billion elements must not be allocated.
    putProperty(c, array, name("length"), ESValue::fromNumber(4e9));
    // The array still holds just three elements, so the refusal has to go by the length entry,
    // before any memory is reserved for the result.
    try {
        c->toIntArray(ESValue::fromObject(array));
        QFAIL("no exception");
    } catch (const ESException &e) {
        QCOMPARE(errorMessage(e), QStringLiteral("array argument too long"));
    }
}

void tst_Values::poolHandsOutObjectsSixtyFourAtATime()
{
    // Uses a context of its own without calling initialise(), because the prototypes and classes
    // set up there would already have taken objects from the pool.
    ESContext context;
    QCOMPARE(context.pooledObjectCount(), 0);
    ESObject *first = context.newObject();
    // The first request adds a block of 64 objects and hands out one, which leaves 63 free.
    QCOMPARE(context.pooledObjectCount(), 64);
    QCOMPARE(context.freeObjectCount(), 63);
    // A new object starts blank, and a nativeId of -1 marks it as no native function.
    QCOMPARE(first->nativeId, -1);
    QCOMPARE(first->prototype, nullptr);
    QVERIFY(first->value.isUndefined());
    // Uses up the 63 free objects without adding a block. The request after the loop finds none
    // left and brings the total to 128.
    for (int i = 0; i < 63; ++i)
        context.newObject();
    QCOMPARE(context.pooledObjectCount(), 64);
    context.newObject();
    QCOMPARE(context.pooledObjectCount(), 128);
}

void tst_Values::poolReusesDroppedObjects()
{
    ESContext *c = m_context.get();
    const ESValue element = ESValue::fromNumber(1);
    int peak = 0;
    // A long-lived context that makes and drops objects in a loop stays bounded.
    for (int i = 0; i < 200000; ++i) {
        ESObject *array = c->newArray(1, &element);
        putProperty(c, array, name("tag"), ESValue::fromObject(c->newObject()));
        // Nothing but local pointers refers to the array and its tag object, so they may be
        // reclaimed here. Neither is used after this call, and code that needs an object beyond
        // such a point has to root it.
        c->safePoint();
        peak = std::max(peak, c->pooledObjectCount());
    }
    // The loop makes 400,000 objects, two in each turn. A pool that reused none of them would end
    // far above this bound.
    QVERIFY2(peak < 20000, qPrintable(QString::number(peak)));
}

void tst_Values::collectorKeepsWhatIsReachable()
{
    ESContext *c = m_context.get();
    ESObject *kept = c->newObjectWith(c->objectPrototype(), c->objectClass());
    ESObject *inner = c->newObjectWith(c->objectPrototype(), c->objectClass());
    putProperty(c, inner, name("v"), ESValue::fromNumber(42));
    // inner is reachable only in two steps, from the global object to kept and from there to
    // inner, so the collector has to follow property values and not just look at its roots.
    putProperty(c, kept, name("inner"), ESValue::fromObject(inner));
    putProperty(c, c->globalObject(), name("kept"), ESValue::fromObject(kept));
    ESObject *hostHeld = c->newObjectWith(c->objectPrototype(), c->objectClass());
    putProperty(c, hostHeld, name("v"), ESValue::fromNumber(1));
    // No script object refers to this one, so the root is all that keeps it through the
    // collection.
    c->addRoot(hostHeld);
    ESObject *dropped = c->newObjectWith(c->objectPrototype(), c->objectClass());
    putProperty(c, dropped, name("v"), ESValue::fromNumber(2));

    c->collectGarbage();
    QCOMPARE(getProperty(c, inner, name("v")).number, 42.0);
    QCOMPARE(getProperty(c, hostHeld, name("v")).number, 1.0);
    // A reclaimed object is blanked and stays in the pool, which is why the old pointer can still
    // be read. No object may be created between the collection and these checks, since it could
    // take over the slot.
    QVERIFY(dropped->properties.empty());
    QCOMPARE(dropped->prototype, nullptr);
    // Error kinds keep working although nothing but their classes refers to them once
    // their global names are gone.
    QVERIFY(deleteOwnProperty(c->globalObject(), name("TypeError")));
    c->collectGarbage();
    try {
        c->throwError(c->typeErrorClass(), QStringLiteral("still here"));
    } catch (const ESException &e) {
        QCOMPARE(errorMessage(e), QStringLiteral("still here"));
        QCOMPARE(getProperty(c, e.value().object, name("name")).stringText(),
                 QStringLiteral("TypeError"));
    }
    // With the root removed nothing refers to the object any longer, so the next collection clears
    // it. This also shows that the root alone had kept it before.
    c->removeRoot(hostHeld);
    c->collectGarbage();
    QVERIFY(hostHeld->properties.empty());
}

QTEST_GUILESS_MAIN(tst_Values)
#include "tst_values.moc"
