/*
 * Drives a ThreadsWindow with small scripts written to disk, or with a back end's own thread
 * records, and checks the columns, rows, pictures, register values and message boxes that result.
 * Before each test, init() builds one recording main window, registers it under three service
 * interfaces, and creates the window under test last; cleanup() takes it down first. A test sets a
 * script, calls reload(), then compares the lists as plain strings and reads the recorder's
 * counters. The recorder's debug state decides whether an update does any work: 3 stands for a
 * stopped target, 2 for a running one.
 */
#include "../support/boxanswerer.h"
#include "debugger/views/debuggermainwindow.h"
#include "fakedebuggerbackend.h"
#include "testregistry.h"
#include "widgetimage.h"

#include "compat/q3header.h"
#include "debugger/views/threadswindow.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "scriptwindows/scriptwindowsmainwindow.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// One object answers for three interfaces, so calls arriving through different services end up in
// the same set of counters and lists.
class ThreadsMainWindow : public NullMainWindowInterface,
                          public NullDebuggerMainWindow,
                          public NullScriptWindowsMainWindow
{
public:
    int debugState() const override { return state; }
    void displayError(const QString &text) override { errors << text; }
    void prepareScriptContext(ESContext *) override { ++scriptRuns; }
    void updateDebugState() override { ++debugStateUpdates; }
    void locateBookmark(const Bookmark &bookmark) override
    {
        located << bookmark.location + QLatin1Char(':') + QString::number(bookmark.line);
    }

    // Starts as stopped, because with 2 the window runs no script and asks for no threads.
    int state = 3;
    QStringList errors;
    // Counts script contexts prepared, which the tests use as the number of script runs. Loading a
    // script raises it too, so tests mostly compare against a value saved beforehand.
    int scriptRuns = 0;
    int debugStateUpdates = 0;
    QStringList located;
};

// A back end whose system has threads of its own.
class ThreadsBackEnd : public DebuggerBackEnd
{
public:
    void threads(QVector<ThreadRecord> &out) override
    {
        // Counted so that a test can tell an empty list that was asked for from one shown without
        // asking.
        ++asked;
        out = records;
    }

    QVector<ThreadRecord> records;
    int asked = 0;
};

QStringList threadColumns(AmbrelListView *list)
{
    QStringList out;
    for (int i = 0; i < list->columns(); ++i)
        out << list->columnText(i);
    return out;
}

// Flattens the list to one string per row, cells joined by '|', with any child rows following
// their parent, indented by two spaces and cut to column 0. A comparison with strings that have no
// indent therefore also proves that no row has children.
QStringList threadRows(AmbrelListView *list)
{
    QStringList out;
    for (Q3ListViewItem *row = list->firstChild(); row; row = row->nextSibling()) {
        QStringList texts;
        for (int i = 0; i < list->columns(); ++i)
            texts << row->text(i);
        out << texts.join(QLatin1Char('|'));
        for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling())
            out << QStringLiteral("  ") + child->text(0);
    }
    return out;
}

// The last argument of each add() picks a different way to find registers. "idle" has handle 1,
// for which getregs() returns [1, 2, 3]; "main" brings its three values along; "uart" passes a
// string, which is neither handle nor registers; "log" has handle 4, for which getregs() returns
// only two values. That argument does not fill the "Stack" column, which stays empty. Tests reach
// rows by their order here, so reordering the calls breaks them.
const char *const rtosScript = R"(// A small kernel's threads.
function init()
{
  Threads.setColumns("Name", "Priority", "State", "Stack");
  Threads.setSortByNumber("Priority");
  Threads.setColor("State", "ready", "running", "blocked");
  Threads.setColumns2("Timers", "Timer", "Period");
}

function update()
{
  Threads.add("idle", "0", "ready", 1);
  Threads.add("main", "10", "running", [1, 2, 3]);
  Threads.add("uart", "9", "blocked", "none");
  Threads.add("log", "2", "suspended", 4);
  if (Threads.shown("Timers"))
    Threads.add2("Timers", "tick", "10");
}

function getregs(handle)
{
  if (handle == 4)
    return [1, 2];
  return [handle, handle + 1, handle + 2];
}
)";

