/*
 * Exercises the Qt 3 style menu, action, action group, main window and tool bar classes, and
 * checks how they map onto Qt's own QAction objects. The test slots build their own objects and
 * pass nothing on to one another, but ids that menus generate are expected not to repeat between
 * menus, so the order of tests that insert items matters. Two helpers watch from outside: a
 * receiver collects what menu items deliver, and an action subclass logs the virtual calls made
 * into it. Signals and slots are named through SIGNAL and SLOT strings, which Qt matches at run
 * time, so a misspelt signature compiles and only fails when the test runs.
 */
#include "compat/q3action.h"
#include "compat/q3mainwindow.h"
#include "compat/q3popupmenu.h"
#include "compat/q3toolbar.h"
#include "testregistry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

// Offers the two slot shapes the menu tests connect to, one taking an int and one taking nothing,
// so a test can see both that a call came and which number came with it.
class PopupReceiver : public QObject
{
    Q_OBJECT

public:
    QList<int> parameters;
    int plainCalls = 0;

public slots:
    void withParameter(int p) { parameters << p; }
    void plain() { ++plainCalls; }
};

// An action that records what Qt 3's protocol tells it, and may refuse to turn off.
class RecordingAction : public Q3Action
{
    Q_OBJECT

public:
    using Q3Action::Q3Action;
    QList<bool> setOnCalls;
    bool refuseOff = false;
    int addedToMenuIndex = -1;
    QWidget *addedWidget = nullptr;

    // Logs the request before deciding on it, so a refused switch-off still shows in setOnCalls.
    // Leaving out the base call is what keeps the action on.
    void setOn(bool on) override
    {
        setOnCalls << on;
        if (!on && refuseOff)
            return;
        Q3Action::setOn(on);
    }

protected:
    // The overloads tell the two kinds of host apart: a menu reports the position the action got,
    // a tool bar hands over the widget that stands for it.
    void addedTo(int index, Q3PopupMenu *) override { addedToMenuIndex = index; }
    void addedTo(QWidget *actionWidget, QWidget *) override { addedWidget = actionWidget; }
};

class tst_Q3PopupMenu : public QObject
{
    Q_OBJECT

private slots:
    void itemsAreAddressedByIds()
    {
        Q3PopupMenu menu(nullptr, "menu");
        QVERIFY(menu.inherits("Q3PopupMenu"));
        QVERIFY(menu.inherits("QMenu"));
        // The exact value -2 checked below is the first generated id. Since ids are not to repeat
        // across menus, an item inserted earlier in the process could shift it, so this test stays
        // first; Qt Test runs slots in the order they are declared.
        const int open = menu.insertItem("&Open");
        const int save = menu.insertItem("&Save", 42);
        const int sep = menu.insertSeparator();
        // The -1 asks for a generated id and the 0 is the position. The order becomes First, Open,
        // Save, separator, which puts Save at index 2.
        const int first = menu.insertItem("First", -1, 0);
        // Ids the caller does not give are negative, from -2 down; given ids are kept.
        QCOMPARE(open, -2);
        QCOMPARE(save, 42);
        QVERIFY(sep < -2);
        QVERIFY(first < sep);
        QCOMPARE(menu.count(), 4);
        QCOMPARE(menu.idAt(0), first);
        QCOMPARE(menu.indexOf(save), 2);
        QCOMPARE(menu.text(save), QString("&Save"));
        // A given id already in use gets a fresh one.
        const int again = menu.insertItem("Again", 42);
        QVERIFY(again != 42);
        // Another menu's ids never repeat this one's.
        Q3PopupMenu other;
        const int elsewhere = other.insertItem("Elsewhere");
        QVERIFY(elsewhere < 0);
        for (int i = 0; i < menu.count(); ++i)
            QVERIFY(menu.idAt(i) != elsewhere);

        // The states are set and read through the id, without touching the QAction behind it.
        menu.setItemEnabled(save, false);
        QVERIFY(!menu.isItemEnabled(save));
        menu.setItemChecked(open, true);
        QVERIFY(menu.isItemChecked(open));
        menu.setItemVisible(open, false);
        QVERIFY(!menu.isItemVisible(open));
        menu.changeItem(save, "Save &As");
        QCOMPARE(menu.text(save), QString("Save &As"));
        menu.setAccel(QKeySequence("Ctrl+S"), save);
        QCOMPARE(menu.accel(save), QKeySequence("Ctrl+S"));
        // "Again" had made five items, so taking Open out leaves four. A removed id is then
        // unknown: indexOf() gives -1 and findItem() gives null.
        menu.removeItem(open);
        QCOMPARE(menu.indexOf(open), -1);
        QCOMPARE(menu.count(), 4);
        QCOMPARE(menu.findItem(open), nullptr);
        menu.clear();
        QCOMPARE(menu.count(), 0);
    }

