/*
 * Checks what actions show and do: their texts, keys, hints and icons, and the buttons and menu
 * items they make in strips, panels, menu bars, tool bars and popups. A test builds an action,
 * adds it to a container, changes it or sends a click or key, and then compares the action, its
 * buttons and its signals. Some state is shared by the whole process: the GUI builder, the hint
 * list, the shared accelerator and the action dictionary. Tests that need messages must create the
 * builder before the action, and cleanup() removes it again. Other shared entries have to leave
 * when the actions are destroyed.
 */
#include "compat/q3accel.h"
#include "compat/q3boxlayout.h"
#include "compat/q3mainwindow.h"
#include "compat/q3popupmenu.h"
#include "compat/q3toolbar.h"
#include "properties/ambrelaction.h"
#include "properties/dropdownaction.h"
#include "properties/guibuilder.h"
#include "properties/multiaction.h"
#include "testregistry.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/fluentpanel.h"
#include "widgets/shortcuthints.h"
#include "widgets/widgetstrip.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

// The main window's group of editors, as far as actions tell it by class name.
class WindowGroup : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

namespace {

// Stands between the menu text and the badge, so "&Run" with badge "F5" reads "&Run", this
// character, "F5".
const QChar arrow(0x21E5);

// The pixmap is opaque from edge to edge, which lets iconFromPixmapAddsSizes() tell picture pixels
// from transparent padding.
QPixmap filled(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::red);
    return pixmap;
}

// An action with a picture, so that strips give it an icon button.
AmbrelAction *pictured(QObject *parent, const char *name, bool toggle = false)
{
    // The name serves as text, menu text and action name together. The result belongs to the given
    // parent, so callers do not delete it.
    return new AmbrelAction(QString::fromLatin1(name),
                            filled(16),
                            QString::fromLatin1(name),
                            QKeySequence(),
                            parent,
                            name,
                            toggle);
}

} // namespace

// QtTest runs the private slots in the order declared here. A slot ending in _data feeds rows to
// the test of the same name, and cleanup() runs after each test or row, even a failed one.
class tst_AmbrelAction : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void formatText_data();
    void formatText();
    void argumentAmpersandsShowLiterally();
    void badgeReplacesAndJoinsHintsOnce();
    void textsAndKeysFromMessages();
    void metaKeyGivesNoAccelerator();
    void secondKeyReplacesThePrevious();
    void settingAKeyKeepsTheEnabledState();
    void enablingEmitsOnceAndRefreshesButtons();
    void disablingAToggleKeepsItOn();
    void stripButtons();
    void fluentPanelAndMenuBarButtons();
    void disabledActionIgnoresActivation();
    void activationFocusesTheHoldingGroup();
    void destroyedButtonsAreForgotten();
    void dictionaryFindsNewestAndForgetsTheDead();
    void iconFromPixmapAddsSizes();
    void multiActionMirrors_data();
    void multiActionMirrors();
    void multiActionActivatesTheMirroredMember();
    void dropdownOnToolBarAndMenu();
    void dropdownForgetsDestroyedButtons();
};

void tst_AmbrelAction::cleanup()
{
    // Deleting null does nothing, so tests without a builder need no special case. The pointer
    // must be reset, or the next cleanup would delete the same object twice.
    delete guiBuilder;
    guiBuilder = nullptr;
}

void tst_AmbrelAction::formatText_data()
{
    // The substitution brings its own leading blank: "&Build%1" with "a.c" gives "&Build a.c",
    // while an empty argument leaves "&Build" without a trailing blank. Templates therefore write
    // no blank before the placeholder.
    QTest::addColumn<QString>("menuTemplate");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty argument") << "&Build%1"
                                    << ""
                                    << "&Build";
    QTest::newRow("argument") << "&Build%1"
                              << "a.c"
                              << "&Build a.c";
    // The blank before "x" comes from the substitution and the one after it from the template.
    QTest::newRow("middle") << "Open%1 Here"
                            << "x"
                            << "Open x Here";
    // Without a placeholder the argument is dropped rather than appended.
    QTest::newRow("no placeholder") << "&Save"
                                    << "a.c"
                                    << "&Save";
    // "%2" is left as it stands, and the argument goes nowhere.
    QTest::newRow("capital is no placeholder") << "Go%2"
                                               << "a"
                                               << "Go%2";
}

