// The JavaScript console: what a line shows, the errors, the context kept between lines and
// thrown away, stopping a running line, and what happens when the console is used while a
// line runs.

#include "../support/textloglines.h"
#include "foundation/hexception.h"
#include "foundation/service.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"
#include "script/javascript/esvalue.h"
#include "scriptwindows/javascriptconsole.h"
#include "scriptwindows/myescontext2.h"
#include "scriptwindows/scriptwindowsmainwindow.h"
#include "testregistry.h"
#include "widgets/mainwindowinterface.h"

#include <QEvent>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Plays both main window services with one object. It records each context the console asks it to
// prepare and can make one preparation fail, so a test can tell how many contexts were made and
// what the console does when making one goes wrong.
class FakeMainWindow : public NullMainWindowInterface, public NullScriptWindowsMainWindow
{
public:
    void focusWindow(QWidget *) override {}
    // The failures differ in what reaches the console: an HException from the application, a
    // script exception carrying a bare text, and a script error object raised through the context.
    enum Failure { NoFailure, HostFailure, ThrownText, ThrownError };

    void prepareScriptContext(ESContext *context) override
    {
        // The context is noted before a failure can leave the function, so failed preparations are
        // in the list as well.
        prepared << context;
        const Failure failure = failNext;
        // Cleared before the switch, because the throwing cases never come back here. One setting
        // of failNext therefore spoils one preparation, and the next succeeds.
        failNext = NoFailure;
        switch (failure) {
        case NoFailure:
            break;
        case HostFailure:
            throw HException("settings are locked");
        case ThrownText:
            throw ESException(ESValue::fromString(QStringLiteral("host text")));
        case ThrownError:
            context->throwError(context->typeErrorClass(), QStringLiteral("host failed"));
        }
        // What the environment adds is there before the first line runs.
        putProperty(context,
                    context->globalObject(),
                    internString(QStringLiteral("host")),
                    ESValue::fromNumber(42));
    }
    // Contexts in the order they were prepared. A context may be gone while its address is still
    // listed, so the tests compare these pointers and never follow them.
    QList<ESContext *> prepared;
    Failure failNext = NoFailure;
};

// Counts the events it receives.
class EventCounter : public QObject
{
public:
    // User events are counted and consumed here; every other type keeps QObject's normal handling.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            ++count;
            return true;
        }
        return QObject::event(event);
    }
    int count = 0;
};

// An endless line that is never stopped must not hang the test run: the watchdog ends the
// process with a message instead.
class Watchdog
{
public:
    // The timeout arrives through event handling, which a running line does in its own periodic
    // checks. 20 seconds is far beyond the 30 to 50 milliseconds after which the tests stop their
    // loops.
    Watchdog()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            std::fputs("a running line did not stop\n", stderr);
            // A failed check would only return from this lambda and leave the loop turning, so the
            // whole process is ended.
            std::abort();
        });
        m_timer.start(20000);
    }

private:
    // Goes with the watchdog at the end of the test, which also cancels the timeout.
    QTimer m_timer;
};

// Each test gets a fresh console without a context and drives it mostly through enter(). The
// checks read the whole text of the view, prompts included, so they also catch lines that should
// not be there.
class TestJavaScriptConsole : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linesShowTheirValues();
    void linesShowTheirValues_data();
    void variablesCarryOverToTheNextLine();
    void errorsShowMessageFileAndLine();
    void errorsShowMessageFileAndLine_data();
    void theContextSurvivesErrors();
    void aFailedPreparationIsShownAndTriedAgain();
    void aFailedPreparationIsShownAndTriedAgain_data();
    void engineFaultsEndOnlyTheLine();
    void eventsAreHandledOnEveryEleventhCheck();
    void stopEndsAnEndlessLoop();
    void stopOutsideALineHasNoLastingEffect();
    void deleteContextForgetsTheVariables();
    void deleteContextWhileALineRuns();
    void theConsoleDeletedWhileALineRuns();
    void aLineSentWhileAnotherRunsWaitsForIt();

private:
    void enter(const QString &line);

    std::unique_ptr<JavaScriptConsole> m_console;
    // One object serves all tests, so init() has to empty its list.
    FakeMainWindow m_mainWindow;
};

} // namespace

