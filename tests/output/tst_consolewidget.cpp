// The console's input line: opening it, the editing slots, the history menu and accepting a
// completion.

#include "../support/textloglines.h"
#include "output/consolewidget.h"
#include "testregistry.h"
#include "widgets/ambrelpopupmenu.h"

#include <QListWidget>
#include <QTest>

namespace {

// Gives the test the settings that the console's users own.
class Console : public ConsoleWidget
{
public:
    using ConsoleWidget::ConsoleWidget;
    using ConsoleWidget::setCompletionPopup;
    using ConsoleWidget::setCompletionStart;
    using ConsoleWidget::setHistory;
    using ConsoleWidget::setOverwrite;
};

} // namespace

// Qt Test runs each private slot as one test. Every test builds its own console, so input, history
// and cursor never carry over from one to the next.
class TestConsoleWidget : public QObject
{
    Q_OBJECT

private slots:
    void startInputOpensALineOfItsOwn();
    void editingSlotsWorkAtTheLineEnds();
    void slotsAreInertBeforeStartInput();
    void historyMenuListsNewestFirst();
    void completionReplacesTheWordBeingCompleted();
    void overwriteShowsABlockCursor();
};

void TestConsoleWidget::startInputOpensALineOfItsOwn()
{
    Console console;
    console.append(QStringLiteral("result: 42"));
    console.startInput(QStringLiteral("> "));
    QVERIFY(console.isInputActive());
    QCOMPARE(viewLines(console), (QStringList{"result: 42", "> "}));
    QCOMPARE(console.cursorPosition(), (TextLogPosition{1, 2}));

    // On an empty last line the input starts there.
    Console empty;
    empty.append(QStringLiteral("done\n"));
    empty.startInput(QStringLiteral("? "));
    QCOMPARE(viewLines(empty), (QStringList{"done", "? "}));

    // A prompt with colours counts its characters for the cursor column.
    Console coloured;
    // The two measures differ on purpose. The cursor column counts the escape sequences: 5 + 1 + 4
    // + 1 characters of prompt and 2 of input give 13. The width leaves them out: the four visible
    // characters of "> ab" and one more column give 5.
    coloured.startInput(QStringLiteral("\x1b[32m>\x1b[0m "));
    coloured.setInputString(QStringLiteral("ab"));
    QCOMPARE(coloured.cursorPosition(), (TextLogPosition{0, 13}));
    QCOMPARE(coloured.widestLine(), 5);
}

void TestConsoleWidget::editingSlotsWorkAtTheLineEnds()
{
    Console console;
    console.startInput(QStringLiteral("> "));
    console.setInputString(QStringLiteral("hello"));
    QCOMPARE(console.lineText(0), QStringLiteral("> hello"));
    QCOMPARE(console.cursorPosition(), (TextLogPosition{0, 7}));
    // The input position leaves out the prompt, so it is 5 where the cursor column is 2 + 5 = 7.
    QCOMPARE(console.inputPosition(), 5);

    // At the end: del changes nothing, deleteBack takes the last character.
    console.del();
    QCOMPARE(console.inputString(), QStringLiteral("hello"));
    console.deleteBack();
    QCOMPARE(console.inputString(), QStringLiteral("hell"));
    QCOMPARE(console.cursorPosition(), (TextLogPosition{0, 6}));

    // At the start: deleteBack changes nothing, del takes the first character.
    console.lineStart();
    QCOMPARE(console.cursorPosition(), (TextLogPosition{0, 2}));
    console.deleteBack();
    QCOMPARE(console.inputString(), QStringLiteral("hell"));
    console.del();
    QCOMPARE(console.inputString(), QStringLiteral("ell"));
    QCOMPARE(console.lineText(0), QStringLiteral("> ell"));
    QCOMPARE(console.cursorPosition(), (TextLogPosition{0, 2}));

    console.lineEnd();
    QCOMPARE(console.cursorPosition(), (TextLogPosition{0, 5}));

    // A long input widens the view.
    console.setInputString(QString(300, QLatin1Char('x')));
    // The prompt's 2 characters, the 300 of the input and one more column make 303.
    QCOMPARE(console.widestLine(), 303);
}

