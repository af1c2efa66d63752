/*
 * Drives the registers window against a scripted back end that holds register values in a map and
 * logs each access. A test shows groups or registers, changes the map or edits a row, and then
 * compares the rows, sliders, menus and actions with what the back end holds. Commands that leave
 * the window end in a recording main window. The back end and main window are registered as
 * services before the window is made, and outlive it. One test swaps the scripted back end for a
 * real gdb session on a compiled program.
 */
#include "fakedebuggerbackend.h"
#include "testprogram.h"
#include "testregistry.h"
#include "widgetimage.h"

#include "compat/q3header.h"
#include "compat/q3listview.h"
#include "compat/q3popupmenu.h"
#include "compat/q3widgetstack.h"
#include "debugger/gdbbackend.h"
#include "debugger/views/bitfieldlistview.h"
#include "debugger/views/registerswindow.h"
#include "debugger/views/registerswindowlistview.h"
#include "foundation/service.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "widgets/ambrellineedit.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/searchbox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QWidgetAction>

#include <memory>

namespace {

// The access number decides when a register is read. 0 and 1 are read on each refresh, while 2 and
// 3 stay blank until a read is forced. The property list shows 0 as "Read/Write" and 3 as "None".
RegisterDescription describe(const QString &name, quint32 address, int size, int access = 0)
{
    RegisterDescription d;
    d.name = name;
    d.address = address;
    d.size = size;
    d.access = access;
    d.description = name + QStringLiteral(" register");
    return d;
}

// The two extra numbers are the position and width of a second piece, which supplies the upper
// bits of the value. Left at 0, the field is in one piece.
RegisterField field(const QString &name, int position, int width, int extra1 = 0, int extra2 = 0)
{
    RegisterField f;
    f.name = name;
    f.position = position;
    f.width = width;
    f.extra1 = extra1;
    f.extra2 = extra2;
    return f;
}

// Registers of a small microcontroller: the fixed groups "CPU" and "CPU Core", the
// selectable groups "GPIO", "CPU" (one more register) and "CPUX".
class RegisterTarget : public FakeDebuggerBackEnd
{
public:
    // Fills the groups so that each access number, a field in two pieces, a field as wide as its
    // register and registers outside memory occur at least once. Tests rely on the order of the
    // registers and on these exact addresses.
    RegisterTarget()
    {
        RegisterDescription ctrl = describe("CTRL", 0x40000000, 4);
        RegisterField mode = field("MODE", 1, 3);
        // Names exist for 0 to 2 only, while the starting value of CTRL puts 5 in this field, so
        // the display must cope with a value that has no name.
        mode.enumerators = {{"Off", 0}, {"Slow", 1}, {"Fast", 2}};
        mode.description = QStringLiteral("Port mode");
        ctrl.fields = {field("EN", 0, 1),
                       mode,
                       field("COUNT", 8, 8),
                       field("SPLIT", 16, 4, 28, 4),
                       field("WIDE", 0, 32)};
        gpio = {ctrl,
                describe("STATUS", 0x40000004, 4, 1),
                describe("DATA", 0x40000008, 4, 2),
                describe("LOCK", 0x4000000C, 4, 3),
                describe("BYTE", 0x40000010, 1)};
        cpu = {describe("r0", 0x100, 4), describe("pc", 0x104, 4)};
        // These registers do not lie in memory. Their numbers still serve as keys for reading and
        // writing, but the window must not offer them as addresses.
        for (RegisterDescription &d : cpu)
            d.noAddress = true;
        core = {describe("sp", 0x108, 4)};
        core[0].noAddress = true;
        cpuSelectable = {describe("lr", 0x10C, 4)};
        cpux = {describe("x0", 0x200, 4)};
    }
    void fixedRegisterGroupNames(QStringList &out) override
    {
        out = QStringList{"CPU", "CPU Core"};
    }
    // An unknown name gives an empty group, not an error.
    QVector<RegisterDescription> fixedRegisterGroup(const QString &name) override
    {
        return name == "CPU" ? cpu : name == "CPU Core" ? core : QVector<RegisterDescription>();
    }
    // "CPU" is a fixed group as well, so the window has to merge both sources under one name.
    void registerGroupNames(QStringList &out) override { out = QStringList{"GPIO", "CPU", "CPUX"}; }
    QVector<RegisterDescription> registerGroup(const QString &name) override
    {
        return name == "GPIO"   ? gpio
               : name == "CPU"  ? cpuSelectable
               : name == "CPUX" ? cpux
                                : QVector<RegisterDescription>();
    }
    // Logs before looking the address up, so failed reads are counted too. An address without a
    // value fails and leaves the caller's variable untouched, which lets a test make a register
    // unreadable by removing its key.
    bool readRegister(quint32 address, int, quint64 &value) override
    {
        callLog << QStringLiteral("readRegister 0x%1").arg(address, 0, 16);
        if (!values.contains(address))
            return false;
        value = values.value(address);
        return true;
    }
    using FakeDebuggerBackEnd::readRegister;
    bool writeRegister(quint32 address, int, quint64 value) override
    {
        callLog << QStringLiteral("writeRegister 0x%1 0x%2").arg(address, 0, 16).arg(value, 0, 16);
        // STATUS refuses writing. The attempt is in the log all the same, and the stored value
        // stays.
        if (address == 0x40000004)
            return false;
        values[address] = value;
        return true;
    }
    using FakeDebuggerBackEnd::writeRegister;
    // Makes a 4-byte register an "unsigned" in the watch expressions that the window builds for
    // this target.
    int intSize() override { return 4; }

