// The breakpoints window's commands: its toolbar and context menu, the breakpoint dialogs, the
// properties of a breakpoint, ignore counts, and the breakpoints kept with the session.

#include "debugger/debuggerbackend.h"
#include "debugger/debuggerbreakpoint.h"
#include "debugger/views/breakpointdialog.h"
#include "debugger/views/breakpointgroupitem.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/expressionbreakpointdialog.h"
#include "debugger/views/sourcecodebreakpointdialog.h"
#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "foundation/service.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "propertyeditors/pagedialog.h"
#include "widgets/ambrelcomboboxqt4.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/embeddedimages.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QAction>
#include <QCheckBox>
#include <QDomDocument>
#include <QDomElement>
#include <QIcon>
#include <QInputDialog>
#include <QPair>
#include <QSet>
#include <QToolBar>

#include <climits>
#include <initializer_list>
#include <iterator>

namespace {

// One command of the window. createCommands turns each entry into a QAction owned by the window,
// and the toolbar and the context menu both work through that action, so a command's text, picture
// and slot are set in one place.
struct BreakpointCommandEntry
{
    BreakpointWindow::Command command;
    const char *text;
    // A function rather than a pixmap, because the table is a namespace-scope constant and Qt
    // allows no QPixmap before the application object exists. Null means the command has no icon.
    QPixmap *(*picture)();
    void (BreakpointWindow::*slot)();
};

// The order of the entries is free, since createCommands files each action under its Command
// value. Each Command below CommandCount needs an entry, though: a command left out would stay a
// null pointer in m_commands, and updateCommands and the menu code dereference those pointers
// without a check.
const BreakpointCommandEntry breakpointCommandTable[] = {
        {BreakpointWindow::NewGroupCommand,
         "New Breakpoint Group...",
         handPixmap,
         &BreakpointWindow::newBreakpointGroup},
        {BreakpointWindow::DeleteGroupCommand,
         "Delete Breakpoint Group",
         nullptr,
         &BreakpointWindow::deleteBreakpointGroup},
        {BreakpointWindow::EnableAllCommand,
         "Enable All Breakpoints",
         switchOnPixmap,
         &BreakpointWindow::enableAllBreakpoints},
        {BreakpointWindow::DisableAllCommand,
         "Disable All Breakpoints",
         switchOffPixmap,
         &BreakpointWindow::disableAllBreakpoints},
        {BreakpointWindow::DeleteAllCommand,
         "Delete All Breakpoints",
         crossedOutPixmap,
         &BreakpointWindow::deleteAllBreakpoints},
        {BreakpointWindow::EnableGroupCommand,
         "Enable Breakpoint Group",
         nullptr,
         &BreakpointWindow::enableBreakpointGroup},
        {BreakpointWindow::DisableGroupCommand,
         "Disable Breakpoint Group",
         nullptr,
         &BreakpointWindow::disableBreakpointGroup},
        {BreakpointWindow::ToggleEnableCommand,
         "Toggle Breakpoint Enable",
         disabledBreakpointPixmap,
         &BreakpointWindow::toggleBreakpointEnable},
        {BreakpointWindow::NewSourceCodeCommand,
         "New Source Code Breakpoint...",
         breakpointPixmap,
         qOverload<>(&BreakpointWindow::newSourceCodeBreakpoint)},
        {BreakpointWindow::NewFunctionCommand,
         "New Function Breakpoint...",
         symbolMethodPixmap,
         &BreakpointWindow::newFunctionBreakpoint},
        {BreakpointWindow::NewDataCommand,
         "New Data Breakpoint...",
         symbolFieldPixmap,
         &BreakpointWindow::newDataBreakpoint},
        {BreakpointWindow::DeleteCommand, "Delete", redCrossPixmap, &BreakpointWindow::del},
        {BreakpointWindow::PropertiesCommand,
         "Pr&operties",
         editPropertiesPixmap,
         &BreakpointWindow::breakpointProperties},
};

// The rows of a breakpoint's properties, in their order.
enum BreakpointProperty {
    FileProperty,
    LineProperty,
    IgnoreCountProperty,
    UseHardwareProperty,
    HardwareOptionProperty,
    ExpressionProperty,
    TriggerTypeProperty,
    ActionProperty,
    // The last position below NumberProperty, so its class is not made read-only. No branch of
    // setBreakpointProperty matches its name, so text entered for it changes no field of the row.
    PlacedInHardwareProperty,
    // createCommands makes this property and those after it read-only by comparing positions. A
    // new property that the user may edit therefore belongs before this one.
    NumberProperty,
    KindProperty,
    HitCountProperty,
    MessageProperty
};

// The fixed texts and the value type of one property row. The name does double duty: it names the
// PropertyClass, and setBreakpointProperty compares against it to find the field to write.
struct BreakpointPropertyEntry
{
    const char *name;
    const char *group;
    const char *shortText;
    const char *longText;
    int type;
};

// The entries must stand in the order of BreakpointProperty. createCommands stores the class made
// from entry n at m_propertyClasses[n], while breakpointPropertyValues looks it up by enum value,
// so a swapped pair would show one property's value under another's name. A new property needs an
// enum value, an entry here and a larger array in the header.
const BreakpointPropertyEntry breakpointPropertyTable[] = {
        {"breakpoint_file",
         "Location",
         "File",
         "The source file the breakpoint is in.",
         PropertyClass::Location},
        {"breakpoint_line",
         "Location",
         "Line",
         "The line of the source file the breakpoint is at.",
         PropertyClass::String},
        {"breakpoint_ignore_count",
         "Breakpoint Options",
         "Ignore Count",
         "How many hits the debugger ignores before it stops.",
         PropertyClass::Integer},
        {"breakpoint_use_hardware",
         "Breakpoint Options",
         "Use Hardware",
         "Whether the target's hardware places the breakpoint.",
         PropertyClass::Boolean},
        {"breakpoint_hardware_option",
         "Breakpoint Options",
         "Hardware Option",
         "How the hardware breakpoint is placed.",
         PropertyClass::Enumeration},
        {"breakpoint_expression",
         "Location",
         "Expression",
         "The function, data or address the breakpoint is set on.",
         PropertyClass::String},
        {"breakpoint_trigger_type",
         "Breakpoint Options",
         "Trigger Type",
         "The access that triggers a data breakpoint.",
         PropertyClass::Enumeration},
        {"breakpoint_action",
         "Breakpoint Options",
         "Action",
         "What the debugger does when the breakpoint is hit.",
         PropertyClass::Enumeration},
        {"breakpoint_placed_in_hardware",
         "Debugger",
         "Placed In Hardware",
         "Whether the debugger placed the breakpoint in hardware.",
         PropertyClass::Boolean},
        {"breakpoint_number",
         "Debugger",
         "Number",
         "The debugger's number for the breakpoint.",
         PropertyClass::String},
        {"breakpoint_kind",
         "Debugger",
         "Kind",
         "The kind of breakpoint, as the debugger names it.",
         PropertyClass::String},
        {"breakpoint_hit_count",
         "Debugger",
         "Hit Count",
         "How often the breakpoint was hit.",
         PropertyClass::String},
        {"breakpoint_message",
         "Debugger",
         "Message",
         "Why the debugger could not place the breakpoint.",
         PropertyClass::String},
};

// The display form of a boolean property. setBreakpointProperty reads it back by comparing with
// exactly "Yes", so the two must change together.
QString yesNo(bool on)
{
    return on ? QStringLiteral("Yes") : QStringLiteral("No");
}

// "Default" is how the dialogs and properties show the back end's own trigger type.
QString storedTriggerType(const QString &shown)
{
    // The reverse step is in breakpointPropertyValues, which shows an empty trigger type as
    // "Default". A row therefore holds either an empty string or a name to be matched in the
    // trigger type list.
    return shown == QLatin1String("Default") ? QString() : shown;
}

// A line or count typed by the user: a decimal number, 0 for anything else.
int decimalText(const QString &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    // The value is parsed as unsigned and then checked against INT_MAX so that the cast to int
    // cannot turn negative. " 42 " gives 42; "-1" and "12a" fail to parse and give 0; "3000000000"
    // parses as a uint but exceeds 2147483647 and gives 0 as well.
    return ok && value <= uint(INT_MAX) ? int(value) : 0;
}

// Tells the row types apart without a dynamic_cast. Code that walks the list relies on this test,
// or on isGroupItem, before it uses a static_cast item. Null is accepted and gives false.
bool isBreakpointItem(const Q3ListViewItem *item)
{
    return item && item->rtti() == 0x4000;
}

// The counterpart for group rows. It is also true for the group of exceptions, so code that must
// leave that group alone tests exceptionGroup as well.
bool isGroupItem(const Q3ListViewItem *item)
{
    return item && item->rtti() == 0x4001;
}

// These three element names are shared by save and load. Load looks elements up by these names and
// passes over others, so after a change here the entries of sessions already saved would be
// skipped without a message.
const QString groupElement = QStringLiteral("Group");
const QString breakpointElement = QStringLiteral("Breakpoint");
const QString exceptionElement = QStringLiteral("Exception");

} // namespace

