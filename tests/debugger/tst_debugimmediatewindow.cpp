/*
 * Feeds lines to the immediate window and checks what its console prints, with and without a
 * debugging session. Results are read back as the console lines added after a remembered line
 * count. A test registers a target as the back end, registers a main window reporting a debug
 * state where a session is wanted, builds the window and then submits input. The options set once
 * in initTestCase stay in force for later tests, while the display format is set again by each
 * test.
 */
#include "testregistry.h"
#include "variabletarget.h"

#include "debugger/views/debugimmediatewindow.h"
#include "foundation/service.h"
#include "output/consolewidget.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/mainwindowinterface.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Reports whatever the test stored in state. Left at 0 unless set, so a session test has to store
// its state before it submits a line.
class ImmediateMainWindow : public NullMainWindowInterface
{
public:
    int debugState() const override { return state; }
    int state = 0;
};

// What the console printed since the given line, prompts left out.
QStringList printedSince(ConsoleWidget *console, int first)
{
    QStringList lines;
    for (int i = first; i < console->lineCount(); ++i) {
        const QString text = console->lineText(i);
        // A result that itself began with '>' would be dropped as well, so expected texts must not
        // start with that character. Blank lines are skipped, so an empty list means nothing
        // visible was printed.
        if (!text.startsWith(QLatin1Char('>')) && !text.isEmpty())
            lines << text;
    }
    return lines;
}

} // namespace

class tst_DebugImmediateWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void withoutTargetItCalculates_data();
    void withoutTargetItCalculates();
    void whileDebuggingTheBackEndEvaluates_data();
    void whileDebuggingTheBackEndEvaluates();
    void typedLinesAssignAndGoToTheHistory();

private:
    // Declared before m_settings so that it is destroyed after it: the folder still exists while
    // the settings object goes away.
    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

void tst_DebugImmediateWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir.filePath("a.xml")),
                                                       Path(m_dir.filePath("b.xml")));
    // The global is a plain pointer to an object this class owns. setDebuggerOption is handed no
    // settings object, so the pointer and the option table are in place before the first option is
    // set.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
    // With 3 here, the "arr" row below expects four values before the dots, so the setting acts as
    // the highest index shown, not as a count.
    setDebuggerOption(EnvironmentOption::ArrayElementsShown, "3");
    setDebuggerOption(EnvironmentOption::CharPointersAsStrings, "Yes");
}

void tst_DebugImmediateWindow::withoutTargetItCalculates_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("printed");
    // Hexadecimal results are padded to 16 digits, the full width of a 64-bit value.
    QTest::newRow("hexadecimal") << "Hexadecimal"
                                 << "2+3" << QStringList{"0x0000000000000005"};
    // 2^40 is 1099511627776, which does not fit in 32 bits, so this row fails if the calculation
    // is done in int.
    QTest::newRow("decimal") << "Decimal"
                             << "(1 << 40) + 1" << QStringList{"1099511627777"};
    // The result is 2^64 - 1: a negative value is shown as its unsigned 64-bit equivalent.
    QTest::newRow("wraps as unsigned") << "Decimal"
                                       << "0 - 1" << QStringList{"18446744073709551615"};
    // Without a session an incomplete expression gives silence, not an error message.
    QTest::newRow("no number prints nothing") << "Decimal"
                                              << "2 +" << QStringList{};
    QTest::newRow("names are unknown") << "Decimal"
                                       << "n" << QStringList{};
    QTest::newRow("empty line") << "Decimal"
                                << "" << QStringList{};
}

void tst_DebugImmediateWindow::withoutTargetItCalculates()
{
    QFETCH(QString, format);
    QFETCH(QString, line);
    QFETCH(QStringList, printed);
    setDebuggerOption(EnvironmentOption::VariableDisplayFormat, format);
    // A back end without a debugging session is not asked.
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    DebugImmediateWindow window;
    // Counted after construction, so lines the console already holds, such as its first prompt,
    // are not taken for output.
    const int first = window.console()->lineCount();
    window.inputReady(line);
    QCOMPARE(printedSince(window.console(), first), printed);
    // The target is registered here, so an empty log shows that the missing session, not a missing
    // back end, kept the window from asking.
    QVERIFY(target.callLog.isEmpty());
    // Input must be accepted again after every outcome, also for the rows that print nothing.
    QVERIFY(window.console()->isInputActive());
    QCOMPARE(window.console()->prompt(), QStringLiteral(">"));
}

