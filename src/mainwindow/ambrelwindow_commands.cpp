// Command state and the commands around it: which numbered actions are enabled for what has
// the focus, the undo and redo texts and menus, the status-bar and tool-bar view commands,
// full screen, the options and keyboard dialogs, and the keystroke-macro recording commands.
#include "mainwindow/ambrelwindow.h"

#include "codemodel/codemodel.h"
#include "compat/q3action.h"
#include "compat/q3listbox.h"
#include "compat/q3popupmenu.h"
#include "compat/q3widgetstack.h"
#include "editcore/codeedittransaction.h"
#include "editors/codeedit.h"
#include "editors/editorcolorschemeoptions.h"
#include "editors/keyboardmapdialog.h"
#include "explorer/projectwindow.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/commandstate.h"
#include "mainwindow/statusfields.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/ambreltoolbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/outputwindow.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "propertyeditors/environmentpropertyoptionswidget.h"
#include "propertyeditors/pagedialog.h"
#include "search/outlinewindow.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/embeddedimages.h"
#include "widgets/qmylistbox.h"
#include "widgets/qtxsinglewidgetaction.h"
#include "widgets/qundowidget.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QTime>
#include <QTimer>
#include <QToolButton>

namespace {

// The focus chain's widget whose class has the slot, or null.
QWidget *slotWidget(const char *slot)
{
    // Qt marks a slot's signature with a leading 1, as its SLOT macro does, so "copy()" is looked
    // up as "1copy()".
    const QByteArray signature = QByteArray("1") + slot;
    return AmbrelWindow::findSlotReceiver(signature.constData());
}

// Whether the widget's class declares the property, and its value.
bool declaredProperty(const QWidget *widget, const char *property, bool *value)
{
    // The index covers properties inherited from base classes, but not dynamic ones set at run
    // time. When the property is missing, value is left as the caller set it.
    const int index = widget->metaObject()->indexOfProperty(property);
    if (index < 0)
        return false;
    *value = widget->metaObject()->property(index).read(widget).toBool();
    return true;
}

// The focus as the command rules see it.
class FocusContext final : public CommandStateContext
{
public:
    // Borrows its pointers, and updateGUI makes a new one for each evaluation. An editor that is
    // no CodeEdit leaves m_code null, which turns off the code editor rules while the general
    // editor rules still hold.
    FocusContext(const AmbrelWindow *window, QWidget *focus, Edit *editor)
        : m_window(window)
        , m_focus(focus)
        , m_editor(editor)
        , m_code(dynamic_cast<CodeEdit *>(editor))
    {}

    bool hasEditor() const override { return m_editor; }
    bool editorCommand(int command) const override
    {
        return m_editor && m_editor->isActionEnabled(command);
    }
    bool hasCodeEditor() const override { return m_code; }
    bool codeEditorWritable() const override { return m_code && !m_code->isReadOnly(); }
    bool slotFound(const char *slot) const override { return slotWidget(slot); }
    // The slot has to be found, but the property can only forbid: a widget that has the slot and
    // does not declare the property counts as true. The property is read from the widget that has
    // the slot, not from the one with the focus.
    bool slotAndProperty(const char *slot, const char *property) const override
    {
        const QWidget *widget = slotWidget(slot);
        if (!widget)
            return false;
        bool value = false;
        return declaredProperty(widget, property, &value) ? value : true;
    }
    // Goes from the focus up through its parents, and the nearest widget that declares the
    // property decides, even when its value is false. Unlike in slotAndProperty, a property nobody
    // declares counts as false.
    bool focusProperty(const char *property) const override
    {
        for (const QWidget *widget = m_focus; widget; widget = widget->parentWidget()) {
            bool value = false;
            if (declaredProperty(widget, property, &value))
                return value;
        }
        return false;
    }
    bool explorerFocused() const override { return explorer(); }
    bool explorerCanCopy() const override { return explorer() && explorer()->canCopy(); }
    bool explorerCanPaste() const override { return explorer() && explorer()->canPaste(); }
    bool explorerCanRename() const override { return explorer() && explorer()->canRename(); }
    bool explorerCanDelete() const override { return explorer() && explorer()->canDelete(); }
    bool focusedGroupHasWindow() const override { return m_window->currentWindow(false); }
    // The code model indexes the sources; while it works on a request it takes no other.
    bool sourceIndexReady() const override
    {
        // Without a registered code model the index counts as not ready.
        const CodeModel *model = Service<CodeModel>::registered();
        return model && !model->isBusy();
    }

private:
    // Gives the explorer only while the focus is on it or inside it, which ties the tests above to
    // the focus. The comparison is needed because isAncestorOf is false for the widget itself.
    ProjectWindow *explorer() const
    {
        ProjectWindow *window = ProjectWindow::instance();
        if (!window || !m_focus)
            return nullptr;
        return window == m_focus || window->isAncestorOf(m_focus) ? window : nullptr;
    }