    QVector<RegisterDescription> gpio, cpu, core, cpuSelectable, cpux;
    // Register contents by address. Tests change this map to play the part of a running program,
    // and look here for what an edit has written.
    QMap<quint32, quint64> values{{0x40000000, 0x8765A35B},
                                  {0x40000004, 1},
                                  {0x40000008, 2},
                                  {0x4000000C, 3},
                                  {0x40000010, 0x41},
                                  {0x100, 7},
                                  {0x104, 0x8000},
                                  {0x108, 0x20001000},
                                  {0x10C, 0x8101},
                                  {0x200, 9}};
};

// Records the commands as text for comparison. The path given with a watch is dropped, while the
// line, expression and shown text are kept.
class WatchMainWindow : public NullMainWindowInterface
{
public:
    void addWatch(const Path &, int line, const QString &expression, const QString &text) override
    {
        watches << QStringLiteral("%1 %2 %3").arg(line).arg(expression, text);
    }
    void showWatchWindow() override { ++watchShown; }
    void showMemory(const QString &address, const QString &size) override
    {
        memory << address + QLatin1Char(' ') + size;
    }
    QStringList watches;
    QStringList memory;
    int watchShown = 0;
};

// Lists direct children in their displayed order, without the fields below a register. A null row
// gives an empty list, so a missing group fails the comparison and does not crash the test.
QStringList registerChildNames(Q3ListViewItem *row)
{
    QStringList out;
    for (Q3ListViewItem *child = row ? row->firstChild() : nullptr; child;
         child = child->nextSibling())
        out << child->text(0);
    return out;
}

// Walks the top level alone, which shows both the order of the groups and whether one appears
// twice.
QStringList registerTopNames(Q3ListView *view)
{
    QStringList out;
    for (Q3ListViewItem *row = view->firstChild(); row; row = row->nextSibling())
        out << row->text(0);
    return out;
}

// Returns the first child with this exact name, or null. A null row also gives null, so a lookup
// can take the result of groupRow() or of another lookup directly.
Q3ListViewItem *registerChildNamed(Q3ListViewItem *row, const QString &name)
{
    for (Q3ListViewItem *child = row ? row->firstChild() : nullptr; child;
         child = child->nextSibling())
        if (child->text(0) == name)
            return child;
    return nullptr;
}

// Turns a menu into comparable lines: separators are skipped and checkable entries get "[x] " or
// "[ ] " in front.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        QString text = action->text();
        // A heading made from a widget has its words in the label, so the label's text replaces
        // the action's own.
        if (auto *widgetAction = qobject_cast<QWidgetAction *>(action))
            if (auto *label = qobject_cast<QLabel *>(widgetAction->defaultWidget()))
                text = label->text();
        out << (action->isCheckable() ? (action->isChecked() ? "[x] " : "[ ] ") : "") + text;
    }
    return out;
}

// Each test function, and each row of a data table, runs between its own init() and cleanup(), so
// no shown register or changed value carries over to the next.
class tst_RegistersWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showingAGroupTwiceAddsNoDuplicates();
    void columnsFillTheWindowsWidth();
    void fixedGroupsComeFirst();
    void hidingTheLastRegisterHidesTheGroup();
    void cpuGroupsByName();
    void fieldValues_data();
    void fieldValues();
    void accessRulesAndForcedReads();
    void changedValuesTurnRed();
    void editsAreWrittenBack_data();
    void editsAreWrittenBack();
    void registerMenu();
    void filterListsSelectableRegisters();
    void formatsAndActionsFollowTheSelection();
    void watchExpressions_data();
    void watchExpressions();
    void watchAndMemoryCommands();
    void propertyEntries();
    void programCounterOnGdb();
    void slidersAreNotCutAtAnyWidth_data();
    void slidersAreNotCutAtAnyWidth();

private:
    // Declared in the order they are built. Each registration is made from a plain pointer to the
    // object above it, and destruction in reverse takes the window down first, as cleanup() does.
    std::unique_ptr<RegisterTarget> m_target;
    std::unique_ptr<DebuggerBackEndRegistration> m_registration;
    std::unique_ptr<WatchMainWindow> m_main;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_mainRegistration;
    std::unique_ptr<RegistersWindow> m_window;
};

} // namespace

// The order matters: the window takes its groups from the registered back end, so both services
// are in place before it is made. The closing update() stands for the first stop of a program,
// after which the tests find the group sliders filled.
void tst_RegistersWindow::init()
{
    m_target = std::make_unique<RegisterTarget>();
    m_registration = std::make_unique<DebuggerBackEndRegistration>(m_target.get());
    m_main = std::make_unique<WatchMainWindow>();
    m_mainRegistration = std::make_unique<Service<MainWindowInterface>::Registration>(m_main.get());
    m_window = std::make_unique<RegistersWindow>();
    m_window->resize(700, 500);
    m_window->update();
}

// Takes things down in reverse, so that the window never outlives a service and no registration
// outlives its object. Pointers that a test has already reset are null here, and resetting them
// again does nothing.
void tst_RegistersWindow::cleanup()
{
    m_window.reset();
    m_mainRegistration.reset();
    m_main.reset();
    m_registration.reset();
    m_target.reset();
}

