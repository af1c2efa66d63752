// The main window's perspectives: switching, the perspective buttons, chooser and menu,
// hiding the docks, mirroring the layout and restoring the default settings.
#include "mainwindow/ambrelwindow.h"

#include "compat/q3combobox.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "explorer/projectwindow.h"
#include "foundation/productinfo.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/perspectivecontroller.h"
#include "mainwindow/perspectives.h"
#include "mainwindow/windows/ambreltoolbar.h"
#include "mainwindow/windows/hud.h"
#include "mainwindow/windows/toolbarwrap.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "properties/ambrelaction.h"
#include "properties/ambreldockwindow.h"
#include "properties/environmentsettings.h"
#include "properties/waitcursor.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelsplitter.h"
#include "widgets/imagecatalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

// The file and help histories are switched as a pair: a perspective switch turns both off while it
// rearranges the windows and turns both on again, also when it fails. Either may be null.
void setHistoriesEnabled(bool enabled)
{
    if (fileHistory)
        fileHistory->setEnabled(enabled);
    if (helpHistory)
        helpHistory->setEnabled(enabled);
}

// A number for which the table gives no action counts as disabled, so callers need no null test of
// their own.
bool tableActionEnabled(int number)
{
    AmbrelAction *action = actionTable().action(number);
    return action && action->isEnabled();
}

// Calls a slot by its signature and passes over it silently if the object's meta-object has none.
// The signature keeps its parentheses because indexOfSlot needs them, while invokeMethod wants the
// bare name: "debugStopClicked()" is looked up whole and invoked as "debugStopClicked". No
// arguments are passed on.
void invokeIfThere(QObject *object, const char *slot)
{
    if (object->metaObject()->indexOfSlot(slot) >= 0) {
        const QByteArray name = QByteArray(slot).left(QByteArray(slot).indexOf('('));
        QMetaObject::invokeMethod(object, name.constData());
    }
}

} // namespace

// Hide Docks is listed only once it has a button in this window, so the result depends on whether
// buildPerspectiveControls has filled perspectiveButtons. Without settings there are no user
// perspectives.
QStringList AmbrelWindow::perspectiveNames() const
{
    const QStringList user = environmentSettings
                                     ? Perspectives::userPerspectivesProperty()->toStringList()
                                     : QStringList();
    return Perspectives::names(
            user, perspectiveButtons.contains(QString::fromLatin1(Perspectives::hideDocks)));
}

// Unlike perspectiveNames this includes Hide Docks whether or not it has a button, which lets
// buildPerspectiveControls use it before the first button is made.
QStringList AmbrelWindow::knownPerspectives()
{
    const QStringList user = environmentSettings
                                     ? Perspectives::userPerspectivesProperty()->toStringList()
                                     : QStringList();
    return Perspectives::names(user, true);
}

// Builds a fresh snapshot of groups, dock windows, tool bars and splitters on each call. Windows
// made afterwards are not in it, so callers that apply a plan run buildDeferredWindows first. The
// groups must be complete, floating frames included, before the registry is walked, because
// membership in them decides which further windows take part.
PerspectiveController AmbrelWindow::perspectiveController() const
{
    PerspectiveController controller;
    controller.groups = m_dockSites;
    // The floating frames' groups are dock sites too.
    for (HUD *hud : HUD::framesOf(this)) {
        controller.huds.append(hud);
        controller.groups += hud->groups();
    }
    controller.dockWindows = m_placedWindows;
    // Dock windows made later (by the layers below) take part once they are in a group here.
    for (QWidget *window : dockWindowRegistry()) {
        // The registry can hold null entries, and windows already placed must not be listed twice.
        if (!window || controller.dockWindows.contains(window))
            continue;
        if (controller.groups.contains(WindowGroup::groupOf(window)))
            controller.dockWindows.append(window);
    }
    controller.toolBars = findChildren<AmbrelToolBar *>();
    // Splitters outside per-key mode are left out, so saving and restoring by perspective does not
    // touch them.
    for (AmbrelSplitter *splitter : findChildren<AmbrelSplitter *>()) {
        if (splitter->perKeyMode())
            controller.splitters.append(splitter);
    }
    return controller;
}