    const AmbrelWindow *m_window;
    QWidget *m_focus;
    Edit *m_editor;
    // The same editor as m_editor, or null when that is no code editor.
    CodeEdit *m_code;
};

// An option the environment does not have reads as the fallback. This is true unless the caller
// says otherwise, so the status fields show when there are no settings.
bool option(EnvironmentOption::Position position, bool fallback = true)
{
    const EnvironmentPropertyValue *value = environmentOption(position);
    return value ? value->toBool() : fallback;
}

// Changes the stored value and no widget. applyStatusBarOptions is where the status bar options
// reach the fields.
void toggleOption(EnvironmentOption::Position position)
{
    if (EnvironmentPropertyValue *value = environmentOption(position))
        value->setBool(!value->toBool());
}

// A number without an action is passed over, so callers need not know whether the table has it.
void setActionEnabled(int number, bool enabled)
{
    if (AmbrelAction *action = actionTable().action(number))
        action->setEnabled(enabled);
}

// Moves the shortcut of one recording action to another.
void moveShortcut(int from, int to)
{
    // With no shortcut on the source nothing happens. This matters when a move is asked for twice:
    // the second call would otherwise put an empty shortcut over the one already moved.
    AmbrelAction *source = actionTable().action(from);
    AmbrelAction *target = actionTable().action(to);
    if (!source || !target || source->accel().isEmpty())
        return;
    target->setAccel(source->accel());
    // The source must give its key up, since Qt runs neither of two enabled actions that share a
    // shortcut in the same context.
    source->setAccel(QKeySequence());
}

// The picture of an options page's button, from the desktop's icon theme; none for a page
// it has no picture for, or without a theme.
QIcon optionsPageIcon(const QString &page)
{
    // The keys are compared with the page names letter by letter, so a page that is renamed loses
    // its picture until the table follows.
    static const struct
    {
        const char *page;
        const char *icon;
    } pictures[] = {{"Environment", "preferences-system"},
                    {"Debug", "debug-run"},
                    {"Projects", "folder-development"},
                    {"Terminal Emulator", "utilities-terminal"},
                    {"Text Editor", "accessories-text-editor"},
                    {"Colour Scheme", "preferences-desktop-color"}};
    if (!EmbeddedImages::useIconTheme())
        return QIcon();
    for (const auto &picture : pictures) {
        if (page == QLatin1String(picture.page))
            return QIcon::fromTheme(QLatin1String(picture.icon));
    }
    return QIcon();
}

// inherits compares class names along the base classes, so an editor derived from CodeEdit counts
// too.
bool focusIsCodeEditor()
{
    QWidget *focus = QApplication::focusWidget();
    return focus && focus->inherits("CodeEdit");
}

} // namespace

void AmbrelWindow::updateGUI()
{
    updateGUI(nullptr);
}

