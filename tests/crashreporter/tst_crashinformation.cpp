/*
 * Checks the plain text that the crash printer makes of a Breakpad process state: system and crash
 * summary, threads, stack frames with their registers, and loaded modules. The tests fill a
 * ProcessState or CallStack by hand, reading no dump, pass it to printProcessState() or
 * printStack(), and compare what printed() cuts out of the shared output stream. Because that
 * stream keeps growing across tests, output has to be produced inside the callable given to
 * printed(). Apart from the register layout test, which reads names alone, expected texts are
 * exact down to the blanks, so a change of layout in the printer has to be made here too.
 */
#include "processstatebuilder.h"
#include "testregistry.h"

#include "crashreporter/crashinformation.h"

#include <QRegularExpression>
#include <QTest>

using namespace google_breakpad;

namespace {

// What the printer writes for the call, alone: the stream itself is never emptied.
template<typename Print>
QByteArray printed(Print print)
{
    // Marks where this call's text begins. If the call prints nothing, the mark equals the final
    // size, which substr() accepts and answers with an empty string.
    const size_t before = crashInfoStream().str().size();
    print();
    return QByteArray::fromStdString(crashInfoStream().str().substr(before));
}

// Fills the fields behind the operating system and CPU lines. System name and version are fixed,
// so summary_data() can state them once for its rows; an empty cpuInfo leaves its line out, as the
// row without CPU text expects.
void setSystem(ProcessState &state,
               const std::string &cpu,
               int count,
               const std::string &cpuInfo = std::string())
{
    state.system_info_.os = "Linux";
    state.system_info_.os_version = "0.0.0 Linux 6.1.0 #1 SMP x86_64";
    state.system_info_.cpu = cpu;
    state.system_info_.cpu_info = cpuInfo;
    state.system_info_.cpu_count = count;
}

// Makes an x86 frame with fixed register values, of which validity picks those to be printed. The
// frame goes into a CallStack, which deletes it; the module is merely pointed to and has to
// outlive the printing.
StackFrameX86 *
x86Frame(uint32_t eip, int validity, StackFrame::FrameTrust trust, const CodeModule *module)
{
    auto *frame = new StackFrameX86;
    frame->instruction = eip;
    frame->context.eip = eip;
    frame->context.esp = 0x0012fe84;
    frame->context.ebp = 0x0012fe88;
    frame->context.ebx = 0x7c80abc1;
    frame->context.esi = 0x00000002;
    frame->context.edi = 0x00000a28;
    frame->context.eax = 0x00000000;
    frame->context.ecx = 0x0000001a;
    frame->context.edx = 0x7c90eb94;
    frame->context.eflags = 0x00010246;
    // The instruction pointer is valid whatever the caller passes: a validity of 0 still prints
    // the eip line, as frame 2 in x86FramesAndTrust() shows.
    frame->context_validity = validity | StackFrameX86::CONTEXT_VALID_EIP;
    frame->trust = trust;
    frame->module = module;
    return frame;
}

} // namespace

// Each test builds its own state or stack, so the tests share nothing but the output stream and
// can run in any order or alone.
class TestCrashInformation : public QObject
{
    Q_OBJECT

private slots:
    void summary_data();
    void summary();
    void threadOrder_data();
    void threadOrder();
    void x86FramesAndTrust();
    void registerLayoutPerCpu_data();
    void registerLayoutPerCpu();
    void moduleList();
    void longNamesAreNotCut();
};

