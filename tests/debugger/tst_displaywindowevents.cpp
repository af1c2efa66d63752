/*
 * Drives the debugger's display windows through a made-up debug session and checks what they show
 * at each point of it. The session sets the main window's state, then raises an event on a
 * registered service; the dispatcher behind that service passes it on to the windows, which fill
 * themselves from the fake target. A visible window has to rebuild at once, a hidden one is marked
 * invalid and catches up when shown. The tests create the session before the windows, so the
 * windows are destroyed while its services are still registered.
 */
#include "fakedebuggerbackend.h"
#include "testregistry.h"

#include "debugger/views/callswindow.h"
#include "debugger/views/debugwindowevents.h"
#include "debugger/views/displaywindow.h"
#include "debugger/views/displaywindowdispatcher.h"
#include "debugger/views/executioncountwindow.h"
#include "debugger/views/localswindow.h"
#include "debugger/views/registerswindow.h"
#include "debugger/views/threadswindow.h"
#include "debugger/views/tracewindow.h"
#include "debugger/views/variableview.h"
#include "editors/codeedit.h"
#include "foundation/service.h"
#include "widgets/ambrellistview.h"
#include "widgets/mainwindowinterface.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A target with a call stack, one local, a trace buffer, execution counts and one register
// group.
class SessionTarget : public FakeDebuggerBackEnd
{
public:
    SessionTarget()
    {
        FrameRecord frame;
        frame.function = QStringLiteral("main");
        frame.file = Path(QStringLiteral("/src/main.c"));
        frame.line = 7;
        frame.address = 0x1000;
        setFrames({frame});
        // The length is passed because the literal contains zero bytes; without it the array would
        // end after the first byte. The four bytes are 42 as a little-endian int, the value of the
        // symbol added next at the same address.
        addMemory(QString(), 0x2000, QByteArray("\x2a\0\0\0", 4));
        addSymbol(QStringLiteral("count"), 0x2000, TargetType::integer("int", 4, false));
        locals.insert(nullptr, QStringList{QStringLiteral("count")});
        addRegister(QStringLiteral("r0"), 5);
    }
    // Ignores the requested range and hands out the same single record for each call, with a total
    // of 1 to match. The trace window therefore has content to show at any stop.
    void traceRecords(quint32, quint32, quint32, QVector<TraceRecord> &out, quint32 &total) override
    {
        TraceRecord record;
        record.kind = 1;
        record.pc = 0x1000;
        out = {record};
        total = 1;
    }
    // Replaces the caller's vector instead of appending, so repeated rebuilds do not pile up
    // entries.
    void executionCounts(QVector<ExecutionCount> &out) override
    {
        ExecutionCount count;
        count.address = 0x1000;
        count.count = 3;
        out = {count};
    }
    void registerGroupNames(QStringList &out) override { out = QStringList{"CPU"}; }
    // Answers for the one name that registerGroupNames hands out and gives an empty group for
    // anything else.
    QVector<RegisterDescription> registerGroup(const QString &name) override
    {
        if (name != QLatin1String("CPU"))
            return {};
        RegisterDescription r0;
        r0.name = QStringLiteral("r0");
        r0.noAddress = true;
        return {r0};
    }
};

// The main window of a debug session as the windows see it: its state, and the editors that
// exports open.
class SessionMainWindow : public NullMainWindowInterface
{
public:
    // Hands out whatever FakeSession stored last, so the state must be set before an event is
    // raised.
    int debugState() const override { return state; }
    // The window keeps ownership; the caller gets a plain pointer. The editors sit behind
    // unique_ptr, so earlier pointers stay valid when the vector grows.
    CodeEdit *createNewTextEdit(const QString &) override
    {
        editors.push_back(std::make_unique<CodeEdit>());
        return editors.back().get();
    }
    // Set by FakeSession: 3 when the target stops, 2 when it runs, 0 at the end. Starting a
    // session leaves it at 0.
    int state = 0;
    std::vector<std::unique_ptr<CodeEdit>> editors;
};

// A debug session driven as the environment drives one: each step changes the main window's
// state and tells the display windows through the DebugWindowEvents service.
struct FakeSession
{
    // Raises the start before the connection and leaves the state alone, so the target counts as
    // neither stopped nor running until stop() or run() is called.
    void start()
    {
        events().sessionStarted(nullptr, QStringLiteral("Debug"));
        events().targetConnected();
    }
    // The state changes before the event goes out, because a window that asks for it while
    // handling the event must already see the target as stopped.
    void stop()
    {
        main.state = 3;
        events().targetStopped();
    }
    void run()
    {
        main.state = 2;
        events().targetExecuting();
    }
    // Undoes start() in reverse: the connection goes first, then the session. Both events find the
    // state already back at 0.
    void end()
    {
        main.state = 0;
        events().targetDisconnected();
        events().sessionEnded();
    }
    // Looks the service up at each call, so it needs a living FakeSession whose dispatcher is
    // registered.
    static DebugWindowEvents &events() { return Service<DebugWindowEvents>::get(); }

