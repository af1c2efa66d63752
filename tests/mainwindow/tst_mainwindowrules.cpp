// The main window's rules that need no window: session settings, the editor lists, the status
// bar's kept message, a window group's lists, the window menu's entries and the action table.
#include "testregistry.h"

#include "mainwindow/actiontable.h"
#include "mainwindow/editorregistry.h"
#include "mainwindow/sessionsettings.h"
#include "mainwindow/statusfields.h"
#include "mainwindow/windows/statusmessagekeeper.h"
#include "mainwindow/windows/windowgroupstate.h"
#include "mainwindow/windows/windowlisting.h"
#include "properties/filetyperegistry.h"

#include <QDomDocument>
#include <QTime>
#include <QWidget>

#include <memory>

// Drives the bookkeeping classes behind the main window directly and compares their answers with
// literal expectations. The tests build their objects as locals, so nothing carries over from one
// to the next; the file type registry is the exception, a shared instance that is only read. A
// slot with a twin ending in _data runs once per row of that twin, which Qt Test calls first, and
// the column names there must match the QFETCH names. Time and locale are passed in as values, so
// the results do not depend on when or where the test runs. Plain widgets that are never shown
// stand in for editors and windows.
class tst_MainWindowRules : public QObject
{
    Q_OBJECT

private slots:
    void sessionSettingsMatchWholeNames();
    void sessionSettingsRemoveEveryEqualEntry();
    void editorListsKeepEachEditorOnceAndDropTheDestroyed();
    void untitledNumbersStartAtOneAndAreNeverReused();
    void statusBarKeepsTheImportantMessage_data();
    void statusBarKeepsTheImportantMessage();
    void theClockWakesAtTheNextMinute_data();
    void theClockWakesAtTheNextMinute();
    void theTimeIsShownToTheMinute_data();
    void theTimeIsShownToTheMinute();
    void groupStateOpensClosesAndActivates();
    void groupStateBackAndForwardWrap();
    void windowActionCount_data();
    void windowActionCount();
    void windowActionTextNumbersTheFirstNine();
    void typeDescriptionTakesTheRowWithFewestExtensions_data();
    void typeDescriptionTakesTheRowWithFewestExtensions();
    void actionTableRowsReportBadEntries();
    void filesAreGroupedByTheirLastExtension();
};

void tst_MainWindowRules::sessionSettingsMatchWholeNames()
{
    SessionSettings settings;
    // The longer name goes in first, so a lookup that compared only the beginning of an entry
    // would stop at "ab=long" when asked for "a".
    QVERIFY(settings.setValue(QStringLiteral("ab"), QStringLiteral("long")));
    QVERIFY(settings.setValue(QStringLiteral("a"), QStringLiteral("short")));
    // The same value again changes nothing (the window then emits no signal).
    QVERIFY(!settings.setValue(QStringLiteral("a"), QStringLiteral("short")));
    QCOMPARE(settings.value(QStringLiteral("a"), QStringLiteral("none")), QStringLiteral("short"));
    QCOMPARE(settings.value(QStringLiteral("ab"), QStringLiteral("none")), QStringLiteral("long"));
    // "abc" begins with both stored names but equals neither, so the caller's default comes back.
    QCOMPARE(settings.value(QStringLiteral("abc"), QStringLiteral("none")), QStringLiteral("none"));
    // A value may hold "=" itself; it is replaced in place.
    QVERIFY(settings.setValue(QStringLiteral("a"), QStringLiteral("x=y")));
    // An entry splits at its first "=": "a=x=y" is the name "a" with the value "x=y". The entry
    // also keeps its second place instead of moving to the end.
    QCOMPARE(settings.entries(), QStringList({"ab=long", "a=x=y"}));
    QCOMPARE(settings.value(QStringLiteral("a"), QString()), QStringLiteral("x=y"));
}