void tst_AmbrelAction::formatText()
{
    QFETCH(QString, menuTemplate);
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    // Called without an action, so the rule is checked apart from badges and ampersand handling.
    QCOMPARE(AmbrelAction::formatText(menuTemplate, argument), expected);
}

void tst_AmbrelAction::argumentAmpersandsShowLiterally()
{
    AmbrelAction action("Build", QIcon(), "&Build%1", QKeySequence(), nullptr, "build");
    // With no argument set yet, the placeholder vanishes from the shown text but stays in the
    // template, ready for a later argument.
    QCOMPARE(action.menuText(), QString("&Build"));
    QCOMPARE(action.menuTextTemplate(), QString("&Build%1"));
    action.setTextArgument("R&D.c");
    // A single "&" in a Qt menu text marks a mnemonic, so setTextArgument() doubles it: "R&D.c"
    // becomes "R&&D.c". The template's own "&" before "B" stays single and keeps its meaning.
    QCOMPARE(action.menuText(), QString("&Build R&&D.c"));
    QCOMPARE(action.qAction()->text(), QString("&Build R&&D.c"));
    // A later template substitutes the stored argument as it is.
    action.setMenuText("&Compile%1");
    QCOMPARE(action.menuText(), QString("&Compile R&D.c"));
}

void tst_AmbrelAction::badgeReplacesAndJoinsHintsOnce()
{
    AmbrelAction action("Run", QIcon(), "&Run", QKeySequence(), nullptr, "run");
    action.setBadge("F5");
    QCOMPARE(action.menuText(), "&Run" + QString(arrow) + "F5");
    action.setBadge("Ctrl+F5");
    // The new badge replaces the old one; appending would give two arrows.
    QCOMPARE(action.menuText(), "&Run" + QString(arrow) + "Ctrl+F5");
    // A second badge must not enter the action into the hint list again.
    QCOMPARE(ShortcutHints::registeredActions().count(&action), 1);
    action.setBadge(QString());
    // An empty badge takes the arrow away as well, yet the action stays registered for hints.
    QCOMPARE(action.menuText(), QString("&Run"));
    QCOMPARE(ShortcutHints::registeredActions().count(&action), 1);

    // The popup menus' Control key shows the badge while it is held, once.
    action.setBadge("F5");
    // The badge is already in the text at this point, so show() must recognise that and not add it
    // a second time.
    ShortcutHints::show();
    QCOMPARE(action.menuText(), "&Run" + QString(arrow) + "F5");
    ShortcutHints::hide();
    // hide() restores the bare menu text but keeps the badge itself, as the next show() brings it
    // back.
    QCOMPARE(action.menuText(), QString("&Run"));
    ShortcutHints::show();
    QCOMPARE(action.menuText(), "&Run" + QString(arrow) + "F5");
    ShortcutHints::hide();

    {
        // The inner block ends this action's life while the list lives on. Its destructor must
        // take it off the list, or a later show() would reach a dead object.
        AmbrelAction gone("Gone", QIcon(), "Gone", QKeySequence(), nullptr, "gone");
        gone.setBadge("G");
        QVERIFY(ShortcutHints::registeredActions().contains(&gone));
    }
    // The one entry left is the outer action. The number also relies on earlier tests having left
    // nothing in the shared list.
    QCOMPARE(ShortcutHints::registeredActions().size(), 1);
}

