// The command keys: conflicts between overlapping sequences, the keyboard page's assign,
// remove, reset and check, the keyboard map dialog and its report, menu paths from the GUI
// builder's menus, and the keys of the assembled environment (defaults, the user's own map,
// a damaged map).

#include "compat/q3action.h"
#include "compat/q3listviewitem.h"
#include "editcore/keyboardmapfile.h"
#include "editors/editormainwindow.h"
#include "editors/keyboardmapdialog.h"
#include "editors/keyboardshortcuts.h"
#include "editors/keyboardshortcutswidget.h"
#include "foundation/directories.h"
#include "foundation/service.h"
#include "properties/ambrelaction.h"
#include "properties/guibuilder.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"
#include "testpaths.h"
#include "testregistry.h"
#include "widgetimage.h"
#include "widgets/ambrellistview.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// A parent holding command actions, with the anchor among them, as the main window has it.
class KeymapCommands
{
public:
    // The anchor is a sibling of the commands, so a search that is handed the anchor reaches them
    // through its parent.
    KeymapCommands()
    {
        anchor = new QObject(&parent);
        anchor->setObjectName(QStringLiteral("(anchor)"));
    }

    // Makes a command with up to two keys: the primary goes in through the constructor and reads
    // back as accel(), the secondary is set with setShortcut() and reads back as shortcut(). A
    // null menu text falls back to the name. The action belongs to parent, so callers never delete
    // it unless they want the command gone early.
    AmbrelAction *ambrel(const char *name,
                         const QString &primary = QString(),
                         const QString &secondary = QString(),
                         const QString &menuText = QString(),
                         const QString &tip = QString())
    {
        auto *action = new AmbrelAction(QString::fromLatin1(name),
                                        QIcon(),
                                        menuText.isNull() ? QString::fromLatin1(name) : menuText,
                                        QKeySequence(primary),
                                        &parent,
                                        name);
        // An empty secondary is not set at all, leaving the action as its constructor made it.
        if (!secondary.isEmpty())
            action->setShortcut(QKeySequence(secondary));
        action->setStatusTip(tip);
        return action;
    }
    Q3Action *plain(const char *name, const QString &primary)
    {
        // The base action type, which has a primary key but no secondary one. It is owned by
        // parent as well.
        return new Q3Action(QString::fromLatin1(name), QKeySequence(primary), &parent, name);
    }

    // Owns the anchor and the commands; destroying the fixture deletes them.
    QObject parent;
    QObject *anchor = nullptr;
};

// The main window as far as the keyboard map asks it.
class KeymapMainWindow : public NullEditorMainWindow
{
public:
    QObject *anchor = nullptr;
    // Hands out the anchor that init() stored, which is how code asking the registered main window
    // finds this test's commands.
    QObject *actionAnchor() const override { return anchor; }
};

namespace {

// Portable text keeps expected strings such as "Ctrl+K" the same on each platform, where native
// text may differ.
QString keys(const QKeySequence &sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

// Answers the next standard message box with the given button and keeps what it showed.
class MessageBoxAnswer : public QObject
{
public:
    // A modal box blocks the caller in its own event loop, and the timer keeps firing inside that
    // loop. The object must therefore be made before the call that opens the box.
    explicit MessageBoxAnswer(QMessageBox::StandardButton answer)
        : m_answer(answer)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswer::poll);
        m_timer.start();
    }

    // Counts the boxes answered. The timer is not stopped after the first, so a value of 1 also
    // says that no second box followed while this object lived.
    int shown = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

private:
    // Looks at the active modal widget on each tick and returns at once if it is not a visible
    // message box, so other dialogs are left alone.
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++shown;
        // The contents are copied before the click, because the click closes the box and lets the
        // blocked caller go on.
        icon = box->icon();
        title = box->windowTitle();
        text = box->text();
        if (box->defaultButton())
            defaultButton = box->standardButton(box->defaultButton());
        // If the box lacks the wanted button it is rejected instead; otherwise its event loop
        // would never end and the test would hang.
        if (QAbstractButton *button = box->button(m_answer))
            button->click();
        else
            box->reject();
    }

    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
};

// Replaces the file's content and returns false if it cannot be opened or the write comes up
// short. The folder must already exist, since QFile does not create one.
bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Selects by exact, whole name through the list itself, so the page reacts as it does to a user's
// choice. A missing row marks the test as failed, but QVERIFY returns from this helper alone and
// the caller goes on.
void selectCommand(KeyboardShortcutsWidget &page, const QString &name)
{
    const QList<QListWidgetItem *> rows = page.actionList->findItems(name, Qt::MatchExactly);
    QVERIFY(!rows.isEmpty());
    page.actionList->setCurrentItem(rows.first());
}

// Flattens the top-level rows to "command|menu path|keys|description". A command without keys
// shows as two bars in a row, as in "  Bare|Bare||Bare".
QStringList rowsOf(Q3ListView *view)
{
    QStringList rows;
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling())
        rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join('|');
    return rows;
}

} // namespace

class tst_KeyboardShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void overlap_data();
    void overlap();
    void findsCommandsByNameAndKeys();
    void checkReportsEachConflictOnceFromTheLaterCommand();
    void resetGivesEveryCommandTheMapsKeys();
    // The keyboard page.
    void showsTheSelectedCommandsKeys_data();
    void showsTheSelectedCommandsKeys();
    void typedKeysListTheCommandsTheyOverlap();
    void assignButtonRule_data();
    void assignButtonRule();
    void removeKeepsTheSecondaryKey();
    void assignTakesTheKeysFromOverlappingCommands();
    void assignedKeysTriggerTheCommandInAWindow();
    void resetDeletesTheUsersMapAndAppliesTheDefaults();
    void resetChangesNothing_data();
    void resetChangesNothing();
    void checkShowsTheConflictsOrThatThereAreNone_data();
    void checkShowsTheConflictsOrThatThereAreNone();
    // Menu paths and the keyboard map dialog.
    void menuPathFollowsTheBuiltMenus();
    void mapListsEveryNamedCommand();
    void mapShowsCommandsKeysAndDescriptionsWhole();
    void reportPutsEscapedItemsOnTheClipboard();
    // The assembled environment.
    void environmentHasCommandsWithTheShippedKeys();
    void usersMapAppliesAtStartAndDamagedOneChangesNothing();