// Brings the commands in line with the focus: it finds the editor, fills the status fields, lets
// CommandState decide the numbered actions and then updates the named, solution and debug
// commands. A null focus stands for the application's own focus widget.
void AmbrelWindow::updateGUI(QWidget *focus)
{
    if (!m_displayEnabled || QCoreApplication::closingDown())
        return;
    if (!focus)
        focus = QApplication::focusWidget();
    // While a popup, the menu bar or a dialog has the user's attention, the last states stay.
    // Otherwise opening a menu would judge its commands by the menu's focus and disable those that
    // belong to the editor behind it.
    if (QApplication::activePopupWidget() || qobject_cast<QMenuBar *>(focus)
        || (focus && focus->window()->inherits("QDialog")))
        return;
    // With a focus widget, only that widget can be the editor: when the focus is in the explorer,
    // editor is null and the editor commands follow from that. The current editor is asked for
    // only when nothing has the focus.
    Edit *editor = nullptr;
    if (focus)
        editor = dynamic_cast<Edit *>(focus);
    else if (!(editor = currentEdit(false)))
        editor = currentCodeEdit(1);
    // Changes to the list of editors are left to wait here and are handled in one go, however many
    // there were.
    if (m_editorListChanges) {
        refreshWindowActions(editor);
        m_editorListChanges = 0;
    }
    // The fields describe the editor in use while the focus is in another window (the
    // explorer, the output, a dock of the editor's own group): saying "(No editor)" then
    // would be untrue. The commands below still follow the focus.
    Edit *shown = editor ? editor : currentEdit(false);
    if (!shown)
        shown = currentEdit(true);
    showEditorFields(shown);
    const FocusContext context(this, focus, editor);
    // The answer maps action numbers to enabled or not. Actions missing from the map keep the
    // state they have.
    const QMap<int, bool> states = CommandState::evaluate(context);
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        setActionEnabled(it.key(), it.value());
    // The paper and the preview serve a document that can print: a code editor's for the
    // preview.
    const bool printable = states.value(19);
    // Both actions are looked up by name and not by number. They follow the state of action 19,
    // and a map without that entry gives false.
    if (auto *setup
        = qobject_cast<AmbrelAction *>(actionDictionary().find(QStringLiteral("Page Setup"))))
        setup->setEnabled(printable);
    if (auto *preview
        = qobject_cast<AmbrelAction *>(actionDictionary().find(QStringLiteral("Print Preview"))))
        preview->setEnabled(printable && currentCodeEdit());
    // The name comes from the editor that the commands follow, not from the one shown in the
    // fields. Without it the four actions get an empty argument.
    const QString fileName = editor ? editor->fileName().fileName() : QString();
    for (int number : {13, 14, 15, 16}) {
        if (AmbrelAction *action = actionTable().action(number))
            action->setTextArgument(fileName);
    }
    updateSolutionCommands();
    updateDocumentCommands();
    setActionEnabled(237, projectHistoryHasEntries());
    // The debug and build commands by the run state and what the solution has.
    updateDebugActions();
    // The outline shows the code editor in use, however it became current (a restored
    // session's editors open before the window is shown).
    if (m_outlineWindow) {
        // The editor with the focus goes first, then the current one. With neither, the outline
        // keeps the file it has.
        CodeEdit *code = dynamic_cast<CodeEdit *>(editor);
        if (!code)
            code = currentCodeEdit(1);
        if (code)
            m_outlineWindow->setActiveFile(code->fileName());
    }
}

// Collects what is open and current as plain facts and leaves the decision to
// CommandState::documentStates, whose answer is keyed by action name. updateGUI calls this on each
// pass that gets beyond its early returns, so the facts are gathered afresh each time.
void AmbrelWindow::updateDocumentCommands()
{
    CommandState::DocumentFacts facts;
    facts.solution = !m_solutionPath.isEmpty();
    // Editors are counted over both groups, as either of them may be missing.
    for (WindowGroup *group : {m_editorGroup, m_oppositeEditorGroup}) {
        if (group)
            facts.editors += group->state().editors().size();
    }
    facts.codeEditor = currentCodeEdit(1);
    Edit *editor = currentEdit(true);
    facts.editorFile = editor && !editor->fileName().isEmpty();
    QWidget *current = currentWindow(true);
    // The group of the current window and the focused group further down are asked separately
    // because they may differ. Where there is no group, the count keeps its initial value.
    if (WindowGroup *group = WindowGroup::groupOf(current))
        facts.groupWindows = group->state().openWindows().size();
    facts.groupWindow = current;
    facts.placeToKeep = placeToKeep();
    facts.pinnedFeeds = hasPinnedFeeds();
    if (WindowGroup *group = focusedGroup())
        facts.focusedWindows = group->state().openWindows().size();
    facts.editorsBefore = editorsBeside(true).size();
    facts.editorsAfter = editorsBeside(false).size();
    const QMap<QString, bool> states = CommandState::documentStates(facts);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        // A name the dictionary does not know, or one that is no Q3Action, is passed over.
        if (auto *action = qobject_cast<Q3Action *>(actionDictionary().find(it.key())))
            action->setEnabled(it.value());
    }
    // Back and Forward follow the web browser's history.
    updateBrowseActions();
}