void tst_AmbrelAction::textsAndKeysFromMessages()
{
    // Has to exist, with its messages set, before the action is constructed, because the
    // constructor reads them. cleanup() deletes it.
    guiBuilder = new GUIBuilder;
    guiBuilder->setMessage("find:panel.text", "Find");
    guiBuilder->setMessage("find:panel.menu", "&Find%1...");
    guiBuilder->setMessage("find:panel.badge", "F");
    guiBuilder->setMessage("find:panel.tip", "Find text");
    guiBuilder->setMessage("find:panel.status", "Finds text in the current document");
    guiBuilder->setMessage("find:panel.key", "Ctrl+F");
    // A decoy: messages are looked up under "find:panel", although the dictionary files the action
    // under "find".
    guiBuilder->setMessage("find.text", "Wrong: the whole name forms the keys");
    guiBuilder->setMessage("tipped.tip", "Only a tip");

    QWidget window;
    AmbrelAction action(&window, "find:panel");
    QCOMPARE(action.text(), QString("Find"));
    // Built in two steps: "&Find%1..." without an argument gives "&Find...", then the arrow and
    // the badge "F" follow.
    QCOMPARE(action.menuText(), "&Find..." + QString(arrow) + "F");
    QCOMPARE(action.toolTip(), QString("Find text"));
    QCOMPARE(action.statusTip(), QString("Finds text in the current document"));
    QCOMPARE(action.accel(), QKeySequence("Ctrl+F"));
    // A ".key" message sets accel() and leaves shortcut() empty, so no accelerator item is made
    // and the id stays 0. The ".alt" message in secondKeyReplacesThePrevious() fills the other
    // one.
    QVERIFY(action.shortcut().isEmpty());
    QCOMPARE(action.accelId(), 0);
    // Registered under the part before ':'.
    QCOMPARE(actionDictionary().find("find"), &action);
    QCOMPARE(actionDictionary().find("find:panel"), nullptr);

    // Without ".status" the tip becomes the status tip and the tool tip stays unset.
    AmbrelAction tipped(&window, "tipped");
    QCOMPARE(tipped.statusTip(), QString("Only a tip"));
    // An unset tool tip reads as the action's text, hence the comparison with text() rather than
    // with the tip.
    QCOMPARE(tipped.toolTip(), tipped.text());

    // Absent keys leave empty texts and no keys.
    AmbrelAction bare(&window, "bare");
    QVERIFY(bare.text().isEmpty());
    QVERIFY(bare.accel().isEmpty());
    QVERIFY(bare.shortcut().isEmpty());
}

void tst_AmbrelAction::metaKeyGivesNoAccelerator()
{
    guiBuilder = new GUIBuilder;
    guiBuilder->setMessage("meta.key", "Meta+K");
    guiBuilder->setMessage("plain.key", "Ctrl+Shift+K");
    AmbrelAction meta(nullptr, "meta");
    // A key with Meta is dropped altogether, not reduced to "K".
    QVERIFY(meta.accel().isEmpty());
    AmbrelAction plain(nullptr, "plain");
    // The counter-check: other modifiers, even two together, come through unchanged.
    QCOMPARE(plain.accel(), QKeySequence("Ctrl+Shift+K"));
}

void tst_AmbrelAction::secondKeyReplacesThePrevious()
{
    guiBuilder = new GUIBuilder;
    guiBuilder->setMessage("second.alt", "Ctrl+J");
    QWidget window;
    AmbrelAction action(&window, "second");
    QCOMPARE(action.shortcut(), QKeySequence("Ctrl+J"));
    // One accelerator serves the actions together, so the test counts its items instead of
    // expecting a fixed number.
    Q3Accel *accelerator = sharedAccelerator();
    QVERIFY(accelerator);
    // Kept in a variable because accelId() may change with the next key, and the old id is needed
    // to show that its item is gone.
    const int first = action.accelId();
    QVERIFY(first != 0);
    QCOMPARE(accelerator->key(first), QKeySequence("Ctrl+J"));
    const int items = accelerator->count();

    action.setShortcut(QKeySequence("Ctrl+Alt+J"));
    // The same count with an empty key under the old id means that one item left and one came. A
    // leftover item would keep Ctrl+J working.
    QCOMPARE(accelerator->count(), items);
    QVERIFY(accelerator->key(first).isEmpty());
    QCOMPARE(accelerator->key(action.accelId()), QKeySequence("Ctrl+Alt+J"));

    // The item runs the action.
    QSignalSpy activated(&action, &Q3Action::activated);
    // Keys reach shortcuts through the active window, so the window must be shown and active
    // before the key is sent.
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Sent to the plain window, which has no button for the action, so the activation can come
    // from the accelerator item alone.
    QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(activated.count(), 1);
}

void tst_AmbrelAction::settingAKeyKeepsTheEnabledState()
{
    AmbrelAction action("Cut", QIcon(), "Cu&t", QKeySequence(), nullptr, "cut");
    // The order matters: the action is disabled first, and setting a key afterwards must not
    // enable it or its QAction again.
    action.setEnabled(false);
    action.setAccel(QKeySequence("Ctrl+X"));
    QVERIFY(!action.isEnabled());
    QVERIFY(!action.qAction()->isEnabled());
}

