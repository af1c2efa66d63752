/*
 * Checks the disassembly views against a scripted target, a fixed objdump listing and a real
 * program run under gdb. The window's view asks the registered back end for lines, then places the
 * caret and the execution mark on the located address, while the location box first sends an
 * expression and later shows the name of the place. The second view works without a back end, from
 * objdump text alone. The scripted target lists 4-byte instructions in blocks of 16, so a block
 * spans 0x40 bytes and line numbers can be worked out from addresses.
 */
#include "disassemblytarget.h"
#include "testprogram.h"
#include "testregistry.h"
#include "widgetimage.h"

#include "debugger/gdbbackend.h"
#include "debugger/views/disassemblycodeedit.h"
#include "debugger/views/disassemblycodeedit2.h"
#include "debugger/views/disassemblywindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "widgets/ambrellineedit.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// Lines of a view from the first, as the user sees them.
QString lineText(DisassemblyCodeEdit *view, int line)
{
    // value() gives an empty string for a line outside the listing, so a wrong line number fails a
    // comparison instead of stopping the test.
    return view->getContents().value(line);
}

// objdump -d of one function: address -> mnemonic.
QMap<quint32, QString> objdumpFunction(const QString &program, const QString &function)
{
    QProcess objdump;
    objdump.start(QStringLiteral("objdump"), {QStringLiteral("-d"), QStringLiteral("-w"), program});
    // The outcome is not examined here. If objdump is missing or too slow the map stays empty, and
    // the callers check its size before relying on it.
    objdump.waitForFinished(60000);
    const QStringList lines = QString::fromUtf8(objdump.readAllStandardOutput()).split('\n');
    // Takes the address, skips the byte pairs and captures the first word after the next tab. Rows
    // holding bytes without a mnemonic do not match and are left out.
    static const QRegularExpression instruction(
            QStringLiteral(R"(^\s*([0-9a-f]+):\t(?:[0-9a-f]{2} ?)+\s*\t(\S+))"));
    QMap<quint32, QString> out;
    bool inside = false;
    for (const QString &line : lines) {
        // The opening bracket is part of the match, so looking for main does not stop at a
        // function whose name merely ends in main.
        if (line.endsWith(QStringLiteral("<%1>:").arg(function))) {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        // objdump puts a blank line after a function, which ends the search before the next
        // function's rows are added.
        if (line.trimmed().isEmpty())
            break;
        const QRegularExpressionMatch m = instruction.match(line);
        // Addresses are kept in 32 bits. A larger one would fail to convert and be stored as 0, so
        // programs are built with addresses that fit.
        if (m.hasMatch())
            out.insert(m.captured(1).toUInt(nullptr, 16), m.captured(2));
    }
    return out;
}

} // namespace

class tst_DisassemblyWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void placingMarksTheExecutionLineAndCaret();
    void hiddenViewReloadsWhenShown();
    void identicalLinesKeepCaretAndSelection();
    void modesAreChosenByIndex();
    void scrollingKeepsTheCaretOnItsInstruction();
    void movingPastTheEndsAsksForMoreLines();
    void locationBoxLocatesAndNamesThePlace_data();
    void locationBoxLocatesAndNamesThePlace();
    void badExpressionLeavesTheView();
    void staticDisassemblyLocatesAddresses_data();
    void staticDisassemblyLocatesAddresses();
    void staticDisassemblyOfARealProgram();
    void gdbListingMatchesObjdump();

private:
    // The registration points to the target, so the target is declared first and, should cleanup
    // not run, still destroyed last.
    std::unique_ptr<DisassemblyTarget> m_target;
    std::unique_ptr<DebuggerBackEndRegistration> m_registration;
};

// Qt Test calls this before each test function and each data row, so call logs, modes and edited
// lines do not carry over.
void tst_DisassemblyWindow::init()
{
    m_target = std::make_unique<DisassemblyTarget>();
    m_registration = std::make_unique<DebuggerBackEndRegistration>(m_target.get());
}

void tst_DisassemblyWindow::cleanup()
{
    // The registration goes first, so the target is not destroyed while still registered.
    m_registration.reset();
    m_target.reset();
}

