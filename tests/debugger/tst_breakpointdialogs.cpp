/*
 * Drives the breakpoint dialogs, the property list, the context menus and the session storage of a
 * BreakpointWindow. A scripted back end stands in for the debugger, except in the last test, which
 * runs gdb on a compiled program. A test hands whenDialogShown a handler before it calls the
 * command that opens the dialog; the handler fills and closes the dialog, and the test then checks
 * the resulting row or the back end's callLog. The number in DialogsMainWindow::state decides
 * whether the window behaves as in a debug session.
 */
#include "../explorer/explorerfixture.h"
#include "debugger/views/debuggermainwindow.h"
#include "fakedebuggerbackend.h"
#include "menutexts.h"
#include "modaldialogs.h"
#include "testprogram.h"
#include "testregistry.h"

#include "debugger/gdbbackend.h"
#include "debugger/views/breakpointgroupitem.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/expressionbreakpointdialog.h"
#include "debugger/views/sourcecodebreakpointdialog.h"
#include "explorer/projectwindow.h"
#include "foundation/service.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/pagedialog.h"
#include "widgets/ambrelcomboboxqt4.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QDomDocument>
#include <QInputDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The main window as the breakpoint dialogs see it: a debug state, a configuration, and the
// debugger's names for local files (a build folder in place of the local one).
class DialogsMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    // Tests write the field directly: 0 stands for no session, while 2 and 3 make the window treat
    // a session as running.
    int debugState() const override { return state; }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    // Turns "/local/app/main.c" into "/build/app/main.c". A path without "/local/", such as
    // "/elsewhere/lib.c", comes back unchanged. QString::replace works in place, so the text is
    // first copied into a local variable.
    Path debugFileName(const Path &localFile) const override
    {
        QString text = localFile.toString();
        return Path(text.replace(QLatin1String("/local/"), QLatin1String("/build/")));
    }
    // The inverse of debugFileName; a name taken from a dialog goes back through it, so that rows
    // keep the local path. The two must stay exact opposites, or a row edited in a dialog would no
    // longer be found under the file it was set in.
    Path localFileName(const Path &debugFile) const override
    {
        QString text = debugFile.toString();
        return Path(text.replace(QLatin1String("/build/"), QLatin1String("/local/")));
    }

    int state = 0;
};

// Walks the top-level items only and takes column 0, so the result has the order of the list and
// leaves out child rows.
QStringList listTexts(AmbrelListView *list)
{
    QStringList out;
    for (Q3ListViewItem *item = list->firstChild(); item; item = item->nextSibling())
        out << item->text(0);
    return out;
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList out;
    for (int index = 0; index < combo->count(); ++index)
        out << combo->itemText(index);
    return out;
}

QStringList breakpointRows(AmbrelListView *list)
{
    QStringList out;
    for (Q3ListViewItem *group = list->firstChild(); group; group = group->nextSibling()) {
        QString text = group->text(0) + QLatin1Char(':');
        for (Q3ListViewItem *row = group->firstChild(); row; row = row->nextSibling())
            text += QLatin1Char(' ') + row->text(0);
        out << text;
    }
    return out;
}

QString valueText(PropertyValueList &values, const QString &name)
{
    for (PropertyValue *value : values.toList()) {
        if (value->propertyClass()->name() == name)
            return value->value();
    }
    return QStringLiteral("<none>");
}

// Returns null for an unknown name, and the tests dereference the result at once, so the name has
// to be one that the row offers. The pointer comes out of the list and is used only while that
// list is in scope.
PropertyValue *valueOf(PropertyValueList &values, const QString &name)
{
    for (PropertyValue *value : values.toList()) {
        if (value->propertyClass()->name() == name)
            return value;
    }
    return nullptr;
}

// The breakpoint dialogs, the properties of a breakpoint, the window's commands and the
// breakpoints kept with a session, over the fake back end.
class tst_BreakpointDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filterKeepsNamesMatchedFromTheStart_data();
    void filterKeepsNamesMatchedFromTheStart();
    void actionChoosesTheHardwareOptions();
    void newFunctionBreakpointTakesTheDialogsFields();
    void cancelledOrEmptyDialogAddsNothing();
    void editShowsTheDebuggersFileName();
    void replacingAPlacedBreakpointLeavesOneRow();
    void propertyRows();
    void cancelledPropertiesStillReplace();
    void symbolsLoadedOnlyOutsideASession();
    void contextMenuByRowKind();
    void sessionKeepsGroupsAndBreakpoints();
    void dialogsListTheProgramsSymbolsOnGdb();