void AmbrelWindow::buildPerspectiveControls()
{
    auto *toolBar = new AmbrelToolBar(tr("Perspectives"), this, "PerspectivesToolbar");
    // Shown in every perspective until the user hides it.
    for (const QString &perspective : knownPerspectives())
        toolBar->showOption(perspective, true);
    toolBar->setVisible(toolBar->showOption(currentPerspective(), true)->toBool());
    const QStringList names
            = Perspectives::names({}, true); // the built-in ones and Hide Docks have buttons
    // The button's text doubles as the perspective's name: the setPerspective overload without
    // arguments reads it back from the sender. A translated or shortened text would ask for a
    // perspective of another name.
    for (const QString &name : names) {
        auto *button = new QToolButton(toolBar);
        button->setObjectName(QStringLiteral("perspective-") + name);
        button->setText(name);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolTip(tr("Switch to the %1 perspective").arg(name));
        connect(button, &QToolButton::clicked, this, qOverload<>(&AmbrelWindow::setPerspective));
        toolBar->addWidget(button);
        perspectiveButtons.insert(name, button);
    }
    perspectiveChooser = new Q3ComboBox(toolBar, "perspective-chooser");
    perspectiveChooser->setToolTip(tr("The current perspective"));
    // Filled after the buttons are in the map, as perspectiveNames would otherwise leave out Hide
    // Docks.
    perspectiveChooser->addItems(perspectiveNames());
    // The activated signal comes from the user's choice only, so the setCurrentIndex calls in
    // setPerspective and restoreLayout do not start another switch.
    connect(perspectiveChooser, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        setPerspective(perspectiveChooser->itemText(index));
    });
    toolBar->addWidget(perspectiveChooser);
    m_toolBars.append(toolBar);
    // The buttons stay in sight on a narrow window: the bar takes a line of its own then.
    new ToolBarWrap(this, toolBar);

    activePerspectiveMenu = new QMenu(tr("&Perspective"), this);
    activePerspectiveMenu->setObjectName(QStringLiteral("ActivePerspectiveMenu"));
    connect(activePerspectiveMenu,
            &QMenu::aboutToShow,
            this,
            &AmbrelWindow::activePerspectiveMenuAboutToShow);
    if (auto *viewMenu = menuBar()->findChild<QMenu *>(QStringLiteral("ViewMenu"))) {
        // The list is taken before anything is inserted, so its first item remains the menu's
        // former first entry. Both insertions go before that entry, which puts the submenu on top
        // and the separator below it. In an empty menu the value is null and both are appended.
        QList<QAction *> items = viewMenu->actions();
        viewMenu->insertMenu(items.value(0), activePerspectiveMenu);
        viewMenu->insertSeparator(items.value(0));
    }
}

// At start: the splitters as they were left in the current perspective, its button checked.
void AmbrelWindow::restoreLayout()
{
    const QString perspective = currentPerspective();
    perspectiveController().restoreSplitters(perspective);
    // The buttons are set here by hand because setPerspective returns at once for the perspective
    // that is already current.
    for (auto it = perspectiveButtons.cbegin(); it != perspectiveButtons.cend(); ++it)
        it.value()->setChecked(it.key() == perspective);
    if (perspectiveChooser) {
        perspectiveChooser->clear();
        perspectiveChooser->addItems(perspectiveNames());
        perspectiveChooser->setCurrentIndex(perspectiveChooser->findText(perspective));
    }
}

