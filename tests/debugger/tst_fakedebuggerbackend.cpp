/*
 * Exercises a debugger back end whose target is a few byte arrays, symbols and registers held in
 * memory, so that evaluation, variable walks and memory access can be compared with exact values.
 * setUpTarget builds the same small target for the tests that need variables, and each test makes
 * its own back end, so a row that writes memory or registers leaves nothing behind for the next.
 * Walks go into a RecordingBuilder whose log is compared line by line, and failures arrive as
 * exceptions. The last two tests check who owns an executable's symbols and how long a registered
 * back end stays registered.
 */
#include "fakedebuggerbackend.h"
#include "fakeexecutablefile.h"
#include "recordingbuilder.h"
#include "testregistry.h"

#include "foundation/service.h"
#include "script/expressions/parserexception.h"

#include <QTest>

namespace {

// The objects lie apart within 0x100 bytes from ramStart: x takes 4 bytes, s takes 12 from 0x10,
// arr 12 from 0x40, p and text 4 each from 0x50 and 0x54, and the string starts at 0x60. Some
// expected rows hold these addresses in decimal, so moving an object changes them: sAddress is
// 536870928 and stringAddress 536871008.
constexpr quint32 ramStart = 0x20000000;
constexpr quint32 xAddress = ramStart;
constexpr quint32 sAddress = ramStart + 0x10;
constexpr quint32 arrAddress = ramStart + 0x40;
constexpr quint32 pAddress = ramStart + 0x50;
constexpr quint32 textAddress = ramStart + 0x54;
constexpr quint32 stringAddress = ramStart + 0x60;

// The members sit at offsets 0, 4 and 8 with 4 bytes each, which gives the size 12. Nothing
// derives the size from the members, so a new member needs its own offset, a larger size and a
// line in the walk rows that list the struct.
TargetTypePtr structType(const TargetTypePtr &intType,
                         const TargetTypePtr &unsignedType,
                         const TargetTypePtr &charPointer)
{
    auto type = std::make_shared<TargetType>();
    type->kind = TargetType::Struct;
    type->name = QStringLiteral("struct S");
    type->size = 12;
    type->members = {{QStringLiteral("a"), 0, intType},
                     {QStringLiteral("f"), 4, unsignedType},
                     {QStringLiteral("name"), 8, charPointer}};
    return type;
}

// x (int) = -5; s = {a = 1, f = 0x0F, name = "hi"}; arr = {10, 20, 30}; p = &s; text = "hi";
// registers r0 = 0x11, r1 = 0x22.
void setUpTarget(FakeDebuggerBackEnd &target)
{
    // The memory has to exist before the pokes below write into it. The unnamed space holds the
    // variables, while flash is a separate space with four bytes at address 0, where the unnamed
    // one has nothing.
    target.addMemory(QString(), ramStart, QByteArray(0x100, '\0'));
    target.addMemory(QStringLiteral("flash"), 0, QByteArray("\x01\x02\x03\x04", 4));
    const TargetTypePtr intType = TargetType::integer(QStringLiteral("int"), 4, false);
    const TargetTypePtr unsignedType = TargetType::integer(QStringLiteral("unsigned int"), 4, true);
    const TargetTypePtr charType = TargetType::integer(QStringLiteral("char"), 1, false);
    const TargetTypePtr charPointer = TargetType::pointerTo(charType, 4);
    const TargetTypePtr s = structType(intType, unsignedType, charPointer);
    target.addType(QStringLiteral("struct S"), s);
    target.addSymbol(QStringLiteral("x"), xAddress, intType);
    target.addSymbol(QStringLiteral("s"), sAddress, s);
    target.addSymbol(QStringLiteral("arr"), arrAddress, TargetType::arrayOf(intType, 3));
    target.addSymbol(QStringLiteral("p"), pAddress, TargetType::pointerTo(s, 4));
    target.addSymbol(QStringLiteral("text"), textAddress, charPointer);
    target.poke<qint32>(xAddress, -5);
    target.poke<qint32>(sAddress, 1);
    target.poke<quint32>(sAddress + 4, 0x0F);
    target.poke<quint32>(sAddress + 8, stringAddress);
    for (int i = 0; i < 3; ++i)
        target.poke<qint32>(arrAddress + quint32(4 * i), 10 * (i + 1));
    target.poke<quint32>(pAddress, sAddress);
    target.poke<quint32>(textAddress, stringAddress);
    target.poke<char>(stringAddress, 'h');
    target.poke<char>(stringAddress + 1, 'i');
    target.addRegister(QStringLiteral("r0"), 0x11);
    target.addRegister(QStringLiteral("r1"), 0x22);
}

// Keeps what readMemory delivers as one string per element: address and value in hexadecimal, size
// in decimal. The bytes 01 02 read as one element at address 0 become "0:201:2". The list also
// preserves the order of delivery.
struct FakeMemorySink : MemoryDump
{
    QStringList elements;
    void element(quint32 address, quint32 value, int size) override
    {
        elements << QStringLiteral("%1:%2:%3").arg(address, 0, 16).arg(value, 0, 16).arg(size);
    }
};

} // namespace