void tst_MainWindowRules::sessionSettingsRemoveEveryEqualEntry()
{
    SessionSettings settings;
    // setEntries() takes the list as it is, duplicates included, which is how one name can have
    // several entries here.
    settings.setEntries({"a=1", "b=2", "a=1", "a=3"});
    // One removal drops the first entry of that name and every entry with the same text. Both
    // "a=1" go, while "a=3" has another value and stays until the next removal.
    settings.remove(QStringLiteral("a"));
    QCOMPARE(settings.entries(), QStringList({"b=2", "a=3"}));
    settings.remove(QStringLiteral("missing"));
    QCOMPARE(settings.entries(), QStringList({"b=2", "a=3"}));
    settings.remove(QStringLiteral("a"));
    QCOMPARE(settings.value(QStringLiteral("a"), QStringLiteral("default")),
             QStringLiteral("default"));
}

void tst_MainWindowRules::editorListsKeepEachEditorOnceAndDropTheDestroyed()
{
    // The widgets are declared before the registry, so they outlive it when the locals are
    // destroyed in reverse order.
    QWidget code1, code2, binary;
    EditorRegistry registry;
    registry.addCodeEdit(&code1);
    registry.addBinaryEdit(&binary);
    registry.addCodeEdit(&code2);
    // Adding code1 a second time neither lists it twice nor moves it behind code2, as the next
    // comparison shows.
    registry.addCodeEdit(&code1);
    // Nothing used yet: creation order, code editors before binary editors.
    QCOMPARE(registry.editWindows(), QList<QWidget *>({&code1, &code2, &binary}));
    // Touching moves an editor to the front instead of adding it again: binary, code2, binary
    // leaves binary, code2. The editor code1 was never touched and is missing from that list.
    registry.touch(&binary);
    registry.touch(&code2);
    registry.touch(&binary);
    QCOMPARE(registry.mostRecentlyUsed(), QList<QWidget *>({&binary, &code2}));
    // editWindows() gives the used editors first, newest use in front, then the untouched ones in
    // creation order.
    QCOMPARE(registry.editWindows(), QList<QWidget *>({&binary, &code2, &code1}));
    // The return value tells whether the editor was listed, so the second removal of the same one
    // gives false.
    QVERIFY(registry.remove(&code2));
    QVERIFY(!registry.remove(&code2));
    // editors() keeps code editors before binary ones whatever was used last; editWindows() has
    // the same two in the opposite order.
    QCOMPARE(registry.editors(), QList<QWidget *>({&code1, &binary}));
    QCOMPARE(registry.editWindows(), QList<QWidget *>({&binary, &code1}));
    QWidget stranger;
    // An editor must be added before it can be touched. A touch from an unknown widget leaves no
    // entry behind.
    registry.touch(&stranger);
    QVERIFY(!registry.mostRecentlyUsed().contains(&stranger));
}

void tst_MainWindowRules::untitledNumbersStartAtOneAndAreNeverReused()
{
    EditorRegistry registry;
    QCOMPARE(registry.nextUntitledText(), 1);
    QCOMPARE(registry.nextUntitledBinary(), 1);
    // Text and binary documents count separately: one binary number was taken before text 2 and 3,
    // and the next binary number is still 2.
    QCOMPARE(registry.nextUntitledText(), 2);
    QCOMPARE(registry.nextUntitledText(), 3);
    QCOMPARE(registry.nextUntitledBinary(), 2);
}

void tst_MainWindowRules::statusBarKeepsTheImportantMessage_data()
{
    // Messages at seconds after the start, each "level:text@second"; the hold is 5 s.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("level");
    // At second 2 the error's hold, which lasts until second 5, is still running, and level 0 does
    // not displace level 4.
    QTest::newRow("note within the hold after an error")
            << QStringList{"4:broken@0", "0:saved@2"} << "broken" << 4;
    QTest::newRow("note after the hold") << QStringList{"4:broken@0", "0:saved@6"} << "saved" << 0;
    // The very first plain message is not kept: the keeper still reports an empty text at level 0
    // afterwards.
    QTest::newRow("the first plain message starts the hold")
            << QStringList{"0:first@0"} << QString() << 0;
    // The hold is over when its full length has passed, so a message exactly 5 s later is already
    // taken.
    QTest::newRow("plain messages after the first hold")
            << QStringList{"0:first@0", "0:second@5"} << "second" << 0;
    QTest::newRow("an error replaces a newer find")
            << QStringList{"1:found@0", "4:broken@1"} << "broken" << 4;
    // Levels are not simply ranked: within the same second level 3 displaces level 4, although
    // level 0 could not.
    QTest::newRow("a warning replaces an error") << QStringList{"4:a@0", "3:b@0"} << "b" << 3;
}