// The first entry of each list is the step that would be undone or redone next, so it gives the
// text: a step described as Typing makes the tip "Undo Typing" and the menu text "&Undo Typing".
// Without an editor or without steps both read as not possible. Whether a step exists is tested
// apart from its description, so a step without one still reads as possible.
void AmbrelWindow::updateUndoTexts(CodeEdit *editor)
{
    const auto describe = [](const QList<CodeEditTransaction *> &steps) {
        return steps.isEmpty() || !steps.first() ? QString() : steps.first()->description();
    };
    const QString undo = editor ? describe(editor->undoList()) : QString();
    const QString redo = editor ? describe(editor->redoList()) : QString();
    const bool canUndo = editor && !editor->undoList().isEmpty();
    const bool canRedo = editor && !editor->redoList().isEmpty();
    if (AmbrelAction *action = actionTable().action(37)) {
        action->setToolTip(canUndo ? QStringLiteral("Undo ") + undo : QStringLiteral("Can't undo"));
        action->setMenuText(canUndo ? QStringLiteral("&Undo ") + undo
                                    : QStringLiteral("Can't &Undo"));
    }
    if (AmbrelAction *action = actionTable().action(38)) {
        action->setToolTip(canRedo ? QStringLiteral("Redo ") + redo : QStringLiteral("Can't redo"));
        action->setMenuText(canRedo ? QStringLiteral("&Redo ") + redo
                                    : QStringLiteral("Can't &Redo"));
    }
}

void AmbrelWindow::showError(const QString &text)
{
    m_statusBar->error(text);
}

void AmbrelWindow::showWarning(const QString &text)
{
    m_statusBar->warning(text);
}

void AmbrelWindow::showNote(const QString &text)
{
    m_statusBar->note(text);
}

void AmbrelWindow::copyStatusBarMessage()
{
    QApplication::clipboard()->setText(m_statusBar->lastMessage());
}

// Flips the option and nothing else, as do the other toggles here. In full screen the bar stays
// hidden whatever the option says, and the option takes effect on the way out.
void AmbrelWindow::toggleStatusBar()
{
    toggleOption(EnvironmentOption::ShowStatusBar);
}

void AmbrelWindow::toggleInsertOverwriteStatusDisplay()
{
    toggleOption(EnvironmentOption::StatusBarInsertMode);
}

void AmbrelWindow::toggleCaretPositionStatusDisplay()
{
    toggleOption(EnvironmentOption::StatusBarCaretPosition);
}

void AmbrelWindow::toggleReadOnlyStatusDisplay()
{
    toggleOption(EnvironmentOption::StatusBarReadOnly);
}

void AmbrelWindow::toggleRibbon()
{
    toggleOption(EnvironmentOption::ShowRibbon);
}

void AmbrelWindow::toggleTargetDeviceStatusDisplay()
{
    toggleOption(EnvironmentOption::StatusBarTargetDevice);
}

void AmbrelWindow::toggleBuildStatusDisplay()
{
    toggleOption(EnvironmentOption::StatusBarBuildStatus);
}

void AmbrelWindow::toggleTimeDisplay()
{
    toggleOption(EnvironmentOption::StatusBarTime);
}

void AmbrelWindow::setVisible(QWidget *window, bool visible)
{
    if (visible)
        showWindow(window);
    else
        hideWindow(window);
}

// The debug file name is given before the update, so the repaint that follows can already use it.
void AmbrelWindow::updateEditor(bool mapDebugFiles)
{
    for (CodeEdit *editor : codeEditList()) {
        if (mapDebugFiles)
            giveDebugFileName(editor);
        editor->update();
    }
}

void AmbrelWindow::updateEditor()
{
    updateEditor(false);
}

// The menu is filled anew each time it opens, so tool bars that came, went or were hidden in the
// meantime show as they are now. A tool bar without a title is left out, as its entry would have
// no text.
void AmbrelWindow::toolbarMenuAboutToShow()
{
    if (!m_toolbarMenu)
        return;
    m_toolbarMenu->clear();
    for (AmbrelToolBar *toolBar : m_toolBars) {
        if (toolBar->windowTitle().isEmpty())
            continue;
        QAction *item = m_toolbarMenu->addAction(toolBar->windowTitle());
        item->setCheckable(true);
        item->setChecked(toolBar->isVisible());
        item->setShortcut(QKeySequence());
        // Connected after setChecked, so filling in the present state does not itself show or hide
        // the bar.
        connect(item, &QAction::toggled, toolBar, &QWidget::setVisible);
    }
    m_toolbarMenu->addSeparator();
    for (int number : {488, 487}) {
        if (AmbrelAction *action = actionTable().action(number))
            action->addTo(m_toolbarMenu);
    }
}

void AmbrelWindow::toggleStatusBarSizeGrip()
{
    toggleOption(EnvironmentOption::StatusBarSizeGrip);
}

// Sets the option rather than flipping it, so calling it again changes nothing; showStatusBar does
// the same the other way.
void AmbrelWindow::hideStatusBar()
{
    if (EnvironmentPropertyValue *value = environmentOption(EnvironmentOption::ShowStatusBar))
        value->setBool(false);
}