// Qt Test calls this before every test function and again for every row of a data table, so no row
// sees the context of another.
void TestJavaScriptConsole::init()
{
    m_mainWindow.prepared.clear();
    // Both services lead to the same fake, and they are in place before the console is made.
    Service<MainWindowInterface>::set(&m_mainWindow);
    Service<ScriptWindowsMainWindow>::set(&m_mainWindow);
    m_console = std::make_unique<JavaScriptConsole>();
    m_console->resize(600, 300);
}

void TestJavaScriptConsole::cleanup()
{
    // The console goes while the services are still registered. One test has already deleted it by
    // now; resetting an empty pointer does nothing.
    m_console.reset();
    Service<MainWindowInterface>::reset();
    Service<ScriptWindowsMainWindow>::reset();
}

// The key event is delivered directly, so this returns only when the line has ended, and the
// checks after it see the finished result. With an endless line, something must already be
// scheduled to stop it.
void TestJavaScriptConsole::enter(const QString &line)
{
    m_console->setInputString(line);
    QTest::keyClick(m_console.get(), Qt::Key_Return);
}

// Each row gives the line and the complete view afterwards: the prompt with the typed text, the
// value if one is shown, and the new prompt. For 1+2 these are ">1+2", "3" and ">".
void TestJavaScriptConsole::linesShowTheirValues_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("sum") << "1+2" << QStringList{">1+2", "3", ">"};
    // A line ending in a var statement shows nothing, though its program has the value.
    QTest::newRow("var list") << "var x = 5" << QStringList{">var x = 5", ">"};
    QTest::newRow("var of an object")
            << "var board = {w: 8, h: 8};" << QStringList{">var board = {w: 8, h: 8};", ">"};
    // Here the last statement is an expression, so its value 2 * 3 = 6 is shown although a var
    // statement comes first.
    QTest::newRow("expression after a var")
            << "var y = 2; y * 3" << QStringList{">var y = 2; y * 3", "6", ">"};
    QTest::newRow("undefined value") << "undefined" << QStringList{">undefined", ">"};
    // An empty line shows no value but still counts as a line: the checks shared by all rows
    // expect a context after it.
    QTest::newRow("empty line") << "" << QStringList{">", ">"};
    QTest::newRow("fraction") << "1/4" << QStringList{">1/4", "0.25", ">"};
    QTest::newRow("text") << "'a' + 1" << QStringList{">'a' + 1", "a1", ">"};
    QTest::newRow("boolean") << "2 < 3" << QStringList{">2 < 3", "true", ">"};
    QTest::newRow("null") << "null" << QStringList{">null", "null", ">"};
    // The value comes from prepareScriptContext(), so this row also proves that the preparation
    // took effect.
    QTest::newRow("host value") << "host" << QStringList{">host", "42", ">"};
    QTest::newRow("value text from script")
            << "function O() {} var o = new O(); o.toString = function() { return 'mine' }; o"
            << QStringList{">function O() {} var o = new O(); o.toString = function() { return "
                           "'mine' }; o",
                           "mine",
                           ">"};
}

void TestJavaScriptConsole::linesShowTheirValues()
{
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    QCOMPARE(viewLines(*m_console), QStringList{">"});
    // Making the console does not make a context; the first line does.
    QCOMPARE(m_console->context(), nullptr);

    enter(line);
    QCOMPARE(viewLines(*m_console), shown);
    QVERIFY(m_console->isInputActive());
    QCOMPARE(m_console->prompt(), QString(">"));
    QVERIFY(!m_console->isRunning());
    QVERIFY(m_console->context());
    QVERIFY(!m_console->context()->isRunning());
    // The main window saw the context before its first line.
    QCOMPARE(m_mainWindow.prepared, (QList<ESContext *>{m_console->context()}));
}

void TestJavaScriptConsole::variablesCarryOverToTheNextLine()
{
    enter(QStringLiteral("1+2"));
    // The assignment is an expression and would show 5. Ending the line with undefined keeps the
    // view quiet.
    enter(QStringLiteral("x = 5; undefined"));
    enter(QStringLiteral("x"));
    enter(QStringLiteral("function square(a) { return a * a }"));
    enter(QStringLiteral("square(x)"));
    QCOMPARE(viewLines(*m_console),
             (QStringList{">1+2",
                          "3",
                          ">x = 5; undefined",
                          ">x",
                          "5",
                          ">function square(a) { return a * a }",
                          ">square(x)",
                          "25",
                          ">"}));
    // Five lines, one preparation: they all ran in the same context.
    QCOMPARE(m_mainWindow.prepared.size(), 1);
}