// Switches by saving the old splitters, making the new name current, applying the controller's
// plan and restoring the new splitters, then brings actions, project window and focus up to date.
// An empty name, the current name, or a call while the display is disabled does nothing. The
// chooser, the menu and the buttons all come through here.
void AmbrelWindow::setPerspective(const QString &name)
{
    const QString old = currentPerspective();
    if (name.isEmpty() || name == old || !m_displayEnabled)
        return;
    WaitCursor wait;
    buildDeferredWindows();
    // A guarded pointer, since the widget may be gone by the time the focus is given back.
    QPointer<QWidget> focus = QApplication::focusWidget();
    // Also bars a nested switch and windowResetLayout, both of which test this flag.
    m_displayEnabled = false;
    setUpdatesEnabled(false);
    setHistoriesEnabled(false);
    try {
        for (QAbstractButton *button : qAsConst(perspectiveButtons))
            button->setChecked(false);
        if (QAbstractButton *button = perspectiveButtons.value(name))
            button->setChecked(true);
        const PerspectiveController controller = perspectiveController();
        // The old sizes have to be stored before the plan moves or hides windows, or the new
        // layout's sizes would be kept under the old name.
        controller.saveSplitters(old);
        WindowGroups::setCurrentPerspective(name);
        if (environmentSettings)
            Perspectives::lastPerspectiveProperty()->setValue(name);
        if (perspectiveChooser) {
            // A name the chooser does not hold would give index -1 and leave it showing nothing,
            // so it is added first.
            if (perspectiveChooser->findText(name) < 0)
                perspectiveChooser->addItem(name);
            perspectiveChooser->setCurrentIndex(perspectiveChooser->findText(name));
        }
        controller.apply(controller.plan(name));
        controller.restoreSplitters(name);
    } catch (...) {
        // The exception goes on to the caller only after histories and display are handed back.
        // With m_displayEnabled left false, later switches would return at their first test.
        setHistoriesEnabled(true);
        setDisplayEnabled(true);
        throw;
    }
    m_displayEnabled = true;
    setUpdatesEnabled(true);
    setHistoriesEnabled(true);

    Edit *editor = dynamic_cast<Edit *>(proxyFocusWidget());
    // If the focus proxy is no editor, the group that held the focus before the switch is asked
    // for its current window. The editor may still be null afterwards, and the calls below are
    // made with null then.
    if (!editor && focus) {
        if (WindowGroup *group = windowGroup(focus))
            editor = dynamic_cast<Edit *>(group->currentWindow());
    }
    refreshWindowActions(editor);
    if (editor && ProjectWindow::instance())
        ProjectWindow::instance()->selectFile(editor->fileName());
    updateEditInfo(editor);
    if (ProjectWindow::instance())
        ProjectWindow::instance()->setPerspective(name);
    // A widget that the new perspective hides does not get the focus back.
    if (focus && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

// The slot of the perspective buttons. It finds the name through sender(), so a direct call does
// nothing. The extra steps after the switch belong to the buttons alone: the chooser and the menu
// call the other overload and skip them.
void AmbrelWindow::setPerspective()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!button)
        return;
    const QString name = button->text();
    // Kept from before the switch, as the debug branch must tell entering that perspective from
    // clicking its button again.
    const QString old = currentPerspective();
    setPerspective(name);
    // A click on the current perspective's button leaves it checked.
    button->setChecked(currentPerspective() == name);
    if (name == QLatin1String(Perspectives::welcome)) {
        for (QWidget *window : dockWindowRegistry()) {
            if (window && window->objectName() == QLatin1String("dashboard")
                && m_dockSites.contains(WindowGroup::groupOf(window)))
                showWindow(window);
        }
    } else if (name == QLatin1String(Perspectives::debug)) {
        if (old != name && tableActionEnabled(372))
            invokeIfThere(this, "debugStepOverClicked()");
    } else if (name == QLatin1String(Perspectives::standard)) {
        // Leaving the debugger's layout ends its session; a program Execute started runs on.
        if (tableActionEnabled(369) && !isExecuting())
            invokeIfThere(this, "debugStopClicked()");
    }
}

void AmbrelWindow::activePerspectiveMenuAboutToShow()
{
    // Rebuilt at each opening, so new user perspectives and the current check mark are up to date.
    // An item's id is its index in this list and is valid until the next rebuild.
    activePerspectiveMenu->clear();
    const QStringList names = perspectiveNames();
    const QPixmap *picture = monitorPixmap();
    for (int id = 0; id < names.size(); ++id) {
        QAction *item = picture ? activePerspectiveMenu->addAction(QIcon(*picture), names.at(id))
                                : activePerspectiveMenu->addAction(names.at(id));
        item->setData(id);
        item->setCheckable(true);
        item->setChecked(names.at(id) == currentPerspective());
        connect(item, &QAction::triggered, this, [this, id] { activePerspectiveSelected(id); });
    }
}

void AmbrelWindow::activePerspectiveSelected(int id)
{
    for (QAction *item : activePerspectiveMenu->actions()) {
        // An action without data reads as 0, so without the separator test a separator could pass
        // for the item with id 0.
        if (item->data().toInt() == id && !item->isSeparator()) {
            setPerspective(item->text());
            return;
        }
    }
}

// Lays out the current perspective anew, which setPerspective cannot do as it refuses the current
// name. The splitters are not saved first: that would store again the state about to be forgotten.
void AmbrelWindow::windowResetLayout()
{
    if (!m_displayEnabled || !environmentSettings)
        return;
    WaitCursor wait;
    buildDeferredWindows();
    const QString perspective = currentPerspective();
    const PerspectiveController controller = perspectiveController();
    controller.forget(perspective);
    controller.apply(controller.plan(perspective));
    controller.restoreSplitters(perspective);
}

// Toggles between Hide Docks and a working perspective. The way back does not remember where it
// came from but chooses by the present state: if docks were hidden in the debug perspective and
// m_state has since left 2 and 3, an open solution leads to the standard one. Without a Hide Docks
// button the choice is made directly.
void AmbrelWindow::viewToggleDocks()
{
    // Fetched before the switch, so that the same editor can be focused after it.
    CodeEdit *editor = currentCodeEdit(1);
    const QString hide = QString::fromLatin1(Perspectives::hideDocks);
    if (currentPerspective() != hide && perspectiveButtons.contains(hide))
        setPerspective(hide);
    else if (m_state == 2 || m_state == 3)
        setPerspective(QString::fromLatin1(Perspectives::debug));
    else if (!m_solutionPath.isEmpty())
        setPerspective(QString::fromLatin1(Perspectives::standard));
    else
        setPerspective(QString::fromLatin1(Perspectives::welcome));
    if (editor)
        focusWindow(editor);
}

