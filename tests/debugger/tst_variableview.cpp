/*
 * Drives a variable list view against a fake debugger back end and checks the rows it builds. A
 * test registers a VariableTarget, watches expressions and then compares row text, state and
 * children, often after poking target memory and calling refresh to imitate a program stop.
 * Questions the view asks in modal dialogs are answered by a timer object that has to exist before
 * the call that opens the dialog. Edits are checked in the opposite direction, from the row
 * through the back end into target memory. The tests share one settings object, whose display
 * options are reset before each test.
 */
#include "debugger/views/debuggermainwindow.h"
#include "testregistry.h"
#include "variabletarget.h"

#include "compat/q3listviewitemiterator.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Answers the next input dialog that opens: OK with the given value (none: the value it
// offers) or Cancel, and remembers what it asked.
class InputDialogAnswer : public QObject
{
public:
    // A null value means "press OK on what the dialog offers"; an empty but non-null text is typed
    // in like any other. With accept false the value is not looked at.
    InputDialogAnswer(bool accept, const QString &value = QString())
        : m_accept(accept)
        , m_value(value)
    {
        // A modal dialog blocks the test inside the call that opens it, so the answer has to come
        // from an event handled by the dialog's own event loop. The object must therefore be
        // created before that call. If no dialog opens, the timer goes on polling until the object
        // is destroyed, and asked stays false.
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start();
    }

    // What the dialog showed, copied out so that the test can check it after the dialog has
    // closed. These fields mean something once asked is true.
    bool asked = false;
    QString title;
    QString label;
    QString offered;

private:
    void answer()
    {
        // Ticks that find no modal input dialog return with the timer still running, so it does
        // not matter how long the view takes to open one.
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // One object answers one dialog. A second question during its lifetime would stay open and
        // block the test.
        m_timer.stop();
        asked = true;
        title = dialog->windowTitle();
        label = dialog->labelText();
        // Integer and text dialogs keep their value in different properties, so the mode decides
        // which one is read here and which one is set below. An offered number is recorded as
        // decimal text, such as "5".
        const bool isInt = dialog->inputMode() == QInputDialog::IntInput;
        offered = isInt ? QString::number(dialog->intValue()) : dialog->textValue();
        if (!m_accept) {
            dialog->reject();
            return;
        }
        // The test is for null and not for empty, because a test answers with "" to hand the view
        // an empty field name.
        if (!m_value.isNull()) {
            if (isInt)
                dialog->setIntValue(m_value.toInt());
            else
                dialog->setTextValue(m_value);
        }
        dialog->accept();
    }

    QTimer m_timer;
    bool m_accept;
    QString m_value;
};

// Stands in for both main window services and counts what the view asks of them. The selected
// frame is 2 while selectedIndex starts at 0, so a 2 found in selectedIndex proves that the view
// passed the current frame's index back to selectFrame.
class RecordingMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    int selectFrameCalls = 0;
    int selectedIndex = 0;
    QStringList status;

    int selectedFrameIndex() const override { return 2; }
    void selectFrame(int index) override
    {
        ++selectFrameCalls;
        selectedIndex = index;
    }
    void showStatusMessage(const QString &text) override { status << text; }
};

// Reads the direct children in sibling order, so a comparison with an expected list checks names,
// number and order together. A row without children gives an empty list.
QStringList childNames(const Q3ListViewItem *row)
{
    QStringList names;
    for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling())
        names << child->text(0);
    return names;
}

// Counts rows at all depths, not just the top level: pt with three members, plus arr and ptr,
// makes 6. The const_cast is there because the iterator wants a non-const view; nothing is changed
// through it.
int rowCount(const Q3ListView &view)
{
    int count = 0;
    for (Q3ListViewItemIterator it(const_cast<Q3ListView *>(&view)); it.current(); ++it)
        ++count;
    return count;
}

} // namespace