// Writes one edited property into the row's fields and does no more: neither the location text nor
// the back end changes here. breakpointProperties calls replaceBreakpoint once its dialog has
// closed, which makes the collected edits take effect together.
void BreakpointListItem::setBreakpointProperty(const PropertyClass *propertyClass,
                                               const QString &text)
{
    // A null class gives an empty name, which matches none of the branches, so the call changes
    // nothing. The same holds for the properties the debugger reports, such as the number or the
    // hit count.
    const QString name = propertyClass ? propertyClass->name() : QString();
    if (name == QLatin1String("breakpoint_file"))
        file = Path(text);
    else if (name == QLatin1String("breakpoint_line"))
        line = decimalText(text);
    else if (name == QLatin1String("breakpoint_ignore_count"))
        ignoreCount = decimalText(text);
    else if (name == QLatin1String("breakpoint_use_hardware"))
        hardware = text == QLatin1String("Yes");
    else if (name == QLatin1String("breakpoint_hardware_option"))
        hardwareOption = text;
    else if (name == QLatin1String("breakpoint_expression"))
        expression = text;
    else if (name == QLatin1String("breakpoint_trigger_type"))
        triggerType = storedTriggerType(text);
    else if (name == QLatin1String("breakpoint_action"))
        action = text;
}

// Builds the actions, the toolbar and the property classes. m_list must exist already, because its
// signals are connected here and the closing updateCommands call looks at the selection.
void BreakpointWindow::createCommands()
{
    for (const BreakpointCommandEntry &entry : breakpointCommandTable) {
        auto *action = new QAction(QString::fromLatin1(entry.text), this);
        if (entry.picture)
            action->setIcon(EmbeddedImages::deferredIcon(entry.picture));
        connect(action, &QAction::triggered, this, entry.slot);
        m_commands[entry.command] = action;
    }
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("breakpoint-toolbar"));
    m_toolBar->setIconSize(QSize(16, 16));
    for (Command command : {NewSourceCodeCommand, NewFunctionCommand, NewDataCommand})
        m_toolBar->addAction(m_commands[command]);
    m_toolBar->addSeparator();
    for (Command command : {DeleteCommand, ToggleEnableCommand})
        m_toolBar->addAction(m_commands[command]);
    m_toolBar->addSeparator();
    for (Command command : {EnableAllCommand, DisableAllCommand, DeleteAllCommand})
        m_toolBar->addAction(m_commands[command]);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_commands[NewGroupCommand]);
    m_toolBar->addAction(m_commands[PropertiesCommand]);

    // The classes are made once and kept for the life of the window. Each call of
    // breakpointPropertyValues reuses them and only exchanges their lists of choices.
    for (int index = 0; index < int(std::size(breakpointPropertyTable)); ++index) {
        const BreakpointPropertyEntry &entry = breakpointPropertyTable[index];
        auto made = std::make_unique<PropertyClass>(QString::fromLatin1(entry.name),
                                                    QString::fromLatin1(entry.group),
                                                    QString::fromLatin1(entry.shortText),
                                                    QString::fromLatin1(entry.longText),
                                                    QString(),
                                                    QStringLiteral("Breakpoint"),
                                                    entry.type);
        // The table position serves as display order, as array index and as the test for
        // read-only. Entry 8, placed in hardware, stays editable, while entries 9 to 12, number to
        // message, become read-only.
        made->setOrder(index);
        made->setReadOnly(index >= NumberProperty);
        m_propertyClasses[size_t(index)] = std::move(made);
    }
    connect(m_list,
            qOverload<>(&Q3ListView::selectionChanged),
            this,
            &BreakpointWindow::updateCommands);
    // Both signals are needed because the selected row and the current row are separate things in
    // a Q3ListView, and either can change without the other. Both lead to the same cheap refresh.
    connect(m_list, &Q3ListView::currentChanged, this, &BreakpointWindow::updateCommands);
    // No signal has arrived yet, so this call sets the first enabled states. It must come after
    // the loop that fills m_commands.
    updateCommands();
}