    // The member order matters. Each registration follows the object it points to, and members are
    // destroyed in reverse, so a service is withdrawn before its object is gone.
    SessionTarget target;
    DebuggerBackEndRegistration targetRegistration{&target};
    SessionMainWindow main;
    Service<MainWindowInterface>::Registration mainRegistration{&main};
    DisplayWindowDispatcher dispatcher;
    Service<DebugWindowEvents>::Registration dispatcherRegistration{&dispatcher};
};

// A display window that records the hooks it is called through.
class HookRecorder : public DisplayWindow
{
public:
    // Logs without passing the call on, so a rebuild leaves one entry and reads nothing from the
    // target.
    void update() override { hooks << QStringLiteral("update"); }
    // The hook logs its own name before it calls the base class, so whatever hooks the base calls
    // in turn appear after it in the list. The other forwarding hooks keep the same order.
    void onConnect() override
    {
        hooks << QStringLiteral("onConnect");
        DisplayWindow::onConnect();
    }
    void onDisconnect() override
    {
        hooks << QStringLiteral("onDisconnect");
        DisplayWindow::onDisconnect();
    }
    void start(ProjectElement *project, const QString &configuration) override
    {
        hooks << QStringLiteral("start ") + configuration;
        DisplayWindow::start(project, configuration);
    }
    void switched(ProjectElement *project, const QString &configuration) override
    {
        hooks << QStringLiteral("switched ") + configuration;
        DisplayWindow::switched(project, configuration);
    }
    void reset() override
    {
        hooks << QStringLiteral("reset");
        DisplayWindow::reset();
    }
    // Logged but not forwarded to the base class, unlike the session and connection hooks.
    void targetExecuting() override { hooks << QStringLiteral("targetExecuting"); }
    QStringList hooks;
};

using WindowMaker = std::function<DisplayWindow *()>;
// What a window shows: the rows of its list, or (registers) its group buttons.
using ContentCount = std::function<int(DisplayWindow *)>;

// Needs a window whose exportList() is not null, since the result is used unchecked. The registers
// window is counted by registerGroups instead.
int listRows(DisplayWindow *window)
{
    return window->exportList()->childCount();
}

// The cast is unchecked, so this counter may be paired only with a maker that creates a
// RegistersWindow, as addKinds does.
int registerGroups(DisplayWindow *window)
{
    return static_cast<RegistersWindow *>(window)->groupSliders().size();
}

// One row of test data: how to create a window and how to count what it shows. The two must fit
// together, because the counter may cast to the concrete class.
struct WindowKind
{
    WindowMaker make;
    ContentCount content;
};

} // namespace

// Lets a WindowKind travel through the test data table, which stores its values as QVariant. The
// macro specialises a Qt template and so has to stand outside the namespace.
Q_DECLARE_METATYPE(WindowKind)

class tst_DisplayWindowEvents : public QObject
{
    Q_OBJECT

private slots:
    void eventsReachTheHooks();
    void windowsHearTheSession_data();
    void windowsHearTheSession();
    void hiddenWindowIsOnlyMarkedUntilShown_data();
    void hiddenWindowIsOnlyMarkedUntilShown();
    void threadsScriptLoadsAtSessionStart();
    void listWindowsSaveAndExportTheirList();
    void windowsLeaveTheRegistryWhenDeleted();

private:
    void addKinds();
};

void tst_DisplayWindowEvents::eventsReachTheHooks()
{
    FakeSession session;
    HookRecorder shown;
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    HookRecorder hidden;
    // Drops whatever showing the window logged, so the list holds only what the session events
    // cause.
    shown.hooks.clear();

    session.start();
    session.stop();
    session.run();
    // Raised while the target runs: the switch has to invalidate the windows without waiting for a
    // stop.
    FakeSession::events().projectSwitched(nullptr, QStringLiteral("Release"));
    session.end();
    // A connection and a switch invalidate: the shown window rebuilds, the hidden one waits.
    QCOMPARE(shown.hooks,
             QStringList({"start Debug",
                          "reset",
                          "onConnect",
                          "update",
                          "update",
                          "targetExecuting",
                          "switched Release",
                          "update",
                          "onDisconnect",
                          "reset",
                          "reset"}));
    // The same sequence without the three updates, 8 entries instead of 11. The stop, which gave
    // the shown window its second update, leaves no trace here at all.
    QCOMPARE(hidden.hooks,
             QStringList({"start Debug",
                          "reset",
                          "onConnect",
                          "targetExecuting",
                          "switched Release",
                          "onDisconnect",
                          "reset",
                          "reset"}));
    QVERIFY(!hidden.isContentValid());
}

// Shared by both data functions, so a window added here is tested shown and hidden alike. Each
// maker returns a new window that the test takes over in a unique_ptr.
void tst_DisplayWindowEvents::addKinds()
{
    QTest::addColumn<WindowKind>("kind");
    QTest::newRow("call stack") << WindowKind{[] { return new CallsWindow; }, listRows};
    QTest::newRow("trace") << WindowKind{[] { return new TraceWindow; }, listRows};
    QTest::newRow("execution counts")
            << WindowKind{[] { return new ExecutionCountWindow; }, listRows};
    QTest::newRow("registers") << WindowKind{[] { return new RegistersWindow; }, registerGroups};
    QTest::newRow("locals") << WindowKind{[] { return new LocalsWindow; }, listRows};
}