class tst_VariableView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void walkBecomesRows();
    void unchangedStopLeavesRowsAlone();
    void recoveredRowIsNotMarked();
    void movedVariableKeepsItsRow();
    void expandingAnArrayAsksAboveTheLimit();
    void pointerExpandsOneLevelAtATime();
    void displayModes();
    void listDisplayFollowsTheList();
    void defaultFormatChangeReachesOnlyDefaultRows();
    void clearRestartsSequence();
    void noDebuggerIsAParserError();
    void inPlaceEditAssignsThroughTheBackEnd();
    void typedValueGoesThroughTheEditor();
    void failedAssignmentIsReported();
    void hugeDataStaysCheap();
    void everyColumnStaysInANarrowPane();

private:
    // Declared before m_settings, so it is destroyed after it: the directory that holds the
    // settings files outlives the settings object.
    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

void tst_VariableView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Must run before init, which sets options. The global environmentSettings gets a plain
    // pointer while m_settings keeps ownership, so the global may be used as long as this fixture
    // lives.
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir.filePath("a.xml")),
                                                       Path(m_dir.filePath("b.xml")));
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
}

void tst_VariableView::init()
{
    // Tests change these three options, for instance to an expansion limit of 3 or to hexadecimal,
    // and do not put them back. Resetting them before each test keeps the results independent of
    // the order in which tests run.
    setDebuggerOption(EnvironmentOption::VariableDisplayFormat, QStringLiteral("Decimal"));
    setDebuggerOption(EnvironmentOption::ArrayExpansionLimit, QStringLiteral("1000"));
    setDebuggerOption(EnvironmentOption::CharPointersAsStrings, QStringLiteral("Yes"));
}

void tst_VariableView::walkBecomesRows()
{
    // The target, its registration and the view are declared in this order because destruction
    // runs backwards: the view goes while the back end is still registered, and the registration
    // ends before the target it points to.
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("pt");
    view.watch("arr");
    view.watch("ptr");

    VariableViewItem *pt = view.row("pt");
    QVERIFY(pt);
    QCOMPARE(childNames(pt), QStringList({"x", "flags", "label"}));
    // The columns are 0 name, 1 value, 2 address, 3 size in bytes and 4 type. The 12 bytes of pt
    // are its three four-byte members: x, flags and the pointer label.
    QCOMPARE(pt->text(2), QStringLiteral("0x20000000"));
    QCOMPARE(pt->text(3), QStringLiteral("12"));
    QCOMPARE(pt->text(4), QStringLiteral("struct point"));
    QCOMPARE(pt->key(), QStringLiteral("pt"));
    QCOMPARE(pt->sequence, 0);
    // The test addresses rows by a path of names, "pt/x", whereas the row's key is the expression
    // the debugger understands, "pt.x".
    VariableViewItem *x = view.row("pt/x");
    QCOMPARE(x->text(1), QStringLiteral("1"));
    QCOMPARE(x->text(3), QStringLiteral("4"));
    QCOMPARE(x->key(), QStringLiteral("pt.x"));
    QCOMPARE(x->parentRow, pt);
    // Sequence numbers count from 0 among the children of one parent: x is 0 below pt, and arr is
    // 1 at the top level after pt.
    QCOMPARE(x->sequence, 0);
    QVERIFY(x->renameEnabled(1));
    // A character pointer shows where it points and its text, and cannot be edited or opened.
    VariableViewItem *label = view.row("pt/label");
    QCOMPARE(label->text(1),
             QStringLiteral("0x%1 \"hi\"").arg(VariableTarget::stringAddress, 0, 16));
    QVERIFY(label->isPointer);
    QCOMPARE(int(label->displayMode), int(VariableDisplayMode::String));
    QVERIFY(!label->renameEnabled(1) && !label->isExpandable());

    // Arrays and pointers come closed, with what opening them needs.
    VariableViewItem *arr = view.row("arr");
    // isExpandable without a first child is the closed state: the elements are read when the row
    // is opened, not when it is watched.
    QVERIFY(arr->isArray && arr->isExpandable() && !arr->firstChild());
    QCOMPARE(arr->elementCount, 5);
    QCOMPARE(arr->sequence, 1);
    VariableViewItem *ptr = view.row("ptr");
    QVERIFY(ptr->isPointer && ptr->isExpandable() && !ptr->firstChild());
    // A pointer reads as an address, as gdb prints it.
    QCOMPARE(ptr->text(1), QStringLiteral("0x") + QString::number(VariableTarget::ptAddress, 16));
    // Six rows: pt with its three members, arr and ptr. A higher count would mean that the array
    // or the pointer had been walked too early.
    QCOMPARE(rowCount(view), 6);
}