using ModeTable = QMap<QString, QPair<VariableDisplayMode, int>>;
// The alias gives the type a name without commas, which the preprocessor would take for separators
// between macro arguments. The declaration lets QTest carry the table in a data column, and it
// stands outside the unnamed namespace because it specialises a Qt template.
Q_DECLARE_METATYPE(ModeTable)

class tst_FakeDebuggerBackEnd : public QObject
{
    Q_OBJECT

private slots:
    void walkReportsInContractOrder_data();
    void walkReportsInContractOrder();
    void failuresAreExceptions_data();
    void failuresAreExceptions();
    void evaluationChangesTarget_data();
    void evaluationChangesTarget();
    void aHugeElementCountIsCut();
    void assignWritesTheKey();
    void memoryIsReadByElement();
    void threadRegistersReplaceTheTargetsOwn();
    void executableIterationRestartsAndSymbolsAreOwnedByTheReceiver();
    void registrationServesEditorsAndWindows();
};

// The expected column is the whole log, so the order of the calls counts as much as their content:
// first setContext, then the question about the display mode, then what the answer selects. The
// modes column holds the builder's answers by key, and an object without an entry is shown in the
// default way.
void tst_FakeDebuggerBackEnd::walkReportsInContractOrder_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<ModeTable>("modes");
    QTest::addColumn<QStringList>("expected");

    const auto mode = [](const QString &key, VariableDisplayMode m, int count) {
        ModeTable table;
        table.insert(key, qMakePair(m, count));
        return table;
    };
    QTest::newRow("scalar") << "x" << ModeTable()
                            << QStringList{"setContext 7", "addValue x x -5 int"};
    QTest::newRow("struct with a char pointer")
            << "s" << ModeTable()
            << QStringList{"setContext 7",
                           "beginStructure s s struct S 12",
                           "addValue a s.a 1 int",
                           "addValue f s.f 15 unsigned int",
                           "pointerDisplayMode s.name char",
                           "addValue name s.name 536871008 char *",
                           "endStructure"};
    QTest::newRow("array shown by default is one value")
            << "arr" << ModeTable()
            << QStringList{"setContext 7",
                           "arrayDisplayMode arr int 3",
                           "beginArray arr arr int [3] 12",
                           "endArray"};
    QTest::newRow("array asks before its elements")
            << "arr" << mode("arr", VariableDisplayMode::Array, 3)
            << QStringList{"setContext 7",
                           "arrayDisplayMode arr int 3",
                           "beginArray arr arr int [3] 12",
                           "addValue [0] arr[0] 10 int",
                           "addValue [1] arr[1] 20 int",
                           "addValue [2] arr[2] 30 int",
                           "endArray"};
    // The walk offers 3 elements and the builder answers 2, so it ends after arr[1]. The type and
    // the 12 bytes still describe the whole array.
    QTest::newRow("array count from the builder")
            << "arr" << mode("arr", VariableDisplayMode::Array, 2)
            << QStringList{"setContext 7",
                           "arrayDisplayMode arr int 3",
                           "beginArray arr arr int [3] 12",
                           "addValue [0] arr[0] 10 int",
                           "addValue [1] arr[1] 20 int",
                           "endArray"};
    QTest::newRow("pointer as reported") << "p" << ModeTable()
                                         << QStringList{"setContext 7",
                                                        "displayTemplate p",
                                                        "pointerDisplayMode p struct S",
                                                        "addValue p p 536870928 struct S *"};
    // The pointer opens as a structure under its own type and size, 4 bytes, not the 12 of struct
    // S. The member keys use an arrow, as in p->a, so that a key is again an expression for that
    // member.
    QTest::newRow("pointer dereferenced") << "p" << mode("p", VariableDisplayMode::Value, 1)
                                          << QStringList{"setContext 7",
                                                         "displayTemplate p",
                                                         "pointerDisplayMode p struct S",
                                                         "beginStructure p p struct S * 4",
                                                         "addValue a p->a 1 int",
                                                         "addValue f p->f 15 unsigned int",
                                                         "pointerDisplayMode p->name char",
                                                         "addValue name p->name 536871008 char *",
                                                         "endStructure"};
    QTest::newRow("char pointer as string")
            << "text" << mode("text", VariableDisplayMode::String, 0)
            << QStringList{"setContext 7",
                           "pointerDisplayMode text char",
                           "addValue text text \"hi\" char *"};
    QTest::newRow("char pointer as array of the builder's count")
            << "text" << mode("text", VariableDisplayMode::Array, 2)
            << QStringList{"setContext 7",
                           "pointerDisplayMode text char",
                           "beginArray text text char * 2",
                           "addValue [0] text[0] 104 char",
                           "addValue [1] text[1] 105 char",
                           "endArray"};
    // A computed value has no type name here, so the expected line ends in the blank after -4, and
    // trimming it would break the comparison. The register row ends the same way, with 0x22 shown
    // as 34.
    QTest::newRow("expression that is no object")
            << "x + 1" << ModeTable() << QStringList{"setContext 7", "addValue x + 1 x + 1 -4 "};
    QTest::newRow("register") << "@r1" << ModeTable()
                              << QStringList{"setContext 7", "addValue @r1 @r1 34 "};
}

