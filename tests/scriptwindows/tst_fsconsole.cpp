// The Forth console: what a line leaves in the console text, the " OK" and ">" prompts, the
// errors it shows, the typed input line with its history, and the request to show the
// console's window.

#include "../support/textloglines.h"
#include "foundation/hexception.h"
#include "foundation/service.h"
#include "script/forth/forthdefinition.h"
#include "script/forth/forthinterpreter.h"
#include "script/forth/forthword.h"
#include "script/forth/forthwordlist.h"
#include "scriptwindows/fsconsole.h"
#include "scriptwindows/scriptwindowsmainwindow.h"
#include "testregistry.h"
#include "widgets/mainwindowinterface.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A word whose host call fails the way the framework's services do.
class FailingWord : public ForthWord
{
public:
    FailingWord()
        : ForthWord(QStringLiteral("FAIL"))
    {}
    // Throws an HException from inside a running word, so the console has to catch it around the
    // interpreter and still finish the line.
    void execute(ForthInterpreter *) override { throw HException("target not connected"); }
};

// One object stands in for both services the console may ask for. It records the widgets passed to
// focusWindow, in order and with repeats, so that requests can be counted.
class ConsoleMainWindow : public NullMainWindowInterface, public NullScriptWindowsMainWindow
{
public:
    void focusWindow(QWidget *window) override { focused << window; }
    void prepareScriptContext(ESContext *) override {}
    QList<QWidget *> focused;
};

// Every test gets a new console with an empty stack and history, while the main window object is
// shared.
class TestFSConsole : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void anEmptyLineAnswersOk();
    void numbersStayOnTheStackBetweenLines();
    void errorsAreShownBeforeOk();
    void anOpenDefinitionPromptsForMore();
    void hostFailuresAreShownOnALineOfTheirOwn();
    void anOverlongLineIsRefused();
    void theConsoleAsksForItsWindowToBeShown();
    void keysEditTheInputLine();
    void upAndDownWalkTheHistory();
    void pastedTextBecomesOneLine();

private:
    // Declared before m_mainWindow and so destroyed after it. cleanup() therefore releases the
    // console explicitly while the window still exists.
    std::unique_ptr<FSConsole> m_console;
    ConsoleMainWindow m_mainWindow;
};

} // namespace

void TestFSConsole::init()
{
    // The window outlives the single test, so requests recorded by the previous one are dropped.
    // The services are set before the console is built, so it finds them from the start.
    m_mainWindow.focused.clear();
    Service<MainWindowInterface>::set(&m_mainWindow);
    Service<ScriptWindowsMainWindow>::set(&m_mainWindow);
    m_console = std::make_unique<FSConsole>();
    m_console->resize(600, 300);
}

void TestFSConsole::cleanup()
{
    // The console goes first, while both services still point to a live main window.
    m_console.reset();
    Service<MainWindowInterface>::reset();
    Service<ScriptWindowsMainWindow>::reset();
}

void TestFSConsole::anEmptyLineAnswersOk()
{
    FSConsole &console = *m_console;
    QVERIFY(console.isInputActive());
    QCOMPARE(viewLines(console), QStringList{""});

    QTest::keyClick(&console, Qt::Key_Return);
    // Finishing a line writes one space after it and then " OK", so an empty line gives two spaces
    // before OK. The new input line starts at column 0 because there is no prompt.
    QCOMPARE(viewLines(console), (QStringList{"  OK", ""}));
    QVERIFY(console.isInputActive());
    QCOMPARE(console.prompt(), QString());
    QCOMPARE(console.cursorPosition(), (TextLogPosition{1, 0}));
}

void TestFSConsole::numbersStayOnTheStackBetweenLines()
{
    FSConsole &console = *m_console;
    QSignalSpy lines(&console, &ConsoleWidget::inputReady);
    QTest::keyClicks(&console, "12 $FF");
    QTest::keyClick(&console, Qt::Key_Return);
    QTest::keyClicks(&console, "%101 -#7 +3");
    QTest::keyClick(&console, Qt::Key_Enter);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1).at(0).toString(), QString("%101 -#7 +3"));
    // $ marks hexadecimal, % binary and # decimal, and a sign may stand before the mark. $FF is
    // therefore 255, %101 is 5 and -#7 is -7.
    QCOMPARE(viewLines(console), (QStringList{"12 $FF  OK", "%101 -#7 +3  OK", ""}));

    ForthInterpreter *interpreter = console.interpreter();
    QCOMPARE(interpreter->depth(), 5);
    // cell(0) is the bottom of the stack, the first number typed. The five values come from two
    // lines, so the stack is not cleared in between.
    QCOMPARE(interpreter->cell(0).integer, 12);
    QCOMPARE(interpreter->cell(1).integer, 255);
    QCOMPARE(interpreter->cell(2).integer, 5);
    QCOMPARE(interpreter->cell(3).integer, -7);
    QCOMPARE(interpreter->cell(4).integer, 3);
    // The interpreter keeps no pointer to the line once it has been processed.
    QCOMPARE(interpreter->source(), nullptr);
}