class tst_ThreadsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void scriptWithoutInitGetsDefaultColumns();
    void initTextLeavesTheWindowEmpty();
    void missingScriptIsReported();
    void scriptFillsColumnsRowsAndPictures();
    void queuesShownFromTheMenu();
    void switchingAsksForRegistersOnce();
    void maximumThreadsShownOnce();
    void scriptErrorsAreShown_data();
    void scriptErrorsAreShown();
    void endlessScriptEnds();
    void withoutAScriptTheDebuggersThreadsAreListed();

private:
    QString writeScript(const QByteArray &text);

    // Lives as long as the test object, not one test, so scripts of earlier tests are still in it.
    QTemporaryDir m_dir;
    // The registrations below are given a plain pointer to this object, so it has to be created
    // before them and released after them.
    std::unique_ptr<ThreadsMainWindow> m_main;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_registration;
    std::unique_ptr<Service<DebuggerMainWindow>::Registration> m_registrationDebugger;
    std::unique_ptr<Service<ScriptWindowsMainWindow>::Registration> m_scriptRegistration;
    std::unique_ptr<FakeDebuggerBackEnd> m_fake;
    std::unique_ptr<ThreadsWindow> m_window;
};

} // namespace

// Writes the text to a new file and returns its path, or an empty string if the file can't be
// opened. The file is closed when the function returns, so the window reads complete contents.
QString tst_ThreadsWindow::writeScript(const QByteArray &text)
{
    // Static, so that every call gets its own name (threads1.js, threads2.js, ...) and no test
    // reads or overwrites another's script.
    static int count = 0;
    const QString path = m_dir.filePath(QStringLiteral("threads%1.js").arg(++count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text);
    return path;
}

void tst_ThreadsWindow::init()
{
    m_main = std::make_unique<ThreadsMainWindow>();
    m_registration = std::make_unique<Service<MainWindowInterface>::Registration>(m_main.get());
    m_registrationDebugger
            = std::make_unique<Service<DebuggerMainWindow>::Registration>(m_main.get());
    m_scriptRegistration
            = std::make_unique<Service<ScriptWindowsMainWindow>::Registration>(m_main.get());
    m_fake = std::make_unique<FakeDebuggerBackEnd>();
    // Three registers with the same known value: the count is what a script's register list has to
    // match, and 0x100 is what must come back when a switch is undone.
    for (const char *name : {"r0", "r1", "r2"})
        m_fake->addRegister(QString::fromLatin1(name), 0x100);
    m_window = std::make_unique<ThreadsWindow>();
    // The list of shown queues is reached through the class, not the window, so it outlives a
    // window. Without this, a queue switched on in one test would still be on in the next.
    ThreadsWindow::shownQueues().clear();
}

// Takes things down in an order that keeps what is still in use alive: the window goes before the
// back end and the services, and the registrations go before the main window they point to.
void tst_ThreadsWindow::cleanup()
{
    m_window.reset();
    m_fake.reset();
    m_scriptRegistration.reset();
    m_registration.reset();
    m_registrationDebugger.reset();
    m_main.reset();
}

void tst_ThreadsWindow::scriptWithoutInitGetsDefaultColumns()
{
    // The top-level statements run: the queue they name is offered in the menu.
    m_window->setScriptFile(Path(writeScript("Threads.newqueue2(\"Ready\", \"all\");\n")));
    m_window->reload();
    QVERIFY(m_window->scriptEnabled());
    QCOMPARE(threadColumns(m_window->mainList()), QStringList({"Id", "Priority", "State"}));
    QVERIFY(!m_window->mainList()->header()->isHidden());
    QCOMPARE(ThreadsWindow::queueNames(), QStringList("Ready"));
    QCOMPARE(m_window->queueMenu()->actions().size(), 1);
    QVERIFY(!m_window->queueMenu()->actions()[0]->isChecked());
}

// Here init exists but is a string, not a function. Unlike a script with no init at all, which
// gets the default columns, this one disables scripting and leaves the list without columns. The
// single script run shows that the file was evaluated to find this out.
void tst_ThreadsWindow::initTextLeavesTheWindowEmpty()
{
    m_window->setScriptFile(Path(writeScript("var init = \"not this target\";\n")));
    m_window->reload();
    QVERIFY(!m_window->scriptEnabled());
    QVERIFY(threadColumns(m_window->mainList()).isEmpty());
    QCOMPARE(m_main->scriptRuns, 1);
}

// A file that can't be opened is reported through displayError(), not a box, and the window still
// gets its default columns.
void tst_ThreadsWindow::missingScriptIsReported()
{
    m_window->setScriptFile(Path(m_dir.filePath("none.js")));
    m_window->reload();
    QCOMPARE(m_main->errors, QStringList("Cannot open: " + m_dir.filePath("none.js")));
    QCOMPARE(threadColumns(m_window->mainList()), QStringList({"Id", "Priority", "State"}));
}

void tst_ThreadsWindow::scriptFillsColumnsRowsAndPictures()
{
    m_window->setScriptFile(Path(writeScript(rtosScript)));
    m_window->reload();
    AmbrelListView *list = m_window->mainList();
    QCOMPARE(threadColumns(list), QStringList({"Name", "Priority", "State", "Stack"}));
    QCOMPARE(threadRows(list),
             QStringList(
                     {"idle|0|ready|", "main|10|running|", "uart|9|blocked|", "log|2|suspended|"}));
    QCOMPARE(ThreadsWindow::numericColumns(), 2u);
    QCOMPARE(ThreadsWindow::stateWords(), QStringList({"ready", "running", "blocked"}));
    // In the order of the rows. The first three pictures follow the position of the state word in
    // setColor(); "suspended" is not among those words and gets the grey one.
    const QList<const QPixmap *> expected
            = {yellowSquarePixmap(), greenSquarePixmap(), redSquarePixmap(), greySquarePixmap()};
    int i = 0;
    for (Q3ListViewItem *row = list->firstChild(); row; row = row->nextSibling(), ++i) {
        // Images are compared by content. The index stays within the four expected pictures
        // because the row comparison above has already fixed the number of rows.
        QVERIFY(row->pixmap(0)->toImage() == expected[i]->toImage());
        QVERIFY(!row->pixmap(1));
    }
    // Priorities sort as numbers: 9 before 10; column 0 keeps the order of adding.
    list->setSorting(1, true);
    list->sort();
    QCOMPARE(threadRows(list).first(), QStringLiteral("idle|0|ready|"));
    // Sorted as text the priorities would run 0, 10, 2, 9 and put "log" in this place; as numbers
    // they run 0, 2, 9, 10, which puts "uart" here.
    QCOMPARE(threadRows(list)[2], QStringLiteral("uart|9|blocked|"));
    list->setSorting(0, true);
    list->sort();
    // By name "log" would come second; "main" was added second.
    QCOMPARE(threadRows(list)[1], QStringLiteral("main|10|running|"));

    // Nothing runs while the target runs.
    m_main->state = 2;
    // Saved because the reload above has already counted runs; only the difference matters.
    const int runs = m_main->scriptRuns;
    m_window->update();
    QCOMPARE(m_main->scriptRuns, runs);

    m_window->resize(520, 160);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QString shots = qEnvironmentVariable("AMBREL_SCREENSHOTS");
    // A picture is saved only when the variable names a directory; no check depends on it.
    if (!shots.isEmpty())
        grab(m_window.get()).save(shots + QStringLiteral("/threads.png"));
}

void tst_ThreadsWindow::queuesShownFromTheMenu()
{
    m_window->setScriptFile(Path(writeScript(rtosScript)));
    m_window->reload();
    // isHidden() is used because the window itself is not shown in this test, so isVisible() would
    // be false for the list in either state.
    QVERIFY(m_window->queueList(0)->isHidden());
    QCOMPARE(m_window->queueMenu()->actions().size(), 1);
    // Choosing the entry flips the queue. The script's update() sees that through
    // Threads.shown("Timers") and only then adds the "tick" row.
    m_window->activated(0);
    QCOMPARE(ThreadsWindow::shownQueues(), QStringList("Timers"));
    // The list of names is checked at once, but the widget is polled while events are processed,
    // so the test also passes when the list appears a little later.
    QTRY_VERIFY(!m_window->queueList(0)->isHidden());
    QCOMPARE(threadRows(m_window->queueList(0)), QStringList("tick|10"));
    QVERIFY(m_window->queueMenu()->actions()[0]->isChecked());
    m_window->activated(0);
    QTRY_VERIFY(m_window->queueList(0)->isHidden());
}

void tst_ThreadsWindow::switchingAsksForRegistersOnce()
{
    // Local, so it ends with this test, before cleanup() frees the back end it points to.
    DebuggerBackEndRegistration debugger(m_fake.get());
    m_window->setScriptFile(Path(writeScript(rtosScript)));
    m_window->reload();
    AmbrelListView *list = m_window->mainList();
    Q3ListViewItem *idle = list->firstChild();
    Q3ListViewItem *main = idle->nextSibling();
    Q3ListViewItem *uart = main->nextSibling();
    Q3ListViewItem *log = uart->nextSibling();

    const int runs = m_main->scriptRuns;
    list->setCurrentItem(idle);
    m_window->switchToThread();
    m_window->switchToThread();
    // The two switches together cost one getregs() call: the first asks the script with handle 1,
    // the second uses the values already obtained. Both still update the debug state, hence the 2
    // below.
    QCOMPARE(m_main->scriptRuns, runs + 1);
    QCOMPARE(m_fake->registerValue("r2"), quint64(3));
    QCOMPARE(m_window->currentThread(), idle);
    QCOMPARE(m_main->debugStateUpdates, 2);

    // Registers the script gave with the row need no call.
    list->setCurrentItem(main);
    m_window->switchToThread();
    QCOMPARE(m_main->scriptRuns, runs + 1);
    QCOMPARE(m_fake->registerValue("r0"), quint64(1));

    // Neither handle nor registers: the target's own registers come back.
    list->setCurrentItem(uart);
    m_window->switchToThread();
    QVERIFY(!m_window->currentThread());
    QCOMPARE(m_fake->registerValue("r0"), quint64(0x100));

    // Two values for three registers are refused.
    list->setCurrentItem(log);
    m_window->switchToThread();
    QVERIFY(!m_window->currentThread());
    QCOMPARE(m_fake->registerValue("r0"), quint64(0x100));
    // One error in total, so the earlier switch to "uart" was accepted without a message.
    QCOMPARE(m_main->errors.size(), 1);
    QVERIFY(m_main->errors[0].contains("2 register values for 3 registers"));
}

void tst_ThreadsWindow::maximumThreadsShownOnce()
{
    // Set before the script is loaded, so the limit of 2 applies to the first fill: of the four
    // threads added, two are kept.
    m_window->setThreadMaximum(2);
    m_window->setScriptFile(Path(writeScript(rtosScript)));
    // One more answer than needed. If the second reload wrongly showed the message again, it would
    // be answered and counted in the headings instead of blocking the test.
    BoxAnswerer answers({"OK", "OK"});
    m_window->reload();
    QCOMPARE(threadRows(m_window->mainList()).size(), 2);
    m_window->reload();
    QCOMPARE(threadRows(m_window->mainList()).size(), 2);
    QCOMPARE(answers.headings, QStringList("Threads Window"));
    QVERIFY(answers.messages[0].startsWith("Maximum thread number 2 to display"));
}

// Each row gives a script, the start of the box's heading and message, the button to press and the
// script lines, counted from 1, to which the editor should jump. An empty message means that the
// box must have none, and an empty list that no jump happens.
void tst_ThreadsWindow::scriptErrorsAreShown_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("located");

    // The call to a missing method stands on the fifth line of the script, counting the blank one.
    // The heading is given only up to the dash, which leaves the engine's own wording out of the
    // test.
    QTest::newRow("error at a line")
            << QByteArray("function update()\n{\n  var a = 1;\n\n  a.nosuch();\n}\n")
            << QString("Script runtime error ") + QChar(0x2014) + " "
            << "At line 5 of "
            << "Go To" << QStringList("5");
    // Clearing the line information on the error object forces the case with no place to go to, so
    // the box has "OK" and not "Go To".
    QTest::newRow("error without a line")
            << QByteArray("function update() { var e = new Error(\"plain\"); e.lineNumber = 0; "
                          "e.sourceLine = \"\"; throw e; }\n")
            << QString("Script runtime error ") + QChar(0x2014) + " plain"
            << ""
            << "OK" << QStringList();
    // A thrown number is no Error object: its value appears in the message, not in the heading.
    QTest::newRow("thrown value") << QByteArray("function update() { throw 42; }\n")
                                  << "Script runtime error"
                                  << "Uncaught exception: 42"
                                  << "OK" << QStringList();
}