void tst_MainWindowRules::statusBarKeepsTheImportantMessage()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, kept);
    QFETCH(int, level);
    const QDateTime start(QDate(2026, 1, 1), QTime(12, 0));
    QDateTime now = start;
    // The keeper asks this function for the time. It captures now by reference, so changing the
    // variable before a record() call moves the clock without any sleeping.
    StatusMessageKeeper keeper([&now] { return now; });
    for (const QString &message : messages) {
        // The level ends at the first colon and the second starts after the last "@". In
        // "4:broken@0" these are at 1 and 8, so the text is the 6 characters from position 2.
        const int colon = message.indexOf(':');
        const int at = message.lastIndexOf('@');
        now = start.addSecs(message.mid(at + 1).toInt());
        keeper.record(message.mid(colon + 1, at - colon - 1), message.left(colon).toInt(), 5);
    }
    QCOMPARE(keeper.lastMessage(), kept);
    QCOMPARE(keeper.lastLevel(), level);
    // Level 4 would displace what is kept in any of these rows, so an unchanged message here shows
    // that freezing works.
    keeper.setFrozen(true);
    keeper.record(QStringLiteral("frozen"), 4, 5);
    QCOMPARE(keeper.lastMessage(), kept);
}

void tst_MainWindowRules::theClockWakesAtTheNextMinute_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("wait");
    // On the minute exactly the wait is a full 60000 ms. A wait of 0 would wake the field again at
    // once.
    QTest::newRow("on the minute") << QTime(12, 0, 0, 0) << 60000;
    // 30.5 s of the minute are gone, so 60000 - 30500 = 29500 ms remain.
    QTest::newRow("half way") << QTime(12, 0, 30, 500) << 29500;
    QTest::newRow("the last millisecond") << QTime(12, 0, 59, 999) << 1;
    // Only seconds and milliseconds matter, so the last second of the day waits 1000 ms like any
    // other.
    QTest::newRow("before midnight") << QTime(23, 59, 59, 0) << 1000;
}

// The time field wakes when the minute it shows is over, never at once.
void tst_MainWindowRules::theClockWakesAtTheNextMinute()
{
    QFETCH(QTime, now);
    QFETCH(int, wait);
    QCOMPARE(StatusFields::msecsToNextMinute(now), wait);
}

void tst_MainWindowRules::theTimeIsShownToTheMinute_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("C") << "C"
                       << "13:05";
    QTest::newRow("German") << "de_DE"
                            << "13:05";
    // The American form uses the 12-hour clock, so it proves that the pattern comes from the
    // locale and not from a fixed "hh:mm".
    QTest::newRow("American") << "en_US"
                              << "1:05 PM";
}

// The field wakes once a minute, so it shows no seconds, in any locale's way of writing a time.
void tst_MainWindowRules::theTimeIsShownToTheMinute()
{
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    // The 42 seconds must vanish rather than round the minute up: 13:05:42 is still 13:05.
    QCOMPARE(StatusFields::timeText(QTime(13, 5, 42), QLocale(locale)), shown);
}