void tst_FakeDebuggerBackEnd::walkReportsInContractOrder()
{
    QFETCH(QString, key);
    QFETCH(ModeTable, modes);
    QFETCH(QStringList, expected);

    FakeDebuggerBackEnd target;
    setUpTarget(target);
    RecordingBuilder builder;
    builder.modes = modes;
    DebugContext context;
    context.line = 7;
    QVERIFY(target.walkExpression(context, key, key, &builder));
    QCOMPARE(builder.log, expected);
}

// For memory the detail is the address where the access starts, not the first missing byte: four
// bytes from 0x200000FE run past the last one at 0x200000FF, and the row expects 200000fe.
void tst_FakeDebuggerBackEnd::failuresAreExceptions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("failure"); // "parser: <text in message>" or "memory: <address>"

    QTest::newRow("unknown name") << "nosuch + 1"
                                  << "parser: nosuch symbol not found";
    QTest::newRow("unknown member") << "s.g"
                                    << "parser: no member named g";
    QTest::newRow("unknown register") << "@r9"
                                      << "parser: r9 unknown register";
    QTest::newRow("syntax") << "x +"
                            << "parser: expression expected";
    QTest::newRow("read outside memory") << "*(int *)0x10"
                                         << "memory: 10";
    QTest::newRow("read across the end of memory") << "*(unsigned *)0x200000FE"
                                                   << "memory: 200000fe";
    QTest::newRow("write outside memory") << "*(char *)0x30000000 = 1"
                                          << "memory: 30000000";
    // Member a has offset 0, so the access goes to address 0. flash has four bytes there, but the
    // expression reads the unnamed space, so this fails instead of returning what flash holds.
    QTest::newRow("through a null pointer") << "((struct S *)0)->a"
                                            << "memory: 0";
}

