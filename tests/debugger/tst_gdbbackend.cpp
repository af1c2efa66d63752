#include "recordingbuilder.h"
#include "testprogram.h"
#include "testregistry.h"

#include "debugger/gdbbackend.h"
#include "platform/monotonicclock.h"
#include "script/expressions/parserexception.h"

#include <QTest>

#include <cstring>

namespace {

QString evaluated(GdbBackEnd &gdb, const QString &expression, const DebugContext &context = {})
{
    try {
        ExpressionValue value;
        gdb.evaluate(context, expression, value);
        return value.kind() == ExpressionValue::String ? value.text() : value.toString(10);
    } catch (const ParserException &e) {
        return QStringLiteral("parser: ") + e.message();
    } catch (const MemoryAccessException &e) {
        return QStringLiteral("memory: ") + e.message();
    }
}

QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class tst_GdbBackEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void debugsARealProgram();
    void badInputIsRefusedAndGdbLivesOn();
    void deadOrHungGdbIsReported_data();
    void deadOrHungGdbIsReported();

private:
    QTemporaryDir m_dir;
    QString m_program;
};

void tst_GdbBackEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // Not position independent, so that globals and code lie at 32-bit addresses.
    m_program = compileTestProgram(m_dir, error, {QStringLiteral("-no-pie")});
    QVERIFY2(!m_program.isEmpty(), qPrintable(error));
}