private:
    // Sets an enabled breakpoint and looks its row up again. With a session state set beforehand
    // the row is also placed in the back end during this call, so tests choose m_main->state first
    // when they need a placed row.
    BreakpointListItem *sourceRow(const QString &file, int line)
    {
        m_window->setBreakpoint(Path(file), line, BreakpointEnabled);
        return m_window->find(Path(file), line);
    }

    // The registrations and the window work with the objects declared above them. Members are
    // destroyed in reverse order, so this order matches the one in cleanup() and has to be kept
    // when a member is added.
    std::unique_ptr<DialogsMainWindow> m_main;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_mainRegistration;
    std::unique_ptr<Service<DebuggerMainWindow>::Registration> m_mainRegistrationDebugger;
    std::unique_ptr<FakeDebuggerBackEnd> m_fake;
    std::unique_ptr<DebuggerBackEndRegistration> m_debugger;
    std::unique_ptr<BreakpointWindow> m_window;
};

} // namespace

void tst_BreakpointDialogs::init()
{
    // One object serves two interfaces, so it is registered once for each. Both registrations and
    // the back end's are in place before the window is constructed, and the window finds its
    // surroundings complete from the start.
    m_main = std::make_unique<DialogsMainWindow>();
    m_mainRegistration = std::make_unique<Service<MainWindowInterface>::Registration>(m_main.get());
    m_mainRegistrationDebugger
            = std::make_unique<Service<DebuggerMainWindow>::Registration>(m_main.get());
    m_fake = std::make_unique<FakeDebuggerBackEnd>();
    // The names differ in the ways the filter has to tell apart: a shared prefix (main,
    // main_loop), another case (Main), and the same letters further inside (domain, board_init).
    m_fake->functionNames
            = QStringList{"main", "main_loop", "Main", "domain", "init_uart", "board_init"};
    m_fake->dataNames = QStringList{"counter", "buffer"};
    m_fake->triggerTypes = QStringList{"Read", "Write", "Execute"};
    m_fake->actions = QStringList{"Break", "Trace"};
    // The entry under the null key answers for a breakpoint that has no action; propertyRows reads
    // "Any" from it. The other keys are the names given in the list of actions.
    m_fake->hardwareOptions.insert(QString(), {"Any"});
    m_fake->hardwareOptions.insert("Break", {"Comparator 0", "Comparator 1"});
    m_fake->hardwareOptions.insert("Trace", {"Trace Unit"});
    // Sources carry the debugger's names, not the local ones, and the line numbers are stored
    // under the same names. Only main.c has lines here.
    m_fake->sources = QStringList{"/build/app/main.c", "/build/app/util.c"};
    m_fake->lines.insert("/build/app/main.c", {10, 12, 15});
    m_debugger = std::make_unique<DebuggerBackEndRegistration>(m_fake.get());
    m_window = std::make_unique<BreakpointWindow>();
}

void tst_BreakpointDialogs::cleanup()
{
    // The window goes first, while the services and the back end it may call still exist. Each
    // registration goes before the object it points to. Some tests have already reset m_window or
    // m_debugger; resetting an empty unique_ptr does nothing.
    m_window.reset();
    m_debugger.reset();
    m_fake.reset();
    m_mainRegistration.reset();
    m_mainRegistrationDebugger.reset();
    m_main.reset();
}

void tst_BreakpointDialogs::filterKeepsNamesMatchedFromTheStart_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("shown");
    // Without a pattern the list stays whole and keeps the back end's order.
    QTest::newRow("none")
            << QString()
            << QStringList{"main", "main_loop", "Main", "domain", "init_uart", "board_init"};
    // "main" is compared from the first character and with case, but the name may go on after it:
    // main_loop stays, while domain and Main drop out.
    QTest::newRow("prefix") << "main" << QStringList{"main", "main_loop"};
    QTest::newRow("blanks around") << "  main " << QStringList{"main", "main_loop"};
    // The star takes up any leading text, also none: it covers "board_" in board_init and nothing
    // at all in init_uart.
    QTest::newRow("star") << "*init" << QStringList{"init_uart", "board_init"};
    QTest::newRow("set") << "[Md]*" << QStringList{"Main", "domain"};
    QTest::newRow("nothing") << "zz" << QStringList();
}