// The rows vary what decides whether a summary line appears: the crash flag, the assertion text,
// the CPU text, and the two times from which the uptime is taken.
void TestCrashInformation::summary_data()
{
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<QString>("assertion");
    QTest::addColumn<uint>("dumpTime");
    QTest::addColumn<uint>("createTime");
    QTest::addColumn<int>("cpuCount");
    QTest::addColumn<QString>("cpuInfo");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray system = "Operating system: Linux\n"
                              "                  0.0.0 Linux 6.1.0 #1 SMP x86_64\n"
                              "CPU: amd64\n";
    // Has to agree with the reason and address that summary() puts into the state for each row.
    const QByteArray crash = "Crash reason:  SIGSEGV /SEGV_MAPERR\nCrash address: 0x0\n";
    // Uptime is dump time less creation time: 1700000042 - 1700000000 = 42 seconds.
    QTest::newRow("crashed, two CPUs, uptime")
            << true << QString() << 1700000042u << 1700000000u << 2
            << QStringLiteral("family 6 model 85 stepping 7")
            << system + "     family 6 model 85 stepping 7\n     2 CPUs\n\n" + crash
                       + "Process uptime: 42 seconds\n";
    // Equal times are a real uptime of 0 seconds, not a missing one. The count of one also takes
    // the singular "CPU".
    QTest::newRow("no crash, one CPU, no CPU text")
            << false << QString() << 1700000042u << 1700000042u << 1 << QString()
            << system + "     1 CPU\n\nNo crash\nProcess uptime: 0 seconds\n";
    QTest::newRow("assertion") << true << QStringLiteral("x > 0 in f()") << 10u << 5u << 4
                               << QString()
                               << system + "     4 CPUs\n\n" + crash
                                          + "Assertion: x > 0 in f()\nProcess uptime: 5 seconds\n";
    // The dump time is one second before the creation time. Subtracted as unsigned 32-bit numbers
    // this would wrap to 4294967295 seconds, so the expected text is "not available".
    QTest::newRow("dump before the process began")
            << true << QString() << 1699999999u << 1700000000u << 1 << QString()
            << system + "     1 CPU\n\n" + crash + "Process uptime: not available\n";
    // A time of 0 means not recorded. In this row the difference would be negative as well; the
    // next row, with creation time 0, would otherwise give an uptime of 1700000000 seconds.
    QTest::newRow("no dump time") << true << QString() << 0u << 1700000000u << 1 << QString()
                                  << system + "     1 CPU\n\n" + crash
                                             + "Process uptime: not available\n";
    QTest::newRow("no creation time")
            << true << QString() << 1700000000u << 0u << 1 << QString()
            << system + "     1 CPU\n\n" + crash + "Process uptime: not available\n";
}

void TestCrashInformation::summary()
{
    QFETCH(bool, crashed);
    QFETCH(QString, assertion);
    QFETCH(uint, dumpTime);
    QFETCH(uint, createTime);
    QFETCH(int, cpuCount);
    QFETCH(QString, cpuInfo);
    QFETCH(QByteArray, expected);

    ProcessState state;
    setSystem(state, "amd64", cpuCount, cpuInfo.toStdString());
    state.crashed_ = crashed;
    // Reason and address are set even when crashed is false, so the "no crash" row also proves
    // that they are then left out of the text.
    state.crash_reason_ = "SIGSEGV /SEGV_MAPERR";
    state.crash_address_ = 0;
    state.assertion_ = assertion.toStdString();
    state.time_date_stamp_ = dumpTime;
    state.process_create_time_ = createTime;
    QCOMPARE(printed([&] { printProcessState(state); }), expected);
}

// Three threads without frames make the order and the headings the whole result. The requesting
// thread comes first and the others follow by index; the crash flag chooses the words after its
// number.
void TestCrashInformation::threadOrder_data()
{
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<int>("requesting");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("crashed thread first")
            << true << 1
            << QByteArray("\nThread 1 (crashed)\n <no frames>\n\nThread 0\n <no frames>\n"
                          "\nThread 2\n <no frames>\n");
    QTest::newRow("dump requested without a crash")
            << false << 2
            << QByteArray("\nThread 2 (requested dump, did not crash)\n <no frames>\n"
                          "\nThread 0\n <no frames>\n\nThread 1\n <no frames>\n");
    // With -1 no thread is moved to the front or marked, although the state says that the process
    // crashed.
    QTest::newRow("no requesting thread")
            << true << -1
            << QByteArray("\nThread 0\n <no frames>\n\nThread 1\n <no frames>\n"
                          "\nThread 2\n <no frames>\n");
}