private:
    QTemporaryDir m_dir;
    QString m_bin;
    std::unique_ptr<KeymapCommands> m_commands;
    KeymapMainWindow m_window;
    // Declared after the window it refers to, so it is destroyed before that window.
    std::unique_ptr<Service<EditorMainWindow>::Registration> m_registration;
};

// Points the user folder and the application path into the temporary directory before any test
// asks for a keyboard map.
void tst_KeyboardShortcuts::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
    m_bin = m_dir.filePath(QStringLiteral("root/bin"));
    QVERIFY(QDir().mkpath(m_bin));
    setApplicationPaths(m_bin + QLatin1String("/ambrel"), 1);
    // Later tests overwrite and delete the files at these two paths. Pinning both here keeps them
    // inside the temporary directory and away from a real user's map.
    QCOMPARE(defaultKeyboardMapPath(), m_bin + QLatin1String("/keyboard.xml"));
    QCOMPARE(userKeyboardMapPath(),
             m_dir.filePath(QStringLiteral("user/KORVEL Quillbay/v3/keyboard.xml")));
}

// Qt Test calls this before each test function and each data row, so keys changed by one row are
// never seen by the next. The anchor is stored before the window is registered, so the window is
// never reachable with an old one.
void tst_KeyboardShortcuts::init()
{
    m_commands = std::make_unique<KeymapCommands>();
    m_window.anchor = m_commands->anchor;
    m_registration = std::make_unique<Service<EditorMainWindow>::Registration>(&m_window);
}

// The registration goes first, so nobody can ask the window for an anchor that is being deleted.
void tst_KeyboardShortcuts::cleanup()
{
    m_registration.reset();
    m_commands.reset();
    EnvironmentStartup::stop();
    // Starting the environment reads these maps, so one left behind would change the keys in the
    // next test. Removing a file that is not there just returns false, which is fine here.
    QFile::remove(defaultKeyboardMapPath());
    QFile::remove(userKeyboardMapPath());
}

// Two sequences overlap when they are equal or one is the beginning of the other. "Ctrl+K" against
// "Ctrl+K, Ctrl+L" overlaps, in either order; "Ctrl+K, Ctrl+L" against "Ctrl+K, Ctrl+M" does not,
// because the second chord still tells them apart.
void tst_KeyboardShortcuts::overlap_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("overlap");
    QTest::newRow("equal") << "Ctrl+K"
                           << "Ctrl+K" << true;
    QTest::newRow("first chord of two") << "Ctrl+K"
                                        << "Ctrl+K, Ctrl+L" << true;
    QTest::newRow("two and their first chord") << "Ctrl+K, Ctrl+L"
                                               << "Ctrl+K" << true;
    QTest::newRow("second chords differ") << "Ctrl+K, Ctrl+L"
                                          << "Ctrl+K, Ctrl+M" << false;
    // Sharing a chord is not enough: Ctrl+L is the second chord of the other sequence, and overlap
    // is judged from the first.
    QTest::newRow("same key later") << "Ctrl+L"
                                    << "Ctrl+K, Ctrl+L" << false;
    QTest::newRow("modifiers differ") << "Ctrl+K"
                                      << "Ctrl+Shift+K" << false;
    // An empty sequence is formally the beginning of any other, so it needs its own rule. Without
    // it, commands that have no keys would conflict with everything.
    QTest::newRow("empty overlaps nothing") << ""
                                            << "Ctrl+K" << false;
}

void tst_KeyboardShortcuts::overlap()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, overlap);
    QCOMPARE(keysOverlap(QKeySequence(a), QKeySequence(b)), overlap);
}

void tst_KeyboardShortcuts::findsCommandsByNameAndKeys()
{
    KeymapCommands &c = *m_commands;
    // An object that carries the name but is not an action, created before the real command, so a
    // search that looked at names alone would stop at it.
    auto *notAnAction = new QObject(&c.parent);
    notAnAction->setObjectName(QStringLiteral("Cut"));
    AmbrelAction *cut = c.ambrel("Cut", "Ctrl+X", "Shift+Del");
    Q3Action *comment = c.plain("Comment", "Ctrl+K, Ctrl+C");
    AmbrelAction *kill = c.ambrel("Kill", QString(), "Ctrl+K");
    c.ambrel("Cut", "Ctrl+W"); // a second of the name is never found

    QCOMPARE(findCommand(c.anchor, QStringLiteral("Cut")), cut);
    QCOMPARE(findCommand(c.anchor, QStringLiteral("Missing")), nullptr);
    // A null anchor, as there is when no environment runs, finds nothing and does not crash.
    QCOMPARE(findCommand(nullptr, QStringLiteral("Cut")), nullptr);

    const QKeySequence ctrlK(QStringLiteral("Ctrl+K"));
    // The first flag asks for equal keys instead of overlapping ones, the second for the secondary
    // key instead of the primary. Here Ctrl+K overlaps the primary "Ctrl+K, Ctrl+C" of Comment;
    // with equality required, the next check finds nothing.
    QCOMPARE(commandsWithKeys(c.anchor, ctrlK, false, false), QList<Q3Action *>{comment});
    QVERIFY(commandsWithKeys(c.anchor, ctrlK, true, false).isEmpty());
    QCOMPARE(commandsWithKeys(c.anchor, ctrlK, true, true), QList<Q3Action *>{kill});
    // A plain Q3Action has no secondary key.
    QCOMPARE(
            commandsWithKeys(c.anchor, QKeySequence(QStringLiteral("Ctrl+K, Ctrl+C")), false, true),
            QList<Q3Action *>{kill});
    QCOMPARE(commandsWithKeys(c.anchor, QKeySequence(QStringLiteral("Shift+Del")), true, true),
             QList<Q3Action *>{cut});
}