void tst_BreakpointDialogs::filterKeepsNamesMatchedFromTheStart()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, shown);
    // The second argument selects the symbols: true lists the functions, false, as used further
    // down, the data names.
    ExpressionBreakpointDialog dialog(m_window.get(), true);
    QCOMPARE(dialog.windowTitle().contains(QLatin1String("Debugger")), true);
    dialog.expressionEdit()->setText(pattern);
    QCOMPARE(listTexts(dialog.list()), shown);
    // Choosing a symbol puts it into the edit without filtering the list again.
    if (Q3ListViewItem *first = dialog.list()->firstChild()) {
        // With no pattern the first symbol is "main". Filtering again on that text would cut the
        // six names down to two, and the comparison with this copy would fail. The row whose
        // pattern matches nothing has no first item and skips the block.
        const QStringList before = listTexts(dialog.list());
        dialog.list()->setSelected(first, true);
        QCOMPARE(dialog.expressionEdit()->text(), first->text(0));
        QCOMPARE(listTexts(dialog.list()), before);
    }
    // A data breakpoint dialog lists the data symbols.
    ExpressionBreakpointDialog data(m_window.get(), false);
    QCOMPARE(listTexts(data.list()), m_fake->dataNames);
    QCOMPARE(data.objectName(), QStringLiteral("Expression Breakpoint Dialog"));
}

void tst_BreakpointDialogs::actionChoosesTheHardwareOptions()
{
    SourceCodeBreakpointDialog dialog(m_window.get());
    QCOMPARE(dialog.objectName(), QStringLiteral("Source Code Breakpoint Dialog"));
    QCOMPARE(listTexts(dialog.list()), m_fake->sources);
    // The options of the first action fill the combo at the start; both combos follow the box.
    QCOMPARE(comboTexts(dialog.optionCombo()), QStringList({"Comparator 0", "Comparator 1"}));
    // The combos are already filled while they are disabled; the check box changes only whether
    // they can be used.
    QVERIFY(!dialog.actionCombo()->isEnabled());
    QVERIFY(!dialog.optionCombo()->isEnabled());
    dialog.hardwareCheck()->setChecked(true);
    QVERIFY(dialog.actionCombo()->isEnabled());
    QVERIFY(dialog.optionCombo()->isEnabled());
    // The slot is called directly with the action's name. The second call with the same name shows
    // that the options are replaced, not appended: there is still a single "Trace Unit".
    dialog.actionChanged("Trace");
    QCOMPARE(comboTexts(dialog.optionCombo()), QStringList("Trace Unit"));
    dialog.actionChanged("Trace");
    QCOMPARE(comboTexts(dialog.optionCombo()), QStringList("Trace Unit"));
    // Choosing a file offers its lines.
    dialog.list()->setSelected(dialog.list()->firstChild(), true);
    QCOMPARE(dialog.fileEdit()->text(), QStringLiteral("/build/app/main.c"));
    QCOMPARE(comboTexts(dialog.lineCombo()), QStringList({"10", "12", "15"}));
    QCOMPARE(listTexts(dialog.list()), m_fake->sources);
}

void tst_BreakpointDialogs::newFunctionBreakpointTakesTheDialogsFields()
{
    // In a session state the new breakpoint is placed at once, which is what puts the entry
    // checked below into callLog.
    m_main->state = 3;
    // The handler has to be set up before the command, because newFunctionBreakpoint() returns
    // only after the dialog is closed.
    whenDialogShown<ExpressionBreakpointDialog>([](ExpressionBreakpointDialog *dialog) {
        dialog->expressionEdit()->setText("main_loop");
        dialog->hardwareCheck()->setChecked(true);
        dialog->actionCombo()->setCurrentText("Trace");
        // Calling the slot here fills the option combo for Trace whatever signal the combo raises
        // when its text is set by code. The row then takes "Trace Unit" as the current option.
        dialog->actionChanged("Trace");
        dialog->accept();
    });
    m_window->newFunctionBreakpoint();
    // The row's text joins the expression, the action and the option; the last two appear because
    // the hardware box was checked.
    BreakpointListItem *row = m_window->findByText("main_loop - Trace - Trace Unit");
    QVERIFY(row);
    QVERIFY(row->functionBreakpoint);
    QVERIFY(row->hardware);
    QCOMPARE(row->action, QStringLiteral("Trace"));
    QCOMPARE(row->hardwareOption, QStringLiteral("Trace Unit"));
    // "Default" is stored, and passed to the back end, as an empty text.
    QCOMPARE(row->triggerType, QString());
    QCOMPARE(row->state, BreakpointEnabled);
    QVERIFY(row->isSelected());
    QVERIFY(m_fake->callLog.contains(
            "placeExpressionBreakpoint main_loop [] -1 0 1 Trace Trace Unit"));

    whenDialogShown<ExpressionBreakpointDialog>([](ExpressionBreakpointDialog *dialog) {
        dialog->expressionEdit()->setText("counter");
        dialog->triggerTypeCombo()->setCurrentText("Write");
        dialog->accept();
    });
    m_window->newDataBreakpoint();
    // The hardware box stayed unchecked in this dialog, so the row's text is the bare expression.
    // A trigger type other than "Default" is stored under its own name.
    row = m_window->findByText("counter");
    QVERIFY(row);
    QVERIFY(!row->functionBreakpoint);
    QCOMPARE(row->triggerType, QStringLiteral("Write"));
}