void tst_VariableView::unchangedStopLeavesRowsAlone()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("pt");
    view.watch("arr");
    // Calls the expansion handler directly instead of going through setOpen. The five elements
    // stay within the limit of 1000 set by init, so no dialog appears.
    view.itemExpanded(view.row("arr"));
    QCOMPARE(childNames(view.row("arr")), QStringList({"[0]", "[1]", "[2]", "[3]", "[4]"}));
    VariableViewItem *first = view.row("arr/[0]");
    view.refresh(nullptr);
    // Compares pointers, not text: a refresh has to update rows in place, since selection, open
    // state and formats hang on the row object.
    QCOMPARE(view.row("arr/[0]"), first);
    QVERIFY(view.row("arr")->isOpen());
    for (Q3ListViewItemIterator it(&view); it.current(); ++it) {
        auto *row = static_cast<VariableViewItem *>(it.current());
        QCOMPARE(row->state, int(VariableViewItem::Current));
        // Column 1 is the value. An unchanged row must carry no colour entry for it, besides
        // having the state Current.
        QVERIFY(!row->textColors.contains(1));
    }
    // A step that changes one element marks it and its array.
    target.poke<qint32>(VariableTarget::arrAddress + 8, 30);
    view.refresh(nullptr);
    QCOMPARE(view.row("arr/[2]")->text(1), QStringLiteral("30"));
    QCOMPARE(view.row("arr/[2]")->state, int(VariableViewItem::Changed));
    QCOMPARE(view.row("arr")->state, int(VariableViewItem::Changed));
    QCOMPARE(view.row("arr/[1]")->state, int(VariableViewItem::Current));
    QCOMPARE(view.row("pt")->state, int(VariableViewItem::Current));
}

void tst_VariableView::recoveredRowIsNotMarked()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("n");
    VariableViewItem *n = view.row("n");
    // Puts the row by hand into the state of a variable that could not be read. The memory then
    // changes from 7 to 8, so a comparison with a remembered value would find a difference. The
    // expected state is still Current, because an error text is no earlier value to compare with.
    n->state = VariableViewItem::Failed;
    n->setText(1, QStringLiteral("Memory secured or not readable"));
    target.poke<qint32>(VariableTarget::nAddress, 8);
    view.evaluate(DebugContext(), "n", "n");
    QCOMPARE(view.row("n"), n);
    QCOMPARE(n->state, int(VariableViewItem::Current));
    QCOMPARE(n->text(1), QStringLiteral("8"));
    QVERIFY(!n->textColors.contains(1));
}

void tst_VariableView::movedVariableKeepsItsRow()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("n");
    view.watch("pt");
    VariableViewItem *n = view.row("n");
    VariableViewItem *pt = view.row("pt");

    // Same value at another address (a local in another frame).
    target.poke<qint32>(VariableTarget::ram + 0x88, 7);
    // Adding a symbol under a known name redefines it. The value 7 is written at the new address
    // first, so the address is the one thing that differs, and that alone has to mark the row as
    // Changed.
    target.addSymbol("n", VariableTarget::ram + 0x88, target.intType);
    view.refresh(nullptr);
    QCOMPARE(view.row("n"), n);
    QCOMPARE(n->text(2), QStringLiteral("0x20000088"));
    QCOMPARE(n->state, int(VariableViewItem::Changed));

    // Another type: the old members go.
    target.addSymbol("pt", VariableTarget::ptAddress, target.intType);
    view.refresh(nullptr);
    QCOMPARE(view.row("pt"), pt);
    QCOMPARE(pt->childCount(), 0);
    QCOMPARE(pt->text(4), QStringLiteral("int"));
    QCOMPARE(pt->text(1), QStringLiteral("1"));
}