void tst_DisplayWindowEvents::windowsHearTheSession_data()
{
    addKinds();
}

void tst_DisplayWindowEvents::windowsHearTheSession()
{
    QFETCH(WindowKind, kind);
    FakeSession session;
    std::unique_ptr<DisplayWindow> window(kind.make());
    window->resize(400, 200);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    session.start();
    session.stop();
    QVERIFY(kind.content(window.get()) > 0);
    QVERIFY(window->isContentValid());
    session.run();
    // Running on does not clear the windows: they keep what they showed at the last stop.
    QVERIFY(kind.content(window.get()) > 0);
    session.end();
    QVERIFY(!window->isContentValid());
    // The locals' rows stay until the next stop shows what the target holds then; the other
    // windows forget theirs (the back end's trace and counts stay).
    if (!qobject_cast<LocalsWindow *>(window.get()))
        QCOMPARE(kind.content(window.get()), 0);
}

void tst_DisplayWindowEvents::hiddenWindowIsOnlyMarkedUntilShown_data()
{
    addKinds();
}

void tst_DisplayWindowEvents::hiddenWindowIsOnlyMarkedUntilShown()
{
    QFETCH(WindowKind, kind);
    FakeSession session;
    std::unique_ptr<DisplayWindow> window(kind.make());
    window->resize(400, 200);
    session.start();
    session.stop();
    QVERIFY(!window->isContentValid());
    // Marking alone must not read the target: the stop has passed, yet the window is still empty.
    QCOMPARE(kind.content(window.get()), 0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->isContentValid());
    QVERIFY(kind.content(window.get()) > 0);
    // Hidden again, the next stop leaves the content as it was until the window is shown.
    window->hide();
    // Empties the call stack on the target, so that old and new content can be told apart: a
    // rebuild would show 0 rows, while the untouched window still has the 1 row for main.
    session.target.setFrames({});
    session.run();
    session.stop();
    QVERIFY(!window->isContentValid());
    if (qobject_cast<CallsWindow *>(window.get())) {
        QCOMPARE(listRows(window.get()), 1);
        window->show();
        // Compared right after show(), with no wait for events, so the rebuild has to happen
        // within that call.
        QCOMPARE(listRows(window.get()), 0);
    }
}

void tst_DisplayWindowEvents::threadsScriptLoadsAtSessionStart()
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("threads.js"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("function update()\n{\n  Threads.add(\"1\", \"4\", \"runnable\", 0);\n}\n");
    // Closing writes out the buffered text; the window reads the script by its path later on.
    file.close();
    FakeSession session;
    ThreadsWindow window;
    window.setScriptFile(Path(script));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Setting the file and showing the window does not load the script yet; the session start
    // does.
    QVERIFY(!window.scriptEnabled());
    session.start();
    QVERIFY(window.scriptEnabled());
    // The columns are there as soon as the script is loaded, but the row comes from its update()
    // function, which has not filled the list before the first stop.
    QCOMPARE(window.mainList()->columns(), 3);
    QCOMPARE(window.mainList()->childCount(), 0);
    session.stop();
    QCOMPARE(window.mainList()->childCount(), 1);
    session.end();
    QCOMPARE(window.mainList()->childCount(), 0);
}

void tst_DisplayWindowEvents::listWindowsSaveAndExportTheirList()
{
    FakeSession session;
    CallsWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // With an empty list the export opens no editor, rather than an empty one.
    window.exportAsText();
    QVERIFY(session.main.editors.empty());
    QVERIFY(window.textLines().isEmpty());
    // The session was never started here; the stop alone is enough to fill the list.
    session.stop();
    // The list's aligned lines: the function, then the file column.
    const QStringList lines = window.textLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("main (main.c:7)")), qPrintable(lines[0]));
    QVERIFY(lines[0].contains(QStringLiteral("/src/main.c:7")));
    window.exportAsText();
    QCOMPARE(session.main.editors.size(), size_t(1));
    QVERIFY(session.main.editors[0]->text().startsWith(lines[0]));
}

void tst_DisplayWindowEvents::windowsLeaveTheRegistryWhenDeleted()
{
    FakeSession session;
    auto trace = std::make_unique<TraceWindow>();
    {
        CallsWindow calls;
        // The registry lists windows in the order of their creation, and the comparison depends on
        // it.
        QCOMPARE(DisplayWindow::windows(), QList<DisplayWindow *>({trace.get(), &calls}));
    }
    QCOMPARE(DisplayWindow::windows(), QList<DisplayWindow *>({trace.get()}));
    trace.reset();
    QVERIFY(DisplayWindow::windows().isEmpty());
    // Raises an event when all windows are gone. A pointer left behind in the registry would be
    // called here.
    session.stop();
}

// The windows are widgets, so the test needs the full QApplication that this macro creates.
QTEST_MAIN(tst_DisplayWindowEvents)
#include "tst_displaywindowevents.moc"