// Mirrors the docks in two passes. The first records each window's place, since docking one window
// can change what is open or current in a group; the second moves them by group name. Editor
// groups stay where they are.
void AmbrelWindow::reverseLayout()
{
    buildDeferredWindows();
    struct Remembered
    {
        QPointer<QWidget> window;
        bool current;
        bool open;
    };
    QList<Remembered> windows;
    for (AmbrelDockWindow *window : findChildren<AmbrelDockWindow *>()) {
        WindowGroup *group = windowGroup(window);
        if (!group || static_cast<QWidget *>(group) == window)
            continue;
        windows.append(
                {window, group->currentWindow() == window, group->indexOfOpenWindow(window) != -1});
    }
    for (const Remembered &entry : qAsConst(windows)) {
        if (!entry.window)
            continue;
        WindowGroup *group = windowGroup(entry.window);
        if (!group || group->objectName().contains(QLatin1String("Edit")))
            continue;
        // The partner's name is found by swapping the side: a group named "TopLeft" looks for
        // "TopRight". The branches exclude each other, as a second replacement would turn the name
        // back. A window whose group names no side, or whose partner does not exist, stays put.
        QString partner = group->objectName();
        if (partner.contains(QLatin1String("Left")))
            partner.replace(QLatin1String("Left"), QLatin1String("Right"));
        else if (partner.contains(QLatin1String("Right")))
            partner.replace(QLatin1String("Right"), QLatin1String("Left"));
        else
            continue;
        for (WindowGroup *target : WindowGroup::all()) {
            if (target->objectName() == partner)
                target->dock(entry.window,
                             entry.open ? WindowGroupState::Show : WindowGroupState::Hide);
        }
    }
    // The current windows are shown only after every move, because a window docked later into the
    // same group could take their place in front.
    for (const Remembered &entry : qAsConst(windows)) {
        if (entry.window && entry.current)
            showWindow(entry.window, false);
    }
}

// Asks, closes the solution, runs the reset and quits with a restart requested. Since reset is a
// plain function pointer, the lambdas handed in cannot capture anything.
void AmbrelWindow::restoreDefaults(const QString &heading, const QString &text, void (*reset)())
{
    const int answer = AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                               this,
                                               QString(),
                                               heading,
                                               text,
                                               AmbrelDialog::Yes,
                                               AmbrelDialog::No | AmbrelDialog::Default
                                                       | AmbrelDialog::Escape);
    // Only the low byte is compared, so higher bits joined to a button's value do not disturb the
    // test. Any answer but Yes leaves the settings alone.
    if ((answer & 0xff) != AmbrelDialog::Yes)
        return;
    // Comes before the reset, so that a solution that stays open cancels the whole command with
    // nothing changed.
    if (!closeSolution(heading))
        return;
    // From here on nothing the window does is the user's choice: it is not recorded.
    WindowGroups::applyingPerspective = true;
    AmbrelToolBar::suppressVisibilityRecording = true;
    reset();
    const QString title = QString::fromLatin1(productTitle());
    AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                            this,
                            QString(),
                            QStringLiteral("Restarting ") + title,
                            title + QStringLiteral(" will now restart"),
                            AmbrelDialog::Ok);
    m_restartRequested = true;
    m_exitRequested = true;
    QApplication::quit();
}

void AmbrelWindow::restoreDefaultEnvironmentSettingsClicked()
{
    restoreDefaults(QStringLiteral("Restoring Default Environment Options"),
                    QStringLiteral("<p>All environment options will be reset to their default "
                                   "value.</p><p>This operation cannot be undone, are you "
                                   "certain you want to continue?</p>"),
                    [] {
                        if (environmentSettings)
                            environmentSettings->clearSettings();
                    });
}

void AmbrelWindow::restoreDefaultWindowSettingsClicked()
{
    restoreDefaults(
            QStringLiteral("Restoring Default Window Settings"),
            QStringLiteral("<p>All window settings will be reset to their default "
                           "value.</p><p>This operation cannot be undone, are you "
                           "certain you want to continue?</p>"),
            [] {
                if (!environmentSettings)
                    return;
                // Just the settings matching these patterns go; other environment options stay.
                // They are saved here, before restoreDefaults goes on to quit the application.
                environmentSettings->removeSettings(QStringLiteral("Environment/Main Window/*"));
                environmentSettings->removeSettings(QStringLiteral("Environment/HUD *"));
                environmentSettings->removeSettings(QStringLiteral("Environment/*/Perspectives/*"));
                // The main window's splitters are window settings too.
                environmentSettings->removeSettings(
                        QStringLiteral("Environment/AmbrelWindow/Splitters/*"));
                environmentSettings->saveSettings();
            });
}
