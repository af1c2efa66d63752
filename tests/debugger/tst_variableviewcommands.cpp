/*
 * Checks the commands of the variable view: format and display actions, data changes, properties,
 * memory lookup, context menus, watch deletion, column widths and data tips. Most tests watch an
 * expression on a fake target, select its row and trigger a command, because the commands work on
 * the selected row. The outcome is read from the row, from target memory and the back end's call
 * log, or from a recording main window. That window must be registered as a service before the
 * command runs. Options are reset before each test, with hexadecimal as the default format.
 */
#include "debugger/views/debuggermainwindow.h"
#include "testregistry.h"
#include "variabletarget.h"

#include "compat/q3action.h"
#include "compat/q3popupmenu.h"
#include "debugger/views/variableformat.h"
#include "debugger/views/variableviewdynamictip.h"
#include "debugger/views/watchwindow.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/mainwindowinterface.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Records the requests the view makes, in lists so that the number and order of calls can be
// compared as well. The selected frame is fixed at 1; a recorded 1 shows that the view reselected
// the current frame.
class CommandMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    int selectedFrameIndex() const override { return 1; }
    void selectFrame(int index) override { selected << index; }
    void showStatusMessage(const QString &text) override { status << text; }
    void showMemory(const QString &address, const QString &size) override
    {
        memory << address + QLatin1Char(' ') + size;
    }
    void focusWindow(QWidget *window) override { focused = window; }

    QList<int> selected;
    QStringList status;
    QStringList memory;
    QWidget *focused = nullptr;
};

// Separators become "-", so one list comparison covers texts, grouping and order. The texts keep
// their "&" shortcut marks.
QStringList menuTexts(Q3PopupMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The enabled and checked state of the view's actions, as "Binary+" (enabled), "Hex*"
// (enabled and checked): one text per action in action order.
QString actionStates(VariableView &view)
{
    // The loop relies on the action ids running from 0 without gaps, with the format and display
    // actions before DeleteAllAction. A new id in front of it lengthens every expected text. The
    // checked state of a disabled action does not appear in the result.
    QStringList states;
    for (int id = 0; id < VariableView::DeleteAllAction; ++id) {
        Q3Action *action = view.action(VariableView::ActionId(id));
        QString state = action->text();
        if (action->isEnabled())
            state += action->isOn() ? QLatin1Char('*') : QLatin1Char('+');
        states << state;
    }
    return states.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(VariableView::ActionId)

class tst_VariableViewCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void actionsFollowTheRowKind_data();
    void actionsFollowTheRowKind();
    void formatActionAppliesToTheRowAndItsMembers();
    void dataCommandsChangeTheTargetAndReselectTheFrame_data();
    void dataCommandsChangeTheTargetAndReselectTheFrame();
    void refusedDataCommandIsReported();
    void propertiesListTheRow();
    void locateMemoryShowsTheRowsAddress();
    void contextMenuOfWatchAndOtherViews();
    void deletingWatchesSelectsTheNextAndKeepsTheEditRow();
    void columnWidthsShareTheFreeSpace();
    void tipShowsNumbersAddressSizeAndType();

private:
    // Declared before m_settings and so destroyed after it; the settings files' directory outlives
    // the object that uses it.
    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

void tst_VariableViewCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir.filePath("a.xml")),
                                                       Path(m_dir.filePath("b.xml")));
    // The global gets a plain pointer and m_settings stays the owner. This has to happen before
    // init sets its first option.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
}

void tst_VariableViewCommands::init()
{
    setDebuggerOption(EnvironmentOption::VariableDisplayFormat, QStringLiteral("Hexadecimal"));
    setDebuggerOption(EnvironmentOption::CharPointersAsStrings, QStringLiteral("No"));
    // Relies on the data-tip options being neighbours in the enumeration: whatever lies between
    // DataTipAscii and DataTipHexadecimal is switched off.
    for (int option = EnvironmentOption::DataTipAscii;
         option <= EnvironmentOption::DataTipHexadecimal;
         ++option)
        setDebuggerOption(option, QStringLiteral("No"));
}