// Works from the selection alone. Toggling fits any breakpoint row, exceptions included, whereas
// deleting and properties need a row the user made. The group of exceptions can be enabled and
// disabled but not deleted. Commands not named here keep their enabled state.
void BreakpointWindow::updateCommands()
{
    BreakpointListItem *row = selectedBreakpoint();
    BreakpointGroupItem *group = selectedGroup();
    const bool userRow = row && row->userBreakpoint;
    m_commands[ToggleEnableCommand]->setEnabled(row != nullptr);
    m_commands[DeleteCommand]->setEnabled(userRow);
    m_commands[PropertiesCommand]->setEnabled(userRow);
    m_commands[EnableGroupCommand]->setEnabled(group != nullptr);
    m_commands[DisableGroupCommand]->setEnabled(group != nullptr);
    m_commands[DeleteGroupCommand]->setEnabled(group && !group->exceptionGroup);
}

void BreakpointWindow::contextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int)
{
    // The menu lives on the stack, and exec returns only after it has closed, so the entries
    // created for it go with it at the end of the call. It is empty, and not shown, for an item
    // that is neither a group nor a breakpoint.
    AmbrelPopupMenu menu(this);
    fillContextMenu(menu, item);
    if (!menu.actions().isEmpty())
        menu.exec(pos);
}