void tst_ThreadsWindow::scriptErrorsAreShown()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, heading);
    QFETCH(QString, message);
    QFETCH(QString, button);
    QFETCH(QStringList, located);

    const QString path = writeScript(script);
    m_window->setScriptFile(Path(path));
    // Has to exist before reload(), because the box opens during that call.
    BoxAnswerer answers({button});
    m_window->reload();
    QCOMPARE(answers.headings.size(), 1);
    QVERIFY2(answers.headings[0].startsWith(heading), qPrintable(answers.headings[0]));
    // Every string starts with the empty string, so an expected empty message needs an exact
    // comparison.
    if (message.isEmpty())
        QCOMPARE(answers.messages[0], QString());
    else
        QVERIFY2(answers.messages[0].startsWith(message),
                 qPrintable(answers.messages[0] + answers.headings[0]));
    QStringList expected;
    for (const QString &line : located)
        expected << path + ':' + QString::number(line.toInt() - 1);
    QCOMPARE(m_main->located, expected);
}

void tst_ThreadsWindow::endlessScriptEnds()
{
    m_window->setScriptFile(Path(writeScript("function update() { for (;;) {} }\n")));
    // Answers are held ready for any boxes that the aborted run brings up; how many there are is
    // not checked.
    BoxAnswerer answers({"OK", "OK"});
    m_window->reload();
    // The run ended by the context's budget; the window lives on.
    QVERIFY(m_window->scriptEnabled());
    QCOMPARE(threadColumns(m_window->mainList()), QStringList({"Id", "Priority", "State"}));
}