void tst_VariableViewCommands::actionsFollowTheRowKind_data()
{
    // A state text holds ten actions in id order: "+" is enabled, "*" enabled and checked, no mark
    // disabled. "Hexadecimal*" in most rows comes from the default format that init sets.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("states");
    // A structure takes formats for its members; a double shows in decimal by default.
    QTest::newRow("structure") << "pt"
                               << "Binary+ Octal+ Decimal+ Unsigned+ Hexadecimal* Character+ "
                                  "String Array Value List";
    QTest::newRow("integer") << "n"
                             << "Binary+ Octal+ Decimal+ Unsigned+ Hexadecimal* Character+ "
                                "String Array Value List";
    QTest::newRow("double") << "d"
                            << "Binary+ Octal+ Decimal* Unsigned+ Hexadecimal+ Character+ "
                               "String Array Value List";
    // An array is no pointer, but shows as an array.
    QTest::newRow("array") << "arr"
                           << "Binary+ Octal+ Decimal+ Unsigned+ Hexadecimal* Character+ "
                              "String Array* Value List";
    // The fake back end offers no list displays.
    QTest::newRow("pointer") << "text"
                             << "Binary+ Octal+ Decimal+ Unsigned+ Hexadecimal* Character+ "
                                "String+ Array+ Value+ List";
    // A comparison gives a truth value, for which no number format makes sense, so all ten actions
    // are off.
    QTest::newRow("Boolean") << "n == 7"
                             << "Binary Octal Decimal Unsigned Hexadecimal Character "
                                "String Array Value List";
}

void tst_VariableViewCommands::actionsFollowTheRowKind()
{
    QFETCH(QString, expression);
    QFETCH(QString, states);
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    // The starting state before anything was selected: the formats are off, while the four display
    // actions are still enabled. Selecting a row is what first adapts them.
    QCOMPARE(actionStates(view),
             QStringLiteral("Binary Octal Decimal Unsigned Hexadecimal Character String+ Array+ "
                            "Value+ List+"));
    view.watch(expression);
    VariableViewItem *row = view.row(expression);
    QVERIFY(row);
    // Selecting the row makes the view update its actions; the test does not call updateActions
    // for this.
    view.setSelected(row, true);
    QCOMPARE(actionStates(view), states);
    // Checking the row's own format is no choice: the row keeps following the default.
    QCOMPARE(row->format, -1);
    // Without a row the formats go off and the rest stays.
    view.updateActions(nullptr);
    QVERIFY(!view.action(VariableView::HexadecimalAction)->isEnabled());
}

void tst_VariableViewCommands::formatActionAppliesToTheRowAndItsMembers()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("pt");
    view.setOpen(view.row("pt"), true);
    view.setSelected(view.row("pt"), true);
    // Goes through the action, as a menu click would, and not through setFormat on the row. Format
    // 2 is binary, and it has to reach the members too: flags holds 2, shown as thirty zeros and
    // "10".
    view.action(VariableView::BinaryAction)->activate();
    QCOMPARE(view.row("pt")->format, 2);
    QCOMPARE(view.row("pt/flags")->text(1),
             QStringLiteral("0b") + QString(30, QLatin1Char('0')) + "10");
    view.setSelected(view.row("pt/x"), true);
    // Changes x alone. That flags still has format 2 shows that a member's format does not spread
    // to its siblings or its parent.
    view.action(VariableView::DecimalAction)->activate();
    QCOMPARE(view.row("pt/x")->text(1), QStringLiteral("1"));
    QCOMPARE(view.row("pt/flags")->format, 2);
}

void tst_VariableViewCommands::dataCommandsChangeTheTargetAndReselectTheFrame_data()
{
    QTest::addColumn<QString>("watched");
    // The slot is kept by name and started through the meta-object system, so one test body serves
    // all the commands. The names must match the slots of the view exactly.
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<quint32>("result");
    // flags is the second four-byte member of pt and starts at 2. The results below follow from
    // that: 3, 1, 0, 1, ~2 = 0xFFFFFFFD and -2 = 0xFFFFFFFE.
    const quint32 flags = VariableTarget::ptAddress + 4;
    // The values must have exactly the column types, since Qt Test checks them at run time. That
    // is why the results are written as 3u or quint32(-2) and not as plain int.
    QTest::newRow("increment") << "pt.flags" << QByteArray("dataIncrement") << "pt.flags++" << flags
                               << 3u;
    QTest::newRow("decrement") << "pt.flags" << QByteArray("dataDecrement") << "pt.flags--" << flags
                               << 1u;
    QTest::newRow("zero") << "pt.flags" << QByteArray("dataSetToZero") << "pt.flags=0" << flags
                          << 0u;
    QTest::newRow("one") << "pt.flags" << QByteArray("dataSetToOne") << "pt.flags=1" << flags << 1u;
    QTest::newRow("invert") << "pt.flags" << QByteArray("dataInvert") << "pt.flags=~pt.flags"
                            << flags << ~2u;
    QTest::newRow("negate") << "pt.flags" << QByteArray("dataNegate") << "pt.flags=-pt.flags"
                            << flags << quint32(-2);
    // Element 1 lies four bytes into the array and holds 2, so it becomes 3. Keys made of names,
    // members, indexes and "->" go into the expression without parentheses.
    QTest::newRow("element") << "arr[1]" << QByteArray("dataIncrement") << "arr[1]++"
                             << VariableTarget::arrAddress + 4 << 3u;
    QTest::newRow("pointer member") << "ptr->x" << QByteArray("dataNegate") << "ptr->x=-ptr->x"
                                    << VariableTarget::ptAddress << quint32(-1);
    // Any other key is parenthesised, so that the operator applies to all of it.
    QTest::newRow("dereference") << "*(int *)0x20000084" << QByteArray("dataInvert")
                                 << "(*(int *)0x20000084)=~(*(int *)0x20000084)"
                                 << VariableTarget::nAddress << ~7u;
}