void tst_RegistersWindow::showingAGroupTwiceAddsNoDuplicates()
{
    // "CPU" is offered both as a fixed and as a selectable group but gets a single slider.
    QCOMPARE(m_window->groupSliders().keys(), QStringList({"CPU", "CPU Core", "CPUX", "GPIO"}));
    m_window->showRegisterGroup("GPIO");
    Q3ListViewItem *group = m_window->groupRow("GPIO");
    QVERIFY(group);
    QCOMPARE(registerChildNames(group), QStringList({"CTRL", "STATUS", "DATA", "LOCK", "BYTE"}));
    // The slider's state follows the group: 0 when nothing is shown, 1 when the whole group is
    // shown and 2 when part of it is.
    QCOMPARE(m_window->groupSliders().value("GPIO")->state(), 1);
    // Showing the group reads each readable register once. The log is never emptied in this test,
    // so the later count of 2 means one more read for the second showing.
    QCOMPARE(m_target->callLog.count("readRegister 0x40000000"), 1);
    m_window->hideRegister("GPIO", "BYTE");
    QCOMPARE(m_window->groupSliders().value("GPIO")->state(), 2);

    m_window->showRegisterGroup("GPIO");
    // BYTE is back and the four registers that were already there are not repeated.
    QCOMPARE(registerChildNames(m_window->groupRow("GPIO")),
             QStringList({"CTRL", "STATUS", "DATA", "LOCK", "BYTE"}));
    QCOMPARE(registerTopNames(m_window->registerView()), QStringList("GPIO"));
    QCOMPARE(m_window->groupSliders().value("GPIO")->state(), 1);
    QCOMPARE(m_target->callLog.count("readRegister 0x40000000"), 2);

    // The group's buttons: hide and select, labelled with the group.
    auto *titled = dynamic_cast<TitleItemWithButtons *>(m_window->groupRow("GPIO"));
    QVERIFY(titled);
    QCOMPARE(titled->buttons.size(), 2);
    QCOMPARE(titled->buttons[0]->toolTip(), QStringLiteral("Hide Group"));
    QCOMPARE(titled->buttons[1]->toolTip(), QStringLiteral("Select Registers"));
    QVERIFY(titled->buttons[1]->menu());
    titled->buttons[0]->click();
    // The group is looked up anew, since hiding it removes its row and the earlier pointer must
    // not be used again.
    QVERIFY(!m_window->groupRow("GPIO"));
    QCOMPARE(m_window->groupSliders().value("GPIO")->state(), 0);

    // The slider toggles the whole group.
    m_window->groupSliders().value("GPIO")->click();
    // The click at state 0 brings back all five registers, and the next click at state 1 removes
    // them.
    QCOMPARE(registerChildNames(m_window->groupRow("GPIO")).size(), 5);
    m_window->groupSliders().value("GPIO")->click();
    QVERIFY(!m_window->groupRow("GPIO"));
}

void tst_RegistersWindow::columnsFillTheWindowsWidth()
{
    // The description column takes what the name and value leave, at any width.
    m_window->showRegisterGroup("GPIO");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    for (const int width : {640, 900}) {
        m_window->resize(width, 500);
        // Lets the resize and the layout it causes take effect before the columns are measured.
        QApplication::processEvents();
        Q3ListView *view = m_window->registerView();
        QCOMPARE(view->columns(), 3);
        // The right edge of the last column must meet the edge of the visible area exactly: a
        // smaller sum leaves a gap and a larger one makes the view scroll sideways.
        QCOMPARE(view->header()->sectionPos(2) + view->header()->sectionSize(2),
                 view->viewport()->width());
    }
}

void tst_RegistersWindow::fixedGroupsComeFirst()
{
    // GPIO is shown first on purpose, so the place of CPU cannot come from the order of the calls.
    m_window->showRegisterGroup("GPIO");
    m_window->showRegisterGroup("CPU");
    auto *cpu = static_cast<AmbrelListViewItem *>(m_window->groupRow("CPU"));
    QVERIFY(cpu);
    // Fixed groups carry the order -1 and selectable ones 0, which puts the fixed ones on top.
    QCOMPARE(cpu->order, -1);
    QCOMPARE(static_cast<AmbrelListViewItem *>(m_window->groupRow("GPIO"))->order, 0);
    // The fixed registers first, then the selectable one of the same name's group.
    QCOMPARE(registerChildNames(cpu), QStringList({"r0", "pc", "lr"}));
    // Padded to the size of the register: 4 bytes give 8 digits, so 0x8000 is shown as 0x00008000.
    QCOMPARE(static_cast<BitFieldListViewItem *>(registerChildNamed(cpu, "pc"))->text(1),
             QStringLiteral("0x00008000"));
}

void tst_RegistersWindow::hidingTheLastRegisterHidesTheGroup()
{
    // Showing one register creates the group row when it is missing, and the slider goes to 2
    // because the other four are not shown.
    m_window->showRegister("GPIO", "STATUS");
    QCOMPARE(registerChildNames(m_window->groupRow("GPIO")), QStringList("STATUS"));
    QCOMPARE(m_window->groupSliders().value("GPIO")->state(), 2);
    // Added registers are not read until the next refresh.
    QCOMPARE(registerChildNamed(m_window->groupRow("GPIO"), "STATUS")->text(1), QString());
    m_window->refresh();
    QCOMPARE(registerChildNamed(m_window->groupRow("GPIO"), "STATUS")->text(1),
             QStringLiteral("0x00000001"));
    m_window->hideRegister("GPIO", "STATUS");
    // A group row without registers must not stay behind, so it goes along with its last one.
    QVERIFY(!m_window->groupRow("GPIO"));
    QCOMPARE(m_window->groupSliders().value("GPIO")->state(), 0);
    // A name the back end does not know leaves nothing behind.
    m_window->showRegister("GPIO", "NOSUCH");
    QVERIFY(!m_window->groupRow("GPIO"));
}