void tst_VariableView::expandingAnArrayAsksAboveTheLimit()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("arr");
    VariableViewItem *arr = view.row("arr");
    // The array has 5 elements and the limit is now 3, so opening it has to ask. The block below
    // ends the answering object's life before the next one starts.
    setDebuggerOption(EnvironmentOption::ArrayExpansionLimit, QStringLiteral("3"));
    {
        InputDialogAnswer cancel(false);
        view.setOpen(arr, true);
        QVERIFY(cancel.asked);
        QCOMPARE(cancel.title, QStringLiteral("Array display"));
        QCOMPARE(cancel.label, QStringLiteral("Number of elements"));
        QCOMPARE(cancel.offered, QStringLiteral("5"));
    }
    // Cancelling must leave no trace: no children, a closed row and no custom display. Otherwise
    // the next opening would not ask again.
    QCOMPARE(arr->childCount(), 0);
    QVERIFY(!arr->isOpen());
    QVERIFY(!arr->hasCustomDisplay);
    {
        InputDialogAnswer two(true, "2");
        view.setOpen(arr, true);
        QVERIFY(two.asked);
    }
    QCOMPARE(childNames(arr), QStringList({"[0]", "[1]"}));
    QVERIFY(arr->isOpen());
    // No answering object is alive here. A refresh that asked for the count again would block on
    // its dialog, so this also checks that the answer 2 is remembered.
    view.refresh(nullptr);
    QCOMPARE(childNames(view.row("arr")), QStringList({"[0]", "[1]"}));

    // Within the limit nothing is asked.
    setDebuggerOption(EnvironmentOption::ArrayExpansionLimit, QStringLiteral("5"));
    view.watch("grid");
    // Expected to stay unused. It is created with Cancel so that an unexpected dialog is closed
    // and shows up as a failed check instead of blocking the test.
    InputDialogAnswer none(false);
    view.setOpen(view.row("grid"), true);
    QVERIFY(!none.asked);
    QCOMPARE(view.row("grid")->childCount(), 3);
}

void tst_VariableView::pointerExpandsOneLevelAtATime()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("head");
    VariableViewItem *row = view.row("head");
    // Each opening walks one node of the 100,000: the rest of the list is never read.
    for (int level = 0; level < 4; ++level) {
        QVERIFY(row->isExpandable());
        view.setOpen(row, true);
        // The value member holds the node's position in the list, so comparing it with the level
        // proves that the step went to the next node. The loop then moves on to the "next" row.
        QCOMPARE(childNames(row), QStringList({"value", "next"}));
        QCOMPARE(static_cast<VariableViewItem *>(row->firstChild())->text(1),
                 QString::number(level));
        row = static_cast<VariableViewItem *>(row->firstChild()->nextSibling());
    }
    // One row for head and two for each of the four opened nodes: 1 + 4 * 2 = 9. The refresh below
    // must give the same count, so it may not open a further level.
    QCOMPARE(rowCount(view), 9);
    // Members reached through a pointer are joined with "->" in the key, unlike the "pt.x" of a
    // plain structure.
    QCOMPARE(view.row("head/next/next/next/next")->key(),
             QStringLiteral("head->next->next->next->next"));
    view.refresh(nullptr);
    QCOMPARE(rowCount(view), 9);

    // The cyclic list opens as far as the user goes, and no further.
    view.watch("ring");
    row = view.row("ring");
    for (int level = 0; level < 5; ++level) {
        view.setOpen(row, true);
        row = static_cast<VariableViewItem *>(row->firstChild()->nextSibling());
    }
    // The ring has three nodes with the values 100, 101 and 102, so three steps along "next" lead
    // back to 100. The view does not stop at a node it has already shown.
    QCOMPARE(view.row("ring/next/next/next/value")->text(1), QStringLiteral("100"));
    // Nine rows from head, and for ring 1 + 5 * 2 = 11.
    QCOMPARE(rowCount(view), 9 + 11);

    // A null pointer cannot be opened.
    target.poke<quint32>(VariableTarget::nodeAddress(VariableTarget::listLength - 1) + 4, 0);
    target.poke<quint32>(VariableTarget::headAddress, 0);
    view.refresh(nullptr);
    QVERIFY(!view.row("head")->isExpandable());
}