void TestFSConsole::errorsAreShownBeforeOk()
{
    FSConsole &console = *m_console;
    console.process(QStringLiteral("12X X12 7"));
    // process() is called directly, so the line itself is not echoed and the text starts with the
    // separating space. 12X is taken as the number 12, and X12 ends the line, so 7 is never
    // pushed.
    QCOMPARE(viewLines(console), (QStringList{" undefined word: X12 OK", ""}));
    QCOMPARE(console.interpreter()->depth(), 1);
    QCOMPARE(console.interpreter()->cell(0).integer, 12);
}

void TestFSConsole::anOpenDefinitionPromptsForMore()
{
    FSConsole &console = *m_console;
    ForthDefinition definition(QStringLiteral("SQUARE"));
    console.interpreter()->setCurrentDefinition(&definition);
    // State 1 is compile state: numbers go into the definition instead of onto the stack, and the
    // line ends with the > prompt instead of OK.
    console.interpreter()->setState(1);

    QTest::keyClicks(&console, "1 2");
    QTest::keyClick(&console, Qt::Key_Return);
    QCOMPARE(viewLines(console), (QStringList{"1 2 ", ">"}));
    QCOMPARE(console.prompt(), QString(">"));
    // Exactly two entries were compiled, one for each number. The cursor then stands at column 1,
    // behind the prompt.
    QVERIFY(definition.first() && definition.first()->next() == definition.last());
    QCOMPARE(console.cursorPosition(), (TextLogPosition{1, 1}));

    // An error leaves compile state, so the failing line ends with " OK".
    QTest::keyClicks(&console, "3 NOPE");
    QTest::keyClick(&console, Qt::Key_Return);
    QCOMPARE(viewLines(console), (QStringList{"1 2 ", ">3 NOPE undefined word: NOPE OK", ""}));
    QCOMPARE(console.prompt(), QString());
    QCOMPARE(console.interpreter()->state(), 0);
    // The numbers 1, 2 and 3 were read in compile state, so none of them may be on the stack after
    // the error.
    QCOMPARE(console.interpreter()->depth(), 0);
}

void TestFSConsole::hostFailuresAreShownOnALineOfTheirOwn()
{
    FSConsole &console = *m_console;
    ForthWordList words;
    words.add(std::make_unique<FailingWord>());
    console.interpreter()->pushSearchOrder(&words);

    console.process(QStringLiteral("FAIL"));
    // A Forth error continues the line, but a host failure is followed by a line break, so OK
    // stands on a line by itself. The input has to be active again afterwards.
    QCOMPARE(viewLines(console), (QStringList{" target not connected", " OK", ""}));
    QVERIFY(console.isInputActive());
    QCOMPARE(console.interpreter()->source(), nullptr);
    // The word list is local to this test, so it is taken out of the search order before it is
    // destroyed.
    console.interpreter()->popSearchOrder();
}

void TestFSConsole::anOverlongLineIsRefused()
{
    FSConsole &console = *m_console;
    const QString line = QStringLiteral("1 ").repeated(150);
    // 150 times two characters makes 300, which is over the limit of 255.
    QCOMPARE(line.size(), 300);
    console.setInputString(line);
    QTest::keyClick(&console, Qt::Key_Return);
    QCOMPARE(viewLines(console),
             (QStringList{line + " string buffer overflow: line longer than 255 characters OK",
                          ""}));
    // The line is refused as a whole before anything runs. Not even the numbers that would have
    // fitted are pushed.
    QCOMPARE(console.interpreter()->depth(), 0);
}

void TestFSConsole::theConsoleAsksForItsWindowToBeShown()
{
    m_console->process(QString());
    m_console->process(QStringLiteral("X"));
    // Each call to process() asks once, for an empty line and for one that fails alike.
    QCOMPARE(m_mainWindow.focused, (QList<QWidget *>{m_console.get(), m_console.get()}));

    // Without a main window the console works all the same.
    Service<MainWindowInterface>::reset();
    m_console->process(QStringLiteral("1"));
    QCOMPARE(m_mainWindow.focused.size(), 2);
    // Only the 1 from the last call is on the stack, which shows the line ran without the service.
    QCOMPARE(m_console->interpreter()->depth(), 1);
}