// Calls every editing slot while no input line is open, and expects the output, the input string
// and the cursor to stay as they were.
void TestConsoleWidget::slotsAreInertBeforeStartInput()
{
    Console console;
    // With an entry in the history, historySelected(0) below names a valid index, so an empty
    // history cannot be what makes it do nothing.
    console.setHistory({QStringLiteral("old")});
    console.append(QStringLiteral("output"));
    const TextLogPosition cursor = console.cursorPosition();
    console.setInputString(QStringLiteral("typed"));
    console.lineStart();
    console.lineEnd();
    console.del();
    console.deleteBack();
    console.historySelected(0);
    console.completionSelected(QStringLiteral("word"));
    QCOMPARE(viewLines(console), QStringList{QStringLiteral("output")});
    QCOMPARE(console.inputString(), QString());
    QCOMPARE(console.cursorPosition(), cursor);
    QVERIFY(!console.isInputActive());
}

void TestConsoleWidget::historyMenuListsNewestFirst()
{
    Console console;
    AmbrelPopupMenu menu;
    console.addHistoryMenu(&menu);
    // With neither a history nor an open input line, the menu gets no entry at all, not an empty
    // submenu.
    QCOMPARE(menu.count(), 0);

    console.setHistory(
            {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
    console.startInput(QStringLiteral("> "));
    console.addHistoryMenu(&menu);
    QCOMPARE(menu.count(), 1);
    QAction *entry = menu.findItem(menu.idAt(0));
    QVERIFY(entry && entry->menu());
    QCOMPARE(entry->text(), QStringLiteral("History"));
    auto *history = qobject_cast<Q3PopupMenu *>(entry->menu());
    QVERIFY(history);
    QCOMPARE(history->count(), 3);
    QStringList texts;
    QList<int> ids;
    for (int i = 0; i < history->count(); ++i) {
        ids << history->idAt(i);
        texts << history->text(history->idAt(i));
    }
    QCOMPARE(texts, (QStringList{"third", "second", "first"}));
    // An id is the entry's index in the history, not its row in the menu: "third" is in row 0 but
    // has id 2. This is why findItem(0) below gives "first", the last row.
    QCOMPARE(ids, (QList<int>{2, 1, 0}));

    // Choosing the oldest entry shows it with the cursor at its end.
    history->findItem(0)->trigger();
    QCOMPARE(console.historyIndex(), 0);
    QCOMPARE(console.inputString(), QStringLiteral("first"));
    QCOMPARE(console.lineText(0), QStringLiteral("> first"));
    QCOMPARE(console.cursorPosition(), (TextLogPosition{0, 7}));
}

void TestConsoleWidget::completionReplacesTheWordBeingCompleted()
{
    Console console;
    console.resize(300, 200);
    console.show();
    QListWidget popup;
    // A top-level widget counts as hidden until it is shown, so without this the isHidden() check
    // below would pass even if the completion left the popup alone.
    popup.show();
    popup.installEventFilter(&console);
    // In an item view mouse events arrive at the viewport and key events at the view itself, so
    // the console has to filter both.
    popup.viewport()->installEventFilter(&console);
    console.setCompletionPopup(&popup);
    console.startInput(QStringLiteral(">> "));
    console.setInputString(QStringLiteral("abc.def"));
    // The completion start is the index of the last character kept, here the dot. "abc." stays,
    // "def" gives way to "length" and a blank follows: 11 characters of input, and column 14 after
    // the prompt of 3.
    console.setCompletionStart(3);
    console.completionSelected(QStringLiteral("length"));
    QCOMPARE(console.inputString(), QStringLiteral("abc.length "));
    QCOMPARE(console.inputPosition(), 11);
    QCOMPARE(console.cursorPosition(), (TextLogPosition{0, 14}));
    QVERIFY(popup.isHidden());

    // With no word typed yet the input is kept and the word added.
    console.setInputString(QStringLiteral("x = "));
    // Index 3 is the blank that ends "x = ", so all four characters are kept.
    console.setCompletionStart(3);
    console.completionSelected(QStringLiteral("y"));
    QCOMPARE(console.inputString(), QStringLiteral("x = y "));
}

void TestConsoleWidget::overwriteShowsABlockCursor()
{
    Console console;
    console.setOverwrite(true);
    // The flag is set before the slot is called, and the expected cursor follows the value just
    // set: a block for true, an underline for false.
    console.overwriteToggle();
    QCOMPARE(console.cursorStyle(), int(TextLogWidget::BlockCursor));
    console.setOverwrite(false);
    console.overwriteToggle();
    QCOMPARE(console.cursorStyle(), int(TextLogWidget::UnderlineCursor));
}

// Widgets need an application object, which this macro's main() creates before it runs the tests.
QTEST_MAIN(TestConsoleWidget)
#include "tst_consolewidget.moc"