// Commands are compared in the order they were made, and the later one of a pair reports the
// conflict. A pair therefore appears once, not once from each side.
void tst_KeyboardShortcuts::checkReportsEachConflictOnceFromTheLaterCommand()
{
    KeymapCommands &c = *m_commands;
    // With nothing but the anchor there is no conflict, and no conflict means an empty report.
    QCOMPARE(checkKeyMap(c.anchor), QString());
    c.ambrel("First", "Ctrl+K");
    c.ambrel("Second", "Ctrl+K");
    // Its secondary key equals the primary of both First and Second, yet it gets a single line,
    // which names First.
    c.ambrel("Third", "Ctrl+J", "Ctrl+K");
    c.plain("Chord", "Ctrl+M, Ctrl+L");
    c.ambrel("Prefix", "Ctrl+M");
    // Ctrl+Q and Ctrl+Shift+Q differ in their modifiers, so this command's two keys stay out of
    // the report.
    c.ambrel("Alone", "Ctrl+Q", "Ctrl+Shift+Q");
    const QString report = checkKeyMap(c.anchor);
    // Equal keys are printed once. For a prefix both are printed, the reporting command's own
    // first: Prefix has Ctrl+M, Chord has "Ctrl+M, Ctrl+L".
    QCOMPARE(report.split('\n'),
             (QStringList{"Second conflicts with First (Ctrl+K)",
                          "Third conflicts with First (Ctrl+K)",
                          "Prefix conflicts with Chord (Ctrl+M and Ctrl+M, Ctrl+L)"}));
    // Checking changes no key.
    QCOMPARE(keys(findCommand(c.anchor, QStringLiteral("Second"))->accel()),
             QStringLiteral("Ctrl+K"));
}

// Sets a full reset against applying a map: a reset clears whatever the map leaves out, while
// applying touches just the keys that are named.
void tst_KeyboardShortcuts::resetGivesEveryCommandTheMapsKeys()
{
    KeymapCommands &c = *m_commands;
    AmbrelAction *find = c.ambrel("Find", "Ctrl+F", "F3");
    AmbrelAction *both = c.ambrel("Both", "Ctrl+B");
    AmbrelAction *unmentioned = c.ambrel("Unmentioned", "Ctrl+U", "Alt+U");
    Q3Action *plain = c.plain("Plain", "Ctrl+P");
    // Entries are looked up as the command's name plus ".primary" or ".secondary". Find has no
    // primary entry here, and Unmentioned has no entry at all.
    const KeyboardMap defaults{
            {QStringLiteral("Find.secondary"), QKeySequence(QStringLiteral("Shift+F3"))},
            {QStringLiteral("Both.primary"), QKeySequence(QStringLiteral("Ctrl+1"))},
            {QStringLiteral("Both.secondary"), QKeySequence(QStringLiteral("Ctrl+2"))},
            {QStringLiteral("Plain.primary"), QKeySequence(QStringLiteral("Ctrl+3"))},
    };
    resetCommandKeys(c.anchor, defaults);
    // Ctrl+F is gone because the map names just the secondary key of Find. The two keys are reset
    // separately, not as a pair.
    QCOMPARE(keys(find->accel()), QString());
    QCOMPARE(keys(find->shortcut()), QStringLiteral("Shift+F3"));
    QCOMPARE(keys(both->accel()), QStringLiteral("Ctrl+1"));
    QCOMPARE(keys(both->shortcut()), QStringLiteral("Ctrl+2"));
    QVERIFY(unmentioned->accel().isEmpty());
    QVERIFY(unmentioned->shortcut().isEmpty());
    QCOMPARE(keys(plain->accel()), QStringLiteral("Ctrl+3"));

    // The user's map applies only what it names.
    applyCommandKeys(c.anchor,
                     {{QStringLiteral("Find.primary"), QKeySequence(QStringLiteral("Ctrl+G"))}});
    // Only Find.primary was in the applied map, so Shift+F3 and Ctrl+1 from the reset above
    // remain.
    QCOMPARE(keys(find->accel()), QStringLiteral("Ctrl+G"));
    QCOMPARE(keys(find->shortcut()), QStringLiteral("Shift+F3"));
    QCOMPARE(keys(both->accel()), QStringLiteral("Ctrl+1"));
}

// Both keys are joined by " or "; with one key, the label shows that key alone and no joining
// word.
void tst_KeyboardShortcuts::showsTheSelectedCommandsKeys_data()
{
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QString>("shown");
    QTest::newRow("both") << "Ctrl+F"
                          << "F3"
                          << "Ctrl+F or F3";
    QTest::newRow("primary only") << "Ctrl+F"
                                  << ""
                                  << "Ctrl+F";
    QTest::newRow("secondary only") << ""
                                    << "F3"
                                    << "F3";
    QTest::newRow("none") << ""
                          << ""
                          << "";
}