void tst_MainWindowRules::groupStateOpensClosesAndActivates()
{
    QWidget a, b, c, stranger;
    WindowGroupState state;
    state.dock(&a, false);
    // The second argument marks the window as an editor, and editors() returns the marked ones
    // even before they are opened.
    state.dock(&b, true);
    state.dock(&c, false);
    QCOMPARE(state.editors(), QList<QWidget *>({&b}));
    // Show into an empty group makes the window current.
    WindowGroupState::Change change = state.apply(&a, WindowGroupState::Show);
    // The state asked for was Show, but with nothing else open the group raises it to Active.
    QCOMPARE(change.effectiveState, int(WindowGroupState::Active));
    QVERIFY(change.opened && change.makeCurrent);
    // Show into a group with an open window opens it behind.
    change = state.apply(&b, WindowGroupState::Show);
    QVERIFY(change.opened && !change.makeCurrent);
    change = state.apply(&c, WindowGroupState::ActiveFocused);
    QCOMPARE(change.effectiveState, int(WindowGroupState::ActiveFocused));
    // Activating c puts it in front. The window b was opened behind a and has not been active, so
    // it comes last.
    QCOMPARE(state.recentWindows(), QList<QWidget *>({&c, &a, &b}));
    // Hiding the current window hands over to the most recent one.
    change = state.apply(&c, WindowGroupState::Hide);
    QVERIFY(change.closed);
    // With c gone from the recent list c, a, b, the next in line is a.
    QCOMPARE(change.nextActive, &a);
    QCOMPARE(state.openWindows(), QList<QWidget *>({&a, &b}));
    state.apply(&a, WindowGroupState::Hide);
    change = state.apply(&b, WindowGroupState::Hide);
    // Once the last open window is hidden there is nobody to hand over to, and callers must expect
    // a null nextActive.
    QCOMPARE(change.nextActive, nullptr);
    QVERIFY(state.openWindows().isEmpty());
    // A hidden window stays docked; a stranger changes nothing.
    QVERIFY(state.isDocked(&c));
    change = state.apply(&stranger, WindowGroupState::Active);
    QVERIFY(!change.opened && !change.makeCurrent);
    // Undocking, unlike hiding, removes the window from the group and from its editor list as
    // well.
    state.undock(&b);
    QVERIFY(!state.isDocked(&b));
    QVERIFY(state.editors().isEmpty());
}

void tst_MainWindowRules::groupStateBackAndForwardWrap()
{
    QWidget a, b, c, closed;
    WindowGroupState state;
    // The fourth window is docked but never shown, so it takes no part in the cycle of a, b and c.
    for (QWidget *w : {&a, &b, &c, &closed}) {
        state.dock(w, false);
        if (w != &closed)
            state.apply(w, WindowGroupState::Show);
    }
    QCOMPARE(state.forward(&c), &a);
    QCOMPARE(state.back(&a), &c);
    QCOMPARE(state.forward(&a), &b);
    // From a window that is not open there is no way back, but forward enters the cycle at its
    // first window.
    QCOMPARE(state.back(&closed), nullptr);
    QCOMPARE(state.forward(&closed), &a);
}

void tst_MainWindowRules::windowActionCount_data()
{
    QTest::addColumn<int>("editors");
    QTest::addColumn<int>("entryCount");
    QTest::addColumn<int>("filled");
    // The result is one more than the entry count, as long as there are enough editors: 9 + 1 = 10
    // of 15.
    QTest::newRow("9 of 15") << 15 << 9 << 10;
    QTest::newRow("never more than 20") << 25 << 30 << 20;
    QTest::newRow("fewer editors") << 3 << 9 << 3;
    QTest::newRow("none") << 0 << 9 << 0;
    QTest::newRow("count 0") << 5 << 0 << 1;
    // A negative count is treated like 0 and still gives one entry.
    QTest::newRow("negative count") << 5 << -4 << 1;
    // This is the largest 32-bit int. Adding one to it before applying the limit of 20 would
    // overflow.
    QTest::newRow("huge count") << 40 << 2147483647 << 20;
}

void tst_MainWindowRules::windowActionCount()
{
    QFETCH(int, editors);
    QFETCH(int, entryCount);
    QFETCH(int, filled);
    QCOMPARE(WindowListing::windowActionCount(editors, entryCount), filled);
}

