/*
 * Drives the call stack window through Qt Test and compares its columns, row texts, marks, menus
 * and clipboard output with known stacks. Apart from the last test, a fake back end supplies two
 * frames, while one object answers as both main window interfaces and records what the window asks
 * of it. Tests switch that object's state between 3, where rows are shown, and 2, where the list
 * stays empty. The last test compiles a program and steps a real GDB session into recursion.
 * Services must be registered before a window is built and must outlast it, so declaration order
 * matters throughout.
 */
#include "debugger/views/debuggermainwindow.h"
#include "fakedebuggerbackend.h"
#include "testprogram.h"
#include "testregistry.h"
#include "widgetimage.h"

#include "compat/q3header.h"
#include "debugger/gdbbackend.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/callswindow.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include "menutexts.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One object implements both interfaces, so a test sets the state in one place and reads every
// recorded request from the same place. Whatever isn't overridden here falls back to the two Null
// base classes.
class StackMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    int debugState() const override { return state; }
    int selectedFrameIndex() const override { return frame; }
    void selectFrame(int index) override { selected << index; }
    void updateEditor(bool) override { ++editorUpdates; }
    // File and line are joined into one string so that a single list comparison checks both. The
    // line is stored exactly as the bookmark carries it, with no adjustment.
    void locateBookmark(const Bookmark &bookmark) override
    {
        located << bookmark.location + QLatin1Char(':') + QString::number(bookmark.line);
    }

    // Starts at 3, the stopped state in these tests, so a test has to change it only to check
    // behaviour without a stop.
    int state = 3;
    int frame = -1;
    QList<int> selected;
    int editorUpdates = 0;
    QStringList located;
};

// The fourth text, index 3, is the debugger's own spelling of the address. It is left empty here,
// so the window has to format the numeric address unless a test fills that text in.
FrameRecord stackFrame(const QString &function, const QString &file, int line, quint32 address)
{
    FrameRecord frame;
    frame.function = function;
    frame.file = Path(file);
    frame.line = line;
    frame.address = address;
    frame.texts = QStringList{function, file, QString::number(line), QString(), "16"};
    return frame;
}

QStringList columnTitles(AmbrelListView *list)
{
    QStringList out;
    for (int i = 0; i < list->columns(); ++i)
        out << list->columnText(i);
    return out;
}

// Walks top-level siblings only, in display order, so the result also checks the order of the
// rows.
QStringList rowTexts(AmbrelListView *list, int column = 0)
{
    QStringList out;
    for (Q3ListViewItem *row = list->firstChild(); row; row = row->nextSibling())
        out << row->text(column);
    return out;
}

class tst_CallsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void columnsFollowTheirOptions_data();
    void columnsFollowTheirOptions();
    void settingChangesRebuildOnlyWhenStopped();
    void columnsFollowTheEnvironmentOptions();
    void rowsAndFrameCommands();
    void copiesTheStack();
    void callAddressesAreWhole_data();
    void callAddressesAreWhole();
    void recursionOnGdb();

private:
    std::unique_ptr<StackMainWindow> m_main;
    // Both registrations are built from the raw pointer of m_main and don't own it, so m_main has
    // to outlive them.
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_registration;
    std::unique_ptr<Service<DebuggerMainWindow>::Registration> m_registrationDebugger;
    std::unique_ptr<FakeDebuggerBackEnd> m_fake;
};

} // namespace

// Qt Test runs this before each test function and again for each data row, so recorded calls and a
// changed state never leak into the next run.
void tst_CallsWindow::init()
{
    m_main = std::make_unique<StackMainWindow>();
    m_registration = std::make_unique<Service<MainWindowInterface>::Registration>(m_main.get());
    m_registrationDebugger
            = std::make_unique<Service<DebuggerMainWindow>::Registration>(m_main.get());
    m_fake = std::make_unique<FakeDebuggerBackEnd>();
    // The innermost frame comes first: index 0 is the leaf and index 1 its caller. Row positions
    // and selected frame numbers in the tests rely on this order.
    m_fake->setFrames({stackFrame("leaf", "/src/a.c", 12, 0x1010),
                       stackFrame("main", "/src/main.c", 40, 0x1100)});
}

void tst_CallsWindow::cleanup()
{
    // Registrations go before the object they point to; resetting m_main first would leave both
    // services with a dangling pointer.
    m_fake.reset();
    m_registration.reset();
    m_registrationDebugger.reset();
    m_main.reset();
}