void tst_DisassemblyWindow::placingMarksTheExecutionLineAndCaret()
{
    DisassemblyWindow window;
    window.resize(600, 300);
    window.show();
    DisassemblyCodeEdit *view = window.view();
    view->setLocation(0x1048, true);
    // The view must set the address before it asks for anything else, or it would receive the
    // lines of the former place.
    QCOMPARE(m_target->callLog.first(), QStringLiteral("setDisassemblyAddress 0x1048"));
    QCOMPARE(view->getContents(), m_target->lines);
    QCOMPARE(view->pcAddress(), 0x1048u);
    QCOMPARE(view->locatedAddress(), 0x1048u);
    QVERIFY(view->showPC());
    QVERIFY(!view->reloadPending());
    QCOMPARE(view->executionLine(), 2);
    QCOMPARE(view->caret().line, 2);
    QCOMPARE(view->caret().column, 0);
    QCOMPARE(view->leftColumn(), 0);

    // Without the show-PC flag no line is marked, but the caret still goes there.
    view->setLocation(0x1010, false);
    QCOMPARE(view->executionLine(), -1);
    QCOMPARE(view->caret().line, 4);

    // The name is filled in after setLocation has returned, so the check has to poll for it.
    QTRY_COMPARE(window.locationBox()->text(), QStringLiteral("main + 0x10"));
}

void tst_DisassemblyWindow::hiddenViewReloadsWhenShown()
{
    DisassemblyWindow window;
    DisassemblyCodeEdit *view = window.view();
    view->setLocation(0x1004, true);
    // While hidden, the view remembers the address and postpones the reload; no lines are
    // requested until show().
    QVERIFY(view->reloadPending());
    QVERIFY(!m_target->callLog.contains("disassemblyLines"));
    window.show();
    QVERIFY(!view->reloadPending());
    QCOMPARE(view->getContents(), m_target->lines);
    QCOMPARE(view->executionLine(), 1);
}

void tst_DisassemblyWindow::identicalLinesKeepCaretAndSelection()
{
    DisassemblyWindow window;
    window.show();
    DisassemblyCodeEdit *view = window.view();
    view->setLocation(0x1000, true);
    view->setCaretPosition({5, 3});
    view->setSelection(CodeEditSelection({5, 3}, {7, 2}));
    QVERIFY(view->hasSelection());
    const CodeBufferPosition caret = view->caret();
    m_target->updateDisassembly();
    view->reloadDisassembly();
    QVERIFY(view->hasSelection());
    QCOMPARE(view->caret().line, caret.line);
    QCOMPARE(view->caret().column, caret.column);

    // Changed lines are taken.
    m_target->lines[3] = QStringLiteral("changed");
    // Copied before the reload, so the view is compared with the edited text whatever the reload
    // does to the target's own list.
    QStringList changed = m_target->lines;
    view->reload();
    QCOMPARE(view->getContents(), changed);

    // A refresh asks the back end again and shows the located line.
    m_target->callLog.clear();
    view->setCaretPosition({9, 0});
    // Called by name through the meta-object, which reaches a slot whatever its access level. The
    // view and the test share a thread, so the call has finished when the next line runs.
    QMetaObject::invokeMethod(view, "refreshDisassembly");
    QVERIFY(m_target->callLog.contains("updateDisassembly"));
    QCOMPARE(view->caret().line, 0);
}

void tst_DisassemblyWindow::modesAreChosenByIndex()
{
    DisassemblyWindow window;
    window.show();
    QCOMPARE(window.modeBox()->count(), 2);
    DisassemblyCodeEdit *view = window.view();
    view->setLocation(0x1010, true);
    QMetaObject::invokeMethod(view, "changeMode", Q_ARG(int, 1));
    QCOMPARE(m_target->mode, QStringLiteral("Mixed"));
    QCOMPARE(lineText(view, 0), QStringLiteral("source line 1"));
    QCOMPARE(view->getContents(), m_target->lines);
    // The program counter's line moved with the source lines above it.
    QCOMPARE(view->executionLine(), m_target->lineOfAddress(0x1010));
    QCOMPARE(view->executionLine(), 6);
    // An index beyond the modes changes nothing.
    QMetaObject::invokeMethod(view, "changeMode", Q_ARG(int, 5));
    QCOMPARE(m_target->mode, QStringLiteral("Mixed"));
}