void tst_BreakpointDialogs::cancelledOrEmptyDialogAddsNothing()
{
    // Accepting with no expression typed has to be as harmless as cancelling, so this handler
    // accepts at once and the next one rejects a dialog that has a file filled in.
    whenDialogShown<ExpressionBreakpointDialog>(
            [](ExpressionBreakpointDialog *dialog) { dialog->accept(); });
    m_window->newFunctionBreakpoint();
    whenDialogShown<SourceCodeBreakpointDialog>([](SourceCodeBreakpointDialog *dialog) {
        dialog->fileEdit()->setText("/local/app/main.c");
        dialog->reject();
    });
    m_window->newSourceCodeBreakpoint();
    QVERIFY(m_window->rows().isEmpty());

    // A line that is not a number gives line 0.
    whenDialogShown<SourceCodeBreakpointDialog>([](SourceCodeBreakpointDialog *dialog) {
        QCOMPARE(dialog->fileEdit()->text(), QStringLiteral("/local/app/main.c"));
        QCOMPARE(dialog->lineCombo()->currentText(), QStringLiteral("42"));
        dialog->lineCombo()->setEditText("forty");
        dialog->accept();
    });
    m_window->editBreakpoint(Path("/local/app/main.c"), 42);
    QVERIFY(m_window->find(Path("/local/app/main.c"), 0));
}

void tst_BreakpointDialogs::editShowsTheDebuggersFileName()
{
    BreakpointListItem *row = sourceRow("/local/app/main.c", 12);
    // The fields are written straight into the row; the dialog has to pick them up from there,
    // including the second option of the action.
    row->hardware = true;
    row->action = "Break";
    row->hardwareOption = "Comparator 1";
    QStringList seen;
    whenDialogShown<SourceCodeBreakpointDialog>([&seen](SourceCodeBreakpointDialog *dialog) {
        // The values are collected here and compared after the command has returned. The last one
        // is the number of lines offered, 3, which shows that the lines were looked up under the
        // "/build/" name.
        seen << dialog->fileEdit()->text() << dialog->lineCombo()->currentText()
             << dialog->optionCombo()->currentText()
             << QString::number(dialog->lineCombo()->count());
        dialog->lineCombo()->setCurrentText("15");
        dialog->accept();
    });
    m_window->editBreakpoint(Path("/local/app/main.c"), 12);
    QCOMPARE(seen, QStringList({"/build/app/main.c", "12", "Comparator 1", "3"}));
    // The local file is stored again.
    QCOMPARE(row->file, Path("/local/app/main.c"));
    // The row pointer from before the edit is still read here: outside a session the edit changes
    // the existing row. During a session a change can put a new row in its place, as the next test
    // shows.
    QCOMPARE(row->line, 15);
    QCOMPARE(breakpointRows(m_window->listView()),
             QStringList("Breakpoints: main.c, line 15 - Break - Comparator 1"));
}

