/*
 * Drives a memory window on a real program held stopped by gdb and compares what it shows with
 * values asked from the same gdb session. The program is compiled once; each test then gets its
 * own gdb, run up to a breakpoint, and its own window. The window sits in a struct together with
 * the registrations of the back end and the main window, which have to be in place before it and
 * stay until it is gone.
 */
#include "debugger/views/debuggermainwindow.h"
#include "testregistry.h"

#include "debugger/gdbbackend.h"
#include "debugger/views/memorywindow.h"
#include "debugger/views/memorywindowview.h"
#include "foundation/service.h"
#include "script/expressions/expressionvalue.h"
#include "testprogram.h"
#include "widgets/mainwindowinterface.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// One object serves both interfaces, which is why its address is registered twice in ShownWindow.
class StoppedMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    bool isTargetConnected() const override { return true; }
    int debugState() const override { return 3; }
};

// A memory window shown on the program that gdb holds stopped.
struct ShownWindow
{
    explicit ShownWindow(GdbBackEnd &gdb)
        : registration(&gdb)
        , mainWindowRegistration(&mainWindow)
        , debuggerMainWindowRegistration(&mainWindow)
    {
        window.resize(900, 300);
        window.show();
    }
    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse, so the window comes after the registrations and goes before them, and mainWindow
    // outlives the two registrations that hold its address.
    DebuggerBackEndRegistration registration;
    StoppedMainWindow mainWindow;
    Service<MainWindowInterface>::Registration mainWindowRegistration;
    Service<DebuggerMainWindow>::Registration debuggerMainWindowRegistration;
    MemoryWindow window;
};

int valueOf(GdbBackEnd &gdb, const QString &expression)
{
    ExpressionValue value;
    gdb.evaluate(DebugContext(), expression, value);
    return int(value.toInteger());
}

// The cast is joined to the text and binds to the first operand only: "&n" becomes "(unsigned
// long)&n", but a sum would need parentheses of its own.
quint64 addressOf(GdbBackEnd &gdb, const QString &expression)
{
    ExpressionValue value;
    gdb.evaluate(DebugContext(), QStringLiteral("(unsigned long)") + expression, value);
    return quint64(value.toUnsigned());
}

} // namespace

// The memory window on a real program stopped in gdb.
class tst_GdbMemoryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsAndEditsAnArray();
    void showsAStackAddressInFull();

private:
    QTemporaryDir m_dir;
    QString m_program;
    std::unique_ptr<GdbBackEnd> m_gdb;
    std::unique_ptr<ShownWindow> m_shown;
};

void tst_GdbMemoryWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // Without -no-pie the globals could lie above 4 GiB, and the array test compares a 32-bit
    // address of eight digits.
    m_program = compileTestProgram(m_dir, error, {QStringLiteral("-no-pie")});
    QVERIFY2(!m_program.isEmpty(), qPrintable(error));
}

// Each test finds the test program in gdb, stopped in the innermost call of factorial, and a
// memory window on it.
void tst_GdbMemoryWindow::init()
{
    m_gdb = std::make_unique<GdbBackEnd>();
    GdbBackEnd &gdb = *m_gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    // The breakpoint has to be set before run(), and 19 counts lines of the test program's source,
    // so an edit there can move the stop.
    QVERIFY(gdb.placeSourceBreakpoint(QString(),
                                      Path(m_dir.filePath("program.c")),
                                      19,
                                      0,
                                      false,
                                      false,
                                      QString(),
                                      QString()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    m_shown = std::make_unique<ShownWindow>(gdb);
    QVERIFY(QTest::qWaitForWindowExposed(&m_shown->window));
}

void tst_GdbMemoryWindow::cleanup()
{
    // The window goes first because ShownWindow has registered the gdb object by its address.
    m_shown.reset();
    if (m_gdb)
        m_gdb->stop();
    m_gdb.reset();
}

void tst_GdbMemoryWindow::showsAndEditsAnArray()
{
    GdbBackEnd &gdb = *m_gdb;
    MemoryWindow &window = m_shown->window;
    // The actions count from zero, so this is the third one. The checks below need elements of 4
    // bytes: five of them make the 20 bytes of the array.
    window.widthButton()->menu()->actions().at(2)->trigger();
    window.columnsEdit()->setText("5");
    window.columnsUpdated();
    window.setRadix(10);
    window.update(QStringLiteral("&numbers"), QStringLiteral("sizeof(numbers)"));
    const quint32 address = quint32(valueOf(gdb, "(unsigned)&numbers"));
    QCOMPARE(window.address(), address);
    QCOMPARE(window.size(), 20u);
    MemoryWindowView *view = window.view();
    QCOMPARE(view->shownCount(), 5);
    const QString line = view->lineText(0);
    QCOMPARE(line.left(8), QString::number(address, 16).toUpper().rightJustified(8, '0'));
    QCOMPARE(line.mid(8).simplified().section(' ', 0, 4), QString("1 2 3 4 5"));

    // An edit in the view changes the variable in the program.
    window.setRadix(16);
    view->setFocus();
    // Element 2 holds 3, shown as 00000003 in radix 16. Digits count from 0, so 7 is the last one,
    // and typing 9 there gives 00000009.
    view->setCursor(MemoryWindowView::DataColumn, 2, 7);
    QTest::keyClick(view, Qt::Key_9);
    QCOMPARE(valueOf(gdb, "numbers[2]"), 9);
    QVERIFY(view->lineText(0).contains("00000009"));
}

// The stack of a 64-bit program lies far above 4 GiB: its rows show the whole address.
void tst_GdbMemoryWindow::showsAStackAddressInFull()
{
    GdbBackEnd &gdb = *m_gdb;
    MemoryWindow &window = m_shown->window;
    window.columnsEdit()->setText("16");
    window.columnsUpdated();
    // 32 bytes from n on fill two rows of 16. The int 1 in little-endian order starts the first
    // row as 01 00 00 00.
    window.update(QStringLiteral("&n"), QStringLiteral("32"));
    const quint64 address = addressOf(gdb, "&n");
    if (address >> 32 == 0)
        QSKIP("the stack of this system lies below 4 GiB");
    MemoryWindowView *view = window.view();
    QCOMPARE(view->shownCount(), 32);
    QCOMPARE(view->itemsPerLine(), 16);
    const QString expected = QString::number(address, 16).toUpper();
    QCOMPARE(view->lineText(0).section(' ', 0, 0), expected);
    QCOMPARE(view->lineText(1).section(' ', 0, 0),
             QString::number(address + 16, 16).toUpper().rightJustified(expected.size(), '0'));
    // n is 1 in the innermost call: the row shows the memory of the full address.
    QCOMPARE(view->lineText(0).section(' ', 1, 4, QString::SectionSkipEmpty),
             QString("01 00 00 00"));
    // Moving by a line keeps the address whole in the address field too.
    view->moveStartAddressDownLine();
    QCOMPARE(window.addressEdit()->text(), "0x" + QString::number(address + 16, 16).toUpper());
    QCOMPARE(view->lineText(0).section(' ', 0, 0), QString::number(address + 16, 16).toUpper());
}

QTEST_MAIN(tst_GdbMemoryWindow)
#include "tst_gdbmemorywindow.moc"