// The numbers in "shown" are CallsWindow::Column values. Function isn't among them, as it is
// present even when the list is empty; five options switched on therefore give six titles.
void tst_CallsWindow::columnsFollowTheirOptions_data()
{
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("none") << QList<int>() << QStringList("Function");
    QTest::newRow("all") << QList<int>({0, 1, 2, 3, 4})
                         << QStringList({"Function",
                                         "Call Address",
                                         "File",
                                         "Stack Pointer",
                                         "Frame Size",
                                         "Stack Used"});
    QTest::newRow("sizes") << QList<int>({3, 4})
                           << QStringList({"Function", "Frame Size", "Stack Used"});
}

void tst_CallsWindow::columnsFollowTheirOptions()
{
    QFETCH(QList<int>, shown);
    QFETCH(QStringList, titles);

    CallsWindow window;
    // Every option is set explicitly, off as well as on, so the result doesn't depend on the
    // window's defaults.
    for (int column = 0; column < CallsWindow::ColumnCount; ++column)
        window.setColumnShown(CallsWindow::Column(column), shown.contains(column));
    window.setUpColumns();
    window.setUpColumns(); // again: no column twice
    QCOMPARE(columnTitles(window.listView()), titles);
    for (int column = 0; column < CallsWindow::ColumnCount; ++column) {
        const int index = window.columnIndex(CallsWindow::Column(column));
        // Index 0 belongs to the Function column, so columnIndex can use 0 to mean that an
        // optional column is hidden. In the "sizes" row, columns 0 to 2 give 0 while 3 and 4 give
        // real positions.
        QCOMPARE(index != 0, shown.contains(column));
        if (index && column >= CallsWindow::FrameSize)
            QCOMPARE(window.listView()->columnAlignment(index), int(Qt::AlignRight));
    }
    window.setHeaderShown(false);
    window.setUpColumns();
    QVERIFY(window.listView()->header()->isHidden());
}

void tst_CallsWindow::settingChangesRebuildOnlyWhenStopped()
{
    DebuggerBackEndRegistration debugger(m_fake.get());
    CallsWindow window;
    // Not stopped: the columns must still be rebuilt, but no rows may be fetched.
    m_main->state = 2;
    window.setColumnShown(CallsWindow::FrameSize, true);
    window.settingChanged("Environment/Call Stack/Frame Size");
    QVERIFY(columnTitles(window.listView()).contains("Frame Size"));
    QCOMPARE(window.listView()->childCount(), 0);
    // The flag is now off, but the setting reported as changed belongs to another group, so the
    // old column has to remain. Only the Call Stack key further down makes the new flag take
    // effect.
    window.setColumnShown(CallsWindow::FrameSize, false);
    window.settingChanged("Environment/Watch/Refresh");
    QVERIFY(columnTitles(window.listView()).contains("Frame Size"));
    m_main->state = 3;
    window.settingChanged("Environment/Call Stack/Frame Size");
    QVERIFY(!columnTitles(window.listView()).contains("Frame Size"));
    QCOMPARE(window.listView()->childCount(), 2);
}

void tst_CallsWindow::columnsFollowTheEnvironmentOptions()
{
    QTemporaryDir dir;
    // Both paths lie in a fresh temporary directory where no file exists yet, so the options start
    // from their defaults. The option table has to be made before the window is built, because its
    // first columns are checked without any further call.
    EnvironmentSettings settings(Path(dir.filePath("a.xml")), Path(dir.filePath("b.xml")));
    environmentSettings = &settings;
    settings.makeOptionTable();
    DebuggerBackEndRegistration debugger(m_fake.get());
    CallsWindow window;
    // The defaults: call address and file.
    QCOMPARE(columnTitles(window.listView()), QStringList({"Function", "Call Address", "File"}));
    QVERIFY(!window.listView()->header()->isHidden());

    // Changing an option changes the columns at once; the rows wait for the next stop.
    m_main->state = 2;
    settings.option(EnvironmentOption::CallStackFrameSize)->setValue(QStringLiteral("Yes"));
    settings.option(EnvironmentOption::CallStackCallAddress)->setValue(QStringLiteral("No"));
    QCOMPARE(columnTitles(window.listView()), QStringList({"Function", "File", "Frame Size"}));
    QCOMPARE(window.listView()->childCount(), 0);
    m_main->state = 3;
    // Back in the stopped state, one option change refreshes both the columns and the two rows,
    // with no explicit update().
    settings.option(EnvironmentOption::CallStackFile)->setValue(QStringLiteral("No"));
    QCOMPARE(columnTitles(window.listView()), QStringList({"Function", "Frame Size"}));
    QCOMPARE(window.listView()->childCount(), 2);
    // With every option off the header goes.
    settings.option(EnvironmentOption::CallStackFrameSize)->setValue(QStringLiteral("No"));
    QVERIFY(window.listView()->header()->isHidden());
}