void tst_VariableView::displayModes()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("ptr");
    view.watch("text");
    VariableViewItem *ptr = view.row("ptr");

    // The display commands take no row argument; they work on the selected row.
    view.setSelected(ptr, true);
    {
        InputDialogAnswer two(true, "2");
        view.showAsArray();
        // A plain pointer says nothing about how many elements follow, so the view offers 1. The
        // test answers 2 and gets two structures, the second one being whatever lies behind pt.
        QCOMPARE(two.offered, QStringLiteral("1"));
    }
    QCOMPARE(childNames(ptr), QStringList({"[0]", "[1]"}));
    QCOMPARE(childNames(view.row("ptr/[0]")), QStringList({"x", "flags", "label"}));
    QCOMPARE(int(ptr->displayMode), int(VariableDisplayMode::Array));
    QCOMPARE(ptr->elementCount, 2);
    view.showAsValue();
    QCOMPARE(childNames(ptr), QStringList({"x", "flags", "label"}));
    QCOMPARE(int(ptr->displayMode), int(VariableDisplayMode::Value));

    // A character pointer shown as a number, then as its text again.
    setDebuggerOption(EnvironmentOption::CharPointersAsStrings, QStringLiteral("No"));
    view.refresh(nullptr);
    VariableViewItem *text = view.row("text");
    QCOMPARE(text->text(1),
             QStringLiteral("0x") + QString::number(VariableTarget::stringAddress, 16));
    view.setSelected(text, true);
    // A choice made on the row takes precedence over the option, which is still "No". The refresh
    // that follows re-reads the value and must keep that choice.
    view.showAsString();
    const QString shownAsText
            = QStringLiteral("0x%1 \"hi\"").arg(VariableTarget::stringAddress, 0, 16);
    QCOMPARE(text->text(1), shownAsText);
    view.refresh(nullptr);
    QCOMPARE(view.row("text")->text(1), shownAsText);

    // Nothing selected, or no variable row: the commands do nothing.
    view.clearSelection();
    view.showAsValue();
    view.showAsBinary(true);
    // ptr with its three members and text make 5; the commands above ran without a selection and
    // must leave this unchanged.
    QCOMPARE(rowCount(view), 5);
}