void AmbrelWindow::showStatusBar()
{
    if (EnvironmentPropertyValue *value = environmentOption(EnvironmentOption::ShowStatusBar))
        value->setBool(true);
}

// The name is not looked at: any change applies all the status bar options again, which spares a
// table from names to fields. The compact mode is off when its option is missing, unlike the
// fields, which then show.
void AmbrelWindow::settingChanged(const QString &name)
{
    Q_UNUSED(name)
    applyStatusBarOptions();
    m_compactMode = option(EnvironmentOption::CompactCommands, false);
}

// Carries the options over to the widgets. It can be called at any time and as often as wanted,
// since it sets each widget from its option and does not depend on what was shown before.
void AmbrelWindow::applyStatusBarOptions()
{
    // The exit entry exists while the window is in full screen. There the bar has to stay hidden,
    // so a changed option must not bring it back.
    if (!m_fullScreenExit)
        m_statusBar->setVisible(option(EnvironmentOption::ShowStatusBar));
    m_insertModeField->setVisible(option(EnvironmentOption::StatusBarInsertMode));
    // The field is made in buildBuildCommands and found by its name; until then there is nothing
    // to show.
    if (QWidget *build = m_statusBar->findChild<QWidget *>(QStringLiteral("build-status")))
        build->setVisible(option(EnvironmentOption::StatusBarBuildStatus));
    m_caretPositionField->setVisible(option(EnvironmentOption::StatusBarCaretPosition));
    m_readOnlyField->setVisible(option(EnvironmentOption::StatusBarReadOnly));
    m_targetDeviceField->setVisible(option(EnvironmentOption::StatusBarTargetDevice));
    updateTargetDeviceField();
    if (m_timeField) {
        m_timeField->setVisible(option(EnvironmentOption::StatusBarTime));
        // Called even when the field has just been hidden, as this is also what stops the clock.
        updateTimeField();
    }
    m_statusBar->setSizeGripEnabled(option(EnvironmentOption::StatusBarSizeGrip));
    // The View menu's entry shows whether the bar is shown; a click still runs the command.
    if (auto *action = m_actionParent ? m_actionParent->findChild<Q3Action *>(
                               QStringLiteral("Status Bar"), Qt::FindDirectChildrenOnly)
                                      : nullptr) {
        action->setToggleAction(true);
        action->setOn(option(EnvironmentOption::ShowStatusBar));
    }
}

void AmbrelWindow::updateTargetDeviceField()
{
    m_targetDeviceField->setText(currentDeviceName());
}

// The clock runs only while its field is shown.
void AmbrelWindow::updateTimeField()
{
    if (!m_timeField || !m_clockTimer)
        return;
    // Stopping here ends the clock, and it starts again when applyStatusBarOptions calls after the
    // option is turned on.
    if (!option(EnvironmentOption::StatusBarTime)) {
        m_clockTimer->stop();
        return;
    }
    // One reading serves both the text and the wait. With two, the minute could turn between them,
    // and the old time would stand for a whole minute more.
    const QTime now = QTime::currentTime();
    m_timeField->setText(StatusFields::timeText(now, QLocale()));
    // The wait is worked out again each time instead of being a fixed minute, so delays do not add
    // up: at 10:15:42 about 18 seconds are left.
    m_clockTimer->start(StatusFields::msecsToNextMinute(now));
}

void AmbrelWindow::hideAllToolbars()
{
    // Tool bars without a title are hidden as well, although the menu does not list them.
    for (AmbrelToolBar *toolBar : m_toolBars)
        toolBar->hide();
}

void AmbrelWindow::showAllToolbars()
{
    for (AmbrelToolBar *toolBar : m_toolBars)
        toolBar->show();
}

// Shows the pane whatever the showTranscript option says; that option matters to
// clearAndShowBuildLog.
void AmbrelWindow::showTranscript()
{
    if (!m_outputWindow)
        return;
    m_outputWindow->showPane(QStringLiteral("&Transcript"));
    showWindow(m_outputWindow);
}

void AmbrelWindow::doubleEsc()
{
    focusWindow(m_editorGroup ? m_editorGroup->currentWindow() : nullptr);
}