void tst_RegistersWindow::cpuGroupsByName()
{
    m_window->showCPURegistersGroup();
    // Compared as sets because the order of the two groups is not the point here.
    QCOMPARE(registerTopNames(m_window->registerView()).toSet(),
             QSet<QString>({"CPU", "CPU Core"}));
    // The name begins with "CPU" as well but is not that word, so a plain comparison of the
    // beginning would wrongly include this group.
    QVERIFY(!m_window->groupRow("CPUX"));
    QCOMPARE(m_window->groupSliders().value("CPU Core")->state(), 1);
    m_window->showRegisterGroup("CPUX");
    m_window->hideCPURegistersGroup();
    // CPUX was shown by itself and must survive the hiding of the CPU groups.
    QCOMPARE(registerTopNames(m_window->registerView()), QStringList("CPUX"));
    QCOMPARE(m_window->groupSliders().value("CPU")->state(), 0);
}

void tst_RegistersWindow::fieldValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");

    // CTRL holds 0x8765A35B.
    QTest::newRow("one bit, enumerated") << "EN"
                                         << "True" << 1u;
    // Bits 1 to 3 of 0x5B (0101 1011) are 101, which is 5. No enumerator has that value, so the
    // number is shown, padded to two digits.
    QTest::newRow("enumerators, none matching") << "MODE"
                                                << "0x05" << 5u;
    QTest::newRow("a byte") << "COUNT"
                            << "0xa3" << 0xA3u;
    // Bits 16 to 19 hold 5 and bits 28 to 31 hold 8. The second piece goes above the first: 8 << 4
    // | 5 is 0x85.
    QTest::newRow("two pieces") << "SPLIT"
                                << "0x85" << 0x85u;
    // The field is as wide as the register. A mask made as (1 << width) - 1 in 32 bits breaks
    // here, since shifting by the full width is undefined.
    QTest::newRow("32 bits") << "WIDE"
                             << "0x8765a35b" << 0x8765A35Bu;
}

void tst_RegistersWindow::fieldValues()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(quint32, value);

    m_window->showRegisterGroup("GPIO");
    Q3ListViewItem *ctrl = registerChildNamed(m_window->groupRow("GPIO"), "CTRL");
    QCOMPARE(ctrl->text(1), QStringLiteral("0x8765a35b"));
    auto *row = dynamic_cast<BitFieldListViewItemBase *>(registerChildNamed(ctrl, name));
    QVERIFY(row);
    QCOMPARE(row->value(), value);
    QCOMPARE(row->text(1), text);
    // Fields keep the order of the description. They are not sorted by position, as WIDE at bit 0
    // comes last.
    QCOMPARE(registerChildNames(ctrl), QStringList({"EN", "MODE", "COUNT", "SPLIT", "WIDE"}));
    auto *en = dynamic_cast<BitFieldListViewItemBase *>(registerChildNamed(ctrl, "EN"));
    // The back end gave EN no enumerators. The window adds False and True to a field of one bit by
    // itself.
    QCOMPARE(en->enumerators.size(), 2);
    QCOMPARE(en->enumerators[0].name, QStringLiteral("False"));
    QCOMPARE(en->enumerators[1].name, QStringLiteral("True"));
    QCOMPARE(
            dynamic_cast<BitFieldListViewItemBase *>(registerChildNamed(ctrl, "MODE"))->description,
            QStringLiteral("Port mode"));
}

void tst_RegistersWindow::accessRulesAndForcedReads()
{
    m_window->showRegisterGroup("GPIO");
    Q3ListViewItem *group = m_window->groupRow("GPIO");
    QCOMPARE(registerChildNamed(group, "STATUS")->text(1), QStringLiteral("0x00000001"));
    QCOMPARE(registerChildNamed(group, "DATA")->text(1), QString());
    QCOMPARE(registerChildNamed(group, "LOCK")->text(1), QString());
    QCOMPARE(registerChildNamed(group, "BYTE")->text(1), QStringLiteral("0x41"));
    // Proves that DATA is blank because it was not read at all, and not because a read failed.
    // Reading such a register could have side effects on a real device.
    QVERIFY(!m_target->callLog.contains("readRegister 0x40000008"));

    m_target->values[0x40000004] = 5;
    // Both values change, but a refresh may pick up the one of STATUS only.
    m_target->values[0x40000008] = 6;
    m_window->refresh();
    QCOMPARE(registerChildNamed(group, "STATUS")->text(1), QStringLiteral("0x00000005"));
    QCOMPARE(registerChildNamed(group, "DATA")->text(1), QString());

    m_window->registerView()->setSelected(registerChildNamed(group, "DATA"), true);
    // Works on the selected row and passes over the access rule. LOCK below has the access "None"
    // and is read in the same way.
    m_window->forceRead();
    QCOMPARE(registerChildNamed(group, "DATA")->text(1), QStringLiteral("0x00000006"));
    m_window->registerView()->setSelected(registerChildNamed(group, "LOCK"), true);
    m_window->forceRead();
    QCOMPARE(registerChildNamed(group, "LOCK")->text(1), QStringLiteral("0x00000003"));

    // A register that cannot be read keeps what it showed.
    m_target->values.remove(0x40000004);
    m_window->refresh();
    QCOMPARE(registerChildNamed(group, "STATUS")->text(1), QStringLiteral("0x00000005"));

    // A selected group row refreshes only its own registers.
    m_window->showRegisterGroup("CPUX");
    // Emptied so that the log holds the reads of the next refresh alone.
    m_target->callLog.clear();
    // LOCK is still selected from above and would take part in the choice of what to refresh.
    m_window->registerView()->clearSelection();
    m_window->registerView()->setCurrentItem(m_window->groupRow("CPUX"));
    m_window->refresh();
    // CPUX has one register, so a single read in the log means that GPIO was left alone.
    QCOMPARE(m_target->callLog, QStringList("readRegister 0x200"));
}