void TestCrashInformation::threadOrder()
{
    QFETCH(bool, crashed);
    QFETCH(int, requesting);
    QFETCH(QByteArray, expected);
    ProcessState state;
    setSystem(state, "x86", 1);
    state.crashed_ = crashed;
    state.requesting_thread_ = requesting;
    for (int i = 0; i < 3; ++i)
        addThread(state, {});
    const QByteArray text = printed([&] { printProcessState(state); });
    // No times are set in this state, so the uptime line has this fixed wording and serves as the
    // end of the summary.
    const int uptime = text.indexOf("Process uptime: not available\n");
    QVERIFY(uptime > 0);
    // 30 is the length of the uptime line with its line break; what follows it is the thread list
    // alone, as this state has no modules. Rewording the line means changing this number.
    QCOMPARE(text.mid(uptime + 30), expected);
}

// Walks one stack through the forms a frame line can take, from full source position down to a
// bare address, and through the wording for each kind of trust used here.
void TestCrashInformation::x86FramesAndTrust()
{
    // Declared before the stack because the frames point to this module without owning it.
    std::unique_ptr<BasicCodeModule> module(makeModule(
            0x400000, 0x2d000, "c:\\test_app\\test_app.exe", "test_app.pdb", "5A98", "1.0"));
    CallStack stack;
    // The offset counts from the start of the source line when one is known: 0x40429e - 0x40429c =
    // 0x2. Module and source paths are cut to their last part, here at backslashes.
    auto *top = x86Frame(0x0040429e,
                         StackFrameX86::CONTEXT_VALID_ALL,
                         StackFrame::FRAME_TRUST_CONTEXT,
                         module.get());
    top->function_name = "main";
    top->function_base = 0x404250;
    top->source_file_name = "c:\\test_app\\test_app.cc";
    top->source_line = 58;
    top->source_line_base = 0x40429c;
    // With a function but no source line, the offset counts from the function: 0x404220 - 0x404200
    // = 0x20. Of the registers, esp and ebp join eip.
    auto *second = x86Frame(0x00404220,
                            StackFrameX86::CONTEXT_VALID_ESP | StackFrameX86::CONTEXT_VALID_EBP,
                            StackFrame::FRAME_TRUST_CFI,
                            module.get());
    second->function_name = "CrashFunction()";
    second->function_base = 0x404200;
    // With a module but no function, the offset counts from the module's base: 0x401010 - 0x400000
    // = 0x1010.
    auto *third = x86Frame(0x00401010, 0, StackFrame::FRAME_TRUST_FP, module.get());
    // Without a module the address stands alone. A plain StackFrame has no CPU context, so a line
    // with a single blank takes the place of the registers, even though the stack is printed as
    // x86.
    auto *outside = new StackFrame;
    outside->instruction = 0xdeadbeef;
    outside->trust = StackFrame::FRAME_TRUST_SCAN;
    stack.frames_ = {top, second, third, outside};
    // These become frames 4 to 7. The last two kinds, none and inline, share the wording
    // "unknown".
    for (auto trust : {StackFrame::FRAME_TRUST_CFI_SCAN,
                       StackFrame::FRAME_TRUST_PREWALKED,
                       StackFrame::FRAME_TRUST_NONE,
                       StackFrame::FRAME_TRUST_INLINE}) {
        auto *frame = new StackFrame;
        frame->instruction = 0x10;
        frame->trust = trust;
        stack.frames_.push_back(frame);
    }

    const QByteArray expected
            = " 0  test_app.exe!main [test_app.cc : 58 + 0x2]\n"
              "    eip = 0x0040429e   esp = 0x0012fe84   ebp = 0x0012fe88   ebx = 0x7c80abc1\n"
              "    esi = 0x00000002   edi = 0x00000a28   eax = 0x00000000   ecx = 0x0000001a\n"
              "    edx = 0x7c90eb94   efl = 0x00010246\n"
              "    Found by: given as instruction pointer in context\n"
              " 1  test_app.exe!CrashFunction() + 0x20\n"
              "    eip = 0x00404220   esp = 0x0012fe84   ebp = 0x0012fe88\n"
              "    Found by: call frame info\n"
              " 2  test_app.exe + 0x1010\n"
              "    eip = 0x00401010\n"
              "    Found by: previous frame's frame pointer\n"
              " 3  0xdeadbeef\n \n"
              "    Found by: stack scanning\n"
              " 4  0x10\n \n    Found by: call frame info with scanning\n"
              " 5  0x10\n \n    Found by: recovered by external stack walker\n"
              " 6  0x10\n \n    Found by: unknown\n"
              " 7  0x10\n \n    Found by: unknown\n";
    QCOMPARE(printed([&] { printStack(&stack, "x86"); }), expected);
}