void tst_MainWindowRules::windowActionTextNumbersTheFirstNine()
{
    // The index counts from 0 and the shown number from 1. The "&" makes the digit a menu
    // shortcut, which is a single key, so index 9 and beyond get no number.
    QCOMPARE(WindowListing::windowActionText(0, "a.c", true), QStringLiteral("&1 a.c"));
    QCOMPARE(WindowListing::windowActionText(8, "i.c", true), QStringLiteral("&9 i.c"));
    QCOMPARE(WindowListing::windowActionText(9, "j.c", true), QStringLiteral("j.c"));
    QCOMPARE(WindowListing::windowActionText(0, "a.c", false), QStringLiteral("a.c"));
}

void tst_MainWindowRules::typeDescriptionTakesTheRowWithFewestExtensions_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("description");
    // Both "C/C++ Files" with four extensions and "Header Files" with one match "h". The shorter
    // row wins, and its plural "Files" becomes "File".
    QTest::newRow("fewest wins") << "h"
                                 << "Header File";
    QTest::newRow("first among equals") << "c"
                                        << "C Source File";
    // Case counts: "H" does not match the row for "h", and the fallback text keeps the extension
    // as it was given.
    QTest::newRow("exact comparison") << "H"
                                      << ".H File";
    QTest::newRow("unknown") << "zz"
                             << ".zz File";
}

void tst_MainWindowRules::typeDescriptionTakesTheRowWithFewestExtensions()
{
    QFETCH(QString, extension);
    QFETCH(QString, description);
    const QStringList rows{
            "C/C++ Files|c;cpp;h;hpp", "C Source Files|c;", "Header Files|h", "Other C Files|;c"};
    QCOMPARE(WindowListing::typeDescription(rows, extension), description);
}

void tst_MainWindowRules::actionTableRowsReportBadEntries()
{
    QDomDocument document;
    // Of the seven actions three survive: the first 13, the one without a number, and 175. The
    // other four give one error each: a repeated number, a negative one, one that is no number,
    // and a missing name.
    QVERIFY(document.setContent(QByteArray(
            "<define_actions name=\"MainActions\">"
            "<action number=\"13\" name=\"Save\" slot=\"fileSaveClicked\" key=\"Ctrl+S\"/>"
            "<action name=\"Open File\" slot=\"fileOpenFileClicked\"/>"
            "<action number=\"13\" name=\"Again\"/>"
            "<action number=\"-2\" name=\"Negative\"/>"
            "<action number=\"x\" name=\"NotANumber\"/>"
            "<action number=\"175\" name=\"Full Screen\" toggle=\"yes\"/>"
            "<action number=\"176\"/>"
            "</define_actions>")));
    QStringList errors;
    const QList<ActionTable::Row> rows = ActionTable::readRows(document.documentElement(), &errors);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).number, 13);
    QCOMPARE(rows.at(0).slot, QStringLiteral("fileSaveClicked"));
    QCOMPARE(rows.at(0).key, QStringLiteral("Ctrl+S"));
    // A missing number is allowed and reads as -1, which is why a written negative number has to
    // be refused.
    QCOMPARE(rows.at(1).number, -1);
    QCOMPARE(rows.at(1).name, QStringLiteral("Open File"));
    QVERIFY(rows.at(2).toggle);
    QCOMPARE(errors.size(), 4);
}

void tst_MainWindowRules::filesAreGroupedByTheirLastExtension()
{
    FileTypeRegistry &types = FileTypeRegistry::instance();
    // The expected names come from the same registry, so the test does not depend on what that
    // registry calls these types.
    QCOMPARE(WindowListing::typeNameOf(QStringLiteral("/src/pack.tar.gz")), types.typeName("gz"));
    QCOMPARE(WindowListing::typeNameOf(QStringLiteral("/src/main.c")), types.typeName("c"));
    // The dot in the folder "a.b" must not count as the start of an extension; the file name alone
    // decides.
    QCOMPARE(WindowListing::typeNameOf(QStringLiteral("/a.b/Makefile")),
             QStringLiteral("(Other Files)"));
}

QTEST_MAIN(tst_MainWindowRules)
#include "tst_mainwindowrules.moc"