void tst_RegistersWindow::changedValuesTurnRed()
{
    m_window->showRegisterGroup("GPIO");
    auto *ctrl = static_cast<BitFieldListViewItem *>(
            registerChildNamed(m_window->groupRow("GPIO"), "CTRL"));
    // A first value has nothing before it to differ from, so it does not count as a change.
    QVERIFY(!ctrl->changed());
    // A step changes CTRL only.
    m_target->values[0x40000000] = 0x1;
    // Each update compares the new reading with the one before. CTRL goes from 0x8765a35b to 1 and
    // is marked.
    m_window->update();
    QVERIFY(ctrl->changed());
    QCOMPARE(ctrl->textColor(1), QColor(Qt::red));
    auto *status = static_cast<BitFieldListViewItem *>(
            registerChildNamed(m_window->groupRow("GPIO"), "STATUS"));
    QVERIFY(!status->changed());
    QVERIFY(status->textColor(1) != QColor(Qt::red));
    // Nothing has changed since the last update, so the mark goes away: red means changed by the
    // latest step, not changed at some time.
    m_window->update();
    QVERIFY(!ctrl->changed());
    QVERIFY(ctrl->textColor(1) != QColor(Qt::red));
}

void tst_RegistersWindow::editsAreWrittenBack_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    // The value of the whole CTRL register after the edit, also where a field was edited, so bits
    // outside the field are checked too.
    QTest::addColumn<quint64>("written");
    QTest::addColumn<QString>("shown");

    QTest::newRow("register, hexadecimal") << "CTRL"
                                           << "0x10" << quint64(0x10) << "0x00000010";
    QTest::newRow("register, decimal") << "CTRL"
                                       << "17" << quint64(17) << "0x00000011";
    // Fast is 2, binary 010. Put into bits 1 to 3 it turns the low byte 0101 1011 into 0101 0101,
    // so 5B becomes 55 and the rest stays.
    QTest::newRow("field by enumerator") << "MODE"
                                         << "Fast" << quint64(0x8765A355) << "Fast";
    QTest::newRow("one-bit field") << "EN"
                                   << "0" << quint64(0x8765A35A) << "False";
    // The field has 8 bits, so 0x1ff is cut to 0xff and does not spill into bit 16.
    QTest::newRow("field by number") << "COUNT"
                                     << "0x1ff" << quint64(0x8765FF5B) << "0xff";
    // The value is split the way it is read: the low digit c goes to bits 16 to 19 and the high
    // digit 3 to bits 28 to 31, so 8765 becomes 376C.
    QTest::newRow("field in two pieces") << "SPLIT"
                                         << "0x3c" << quint64(0x376CA35B) << "0x3c";
    // The register stays as it was, and the row drops the typed text and shows the old value
    // again.
    QTest::newRow("not a number") << "CTRL"
                                  << "zz" << quint64(0x8765A35B) << "0x8765a35b";
}

void tst_RegistersWindow::editsAreWrittenBack()
{
    QFETCH(QString, row);
    QFETCH(QString, text);
    QFETCH(quint64, written);
    QFETCH(QString, shown);

    m_window->showRegisterGroup("GPIO");
    Q3ListViewItem *ctrl = registerChildNamed(m_window->groupRow("GPIO"), "CTRL");
    Q3ListViewItem *target = row == "CTRL" ? ctrl : registerChildNamed(ctrl, row);
    QVERIFY(target);
    target->setText(1, text); // as in-place editing leaves it
    // Called directly in place of an editor closing. By then the row already holds the typed text,
    // so the window has to replace it with the value in its usual form.
    m_window->registerView()->onItemRenamed(target, 1, text);
    QCOMPARE(m_target->values.value(0x40000000), written);
    QCOMPARE(target->text(1), shown);
}

void tst_RegistersWindow::registerMenu()
{
    m_window->showRegisterGroup("GPIO");
    m_window->hideRegister("GPIO", "DATA");
    auto *titled = dynamic_cast<TitleItemWithButtons *>(m_window->groupRow("GPIO"));
    QMenu *menu = titled->buttons[1]->menu();
    QVERIFY(menu);
    QCOMPARE(menu->windowTitle(), QStringLiteral("GPIO"));
    // The entries are filled in when the menu is about to open. Sending the signal does that
    // without opening a popup, which would block the test.
    emit menu->aboutToShow();
    QCOMPARE(m_window->registerMenu(), menu);
    // Entries are sorted by name, unlike the rows of the view, which keep the back end's order.
    // The check marks tell which registers are shown.
    QCOMPARE(menuTexts(menu),
             QStringList({"GPIO Registers",
                          "[x] BYTE",
                          "[x] CTRL",
                          "[ ] DATA",
                          "[x] LOCK",
                          "[x] STATUS"}));
    // Choosing an entry shows or hides its register.
    auto *popup = qobject_cast<Q3PopupMenu *>(menu);
    QVERIFY(popup);
    // actions() returns a copy of the list, so the loop is not disturbed if a triggered entry
    // alters the menu.
    for (QAction *action : menu->actions()) {
        if (action->text() == "DATA" || action->text() == "CTRL")
            action->trigger();
    }
    // CTRL was checked and is now hidden, while DATA was unchecked and is now shown. A register
    // added singly goes to the end of its group.
    QCOMPARE(registerChildNames(m_window->groupRow("GPIO")),
             QStringList({"STATUS", "LOCK", "BYTE", "DATA"}));

    // A group the back end offers no choice of.
    m_window->showRegisterGroup("CPU Core");
    menu = dynamic_cast<TitleItemWithButtons *>(m_window->groupRow("CPU Core"))->buttons[1]->menu();
    emit menu->aboutToShow();
    // "CPU Core" is a fixed group without selectable registers, so the menu has a single line in
    // place of entries.
    QCOMPARE(menuTexts(menu), QStringList("Not Configurable"));
}