// Each string in a row stands for one output line and names its registers in printing order,
// parted by blanks.
void TestCrashInformation::registerLayoutPerCpu_data()
{
    QTest::addColumn<QString>("cpu");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("amd64: 64-bit, two to a line") << "amd64"
                                                  << QStringList{"rax rdx",
                                                                 "rcx rbx",
                                                                 "rsi rdi",
                                                                 "rbp rsp",
                                                                 "r8 r9",
                                                                 "r10 r11",
                                                                 "r12 r13",
                                                                 "r14 r15",
                                                                 "rip"};
    QTest::newRow("arm: 32-bit, four to a line")
            << "arm" << QStringList{"r0 r1 r2 r3", "r4 r5 r6 r7", "r8 r9 r10 r12", "fp sp lr pc"};
    QTest::newRow("arm64") << "arm64"
                           << QStringList{"x0 x1",
                                          "x2 x3",
                                          "x4 x5",
                                          "x6 x7",
                                          "x8 x9",
                                          "x10 x11",
                                          "x12 x13",
                                          "x14 x15",
                                          "x16 x17",
                                          "x18 x19",
                                          "x20 x21",
                                          "x22 x23",
                                          "x24 x25",
                                          "x26 x27",
                                          "x28 fp",
                                          "lr sp",
                                          "pc"};
    QTest::newRow("mips") << "mips"
                          << QStringList{
                                     "gp sp", "fp ra", "pc s0", "s1 s2", "s3 s4", "s5 s6", "s7"};
    QTest::newRow("ppc") << "ppc" << QStringList{"srr0 r1"};
    QTest::newRow("sparc") << "sparc" << QStringList{"sp fp pc"};
    // One empty string, not an empty list: the line for registers is still printed, but holds
    // none.
    QTest::newRow("a cpu without a table") << "riscv64" << QStringList{""};
}

// Prints one frame of the type that belongs to the CPU and reads back the register names line by
// line. Values are not compared, so most contexts are left as constructed.
void TestCrashInformation::registerLayoutPerCpu()
{
    QFETCH(QString, cpu);
    QFETCH(QStringList, lines);
    StackFrame *frame = nullptr;
    // The frame type has to fit the CPU name passed to printStack(), since the name selects the
    // register table and the frame holds the context for it.
    if (cpu == "amd64") {
        auto *f = new StackFrameAMD64;
        f->context_validity = StackFrameAMD64::CONTEXT_VALID_ALL;
        f->context.rip = 0x401000;
        frame = f;
    } else if (cpu == "arm") {
        auto *f = new StackFrameARM;
        f->context_validity = StackFrameARM::CONTEXT_VALID_ALL;
        frame = f;
    } else if (cpu == "arm64") {
        auto *f = new StackFrameARM64;
        f->context_validity = StackFrameARM64::CONTEXT_VALID_ALL;
        frame = f;
    } else if (cpu == "mips") {
        auto *f = new StackFrameMIPS;
        f->context_validity = StackFrameMIPS::CONTEXT_VALID_ALL;
        frame = f;
    } else if (cpu == "ppc") {
        auto *f = new StackFramePPC;
        f->context_validity = StackFramePPC::CONTEXT_VALID_ALL;
        frame = f;
    } else if (cpu == "sparc") {
        auto *f = new StackFrameSPARC;
        f->context_validity = StackFrameSPARC::CONTEXT_VALID_ALL;
        frame = f;
    } else {
        frame = new StackFrame;
    }
    frame->instruction = 0x401000;
    CallStack stack;
    stack.frames_ = {frame};
    const QByteArray text = printed([&] { printStack(&stack, cpu.toStdString()); });
    QStringList got;
    // The first line is the frame's own heading and is skipped; the "Found by" line ends the
    // registers.
    for (const QByteArray &line : text.split('\n').mid(1)) {
        if (line.startsWith("    Found by"))
            break;
        // At the spacing seen in x86FramesAndTrust(), four 32-bit registers take 77 characters; a
        // fifth would make 96 and has to go on the next line.
        QVERIFY2(line.size() <= 81, line.constData()); // the leading blank is not counted
        QStringList names;
        auto matches = QRegularExpression(QStringLiteral("(\\w+) = 0x"))
                               .globalMatch(QString::fromLatin1(line));
        while (matches.hasNext())
            names << matches.next().captured(1);
        // A line without registers adds an empty string, which is what the row for a CPU without a
        // table expects.
        got << names.join(QLatin1Char(' '));
    }
    QCOMPARE(got, lines);
}