void AmbrelWindow::viewFullScreenToggled(bool on)
{
    if (AmbrelAction *action = actionTable().action(175))
        action->setOn(on);
    // An entry left from before goes first, so switching on twice does not put two of them in the
    // menu bar. Deleting null does nothing.
    delete m_fullScreenExit;
    if (on) {
        m_fullScreenExit = menuBar()->addAction(QStringLiteral("Exit Full Screen"));
        connect(m_fullScreenExit, &QAction::triggered, this, &AmbrelWindow::exitFullScreenMode);
        m_statusBar->hide();
        showFullScreen();
        return;
    }
    // What counts on the way back is the option and not how the bar was before, so a change made
    // in full screen takes effect now.
    m_statusBar->setVisible(option(EnvironmentOption::ShowStatusBar));
    showNormal();
}

// Does the whole way back itself and does not count on the action to do it, so full screen can be
// left even when the table has no action 175.
void AmbrelWindow::exitFullScreenMode()
{
    if (AmbrelAction *action = actionTable().action(175))
        action->setOn(false);
    delete m_fullScreenExit;
    m_statusBar->setVisible(option(EnvironmentOption::ShowStatusBar));
    showNormal();
}

void AmbrelWindow::keyboardMapClicked()
{
    KeyboardMapDialog dialog(this);
    dialog.exec();
}

// Never returns null: without settings the dialog comes back with no pages. The caller may delete
// it before its parent window goes, as viewEnvironmentOptionsDialog does.
EnvironmentOptionsDialog *AmbrelWindow::createOptionsDialog()
{
    auto *dialog = new EnvironmentOptionsDialog(this,
                                                "options-dialog",
                                                Qt::Horizontal,
                                                true,
                                                true,
                                                "Environment/Options Dialog",
                                                QSize(900, 640),
                                                Qt::WindowFlags());
    dialog->setWindowTitle(QStringLiteral("Options"));
    if (!environmentSettings)
        return dialog;
    const QStringList pages = environmentSettings->pages();
    // The environment's own page first, the others in name order; internal values stay out.
    QStringList order;
    if (pages.contains(QStringLiteral("Environment")))
        order << QStringLiteral("Environment");
    // The pages keep the order in which the settings list them. Debug, (Internal), Environment,
    // Projects becomes Environment, Debug, Projects: the first is moved up and the bracketed one
    // is dropped.
    for (const QString &page : pages) {
        if (page != QLatin1String("Environment") && !page.startsWith(QLatin1Char('(')))
            order << page;
    }
    for (const QString &page : order) {
        auto *widget = new EnvironmentPropertyOptionsWidget(dialog->pageStack(),
                                                            page.toLatin1().constData(),
                                                            environmentSettings->pageValues(page),
                                                            page,
                                                            true,
                                                            4);
        dialog->addPage(page, widget, optionsPageIcon(page));
    }
    // This page has a widget of its own in place of the general one. It comes last, and only if
    // the option exists.
    if (PropertyValue *scheme = environmentSettings->option(EnvironmentOption::EditorColorScheme))
        dialog->addPage(QStringLiteral("Colour Scheme"),
                        new EditorColorSchemeOptions(scheme, dialog->pageStack()),
                        optionsPageIcon(QStringLiteral("Colour Scheme")));
    return dialog;
}

// Names as valueByName knows them, of options that take effect at the next start. The list is
// empty here, so the comparison in afterOptionsDialog has nothing to go through.
QStringList AmbrelWindow::restartOptions()
{
    return {};
}

// The options the running environment reads only at start, as they are before the dialog.
void AmbrelWindow::beforeOptionsDialog()
{
    // Emptied before the test for settings, so values from an earlier dialog are not compared
    // after this one.
    m_optionsBeforeDialog.clear();
    if (!environmentSettings)
        return;
    for (const QString &name : restartOptions()) {
        if (const PropertyValue *value = environmentSettings->valueByName(name))
            m_optionsBeforeDialog.insert(name, value->value());
    }
}

// The options are written; one read only at start that changed asks for a restart.
void AmbrelWindow::afterOptionsDialog()
{
    saveSettings();
    if (!environmentSettings)
        return;
    for (auto it = m_optionsBeforeDialog.cbegin(); it != m_optionsBeforeDialog.cend(); ++it) {
        const PropertyValue *value = environmentSettings->valueByName(it.key());
        // Compares with the value from before the dialog, so an option changed and then set back
        // asks for nothing. The mark is only ever set here; toolOptionsClicked clears it before
        // the dialog.
        if (value && value->value() != it.value())
            m_restartRequired = true;
    }
}

void AmbrelWindow::viewEditorProperties()
{
    viewEnvironmentOptionsDialog(QStringLiteral("Text Editor"));
}