void tst_BreakpointDialogs::replacingAPlacedBreakpointLeavesOneRow()
{
    // The state has to be set before the row is made, so that the row is placed straight away and
    // has one placement to withdraw later.
    m_main->state = 3;
    BreakpointListItem *row = sourceRow("/local/app/main.c", 12);
    QCOMPARE(row->placements.size(), 1);
    // Drops the calls made for the first placement, so that the log checked at the end starts with
    // the replacement.
    m_fake->callLog.clear();
    m_window->listView()->setSelected(row, true);
    whenDialogShown<QInputDialog>([](QInputDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Breakpoint"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Ignore Count:"));
        // The limit is the largest 32-bit signed integer, so the dialog adds no smaller bound of
        // its own.
        QCOMPARE(dialog->intMaximum(), 2147483647);
        dialog->setIntValue(4);
        dialog->accept();
    });
    // Calls the slot by name through the meta-object system, so renaming it breaks this test at
    // run time, not at compile time. Window and test share a thread, so the call is direct and
    // returns after the dialog is closed.
    QMetaObject::invokeMethod(m_window.get(), "setIgnoreCount");
    const QList<BreakpointListItem *> rows = m_window->rows();
    QCOMPARE(rows.size(), 1);
    // The old pointer is only compared, never dereferenced, since its row has been replaced.
    QVERIFY(rows.first() != row);
    QCOMPARE(rows.first()->ignoreCount, 4);
    QVERIFY(rows.first()->isSelected());
    // The new breakpoint is placed before the old one is removed. In the first entry 4 is the
    // ignore count and 0 the hardware flag; action and option are empty, which leaves the two
    // blanks at the end.
    QCOMPARE(m_fake->callLog.filter("Breakpoint").mid(0, 2),
             QStringList({"placeSourceBreakpoint /build/app/main.c:12 4 0  ",
                          "removeBreakpoint at /build/app/main.c:12"}));
}

void tst_BreakpointDialogs::propertyRows()
{
    BreakpointListItem *row = sourceRow("/local/app/main.c", 12);
    {
        // Each list of values lives in its own block, so it is gone before the state or the back
        // end changes.
        PropertyValueList values;
        m_window->breakpointPropertyValues(row, values);
        // Nine properties belong to every source breakpoint in this test. The later counts build
        // on that: 12 is nine plus three attributes of a resolved placement, 10 is nine plus the
        // message of a pending one.
        QCOMPARE(values.count(), 9u);
        QCOMPARE(valueText(values, "breakpoint_file"), QStringLiteral("/local/app/main.c"));
        QCOMPARE(valueText(values, "breakpoint_line"), QStringLiteral("12"));
        QCOMPARE(valueText(values, "breakpoint_use_hardware"), QStringLiteral("No"));
        QCOMPARE(valueText(values, "breakpoint_trigger_type"), QStringLiteral("Default"));
        // "Default" is put in front of the three trigger types that the back end names.
        QCOMPARE(valueOf(values, "breakpoint_trigger_type")->propertyClass()->enumerations(),
                 QStringList({"Default", "Read", "Write", "Execute"}));
        QCOMPARE(valueOf(values, "breakpoint_hardware_option")->propertyClass()->enumerations(),
                 QStringList("Any"));
        // Edits go into the row: a line that is no number is 0, "Default" is empty, and the
        // placement the back end reported stays its own.
        valueOf(values, "breakpoint_line")->setValue(QStringLiteral("abc"));
        // setValue writes through to the row at once; no dialog has to be accepted and no apply
        // step is needed.
        QCOMPARE(row->line, 0);
        valueOf(values, "breakpoint_line")->setValue(QStringLiteral("21"));
        valueOf(values, "breakpoint_ignore_count")->setValue(QStringLiteral("2"));
        valueOf(values, "breakpoint_use_hardware")->setValue(QStringLiteral("Yes"));
        // Choosing "Read" first makes the next step count: "Default" has to clear a stored trigger
        // type, not merely leave an empty one alone.
        valueOf(values, "breakpoint_trigger_type")->setValue(QStringLiteral("Read"));
        valueOf(values, "breakpoint_trigger_type")->setValue(QStringLiteral("Default"));
        valueOf(values, "breakpoint_placed_in_hardware")->setValue(QStringLiteral("Yes"));
        QCOMPARE(row->line, 21);
        QCOMPARE(row->ignoreCount, 2);
        QVERIFY(row->hardware);
        QCOMPARE(row->triggerType, QString());
        QVERIFY(!row->placedInHardware);
    }
    // A placed, resolved breakpoint shows the back end's three attributes, read-only; an
    // unresolved one its message.
    m_main->state = 3;
    // Placing happens here, after the edits, because the row was made without a session. The
    // attributes checked below exist only once the back end holds the breakpoint.
    m_window->applyAll();
    {
        PropertyValueList values;
        m_window->breakpointPropertyValues(row, values);
        QCOMPARE(values.count(), 12u);
        QCOMPARE(valueText(values, "breakpoint_number"), QStringLiteral("7"));
        QCOMPARE(valueText(values, "breakpoint_kind"), QStringLiteral("breakpoint"));
        QCOMPARE(valueText(values, "breakpoint_hit_count"), QStringLiteral("3"));
        QVERIFY(valueOf(values, "breakpoint_number")->isReadOnly());
        QVERIFY(!valueOf(values, "breakpoint_action")->isReadOnly());
    }
    // The name is the debugger's, since the back end sees files under that name. It has to be
    // listed before the next call, which places the breakpoint immediately.
    m_fake->unresolved << "/build/app/util.c";
    BreakpointListItem *pending = sourceRow("/local/app/util.c", 3);
    {
        PropertyValueList values;
        m_window->breakpointPropertyValues(pending, values);
        QCOMPARE(values.count(), 10u);
        QCOMPARE(valueText(values, "breakpoint_message"), QStringLiteral("pending"));
    }
    // Without a back end there is nothing to choose but "Default".
    m_debugger.reset();
    m_main->state = 0;
    PropertyValueList values;
    m_window->breakpointPropertyValues(row, values);
    QCOMPARE(valueOf(values, "breakpoint_trigger_type")->propertyClass()->enumerations(),
             QStringList("Default"));
    QVERIFY(valueOf(values, "breakpoint_action")->propertyClass()->enumerations().isEmpty());
}