    void activationReportsIdsAndParameters()
    {
        Q3PopupMenu menu;
        PopupReceiver r;
        const int a = menu.insertItem("A", &r, SLOT(withParameter(int)));
        const int b = menu.insertItem("B", &r, SLOT(plain()), QKeySequence(), 7);
        // The parameter replaces the id only in what the item's own slot receives. Triggering A
        // passes 99 to withParameter(), while the menu's activated(int) still carries A's id.
        menu.setItemParameter(a, 99);
        QCOMPARE(menu.itemParameter(a), 99);
        QSignalSpy activated(&menu, SIGNAL(activated(int)));
        // Triggering the QAction directly activates the item without the menu having to be shown.
        menu.findItem(a)->trigger();
        menu.findItem(b)->trigger();
        QCOMPARE(activated.count(), 2);
        QCOMPARE(activated.at(0).at(0).toInt(), a);
        QCOMPARE(activated.at(1).at(0).toInt(), 7);
        QCOMPARE(r.parameters, QList<int>({99}));
        QCOMPARE(r.plainCalls, 1);
        QVERIFY(menu.disconnectItem(b, &r, SLOT(plain())));
        // The item itself still works after the disconnect; only the slot is no longer reached, so
        // plainCalls stays at 1.
        menu.findItem(b)->trigger();
        QCOMPARE(r.plainCalls, 1);
        // No item has the id 12345, and connecting to an unknown id reports false.
        QVERIFY(!menu.connectItem(12345, &r, SLOT(plain())));
    }