// The shown column holds only what stands between the typed line and the new prompt. The line
// number is 1 in each row because every console line is a program of its own.
void TestJavaScriptConsole::errorsShowMessageFileAndLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("shown");

    // Console lines have no file name, so the file shows as undefined.
    QTest::newRow("call of a number")
            << "var n = 5; n()" << QStringList{"not a function object", "undefined:1"};
    QTest::newRow("member of null")
            << "null.x" << QStringList{"can't convert null to an object", "undefined:1"};
    QTest::newRow("new of a number")
            << "new 5" << QStringList{"new must be given a constructor object", "undefined:1"};
    // Showing the value runs its toString, which fails.
    QTest::newRow("failing toString")
            << "function O() {} var o = new O(); o.toString = function() { return nosuch() }; o"
            << QStringList{"not a function object", "undefined:1"};
}

void TestJavaScriptConsole::errorsShowMessageFileAndLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    enter(line);
    QCOMPARE(viewLines(*m_console), QStringList{">" + line} + shown + QStringList{">"});
    QVERIFY(m_console->isInputActive());
}

void TestJavaScriptConsole::theContextSurvivesErrors()
{
    enter(QStringLiteral("var y = 7; function bad(a) { var b = a; return b.z.w }"));
    MyESContext2 *context = m_console->context();
    // The height after a line that ended normally is the measure for the failing lines that
    // follow.
    const int stackTop = context->stackTop();
    // With null the first member access b.z fails. With 1 in the next line b.z is undefined, and
    // only the access to w fails, which explains the two different messages.
    enter(QStringLiteral("bad(null)"));
    enter(QStringLiteral("bad(1)"));
    enter(QStringLiteral("1 +"));
    enter(QStringLiteral("y = y + 1"));
    const QStringList lines = viewLines(*m_console);
    // The first line ends in a function declaration and shows nothing, so it takes up index 0
    // alone. Each failing line then takes three: the typed text, the message and the place.
    QCOMPARE(lines.mid(1, 3),
             (QStringList{">bad(null)", "can't convert null to an object", "undefined:1"}));
    QCOMPARE(lines.mid(4, 3),
             (QStringList{">bad(1)", "can't convert undefined to an object", "undefined:1"}));
    // A line that does not compile shows the compiler's error the same way.
    QCOMPARE(lines.at(7), QString(">1 +"));
    // Index 8 holds the compiler's message, whose wording is left open here.
    QCOMPARE(lines.at(9), QString("undefined:1"));
    QCOMPARE(lines.mid(10), (QStringList{">y = y + 1", "8", ">"}));

    // The same context, with its registers as they were.
    QCOMPARE(m_console->context(), context);
    QCOMPARE(context->stackTop(), stackTop);
    // Two of the errors came from inside a function call. These checks show that the call was
    // fully undone: this is the global object again and no scope is left over.
    QCOMPARE(context->thisObject(), context->globalObject());
    QCOMPARE(context->scopeChain(), nullptr);
}

void TestJavaScriptConsole::aFailedPreparationIsShownAndTriedAgain_data()
{
    // The enum travels as an int, which the data table knows without registration, and is cast
    // back in the test.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("host failure") << int(FakeMainWindow::HostFailure)
                                  << QStringList{"settings are locked"};
    // A thrown value that is no error object has no place to show, so there is one line with a
    // prefix instead of message and place.
    QTest::newRow("thrown text") << int(FakeMainWindow::ThrownText)
                                 << QStringList{"Uncaught exception: host text"};
    // Raised outside any line: no line number, so 0.
    QTest::newRow("thrown error") << int(FakeMainWindow::ThrownError)
                                  << QStringList{"host failed", "undefined:0"};
}