void tst_RegistersWindow::filterListsSelectableRegisters()
{
    m_window->show();
    // Blanks alone count as no filter, so the register view stays in front.
    m_window->filterBox()->lineEdit->setText(QStringLiteral("   "));
    QCOMPARE(m_window->viewStack()->visibleWidget(), m_window->registerView());
    m_window->filterBox()->lineEdit->setText(QStringLiteral("T"));
    QCOMPARE(m_window->viewStack()->visibleWidget(), m_window->filterList());
    // Collects hidden rows too, which is why x0 is in the list although it does not contain the
    // filter text.
    QStringList all;
    for (Q3ListViewItem *row = m_window->filterList()->firstChild(); row; row = row->nextSibling())
        all << row->text(0) + '/' + row->text(1);
    // Fixed groups are not listed.
    QCOMPARE(all,
             QStringList({"CTRL/GPIO",
                          "STATUS/GPIO",
                          "DATA/GPIO",
                          "LOCK/GPIO",
                          "BYTE/GPIO",
                          "lr/CPU",
                          "x0/CPUX"}));
    // Both spellings must give the same result, since the filter ignores case.
    for (const QString &text : {QStringLiteral("at"), QStringLiteral("AT")}) {
        m_window->filterBox()->lineEdit->setText(text);
        QStringList visible;
        for (Q3ListViewItem *row = m_window->filterList()->firstChild(); row;
             row = row->nextSibling()) {
            if (!row->isVisible())
                continue;
            auto *item = static_cast<AmbrelListViewItem *>(row);
            visible << QStringLiteral("%1@%2+%3")
                               .arg(row->text(0))
                               .arg(item->highlightStart)
                               .arg(item->highlightLength);
            QCOMPARE(item->highlightColor, QColor(Qt::red));
        }
        // Start and length of the match: "AT" begins at index 2 in STATUS and at index 1 in DATA,
        // and is 2 characters long.
        QCOMPARE(visible, QStringList({"STATUS@2+2", "DATA@1+2"}));
    }
    // Pressing a row shows its register, pressing it again hides it.
    Q3ListViewItem *data = m_window->filterList()->findItem("DATA", 0);
    QVERIFY(data);
    m_window->selectListViewItemPressed(data);
    QVERIFY(m_window->isRegisterShown("GPIO", "DATA"));
    // Equal cache keys mean the same pixmap, which tells the green pin from the grey one without
    // comparing pixels.
    QCOMPARE(data->pixmap(0)->cacheKey(), pinGreenPixmap()->cacheKey());
    m_window->selectListViewItemPressed(data);
    QVERIFY(!m_window->isRegisterShown("GPIO", "DATA"));
    QCOMPARE(data->pixmap(0)->cacheKey(), pinGreyPixmap()->cacheKey());
    m_window->filterBox()->lineEdit->clear();
    QCOMPARE(m_window->viewStack()->visibleWidget(), m_window->registerView());
}