void tst_BreakpointDialogs::cancelledPropertiesStillReplace()
{
    BreakpointListItem *row = sourceRow("/local/app/main.c", 12);
    m_window->listView()->setSelected(row, true);
    // The spy starts after the row is made, so it counts only what the properties command causes.
    QSignalSpy changed(m_window.get(), &BreakpointWindow::sourceBreakpointStateChanged);
    QString caption;
    whenDialogShown<SimplePropertiesDialog>([&caption](SimplePropertiesDialog *dialog) {
        caption = dialog->windowTitle();
        dialog->reject();
    });
    m_window->breakpointProperties();
    QVERIFY(caption.contains(QLatin1String("Breakpoint Properties")));
    QCOMPARE(changed.count(), 1);
    // Argument 0 of the signal is the file, argument 1 the line.
    QCOMPARE(changed.first().at(1).toInt(), 12);
    // An exception entry has no properties.
    m_fake->exceptionCategoryList = QStringList("C++");
    m_fake->exceptionNameLists.insert("C++", {"throw"});
    m_window->updateExceptions();
    m_window->listView()->setSelected(m_window->findByText("throw"), true);
    m_window->breakpointProperties();
    // The count is still 1, so the command did not replace the exception row or signal anything
    // for it.
    QCOMPARE(changed.count(), 1);
}

void tst_BreakpointDialogs::symbolsLoadedOnlyOutsideASession()
{
    // Without a project window nothing is loaded.
    QVERIFY(!m_window->loadExecutableSymbols());
    ExplorerFixture::Solution solution;
    ProjectWindow projects;
    // Loading symbols depends on an active project, so the solution is shown and "App" is made
    // active before the dialog is opened.
    projects.showSolution();
    projects.setActiveProject("App");
    const QString executable = solution.system->debugExecutable(solution.app, "Debug");
    QVERIFY(executable.endsWith(QLatin1String("/App")));
    whenDialogShown<ExpressionBreakpointDialog>(
            [](ExpressionBreakpointDialog *dialog) { dialog->reject(); });
    m_window->newFunctionBreakpoint();
    // The symbols are loaded for the dialog and unloaded afterwards even though it was rejected.
    // The whole log is compared, so a further call to the back end would fail the test as well.
    QCOMPARE(m_fake->callLog,
             QStringList({"loadSymbols " + Path(executable).toString() + " 0",
                          "unloadSymbols " + Path(executable).toString()}));
    QVERIFY(m_window->browsedExecutable().isEmpty());
    // While debugging the session's own symbols serve.
    m_main->state = 2;
    QVERIFY(!m_window->loadExecutableSymbols());
    // An externally built executable debugs the file its property names, macros expanded.
    m_main->state = 0;
    // The project type is set under "Common" and the file under "Debug", the configuration named
    // in the queries. $(ProjectDir) becomes the "app" folder of the solution, giving
    // "app/out/app.elf". A library has nothing to run and yields an empty text.
    ExplorerFixture::set(solution.app, "Common", "project_type", "Externally Built Executable");
    ExplorerFixture::set(
            solution.app, "Debug", "debug_external_executable", "$(ProjectDir)/out/app.elf");
    QCOMPARE(solution.system->debugExecutable(solution.app, "Debug"),
             solution.dir.filePath("app/out/app.elf"));
    ExplorerFixture::set(solution.app, "Common", "project_type", "Library");
    QCOMPARE(solution.system->debugExecutable(solution.app, "Debug"), QString());
}