// The item decides which entries appear, but the enabled states and the slots go by the selected
// row. The two agree only when the item passed in is also the selected one.
void BreakpointWindow::fillContextMenu(QMenu &entries, Q3ListViewItem *item)
{
    // Must come first, since addCommands copies the enabled states as they are at that moment.
    updateCommands();
    // For entries that exist only in this menu and have no Command value. They are connected
    // straight to the slot. The action is returned so that the caller can add an icon or disable
    // it.
    const auto add = [&](const QString &text, void (BreakpointWindow::*slot)()) {
        QAction *action = entries.addAction(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Adds a separate menu entry for each command instead of the shared action itself. Choosing
    // the entry triggers the shared action, so the slot is still connected in one place, in
    // createCommands.
    const auto addCommands = [&](std::initializer_list<Command> commands) {
        for (Command command : commands) {
            QAction *action
                    = entries.addAction(m_commands[command]->icon(), m_commands[command]->text());
            action->setEnabled(m_commands[command]->isEnabled());
            connect(action, &QAction::triggered, m_commands[command], &QAction::trigger);
        }
    };
    if (!item) {
        addCommands({NewGroupCommand});
        entries.addSeparator();
        addCommands({EnableAllCommand, DisableAllCommand, DeleteAllCommand});
    } else if (isGroupItem(item)) {
        addCommands({EnableGroupCommand, DisableGroupCommand});
        // The group of exceptions stops at enabling and disabling. It cannot become the active
        // group, where new breakpoints go, and it cannot be deleted.
        if (!static_cast<BreakpointGroupItem *>(item)->exceptionGroup) {
            entries.addSeparator();
            add(QStringLiteral("Set as &Active Group"),
                qOverload<>(&BreakpointWindow::setActiveGroup));
            entries.addSeparator();
            addCommands({NewGroupCommand, DeleteGroupCommand});
            entries.addSeparator();
            addCommands({EnableAllCommand, DisableAllCommand, DeleteAllCommand});
        }
    } else if (isBreakpointItem(item)) {
        auto *row = static_cast<BreakpointListItem *>(item);
        addCommands({ToggleEnableCommand});
        if (row->userBreakpoint) {
            entries.addSeparator();
            addCommands({DeleteCommand});
            entries.addSeparator();
            // A non-empty expression marks a function or data breakpoint, which has no source
            // position to go to.
            if (row->expression.isEmpty()) {
                add(QStringLiteral("Go To Source Code"), &BreakpointWindow::goToSource)
                        ->setIcon(QIcon(*gotoDocumentPixmap()));
                entries.addSeparator();
            }
            addCommands({NewGroupCommand});
            entries.addSeparator();
            addCommands({NewSourceCodeCommand, NewFunctionCommand, NewDataCommand});
            entries.addSeparator();
            add(QStringLiteral("Edit Breakpoint"), qOverload<>(&BreakpointWindow::editBreakpoint))
                    ->setEnabled(backEnd() != nullptr);
            add(QStringLiteral("Set Ignore Count"), &BreakpointWindow::setIgnoreCount);
            if (row->ignoreCount != 0)
                add(QStringLiteral("Reset Ignore Count"), &BreakpointWindow::resetIgnoreCount);
            entries.addSeparator();
            addCommands({PropertiesCommand});
        }
    }
}

// The result must be handed to releaseExecutableSymbols when the dialog is done. It is false, with
// nothing loaded, in debug states 2 and 3, without a back end, and without an active project that
// has an element. The dialogs open in those cases too. Calls must not be nested, because a single
// path is remembered.
bool BreakpointWindow::loadExecutableSymbols()
{
    DebuggerBackEnd *debugger = backEnd();
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    const int state = main.debugState();
    if (state == 2 || state == 3 || !debugger)
        return false;
    ProjectWindow *projects = ProjectWindow::instance();
    ProjectItem *active = projects ? projects->getActiveProjectItem() : nullptr;
    ProjectSystem *system = ProjectSystem::instance();
    if (!active || !active->element() || !system)
        return false;
    const Path executable(system->debugExecutable(active->element(), main.buildConfiguration()));
    debugger->loadSymbols(executable, 0);
    // Kept so that the release unloads this same file, even if the active project or the build
    // configuration would by then give another path.
    m_browsedExecutable = executable;
    return true;
}

// Unloads only what the matching loadExecutableSymbols call loaded; with false, the symbols of a
// running session stay untouched. The remembered path is cleared even if the back end has gone in
// the meantime.
void BreakpointWindow::releaseExecutableSymbols(bool loaded)
{
    if (!loaded)
        return;
    if (DebuggerBackEnd *debugger = backEnd())
        debugger->unloadSymbols(m_browsedExecutable);
    m_browsedExecutable = Path();
}

// Copies the fields that both kinds of dialog share through their base class. It changes the row's
// data only, so callers follow it with addDialogBreakpoint or replaceBreakpoint.
void BreakpointWindow::takeCommonFields(BreakpointListItem *row,
                                        const BreakpointDialog &dialog) const
{
    row->hardware = dialog.hardwareCheck()->isChecked();
    row->hardwareOption = dialog.optionCombo()->currentText();
    row->action = dialog.actionCombo()->currentText();
}

// Last step for a new row, after all fields are filled in: changeState may place the breakpoint at
// once, and a field set later would not be part of that placement.
void BreakpointWindow::addDialogBreakpoint(BreakpointListItem *row)
{
    row->updateLocationText();
    changeState(row, BreakpointEnabled);
    showRow(row);
}

// Cancelling, or accepting with an empty expression, adds nothing. The empty case must be refused
// because a non-empty expression is what makes editBreakpoint and the context menu treat a row as
// a function or data breakpoint rather than a source line.
void BreakpointWindow::newExpressionBreakpoint(bool functionBreakpoint)
{
    const bool loaded = loadExecutableSymbols();
    {
        ExpressionBreakpointDialog dialog(this, functionBreakpoint);
        if (dialog.exec() == QDialog::Accepted && !dialog.expressionEdit()->text().isEmpty()) {
            // The empty path and line -1 stand for no source position; the property list shows
            // such a line as blank text.
            BreakpointListItem *row = addBreakpoint(Path(), -1, dialog.expressionEdit()->text());
            takeCommonFields(row, dialog);
            row->functionBreakpoint = functionBreakpoint;
            row->triggerType = storedTriggerType(dialog.triggerTypeCombo()->currentText());
            addDialogBreakpoint(row);
        }
    }
    releaseExecutableSymbols(loaded);
}

void BreakpointWindow::newSourceCodeBreakpoint(const Path &file, int line)
{
    const bool loaded = loadExecutableSymbols();
    {
        SourceCodeBreakpointDialog dialog(this);
        // Line -1 comes from the command without arguments and leaves the dialog's fields as they
        // are. With a real line, the file and line are filled in, as when editBreakpoint finds no
        // breakpoint at an editor position.
        if (line != -1) {
            dialog.fileEdit()->setText(file.toString());
            dialog.lineCombo()->setEditText(QString::number(line));
        }
        if (dialog.exec() == QDialog::Accepted) {
            BreakpointListItem *row = addBreakpoint(Path(dialog.fileEdit()->text()),
                                                    decimalText(dialog.lineCombo()->currentText()),
                                                    QString());
            takeCommonFields(row, dialog);
            addDialogBreakpoint(row);
        }
    }
    afterChange();
    releaseExecutableSymbols(loaded);
}

void BreakpointWindow::newSourceCodeBreakpoint()
{
    newSourceCodeBreakpoint(Path(), -1);
}

void BreakpointWindow::newFunctionBreakpoint()
{
    newExpressionBreakpoint(true);
}

void BreakpointWindow::newDataBreakpoint()
{
    newExpressionBreakpoint(false);
}

// Edits the row in the dialog that fits it, chosen by whether it has an expression. A cancelled
// dialog leaves the row as it was. This overload does not load symbols; the other two wrap it in
// the load and release pair, and the dialog is gone by the time they release.
void BreakpointWindow::editBreakpoint(BreakpointListItem *row)
{
    if (!row)
        return;
    DebuggerMainWindow &main = Service<DebuggerMainWindow>::get();
    if (!row->expression.isEmpty()) {
        ExpressionBreakpointDialog dialog(this, row->functionBreakpoint);
        dialog.expressionEdit()->setText(row->expression);
        // An empty trigger type means the default, so the combo box keeps the choice it opened
        // with.
        if (!row->triggerType.isEmpty())
            dialog.triggerTypeCombo()->setCurrentText(row->triggerType);
        if (!row->action.isEmpty())
            dialog.actionCombo()->setCurrentText(row->action);
        dialog.hardwareCheck()->setChecked(row->hardware);
        if (row->hardware) {
            // actionChanged runs before the stored option is selected, so the option is looked up
            // in whatever list that call leaves behind.
            dialog.actionChanged(row->action);
            dialog.optionCombo()->setCurrentText(row->hardwareOption);
        }
        if (dialog.exec() != QDialog::Accepted)
            return;
        takeCommonFields(row, dialog);
        row->triggerType = storedTriggerType(dialog.triggerTypeCombo()->currentText());
        row->expression = dialog.expressionEdit()->text();
        replaceBreakpoint(row);
        return;
    }
    SourceCodeBreakpointDialog dialog(this);
    // The dialog shows the name debugFileName gives, while the row keeps the local one. Accepting
    // converts back with localFileName, and the two conversions have to stay paired.
    dialog.fileEdit()->setText(main.debugFileName(row->file).toString());
    if (Q3ListViewItem *first = dialog.list()->firstChild())
        dialog.list()->setSelected(first, true);
    const QString lineText = QString::number(row->line);
    // A line that is in the combo box is selected there. A line that is not, for instance one the
    // dialog does not offer for this file, is put in as typed text, so that accepting without a
    // change still returns the same number.
    const int lineIndex = dialog.lineCombo()->findText(lineText);
    if (lineIndex >= 0)
        dialog.lineCombo()->setCurrentIndex(lineIndex);
    else
        dialog.lineCombo()->setEditText(lineText);
    if (!row->action.isEmpty())
        dialog.actionCombo()->setCurrentText(row->action);
    dialog.hardwareCheck()->setChecked(row->hardware);
    if (row->hardware) {
        dialog.actionChanged(row->action);
        for (int index = 0; index < dialog.optionCombo()->count(); ++index) {
            if (dialog.optionCombo()->itemText(index) == row->hardwareOption)
                dialog.optionCombo()->setCurrentIndex(index);
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    row->file = main.localFileName(Path(dialog.fileEdit()->text()));
    row->line = decimalText(dialog.lineCombo()->currentText());
    takeCommonFields(row, dialog);
    replaceBreakpoint(row);
}

void BreakpointWindow::editBreakpoint()
{
    BreakpointListItem *row = selectedBreakpoint();
    if (!row)
        return;
    const bool loaded = loadExecutableSymbols();
    editBreakpoint(row);
    releaseExecutableSymbols(loaded);
}

// Edits the breakpoint at this position if there is one, and otherwise offers to create it. The
// second case leaves the symbols to newSourceCodeBreakpoint, which loads and releases them itself.
void BreakpointWindow::editBreakpoint(const Path &filename, int lineNumber)
{
    if (BreakpointListItem *row = find(filename, lineNumber)) {
        const bool loaded = loadExecutableSymbols();
        editBreakpoint(row);
        releaseExecutableSymbols(loaded);
        return;
    }
    newSourceCodeBreakpoint(filename, lineNumber);
}

// Expects the row's fields to hold the new values already. A row the back end has placed is not
// altered there: a copy with the new values is placed, and the old row is withdrawn. Otherwise the
// same row is kept and applied again. Both branches apply the enabled state. Callers make this
// their last use of the row, since it may have been removed on return.
void BreakpointWindow::replaceBreakpoint(BreakpointListItem *row)
{
    DebuggerBackEnd *debugger = backEnd();
    if (debugging() && row->placementIn(debugger)) {
        // Created under the same parent, so the breakpoint stays in its group. Each user-editable
        // field must be copied below; one that is forgotten would be lost whenever a breakpoint is
        // edited during a session. Placement results are not copied, as they belong to the old
        // row.
        auto *copy = new BreakpointListItem(row->parent(), true);
        copy->ignoreCount = row->ignoreCount;
        copy->file = row->file;
        copy->line = row->line;
        copy->hardware = row->hardware;
        copy->functionBreakpoint = row->functionBreakpoint;
        copy->expression = row->expression;
        copy->action = row->action;
        copy->triggerType = row->triggerType;
        copy->hardwareOption = row->hardwareOption;
        copy->updateLocationText();
        showRow(copy);
        changeState(copy, BreakpointEnabled);
        // applyState rather than changeState, because the signal for this file and line went out
        // with the copy; the edited row holds the same position.
        applyState(row, BreakpointRemoved);
    } else {
        emit sourceBreakpointStateChanged(row->file, row->line);
        applyState(row, BreakpointEnabled);
    }
    applyAll();
}

// Adds nothing for a null row or for one the user did not make, such as an exception.
void BreakpointWindow::breakpointPropertyValues(BreakpointListItem *row, PropertyValueList &values)
{
    if (!row || !row->userBreakpoint)
        return;
    DebuggerBackEnd *debugger = backEnd();
    QStringList options;
    QStringList triggerTypes{QStringLiteral("Default")};
    QStringList actions;
    if (debugger) {
        debugger->hardwareBreakpointOptions(QString(), options);
        // Collected in a list of its own and then appended, so that "Default" stays the first
        // choice.
        QStringList more;
        debugger->breakpointTriggerTypes(more);
        triggerTypes += more;
        debugger->breakpointActions(actions);
    }
    // The classes are shared by all breakpoints, so their choices are set anew on each call,
    // before any value refers to them. Without a back end, the options and actions are empty and
    // only "Default" is left as a trigger type.
    m_propertyClasses[HardwareOptionProperty]->setEnumerations(options);
    m_propertyClasses[TriggerTypeProperty]->setEnumerations(triggerTypes);
    m_propertyClasses[ActionProperty]->setEnumerations(actions);

    const auto add = [&](BreakpointProperty property, const QString &text, bool readOnly) {
        auto *value = new BreakpointPropertyValue(
                row, m_propertyClasses[size_t(property)].get(), text, readOnly);
        // A value the list refuses is still owned here and must be deleted; an accepted one is
        // left to the list.
        if (!values.appendUnique(value))
            delete value;
    };
    add(FileProperty, row->file.toString(), false);
    add(LineProperty, row->line == -1 ? QString() : QString::number(row->line), false);
    add(IgnoreCountProperty, QString::number(row->ignoreCount), false);
    add(UseHardwareProperty, yesNo(row->hardware), false);
    add(HardwareOptionProperty, row->hardwareOption, false);
    add(ExpressionProperty, row->expression, false);
    add(TriggerTypeProperty,
        row->triggerType.isEmpty() ? QStringLiteral("Default") : row->triggerType,
        false);
    add(ActionProperty, row->action, false);
    // Offered for editing, but the back end decides: the row's setter ignores this class.
    add(PlacedInHardwareProperty, yesNo(row->placedInHardware), false);
    // The debugger's own rows appear only once it has resolved the breakpoint. Otherwise the
    // stored message is shown, if there is one; a row that was never placed and has no message
    // gets neither.
    DebuggerBreakpoint *placed = row->placementIn(debugger);
    if (placed && placed->resolved()) {
        add(NumberProperty, QString::number(placed->number()), true);
        add(KindProperty, placed->kindText(), true);
        add(HitCountProperty, QString::number(placed->hitCount()), true);
    } else if (!row->message.isEmpty()) {
        add(MessageProperty, row->message, true);
    }
}

void BreakpointWindow::breakpointProperties()
{
    BreakpointListItem *row = selectedBreakpoint();
    if (!row || !row->userBreakpoint)
        return;
    // Declared outside the dialog's block because the dialog works on this list through a pointer,
    // so the list has to outlive it.
    PropertyValueList values;
    breakpointPropertyValues(row, values);
    QWidget *owner = Service<MainWindowInterface>::get().window();
    {
        SimplePropertiesDialog dialog(
                QStringLiteral("Set breakpoint properties"), owner ? owner : this, &values);
        dialog.setWindowTitle(QStringLiteral("Breakpoint Properties"));
        dialog.exec();
    }
    // Runs after the dialog has been destroyed, since the row its values refer to may be removed
    // here.
    replaceBreakpoint(row);
}

void BreakpointWindow::setIgnoreCount()
{
    BreakpointListItem *row = selectedBreakpoint();
    if (!row)
        return;
    bool ok = false;
    // The range starts at 0, so a negative count cannot be entered. The ok flag, not the number,
    // tells a cancelled dialog from an accepted one, because 0 is a valid count.
    const int count = QInputDialog::getInt(this,
                                           QStringLiteral("Breakpoint"),
                                           QStringLiteral("Ignore Count:"),
                                           row->ignoreCount,
                                           0,
                                           INT_MAX,
                                           1,
                                           &ok);
    if (!ok)
        return;
    row->ignoreCount = count;
    replaceBreakpoint(row);
}

void BreakpointWindow::resetIgnoreCount()
{
    if (BreakpointListItem *row = selectedBreakpoint())
        replaceBreakpoint(row);
}

// Removes the user's groups with their rows and leaves the group of exceptions in the list.
void BreakpointWindow::clear()
{
    for (Q3ListViewItem *group = m_list->firstChild(); group;) {
        // Read before the group is deleted, after which its sibling pointer is gone.
        Q3ListViewItem *next = group->nextSibling();
        if (isGroupItem(group) && !static_cast<BreakpointGroupItem *>(group)->exceptionGroup) {
            // The rows go through the removed state first, which withdraws them from the back end
            // while debugging. Deleting the group straight away would delete its child rows with
            // it and skip that step.
            bulk(group->firstChild(), BreakpointRemoved);
            delete group;
        }
        group = next;
    }
    // Both pointers may refer to groups just deleted.
    m_activeGroupItem = nullptr;
    m_defaultGroupItem = nullptr;
    afterChange();
}

// Writes one element per user group with its breakpoints nested in it, followed by the enabled
// exceptions. Attributes are read back by name in load, so a field added here needs its
// counterpart there.
void BreakpointWindow::save(QDomDocument &document,
                            QDomElement &element,
                            const QString &sessionDirectory)
{
    for (Q3ListViewItem *item = m_list->firstChild(); item; item = item->nextSibling()) {
        auto *group = static_cast<BreakpointGroupItem *>(item);
        // The type test comes first: the cast above is done unchecked, and exceptionGroup may be
        // read only if the item really is a group.
        if (!isGroupItem(item) || group->exceptionGroup)
            continue;
        QDomElement groupNode = document.createElement(groupElement);
        groupNode.setAttribute(QStringLiteral("name"), group->text(0));
        if (group == m_activeGroupItem)
            groupNode.setAttribute(QStringLiteral("active"), 1);
        element.appendChild(groupNode);
        for (Q3ListViewItem *child = group->firstChild(); child; child = child->nextSibling()) {
            if (!isBreakpointItem(child))
                continue;
            auto *row = static_cast<BreakpointListItem *>(child);
            QDomElement node = document.createElement(breakpointElement);
            // Left out for a row without a file, so that load does not build a path from the
            // session's folder alone.
            if (!row->file.isEmpty())
                node.setAttribute(QStringLiteral("file"),
                                  sessionPath(sessionDirectory, row->file.toString()));
            node.setAttribute(QStringLiteral("line"), row->line);
            // Only a disabled row is stored as 0. An unresolved one counts as enabled, so the next
            // session tries to place it again.
            node.setAttribute(QStringLiteral("enabled"), row->state == BreakpointDisabled ? 0 : 1);
            node.setAttribute(QStringLiteral("ignoreCount"), row->ignoreCount);
            node.setAttribute(QStringLiteral("hardware"), row->hardware ? 1 : 0);
            node.setAttribute(QStringLiteral("functionBreakpoint"),
                              row->functionBreakpoint ? 1 : 0);
            node.setAttribute(QStringLiteral("expression"), row->expression);
            node.setAttribute(QStringLiteral("action"), row->action);
            node.setAttribute(QStringLiteral("triggerType"), row->triggerType);
            node.setAttribute(QStringLiteral("hardwareOption"), row->hardwareOption);
            groupNode.appendChild(node);
        }
    }
    // The flag is stored apart from the names so that an empty list chosen by the user differs
    // from exceptions never set up. In the first case load clears the list; in the second it
    // leaves it alone.
    if (m_exceptionsInitialised) {
        element.setAttribute(QStringLiteral("exceptionsSet"), 1);
        for (const QString &name : qAsConst(m_enabledExceptions)) {
            QDomElement node = document.createElement(exceptionElement);
            node.setAttribute(QStringLiteral("name"), name);
            element.appendChild(node);
        }
    }
}

// Adds to what the window holds and clears nothing. It works in stages: all rows are built, then
// the editors are told, then states are applied, and last the back end is brought in line. A null
// element changes nothing.
void BreakpointWindow::load(QDomDocument &,
                            const QDomElement &element,
                            const QString &sessionDirectory)
{
    if (element.isNull())
        return;
    BreakpointGroupItem *active = nullptr;
    QList<QPair<BreakpointListItem *, BreakpointState>> loaded;
    for (QDomElement groupNode = element.firstChildElement(groupElement); !groupNode.isNull();
         groupNode = groupNode.nextSiblingElement(groupElement)) {
        BreakpointGroupItem *group = createGroup(groupNode.attribute(QStringLiteral("name")));
        // A saved name can lead createGroup to the group of exceptions; breakpoints stored under
        // it are not loaded, as that group takes no user rows here.
        if (group->exceptionGroup)
            continue;
        if (groupNode.attribute(QStringLiteral("active")) == QLatin1String("1"))
            active = group;
        for (QDomElement node = groupNode.firstChildElement(breakpointElement); !node.isNull();
             node = node.nextSiblingElement(breakpointElement)) {
            auto *row = new BreakpointListItem(group, true);
            const QString file = node.attribute(QStringLiteral("file"));
            if (!file.isEmpty())
                row->file = Path(sessionFilePath(sessionDirectory, file));
            // A missing line becomes -1, no source position, whereas text that is not a number
            // becomes 0. The ignore count is raised to at least 0, so a stored -5 is read as 0.
            row->line = node.attribute(QStringLiteral("line"), QStringLiteral("-1")).toInt();
            row->ignoreCount = qMax(0, node.attribute(QStringLiteral("ignoreCount")).toInt());
            row->hardware = node.attribute(QStringLiteral("hardware")) == QLatin1String("1");
            row->functionBreakpoint
                    = node.attribute(QStringLiteral("functionBreakpoint")) == QLatin1String("1");
            row->expression = node.attribute(QStringLiteral("expression"));
            row->action = node.attribute(QStringLiteral("action"));
            row->triggerType = node.attribute(QStringLiteral("triggerType"));
            row->hardwareOption = node.attribute(QStringLiteral("hardwareOption"));
            row->updateLocationText();
            // Only an explicit "0" disables the row; a missing attribute leaves it enabled.
            const bool enabled = node.attribute(QStringLiteral("enabled")) != QLatin1String("0");
            loaded.append({row, enabled ? BreakpointEnabled : BreakpointDisabled});
        }
    }
    // The open editors hear of each file once (with its first row), not of each row: every
    // signal has them look at all their breakpoints again. Then the states are applied.
    QSet<QString> files;
    // Three rows in one file and one in another give two signals here and four applyState calls
    // below.
    for (const auto &entry : qAsConst(loaded)) {
        const QString file = entry.first->file.toString();
        if (!files.contains(file)) {
            files.insert(file);
            emit sourceBreakpointStateChanged(entry.first->file, entry.first->line);
        }
    }
    // applyState is used because changeState would emit the signal again for each row.
    for (const auto &entry : qAsConst(loaded))
        applyState(entry.first, entry.second);
    if (active)
        setActiveGroup(active);
    // The names replace the current ones instead of adding to them, so exceptions enabled before
    // the load do not remain enabled.
    if (element.attribute(QStringLiteral("exceptionsSet")) == QLatin1String("1")) {
        m_exceptionsInitialised = true;
        m_enabledExceptions.clear();
        for (QDomElement node = element.firstChildElement(exceptionElement); !node.isNull();
             node = node.nextSiblingElement(exceptionElement))
            m_enabledExceptions << node.attribute(QStringLiteral("name"));
        updateExceptions();
    }
    applyAll();
}