void tst_DisassemblyWindow::scrollingKeepsTheCaretOnItsInstruction()
{
    DisassemblyWindow window;
    window.resize(600, 400);
    window.show();
    DisassemblyCodeEdit *view = window.view();
    view->setLocation(0x1040, true);
    QCOMPARE(view->caret().line, 0);
    view->scrollBy(-1);
    QCOMPARE(m_target->first, 0x1000u);
    QCOMPARE(view->getContents(), m_target->lines);
    QCOMPARE(view->caret().line, 16);
    QCOMPARE(view->addressOfLine(view->caret().line), 0x1040u);
    QCOMPARE(view->executionLine(), 16);

    // Up from the first line of a later listing lands on the instruction just before.
    view->setLocation(0x1080, true);
    QCOMPARE(view->caret().line, 0);
    view->lineUp();
    // 0x1080 was the first line shown. After the block before it is loaded, one line up is 0x1080
    // - 4 = 0x107C, not the start of the new block.
    QCOMPARE(view->addressOfLine(view->caret().line), 0x107Cu);
    // At the start of the code nothing more comes.
    view->setLocation(0x1000, true);
    view->lineUp();
    QCOMPARE(view->addressOfLine(view->caret().line), 0x1000u);
}

void tst_DisassemblyWindow::movingPastTheEndsAsksForMoreLines()
{
    DisassemblyWindow window;
    window.resize(600, 400);
    window.show();
    DisassemblyCodeEdit *view = window.view();
    view->setLocation(0x1000, true);
    view->setCaretPosition({15, 0});
    view->lineDown();
    QVERIFY(m_target->callLog.contains("scrollDisassembly 1"));
    QCOMPARE(view->lineCount(), 32);
    QCOMPARE(view->addressOfLine(view->caret().line), 0x1040u);
    // Cleared so that the next check can be met by pageDown alone and not by the request lineDown
    // made.
    m_target->callLog.clear();
    view->pageDown();
    QVERIFY(m_target->callLog.contains("scrollDisassembly 1"));
    QCOMPARE(view->getContents(), m_target->lines);
}

void tst_DisassemblyWindow::locationBoxLocatesAndNamesThePlace_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("linesDown");
    QTest::addColumn<QString>("location");

    QTest::newRow("symbol") << "main" << 0 << "main";
    // Three instructions of 4 bytes each are 12 bytes, shown as 0xc.
    QTest::newRow("three down") << "main" << 3 << "main + 0xc";
    QTest::newRow("blanks") << "  helper " << 0 << "helper";
    // Where no symbol covers the address, the box shows the bare address and adds the lines moved
    // to it: 0x11c0 + 2 * 4 = 0x11c8.
    QTest::newRow("no symbol") << "0x1180" << 0 << "0x1180";
    QTest::newRow("no symbol further") << "0x11c0" << 2 << "0x11c8";
}

void tst_DisassemblyWindow::locationBoxLocatesAndNamesThePlace()
{
    QFETCH(QString, expression);
    QFETCH(int, linesDown);
    QFETCH(QString, location);

    DisassemblyWindow window;
    window.resize(600, 400);
    window.show();
    // Starts elsewhere with the execution line shown, so the later checks see changes made by the
    // location box.
    window.view()->setLocation(0x1100, true);
    window.locationBox()->setText(expression);
    QTest::keyClick(window.locationBox(), Qt::Key_Return);
    // The box is emptied as soon as Return is handled. The name of the new place arrives later,
    // which is why the last check polls.
    QCOMPARE(window.locationBox()->text(), QString());
    QVERIFY(m_target->callLog.contains("evaluate " + expression.simplified()));
    DisassemblyCodeEdit *view = window.view();
    // A place found by expression is not where the program stopped, so the flag is cleared and no
    // line is marked.
    QVERIFY(!view->showPC());
    QCOMPARE(view->executionLine(), -1);
    for (int i = 0; i < linesDown; ++i)
        view->lineDown();
    QTRY_COMPARE(window.locationBox()->text(), location);
}