void AmbrelWindow::viewEnvironmentOptionsDialog(const QString &page)
{
    // The pointer deletes the dialog when it closes. The window is its parent and would otherwise
    // keep each dialog opened until it is itself destroyed.
    std::unique_ptr<EnvironmentOptionsDialog> dialog(createOptionsDialog());
    dialog->setWindowIcon(QIcon());
    dialog->showPage(page);
    dialog->exec();
}

// The order matters: the mark is cleared, the old values are noted, the dialog runs, and then the
// options are saved and compared. The options stay saved even when the user declines the restart.
void AmbrelWindow::toolOptionsClicked()
{
    m_restartRequired = false;
    beforeOptionsDialog();
    viewEnvironmentOptionsDialog(QStringLiteral("Environment"));
    afterOptionsDialog();
    if (!m_restartRequired)
        return;
    const QString title = QString::fromLatin1(productTitle());
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            this,
            QString(),
            QStringLiteral("Restart Required"),
            QStringLiteral("<p>") + title
                    + QStringLiteral(" needs to be restarted in order for the setting changes to "
                                     "take effect.</p><p>Do you want to restart now?</p>"),
            AmbrelDialog::Yes,
            AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape);
    // Only the low byte of the answer is compared with Yes. The solution is asked to close after a
    // Yes and not before, and if it does not close, the restart is dropped with the window still
    // in use.
    if ((answer & 0xff) != AmbrelDialog::Yes || !closeSolution(QStringLiteral("Restarting")))
        return;
    // Written a second time, because afterOptionsDialog saved before the solution was closed.
    saveSettings();
    // Both marks are set before quit, so whatever runs as the event loop ends already finds them.
    m_restartRequested = true;
    m_exitRequested = true;
    QApplication::quit();
}