void tst_BreakpointDialogs::contextMenuByRowKind()
{
    QMenu empty;
    // Without a row the menu offers only what concerns the whole window: a new group and the three
    // commands for all breakpoints.
    m_window->fillContextMenu(empty, nullptr);
    QCOMPARE(menuTexts(empty),
             QStringList({"New Breakpoint Group...",
                          "-",
                          "Enable All Breakpoints",
                          "Disable All Breakpoints",
                          "Delete All Breakpoints"}));

    BreakpointListItem *row = sourceRow("/local/app/main.c", 12);
    m_window->listView()->setSelected(row, true);
    QMenu breakpoint;
    m_window->fillContextMenu(breakpoint, row);
    QCOMPARE(menuTexts(breakpoint),
             QStringList({"Toggle Breakpoint Enable",
                          "-",
                          "Delete",
                          "-",
                          "Go To Source Code",
                          "-",
                          "New Breakpoint Group...",
                          "-",
                          "New Source Code Breakpoint...",
                          "New Function Breakpoint...",
                          "New Data Breakpoint...",
                          "-",
                          "Edit Breakpoint",
                          "Set Ignore Count",
                          "-",
                          "Pr&operties"}));
    // The menu above was filled with a count of 0 and has no reset entry; it appears once there is
    // a count to reset.
    row->ignoreCount = 2;
    QMenu counted;
    m_window->fillContextMenu(counted, row);
    QVERIFY(menuTexts(counted).contains("Reset Ignore Count"));

    QMenu group;
    // The parent of a breakpoint row is its group, so this asks for the menu of the default group.
    m_window->fillContextMenu(group, row->parent());
    QCOMPARE(menuTexts(group),
             QStringList({"Enable Breakpoint Group",
                          "Disable Breakpoint Group",
                          "-",
                          "Set as &Active Group",
                          "-",
                          "New Breakpoint Group...",
                          "Delete Breakpoint Group",
                          "-",
                          "Enable All Breakpoints",
                          "Disable All Breakpoints",
                          "Delete All Breakpoints"}));

    // The toolbar and the menu run the same commands.
    m_window->listView()->setSelected(row, true);
    // The commands work on the selected row: the first turns Enabled into Disabled, the second
    // deletes the row, after which the row pointer must not be used.
    m_window->command(BreakpointWindow::ToggleEnableCommand)->trigger();
    QCOMPARE(row->state, BreakpointDisabled);
    m_window->command(BreakpointWindow::DeleteCommand)->trigger();
    QVERIFY(m_window->rows().isEmpty());
}