// Covers the page's three states: nothing selected, a command selected, and a selected row whose
// command no longer exists.
void tst_KeyboardShortcuts::showsTheSelectedCommandsKeys()
{
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(QString, shown);
    m_commands->ambrel("Find", primary, secondary);
    // A command called "unnamed" gets no row, which is why the list counts 1 and not 2.
    m_commands->ambrel("unnamed", "Ctrl+N");
    KeyboardShortcutsWidget page;
    QCOMPARE(page.actionList->count(), 1);
    QVERIFY(!page.newKeyEdit->isEnabled());
    QVERIFY(!page.removeButton->isEnabled());
    selectCommand(page, QStringLiteral("Find"));
    QCOMPARE(page.currentKeysLabel->text(), shown);
    // Remove is offered as soon as any key is shown, so also in the row that has just the
    // secondary F3.
    QCOMPARE(page.removeButton->isEnabled(), !shown.isEmpty());
    QVERIFY(page.newKeyEdit->isEnabled());

    // A row whose command has gone shows nothing and offers nothing.
    delete findCommand(m_commands->anchor, QStringLiteral("Find"));
    // Deleting the action does not move the list's selection, so the page is told by hand to look
    // the command up again.
    page.actionChanged();
    QCOMPARE(page.currentKeysLabel->text(), QString());
    QVERIFY(!page.removeButton->isEnabled());
    QVERIFY(!page.newKeyEdit->isEnabled());
    // Has no check after it: the point is that assigning to a vanished command returns without
    // touching the deleted action.
    page.assignClicked();
}