// The tool buttons must exist by now, as they are found by object name. Each table entry ties a
// button to the member that keeps its menu and to the method that fills it when it opens.
void AmbrelWindow::attachStepMenus()
{
    const struct
    {
        const char *button;
        QMenu **menu;
        void (AmbrelWindow::*fill)();
    } menus[] = {{"Undo_action_button", &m_undoMenu, &AmbrelWindow::undoMenuAboutToShow},
                 {"Redo_action_button", &m_redoMenu, &AmbrelWindow::redoMenuAboutToShow}};
    for (const auto &entry : menus) {
        auto *button = findChild<QToolButton *>(QLatin1String(entry.button));
        if (!button)
            continue;
        // The step lists close their menu after a pick, which they do for the compat menus.
        *entry.menu = new Q3PopupMenu(button);
        connect(*entry.menu, &QMenu::aboutToShow, this, entry.fill);
        button->setMenu(*entry.menu);
        // With this mode a click on the button still runs its own action, and only the arrow
        // beside it opens the list of steps.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// Needs the menu bar's View menu, which is found by object name; without it neither submenu is
// made. Both start empty and are filled each time they open.
void AmbrelWindow::attachToolbarMenu()
{
    auto *viewMenu = menuBar()->findChild<QMenu *>(QStringLiteral("ViewMenu"));
    if (!viewMenu)
        return;
    m_toolbarMenu = new QMenu(tr("Tool &Bars"), this);
    m_toolbarMenu->setObjectName(QStringLiteral("ToolbarMenu"));
    connect(m_toolbarMenu, &QMenu::aboutToShow, this, &AmbrelWindow::toolbarMenuAboutToShow);
    viewMenu->addMenu(m_toolbarMenu);
    m_logMenu = new QMenu(tr("&Log"), this);
    m_logMenu->setObjectName(QStringLiteral("LogMenu"));
    connect(m_logMenu, &QMenu::aboutToShow, this, &AmbrelWindow::logMenuAboutToShow);
    viewMenu->addMenu(m_logMenu);
}

void AmbrelWindow::logMenuAboutToShow()
{
    if (!m_logMenu || !m_outputWindow)
        return;
    m_logMenu->clear();
    const QStringList panes = m_outputWindow->paneNames();
    // The id is the pane's position and also the item's position in the menu, and
    // logWindowSelected relies on the two being equal. A separator or another item before the
    // panes would shift them.
    for (int id = 0; id < panes.size(); ++id) {
        QAction *item = m_logMenu->addAction(panes.at(id));
        item->setCheckable(true);
        item->setChecked(m_outputWindow->isCurrentPane(panes.at(id)));
        connect(item, &QAction::triggered, this, [this, id] { logWindowSelected(id); });
    }
}

void AmbrelWindow::logWindowSelected(int id)
{
    if (!m_logMenu || !m_outputWindow)
        return;
    const QList<QAction *> items = m_logMenu->actions();
    // The id belongs to the menu as it was last filled, so it is checked against the items there
    // now.
    if (id < 0 || id >= items.size())
        return;
    // The item's text is the pane's name unchanged, with any ampersand such as the one in
    // "&Transcript", and showPane is given it in that form.
    m_outputWindow->showPane(items.at(id)->text());
    showWindow(m_outputWindow);
}

void AmbrelWindow::undoMenuAboutToShow()
{
    fillStepMenu(m_undoMenu, true);
}

void AmbrelWindow::redoMenuAboutToShow()
{
    fillStepMenu(m_redoMenu, false);
}

// Row 0 holds the first step of the list and the rest follow in the list's order, which lets
// undoMultiple and redoMultiple turn a row into a number of steps.
void AmbrelWindow::fillStepMenu(QMenu *menu, bool undo)
{
    CodeEdit *editor = currentCodeEdit(1);
    if (!editor || !menu)
        return;
    menu->clear();
    auto *widget = new QUndoWidget(menu, undo ? QStringLiteral("Undo") : QStringLiteral("Redo"));
    // A missing step still gets an empty row. Leaving it out would move the rows below it up, and
    // a pick there would then take back too few steps.
    for (CodeEditTransaction *step : undo ? editor->undoList() : editor->redoList())
        widget->listBox->insertItem(step ? step->description() : QString());
    menu->addAction(new QTx::SingleWidgetAction(widget, menu));
    // The signal has more than one form, so qOverload picks the one that carries the row number.
    connect(widget->listBox,
            qOverload<int>(&Q3ListBox::selected),
            this,
            undo ? &AmbrelWindow::undoMultiple : &AmbrelWindow::redoMultiple);
}

// The row counts from 0 and is included itself: picking row 0 undoes one step, row 2 undoes three.
// Steps can be undone only in order, so a pick takes all the steps above it along.
void AmbrelWindow::undoMultiple(int row)
{
    CodeEdit *editor = currentCodeEdit(1);
    if (!editor || row < 0)
        return;
    for (int i = 0; i <= row; ++i)
        editor->undo();
}

void AmbrelWindow::redoMultiple(int row)
{
    CodeEdit *editor = currentCodeEdit(1);
    if (!editor || row < 0)
        return;
    for (int i = 0; i <= row; ++i)
        editor->redo();
}

// Swaps the actions over to recording: 169 and 173 go off, while 170, 171 and 172 come on. The key
// of 169 moves to 171, so it is not left on an action that is now disabled.
void AmbrelWindow::startRecording()
{
    if (!focusIsCodeEditor())
        return;
    setActionEnabled(169, false);
    setActionEnabled(170, true);
    setActionEnabled(171, true);
    setActionEnabled(173, false);
    setActionEnabled(172, true);
    moveShortcut(169, 171);
    CodeEdit::startRecording();
}

// The reverse of the changes in startRecording, used for both stopping and cancelling. The pause
// action is switched off first, or it would still look pressed at the next recording. If no key
// was moved, the last line does nothing.
void AmbrelWindow::resetRecordingActions()
{
    if (AmbrelAction *pause = actionTable().action(170))
        pause->setOn(false);
    setActionEnabled(169, true);
    setActionEnabled(170, false);
    setActionEnabled(171, false);
    setActionEnabled(173, true);
    setActionEnabled(172, false);
    moveShortcut(171, 169);
}

void AmbrelWindow::stopRecording()
{
    resetRecordingActions();
    CodeEdit::stopRecording();
}

void AmbrelWindow::cancelRecording()
{
    resetRecordingActions();
    CodeEdit::cancelRecording();
}

// The argument is the new state of the pause action. While the focus is outside a code editor, the
// recording is neither paused nor resumed.
void AmbrelWindow::pauseRecording(bool on)
{
    if (!focusIsCodeEditor())
        return;
    if (on)
        CodeEdit::pauseRecording();
    else
        CodeEdit::resumeRecording();
}

void AmbrelWindow::playRecording()
{
    // Recording is started and stopped for the CodeEdit class as a whole, while playing is done by
    // the one editor that has the focus. Without a focus widget the cast gives null and nothing is
    // played.
    if (auto *editor = qobject_cast<CodeEdit *>(QApplication::focusWidget()))
        editor->playKeystrokeMacro();
}