void tst_AmbrelAction::enablingEmitsOnceAndRefreshesButtons()
{
    WidgetStrip strip;
    AmbrelAction *action = pictured(&strip, "copy", true);
    QVERIFY(action->addTo(&strip));
    QCOMPARE(action->toolButtons().size(), 1);
    QToolButton *button = action->toolButtons().first();
    // The button is checkable because the action was made as a toggle.
    QVERIFY(button->isCheckable());

    QSignalSpy spy(action, &AmbrelAction::enableChanged);
    action->setEnabled(true);
    // Actions start enabled, so this call changes nothing and must stay silent.
    QCOMPARE(spy.count(), 0);
    action->setEnabled(false);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!button->isEnabled());
    action->setEnabled(false);
    // Disabling a second time emits nothing either; the signal reports changes, not calls.
    QCOMPARE(spy.count(), 1);

    action->setText("Copy all");
    action->setToolTip("Copies everything");
    // The text and tip were set after the button was made, so the button has to follow its action
    // rather than keep what it was built with.
    QCOMPARE(button->toolTip(), QString("Copies everything"));
    QCOMPARE(button->text(), QString("Copy all"));
}

void tst_AmbrelAction::disablingAToggleKeepsItOn()
{
    WidgetStrip strip;
    AmbrelAction *action = pictured(&strip, "wrap", true);
    action->addTo(&strip);
    QToolButton *button = action->toolButtons().first();
    action->setOn(true);
    QVERIFY(button->isChecked());
    QSignalSpy toggled(action, &Q3Action::toggled);
    // The button shows unchecked while disabled; the action itself stays on.
    action->setEnabled(false);
    QVERIFY(!button->isChecked());
    QVERIFY(action->isOn());
    // Unchecking the button must not travel back to the action. If it did, toggled would fire and
    // the state would be lost while disabled.
    QCOMPARE(toggled.count(), 0);
    action->setEnabled(true);
    QVERIFY(button->isChecked());

    // A click on the button switches the action.
    QTest::mouseClick(button, Qt::LeftButton);
    // The click starts from on, so it ends in off and adds the single toggled signal of this test.
    QVERIFY(!action->isOn());
    QCOMPARE(toggled.count(), 1);
}

