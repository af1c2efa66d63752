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

namespace {

class StoppedMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    bool isTargetConnected() const override { return true; }
    int debugState() const override { return 3; }
};

int valueOf(GdbBackEnd &gdb, const QString &expression)
{
    ExpressionValue value;
    gdb.evaluate(DebugContext(), expression, value);
    return int(value.toInteger());
}

} // namespace

// The memory window on a real program stopped in gdb.
class tst_GdbMemoryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsAndEditsAnArray();

private:
    QTemporaryDir m_dir;
    QString m_program;
};

void tst_GdbMemoryWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    m_program = compileTestProgram(m_dir, error, {QStringLiteral("-no-pie")});
    QVERIFY2(!m_program.isEmpty(), qPrintable(error));
}

void tst_GdbMemoryWindow::showsAndEditsAnArray()
{
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    QVERIFY(gdb.placeSourceBreakpoint(QString(),
                                      Path(m_dir.filePath("program.c")),
                                      19,
                                      0,
                                      false,
                                      false,
                                      QString(),
                                      QString()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    DebuggerBackEndRegistration registration(&gdb);
    StoppedMainWindow mainWindow;
    Service<MainWindowInterface>::Registration mainWindowRegistration(&mainWindow);
    Service<DebuggerMainWindow>::Registration mainWindowRegistrationDebugger(&mainWindow);

    MemoryWindow window;
    window.resize(900, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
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
    view->setCursor(MemoryWindowView::DataColumn, 2, 7);
    QTest::keyClick(view, Qt::Key_9);
    QCOMPARE(valueOf(gdb, "numbers[2]"), 9);
    QVERIFY(view->lineText(0).contains("00000009"));

    gdb.stop();
}

QTEST_MAIN(tst_GdbMemoryWindow)
#include "tst_gdbmemorywindow.moc"