void tst_VariableView::listDisplayFollowsTheList()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("ring");
    VariableViewItem *ring = view.row("ring");
    view.setSelected(ring, true);
    {
        // Without a value the dialog's own proposal is accepted, here the field "next" that the
        // view found itself.
        InputDialogAnswer next(true);
        view.showAsList();
        QCOMPARE(next.title, QStringLiteral("List display"));
        QCOMPARE(next.label, QStringLiteral("Name of next field"));
        QCOMPARE(next.offered, QStringLiteral("next"));
    }
    // The cycle ends the walk.
    QCOMPARE(childNames(ring), QStringList({"0", "1", "2"}));
    QCOMPARE(view.row("ring/2/value")->text(1), QStringLiteral("102"));
    QVERIFY(ring->listTemplate());

    // The list loses its last node: its row goes, the rest keep theirs.
    VariableViewItem *first = view.row("ring/0");
    // Points the second node back at the first, so the ring shrinks from three nodes to two.
    // Comparing the pointer of "ring/0" shows that the remaining rows are updated in place.
    target.poke<quint32>(VariableTarget::nodeAddress(VariableTarget::listLength + 1) + 4,
                         VariableTarget::nodeAddress(VariableTarget::listLength));
    view.refresh(nullptr);
    QCOMPARE(childNames(ring), QStringList({"0", "1"}));
    QCOMPARE(view.row("ring/0"), first);

    // An empty field name returns the row to the plain pointer.
    {
        InputDialogAnswer empty(true, "");
        view.showAsList();
    }
    QVERIFY(!ring->listTemplate());
    QCOMPARE(ring->childCount(), 0);
    QCOMPARE(int(ring->displayMode), int(VariableDisplayMode::Default));

    // A field that is no link, or no field at all, leaves the plain pointer.
    for (const char *field : {"value", "nosuch", "next)->x; *((int *)0"}) {
        InputDialogAnswer other(true, field);
        view.showAsList();
        QVERIFY(other.asked);
        QCOMPARE(ring->childCount(), 0);
        QCOMPARE(ring->text(1),
                 QStringLiteral("0x")
                         + QString::number(VariableTarget::nodeAddress(VariableTarget::listLength),
                                           16));
    }

    // The long list is cut at a bound, not walked to its end.
    view.watch("head");
    view.setSelected(view.row("head"), true);
    {
        InputDialogAnswer next(true);
        view.showAsList();
    }
    const int nodes = view.row("head")->childCount();
    // The exact bound is left open: more than 100 nodes must appear, and fewer than the list has.
    // A change of the bound within that range does not break the test.
    QVERIFY2(nodes > 100 && nodes < VariableTarget::listLength, qPrintable(QString::number(nodes)));
    QCOMPARE(view.row("head/9")->firstChild()->text(1), QStringLiteral("9"));
}

void tst_VariableView::defaultFormatChangeReachesOnlyDefaultRows()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("n");
    view.watch("pt");
    view.watch("arr");
    // Format 2 is binary. It is set on the row itself, so the change of the default below must
    // pass it by. The value shown is the array's address 0x20000020, written with 32 binary
    // digits.
    view.row("arr")->setFormat(2);
    setDebuggerOption(EnvironmentOption::VariableDisplayFormat, QStringLiteral("Hexadecimal"));
    // No refresh is called after the option changes, so the view has to react to the change by
    // itself. Hexadecimal values are padded to the size of the type, eight digits for four bytes.
    QCOMPARE(view.row("n")->text(1), QStringLiteral("0x00000007"));
    QCOMPARE(view.row("pt/flags")->text(1), QStringLiteral("0x00000002"));
    QCOMPARE(view.row("arr")->text(1), QStringLiteral("0b00100000000000000000000000100000"));
    // A double stays decimal.
    view.watch("d");
    QCOMPARE(view.row("d")->text(1), QStringLiteral("2.5"));
}

void tst_VariableView::clearRestartsSequence()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("n");
    view.watch("d");
    QCOMPARE(view.row("d")->sequence, 1);
    view.clear();
    QCOMPARE(view.childCount(), 0);
    // The expressions to watch are replaced as well, since a refresh evaluates them again and
    // would otherwise bring n and d back.
    view.expressions = QStringList{"pt"};
    view.refresh(nullptr);
    QCOMPARE(view.row("pt")->sequence, 0);
    QCOMPARE(view.findItem("pt"), view.row("pt"));
    // findItem looks rows up by key. Finding nothing for n shows that clear also forgets the keys
    // of the rows it removed.
    QVERIFY(!view.findItem("n"));
}