void TestJavaScriptConsole::aFailedPreparationIsShownAndTriedAgain()
{
    QFETCH(int, failure);
    QFETCH(QStringList, shown);
    m_mainWindow.failNext = FakeMainWindow::Failure(failure);
    enter(QStringLiteral("host"));
    QCOMPARE(viewLines(*m_console), QStringList{">host"} + shown + QStringList{">"});
    // The half-prepared context is not kept, so the next line has to make and prepare another one.
    QCOMPARE(m_console->context(), nullptr);
    QVERIFY(!m_console->isRunning());

    enter(QStringLiteral("host"));
    // Skips the first round, which is the typed line plus the shown lines. For the host failure
    // that is 1 + 1, so the second round starts at index 2.
    QCOMPARE(viewLines(*m_console).mid(shown.size() + 1), (QStringList{">host", "42", ">"}));
    QCOMPARE(m_mainWindow.prepared.size(), 2);
    QCOMPARE(m_mainWindow.prepared.last(), m_console->context());
}

// The endless recursion fills the engine's stack. This fault shows a message without a place, and
// the variable from the line before is still there.
void TestJavaScriptConsole::engineFaultsEndOnlyTheLine()
{
    enter(QStringLiteral("var kept = 3; function deep(n) { return deep(n + 1) }"));
    enter(QStringLiteral("deep(0)"));
    enter(QStringLiteral("kept"));
    QCOMPARE(viewLines(*m_console).mid(1),
             (QStringList{">deep(0)", "virtual machine stack too small", ">kept", "3", ">"}));
    QCOMPARE(m_console->context()->stackTop(), 0);
}

void TestJavaScriptConsole::eventsAreHandledOnEveryEleventhCheck()
{
    MyESContext2 context;
    EventCounter counter;
    // Nothing runs yet, so the answer is false, but the call still counts as the first check. That
    // is why the loop below starts at 2.
    QVERIFY(!context.keepRunning());
    context.setRunning(true);
    // A posted event waits until events are handled, so the counter tells exactly when a check did
    // so. The event queue owns the event.
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    for (int check = 2; check <= 10; ++check)
        QVERIFY(context.keepRunning());
    QCOMPARE(counter.count, 0);
    QCOMPARE(context.checkCounter(), 10);
    // The eleventh check handles the pending events and starts counting again.
    QVERIFY(context.keepRunning());
    QCOMPARE(counter.count, 1);
    QCOMPARE(context.checkCounter(), 0);

    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    // From 0, ten more checks bring the counter back to 10 without touching the second event.
    for (int check = 1; check <= 10; ++check)
        QVERIFY(context.keepRunning());
    QCOMPARE(counter.count, 1);
    context.setRunning(false);
    // This is the eleventh check again. It handles the waiting event although the context no
    // longer runs, and only its answer is false.
    QVERIFY(!context.keepRunning());
    QCOMPARE(counter.count, 2);
}

void TestJavaScriptConsole::stopEndsAnEndlessLoop()
{
    Watchdog watchdog;
    enter(QStringLiteral("var before = 1; function spin() { while (true) { before++ } }"));
    bool ranWhileRunning = false;
    // The timer fires while enter() below is still busy, since the running line handles events
    // itself.
    QTimer::singleShot(50, m_console.get(), [&] {
        ranWhileRunning = m_console->isRunning() && m_console->context()->isRunning();
        // Keys typed meanwhile go nowhere: the input line is closed.
        QTest::keyClicks(m_console.get(), "zz");
        QTest::keyClick(m_console.get(), Qt::Key_Return);
        m_console->stop();
    });
    enter(QStringLiteral("spin()"));
    // Proves that the timer fired during the loop and not after it, without which the rest would
    // show nothing.
    QVERIFY(ranWhileRunning);
    QVERIFY(!m_console->isRunning());
    QVERIFY(!m_console->context()->isRunning());
    QVERIFY(m_console->isInputActive());
    QCOMPARE(m_console->prompt(), QString(">"));
    QCOMPARE(m_console->inputString(), QString());
    // Had the typed keys been kept, they would stand after this prompt.
    QCOMPARE(viewLines(*m_console).last(), QString(">"));

    // The context goes on with what the loop left.
    enter(QStringLiteral("before > 1"));
    // Counted from the end, so the check does not depend on what the stopped line itself showed.
    QCOMPARE(viewLines(*m_console).mid(viewLines(*m_console).size() - 3),
             (QStringList{">before > 1", "true", ">"}));
    // The loop was stopped inside a function, so its call frame must have been taken off the
    // stack.
    QCOMPARE(m_console->context()->stackTop(), 0);

    // A loop at the top level ends the same way.
    QTimer::singleShot(50, m_console.get(), &JavaScriptConsole::stop);
    enter(QStringLiteral("while (1) {}"));
    QVERIFY(m_console->isInputActive());
    enter(QStringLiteral("2*3"));
    QCOMPARE(viewLines(*m_console).mid(viewLines(*m_console).size() - 3),
             (QStringList{">2*3", "6", ">"}));
}