void tst_FakeDebuggerBackEnd::failuresAreExceptions()
{
    QFETCH(QString, expression);
    QFETCH(QString, failure);

    FakeDebuggerBackEnd target;
    setUpTarget(target);
    // Runs a call and turns its exception into the text used in the failure column, so that
    // evaluate and walkExpression can be held to the same words. A call that throws nothing gives
    // "no failure", which matches no row.
    const auto outcome = [&](auto call) -> QString {
        try {
            call();
        } catch (const ParserException &e) {
            return "parser: " + e.message();
        } catch (const MemoryAccessException &e) {
            return "memory: " + QString::number(e.address(), 16);
        }
        return QStringLiteral("no failure");
    };
    ExpressionValue value;
    QCOMPARE(outcome([&] { target.evaluate(DebugContext(), expression, value); }), failure);
    RecordingBuilder builder;
    QCOMPARE(outcome([&] { target.walkExpression(DebugContext(), "v", expression, &builder); }),
             failure);
}

// The second expression reads the state back, so a result that was computed but not stored shows
// up. Rows that write nothing check instead that x is still -5 or the register still 34.
void tst_FakeDebuggerBackEnd::evaluationChangesTarget_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("result"); // decimal
    QTest::addColumn<QString>("check");  // an expression that reads the changed state
    QTest::addColumn<QString>("after");

    // The expected result is the value after the increment, -5 + 1 = -4, the same that x then
    // holds.
    QTest::newRow("post increment") << "x++"
                                    << "-4"
                                    << "x"
                                    << "-4";
    QTest::newRow("compound assignment") << "x += 10"
                                         << "5"
                                         << "x"
                                         << "5";
    // f is an unsigned 32-bit member, so inverting 0x0F gives 0xFFFFFFF0, printed as 4294967280
    // and not as a negative number.
    QTest::newRow("member inverted") << "s.f=~s.f"
                                     << "4294967280"
                                     << "s.f"
                                     << "4294967280";
    QTest::newRow("through a pointer") << "p->a = 42"
                                       << "42"
                                       << "s.a"
                                       << "42";
    QTest::newRow("array element") << "arr[2] = arr[0] + arr[1]"
                                   << "30"
                                   << "arr[2]"
                                   << "30";
    QTest::newRow("register") << "@r0 = @r0 + 1"
                              << "18"
                              << "@r0"
                              << "18";
    QTest::newRow("absolute address") << "*(unsigned *)0x20000000 = 0x1234"
                                      << "4660"
                                      << "x"
                                      << "4660";
    QTest::newRow("read register") << "@r1"
                                   << "34"
                                   << "@r1"
                                   << "34";
    QTest::newRow("pointer arithmetic") << "*(arr + 1)"
                                        << "20"
                                        << "x"
                                        << "-5";
    QTest::newRow("address of") << "&arr[1] == (int *)0x20000044"
                                << "true"
                                << "x"
                                << "-5";
    QTest::newRow("sizeof") << "sizeof(s) + sizeof(int)"
                            << "16"
                            << "x"
                            << "-5";
}