void tst_DisassemblyWindow::badExpressionLeavesTheView()
{
    DisassemblyWindow window;
    window.show();
    DisassemblyCodeEdit *view = window.view();
    view->setLocation(0x1048, true);
    // Waits for the name of the first place. An update still on its way could otherwise fill the
    // box after the failed expression and spoil the last check.
    QTRY_COMPARE(window.locationBox()->text(), QStringLiteral("helper + 0x8"));
    const QStringList before = view->getContents();
    window.locationBox()->setText(QStringLiteral("main +* ("));
    QTest::keyClick(window.locationBox(), Qt::Key_Return);
    QCOMPARE(window.locationBox()->text(), QString());
    QCOMPARE(view->getContents(), before);
    QCOMPARE(view->executionLine(), 2);
    QVERIFY(view->showPC());
    // Gives a late update time to arrive: after a failed expression the box has to stay empty, not
    // return to the former name.
    QTest::qWait(20);
    QCOMPARE(window.locationBox()->text(), QString());
}

void tst_DisassemblyWindow::staticDisassemblyLocatesAddresses_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("line");

    QTest::newRow("first") << 0x401000u << 3;
    QTest::newRow("start of a long one") << 0x401004u << 4;
    QTest::newRow("inside a long one") << 0x401009u << 4;
    QTest::newRow("continued bytes") << 0x40100Cu << 4;
    QTest::newRow("after the continuation") << 0x40100Eu << 6;
    QTest::newRow("last") << 0x40100Fu << 7;
    // The last instruction is one byte long at 0x40100F, so 0x401010 is the first address outside
    // the listing.
    QTest::newRow("past the end") << 0x401010u << -1;
    QTest::newRow("before") << 0x400FFFu << -1;
}

void tst_DisassemblyWindow::staticDisassemblyLocatesAddresses()
{
    QFETCH(quint32, address);
    QFETCH(int, line);

    DisassemblyCodeEdit2 view;
    view.setListing(
            QStringLiteral("\nprog:     file format elf64-x86-64\n"
                           "0000000000401000 <f>:\n"
                           "  401000:\tf3 0f 1e fa          \tendbr64\n"
                           "  401004:\t48 b8 01 02 03 04 05 06 \tmovabs $0x807060504030201,%rax\n"
                           "  40100c:\t07 08 \n"
                           "  40100e:\t90                   \tnop\n"
                           "  40100f:\tc3                   \tret\n"));
    // Five rows carry bytes, but the row without a mnemonic is joined to the one before it: 8 + 2
    // bytes give the length 10 checked next.
    QCOMPARE(view.entries().size(), 4);
    QCOMPARE(view.entries()[1].length, 10u);
    QCOMPARE(view.locate(address), line >= 0);
    QCOMPARE(view.executionLine(), line);
}

void tst_DisassemblyWindow::staticDisassemblyOfARealProgram()
{
    QTemporaryDir dir;
    QString error;
    // Without position independence the program is linked at low fixed addresses, which fit the
    // 32-bit addresses used by the view and by objdumpFunction.
    const QString program = compileTestProgram(dir, error, {QStringLiteral("-no-pie")});
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    DisassemblyCodeEdit2 view;
    QVERIFY2(view.loadExecutable(Path(program), error), qPrintable(error));
    const QMap<quint32, QString> main = objdumpFunction(program, QStringLiteral("main"));
    // With an empty map the loop below would check nothing and still pass.
    QVERIFY(main.size() > 10);
    for (auto it = main.cbegin(); it != main.cend(); ++it) {
        QVERIFY(view.locate(it.key()));
        const QString text = view.getContents().value(view.executionLine());
        QVERIFY2(text.contains(it.value()), qPrintable(text));
        QVERIFY(text.contains(QString::number(it.key(), 16) + ':'));
    }
    QVERIFY(!view.loadExecutable(Path(dir.filePath("missing")), error));
    QVERIFY(!error.isEmpty());
}