void tst_VariableViewCommands::dataCommandsChangeTheTargetAndReselectTheFrame()
{
    QFETCH(QString, watched);
    QFETCH(QByteArray, slot);
    QFETCH(QString, expression);
    QFETCH(quint32, address);
    QFETCH(quint32, result);
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    CommandMainWindow window;
    // The window is registered under both interfaces. The registrations are declared after it, so
    // they end before the window is destroyed.
    Service<MainWindowInterface>::Registration mainWindow(&window);
    Service<DebuggerMainWindow>::Registration mainWindowDebugger(&window);
    WatchListView view;
    view.watch(watched);
    view.setSelected(view.row(watched), true);
    // Watching has already evaluated expressions. Clearing the log here lets the test demand that
    // the command sends exactly one.
    target.callLog.clear();
    QVERIFY(QMetaObject::invokeMethod(&view, slot.constData()));
    // One entry also shows that the view does not re-read its rows itself when a main window
    // exists. It leaves that to the selection of the frame, which this window merely records.
    QCOMPARE(target.callLog, QStringList{"evaluate " + expression});
    QCOMPARE(target.peek<quint32>(address), result);
    QCOMPARE(window.selected, QList<int>{1});
    // The keyboard focus is handed back to the view the command came from.
    QCOMPARE(window.focused, &view);
    QVERIFY(window.status.isEmpty());
}

void tst_VariableViewCommands::refusedDataCommandIsReported()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    CommandMainWindow window;
    Service<MainWindowInterface>::Registration mainWindow(&window);
    Service<DebuggerMainWindow>::Registration mainWindowDebugger(&window);
    WatchListView view;
    // Not an lvalue: the write fails, and the user hears of it.
    view.watch("n + 1");
    view.setSelected(view.row("n + 1"), true);
    // Calls the slot directly. The row exists because "n + 1" can be read; it is the increment
    // that fails. The failure gives one status message and leaves n at 7, but the frame is
    // selected again just as after a success.
    view.dataIncrement();
    QCOMPARE(window.status.size(), 1);
    QVERIFY(!window.status.first().isEmpty());
    QCOMPARE(target.peek<qint32>(VariableTarget::nAddress), 7);
    QCOMPARE(window.selected, QList<int>{1});
    // Without a selected row nothing runs.
    view.clearSelection();
    // Cleared so that the empty log below speaks for dataSetToZero alone.
    target.callLog.clear();
    view.dataSetToZero();
    QVERIFY(target.callLog.isEmpty());
}

void tst_VariableViewCommands::propertiesListTheRow()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("n");
    VariableViewItem *n = view.row("n");
    // The source position is set by hand, and the refresh below must leave it on the row, since
    // filename and linenumber are expected afterwards.
    n->file = Path("/src/app/main.c");
    n->line = 42;
    // n goes from 7 to 9, and the refresh moves the old text into previousValue. Without this step
    // there would be no earlier value to list.
    target.poke<qint32>(VariableTarget::nAddress, 9);
    view.refresh(nullptr);
    QStringList rows;
    // Each property becomes "name=value", so the comparison checks the order as well as the
    // contents. The numbers are hexadecimal because of the default set in init.
    for (const auto &value : VariableView::propertyValues(n))
        rows << value->propertyClass()->name() + QLatin1Char('=') + value->value();
    QCOMPARE(rows,
             (QStringList{"name=n",
                          "expression=n",
                          "type=int",
                          "address=0x20000084",
                          "byteSize=4",
                          "value=0x00000009",
                          "previousValue=0x00000007",
                          "filename=/src/app/main.c",
                          "linenumber=42"}));
    QCOMPARE(VariableView::propertyClasses().size(), 9);
    QCOMPARE(VariableView::propertyClasses().at(8)->type(), 1);
}