    void execReturnsTheChosenId()
    {
        Q3PopupMenu menu;
        menu.insertItem("One", 1);
        const int two = menu.insertItem("Two", 2);
        // exec() blocks in an event loop of its own, so the choice has to be queued before the
        // call. The zero timer fires once that loop runs, and Return then picks the active item.
        QTimer::singleShot(0, &menu, [&menu, two] {
            menu.setActiveAction(menu.findItem(two));
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        QCOMPARE(menu.exec(QPoint(10, 10)), 2);
        // Closing the menu without a choice ends exec() with -1, which is no item's id here.
        QTimer::singleShot(0, &menu, [&menu] { menu.close(); });
        QCOMPARE(menu.exec(QPoint(10, 10)), -1);
    }

    void widgetItemsAndSubmenus()
    {
        Q3PopupMenu menu;
        auto *label = new QLabel("inside");
        const int w = menu.insertItem(label);
        // The submenu is a child of the menu and is deleted with it.
        auto *sub = new Q3PopupMenu(&menu);
        sub->insertItem("deep");
        const int s = menu.insertItem("More", sub);
        QCOMPARE(menu.count(), 2);
        QCOMPARE(menu.findItem(s)->menu(), sub);
        // An inserted widget is carried by a QWidgetAction, so it counts as an item and has an id
        // like the others.
        QVERIFY(qobject_cast<QWidgetAction *>(menu.findItem(w)));
    }

    void actionsMirrorIntoMenusAndToolBars()
    {
        // The window comes first because the tool bar, menu and action below are its children on
        // the stack. They are destroyed before it and leave its child list; declared the other way
        // round, the window would delete objects it does not own.
        Q3MainWindow window(nullptr, "main");
        Q3ToolBar bar(&window, "tools");
        bar.setLabel("Tools");
        Q3PopupMenu menu(&window);
        // This item takes index 0, so the action added later must report index 1.
        menu.insertItem("existing");
        RecordingAction action(
                QString("Build"), QIcon(), QString("&Build"), QKeySequence("F7"), &window, "build");
        QVERIFY(action.inherits("Q3Action"));
        QCOMPARE(action.text(), QString("Build"));
        // Texts not given fall back: the tool tip to the text, and the status tip to the tool tip,
        // as the change to "Build the project" shows.
        QCOMPARE(action.toolTip(), QString("Build"));
        QCOMPARE(action.statusTip(), QString("Build"));
        action.setToolTip("Build the project");
        QCOMPARE(action.statusTip(), QString("Build the project"));
        QVERIFY(action.addTo(&menu));
        QCOMPARE(action.addedToMenuIndex, 1);
        QVERIFY(action.addTo(&bar));
        auto *button = qobject_cast<QToolButton *>(action.addedWidget);
        QVERIFY(button);
        QCOMPARE(button->defaultAction(), action.qAction());

        QSignalSpy activated(&action, SIGNAL(activated()));
        QSignalSpy menuActivated(&menu, SIGNAL(activated(int)));
        action.qAction()->trigger();
        QCOMPARE(activated.count(), 1);
        // A menu item of an action has no id of the menu's own.
        QCOMPARE(menuActivated.count(), 0);

        action.setEnabled(false);
        QVERIFY(!action.qAction()->isEnabled());
        QVERIFY(!button->isEnabled());
        // The menu text and the action's text are separate: the QAction shows "&Rebuild" while
        // text() still gives "Build".
        action.setMenuText("&Rebuild");
        QCOMPARE(action.qAction()->text(), QString("&Rebuild"));
        QCOMPARE(action.text(), QString("Build"));
        action.setAccel(QKeySequence("Ctrl+B"));
        QCOMPARE(action.qAction()->shortcut(), QKeySequence("Ctrl+B"));
        QVERIFY(action.removeFrom(&menu));
        QVERIFY(!menu.actions().contains(action.qAction()));

        // The main window lists its tool bars as dock windows.
        QCOMPARE(window.dockWindows(), QList<QWidget *>({&bar}));
        QVERIFY(window.dockWindows().first()->inherits("Q3ToolBar"));
        QVERIFY(window.appropriate(&bar));
        window.setAppropriate(&bar, false);
        QVERIFY(!window.appropriate(&bar));
        QSignalSpy big(&window, SIGNAL(pixmapSizeChanged(bool)));
        window.setUsesBigPixmaps(true);
        // Switching from small to big pixmaps is one change and gives one signal.
        QCOMPARE(big.count(), 1);
        QVERIFY(window.usesBigPixmaps());
    }

    void toggleActionsGoThroughSetOn()
    {
        RecordingAction action(nullptr, "toggle", true);
        QSignalSpy toggled(&action, SIGNAL(toggled(bool)));
        QSignalSpy activated(&action, SIGNAL(activated()));
        action.qAction()->trigger();
        QVERIFY(action.isOn());
        // One trigger makes exactly one setOn() call, even though the QAction's check mark changes
        // as well.
        QCOMPARE(action.setOnCalls, QList<bool>({true}));
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(activated.count(), 1);
        // A subclass that refuses keeps the Qt action's check mark in line with it.
        action.refuseOff = true;
        // Qt flips the check mark before the subclass is asked, so after the refusal the mark has
        // to be set back. No toggled() follows, as the state did not change.
        action.qAction()->trigger();
        QVERIFY(action.isOn());
        QVERIFY(action.qAction()->isChecked());
        QCOMPARE(toggled.count(), 1);
        action.refuseOff = false;
        action.activate();
        QVERIFY(!action.isOn());
        // The count includes the refused attempt: first trigger, refused trigger, activate().
        QCOMPARE(activated.count(), 3);
    }

    void exclusiveGroupsKeepOneOn()
    {
        QObject owner;
        Q3ActionGroup group(&owner, "group", true);
        auto *a = new Q3Action(&owner, "a", true);
        auto *b = new Q3Action(&owner, "b", true);
        group.add(a);
        group.addSeparator();
        group.add(b);
        // The separator is not counted among the group's actions, but it does take a place in the
        // menu below, which gets a, separator, b.
        QCOMPARE(group.actions().size(), 2);
        QSignalSpy selected(&group, SIGNAL(selected(Q3Action *)));
        a->setOn(true);
        b->setOn(true);
        QVERIFY(!a->isOn());
        QVERIFY(b->isOn());
        // One signal for a and one for b. Turning a off when b goes on selects nothing and adds
        // none.
        QCOMPARE(selected.count(), 2);
        Q3PopupMenu menu;
        group.addTo(&menu);
        QCOMPARE(menu.actions().size(), 3);
        QVERIFY(menu.actions().at(1)->isSeparator());
        group.setEnabled(false);
        QVERIFY(!a->isEnabled() && !b->isEnabled());
    }

    void toolBarTakesItsChildren()
    {
        Q3MainWindow window;
        Q3ToolBar bar(QString("Edit"), &window, Qt::TopToolBarArea);
        auto *label = new QLabel("status", &bar);
        // The label joins the tool bar only once events are processed, hence the polling. While
        // there are no actions value(0) is null, and the comparison simply fails until the next
        // try.
        QTRY_VERIFY(bar.widgetForAction(bar.actions().value(0)) == label);
        QCOMPARE(bar.label(), QString("Edit"));
        QCOMPARE(bar.mainWindow(), &window);
    }
};

// The moc file is included below because the classes with Q_OBJECT are defined in this source
// file.
QTEST_MAIN(tst_Q3PopupMenu)
#include "tst_q3popupmenu.moc"