void tst_GdbBackEnd::debugsARealProgram()
{
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));

    DebuggerBreakpoint *breakpoint = gdb.placeSourceBreakpoint(
            QString(), Path(m_dir.filePath("program.c")), 19, 0, false, false, QString(), 0);
    QVERIFY(breakpoint);
    QVERIFY(breakpoint->resolved());
    QVERIFY2(breakpoint->description().endsWith("program.c:19"),
             qPrintable(breakpoint->description()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    QCOMPARE(gdb.stopReason(), QStringLiteral("breakpoint-hit"));

    // The recursion: four calls of factorial under main.
    QVector<FrameRecord> frames;
    gdb.frames(frames);
    QStringList stack;
    for (const FrameRecord &frame : frames)
        stack << QStringLiteral("%1:%2").arg(frame.function).arg(frame.line);
    QCOMPARE(stack,
             QStringList(
                     {"factorial:19", "factorial:20", "factorial:20", "factorial:20", "main:30"}));
    QCOMPARE(gdb.frameAt(4), frames[4].frame);
    QVERIFY(!gdb.frameAt(5));

    // Evaluation by the expression language, gdb reading symbols and memory.
    QCOMPARE(evaluated(gdb, "n"), QStringLiteral("1"));
    QCOMPARE(evaluated(gdb, "numbers[2] + numbers[4]"), QStringLiteral("8"));
    QCOMPARE(evaluated(gdb, "origin.x"), QStringLiteral("15"));
    QCOMPARE(evaluated(gdb, "calls"), QStringLiteral("4"));
    QCOMPARE(evaluated(gdb, "greeting[1]"), QStringLiteral("101"));
    QCOMPARE(evaluated(gdb, "sizeof(origin)"), QStringLiteral("16"));
    DebugContext outer;
    outer.frame = frames[1].frame;
    QCOMPARE(evaluated(gdb, "n", outer), QStringLiteral("2"));
    DebugContext inMain;
    inMain.frame = frames[4].frame;
    QCOMPARE(evaluated(gdb, "p->x + total", inMain), QStringLiteral("30"));
    QVERIFY(evaluated(gdb, "nosuch + 1").startsWith("parser: nosuch"));

    // Assignments write the program's memory, as gdb itself then reads it.
    QCOMPARE(evaluated(gdb, "origin.flags=~origin.flags"), QStringLiteral("4294967280"));
    QCOMPARE(gdb.exchange("-data-evaluate-expression origin.flags").results["value"].text(),
             QStringLiteral("4294967280"));
    QCOMPARE(evaluated(gdb, "calls++"), QStringLiteral("5"));
    gdb.assign(outer, QStringLiteral("n"), ExpressionValue::fromSigned(7));
    QCOMPARE(gdb.exchange("-data-evaluate-expression calls").results["value"].text(),
             QStringLiteral("5"));
    QCOMPARE(evaluated(gdb, "n", outer), QStringLiteral("7"));
    gdb.assign(outer, QStringLiteral("n"), ExpressionValue::fromSigned(2));

    // The struct walked for the variable views.
    RecordingBuilder builder;
    builder.modes.insert("origin.label", qMakePair(VariableDisplayMode::String, 8));
    QVERIFY(gdb.walkExpression(DebugContext(), "origin", "origin", &builder));
    QCOMPARE(builder.log,
             QStringList({"setContext 0",
                          "beginStructure origin origin struct point 16",
                          "addValue x origin.x 15 int",
                          "addValue flags origin.flags 4294967280 unsigned int",
                          "arrayDisplayMode origin.label char 8",
                          "addValue label origin.label \"origin\" char [8]",
                          "endStructure"}));
    builder.log.clear();
    builder.modes.insert("greeting", qMakePair(VariableDisplayMode::String, 0));
    QVERIFY(gdb.walkExpression(DebugContext(), "greeting", "greeting", &builder));
    QCOMPARE(builder.log.last(),
             QStringLiteral("addValue greeting greeting \"hello\" const char *"));

    // Memory and registers.
    bool ok = false;
    const quint32 numbers = quint32(gdb.exchange("-data-evaluate-expression &numbers")
                                            .results["value"]
                                            .text()
                                            .section(' ', 0, 0)
                                            .toULongLong(&ok, 0));
    QVERIFY(ok);
    char bytes[20];
    try {
        gdb.readMemoryBytes(QString(), numbers, 20, bytes);
    } catch (const MemoryAccessException &e) {
        QFAIL(qPrintable(e.message()));
    }
    qint32 values[5];
    std::memcpy(values, bytes, sizeof values);
    QCOMPARE(QVector<qint32>(values, values + 5), QVector<qint32>({1, 2, 3, 4, 5}));
    EntryDumper entry;
    gdb.readMemory(QString(), numbers + 12, 4, 4, false, entry);
    QCOMPARE(entry.value(), 4u);
    QCOMPARE(gdb.isValidAddress(QString(), numbers), 1);
    QCOMPARE(gdb.isValidAddress(QString(), 0), 0);
    QVERIFY_EXCEPTION_THROWN(gdb.readMemoryBytes(QString(), 0, 4, bytes), MemoryAccessException);
    QStringList registers;
    gdb.registerNames(registers);
    QVERIFY(registers.contains("rip"));
    QCOMPARE(evaluated(gdb, "@rip"), QString::number(frames[0].address));
    quint64 rip = 0;
    QVERIFY(gdb.readRegister(quint32(registers.indexOf("rip")), 8, rip));
    QCOMPARE(rip, quint64(frames[0].address));
    QVERIFY(evaluated(gdb, "@nosuch").startsWith("parser: "));

    // Disassembly of the function, and the symbol at an address inside it.
    QString symbol;
    quint32 start = 0;
    QVERIFY(gdb.symbolAtAddress(frames[0].address, symbol, start));
    QCOMPARE(symbol, QStringLiteral("factorial"));
    gdb.setDisassemblyAddress(start);
    QStringList lines;
    gdb.disassemblyLines(lines);
    QVERIFY(lines.size() > 5);
    QVERIFY2(lines[0].contains("<factorial+0>"), qPrintable(lines[0]));
    QCOMPARE(gdb.lineOfAddress(start), 0);
    QCOMPARE(gdb.addressOfLine(0), start);
    QVERIFY(gdb.lineOfAddress(frames[0].address) > 0);
    QCOMPARE(gdb.addressOfLine(lines.size()), DebuggerBackEnd::NoAddress);

    // The executable's symbols come from its ELF file.
    QStringList executables;
    gdb.loadedExecutables(executables);
    QCOMPARE(executables, QStringList(m_program));
    ExecutableFile *file = gdb.executableFile(m_program);
    QVERIFY(file);
    bool foundNumbers = false;
    file->restartSymbols();
    while (auto next = file->nextSymbol()) {
        QString name;
        next->name(name);
        if (name == QLatin1String("numbers")) {
            foundNumbers = true;
            QCOMPARE(quint32(next->value()), numbers);
            QCOMPARE(next->size(), 20u);
        }
    }
    QVERIFY(foundNumbers);

    // Stepping: out of the innermost call, then over a line, then to the end.
    gdb.removeBreakpoint(breakpoint);
    QVERIFY2(gdb.stepOut(), qPrintable(gdb.lastError()));
    gdb.frames(frames);
    QCOMPARE(frames.size(), 4);
    QCOMPARE(frames[0].function, QStringLiteral("factorial"));
    QVERIFY2(gdb.stepOver(), qPrintable(gdb.lastError()));
    gdb.frames(frames);
    QCOMPARE(frames[0].line, 21);
    QVERIFY(!gdb.continueRunning());
    QVERIFY(gdb.exited());
    QCOMPARE(gdb.exitCode(), 0);
}

void tst_GdbBackEnd::badInputIsRefusedAndGdbLivesOn()
{
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    QVERIFY_EXCEPTION_THROWN(
            gdb.placeSourceBreakpoint(QString(), Path(m_program), 0, 0, false, false, QString(), 0),
            DebuggerBreakpointFailure);
    // A line break in a text would start a second command of the user's choosing.
    QVERIFY_EXCEPTION_THROWN(
            gdb.placeExpressionBreakpoint(
                    DebugContext(), "calls\n-gdb-exit", 0, 0, false, false, QString(), 0),
            DebuggerBreakpointFailure);
    DebuggerBreakpoint *pending = gdb.placeSourceBreakpoint(
            QString(), Path("no such file.c"), 3, 0, false, false, QString(), 0);
    QVERIFY(pending && !pending->resolved());
    QVERIFY(!pending->message().isEmpty());
    QVERIFY(evaluated(gdb, "numbers[0]\n-gdb-exit").startsWith("parser: "));
    QVERIFY(gdb.isAlive());
    // Before the program runs, gdb reads initialised data from the file.
    QCOMPARE(evaluated(gdb, "numbers[1]"), QStringLiteral("2"));
    QVERIFY(!gdb.start(m_dir.filePath("missing")));
    QVERIFY(!gdb.lastError().isEmpty());
}

void tst_GdbBackEnd::deadOrHungGdbIsReported_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("error");

    QTest::newRow("hangs") << QByteArray("echo '(gdb)'\nexec sleep 600\n")
                           << "gdb did not answer in time";
    QTest::newRow("dies") << QByteArray("echo '(gdb)'\nexit 3\n") << "gdb ended";
    QTest::newRow("never ready") << QByteArray("exec sleep 600\n") << "gdb did not answer in time";
}

void tst_GdbBackEnd::deadOrHungGdbIsReported()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, error);

    const QString fake = writeScript(
            m_dir, QStringLiteral("gdb-%1").arg(QTest::currentDataTag()).replace(' ', '-'), script);
    QVERIFY(!fake.isEmpty());
    GdbBackEnd gdb;
    gdb.setExchangeDeadline(1000);
    const quint64 before = Platform::monotonicMilliseconds();
    QVERIFY(!gdb.start(m_program, fake));
    QVERIFY2(gdb.lastError().startsWith(error), qPrintable(gdb.lastError()));
    QVERIFY(!gdb.isAlive());
    QVERIFY(Platform::monotonicMilliseconds() - before < 60000);
    ExpressionValue value;
    QVERIFY_EXCEPTION_THROWN(gdb.evaluate(DebugContext(), "1", value), ParserException);
}

QTEST_GUILESS_MAIN(tst_GdbBackEnd)
#include "tst_gdbbackend.moc"