void tst_CallsWindow::rowsAndFrameCommands()
{
    DebuggerBackEndRegistration debugger(m_fake.get());
    BreakpointWindow breakpoints;
    CallsWindow window;
    window.update();
    AmbrelListView *list = window.listView();
    // The Function column shortens the path to the file name, while the File column keeps it
    // whole.
    QCOMPARE(rowTexts(list), QStringList({"leaf (a.c:12)", "main (main.c:40)"}));
    QCOMPARE(rowTexts(list, window.columnIndex(CallsWindow::File)),
             QStringList({"/src/a.c:12", "/src/main.c:40"}));
    QVERIFY(list->firstChild()->pixmap(0)->toImage() == executionArrowPixmap()->toImage());

    Q3ListViewItem *outer = list->firstChild()->nextSibling();
    QCOMPARE(outer->rtti(), 1);
    list->setCurrentItem(outer);
    window.switchToFrame();
    QCOMPARE(m_main->selected, QList<int>({1}));
    window.goToSource();
    QCOMPARE(m_main->located, QStringList("/src/main.c:39"));
    window.toggleBreakpoint();
    QCOMPARE(breakpoints.getState(Path("/src/main.c"), 40, nullptr), BreakpointEnabled);
    // The row is looked up again instead of reusing the old pointer, which would dangle if the
    // toggle had rebuilt the list. The current item is set again for the same reason.
    outer = list->firstChild()->nextSibling();
    QVERIFY(outer->pixmap(0)->toImage() == breakpointPixmap()->toImage());
    list->setCurrentItem(outer);
    window.toggleBreakpoint();
    QCOMPARE(breakpoints.getState(Path("/src/main.c"), 40, nullptr), BreakpointRemoved);
    // Breakpoints changed in the breakpoints window show without a refresh of the call stack.
    QVERIFY(!list->firstChild()->nextSibling()->pixmap(0));
    // On the innermost row the breakpoint mark takes precedence over the execution arrow, and the
    // arrow returns once the breakpoint is gone.
    breakpoints.toggleBreakpoint(Path("/src/a.c"), 12);
    QVERIFY(list->firstChild()->pixmap(0)->toImage() == breakpointPixmap()->toImage());
    breakpoints.toggleBreakpoint(Path("/src/a.c"), 12);
    QVERIFY(list->firstChild()->pixmap(0)->toImage() == executionArrowPixmap()->toImage());

    // Without a stop there is nothing to show.
    m_main->state = 2;
    window.update();
    QCOMPARE(list->childCount(), 0);
}

void tst_CallsWindow::copiesTheStack()
{
    DebuggerBackEndRegistration debugger(m_fake.get());
    CallsWindow window;
    window.update();
    QMenu onRow;
    window.fillContextMenu(&onRow, true);
    QCOMPARE(menuTexts(onRow),
             QStringList({"Switch To Frame",
                          "Go To Source Code",
                          "-",
                          "Toggle Breakpoint",
                          "-",
                          "Copy Call Stack"}));
    QMenu offRow;
    window.fillContextMenu(&offRow, false);
    QCOMPARE(menuTexts(offRow), QStringList{"Copy Call Stack"});
    // Clearing first ensures that text left by an earlier copy can't satisfy the check.
    QApplication::clipboard()->clear();
    offRow.actions().constFirst()->trigger();
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.contains("leaf (a.c:12)") && copied.contains("main (main.c:40)")
                     && copied.indexOf("leaf") < copied.indexOf("main"),
             qPrintable(copied));
}