void tst_VariableView::noDebuggerIsAParserError()
{
    // No back end is registered in this test. evaluate must report that with a ParserException
    // whose message is empty, and must not leave a half-made row behind.
    WatchListView view;
    try {
        view.evaluate(DebugContext(), "n", "n");
        QFAIL("no exception");
    } catch (const ParserException &e) {
        QVERIFY(e.message().isEmpty());
    }
    QCOMPARE(view.childCount(), 0);
}

void tst_VariableView::inPlaceEditAssignsThroughTheBackEnd()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("n");
    view.watch("pt");
    VariableViewItem *n = view.row("n");
    // The counter is read after the two watches, so the check below sees just what the edit
    // causes.
    const int refreshes = view.refreshes;
    view.renamedItem(n, 1, "-12");
    QCOMPARE(target.peek<qint32>(VariableTarget::nAddress), -12);
    // Without a main window the view brings itself up to date.
    QCOMPARE(view.refreshes, refreshes + 1);
    QCOMPARE(n->text(1), QStringLiteral("-12"));
    QCOMPARE(n->state, int(VariableViewItem::Changed));

    // In character format the first character's code is written.
    VariableViewItem *x = view.row("pt/x");
    // Format 1 shows a value as a character. Typing "A" therefore stores 65 in x, which lies at
    // the start of pt, and the row shows the letter again.
    x->setFormat(1);
    view.renamedItem(x, 1, "A");
    QCOMPARE(target.peek<qint32>(VariableTarget::ptAddress), 65);
    QCOMPARE(view.row("pt/x")->text(1), QStringLiteral("A"));

    // Other columns are no assignment; with a main window it refreshes every window.
    RecordingMainWindow window;
    // Registered this late on purpose: the edits above need a view without a main window. From
    // here on the view asks the window to select frame 2 again. The count of 1 covers both edits
    // below, so the one in column 0 must not have asked.
    Service<MainWindowInterface>::Registration mainWindow(&window);
    Service<DebuggerMainWindow>::Registration mainWindowDebugger(&window);
    view.renamedItem(n, 0, "5");
    QCOMPARE(target.peek<qint32>(VariableTarget::nAddress), -12);
    // Typed numbers may have a base prefix: "0x10" arrives in memory as 16.
    view.renamedItem(n, 1, "0x10");
    QCOMPARE(target.peek<qint32>(VariableTarget::nAddress), 16);
    QCOMPARE(window.selectFrameCalls, 1);
    QCOMPARE(window.selectedIndex, 2);
}

void tst_VariableView::typedValueGoesThroughTheEditor()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.resize(800, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.watch("n");
    VariableViewItem *n = view.row("n");
    const QRect cell = view.itemRect(n);
    // The middle of the value column, counted from the left edge of the viewport. This holds as
    // long as name and value are the first two columns and the view is not scrolled sideways.
    const int valueX = view.columnWidth(0) + view.columnWidth(1) / 2;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(valueX, cell.center().y()));
    auto *editor = view.viewport()->findChild<QLineEdit *>();
    if (!editor)
        editor = view.findChild<QLineEdit *>();
    QVERIFY(editor);
    // The editor object is already there, but it need not be visible at once after the click, so
    // visibility is polled. Typing before that could lose the keys.
    QTRY_VERIFY(editor->isVisible());
    // Selects the old text "7" so that the typed digits replace it; otherwise they would be added
    // to it.
    editor->selectAll();
    QTest::keyClicks(editor, "99");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(target.peek<qint32>(VariableTarget::nAddress), 99);
    QCOMPARE(view.row("n")->text(1), QStringLiteral("99"));
}