void tst_RegistersWindow::formatsAndActionsFollowTheSelection()
{
    m_window->showRegisterGroup("GPIO");
    m_window->showRegisterGroup("CPU");
    Q3ListViewItem *ctrl = registerChildNamed(m_window->groupRow("GPIO"), "CTRL");
    m_window->registerView()->setSelected(ctrl, true);
    // Calls the handler itself, so the actions are brought up to date whether or not the selection
    // sent a signal.
    m_window->selectionChanged(ctrl);
    for (int i = 0; i < 6; ++i)
        QVERIFY(m_window->formatAction(i)->isEnabled());
    // Format 5 is hexadecimal, the one a register starts with.
    QVERIFY(m_window->formatAction(5)->isChecked());
    QVERIFY(m_window->forceReadAction()->isEnabled());
    QVERIFY(!m_window->refreshGroupAction()->isEnabled());
    QVERIFY(m_window->locateMemoryAction()->isEnabled());
    QVERIFY(m_window->addToWatchAction()->isEnabled());
    QVERIFY(m_window->propertiesAction()->isEnabled());

    m_window->formatAction(1)->setChecked(true);
    // Formats 1 to 4 are binary, octal, signed and unsigned decimal of the same 0x8765A35B. The
    // top bit is set, so the signed form is negative: 2271585115 - 4294967296 = -2023382181.
    QCOMPARE(ctrl->text(1), QStringLiteral("0b10000111011001011010001101011011"));
    m_window->formatAction(2)->setChecked(true);
    QCOMPARE(ctrl->text(1), QStringLiteral("020731321533"));
    m_window->formatAction(3)->setChecked(true);
    QCOMPARE(ctrl->text(1), QString::number(qint32(0x8765A35B)));
    m_window->formatAction(4)->setChecked(true);
    QCOMPARE(ctrl->text(1), QStringLiteral("2271585115"));
    m_window->formatAction(0)->setChecked(true);
    // One character for each byte, highest first: 0x65 is e and 0x5B is [, while 0x87 and 0xA3 are
    // outside ASCII and appear as dots.
    QCOMPARE(ctrl->text(1), QStringLiteral("'.e.['"));
    m_window->selectionChanged(ctrl);
    QVERIFY(m_window->formatAction(0)->isChecked());

    Q3ListViewItem *pc = registerChildNamed(m_window->groupRow("CPU"), "pc");
    m_window->selectionChanged(pc);
    // The format belongs to the register: pc is still hexadecimal after CTRL was switched to
    // characters.
    QVERIFY(m_window->formatAction(5)->isChecked());
    // pc has no memory address, so there is nothing to locate or to watch.
    QVERIFY(!m_window->locateMemoryAction()->isEnabled());
    QVERIFY(!m_window->addToWatchAction()->isEnabled());

    m_window->selectionChanged(m_window->groupRow("CPU"));
    QVERIFY(!m_window->formatAction(0)->isEnabled());
    QVERIFY(!m_window->forceReadAction()->isEnabled());
    // On a group row the actions for single registers give way to the refresh of the group.
    QVERIFY(m_window->refreshGroupAction()->isEnabled());
    QVERIFY(!m_window->propertiesAction()->isEnabled());

    m_window->selectionChanged(nullptr);
    // With no row at all the properties stay available, while on a group row they are not.
    QVERIFY(m_window->propertiesAction()->isEnabled());
    QVERIFY(!m_window->forceReadAction()->isEnabled());
}

void tst_RegistersWindow::watchExpressions_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("intSize");
    QTest::addColumn<QString>("expression");

    QTest::newRow("int") << 4 << 4 << "*(unsigned *)0x4000000c";
    QTest::newRow("byte") << 1 << 4 << "*(unsigned char *)0x4000000c";
    QTest::newRow("short") << 2 << 4 << "*(unsigned short *)0x4000000c";
    // The type follows the size of int on the target: with an int of 2 bytes, 4 bytes need
    // "unsigned long", and 2 bytes become plain "unsigned" in the next row instead of "unsigned
    // short".
    QTest::newRow("long on a 16-bit target") << 4 << 2 << "*(unsigned long *)0x4000000c";
    QTest::newRow("int on a 16-bit target") << 2 << 2 << "*(unsigned *)0x4000000c";
    QTest::newRow("eight") << 8 << 4 << "*(unsigned long long *)0x4000000c";
    // No integer type has 3 bytes, so the bare address is left, without a cast.
    QTest::newRow("odd size") << 3 << 4 << "0x4000000c";
}

void tst_RegistersWindow::watchExpressions()
{
    QFETCH(int, size);
    QFETCH(int, intSize);
    QFETCH(QString, expression);

    m_window->showRegisterGroup("GPIO");
    auto *row = static_cast<BitFieldListViewItem *>(
            registerChildNamed(m_window->groupRow("GPIO"), "LOCK"));
    // Overwrites the size in the row, so one register serves all the sizes in the table.
    row->size = size;
    QCOMPARE(RegistersWindow::watchExpression(row, intSize), expression);
}

void tst_RegistersWindow::watchAndMemoryCommands()
{
    m_window->showRegisterGroup("GPIO");
    m_window->showRegisterGroup("CPU");
    m_window->registerView()->setSelected(registerChildNamed(m_window->groupRow("GPIO"), "STATUS"),
                                          true);
    m_window->addToWatch();
    m_window->locateMemory();
    // The recorded line is 0, and the register's name goes along as the text to show for the
    // expression.
    QCOMPARE(m_main->watches, QStringList("0 *(unsigned *)0x40000004 STATUS"));
    QCOMPARE(m_main->watchShown, 1);
    QCOMPARE(m_main->memory, QStringList("0x40000004 4"));
    // A register that is not in memory has neither.
    m_window->registerView()->setSelected(registerChildNamed(m_window->groupRow("CPU"), "pc"),
                                          true);
    m_window->addToWatch();
    m_window->locateMemory();
    // Both counts are still 1, so the commands on pc passed nothing on.
    QCOMPARE(m_main->watches.size(), 1);
    QCOMPARE(m_main->memory.size(), 1);
}

void tst_RegistersWindow::propertyEntries()
{
    m_window->showRegisterGroup("GPIO");
    m_window->showRegisterGroup("CPU");
    Q3ListViewItem *ctrl = registerChildNamed(m_window->groupRow("GPIO"), "CTRL");
    // Writes the entries as name=value in list order, which makes their order part of the check.
    auto entries = [this](Q3ListViewItem *row) {
        PropertyValueList list;
        m_window->propertyValues(row, list);
        QStringList out;
        for (uint i = 0; i < list.count(); ++i)
            out << list.at(i)->propertyClass()->name() + '=' + list.at(i)->value();
        return out;
    };
    // A field lists its own entries first and then those of the register it belongs to.
    QCOMPARE(entries(registerChildNamed(ctrl, "MODE")),
             QStringList({"field_name=MODE",
                          "field_description=Port mode",
                          "field_position=1",
                          "field_width=3",
                          "register_name=CTRL",
                          "register_description=CTRL register",
                          "register_address=0x40000000",
                          "register_size=4",
                          "register_access=Read/Write"}));
    // EN has no description, so that entry is left out and not shown empty: the position directly
    // follows the name.
    QCOMPARE(entries(registerChildNamed(ctrl, "EN")).mid(0, 2),
             QStringList({"field_name=EN", "field_position=0"}));
    QCOMPARE(entries(registerChildNamed(m_window->groupRow("GPIO"), "LOCK")).last(),
             QStringLiteral("register_access=None"));
    // The address entry is missing because pc is not in memory, though the back end has a number
    // for it.
    QCOMPARE(entries(registerChildNamed(m_window->groupRow("CPU"), "pc")),
             QStringList({"register_name=pc",
                          "register_description=pc register",
                          "register_size=4",
                          "register_access=Read/Write"}));
    QVERIFY(entries(m_window->groupRow("CPU")).isEmpty());
}