// The numeric address has only 32 bits, so 0x00007ffff7e2a1ca arrives as 0xf7e2a1ca and the upper
// half survives only in the debugger's text. That text wins when present, losing leading zeros but
// keeping at least eight digits: 0x401136 becomes 0x00401136. With no text, the number is
// formatted to the same width.
void tst_CallsWindow::callAddressesAreWhole_data()
{
    QTest::addColumn<QString>("debuggerText");
    QTest::addColumn<uint>("address");
    QTest::addColumn<QString>("shown");

    QTest::newRow("64-bit") << "0x00007ffff7e2a1ca" << 0xf7e2a1cau << "0x7ffff7e2a1ca";
    QTest::newRow("32-bit") << "0x401136" << 0x401136u << "0x00401136";
    QTest::newRow("no text") << "" << 0x1010u << "0x00001010";
}

void tst_CallsWindow::callAddressesAreWhole()
{
    QFETCH(QString, debuggerText);
    QFETCH(uint, address);
    QFETCH(QString, shown);

    FrameRecord frame = stackFrame("leaf", "/src/a.c", 12, address);
    frame.texts[3] = debuggerText;
    m_fake->setFrames({frame});
    DebuggerBackEndRegistration debugger(m_fake.get());
    CallsWindow window;
    window.setColumnShown(CallsWindow::CallAddress, true);
    window.setUpColumns();
    window.update();
    QCOMPARE(rowTexts(window.listView(), window.columnIndex(CallsWindow::CallAddress)),
             QStringList(shown));
}

void tst_CallsWindow::recursionOnGdb()
{
    QTemporaryDir dir;
    QString error;
    const QString program = compileTestProgram(dir, error, {QStringLiteral("-no-pie")});
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    const Path source(dir.filePath("program.c"));
    // The splitter is declared before its children, so they are destroyed first and detach
    // themselves. In the reverse order the splitter would delete objects that live on the stack.
    QSplitter both(Qt::Vertical);
    CallsWindow window(&both);
    BreakpointWindow breakpoints(&both);
    breakpoints.setBreakpoint(source, 17, BreakpointEnabled);
    breakpoints.setBreakpoint(source, 30, "total == 15");

    GdbBackEnd gdb;
    QVERIFY2(gdb.start(program), qPrintable(gdb.lastError()));
    DebuggerBackEndRegistration debugger(&gdb);
    m_main->state = 2;
    breakpoints.applyAll();
    // First the condition at line 30, then factorial's first line three times.
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    QVector<FrameRecord> frames;
    gdb.frames(frames);
    QCOMPARE(frames[0].line, 30);
    for (int hit = 0; hit < 3; ++hit)
        QVERIFY2(gdb.continueRunning(), qPrintable(gdb.lastError()));
    m_main->state = 3;

    window.setColumnShown(CallsWindow::CallAddress, true);
    window.setUpColumns();
    window.update();
    QStringList functions = rowTexts(window.listView());
    QCOMPARE(functions,
             QStringList({"factorial (program.c:17)",
                          "factorial (program.c:20)",
                          "factorial (program.c:20)",
                          "main (program.c:30)"}));

    // Looked at with the breakpoints beside it.
    both.resize(640, 360);
    both.show();
    QVERIFY(QTest::qWaitForWindowExposed(&both));
    const QImage picture = grab(&both);
    const QString shots = qEnvironmentVariable("AMBREL_SCREENSHOTS");
    if (!shots.isEmpty())
        picture.save(shots + QStringLiteral("/callstack.png"));
    // The innermost frame's row carries the breakpoint's mark.
    const QRect first = window.listView()->itemRect(window.listView()->firstChild());
    QVERIFY(first.isValid());
    // RGB32 drops the alpha channel, so the sampled colour is opaque and can be compared with a
    // pixel of the grabbed picture.
    const QImage mark = breakpointPixmap()->toImage().convertToFormat(QImage::Format_RGB32);
    // The item's rectangle is relative to the list's viewport, whereas the picture covers the
    // whole splitter, so the corner has to be mapped before pixels are read.
    const QPoint inList = window.listView()->viewport()->mapTo(&both, first.topLeft());
    bool found = false;
    // The mark's exact offset in the row isn't assumed: its colour at (8, 8) may turn up anywhere
    // in the row's first 24 pixels, across the full row height.
    for (int x = 0; x < 24 && !found; ++x) {
        for (int y = 0; y < first.height() && !found; ++y)
            found = picture.pixelColor(inList + QPoint(x, y)) == mark.pixelColor(8, 8);
    }
    QVERIFY(found);
    m_main->state = 0;
}

// Supplies a main() with an application object, which widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_CallsWindow)
#include "tst_callswindow.moc"