// The conflicts label follows the edit field key by key, and each further chord can narrow the
// list.
void tst_KeyboardShortcuts::typedKeysListTheCommandsTheyOverlap()
{
    KeymapCommands &c = *m_commands;
    c.ambrel("Comment", "Ctrl+K, Ctrl+C");
    c.ambrel("Kill", QString(), "Ctrl+K");
    c.ambrel("Copy", "Ctrl+C");
    c.plain("Plain", "Ctrl+K");
    KeyboardShortcutsWidget page;
    selectCommand(page, QStringLiteral("Copy"));
    QVERIFY(!page.conflictsLabel->isEnabled());

    // Typed as a user types: the first chord of a two-key shortcut conflicts with it.
    QTest::keyClick(page.newKeyEdit, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(page.newKeyEdit->text(),
             QKeySequence(QStringLiteral("Ctrl+K")).toString(QKeySequence::NativeText));
    // Matches on primary keys come first, in the order the commands were made, then matches on
    // secondary keys. Kill was made before Plain but holds Ctrl+K as its secondary, so it stands
    // last.
    QCOMPARE(page.conflictsLabel->text(), QStringLiteral("Comment, Plain, Kill"));
    QVERIFY(page.conflictsLabel->isEnabled());
    QVERIFY(page.conflictsCaption->isEnabled());

    QTest::keyClick(page.newKeyEdit, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(page.newKeyEdit->text(),
             QKeySequence(QStringLiteral("Ctrl+K, Ctrl+L")).toString(QKeySequence::NativeText));
    // Comment drops out, since "Ctrl+K, Ctrl+C" and "Ctrl+K, Ctrl+L" part at the second chord.
    // Plain and Kill hold Ctrl+K alone, which is still the beginning of what was typed.
    QCOMPARE(page.conflictsLabel->text(), QStringLiteral("Plain, Kill"));

    page.newKeyEdit->clear();
    QCOMPARE(page.conflictsLabel->text(), QString());
    QVERIFY(!page.conflictsCaption->isEnabled());
}

// Assign needs a selected command, some typed keys, and keys that differ from those the command
// already has. Each of the last three rows breaks one of these conditions.
void tst_KeyboardShortcuts::assignButtonRule_data()
{
    QTest::addColumn<bool>("select");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("new keys for a command") << true << "Ctrl+G" << true;
    QTest::newRow("no command") << false << "Ctrl+G" << false;
    QTest::newRow("no keys") << true << "" << false;
    QTest::newRow("the keys it has") << true << "Ctrl+F" << false;
}

void tst_KeyboardShortcuts::assignButtonRule()
{
    QFETCH(bool, select);
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    m_commands->ambrel("Find", "Ctrl+F");
    KeyboardShortcutsWidget page;
    if (select)
        selectCommand(page, QStringLiteral("Find"));
    // setText() works on a disabled field too, so the "no command" row can put keys there and test
    // the button's rule by itself.
    page.newKeyEdit->setText(typed);
    QCOMPARE(page.assignButton->isEnabled(), enabled);
}

// Remove clears the primary key and leaves the secondary, so the label goes from two keys to F3
// alone.
void tst_KeyboardShortcuts::removeKeepsTheSecondaryKey()
{
    AmbrelAction *find = m_commands->ambrel("Find", "Ctrl+F", "F3");
    KeyboardShortcutsWidget page;
    selectCommand(page, QStringLiteral("Find"));
    // Typed but not assigned, so that the empty field after the click shows that Remove discards
    // pending input. Typing alone does not count as a modification.
    page.newKeyEdit->setText(QStringLiteral("Ctrl+G"));
    QVERIFY(!page.isModified());
    QTest::mouseClick(page.removeButton, Qt::LeftButton);
    QVERIFY(find->accel().isEmpty());
    QCOMPARE(keys(find->shortcut()), QStringLiteral("F3"));
    QCOMPARE(page.currentKeysLabel->text(), QStringLiteral("F3"));
    QCOMPARE(page.newKeyEdit->text(), QString());
    QVERIFY(page.isModified());
}

// Assigning "Ctrl+K, Ctrl+L" clears each overlapping key by itself. Kill loses its primary Ctrl+K
// but keeps Alt+K, Other loses its secondary Ctrl+K but keeps Ctrl+O, and Lower loses the equal
// sequence. Target swaps F9 for the new keys and keeps F10.
void tst_KeyboardShortcuts::assignTakesTheKeysFromOverlappingCommands()
{
    KeymapCommands &c = *m_commands;
    AmbrelAction *kill = c.ambrel("Kill", "Ctrl+K", "Alt+K");
    AmbrelAction *other = c.ambrel("Other", "Ctrl+O", "Ctrl+K");
    Q3Action *lower = c.plain("Lower", "Ctrl+K, Ctrl+L");
    AmbrelAction *target = c.ambrel("Target", "F9", "F10");
    KeyboardShortcutsWidget page;
    selectCommand(page, QStringLiteral("Target"));
    page.newKeyEdit->setText(QStringLiteral("Ctrl+K, Ctrl+L"));
    QVERIFY(page.assignButton->isEnabled());
    QTest::mouseClick(page.assignButton, Qt::LeftButton);

    QVERIFY(kill->accel().isEmpty());
    QCOMPARE(keys(kill->shortcut()), QStringLiteral("Alt+K"));
    QCOMPARE(keys(other->accel()), QStringLiteral("Ctrl+O"));
    QVERIFY(other->shortcut().isEmpty());
    QVERIFY(lower->accel().isEmpty());
    QCOMPARE(keys(target->accel()), QStringLiteral("Ctrl+K, Ctrl+L"));
    QCOMPARE(keys(target->shortcut()), QStringLiteral("F10"));
    QVERIFY(page.newKeyEdit->text().isEmpty());
    QVERIFY(page.isModified());
    // With the overlapping keys taken away, the new assignment leaves the whole map free of
    // conflicts.
    QCOMPARE(checkKeyMap(c.anchor), QString());
}

// Goes from typing on the page to a key press in another window, to show that the assigned
// sequence really triggers the command.
void tst_KeyboardShortcuts::assignedKeysTriggerTheCommandInAWindow()
{
    QWidget window;
    window.resize(200, 100);
    KeymapCommands &c = *m_commands;
    AmbrelAction *format = c.ambrel("Format", "F9");
    // Qt delivers a shortcut only if its action is attached to a widget, and with the default
    // context that widget's window must be active; hence the wait below.
    window.addAction(format->qAction());
    QSignalSpy activated(format, &Q3Action::activated);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    {
        // The page lives just for the assignment. Once it is gone the action must still have the
        // new keys, as they belong to the command and not to the page.
        KeyboardShortcutsWidget page;
        selectCommand(page, QStringLiteral("Format"));
        QTest::keyClick(page.newKeyEdit, Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(page.newKeyEdit, Qt::Key_F, Qt::ControlModifier);
        QTest::mouseClick(page.assignButton, Qt::LeftButton);
    }
    QCOMPARE(keys(format->accel()), QStringLiteral("Ctrl+K, Ctrl+F"));

    // The old key must be dead. After that the first chord alone triggers nothing, and the second
    // completes the sequence and gives the one activation.
    QTest::keyClick(&window, Qt::Key_F9);
    QCOMPARE(activated.count(), 0);
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(activated.count(), 0);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(activated.count(), 1);
}

// Follows a confirmed reset through: the warning, the deleted user map, the default keys on the
// commands, and a page that counts as unmodified again.
void tst_KeyboardShortcuts::resetDeletesTheUsersMapAndAppliesTheDefaults()
{
    KeymapCommands &c = *m_commands;
    AmbrelAction *find = c.ambrel("Find", "Ctrl+G", "Alt+G");
    AmbrelAction *unmentioned = c.ambrel("Unmentioned", "Ctrl+U", "Alt+U");
    // The second item has no name, so its Ctrl+U belongs to no command. Unmentioned, which held
    // Ctrl+U before, must end up without keys.
    QVERIFY(writeText(defaultKeyboardMapPath(),
                      "<keyboard><item name=\"Find\"><key>Ctrl+F</key><alt>F3</alt></item>"
                      "<item><key>Ctrl+U</key></item></keyboard>"));
    // The user's map, write-protected: reset deletes it all the same.
    QVERIFY(QDir().mkpath(QFileInfo(userKeyboardMapPath()).path()));
    QVERIFY(writeText(userKeyboardMapPath(), "<keyboard/>"));
    QVERIFY(QFile::setPermissions(userKeyboardMapPath(), QFileDevice::ReadOwner));

    KeyboardShortcutsWidget page;
    selectCommand(page, QStringLiteral("Find"));
    // Makes the page modified first, so that the final check shows the reset clearing that state.
    page.removeClicked();
    QVERIFY(page.isModified());
    // Must exist before the click, which does not return until the warning has been answered.
    MessageBoxAnswer yes(QMessageBox::Yes);
    QTest::mouseClick(page.resetButton, Qt::LeftButton);
    QCOMPARE(yes.shown, 1);
    QCOMPARE(yes.icon, QMessageBox::Warning);
    QCOMPARE(yes.title, QStringLiteral("Warning"));
    QCOMPARE(yes.text,
             QStringLiteral("Keyboard mappings will reset to their default values.\n\n"
                            "Do you want to continue?"));
    // No is the default button, so pressing Enter by habit does not throw the user's keys away.
    QCOMPARE(yes.defaultButton, QMessageBox::No);

    QVERIFY(!QFile::exists(userKeyboardMapPath()));
    QCOMPARE(keys(find->accel()), QStringLiteral("Ctrl+F"));
    QCOMPARE(keys(find->shortcut()), QStringLiteral("F3"));
    QVERIFY(unmentioned->accel().isEmpty());
    QVERIFY(unmentioned->shortcut().isEmpty());
    QCOMPARE(page.currentKeysLabel->text(), QStringLiteral("Ctrl+F or F3"));
    QVERIFY(!page.isModified());
}

// Three ways for a reset to come to nothing: the user declines, the default map cannot be parsed,
// or it does not exist. A null byte array means that no file is written, which is different from
// an empty file.
void tst_KeyboardShortcuts::resetChangesNothing_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QByteArray>("defaults"); // null: no default file
    QTest::newRow("answered No") << false << QByteArray("<k><item name=\"Find\"/></k>");
    QTest::newRow("default map not XML") << true << QByteArray("Find = Ctrl+F");
    QTest::newRow("no default map") << true << QByteArray();
}

// Whatever stops the reset, the user's file, the keys and the unsaved state must stay as they
// were. The default map therefore has to be read successfully before the user's map is deleted.
void tst_KeyboardShortcuts::resetChangesNothing()
{
    QFETCH(bool, answerYes);
    QFETCH(QByteArray, defaults);
    AmbrelAction *find = m_commands->ambrel("Find", "Ctrl+G", "Alt+G");
    if (!defaults.isNull())
        QVERIFY(writeText(defaultKeyboardMapPath(), defaults));
    QVERIFY(QDir().mkpath(QFileInfo(userKeyboardMapPath()).path()));
    QVERIFY(writeText(userKeyboardMapPath(), "<keyboard/>"));

    KeyboardShortcutsWidget page;
    selectCommand(page, QStringLiteral("Find"));
    // An unsaved change on top of the original Ctrl+G. Finding Ctrl+H afterwards shows that the
    // commands were neither reset nor put back.
    page.newKeyEdit->setText(QStringLiteral("Ctrl+H"));
    page.assignClicked();
    MessageBoxAnswer answer(answerYes ? QMessageBox::Yes : QMessageBox::No);
    page.resetClicked();
    // The question is asked in each row, even when no default map exists, and no further box
    // follows it.
    QCOMPARE(answer.shown, 1);
    QVERIFY(QFile::exists(userKeyboardMapPath()));
    QCOMPARE(keys(find->accel()), QStringLiteral("Ctrl+H"));
    QCOMPARE(keys(find->shortcut()), QStringLiteral("Alt+G"));
    QVERIFY(page.isModified());
}

// The icon travels as an int, so the enum needs no meta-type of its own to be a data column.
void tst_KeyboardShortcuts::checkShowsTheConflictsOrThatThereAreNone_data()
{
    QTest::addColumn<QString>("secondKeys");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::newRow("no conflict") << "Ctrl+L" << int(QMessageBox::Information)
                                 << "No conflicts found";
    QTest::newRow("a prefix") << "Ctrl+K, Ctrl+X" << int(QMessageBox::Warning)
                              << "Second conflicts with First (Ctrl+K, Ctrl+X and Ctrl+K)";
}

// One button gives two kinds of answer: a warning carrying the conflict report, or an information
// box when the report is empty.
void tst_KeyboardShortcuts::checkShowsTheConflictsOrThatThereAreNone()
{
    QFETCH(QString, secondKeys);
    QFETCH(int, icon);
    QFETCH(QString, text);
    m_commands->ambrel("First", "Ctrl+K");
    // The tested keys are the secondary ones, so the check has to compare them with First's
    // primary key. "Ctrl+K, Ctrl+X" begins with Ctrl+K and is reported; Ctrl+L is not.
    m_commands->ambrel("Second", QString(), secondKeys);
    KeyboardShortcutsWidget page;
    MessageBoxAnswer ok(QMessageBox::Ok);
    QTest::mouseClick(page.checkButton, Qt::LeftButton);
    QCOMPARE(ok.shown, 1);
    QCOMPARE(int(ok.icon), icon);
    QCOMPARE(ok.title, QStringLiteral("Keymap Check"));
    QCOMPARE(ok.text, text);
}

// A path joins the captions of the enclosing menus and the command's own text with " > ", after
// removing mnemonic ampersands and trailing dots. "&Edit", "&Advanced..." and "&Comment Lines..."
// give "Edit > Advanced > Comment Lines".
void tst_KeyboardShortcuts::menuPathFollowsTheBuiltMenus()
{
    KeymapCommands &c = *m_commands;
    AmbrelAction *cut = c.ambrel("Cut", "Ctrl+X", QString(), QStringLiteral("Cu&t"));
    AmbrelAction *comment
            = c.ambrel("Comment", QString(), QString(), QStringLiteral("&Comment Lines..."));
    // Stands in no menu of the description, so its path is just its own cleaned text.
    AmbrelAction *loose = c.ambrel("Loose", QString(), QString(), QStringLiteral("&Loose..."));
    GUIBuilder builder;
    QDomDocument description;
    QVERIFY(description.setContent(QByteArrayLiteral(
            "<gui><define_menubar name=\"Main\">"
            "<menu caption=\"&amp;Edit\"><item name=\"Cut\"/>"
            "<menu caption=\"&amp;Advanced...\"><item name=\"Comment\"/></menu></menu>"
            "</define_menubar></gui>")));
    builder.setDescription(description);
    QMenuBar bar;
    QCOMPARE(builder.populate(&bar, QStringLiteral("Main")), 1);

    QCOMPARE(menuPath(cut), QStringLiteral("Edit > Cut"));
    QCOMPARE(menuPath(comment), QStringLiteral("Edit > Advanced > Comment Lines"));
    // A menu has a path as well, ending in its own caption, while the menu bar below contributes
    // nothing and gives an empty one.
    QCOMPARE(menuPath(bar.actions().first()->menu()), QStringLiteral("Edit"));
    QCOMPARE(menuPath(loose), QStringLiteral("Loose"));
    QCOMPARE(menuPath(&bar), QString());
}

// The dialog leaves out commands called "unnamed", names in parentheses, and plain Q3Actions. Of
// the five made here, Bare and Find remain.
void tst_KeyboardShortcuts::mapListsEveryNamedCommand()
{
    KeymapCommands &c = *m_commands;
    c.ambrel("Find", "Ctrl+F", "F3", QStringLiteral("&Find..."), QStringLiteral("Find text"));
    // Without keys it still gets one row, and without a tip its name serves as the description.
    c.ambrel("Bare");
    c.ambrel("unnamed", "Ctrl+N", QString(), QString(), QStringLiteral("A tip"));
    c.ambrel("(internal)", "Ctrl+I");
    c.plain("Plain", "Ctrl+P");
    // The dialog shows keys in the platform's own notation, so the expected rows are built the
    // same way.
    const auto native = [](const char *text) {
        return QKeySequence(QString::fromLatin1(text)).toString(QKeySequence::NativeText);
    };
    KeyboardMapDialog dialog;
    QVERIFY2(dialog.windowTitle().contains(QLatin1String("Keyboard Map")),
             qPrintable(dialog.windowTitle()));
    // Sorted by command; a command's secondary row comes before its primary one.
    QCOMPARE(rowsOf(dialog.listView()),
             (QStringList{"  Bare|Bare||Bare",
                          "  Find|Find|" + native("F3") + "|Find text",
                          "  Find|Find|" + native("Ctrl+F") + "|Find text"}));
    QVERIFY(dialog.minimumWidth() >= 700);
    auto *close = dialog.findChild<QPushButton *>(QStringLiteral("close"));
    QVERIFY(close && close->isDefault());
    // Close is the default button and also answers to Ctrl+Return.
    QCOMPARE(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
}

// The menu path gives way before the command, its keys and its description are cut.
void tst_KeyboardShortcuts::mapShowsCommandsKeysAndDescriptionsWhole()
{
    KeymapCommands &c = *m_commands;
    c.ambrel("Find Previous Selected",
             "Ctrl+Shift+F3",
             QString(),
             QStringLiteral("Find Previous Selected In The Whole Document"),
             QStringLiteral("Check the document's syntax, or compile it in its project"));
    c.ambrel("Cut", "Ctrl+X", QString(), QStringLiteral("Cut"), QStringLiteral("Cut the text"));
    KeyboardMapDialog dialog;
    // Sized before it is shown and measured after it is exposed, so the column widths read below
    // are those laid out for 960 pixels.
    dialog.resize(960, 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    AmbrelListView *list = dialog.listView();
    const QFontMetrics metrics(list->font());
    int used = 0;
    for (int column = 0; column < 4; ++column)
        used += list->columnWidth(column);
    // The four columns together must fit the visible width, with one pixel of tolerance; a larger
    // sum would push the description out of view.
    QVERIFY2(used <= list->viewport()->width() + 1, qPrintable(QString::number(used)));
    for (Q3ListViewItem *row = list->firstChild(); row; row = row->nextSibling()) {
        // Column 1, the menu path, is left out because it is the one allowed to be cut. The other
        // three must be at least as wide as their text in the list's font.
        for (int column : {0, 2, 3}) {
            QVERIFY2(list->columnWidth(column) >= metrics.horizontalAdvance(row->text(column)),
                     qPrintable(row->text(column)));
        }
    }
}

// The report is one item per command, with the name, raw menu text, text and status tip escaped
// for XML.
void tst_KeyboardShortcuts::reportPutsEscapedItemsOnTheClipboard()
{
    KeymapCommands &c = *m_commands;
    // Has an ampersand, angle brackets and quotes, so each kind of escaping shows. The menu text
    // keeps its doubled and mnemonic ampersands in the report.
    c.ambrel("Save & Close",
             "Ctrl+S",
             QString(),
             QStringLiteral("Save && &Close"),
             QStringLiteral("Save <all> \"files\""));
    // Without any text an action has no status tip either: left out.
    new AmbrelAction(QString(), QIcon(), QString(), QKeySequence(), &c.parent, "unnamed");
    // The report includes a command called "unnamed" if it has a tip, although the dialog's list
    // skips it. The plain action below appears in neither.
    c.ambrel("unnamed", QString(), QString(), QStringLiteral("Spare"), QStringLiteral("Spare tip"));
    c.plain("Plain", "Ctrl+P");
    const QString expected = QStringLiteral("<item name=\"Save &amp; Close\">\n"
                                            "  <menu>Save &amp;&amp; &amp;Close</menu>\n"
                                            "  <text>Save &amp; Close</text>\n"
                                            "  <tip>Save &lt;all&gt; &quot;files&quot;</tip>\n"
                                            "</item>\n"
                                            "<item name=\"unnamed\">\n"
                                            "  <menu>Spare</menu>\n"
                                            "  <text>unnamed</text>\n"
                                            "  <tip>Spare tip</tip>\n"
                                            "</item>\n");
    KeyboardMapDialog dialog;
    // A known text, so a report that never reached the clipboard cannot pass on what was there
    // before.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("report")), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), expected);
    // The items are well-formed XML once wrapped in an element.
    QDomDocument document;
    // An XML document has a single root element, so the sequence of items can be parsed only
    // inside a wrapper.
    QVERIFY(document.setContent("<r>" + expected + "</r>"));
    QCOMPARE(document.documentElement().firstChildElement().attribute("name"),
             QStringLiteral("Save & Close"));
}

// Checks the real commands instead of the fixture's: their keys against the shipped map, their
// menu paths, and the command that opens the dialog.
void tst_KeyboardShortcuts::environmentHasCommandsWithTheShippedKeys()
{
    m_registration.reset(); // the environment's own anchor
    QVERIFY(EnvironmentStartup::start());
    QObject *anchor = commandAnchor();
    QVERIFY(anchor);
    QVERIFY(anchor != m_commands->anchor);
    Q3Action *undo = findCommand(anchor, QStringLiteral("Undo"));
    QVERIFY(undo);
    // Taken before the reset below, to keep the keys the commands were created with for
    // comparison.
    const KeyboardMap builtIn = commandKeys(anchor);
    QCOMPARE(checkKeyMap(anchor), QString());

    // The shipped default map gives the keys the commands are made with.
    KeyboardMap shipped;
    QString error;
    QVERIFY2(loadKeyboardMap(PROJECT_SOURCE_DIR "/src/editors/keyboard.xml", shipped, &error),
             qPrintable(error));
    // A reset also clears what the map omits, so equality afterwards rules out missing, extra and
    // differing entries in the shipped file.
    resetCommandKeys(anchor, shipped);
    QCOMPARE(commandKeys(anchor), builtIn);

    // The main window's menus, as the GUI builder makes them from a description, give the
    // commands their menu paths.
    QDomDocument description;
    QVERIFY(description.setContent(QByteArrayLiteral(
            "<gui><define_menubar name=\"Main\"><menu caption=\"&amp;Edit\">"
            "<item name=\"Undo\"/><item name=\"Redo\"/><separator/><item name=\"Cut\"/>"
            "<item name=\"Copy\"/><item name=\"Paste\"/><item name=\"Select All\"/>"
            "<menu caption=\"&amp;Advanced\"><item name=\"Duplicate Line\"/>"
            "<item name=\"Join Lines\"/><item name=\"Transpose Lines\"/>"
            "<item name=\"Comment Selection\"/><item name=\"Uncomment Selection\"/>"
            "<item name=\"Paste As String\"/></menu></menu></define_menubar></gui>")));
    // The menus have to be built before the dialog is made, since its rows take their paths from
    // them.
    guiBuilder->setDescription(description);
    QMenuBar bar;
    QCOMPARE(guiBuilder->populate(&bar, QStringLiteral("Main")), 1);

    KeyboardMapDialog dialog;
    const QStringList rows = rowsOf(dialog.listView());
    QVERIFY(rows.contains("  Undo|Edit > Undo|" + undo->accel().toString(QKeySequence::NativeText)
                          + "|Undo the last change"));
    // This command has no keys, hence the empty third field between the two bars.
    QVERIFY(rows.contains("  Paste As String|Edit > Advanced > Paste As String||Insert the "
                          "clipboard's text as a string literal"));
    // Pictures are written only when the variable names a folder; an ordinary run shows neither
    // window here.
    if (!qEnvironmentVariableIsEmpty("AMBREL_SCREENSHOT_DIR")) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(grab(&dialog).save(qEnvironmentVariable("AMBREL_SCREENSHOT_DIR")
                                   + QStringLiteral("/keyboard-map.png")));
        KeyboardShortcutsWidget page;
        page.resize(640, 360);
        selectCommand(page, QStringLiteral("Undo"));
        page.newKeyEdit->setText(QStringLiteral("Ctrl+K"));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(grab(&page).save(qEnvironmentVariable("AMBREL_SCREENSHOT_DIR")
                                 + QStringLiteral("/keyboard-page.png")));
    }

    // The environment's "Keyboard Map" command shows the dialog.
    int shownRows = -1;
    // activate() blocks while the modal dialog is open, so the rows are counted and the dialog is
    // closed from a timer running inside the dialog's event loop.
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, [&shownRows] {
        if (auto *shown = qobject_cast<KeyboardMapDialog *>(QApplication::activeModalWidget())) {
            shownRows = shown->listView()->childCount();
            shown->accept();
        }
    });
    poll.start();
    findCommand(anchor, QStringLiteral("Keyboard Map"))->activate();
    // The dialog opened by the command must list as many rows as the one built directly above.
    QCOMPARE(shownRows, rows.size());

    // Without the environment there is no anchor.
    EnvironmentStartup::stop();
    QCOMPARE(commandAnchor(), nullptr);
}

// Takes the two maps through three starts: the defaults alone, then with the user's saved map on
// top, then with that map damaged.
void tst_KeyboardShortcuts::usersMapAppliesAtStartAndDamagedOneChangesNothing()
{
    // Drops the fixture's window so that commandAnchor() leads to the environment's own commands.
    m_registration.reset();
    QVERIFY(writeText(defaultKeyboardMapPath(),
                      "<keyboard><item name=\"Undo\"><key>Ctrl+Z</key></item></keyboard>"));
    QVERIFY(EnvironmentStartup::start());
    // The defaults reset every command: what the file leaves out has no keys.
    QVERIFY(findCommand(commandAnchor(), QStringLiteral("Redo"))->accel().isEmpty());

    // Keys changed on the page are saved as the user's map and come back at the next start.
    {
        KeyboardShortcutsWidget page;
        selectCommand(page, QStringLiteral("Redo"));
        page.newKeyEdit->setText(QStringLiteral("Ctrl+R"));
        page.assignClicked();
        QString error;
        // Saving writes the user's map and makes the page unmodified. The restart below can get
        // Ctrl+R for Redo from that file alone, as the default map does not name Redo.
        QVERIFY2(page.saveKeys(&error), qPrintable(error));
        QVERIFY(!page.isModified());
    }
    EnvironmentStartup::stop();
    QVERIFY(EnvironmentStartup::start());
    QCOMPARE(keys(findCommand(commandAnchor(), QStringLiteral("Redo"))->accel()),
             QStringLiteral("Ctrl+R"));
    QCOMPARE(keys(findCommand(commandAnchor(), QStringLiteral("Undo"))->accel()),
             QStringLiteral("Ctrl+Z"));
    EnvironmentStartup::stop();

    // A damaged map changes nothing and is reported.
    QVERIFY(writeText(userKeyboardMapPath(), "<keyboard><item name=\"Undo\"><key>Ctrl+Q"));
    // start() reports the damaged map by returning false, yet the environment is up: its commands
    // can still be found and hold the default keys.
    QVERIFY(!EnvironmentStartup::start());
    QCOMPARE(keys(findCommand(commandAnchor(), QStringLiteral("Undo"))->accel()),
             QStringLiteral("Ctrl+Z"));
    // Ctrl+R was in the file that has just been overwritten, so Redo is back to the defaults,
    // which give it no keys. The Ctrl+Q in the cut-off map was not applied to Undo either.
    QVERIFY(findCommand(commandAnchor(), QStringLiteral("Redo"))->accel().isEmpty());
    const QStringList errors = EnvironmentStartup::errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("Your keyboard map was not applied: ")),
             qPrintable(errors.first()));
    // The message names the file, so the user can tell which map to repair or delete.
    QVERIFY2(errors.first().contains(userKeyboardMapPath()), qPrintable(errors.first()));
}

QTEST_MAIN(tst_KeyboardShortcuts)
#include "tst_keyboardshortcuts.moc"