void TestJavaScriptConsole::stopOutsideALineHasNoLastingEffect()
{
    // There is no context at all at this point; the second stop comes between two lines. Neither
    // may be remembered, or the counting loop would end before 1000.
    m_console->stop();
    enter(QStringLiteral("1"));
    m_console->stop();
    enter(QStringLiteral("var i = 0; while (i < 1000) i++; i"));
    QCOMPARE(viewLines(*m_console).mid(2),
             (QStringList{">var i = 0; while (i < 1000) i++; i", "1000", ">"}));
}

void TestJavaScriptConsole::deleteContextForgetsTheVariables()
{
    enter(QStringLiteral("var z = 9"));
    ESContext *first = m_console->context();
    m_console->deleteContext();
    QCOMPARE(m_console->context(), nullptr);
    // Deleting again with no context present must be harmless.
    m_console->deleteContext();
    enter(QStringLiteral("z"));
    enter(QStringLiteral("typeof z"));
    // The forgotten z reads as undefined, which shows nothing, so typeof is needed to make the
    // result visible.
    QCOMPARE(viewLines(*m_console).mid(1), (QStringList{">z", ">typeof z", "undefined", ">"}));
    QCOMPARE(m_mainWindow.prepared.size(), 2);
    QCOMPARE(m_mainWindow.prepared.first(), first);
    QCOMPARE(m_mainWindow.prepared.last(), m_console->context());
}

void TestJavaScriptConsole::deleteContextWhileALineRuns()
{
    Watchdog watchdog;
    enter(QStringLiteral("var w = 1"));
    // The request arrives from inside the running context's own event handling. The line has to
    // end first, and the context must be gone by the time enter() returns.
    QTimer::singleShot(50, m_console.get(), &JavaScriptConsole::deleteContext);
    enter(QStringLiteral("while (true) { w++ }"));
    QVERIFY(!m_console->isRunning());
    QCOMPARE(m_console->context(), nullptr);
    QVERIFY(m_console->isInputActive());
    // Runs in a new context, where w was never set.
    enter(QStringLiteral("typeof w"));
    QCOMPARE(viewLines(*m_console).mid(viewLines(*m_console).size() - 2),
             (QStringList{"undefined", ">"}));
}

void TestJavaScriptConsole::theConsoleDeletedWhileALineRuns()
{
    Watchdog watchdog;
    enter(QStringLiteral("var v = 1"));
    // Turns null when the console is destroyed, so it can be checked afterwards without touching
    // the deleted object.
    QPointer<JavaScriptConsole> console(m_console.get());
    QTimer::singleShot(50, [&] { m_console.reset(); });
    // Given to process() directly, so no key event is being delivered to the console when it is
    // destroyed. The call has to return although its object is gone.
    console->process(QStringLiteral("while (true) { v++ }"));
    QVERIFY(!console);
}

void TestJavaScriptConsole::aLineSentWhileAnotherRunsWaitsForIt()
{
    Watchdog watchdog;
    QTimer::singleShot(30, m_console.get(), [&] {
        m_console->process(QStringLiteral("var after = count"));
        // The second line must not end the first. If this check fails, the lambda returns before
        // stop(), and the watchdog ends the loop.
        QVERIFY(m_console->isRunning());
        m_console->stop();
    });
    enter(QStringLiteral("var count = 0; while (true) count++"));
    QVERIFY(!m_console->isRunning());
    // The waiting line ran after the loop had ended, so it copied the final count. Run in the
    // middle, it could have kept a smaller one.
    enter(QStringLiteral("after > 0 && after == count"));
    QCOMPARE(viewLines(*m_console).mid(viewLines(*m_console).size() - 3),
             (QStringList{">after > 0 && after == count", "true", ">"}));
}

QTEST_MAIN(TestJavaScriptConsole)
#include "tst_javascriptconsole.moc"