// Covers the module list and the lookup that attaches symbol warnings to it. The three modules
// differ in path style, address width, version and symbol state.
void TestCrashInformation::moduleList()
{
    ProcessState state;
    setSystem(state, "amd64", 1);
    auto *modules = new TestModules;
    BasicCodeModule *app = makeModule(0x400000, 0x2d000, "/opt/app/bin/app", "app", "0A1B", "");
    BasicCodeModule *lib
            = makeModule(0x7f0000000000, 0x1000, "/usr/lib/libc.so.6", "libc.so.6", "EC61", "2.36");
    // The list shows the file name from the code path, broken.dll, while the warning names the
    // debug file, broken.pdb.
    BasicCodeModule *broken
            = makeModule(0x7f0000100000, 0x10, "C:\\x\\broken.dll", "broken.pdb", "77", "1.2");
    modules->add(app);
    modules->add(lib);
    modules->add(broken);
    modules->setMain(0);
    state.modules_ = modules;
    // The same pointers stand in the module list and in the symbol lists; libc is in neither
    // symbol list and so gets no warning.
    state.modules_without_symbols_ = {app};
    state.modules_with_corrupt_symbols_ = {broken};

    const QByteArray text = printed([&] { printProcessState(state); });
    const QByteArray expected
            = "\nLoaded modules:\n"
              "0x00400000 - 0x0042cfff  app  ???  (main)  (WARNING: No symbols, app, 0A1B)\n"
              "0x7f0000000000 - 0x7f0000000fff  libc.so.6  2.36\n"
              "0x7f0000100000 - 0x7f000010000f  broken.dll  1.2"
              "  (WARNING: Corrupt symbols, broken.pdb, 77)\n";
    // Only the end is compared, which also pins the module list as the last part of the output.
    // The whole text is shown on failure.
    QVERIFY2(text.endsWith(expected), text.constData());

    // Same debug file and identifier make the same module; either differing does not.
    std::unique_ptr<BasicCodeModule> twin(
            makeModule(0x1, 0x1, "/elsewhere/app", "app", "0A1B", "9"));
    // The identifier differs from that of app in letter case alone, which is enough to make it
    // another module.
    std::unique_ptr<BasicCodeModule> otherId(makeModule(0x1, 0x1, "app", "app", "0a1b", ""));
    QVERIFY(containsModule(state.modules_without_symbols(), twin.get()));
    QVERIFY(!containsModule(state.modules_without_symbols(), otherId.get()));
    // A missing list counts as one without the module.
    QVERIFY(!containsModule(nullptr, twin.get()));
}

// Guards against printing through a buffer of fixed size: the 3000 letters of the template
// argument have to arrive whole, together with the offset behind them, 0x1100 - 0x1000 = 0x100.
void TestCrashInformation::longNamesAreNotCut()
{
    std::unique_ptr<BasicCodeModule> module(
            makeModule(0x1000, 0x1000, "/lib/libt.so", "libt.so", "1", "1"));
    const std::string name = "ns::Template<" + std::string(3000, 'T') + ">::call()";
    auto *frame = new StackFrame;
    frame->instruction = 0x1100;
    frame->module = module.get();
    frame->function_name = name;
    frame->function_base = 0x1000;
    CallStack stack;
    stack.frames_ = {frame};
    const QByteArray text = printed([&] { printStack(&stack, "other"); });
    QVERIFY(text.startsWith(" 0  libt.so!" + QByteArray::fromStdString(name) + " + 0x100\n"));
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestCrashInformation)
#include "tst_crashinformation.moc"