void tst_ThreadsWindow::withoutAScriptTheDebuggersThreadsAreListed()
{
    ThreadsBackEnd backEnd;
    // Has a name, function and source line, so its row shows the name with only the "LWP" part of
    // the target id, and the location as function, file name without directory, and line.
    ThreadRecord main;
    main.id = 1;
    main.targetId = QStringLiteral("Thread 0x7ffff7d85740 (LWP 4711)");
    main.name = QStringLiteral("program");
    main.state = QStringLiteral("stopped");
    main.function = QStringLiteral("main");
    main.file = Path(m_dir.filePath(QStringLiteral("main.c")));
    main.line = 12;
    // Has neither name nor function, so the row falls back to the full target id and the address.
    ThreadRecord worker;
    worker.id = 2;
    worker.targetId = QStringLiteral("Thread 0x7ffff7584640 (LWP 4712)");
    worker.state = QStringLiteral("stopped");
    worker.address = 0x401000;
    // Set on the second record, so that a window which just made the first row current would fail
    // the check below.
    worker.current = true;
    backEnd.records = {main, worker};
    // Registered before start(), so that the first fill already finds the back end. Being declared
    // after it, the registration is also released first.
    DebuggerBackEndRegistration registration(&backEnd);
    m_window->start(nullptr, QString());
    QCOMPARE(threadColumns(m_window->mainList()),
             QStringList({"Id", "Thread", "State", "Location"}));
    QCOMPARE(threadRows(m_window->mainList()),
             QStringList({"1|program (LWP 4711)|stopped|main (main.c:12)",
                          "2|Thread 0x7ffff7584640 (LWP 4712)|stopped|0x401000"}));
    // The thread the debugger shows is the current row.
    QCOMPARE(m_window->mainList()->currentItem(),
             m_window->mainList()->firstChild()->nextSibling());
    // A running program has no threads to show, and the back end is not asked.
    const int asked = backEnd.asked;
    m_main->state = 2;
    m_window->update();
    QCOMPARE(threadRows(m_window->mainList()), QStringList());
    QCOMPARE(backEnd.asked, asked);
    // The next stop shows them again.
    m_main->state = 3;
    m_window->update();
    QCOMPARE(threadRows(m_window->mainList()).size(), 2);
}

// The test class is declared with Q_OBJECT in a .cpp file, so the moc output is included here,
// after the class definition.
QTEST_MAIN(tst_ThreadsWindow)
#include "tst_threadswindow.moc"