void tst_RegistersWindow::programCounterOnGdb()
{
    QTemporaryDir dir;
    QString error;
    // -no-pie links the program at fixed addresses.
    const QString program = compileTestProgram(dir, error, {QStringLiteral("-no-pie")});
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    // The fixture's window and registration go first, so that gdb is the back end in place when
    // the new window is made.
    m_window.reset();
    m_registration.reset();
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(program), qPrintable(gdb.lastError()));
    // The session, its registration and the window are declared in this order and destroyed in
    // reverse, so the window goes before the back end it uses.
    DebuggerBackEndRegistration registration(&gdb);
    QVERIFY(gdb.placeSourceBreakpoint(
            QString(), Path(dir.filePath("program.c")), 19, 0, false, false, QString(), QString()));
    // The program has to be stopped at the breakpoint before there are frames and register values
    // to compare.
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    QVector<FrameRecord> frames;
    gdb.frames(frames);
    QVERIFY(!frames.isEmpty());

    RegistersWindow window;
    window.resize(640, 700);
    window.show();
    window.update();
    QVERIFY(window.groupSliders().contains("CPU"));
    window.showRegisterGroup("CPU");
    // rip, rax and rsp are x86-64 names, so this test needs such a machine.
    auto *pc = static_cast<BitFieldListViewItem *>(
            registerChildNamed(window.groupRow("CPU"), "rip"));
    QVERIFY(pc);
    // The first frame is the innermost one, so its address is where the program counter stands.
    QCOMPARE(pc->value, quint64(frames[0].address));
    // The register has 8 bytes and so is shown with 16 digits.
    QCOMPARE(pc->text(1), QStringLiteral("0x%1").arg(frames[0].address, 16, 16, QLatin1Char('0')));
    QVERIFY(pc->noAddress);
    QCOMPARE(pc->text(2), QStringLiteral("void (*)()"));

    // A value typed into a register reaches the program.
    auto *rax = static_cast<BitFieldListViewItem *>(
            registerChildNamed(window.groupRow("CPU"), "rax"));
    QVERIFY(rax);
    window.registerView()->onItemRenamed(rax, 1, QStringLiteral("0x1234"));
    QCOMPARE(rax->value, quint64(0x1234));
    // Asks gdb itself and not the window, which proves that the value got there. 0x1234 is 4660.
    QCOMPARE(gdb.exchange("-data-evaluate-expression $rax").results["value"].text(),
             QStringLiteral("4660"));

    // A step: the changed registers turn red.
    QVERIFY2(gdb.stepOut(), qPrintable(gdb.lastError()));
    window.update();
    auto *after = static_cast<BitFieldListViewItem *>(
            registerChildNamed(window.groupRow("CPU"), "rsp"));
    QVERIFY(after->changed());

    const QString shots = qEnvironmentVariable("AMBREL_SCREENSHOTS");
    // The picture is taken only when the environment variable names a folder, so a normal run
    // writes no file.
    if (!shots.isEmpty()) {
        window.showRegisterGroup("float");
        QCoreApplication::processEvents();
        grab(&window).save(shots + QStringLiteral("/registers.png"));
    }
}

void tst_RegistersWindow::slidersAreNotCutAtAnyWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide enough for every slider in one row") << 900;
    // The right pane of a 1024 pixels wide screen.
    QTest::newRow("the pane of a small screen") << 320;
    QTest::newRow("narrow") << 150;
}

void tst_RegistersWindow::slidersAreNotCutAtAnyWidth()
{
    QFETCH(int, width);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto *area = m_window->findChild<QScrollArea *>();
    QVERIFY(area);
    m_window->resize(width, 500);
    // The sliders are placed anew by the layout after the resize, so its events must run before
    // positions are read.
    QApplication::processEvents();
    // Each slider shows whole, without scrolling: wrapped onto another row where the width
    // ends.
    for (RegisterGroupSlider *slider : m_window->groupSliders()) {
        // The slider's rectangle in the coordinates of the visible area. One that needs scrolling
        // would lie partly outside.
        const QRect shown(slider->mapTo(area->viewport(), QPoint(0, 0)), slider->size());
        QVERIFY2(area->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("%1 at width %2: %3,%4 %5x%6 in %7x%8")
                                    .arg(slider->text())
                                    .arg(width)
                                    .arg(shown.x())
                                    .arg(shown.y())
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(area->viewport()->width())
                                    .arg(area->viewport()->height())));
        // Lying inside the area is not enough: a slider squeezed flat would pass that check, so
        // its height must also reach the preferred one.
        QVERIFY(slider->height() >= slider->sizeHint().height());
    }
}

QTEST_MAIN(tst_RegistersWindow)
#include "tst_registerswindow.moc"