void tst_VariableViewCommands::locateMemoryShowsTheRowsAddress()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    CommandMainWindow window;
    Service<MainWindowInterface>::Registration mainWindow(&window);
    Service<DebuggerMainWindow>::Registration mainWindowDebugger(&window);
    WatchListView view;
    view.watch("pt");
    // Nothing is selected yet, so the command must not ask for a memory view.
    view.locateMemory();
    QVERIFY(window.memory.isEmpty());
    view.setSelected(view.row("pt"), true);
    view.locateMemory();
    // The window receives address and size as two texts, which the recorder joins with a blank:
    // the start of pt and its 12 bytes.
    QCOMPARE(window.memory, QStringList{"0x20000000 12"});
}

void tst_VariableViewCommands::contextMenuOfWatchAndOtherViews()
{
    WatchListView locals;
    // The part that both kinds of view share. The menu has Hexadecimal before Unsigned, whereas
    // the action ids have them the other way round, so the two orders must not be mixed up.
    const QStringList common{"&Binary",
                             "&Octal",
                             "&Decimal",
                             "&Hexadecimal",
                             "&Unsigned",
                             "&Character",
                             "-",
                             "&String",
                             "A&rray",
                             "Va&lue",
                             "L&ist",
                             "-",
                             "&Increment",
                             "&Decrement",
                             "Set To &Zero",
                             "Set To &One",
                             "&Negate",
                             "In&vert",
                             "-",
                             "Locate &Memory"};
    QCOMPARE(menuTexts(locals.contextMenu()), common + QStringList({"-", "Pr&operties"}));
    WatchVariableView watches;
    // A watch view puts its two delete commands between the memory command and the properties. A
    // view of other variables does not have them.
    QCOMPARE(menuTexts(watches.contextMenu()),
             common
                     + QStringList(
                             {"-", "Delete &All Watches", "&Delete Watch", "-", "Pr&operties"}));
    QCOMPARE(watches.action(VariableView::UnsignedAction)->statusTip(),
             QStringLiteral("Show as the selected item as unsigned decimal."));
}

void tst_VariableViewCommands::deletingWatchesSelectsTheNextAndKeepsTheEditRow()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchWindow window;
    VariableView *view = window.view();
    for (const char *expression : {"n", "pt", "d"})
        window.addWatch(Path(), 0, expression, expression);
    // Top-level names from first to last. The empty name at the end is the edit row, in which the
    // user types a new expression.
    const auto names = [view] {
        QStringList texts;
        for (Q3ListViewItem *row = view->firstChild(); row; row = row->nextSibling())
            texts << row->text(0);
        return texts;
    };
    QCOMPARE(names(), (QStringList{"n", "pt", "d", ""}));
    view->setSelected(view->firstChild(), true);
    view->deleteWatch();
    QCOMPARE(names(), (QStringList{"pt", "d", ""}));
    // After a deletion the selection moves to the row that followed, here from n to pt, so that
    // the command can be repeated.
    QCOMPARE(view->selectedItem()->text(0), QStringLiteral("pt"));
    view->deleteAllWatches();
    // Deleting all watches spares the edit row; without it the user would have nowhere to enter a
    // new one.
    QCOMPARE(names(), QStringList{""});
    window.addWatch(Path(), 0, "n", "n");
    view->setSelected(view->firstChild(), true);
    // del on a selected watch has the same effect as deleteWatch.
    view->del();
    QCOMPARE(names(), QStringList{""});
    // The edit row itself is no watch.
    view->setSelected(view->firstChild(), true);
    view->deleteWatch();
    QCOMPARE(names(), QStringList{""});

    // A view of other variables deletes nothing.
    WatchListView locals;
    locals.watch("n");
    locals.setSelected(locals.firstChild(), true);
    locals.deleteWatch();
    locals.deleteAllWatches();
    QCOMPARE(locals.childCount(), 1);
}