void tst_AmbrelAction::stripButtons()
{
    WidgetStrip strip;
    AmbrelAction *withIcon = pictured(&strip, "open");
    // Has the strip as parent although it lives on the stack. This works because it is declared
    // after the strip: it is destroyed first and leaves the strip's children, so the strip does
    // not delete it.
    AmbrelAction plain("Build", QIcon(), "&Build", QKeySequence(), &strip, "build");
    AmbrelAction *shift = pictured(&strip, "openAll");
    withIcon->setShiftAction(shift);
    QVERIFY(withIcon->addTo(&strip));
    QVERIFY(plain.addTo(&strip));

    // A button with an icon is named "ToolButton-" plus the action's name; the text button below
    // has no object name and is found through toolButtons().
    auto *iconButton = strip.findChild<AmbrelToolButton *>("ToolButton-open");
    QVERIFY(iconButton);
    QCOMPARE(iconButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(plain.toolButtons().size(), 1);
    QToolButton *textButton = plain.toolButtons().first();
    QCOMPARE(textButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(textButton->text(), QString("Build"));
    QVERIFY(textButton->objectName().isEmpty());
    // The row keeps the order of the addTo() calls.
    QCOMPARE(strip.rowLayout->indexOf(iconButton), 0);
    QCOMPARE(strip.rowLayout->indexOf(textButton), 1);

    QSignalSpy opened(withIcon, &Q3Action::activated);
    QSignalSpy openedAll(shift, &Q3Action::activated);
    // Mouse events need an exposed window, and the wait fails the test if none appears.
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QTest::mouseClick(iconButton, Qt::LeftButton);
    QCOMPARE(opened.count(), 1);
    QTest::mouseClick(iconButton, Qt::LeftButton, Qt::ShiftModifier);
    // A click with Shift runs the shift action instead of the button's own, not in addition to it.
    QCOMPARE(opened.count(), 1);
    QCOMPARE(openedAll.count(), 1);
}

void tst_AmbrelAction::fluentPanelAndMenuBarButtons()
{
    WidgetStrip strip;
    FluentPanel panel("Build", &strip);
    AmbrelAction *action = pictured(&strip, "rebuild");
    QVERIFY(action->addTo(&panel));
    // New buttons are appended, so last() is the one just made. The later checks rely on this too.
    QToolButton *small = action->toolButtons().last();
    QCOMPARE(small->size(), QSize(22, 22));
    QVERIFY(panel.currentColumn);
    // The button lands in the panel's current column, which exists once addTo() has run.
    QVERIFY(panel.currentColumn->indexOf(small) >= 0);

    // The flag chooses the large form: text under the icon and a width of 60. With false, the text
    // goes beside the icon.
    QToolButton *big = action->addToFluentPanel(&panel, true);
    QVERIFY(big);
    QVERIFY(big->inherits("FluentToolButton"));
    QCOMPARE(big->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(big->width(), 60);
    QToolButton *beside = action->addToFluentPanel(&panel, false);
    QCOMPARE(beside->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(action->toolButtons().size(), 3);

    QMenuBar bar;
    QVERIFY(action->addTo(&bar));
    QCOMPARE(action->toolButtons().size(), 4);
    QVERIFY(action->toolButtons().last()->parentWidget());
    // On a menu bar the button sits in the corner widget, not among the menus.
    QCOMPARE(action->toolButtons().last()->parentWidget(), bar.cornerWidget());

    // Other widgets get no button: a popup gets its item.
    Q3PopupMenu menu;
    // The null result means that no button was made, not that the call failed: the popup has
    // gained one item and the button count stays at 4.
    QVERIFY(!action->addToFluentPanel(&menu, false));
    QCOMPARE(menu.actions().size(), 1);
    QCOMPARE(action->toolButtons().size(), 4);
}

void tst_AmbrelAction::disabledActionIgnoresActivation()
{
    WidgetStrip strip;
    AmbrelAction *action = pictured(&strip, "stop");
    action->addTo(&strip);
    QSignalSpy spy(action, &Q3Action::activated);
    // Called directly rather than through a button, since a disabled QToolButton ignores clicks by
    // itself and would hide a missing check in the action.
    action->activate();
    QCOMPARE(spy.count(), 1);
    action->setEnabled(false);
    action->activate();
    QCOMPARE(spy.count(), 1);
}

void tst_AmbrelAction::activationFocusesTheHoldingGroup()
{
    QWidget window;
    // The strip lies inside the group and the line edit outside it, so focus that moves to the
    // group differs clearly from focus that stays put.
    auto *group = new WindowGroup(&window);
    group->setFocusPolicy(Qt::StrongFocus);
    auto *other = new QLineEdit(&window);
    auto *strip = new WidgetStrip(group);
    AmbrelAction *focusing = pictured(&window, "focusing");
    AmbrelAction *plain = pictured(&window, "plain");
    focusing->setFocusOnActivate(true);
    focusing->addTo(strip);
    plain->addTo(strip);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // click() does not move the focus by itself, so a change of focus afterwards is the action's
    // doing. This action does not ask for it, and the line edit keeps the focus.
    plain->toolButtons().first()->click();
    QVERIFY(other->hasFocus());
    QSignalSpy activated(focusing, &Q3Action::activated);
    focusing->toolButtons().first()->click();
    // Focus may arrive through the event loop, so the check is repeated until it holds or times
    // out.
    QTRY_VERIFY(group->hasFocus());
    QCOMPARE(activated.count(), 1);
}

void tst_AmbrelAction::destroyedButtonsAreForgotten()
{
    AmbrelAction action("Save", filled(16), "&Save", QKeySequence(), nullptr, "save", true);
    // Held by pointer so that the strip can be destroyed while the action lives on.
    auto strip = std::make_unique<WidgetStrip>();
    action.addTo(strip.get());
    action.addToFluentPanel(strip.get(), false);
    QCOMPARE(action.toolButtons().size(), 2);
    strip.reset();
    // Both buttons were children of the strip and went with it; the action must have noticed.
    QVERIFY(action.toolButtons().isEmpty());
    // Nothing reaches the deleted buttons.
    action.setEnabled(false);
    action.setOn(true);
    action.setIconSet(QIcon());
}

void tst_AmbrelAction::dictionaryFindsNewestAndForgetsTheDead()
{
    // Two live actions may share a name. The dictionary keeps both and answers with the newest,
    // and destroying that one uncovers the older.
    auto older = std::make_unique<AmbrelAction>("A", QIcon(), "A", QKeySequence(), nullptr, "dup");
    auto newer = std::make_unique<AmbrelAction>("B", QIcon(), "B", QKeySequence(), nullptr, "dup");
    QCOMPARE(actionDictionary().find("dup"), newer.get());
    // Names are compared with their case.
    QCOMPARE(actionDictionary().find("Dup"), nullptr);
    newer.reset();
    QCOMPARE(actionDictionary().find("dup"), older.get());
    older.reset();
    QCOMPARE(actionDictionary().find("dup"), nullptr);

    // Any object registered by name leaves with its destruction.
    auto menu = std::make_unique<Q3PopupMenu>(nullptr, "ContextMenu");
    // Registered twice on purpose: if one entry outlived the object, find() would return a
    // dangling pointer.
    registerAction(menu.get());
    registerAction(menu.get());
    QCOMPARE(actionDictionary().find("ContextMenu"), menu.get());
    menu.reset();
    QCOMPARE(actionDictionary().find("ContextMenu"), nullptr);
}

void tst_AmbrelAction::iconFromPixmapAddsSizes()
{
    // A 16-pixel picture gains the sizes 22 and 32.
    const QIcon small = iconFromPixmap(filled(16));
    const QList<QSize> sizes = small.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(22, 22)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    const QImage padded = small.pixmap(QSize(22, 22)).toImage();
    QCOMPARE(padded.size(), QSize(22, 22));
    // The picture is padded, not scaled. Centred in 22 pixels, 16 leave a margin of (22 - 16) / 2
    // = 3, so pixel 2 is transparent and pixel 10 is red.
    QCOMPARE(qAlpha(padded.pixel(2, 2)), 0);
    QCOMPARE(QColor(padded.pixel(10, 10)), QColor(Qt::red));
    // A 24-pixel picture gets no added sizes.
    QCOMPARE(iconFromPixmap(filled(24)).availableSizes(), QList<QSize>{QSize(24, 24)});
}

void tst_AmbrelAction::multiActionMirrors_data()
{
    // A preferred index of -1 means that no preference is set; the last column is the index of the
    // member expected to be mirrored.
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<int>("preferred");
    QTest::addColumn<int>("mirrored");
    QTest::newRow("only the third enabled") << QList<bool>{false, false, true} << -1 << 2;
    // An enabled member earlier in the list beats the preferred one, even though the preferred one
    // is enabled too.
    QTest::newRow("first enabled wins") << QList<bool>{false, true, true} << 2 << 1;
    // The preference decides when no member is enabled; without one, the first member is taken.
    QTest::newRow("none enabled, preferred") << QList<bool>{false, false, false} << 1 << 1;
    QTest::newRow("none enabled, first") << QList<bool>{false, false, false} << -1 << 0;
}

void tst_AmbrelAction::multiActionMirrors()
{
    QFETCH(QList<bool>, enabled);
    QFETCH(int, preferred);
    QFETCH(int, mirrored);
    // Declared before the multi action, so it is destroyed after it and its members stay alive as
    // long as they are mirrored.
    QObject owner;
    MultiAction multi(&owner);
    QList<AmbrelAction *> members;
    for (int i = 0; i < enabled.size(); ++i) {
        const QString name = QStringLiteral("member%1").arg(i);
        // Number-dependent texts and keys, such as "member2" and "Ctrl+2", let the comparisons
        // show which member was mirrored. The temporary behind constData() lives until the
        // constructor has returned.
        auto *member = new AmbrelAction(name,
                                        QIcon(),
                                        "&" + name,
                                        QKeySequence(QStringLiteral("Ctrl+%1").arg(i)),
                                        &owner,
                                        name.toLatin1().constData());
        member->setToolTip(name + " tip");
        member->setEnabled(enabled.at(i));
        multi.addMember(member);
        members << member;
    }
    if (preferred >= 0)
        multi.setPreferred(members.at(preferred));
    // The members got their state before they joined, so the mirror is brought up to date by hand.
    multi.actionEnableChanged();
    QCOMPARE(multi.selected(), members.at(mirrored));
    QCOMPARE(multi.text(), members.at(mirrored)->text());
    QCOMPARE(multi.menuText(), members.at(mirrored)->menuText());
    QCOMPARE(multi.toolTip(), members.at(mirrored)->toolTip());
    QCOMPARE(multi.accel(), members.at(mirrored)->accel());
    // When no member is enabled, one is still mirrored but the multi action itself is disabled.
    QCOMPARE(multi.isEnabled(), enabled.at(mirrored));

    // Enabling the first member moves the mirror to it at once.
    members.first()->setEnabled(true);
    // There is no call of actionEnableChanged() here: the multi action must hear of it from the
    // member. No row starts with the first member enabled, so the member's state changes in each.
    QCOMPARE(multi.selected(), members.first());
    QVERIFY(multi.isEnabled());
}

void tst_AmbrelAction::multiActionActivatesTheMirroredMember()
{
    QObject owner;
    MultiAction multi(&owner);
    auto *first = new AmbrelAction("One", QIcon(), "One", QKeySequence(), &owner, "one");
    auto *second = new AmbrelAction("Two", QIcon(), "Two", QKeySequence(), &owner, "two");
    first->setEnabled(false);
    multi.addMember(first);
    multi.addMember(second);
    multi.actionEnableChanged();
    QSignalSpy one(first, &Q3Action::activated);
    QSignalSpy two(second, &Q3Action::activated);
    Q3PopupMenu menu;
    multi.addTo(&menu);
    // Triggers the multi action's own menu item, which must pass the activation on to the second
    // member, as the first is disabled.
    menu.actions().first()->trigger();
    QCOMPARE(one.count(), 0);
    QCOMPARE(two.count(), 1);
    // A member that goes away is no longer mirrored or activated.
    delete second;
    // Deleting the member also takes it out of its owner's children, so the owner does not delete
    // it again. What remains is the disabled first member, hence no activation below.
    QCOMPARE(multi.members(), QList<AmbrelAction *>{first});
    multi.activateSelected();
    QCOMPARE(one.count(), 0);
}

void tst_AmbrelAction::dropdownOnToolBarAndMenu()
{
    // Order of declaration matters: the action goes first at the end, before the menu and tool bar
    // it refers to, and the bar goes before its window.
    Q3MainWindow window;
    Q3ToolBar bar(&window, "bar");
    Q3PopupMenu choices;
    choices.insertItem("Debug");
    DropdownAction action(
            "Build", filled(16), "&Build", QKeySequence(), &window, &choices, "build");
    QVERIFY(action.addTo(&bar));
    QCOMPARE(action.dropdownButtons().size(), 1);
    QToolButton *button = action.dropdownButtons().first();
    QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
    // The button uses the given menu itself, not a copy, and so do the popup item and the strip
    // button below.
    QCOMPARE(button->menu(), &choices);

    Q3PopupMenu menu;
    QVERIFY(action.addTo(&menu));
    QCOMPARE(menu.actions().size(), 1);
    // In a popup the action becomes a submenu entry with its menu text.
    QCOMPARE(menu.actions().first()->menu(), &choices);
    QCOMPARE(menu.actions().first()->text(), QString("&Build"));

    // In a strip the button carries the menu too, without a separate arrow.
    WidgetStrip strip;
    action.addTo(&strip);
    QCOMPARE(action.dropdownButtons().size(), 2);
    QCOMPARE(action.dropdownButtons().last()->menu(), &choices);
    QVERIFY(action.dropdownButtons().last()->popupMode() != QToolButton::MenuButtonPopup);

    QSignalSpy changed(&action, &AmbrelAction::enableChanged);
    action.setEnabled(false);
    // Unlike in enablingEmitsOnceAndRefreshesButtons(), disabling emits no enableChanged here,
    // though the buttons must still follow.
    QCOMPARE(changed.count(), 0);
    for (QToolButton *b : action.dropdownButtons())
        QVERIFY(!b->isEnabled());
    action.setVisible(false);
    // The strip is not on screen, so isVisible() would be false in either case; isHidden() tells
    // whether the button itself is hidden.
    QVERIFY(action.dropdownButtons().last()->isHidden());
}

void tst_AmbrelAction::dropdownForgetsDestroyedButtons()
{
    Q3MainWindow window;
    // Destroyed early, while its window and the action live on.
    auto bar = std::make_unique<Q3ToolBar>(&window, "bar");
    Q3PopupMenu choices;
    DropdownAction action("Run", filled(16), "&Run", QKeySequence(), &window, &choices, "run");
    action.addTo(bar.get());
    QCOMPARE(action.dropdownButtons().size(), 1);
    // The tool bar is rebuilt: its buttons go, and the action must not touch them.
    bar.reset();
    QVERIFY(action.dropdownButtons().isEmpty());
    // Both calls walk the buttons, so a stale pointer in the list would be used here.
    action.setEnabled(false);
    action.setVisible(true);
}

// Supplies main() with a QApplication. The moc output is included below because the classes with
// Q_OBJECT are defined in a .cpp file.
QTEST_MAIN(tst_AmbrelAction)
#include "tst_ambrelaction.moc"