void TestFSConsole::keysEditTheInputLine()
{
    FSConsole &console = *m_console;
    QTest::keyClicks(&console, "1 3");
    QTest::keyClick(&console, Qt::Key_Left);
    QTest::keyClicks(&console, "2 ");
    // Left puts the cursor before the 3, so "2 " goes in between.
    QCOMPARE(console.inputString(), QString("1 2 3"));
    QTest::keyClick(&console, Qt::Key_Home);
    QTest::keyClick(&console, Qt::Key_Delete);
    QTest::keyClicks(&console, "4");
    QTest::keyClick(&console, Qt::Key_End);
    QTest::keyClick(&console, Qt::Key_Backspace);
    QTest::keyClicks(&console, "5");
    // Home and Delete remove the 1 and 4 takes its place. End and Backspace remove the 3, and 5 is
    // appended.
    QCOMPARE(console.inputString(), QString("4 2 5"));
    QCOMPARE(console.lineText(0), QString("4 2 5"));

    // Insert switches to overwriting.
    QTest::keyClick(&console, Qt::Key_Home);
    QTest::keyClick(&console, Qt::Key_Insert);
    QTest::keyClicks(&console, "7");
    QCOMPARE(console.inputString(), QString("7 2 5"));
    // The cursor shape shows the mode: a block while typing overwrites, an underline after Insert
    // has been pressed again.
    QCOMPARE(console.cursorStyle(), int(TextLogWidget::BlockCursor));
    QTest::keyClick(&console, Qt::Key_Insert);
    QCOMPARE(console.cursorStyle(), int(TextLogWidget::UnderlineCursor));

    // Control characters and shortcuts type nothing.
    QTest::keyClick(&console, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&console, Qt::Key_Escape);
    QCOMPARE(console.inputString(), QString("7 2 5"));

    QTest::keyClick(&console, Qt::Key_Return);
    QCOMPARE(console.interpreter()->depth(), 3);
    QCOMPARE(console.interpreter()->cell(0).integer, 7);
}

void TestFSConsole::upAndDownWalkTheHistory()
{
    FSConsole &console = *m_console;
    // Four lines are entered, and the first three push a number each.
    for (const char *line : {"1", "2", "2", "  "}) {
        QTest::keyClicks(&console, line);
        QTest::keyClick(&console, Qt::Key_Return);
    }
    // Repeats and blank lines are not kept.
    QCOMPARE(console.history(), (QStringList{"1", "2"}));

    QTest::keyClick(&console, Qt::Key_Up);
    QCOMPARE(console.inputString(), QString("2"));
    QTest::keyClick(&console, Qt::Key_Up);
    // The second Up has already reached the oldest entry, so this one must stay there instead of
    // wrapping round or clearing the line.
    QTest::keyClick(&console, Qt::Key_Up);
    QCOMPARE(console.inputString(), QString("1"));
    QTest::keyClick(&console, Qt::Key_Down);
    QCOMPARE(console.inputString(), QString("2"));
    QTest::keyClick(&console, Qt::Key_Down);
    // Going down past the newest entry gives an empty input line.
    QCOMPARE(console.inputString(), QString());
    QTest::keyClick(&console, Qt::Key_Up);
    QTest::keyClick(&console, Qt::Key_Return);
    // The loop left 1, 2 and 2 on the stack, and running the recalled 2 adds the fourth cell.
    QCOMPARE(console.interpreter()->depth(), 4);
    QCOMPARE(console.interpreter()->cell(3).integer, 2);
}

void TestFSConsole::pastedTextBecomesOneLine()
{
    FSConsole &console = *m_console;
    QVERIFY(console.canPaste());
    console.insertText(QStringLiteral("4\n5\t6\x1b[31m"));
    // Line break and tab each become a space, so pasting does not submit the line. The escape
    // character is dropped, while the printable [31m after it stays as text.
    QCOMPARE(console.inputString(), QString("4 5 6[31m"));
    QCOMPARE(console.lineText(0), QString("4 5 6[31m"));
}

// The console is a widget, so this test needs a full QApplication.
QTEST_MAIN(TestFSConsole)
#include "tst_fsconsole.moc"