void tst_FakeDebuggerBackEnd::evaluationChangesTarget()
{
    QFETCH(QString, expression);
    QFETCH(QString, result);
    QFETCH(QString, check);
    QFETCH(QString, after);

    FakeDebuggerBackEnd target;
    setUpTarget(target);
    ExpressionValue value;
    try {
        target.evaluate(DebugContext(), expression, value);
    } catch (const ParserException &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(value.toString(10), result);
    target.evaluate(DebugContext(), check, value);
    QCOMPARE(value.toString(10), after);
}

void tst_FakeDebuggerBackEnd::aHugeElementCountIsCut()
{
    // A pointer shown as an array of the count the user typed: the rows stop at 100000.
    FakeDebuggerBackEnd target;
    setUpTarget(target);
    constexpr quint32 bigStart = 0x30000000;
    // The block really holds the 150000 characters asked for. A walk that ended early for want of
    // memory is thereby ruled out, and the 100000 rows come from the limit alone.
    target.addMemory(QString(), bigStart, QByteArray(150000, 'a'));
    target.poke<quint32>(textAddress, bigStart);
    RecordingBuilder builder;
    builder.modes.insert(QStringLiteral("text"), qMakePair(VariableDisplayMode::Array, 150000));
    QVERIFY(target.walkExpression(DebugContext(), "text", "text", &builder));
    QCOMPARE(builder.log.filter(QStringLiteral("addValue")).size(), 100000);
}

void tst_FakeDebuggerBackEnd::assignWritesTheKey()
{
    FakeDebuggerBackEnd target;
    setUpTarget(target);
    target.assign(DebugContext(), QStringLiteral("arr[1]"), ExpressionValue::fromSigned(-7));
    QCOMPARE(target.peek<qint32>(arrAddress + 4), -7);
    target.assign(DebugContext(), QStringLiteral("@r1"), ExpressionValue::fromUnsigned(9));
    QCOMPARE(target.registerValue("r1"), quint64(9));
    QVERIFY_EXCEPTION_THROWN(
            target.assign(DebugContext(), QStringLiteral("s"), ExpressionValue::fromSigned(1)),
            ParserException);
    QVERIFY_EXCEPTION_THROWN(
            target.assign(DebugContext(), QStringLiteral("1"), ExpressionValue::fromSigned(1)),
            ParserException);
}

void tst_FakeDebuggerBackEnd::memoryIsReadByElement()
{
    FakeDebuggerBackEnd target;
    setUpTarget(target);
    FakeMemorySink sink;
    // Four bytes in elements of two make two calls to the sink. The first byte is the low one, so
    // 01 02 becomes 0x0201 at address 0 and 03 04 becomes 0x0403 at address 2.
    target.readMemory(QStringLiteral("flash"), 0, 4, 2, true, sink);
    QCOMPARE(sink.elements, QStringList({"0:201:2", "2:403:2"}));
    EntryDumper entry;
    target.readMemory(QString(), arrAddress + 4, 4, 4, false, entry);
    QVERIFY(entry.delivered());
    QCOMPARE(entry.value(), 20u);

    // The last byte of the block, at offset 0xFF, is valid and the next one is not. Validity goes
    // by space as well: flash has no byte at ramStart.
    QCOMPARE(target.isValidAddress(QString(), ramStart + 0xFF), 1);
    QCOMPARE(target.isValidAddress(QString(), ramStart + 0x100), 0);
    QCOMPARE(target.isValidAddress(QStringLiteral("flash"), ramStart), 0);
    // Both reads lie partly inside a block: bytes 2 to 5 of a flash that ends at 3, and four bytes
    // that begin two before ramStart. A partial overlap is refused like a complete miss.
    QVERIFY_EXCEPTION_THROWN(target.readMemory(QStringLiteral("flash"), 2, 4, 1, false, sink),
                             MemoryAccessException);
    char buffer[4];
    QVERIFY_EXCEPTION_THROWN(target.readMemoryBytes(QString(), ramStart - 2, 4, buffer),
                             MemoryAccessException);
    target.writeMemoryBlock(QStringLiteral("flash"), 1, 2, "\xAA\xBB");
    target.readMemoryBytes(QStringLiteral("flash"), 0, 4, buffer);
    QCOMPARE(QByteArray(buffer, 4), QByteArray("\x01\xAA\xBB\x04", 4));
}

void tst_FakeDebuggerBackEnd::threadRegistersReplaceTheTargetsOwn()
{
    FakeDebuggerBackEnd target;
    setUpTarget(target);
    QStringList names;
    target.registerNames(names);
    QCOMPARE(names, QStringList({"r0", "r1"}));
    // The values are matched to the registers by position, so the second one, 0x200, stands for
    // r1. They cover the target's own values without changing them, and r1 is 0x22 again
    // afterwards.
    target.useThreadRegisters({0x100, 0x200});
    ExpressionValue value;
    target.evaluate(DebugContext(), QStringLiteral("@r1"), value);
    QCOMPARE(value.toUnsigned(), 0x200u);
    target.useCurrentThreadRegisters();
    target.evaluate(DebugContext(), QStringLiteral("@r1"), value);
    QCOMPARE(value.toUnsigned(), 0x22u);
}

// The executable hands out symbols one at a time from a position it keeps, so a listing begins
// with a restart call. alive counts the symbol objects that still exist, which shows that they
// belong to whoever received them.
void tst_FakeDebuggerBackEnd::executableIterationRestartsAndSymbolsAreOwnedByTheReceiver()
{
    FakeExecutableFile file;
    file.symbols = {{"main.c", SourceFileSymbol},
                    {"main", FunctionSymbol, false, 0x1000, 40},
                    {"counter", VariableSymbol, false, 0x20000000, 4},
                    {"factorial", FunctionSymbol, true, 0x1040, 24}};
    file.calls.insert(0x1000, {0x1040});
    file.calls.insert(0x1040, {0x1040}); // recursion
    FakeDebuggerBackEnd target;
    target.addExecutable(QStringLiteral("app.elf"), &file);
    QStringList names;
    target.loadedExecutables(names);
    QCOMPARE(names, QStringList("app.elf"));
    ExecutableFile *executable = target.executableFile(QStringLiteral("app.elf"));
    QVERIFY(executable);
    QVERIFY(!target.executableFile(QStringLiteral("other")));

    const auto names0 = [](ExecutableFile *f, bool functions) {
        QStringList out;
        functions ? f->restartFunctions() : f->restartSymbols();
        while (auto symbol = functions ? f->nextFunction() : f->nextSymbol()) {
            QString name;
            symbol->name(name);
            out << name;
        }
        return out;
    };
    QCOMPARE(names0(executable, false), QStringList({"main.c", "main", "counter", "factorial"}));
    QCOMPARE(names0(executable, false), QStringList({"main.c", "main", "counter", "factorial"}));
    QCOMPARE(names0(executable, true), QStringList({"main", "factorial"}));
    {
        ExecutableSymbolList callees;
        // The list holds one callee, so alive is 1, and kept raises it to 2. Both are destroyed at
        // the closing brace, which brings the count back to 0.
        executable->callees(0x1040, callees);
        QCOMPARE(int(callees.size()), 1);
        QCOMPARE(callees[0]->value(), 0x1040);
        QCOMPARE(file.alive, 1);
        executable->restartSymbols();
        auto kept = executable->nextSymbol();
        QCOMPARE(file.alive, 2);
    }
    QCOMPARE(file.alive, 0);
}

void tst_FakeDebuggerBackEnd::registrationServesEditorsAndWindows()
{
    QVERIFY(!Service<DebuggerBackEnd>::registered());
    FakeDebuggerBackEnd target;
    {
        // The registration lasts as long as this object, so the inner block ends it while the
        // target still exists. The one target serves two service types, and the cast gives the
        // second comparison the pointer type of the base class.
        DebuggerBackEndRegistration registration(&target);
        QCOMPARE(Service<DebuggerBackEnd>::registered(), &target);
        QCOMPARE(Service<DebuggerService>::registered(), static_cast<DebuggerService *>(&target));
    }
    QVERIFY(!Service<DebuggerBackEnd>::registered());
    QVERIFY(!Service<DebuggerService>::registered());
    // The default back end fails the way a missing debugger does.
    ExpressionValue value;
    QVERIFY_EXCEPTION_THROWN(Service<DebuggerBackEnd>::get().evaluate(DebugContext(), "1", value),
                             ParserException);
    FakeMemorySink sink;
    QVERIFY_EXCEPTION_THROWN(Service<DebuggerBackEnd>::get().readMemory("", 0, 4, 1, false, sink),
                             MemoryAccessException);
}

// A QCoreApplication is enough, since nothing here opens a window. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_FakeDebuggerBackEnd)
#include "tst_fakedebuggerbackend.moc"