void tst_DisassemblyWindow::gdbListingMatchesObjdump()
{
    QTemporaryDir dir;
    QString error;
    const QString program = compileTestProgram(dir, error, {QStringLiteral("-no-pie")});
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    // Withdraws the scripted target set up by init, so that gdb is the back end the window finds.
    // The reset in cleanup then meets an empty pointer, which does nothing.
    m_registration.reset();
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(program), qPrintable(gdb.lastError()));
    DebuggerBackEndRegistration registration(&gdb);
    // Placed before run(), so that the program stops inside factorial and there are frames to
    // read.
    QVERIFY(gdb.placeSourceBreakpoint(
            QString(), Path(dir.filePath("program.c")), 19, 0, false, false, QString(), QString()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    QVector<FrameRecord> frames;
    gdb.frames(frames);
    QVERIFY(!frames.isEmpty());
    const quint32 pc = frames[0].address;

    DisassemblyWindow window;
    window.resize(900, 500);
    window.show();
    DisassemblyCodeEdit *view = window.view();
    view->setLocation(int(pc), true);

    const QMap<quint32, QString> expected = objdumpFunction(program, QStringLiteral("factorial"));
    QVERIFY(expected.size() > 5);
    // Each function's rows follow a line with its name; a row names its offset.
    static const QRegularExpression line(QStringLiteral(R"(^0x([0-9a-f]{8}) <\+\d+>: (\S+))"));
    QMap<quint32, QString> shown;
    const QStringList contents = view->getContents();
    QCOMPARE(contents.value(0), QStringLiteral("<factorial>:"));
    for (const QString &text : contents.mid(1)) {
        const QRegularExpressionMatch m = line.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        shown.insert(m.captured(1).toUInt(nullptr, 16), m.captured(2));
    }
    // Comparing whole maps catches missing and surplus instructions as well as a wrong mnemonic at
    // any address.
    QCOMPARE(shown, expected);
    QCOMPARE(view->executionLine(), gdb.lineOfAddress(pc));
    QVERIFY(view->executionLine() > 0);
    QTRY_VERIFY(window.locationBox()->text().startsWith(QStringLiteral("factorial + 0x")));

    // Scrolling down brings in main, which follows factorial, without losing the caret.
    const int caretLine = view->caret().line;
    // Lines added below do not shift those above, so the caret keeps its line number, unlike when
    // scrolling up.
    view->scrollBy(1);
    QCOMPARE(view->caret().line, caretLine);
    QVERIFY(view->getContents().contains(QStringLiteral("<main>:")));
    // The listing has to end on an instruction, not on a function name with no rows after it.
    QVERIFY(line.match(view->getContents().last()).hasMatch());

    // The mixed mode shows the source lines among the instructions.
    QStringList modes;
    gdb.disassemblyModes(modes);
    // The mode is looked up by its name in gdb's list, because changeMode takes an index; -1 would
    // mean gdb does not offer it.
    const int mixed = modes.indexOf(QStringLiteral("Source And Disassembly"));
    QVERIFY(mixed >= 0);
    QMetaObject::invokeMethod(view, "changeMode", Q_ARG(int, mixed));
    QVERIFY(view->getContents().join('\n').contains(
            QStringLiteral("return n * factorial(n - 1);")));
    QCOMPARE(view->executionLine(), gdb.lineOfAddress(pc));
    QCOMPARE(gdb.addressOfLine(0), DebuggerService::NoAddress);

    // An address of no code gives an empty listing, at once.
    QElapsedTimer clock;
    // The limit of 20 seconds turns a long search for code around address 0 into a failure.
    clock.start();
    window.locationBox()->setText(QStringLiteral("0"));
    QTest::keyClick(window.locationBox(), Qt::Key_Return);
    QVERIFY(view->getContents().join(QString()).isEmpty());
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    // After the empty listing the window must still be able to locate a valid symbol.
    window.locationBox()->setText(QStringLiteral("main"));
    QTest::keyClick(window.locationBox(), Qt::Key_Return);
    QTRY_COMPARE(window.locationBox()->text(), QStringLiteral("main"));

    const QString shots = qEnvironmentVariable("AMBREL_SCREENSHOTS");
    if (!shots.isEmpty()) {
        view->setLocation(int(pc), true);
        QMetaObject::invokeMethod(view, "changeMode", Q_ARG(int, 0));
        // Lets pending updates, such as the name in the location box, take effect before the
        // picture is taken.
        QCoreApplication::processEvents();
        grab(&window).save(shots + QStringLiteral("/disassembly.png"));
    }
}

QTEST_MAIN(tst_DisassemblyWindow)
#include "tst_disassemblywindow.moc"