void tst_BreakpointDialogs::sessionKeepsGroupsAndBreakpoints()
{
    QTemporaryDir session;
    // One file lies below the session folder and one elsewhere, because saving treats them
    // differently: the first is written relative to the folder, the second with its full path.
    const QString inside = session.filePath("app/main.c");
    sourceRow(inside, 12);
    BreakpointListItem *outside = sourceRow("/elsewhere/lib.c", 4);
    outside->hardware = true;
    outside->action = "Trace";
    outside->ignoreCount = 3;
    m_window->listView()->setSelected(outside, true);
    // Toggling the selected row switches it off, so the session has one disabled breakpoint to
    // bring back.
    m_window->toggleBreakpointEnable();
    BreakpointGroupItem *group = m_window->createGroup("Drivers");
    // New breakpoints go into the active group, so the group has to be made active before the next
    // one is set.
    m_window->setActiveGroup(group);
    // No file and line -1 make a breakpoint that is known by its expression only. It is marked as
    // a function breakpoint by hand on the next line, so that saving has a flag to keep.
    m_window->setBreakpoint(Path(), -1, "uart_isr");
    m_window->findByText("uart_isr")->functionBreakpoint = true;

    QDomDocument document;
    QDomElement element = document.createElement("Breakpoints");
    document.appendChild(element);
    m_window->save(document, element, session.path());
    const QString text = document.toString();
    QVERIFY2(text.contains(QLatin1String("file=\"app/main.c\"")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("file=\"/elsewhere/lib.c\"")), qPrintable(text));

    const QStringList before = breakpointRows(m_window->listView());
    // The first window is gone before the second is built, so what the second shows can only have
    // come from the element.
    m_window.reset();
    BreakpointWindow restored;
    restored.load(document, element, session.path());
    QCOMPARE(breakpointRows(restored.listView()), before);
    // The lookup uses the absolute path, so it succeeds only if loading joined the stored
    // "app/main.c" with the session folder again.
    QCOMPARE(restored.find(Path(inside), 12)->state, BreakpointEnabled);
    BreakpointListItem *lib = restored.find(Path("/elsewhere/lib.c"), 4);
    QCOMPARE(lib->state, BreakpointDisabled);
    QCOMPARE(lib->ignoreCount, 3);
    QCOMPARE(lib->action, QStringLiteral("Trace"));
    QVERIFY(restored.findByText("uart_isr")->functionBreakpoint);
    QCOMPARE(restored.activeGroup()->text(0), QStringLiteral("Drivers"));

    // Clearing the session removes every breakpoint and group.
    restored.clear();
    QVERIFY(restored.rows().isEmpty());
    // Even the default group is gone from the list, not merely hidden.
    QCOMPARE(restored.listView()->childCount(), 0);
    // A session without the element keeps nothing and breaks nothing.
    restored.load(document, QDomElement(), session.path());
    QVERIFY(restored.rows().isEmpty());
}

void tst_BreakpointDialogs::dialogsListTheProgramsSymbolsOnGdb()
{
    QTemporaryDir dir;
    QString error;
    // An empty path means that the program could not be built, and error then holds the text to
    // show. The option links the program at a fixed address.
    const QString program = compileTestProgram(dir, error, {QStringLiteral("-no-pie")});
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    // The active project debugs the program it did not build.
    ExplorerFixture::Solution solution;
    ExplorerFixture::set(solution.app, "Common", "project_type", "Externally Built Executable");
    ExplorerFixture::set(solution.app, "Debug", "debug_external_executable", program);
    ProjectWindow projects;
    projects.showSolution();
    projects.setActiveProject("App");
    // The scripted back end is taken out first, so that gdb is the one registered.
    m_debugger.reset();
    // gdb starts on the program when the first dialog loads it.
    GdbBackEnd gdb;
    // Declared after gdb and therefore destroyed before it, so the service never points to a back
    // end that is gone.
    DebuggerBackEndRegistration debugger(&gdb);

    QStringList functions;
    whenDialogShown<ExpressionBreakpointDialog>([&functions](ExpressionBreakpointDialog *dialog) {
        // The names are read before the edit filters them. "fact" then keeps only names that begin
        // with it, and the first of those has to be factorial.
        functions = listTexts(dialog->list());
        dialog->expressionEdit()->setText("fact");
        dialog->list()->setSelected(dialog->list()->firstChild(), true);
        dialog->accept();
    });
    m_window->newFunctionBreakpoint();
    QVERIFY2(functions.contains("main") && functions.contains("factorial"),
             qPrintable(functions.join(' ')));
    QVERIFY(m_window->findByText("factorial"));

    QStringList lines;
    whenDialogShown<SourceCodeBreakpointDialog>([&lines](SourceCodeBreakpointDialog *dialog) {
        // The star covers the folder in front of the file name, which changes with each temporary
        // directory.
        dialog->fileEdit()->setText("*program.c");
        dialog->list()->setSelected(dialog->list()->firstChild(), true);
        // The lines can be read only after the selection, which is what fills the combo. 17 and 29
        // are lines of the test program; moving its code means changing these numbers as well.
        lines = comboTexts(dialog->lineCombo());
        dialog->lineCombo()->setCurrentText("29");
        dialog->accept();
    });
    m_window->newSourceCodeBreakpoint();
    QVERIFY2(lines.contains("29") && lines.contains("17"), qPrintable(lines.join(' ')));
    QVERIFY(m_window->find(Path(dir.filePath("program.c")), 29));
}

// Supplies main() with an application object and runs the private slots as tests. The .moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_BreakpointDialogs)
#include "tst_breakpointdialogs.moc"