void tst_DebugImmediateWindow::whileDebuggingTheBackEndEvaluates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("printed");
    QTest::newRow("structure") << 3 << "pt"
                               << "{x=1, flags=2, label=hi}";
    QTest::newRow("array past the element setting") << 3 << "arr"
                                                    << "[1, 2, 3, 4,...]";
    // The target's n starts at 7, hence 14. State 2 must reach the back end just as state 3 does.
    QTest::newRow("while running") << 2 << "n * 2"
                                   << "14";
    // Here the expected text is a fragment to look for, not the whole line; the check below treats
    // this one value differently.
    QTest::newRow("unknown name") << 3 << "nosuch"
                                  << "nosuch";
}

void tst_DebugImmediateWindow::whileDebuggingTheBackEndEvaluates()
{
    QFETCH(int, state);
    QFETCH(QString, line);
    QFETCH(QString, printed);
    setDebuggerOption(EnvironmentOption::VariableDisplayFormat, "Decimal");
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    ImmediateMainWindow main;
    // Set before the line is submitted, since state 0 would leave the main window reporting no
    // session.
    main.state = state;
    Service<MainWindowInterface>::Registration mainWindow(&main);
    DebugImmediateWindow window;
    const int first = window.console()->lineCount();
    window.inputReady(line);
    const QStringList lines = printedSince(window.console(), first);
    // Checked first because lines.first() below needs a non-empty list; it also rules out a result
    // printed twice.
    QCOMPARE(lines.size(), 1);
    // An evaluation error prints the parser's message, which names the unknown name.
    QVERIFY2(lines.first() == printed || (printed == "nosuch" && lines.first().contains(printed)),
             qPrintable(lines.first()));
    QCOMPARE(window.console()->prompt(), QStringLiteral(">"));
}

void tst_DebugImmediateWindow::typedLinesAssignAndGoToTheHistory()
{
    setDebuggerOption(EnvironmentOption::VariableDisplayFormat, "Decimal");
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    ImmediateMainWindow main;
    main.state = 3;
    Service<MainWindowInterface>::Registration mainWindow(&main);
    DebugImmediateWindow window;
    window.resize(500, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int first = window.console()->lineCount();
    QTest::keyClicks(window.console(), "n = 41 + 1");
    QTest::keyClick(window.console(), Qt::Key_Return);
    // Reads the target's memory directly, so an assignment that merely echoed 42 without storing
    // it would fail.
    QCOMPARE(target.peek<qint32>(VariableTarget::nAddress), 42);
    QTest::keyClicks(window.console(), "n");
    QTest::keyClick(window.console(), Qt::Key_Return);
    // The first 42 is the value printed by the assignment itself, the second the answer to reading
    // n afterwards.
    QCOMPARE(printedSince(window.console(), first), (QStringList{"42", "42"}));
    // The history runs from oldest to newest and holds the lines as typed, without the prompt.
    QCOMPARE(window.console()->history(), (QStringList{"n = 41 + 1", "n"}));
    // The variable holds a file name for a picture of the window; when it is unset or empty, no
    // picture is saved.
    const QString picture = qEnvironmentVariable("AMBREL_IMMEDIATE_PNG");
    if (!picture.isEmpty())
        window.grab().save(picture);
    // Up brings the last line back.
    QTest::keyClick(window.console(), Qt::Key_Up);
    QCOMPARE(window.console()->inputString(), QStringLiteral("n"));
}

QTEST_MAIN(tst_DebugImmediateWindow)
#include "tst_debugimmediatewindow.moc"