void tst_VariableView::failedAssignmentIsReported()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    RecordingMainWindow window;
    Service<MainWindowInterface>::Registration mainWindow(&window);
    Service<DebuggerMainWindow>::Registration mainWindowDebugger(&window);
    WatchListView view;
    // A sum is no lvalue and cannot be assigned to. The failure must reach the user as one status
    // message and leave n at 7, and the frame is selected again even so.
    view.watch("n + 1");
    view.renamedItem(view.row("n + 1"), 1, "3");
    QCOMPARE(window.status.size(), 1);
    QVERIFY(!window.status.first().isEmpty());
    QCOMPARE(target.peek<qint32>(VariableTarget::nAddress), 7);
    QCOMPARE(window.selectFrameCalls, 1);
}

void tst_VariableView::hugeDataStaysCheap()
{
    // An array of ten million elements: shown closed at once; opening it asks how many
    // elements to list, and even taking all that are offered lists a bounded number.
    constexpr quint32 bigAddress = 0x40000000;
    constexpr int elements = 10000000;
    FakeDebuggerBackEnd target;
    // Forty million zero bytes, of which the first 16 elements get their own index as the low
    // byte. That makes the elements 0 and 2 recognisable in the checks at the end.
    QByteArray bytes(4 * elements, '\0');
    for (int i = 0; i < 16; ++i)
        bytes[4 * i] = char(i);
    target.addMemory(QString(), bigAddress, bytes);
    target.addSymbol(
            "big", bigAddress, TargetType::arrayOf(TargetType::integer("int", 4, false), elements));
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("big");
    VariableViewItem *big = view.row("big");
    QCOMPARE(rowCount(view), 1);
    QCOMPARE(big->elementCount, elements);
    QCOMPARE(big->text(3), QString::number(4 * elements));
    {
        // Accepts the ten million on offer. The view must still cap the number of rows, because
        // building one for each element would take far too much time and memory.
        InputDialogAnswer all(true);
        view.setOpen(big, true);
        QCOMPARE(all.offered, QString::number(elements));
    }
    QVERIFY(big->childCount() > 0 && big->childCount() < elements);
    QCOMPARE(big->firstChild()->text(1), QStringLiteral("0"));
    QCOMPARE(big->firstChild()->nextSibling()->nextSibling()->text(1), QStringLiteral("2"));
}

// A side pane at 1024x700 is about 320 pixels wide: the type column stays in view, and the
// columns get their widths back when the pane widens.
void tst_VariableView::everyColumnStaysInANarrowPane()
{
    WatchListView view;
    view.resize(900, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The right edge of a column in header coordinates. A column is fully in view when this is no
    // greater than the viewport width; the checks allow one pixel for rounding.
    const auto right = [&view](int column) {
        return view.header()->sectionPos(column) + view.columnWidth(column);
    };
    const int wideAddress = view.columnWidth(2);
    const int wideType = view.columnWidth(4);
    QVERIFY(wideType > 0);
    QVERIFY(right(4) <= view.viewport()->width() + 1);

    view.resize(320, 300);
    // A resize takes effect through events, so the width is polled before it is used. The bound of
    // 330 leaves a little room above the requested 320.
    QTRY_VERIFY(view.viewport()->width() < 330);
    const int narrow = view.viewport()->width();
    for (int column = 0; column < 5; ++column)
        QVERIFY2(right(column) <= narrow + 1,
                 qPrintable(QStringLiteral("column %1 ends at %2 of %3")
                                    .arg(column)
                                    .arg(right(column))
                                    .arg(narrow)));
    QVERIFY(view.columnWidth(4) > 0);
    QVERIFY(view.columnWidth(0) > 0 && view.columnWidth(1) > 0);

    view.resize(900, 300);
    QTRY_VERIFY(view.viewport()->width() > 800);
    // The address column must return to exactly its former width, so the narrow width may not be
    // stored as the wanted one. The type column may come back wider, since it can take up free
    // space.
    QCOMPARE(view.columnWidth(2), wideAddress);
    QVERIFY(view.columnWidth(4) >= wideType);
}

// Supplies a main function with a QApplication, which the widgets need. The moc file is included
// at the end because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_VariableView)
#include "tst_variableview.moc"