void tst_VariableViewCommands::columnWidthsShareTheFreeSpace()
{
    // init does not touch the column options, so the test sets each one itself before the window
    // is built.
    setDebuggerOption(EnvironmentOption::VariableAddressColumn, QStringLiteral("No"));
    setDebuggerOption(EnvironmentOption::VariableSizeColumn, QStringLiteral("No"));
    setDebuggerOption(EnvironmentOption::VariableTypeColumn, QStringLiteral("No"));
    WatchWindow window;
    VariableView *view = window.view();
    window.resize(700, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int unit = view->charWidth();
    view->initialiseColumnWidths();
    const int free = view->viewport()->width();
    // With just two columns shown, the value gets half of the width and the expression the rest,
    // each at least eight characters. With 691 pixels and a character width of 7, the value gets
    // 345 and the expression 346.
    QCOMPARE(view->columnWidth(1), qMax(free / 2, 8 * unit));
    QCOMPARE(view->columnWidth(0), qMax(free - view->columnWidth(1), 8 * unit));
    QCOMPARE(view->columnWidth(2) + view->columnWidth(3) + view->columnWidth(4), 0);
    // The options bring their columns back at their widths in characters.
    setDebuggerOption(EnvironmentOption::VariableAddressColumn, QStringLiteral("Yes"));
    setDebuggerOption(EnvironmentOption::VariableTypeColumn, QStringLiteral("Yes"));
    // The widths follow the options at once, without another call to initialiseColumnWidths.
    // Address and type take 10 + 15 = 25 characters, and the remainder is halved again: with 690
    // pixels and a width of 7 the value gets (690 - 175) / 2 = 257.
    QCOMPARE(view->columnWidth(2), 10 * unit);
    QCOMPARE(view->columnWidth(4), 15 * unit);
    QCOMPARE(view->columnWidth(1), qMax((free - 25 * unit) / 2, 8 * unit));
    // A narrow view keeps eight characters for the expression and for the value; the address
    // and type columns give way, down to nothing where there is no room left.
    window.resize(60, 300);
    // Polled, because the resize reaches the view through events. Sixteen characters already need
    // more than the 60 pixels, so nothing is left for address and type.
    QTRY_COMPARE(view->columnWidth(1), 8 * unit);
    QCOMPARE(view->columnWidth(0), 8 * unit);
    QCOMPARE(view->columnWidth(2) + view->columnWidth(4), 0);
    // Wide again, they are back at their widths.
    window.resize(700, 300);
    QTRY_COMPARE(view->columnWidth(2), 10 * unit);
    // A lower bound and not an exact value: the type column may take up space that is left over.
    QVERIFY(view->columnWidth(4) >= 15 * unit);
    setDebuggerOption(EnvironmentOption::VariableSizeColumn, QStringLiteral("No"));
}

void tst_VariableViewCommands::tipShowsNumbersAddressSizeAndType()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("n");
    view.watch("d");
    VariableViewItem *n = view.row("n");
    // With every data-tip format off there is no tip at all.
    QCOMPARE(VariableViewDynamicTip::tipText(n), QString());
    setDebuggerOption(EnvironmentOption::DataTipDecimal, QStringLiteral("Yes"));
    setDebuggerOption(EnvironmentOption::DataTipHexadecimal, QStringLiteral("Yes"));
    // The expected markup is compared as a whole, so a change to the tip's layout has to be
    // repeated here. The pieces stand in the order heading, number rows, blank row, details, end
    // of table.
    const QString details = "<tr><td align=\"right\"><b>Address:&nbsp;</b></td><td>0x20000084"
                            "</td></tr><tr><td align=\"right\"><b>Size:&nbsp;</b></td><td>4</td>"
                            "</tr><tr><td align=\"right\"><b>Type:&nbsp;</b></td><td>int</td></tr>";
    const QString head = "<center><b>&nbsp;&nbsp;&nbsp;<u>%1</u>&nbsp;&nbsp;&nbsp;</b></center>"
                         "<p><table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">";
    const QString tail = "</table></p><p></p>";
    QCOMPARE(VariableViewDynamicTip::tipText(n),
             head.arg("n") + formatNumberTip(n->value) + "<tr><td/><td/></tr>" + details + tail);
    QVERIFY(formatNumberTip(n->value).contains("0x00000007"));
    // A double has no number rows; a failed row neither.
    const QString doubleTip = VariableViewDynamicTip::tipText(view.row("d"));
    // The address row follows directly on the heading: where the number rows are missing, the
    // blank row that separates them is missing too.
    QVERIFY(doubleTip.startsWith(head.arg("d") + "<tr><td align=\"right\"><b>Address:"));
    // Set by hand to imitate a variable that could not be read. Address, size and type remain in
    // the tip; just the numbers go.
    n->state = VariableViewItem::Failed;
    QCOMPARE(VariableViewDynamicTip::tipText(n), head.arg("n") + details + tail);
    // C++ text in the key and the type is escaped.
    n->setKey("a<b && c>d");
    n->typeText = "std::vector<int>";
    const QString escaped = VariableViewDynamicTip::tipText(n);
    QVERIFY(escaped.contains("<u>a&lt;b &amp;&amp; c&gt;d</u>"));
    QVERIFY(escaped.contains("<td>std::vector&lt;int&gt;</td>"));
}

QTEST_MAIN(tst_VariableViewCommands)
#include "tst_variableviewcommands.moc"
