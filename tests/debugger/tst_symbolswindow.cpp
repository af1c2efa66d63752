/*
 * Exercises the symbols window on a small fake executable: grouping, filtering, sorting, columns,
 * commands, properties and refilling. Before a test a recording main window is registered as a
 * service and the fake program is filled anew; the test then makes a window, sets its options,
 * calls update() and compares the resulting rows as text. Commands are checked through the strings
 * that the fake services record. Rows hold symbols that belong to the executable, so the window
 * has to go before the executable does. The last test lists a program built by gcc and compares it
 * with the output of nm.
 */
#include "debugger/views/debuggermainwindow.h"
#include "fakedebuggerbackend.h"
#include "fakeexecutablefile.h"
#include "menutexts.h"
#include "testprogram.h"
#include "testregistry.h"
#include "widgetimage.h"

#include "compat/q3listviewitemiterator.h"
#include "debugger/elfexecutablefile.h"
#include "debugger/views/symbolswindow.h"
#include "editors/editorbreakpoints.h"
#include "editors/editormainwindow.h"
#include "explorer/filesystemitem.h"
#include "explorer/folderlistviewitem.h"
#include "foundation/findparameters.h"
#include "foundation/service.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/searchbox.h"

#include <QAction>
#include <QComboBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The main window as the symbols window uses it; it records the commands it receives.
class SymbolsMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    // With 0 the window lists the executable below; the tests set 2 or 3 for a debug session,
    // where the executables come from the debugger back end.
    int state = 0;
    // Not owned. Null stands for having no executable at all.
    ExecutableFile *executable = nullptr;
    // One string per received command, in order. Filling the window records calls too, so tests
    // clear the list before they run the commands they check.
    QStringList calls;
    FindParameters lastFind;

    int debugState() const override { return state; }
    ExecutableFile *getExecutableFile(bool flag) override
    {
        // The flag prints as 0 or 1, which is how the chooser test recognises the call it does not
        // want to see.
        calls << QStringLiteral("getExecutableFile %1").arg(flag);
        return executable;
    }
    CodeEdit *getDebugEditor(const QString &name, const Path &file, int line) override
    {
        // The call with two texts fills %1 and %2 together and leaves %3 for the line.
        calls << QStringLiteral("getDebugEditor %1 %2 %3").arg(name, file.toString()).arg(line);
        // No editor is handed out, so goToDefinition() has to cope with null.
        return nullptr;
    }
    void
    addWatch(const Path &file, int line, const QString &expression, const QString &text) override
    {
        calls << QStringLiteral("addWatch %1 %2 %3 %4")
                         .arg(file.toString())
                         .arg(line)
                         .arg(expression, text);
    }
    void showMemory(const QString &address, const QString &size) override
    {
        calls << QStringLiteral("showMemory %1 %2").arg(address, size);
    }
    void startFind(const FindParameters &request) override
    {
        lastFind = request;
        // Flags and context are recorded as numbers: a find in the project ends in 2, a find in
        // the solution in 3.
        calls << QStringLiteral("startFind %1 %2 %3 %4")
                         .arg(request.findText, request.fileTypes)
                         .arg(request.flags)
                         .arg(request.context);
    }
};

class SymbolsEditorWindow : public NullEditorMainWindow
{
public:
    QStringList calls;
    void locateDisassembly(quint32 address) override
    {
        // Base 16 without padding, so address 0x2000 is recorded as 0x2000 and not with eight
        // digits.
        calls << QStringLiteral("locateDisassembly 0x%1").arg(address, 0, 16);
    }
};

class SymbolsBreakpoints : public EditorBreakpoints
{
public:
    QStringList calls;
    void setExpressionBreakpoint(const Path &file, int line, const QString &expression) override
    {
        // The quotes make an empty path visible in the recorded text, as in "'' -1 counter".
        calls << QStringLiteral("setExpressionBreakpoint '%1' %2 %3")
                         .arg(file.toString())
                         .arg(line)
                         .arg(expression);
    }
};

// Builds one symbol. The section decides later whether its size counts as code, data or constants;
// the file decides its source group and whether it has a definition to go to.
FakeSymbolRecord symbolRecord(const QString &name,
                              int kind,
                              quint32 value,
                              quint32 size,
                              const QString &section,
                              const QString &file = QString(),
                              bool local = false)
{
    // The record takes the local flag before value and size, unlike this helper, so the order of
    // the arguments matters here.
    FakeSymbolRecord r(name, kind, local, value, size);
    r.section = section;
    r.sourceFile = file;
    r.line = file.isEmpty() ? 0 : 10;
    return r;
}

// A small program: two source files, symbols without file and section, a section named
// after its members and one before them.
void fillProgram(FakeExecutableFile &file)
{
    // Commands name the executable by its file name alone, "firmware.elf".
    file.path = QStringLiteral("/work/out/firmware.elf");
    // The order is part of the test: the .text section symbol follows main, helper and loop, so
    // their group exists before it is read. With .data put in front below, there are nine symbols.
    file.symbols = {
            symbolRecord(
                    QStringLiteral("main"), FunctionSymbol, 0x1000, 0x40, ".text", "/src/main.c"),
            symbolRecord(QStringLiteral("helper"),
                         FunctionSymbol,
                         0x1040,
                         0x10,
                         ".text",
                         "/src/util.c",
                         true),
            symbolRecord(
                    QStringLiteral("counter"), VariableSymbol, 0x2000, 4, ".data", "/src/main.c"),
            symbolRecord(
                    QStringLiteral("table"), VariableSymbol, 0x3000, 16, ".rodata", "/src/util.c"),
            symbolRecord(QStringLiteral("loop"), LabelSymbol, 0x1010, 0, ".text"),
            symbolRecord(QStringLiteral("ANSWER"), EquateSymbol, 42, 0, QString()),
            symbolRecord(QStringLiteral(".text"), SectionSymbol, 0x1000, 0x50, ".text"),
            symbolRecord(
                    QStringLiteral("main.c"), SourceFileSymbol, 0, 0, QString(), "/src/main.c"),
    };
    // .data comes before its members, .text after them.
    file.symbols.prepend(symbolRecord(QStringLiteral(".data"), SectionSymbol, 0x2000, 8, ".data"));
}

// The list as indented lines: a row's first-column text, two blanks per level.
QStringList treeLines(Q3ListView *list)
{
    QStringList lines;
    // A lambda cannot call itself by name through auto, so it is held in a std::function and
    // captured by reference. Siblings are walked in the loop and children by recursion, so the
    // lines follow the list's own order.
    std::function<void(Q3ListViewItem *, int)> walk = [&](Q3ListViewItem *row, int level) {
        for (; row; row = row->nextSibling()) {
            lines << QString(level * 2, QLatin1Char(' ')) + row->text(0);
            walk(row->firstChild(), level + 1);
        }
    };
    walk(list->firstChild(), 0);
    return lines;
}

// Returns the first row with this name, or null if there is none or if that row is another kind of
// item, such as a type folder. A parent is visited before its children, so under source file
// grouping "main.c" finds the group and not the symbol of the same name inside it.
SymbolsListViewItem *findRow(Q3ListView *list, const QString &name)
{
    for (Q3ListViewItemIterator it(list); it.current(); ++it) {
        if (it.current()->text(0) == name)
            return dynamic_cast<SymbolsListViewItem *>(it.current());
    }
    return nullptr;
}

QStringList listColumnTitles(Q3ListView *list)
{
    QStringList titles;
    for (int i = 0; i < list->columns(); ++i)
        titles << list->columnText(i);
    return titles;
}

// Qt Test calls init() and cleanup() around each test function, and for a test with a _data
// function around each of its rows, so no row sees the window of another.
class tst_SymbolsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void groupings_data();
    void groupings();
    void filterListsMatchesFlatWithRedHighlight_data();
    void filterListsMatchesFlatWithRedHighlight();
    void skippedAndClearedSymbolsAreFreed();
    void sourceFileGroupsTotalTheirMembers();
    void columnsFollowTheirOptions();
    void rowTextsAndPictures();
    void sortKeys_data();
    void sortKeys();
    void chooserListsTheSessionsExecutables_data();
    void chooserListsTheSessionsExecutables();
    void noExecutableGivesAnEmptyList();
    void commandArguments();
    void commandsIgnoreGroupRows();
    void contextMenuEntries();
    void propertyEntriesPerKind_data();
    void propertyEntriesPerKind();
    void settingChangesAreRouted();
    void invalidateWhileHiddenWaitsForShowing();
    void cycleGrouping();
    void largeListsSizeColumnsFromASample();
    void realProgramSymbols();

private:
    // Makes the window without showing or filling it; m_window keeps it, and the pointer returned
    // is valid until cleanup() or a reset.
    SymbolsWindow *makeWindow();

    // Declared before the registrations that point to it, so that it also outlives them when the
    // members are destroyed in reverse order.
    std::unique_ptr<SymbolsMainWindow> m_main;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_mainRegistration;
    std::unique_ptr<Service<DebuggerMainWindow>::Registration> m_mainRegistrationDebugger;
    // Owns the records and counts in alive how many symbols handed out still exist. It is declared
    // before the window, whose rows hold such symbols.
    FakeExecutableFile m_file;
    std::unique_ptr<SymbolsWindow> m_window;
};

} // namespace

void tst_SymbolsWindow::init()
{
    m_main = std::make_unique<SymbolsMainWindow>();
    // One object serves both interfaces, so the calls made through either land in the same list
    // and their order can be checked.
    m_mainRegistration = std::make_unique<Service<MainWindowInterface>::Registration>(m_main.get());
    m_mainRegistrationDebugger
            = std::make_unique<Service<DebuggerMainWindow>::Registration>(m_main.get());
    // Tests replace or extend the symbols, so the file starts again from the nine standard ones.
    m_file = FakeExecutableFile();
    fillProgram(m_file);
    m_main->executable = &m_file;
}

void tst_SymbolsWindow::cleanup()
{
    // The window goes first, while its services and the executable behind its rows still exist.
    // The registrations follow, and the object they point to goes last.
    m_window.reset();
    m_mainRegistration.reset();
    m_mainRegistrationDebugger.reset();
    m_main.reset();
}

SymbolsWindow *tst_SymbolsWindow::makeWindow()
{
    // If a window exists already, the new one is built before the old one is destroyed.
    m_window = std::make_unique<SymbolsWindow>();
    return m_window.get();
}

void tst_SymbolsWindow::groupings_data()
{
    // The number is the grouping option itself, 0 to 3, and also selects the action that must be
    // checked.
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<bool>("rootDecorated");

    // Section: .data was listed before its member and heads it; .text came after its members,
    // which had made a plain group, and is not listed itself. The equate has no section.
    QTest::newRow("by section") << 0
                                << QStringList{"(No section)",
                                               "  ANSWER",
                                               "  main.c",
                                               ".data",
                                               "  counter",
                                               ".rodata",
                                               "  table",
                                               ".text",
                                               "  helper",
                                               "  loop",
                                               "  main"}
                                << true;
    // Symbols without a file gather under "(Unknown)". Groups show the file name and not the path,
    // so "main.c" appears twice: as the group and as the source file symbol within it.
    QTest::newRow("by source file") << 1
                                    << QStringList{"(Unknown)",
                                                   "  .data",
                                                   "  .text",
                                                   "  ANSWER",
                                                   "  loop",
                                                   "main.c",
                                                   "  counter",
                                                   "  main",
                                                   "  main.c",
                                                   "util.c",
                                                   "  helper",
                                                   "  table"}
                                    << true;
    // Both section symbols are listed here, since under this grouping they are ordinary members of
    // "Sections" and head nothing.
    QTest::newRow("by type") << 2
                             << QStringList{"Equates",
                                            "  ANSWER",
                                            "Functions",
                                            "  helper",
                                            "  main",
                                            "Labels",
                                            "  loop",
                                            "Sections",
                                            "  .data",
                                            "  .text",
                                            "Source Files",
                                            "  main.c",
                                            "Variables",
                                            "  counter",
                                            "  table"}
                             << false;
    // A flat list of all nine symbols, sorted by name.
    QTest::newRow("none") << 3
                          << QStringList{".data",
                                         ".text",
                                         "ANSWER",
                                         "counter",
                                         "helper",
                                         "loop",
                                         "main",
                                         "main.c",
                                         "table"}
                          << false;
}

void tst_SymbolsWindow::groupings()
{
    QFETCH(int, grouping);
    QFETCH(QStringList, tree);
    QFETCH(bool, rootDecorated);
    SymbolsWindow *window = makeWindow();
    // Setting the option does not move the actions; setUpGrouping() brings the button and the
    // checked action into line, and update() fills the rows.
    window->setGroupingOption(grouping);
    window->setUpGrouping();
    window->update();
    QCOMPARE(treeLines(window->listView()), tree);
    QCOMPARE(window->listView()->rootIsDecorated(), rootDecorated);
    QVERIFY(window->groupingAction(grouping)->isChecked());
    // Equal cache keys mean that the button shows the very icon of the chosen action and not just
    // a similar one.
    QCOMPARE(window->groupingButton()->icon().cacheKey(),
             window->groupingAction(grouping)->icon().cacheKey());
    // Type groups are folders and open; section groups carry the section picture.
    if (grouping == SymbolsWindow::ByType) {
        // The groups are sorted, so "Functions" is the second top-level row, after "Equates".
        Q3ListViewItem *functions = window->listView()->firstChild()->nextSibling();
        QVERIFY(functions->isOpen());
        QVERIFY(dynamic_cast<FolderListViewItem *>(functions));
    }
}

void tst_SymbolsWindow::filterListsMatchesFlatWithRedHighlight_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("start");

    // The blanks around the filter are dropped and case is ignored: "AI" is found in "main" at
    // index 1.
    QTest::newRow("middle of names, any case") << "  AI " << QStringList{"main", "main.c"} << 1;
    QTest::newRow("start of a name") << "coun" << QStringList{"counter"} << 0;
    // A-N-S-W-E-R: "swe" begins at index 2, and the name keeps its own case in the list.
    QTest::newRow("upper-case name") << "swe" << QStringList{"ANSWER"} << 2;
    // With no names to visit, the start of -1 is not compared with anything.
    QTest::newRow("no match") << "zz" << QStringList() << -1;
}

void tst_SymbolsWindow::filterListsMatchesFlatWithRedHighlight()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    QFETCH(int, start);
    SymbolsWindow *window = makeWindow();
    // A grouped list to begin with, so that the flat result shows that a filter overrides the
    // grouping.
    window->setGroupingOption(SymbolsWindow::BySourceFile);
    window->update();
    window->filterBox()->lineEdit->setText(filter);
    // Typing refills after a pause.
    QTRY_COMPARE_WITH_TIMEOUT(treeLines(window->listView()), names, 10000);
    for (const QString &name : names) {
        SymbolsListViewItem *row = findRow(window->listView(), name);
        QVERIFY(row);
        QCOMPARE(row->highlightStart, start);
        // The length is that of the trimmed filter: "  AI " highlights two characters, not five.
        QCOMPARE(row->highlightLength, filter.trimmed().length());
        QCOMPARE(row->highlightColor, QColor(Qt::red));
    }
    // Clearing the filter brings the groups back, without highlight.
    window->filterBox()->lineEdit->clear();
    // Selecting the executable refills the list at once, so the test need not wait for the typing
    // pause.
    window->executableSelected(0);
    QCOMPARE(window->listView()->firstChild()->text(0), QStringLiteral("(Unknown)"));
    SymbolsListViewItem *main = findRow(window->listView(), QStringLiteral("main"));
    // The highlight is kept in the row, so an unfiltered fill must leave it at zero length.
    QCOMPARE(main->highlightLength, 0);
}

void tst_SymbolsWindow::skippedAndClearedSymbolsAreFreed()
{
    SymbolsWindow *window = makeWindow();
    window->filterBox()->lineEdit->setText(QStringLiteral("main"));
    window->update();
    // Only "main" and "main.c" match. The other seven symbols were fetched as well, but must be
    // freed as soon as they are passed over.
    QCOMPARE(m_file.alive, 2);
    window->filterBox()->lineEdit->clear();
    window->executableSelected(0);
    // Without the filter all nine symbols have a row, and each row keeps its symbol alive.
    QCOMPARE(m_file.alive, m_file.symbols.size());
    // Grouping by section leaves out a section that came after its members.
    window->groupBySection();
    window->update();
    // The symbol of .text is left out because a plain group of that name exists by then, so eight
    // of nine remain. Leaving a symbol out must free it too.
    QCOMPARE(m_file.alive, m_file.symbols.size() - 1);
    m_window.reset();
    // Destroying the window destroys its rows, and these free their symbols.
    QCOMPARE(m_file.alive, 0);
}

void tst_SymbolsWindow::sourceFileGroupsTotalTheirMembers()
{
    SymbolsWindow *window = makeWindow();
    // The totals are read through their columns, so these have to exist first.
    window->allColumns();
    window->groupBySourceFile();
    window->update();
    const SymbolColumns &columns = window->columns();
    auto *main = findRow(window->listView(), QStringLiteral("main.c"));
    auto *util = findRow(window->listView(), QStringLiteral("util.c"));
    // Having no symbol tells the group rows from the symbol "main.c", which carries the same name.
    QVERIFY(main && !main->symbol() && util && !util->symbol());
    // main.c: main (code 0x40) and counter (data 4); util.c: helper (code 0x10) and table
    // (constants 16).
    QCOMPARE(main->codeSize, 0x40u);
    // The source file symbol main.c is a member of this group too, but with size 0 it adds
    // nothing.
    QCOMPARE(main->dataSize, 4u);
    QCOMPARE(main->constSize, 0u);
    // Numbers end in a blank. A total of zero is shown as empty text, as in the Const column
    // below.
    QCOMPARE(main->text(columns.number[SymbolColumns::Code]), QStringLiteral("64 "));
    QCOMPARE(main->text(columns.number[SymbolColumns::Const]), QString());
    QCOMPARE(util->codeSize, 0x10u);
    QCOMPARE(util->constSize, 16u);
    QCOMPARE(util->dataSize, 0u);
    // The unknown group totals nothing.
    Q3ListViewItem *unknown = window->listView()->firstChild();
    QCOMPARE(unknown->text(0), QStringLiteral("(Unknown)"));
    // This group is a plain list item without totals, so the size fields exist only on the groups
    // of real files.
    QVERIFY(!dynamic_cast<SymbolsListViewItem *>(unknown));
    QCOMPARE(unknown->text(columns.number[SymbolColumns::Code]), QString());
    // With a filter nothing is totalled.
    window->filterBox()->lineEdit->setText(QStringLiteral("a"));
    window->executableSelected(0);
    // No symbol is itself named util.c, so finding nothing means that the group is gone.
    QVERIFY(!findRow(window->listView(), QStringLiteral("util.c")));
}

void tst_SymbolsWindow::columnsFollowTheirOptions()
{
    SymbolsWindow *window = makeWindow();
    window->allColumns();
    QCOMPARE(listColumnTitles(window->listView()),
             (QStringList{"Name",
                          "Value",
                          "Range",
                          "Size",
                          "Section",
                          "Type",
                          "Frame Size",
                          "Code",
                          "Data",
                          "Const"}));
    // Option numbers and list columns differ: columns().number turns an option into the column
    // where it currently stands.
    for (int i = 0; i < SymbolColumns::Count; ++i) {
        QVERIFY(window->columnAction(i)->isChecked());
        QVERIFY(window->columnOption(i));
        // Columns with numbers are right-aligned. The comparison with Code also covers Data and
        // Const, and holds only while these come last in the enumeration.
        const bool right = i == SymbolColumns::Size || i == SymbolColumns::FrameSize
                           || i >= SymbolColumns::Code;
        QCOMPARE(window->listView()->columnAlignment(window->columns().number[i]),
                 int(right ? Qt::AlignRight : Qt::AlignLeft));
    }
    window->noColumns();
    QCOMPARE(listColumnTitles(window->listView()), QStringList{"Name"});
    // Column 0 is taken by Name, so 0 can serve as the mark of an option that is not shown.
    for (int i = 0; i < SymbolColumns::Count; ++i)
        QCOMPARE(window->columns().number[i], 0);
    // Checking actions adds their columns in the fixed order, whatever the order of clicks.
    window->columnAction(SymbolColumns::Const)->setChecked(true);
    // Const was checked before Value and Section, yet it has to stay last in the list.
    window->columnAction(SymbolColumns::Value)->setChecked(true);
    window->columnAction(SymbolColumns::Section)->setChecked(true);
    QCOMPARE(listColumnTitles(window->listView()),
             (QStringList{"Name", "Value", "Section", "Const"}));
    QVERIFY(window->columnOption(SymbolColumns::Section));
    QVERIFY(!window->columnOption(SymbolColumns::Range));
    QCOMPARE(window->listView()->columnAlignment(window->columns().number[SymbolColumns::Const]),
             int(Qt::AlignRight));
    // optionalColumn() is the way back from list column to option. Column 2 holds Section now, and
    // Name in column 0 is not optional, hence -1.
    QCOMPARE(window->columns().optionalColumn(2), int(SymbolColumns::Section));
    QCOMPARE(window->columns().optionalColumn(0), -1);
}

void tst_SymbolsWindow::rowTextsAndPictures()
{
    SymbolsWindow *window = makeWindow();
    window->allColumns();
    window->groupByNone();
    window->update();
    // Column numbers change whenever columns are added or removed, so they are looked up here and
    // not written as constants.
    const SymbolColumns &c = window->columns();
    SymbolsListViewItem *main = findRow(window->listView(), QStringLiteral("main"));
    QVERIFY(main);
    QCOMPARE(main->text(c.number[SymbolColumns::Value]), QStringLiteral("0x00001000"));
    // The end of the range is the last byte: 0x1000 + 0x40 - 1 = 0x103f.
    QCOMPARE(main->text(c.number[SymbolColumns::Range]), QStringLiteral("0x00001000-0x0000103f"));
    QCOMPARE(main->text(c.number[SymbolColumns::Size]), QStringLiteral("64 "));
    QCOMPARE(main->text(c.number[SymbolColumns::Section]), QStringLiteral(".text"));
    // A function without a known frame size shows a single blank, while a column that does not
    // apply is empty, as Data is below.
    QCOMPARE(main->text(c.number[SymbolColumns::FrameSize]), QStringLiteral(" "));
    // The size is repeated in the column for the kind of its section: .text gives Code, and
    // .rodata gives Const for "table".
    QCOMPARE(main->text(c.number[SymbolColumns::Code]), QStringLiteral("64 "));
    QCOMPARE(main->text(c.number[SymbolColumns::Data]), QString());
    SymbolsListViewItem *table = findRow(window->listView(), QStringLiteral("table"));
    QCOMPARE(table->text(c.number[SymbolColumns::Const]), QStringLiteral("16 "));
    QCOMPARE(table->text(c.number[SymbolColumns::Code]), QString());

    // Gives the identity of the picture in the first column, or 0 if the row has none. The name
    // must be in the list, since the row is used without a check.
    const auto picture = [&](const QString &name) {
        const QPixmap *p = findRow(window->listView(), name)->pixmap(0);
        return p ? p->cacheKey() : 0;
    };
    QCOMPARE(picture(QStringLiteral("main")), symbolMagentaPixmap()->cacheKey());
    // helper is local, so it gets the private variant of the function picture.
    QCOMPARE(picture(QStringLiteral("helper")), symbolPrivateMagentaPixmap()->cacheKey());
    QCOMPARE(picture(QStringLiteral("counter")), symbolCyanPixmap()->cacheKey());
    QCOMPARE(picture(QStringLiteral("loop")), symbolGreenPixmap()->cacheKey());
    QCOMPARE(picture(QStringLiteral("ANSWER")), symbolRedPixmap()->cacheKey());
    QCOMPARE(picture(QStringLiteral(".text")), symbolBlueSquareSmallPixmap()->cacheKey());
    // Source file symbols have no picture, so the lambda's 0 is the expected value.
    QCOMPARE(picture(QStringLiteral("main.c")), qint64(0));
    // Pictures belong to the first column; the others must return null.
    QVERIFY(!main->pixmap(1));
}

void tst_SymbolsWindow::sortKeys_data()
{
    // An index of SymbolColumns, or -1 for the name, which is not among the optional columns.
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("order");

    // Values as signed 32-bit numbers: 0x80000000 is the smallest, 0xFFFFFFFF (-1) next.
    QTest::newRow("value, signed")
            << int(SymbolColumns::Value) << QStringList{"high", "minus", "Zero", "b", "a"};
    // Ranges are ordered by their start address as a signed number, so the order equals that of
    // the values.
    QTest::newRow("range, signed")
            << int(SymbolColumns::Range) << QStringList{"high", "minus", "Zero", "b", "a"};
    // Sizes compare signed too: 0xFFFFFFF0 comes first.
    QTest::newRow("size, signed") << int(SymbolColumns::Size)
                                  << QStringList{"minus", "Zero", "a", "high", "b"};
    // Code bytes compare unsigned: the huge one is last.
    QTest::newRow("code, unsigned")
            << int(SymbolColumns::Code) << QStringList{"Zero", "a", "high", "b", "minus"};
    // Names compare without case.
    QTest::newRow("name") << -1 << QStringList{"a", "b", "high", "minus", "Zero"};
}

void tst_SymbolsWindow::sortKeys()
{
    QFETCH(int, column);
    QFETCH(QStringList, order);
    // As signed values these are 28672, 256, -1, the smallest 32-bit number and 0, which gives
    // high, minus, Zero, b, a. The size 0xFFFFFFF0 is -16 when signed and comes first, but is the
    // largest number when unsigned and comes last. "Zero" has a capital to show that names ignore
    // case.
    m_file.symbols = {
            symbolRecord(QStringLiteral("a"), FunctionSymbol, 0x7000, 4, ".text"),
            symbolRecord(QStringLiteral("b"), FunctionSymbol, 0x100, 8, ".text"),
            symbolRecord(QStringLiteral("minus"), FunctionSymbol, 0xFFFFFFFF, 0xFFFFFFF0, ".text"),
            symbolRecord(QStringLiteral("high"), FunctionSymbol, 0x80000000, 6, ".text"),
            symbolRecord(QStringLiteral("Zero"), FunctionSymbol, 0, 0, ".text")};
    SymbolsWindow *window = makeWindow();
    window->allColumns();
    window->groupByNone();
    window->update();
    // Translated after allColumns(), since the mapping is valid only for the columns shown now.
    const int listColumn = column < 0 ? 0 : window->columns().number[column];
    window->listView()->setSorting(listColumn, true);
    // Setting the sort column is followed by an explicit sort, so the rows are in order before
    // they are read.
    window->listView()->sort();
    QCOMPARE(treeLines(window->listView()), order);
}

void tst_SymbolsWindow::chooserListsTheSessionsExecutables_data()
{
    // At most 3, the size of the array of files in the test.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("state");

    QTest::newRow("one, stopped") << 1 << 3;
    QTest::newRow("two, stopped") << 2 << 3;
    QTest::newRow("three, running") << 3 << 2;
}

void tst_SymbolsWindow::chooserListsTheSessionsExecutables()
{
    QFETCH(int, count);
    QFETCH(int, state);
    FakeDebuggerBackEnd debugger;
    DebuggerBackEndRegistration registration(&debugger);
    // These files live on the stack and are gone before cleanup() would drop the window. The guard
    // below is declared after them, so it runs first, also when a failed check leaves the function
    // early.
    FakeExecutableFile files[3];
    for (int i = 0; i < count; ++i) {
        // The symbol carries the number of its file, so a row's name tells which executable is
        // listed.
        files[i].symbols
                = {symbolRecord(QStringLiteral("symbol%1").arg(i), VariableSymbol, 4, 4, ".bss")};
        debugger.addExecutable(QStringLiteral("/boot/image%1.elf").arg(i), &files[i]);
    }
    // The rows hold symbols of these files: they go first.
    const auto dropWindow = qScopeGuard([this] { m_window.reset(); });
    m_main->state = state;
    SymbolsWindow *window = makeWindow();
    // isVisible() is false for a child of a window that is not shown, so the chooser could not be
    // checked without this.
    window->show();
    window->update();
    QCOMPARE(window->executableChooser()->count(), count);
    // A single executable leaves nothing to choose, so the chooser is filled but hidden.
    QCOMPARE(window->executableChooser()->isVisible(), count >= 2);
    QCOMPARE(window->executableChooser()->currentIndex(), count - 1);
    QCOMPARE(window->executableChooser()->itemText(count - 1),
             QStringLiteral("image%1.elf").arg(count - 1));
    // The last executable is listed; the main window's is not asked for.
    QVERIFY(findRow(window->listView(), QStringLiteral("symbol%1").arg(count - 1)));
    QVERIFY(!m_main->calls.contains(QStringLiteral("getExecutableFile 0")));
    if (count >= 2) {
        // The index is set and the slot then called directly, so the result does not depend on the
        // combo box reporting a change made by code.
        window->executableChooser()->setCurrentIndex(0);
        window->executableSelected(0);
        QVERIFY(findRow(window->listView(), QStringLiteral("symbol0")));
        QVERIFY(!findRow(window->listView(), QStringLiteral("symbol1")));
    }
    window->hide();
}

void tst_SymbolsWindow::noExecutableGivesAnEmptyList()
{
    SymbolsWindow *window = makeWindow();
    // A first fill with an executable, so that the empty list below is the result of clearing and
    // not just of a new window.
    window->update();
    QVERIFY(window->listView()->firstChild());
    QCOMPARE(window->executableChooser()->count(), 1);
    // isHidden() is asked because the window itself is not shown: isVisible() would be false
    // whatever the chooser's own state.
    QVERIFY(window->executableChooser()->isHidden());
    m_main->executable = nullptr;
    window->update();
    QVERIFY(!window->listView()->firstChild());
    QCOMPARE(window->executableChooser()->count(), 0);
    QVERIFY(window->executableChooser()->isHidden());
    // Emptying the list must also free the symbols that its rows held.
    QCOMPARE(m_file.alive, 0);
    // A session without a back end lists nothing either.
    m_main->state = 3;
    // The state calls for a debugger back end, but this test registers none, so the list has to
    // stay empty without one.
    window->update();
    QVERIFY(!window->listView()->firstChild());
    window->exportAsText(); // nothing to export, nothing happens
}

void tst_SymbolsWindow::commandArguments()
{
    // Each fake is declared before its registration, so the service is withdrawn before the object
    // is destroyed.
    SymbolsEditorWindow editor;
    Service<EditorMainWindow>::Registration editorRegistration(&editor);
    SymbolsBreakpoints breakpoints;
    Service<EditorBreakpoints>::Registration breakpointRegistration(&breakpoints);
    SymbolsWindow *window = makeWindow();
    window->update();
    SymbolsListViewItem *counter = findRow(window->listView(), QStringLiteral("counter"));
    // The commands work on the current item, and making a row current also updates which actions
    // are enabled.
    window->listView()->setCurrentItem(counter);
    QVERIFY(window->locateMemoryAction()->isEnabled());
    QVERIFY(window->locateDisassemblyAction()->isEnabled());
    QVERIFY(window->goToDefinitionAction()->isEnabled());
    m_main->calls.clear();
    window->goToDefinition();
    window->locateMemory();
    window->addToWatch();
    window->findInProject();
    window->findInSolution();
    window->locateDisassembly();
    window->setExpressionBreakpoint();
    const int flags = FindParameters::MatchCase | FindParameters::WholeWords;
    // The disassembly and breakpoint commands go to the other two fakes, so seven commands leave
    // five entries here. The memory view gets the address and the size of the symbol, 4.
    QCOMPARE(m_main->calls,
             (QStringList{"getDebugEditor firmware.elf /src/main.c 10",
                          "showMemory 0x2000 4",
                          "addWatch /src/main.c 10 counter counter",
                          QStringLiteral("startFind counter *.* %1 2").arg(flags),
                          QStringLiteral("startFind counter *.* %1 3").arg(flags)}));
    QCOMPARE(editor.calls, QStringList{"locateDisassembly 0x2000"});
    // The breakpoint is set on the expression alone: no file, and -1 for the line.
    QCOMPARE(breakpoints.calls, QStringList{"setExpressionBreakpoint '' -1 counter"});

    // A symbol without source file cannot go to a definition.
    window->listView()->setCurrentItem(findRow(window->listView(), QStringLiteral("ANSWER")));
    QVERIFY(!window->goToDefinitionAction()->isEnabled());
    m_main->calls.clear();
    // The slot is called although its action is disabled: the command must check for a source file
    // itself.
    window->goToDefinition();
    QVERIFY(m_main->calls.isEmpty());
}

void tst_SymbolsWindow::commandsIgnoreGroupRows()
{
    SymbolsEditorWindow editor;
    Service<EditorMainWindow>::Registration editorRegistration(&editor);
    SymbolsBreakpoints breakpoints;
    Service<EditorBreakpoints>::Registration breakpointRegistration(&breakpoints);
    SymbolsWindow *window = makeWindow();
    // Type groups are folder items, so the cast to a symbols row fails and the commands have
    // nothing to work on.
    window->groupByType();
    window->update();
    // A folder row of the type grouping is no symbols row: every command does nothing.
    window->listView()->setCurrentItem(window->listView()->firstChild());
    // With no symbols row current the action is off, yet the commands are still called directly to
    // show that each one checks its row.
    QVERIFY(!window->locateMemoryAction()->isEnabled());
    m_main->calls.clear();
    window->locateMemory();
    window->locateDisassembly();
    window->addToWatch();
    window->goToDefinition();
    window->findInProject();
    window->setExpressionBreakpoint();
    window->properties();
    QVERIFY(m_main->calls.isEmpty());
    QVERIFY(editor.calls.isEmpty());
    QVERIFY(breakpoints.calls.isEmpty());
    // A source file group is a symbols row without symbol: the breakpoint and the finds use
    // its title, the symbol commands do nothing.
    window->groupBySourceFile();
    window->update();
    window->listView()->setCurrentItem(findRow(window->listView(), QStringLiteral("util.c")));
    // The action follows the kind of row, not its symbol, so it is enabled here although the
    // command will find no symbol and do nothing.
    QVERIFY(window->locateMemoryAction()->isEnabled());
    QVERIFY(!window->goToDefinitionAction()->isEnabled());
    m_main->calls.clear();
    window->locateMemory();
    window->addToWatch();
    window->locateDisassembly();
    window->findInSolution();
    window->setExpressionBreakpoint();
    // Of the five commands only the find reaches the main window. The breakpoint is recorded by
    // its own fake.
    QCOMPARE(m_main->calls.size(), 1);
    // Comparing just the beginning leaves flags and context to the test of the command arguments.
    QVERIFY(m_main->calls[0].startsWith(QLatin1String("startFind util.c")));
    QVERIFY(editor.calls.isEmpty());
    QCOMPARE(breakpoints.calls, QStringList{"setExpressionBreakpoint '' -1 util.c"});
}

void tst_SymbolsWindow::contextMenuEntries()
{
    SymbolsWindow *window = makeWindow();
    window->update();
    SymbolsListViewItem *main = findRow(window->listView(), QStringLiteral("main"));
    window->listView()->setCurrentItem(main);
    QMenu menu;
    // Filling a menu of the test's own allows the entries to be compared without opening anything
    // on screen.
    window->fillContextMenu(menu, main);
    // The second find entry carries the name of the row, so the text depends on which item the
    // menu is made for. A "-" stands for a separator.
    QCOMPARE(menuTexts(menu),
             (QStringList{"Go To &Definition",
                          "-",
                          "Go To D&isassembly",
                          "Show in &Memory",
                          "-",
                          "Add &Watch",
                          "Set &Breakpoint",
                          "Find in &Project",
                          "&Find \"main\" in Solution",
                          "-",
                          "Pr&operties"}));
    // Group rows get no menu.
    window->contextMenuRequested(window->listView()->firstChild(), QPoint(), 0);
    // The request for a group row returns before the window's menu is filled, so it has no actions
    // yet.
    QVERIFY(window->contextMenu()->actions().isEmpty());
    window->contextMenuRequested(main, QPoint(10, 10), 0);
    // The real request must fill the same entries as the direct call. The menu is then open, so it
    // is hidden again.
    QCOMPARE(menuTexts(*window->contextMenu()), menuTexts(menu));
    window->contextMenu()->hide();
}

void tst_SymbolsWindow::propertyEntriesPerKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("entries");

    // Functions have an entry for the range of their own and the frame size, which stays empty
    // when it is unknown.
    QTest::newRow("function") << "main"
                              << QStringList{"symbol_name=main",
                                             "symbol_section=.text",
                                             "symbol_function_range=0x00001000-0x0000103f",
                                             "symbol_source_file=/src/main.c",
                                             "symbol_size=64",
                                             "symbol_frame_size=",
                                             "symbol_type=4101"};
    // Four bytes from 0x2000 end at 0x2003. Other kinds than functions use the general range entry
    // and have no frame size.
    QTest::newRow("variable") << "counter"
                              << QStringList{"symbol_name=counter",
                                             "symbol_section=.data",
                                             "symbol_range=0x00002000-0x00002003",
                                             "symbol_source_file=/src/main.c",
                                             "symbol_size=4",
                                             "symbol_type=4097"};
    // Without a size there is no range to give, so the entry is a single address, and the size
    // entry is missing altogether.
    QTest::newRow("label without size") << "loop"
                                        << QStringList{"symbol_name=loop",
                                                       "symbol_section=.text",
                                                       "symbol_address=0x00001010",
                                                       "symbol_source_file=",
                                                       "symbol_type=4099"};
    // An equate has a value and not a place: 42 is shown as 0x0000002a, and there is no section.
    // Unlike the label it keeps its size entry, even at 0.
    QTest::newRow("equate") << "ANSWER"
                            << QStringList{"symbol_name=ANSWER",
                                           "symbol_value=0x0000002a",
                                           "symbol_source_file=",
                                           "symbol_size=0",
                                           "symbol_type=4100"};
    // Eight bytes from 0x2000 end at 0x2007. A section comes from no single source file, so that
    // entry is left out and not shown empty.
    QTest::newRow("section") << ".data"
                             << QStringList{"symbol_name=.data",
                                            "symbol_section=.data",
                                            "symbol_range=0x00002000-0x00002007",
                                            "symbol_size=8",
                                            "symbol_type=4098"};
}

void tst_SymbolsWindow::propertyEntriesPerKind()
{
    QFETCH(QString, name);
    QFETCH(QStringList, entries);
    SymbolsWindow *window = makeWindow();
    window->groupByNone();
    window->update();
    PropertyValueList list;
    window->propertyValues(findRow(window->listView(), name), list);
    QStringList actual;
    // The entries are flattened to "name=value" in list order, so a missing, extra or misplaced
    // entry shows up as well as a wrong value.
    for (uint i = 0; i < list.count(); ++i)
        actual << list.at(i)->propertyClass()->name() + QLatin1Char('=') + list.at(i)->value();
    QCOMPARE(actual, entries);
}

void tst_SymbolsWindow::settingChangesAreRouted()
{
    SymbolsWindow *window = makeWindow();
    window->show();
    // Filled before any option changes, so what is seen below comes from settingChanged() and not
    // from a later update().
    window->update();
    // Without environment settings the window keeps the options itself; a changed option
    // takes effect through the setting name.
    window->setGroupingOption(SymbolsWindow::ByType);
    window->settingChanged(QStringLiteral("Environment/Symbol Browser/Grouping"));
    QVERIFY(window->groupingAction(SymbolsWindow::ByType)->isChecked());
    // "Equates" as the first row shows that the list was regrouped as well as the action checked.
    QCOMPARE(window->listView()->firstChild()->text(0), QStringLiteral("Equates"));
    window->setColumnOption(SymbolColumns::Range, true);
    window->settingChanged(QStringLiteral("Environment/Symbol Browser/Display Range"));
    QVERIFY(listColumnTitles(window->listView()).contains(QStringLiteral("Range")));
    QVERIFY(window->columnAction(SymbolColumns::Range)->isChecked());
    // Other settings change nothing.
    window->setColumnOption(SymbolColumns::Range, false);
    window->settingChanged(QStringLiteral("Environment/Call Stack/File"));
    // The option is off by now, yet the column stays: the name of another setting must not make
    // the window read its own options again.
    QVERIFY(listColumnTitles(window->listView()).contains(QStringLiteral("Range")));
    window->hide();
}

void tst_SymbolsWindow::invalidateWhileHiddenWaitsForShowing()
{
    SymbolsWindow *window = makeWindow();
    window->show();
    // While the window is visible, invalidating fills it immediately.
    window->invalidate();
    QVERIFY(window->isUpToDate());
    QVERIFY(findRow(window->listView(), QStringLiteral("main")));
    window->hide();
    // This changes the executable behind the window's back; the rows know nothing of it until the
    // next fill.
    m_file.symbols.append(
            symbolRecord(QStringLiteral("added"), FunctionSymbol, 0x5000, 2, ".text"));
    m_main->calls.clear();
    window->invalidate();
    QVERIFY(!window->isUpToDate());
    // Being hidden, the window must not even ask for the executable. It just remembers that it is
    // out of date.
    QVERIFY(m_main->calls.isEmpty());
    QVERIFY(!findRow(window->listView(), QStringLiteral("added")));
    // The hidden window lets go of the executable: a filter change lists nothing stale.
    QVERIFY(window->executables().isEmpty());
    window->show();
    // Showing the window starts the postponed fill, which may need a turn of the event loop, hence
    // the wait.
    QTRY_VERIFY_WITH_TIMEOUT(window->isUpToDate(), 10000);
    QVERIFY(findRow(window->listView(), QStringLiteral("added")));
    window->hide();
}

void tst_SymbolsWindow::cycleGrouping()
{
    SymbolsWindow *window = makeWindow();
    // A known starting point. Four steps then visit type, section and no grouping and return to
    // source file, so a full round is covered.
    window->groupBySourceFile();
    QList<int> seen;
    for (int i = 0; i < 4; ++i) {
        window->cycleGroupByType();
        seen << window->groupingOption();
    }
    QCOMPARE(seen,
             (QList<int>{SymbolsWindow::ByType,
                         SymbolsWindow::BySection,
                         SymbolsWindow::NoGrouping,
                         SymbolsWindow::BySourceFile}));
}

void tst_SymbolsWindow::largeListsSizeColumnsFromASample()
{
    // A list too large to measure row by row takes fixed widths wide enough for its longest
    // name, which sorts last here and is not among the sampled first rows.
    QVector<FakeSymbolRecord> many;
    // The upper bound is included, so this loop alone makes one row more than largeListRows.
    for (int i = 0; i <= SymbolsWindow::largeListRows; ++i)
        many.append(
                symbolRecord(QStringLiteral("s%1").arg(i), VariableSymbol, quint32(i), 4, ".bss"));
    // 123 characters that sort after all the names beginning with "s", which puts the row at the
    // very end.
    const QString longName = QStringLiteral("zz_") + QString(120, QLatin1Char('w'));
    many.append(symbolRecord(longName, VariableSymbol, 1, 4, ".bss"));
    // Kept for the second half, where the same window has to go back to measuring.
    const QVector<FakeSymbolRecord> few = m_file.symbols;
    m_file.symbols = many;
    SymbolsWindow *window = makeWindow();
    window->groupByNone();
    window->update();
    Q3ListView *list = window->listView();
    // Manual mode keeps the list from widening the column for each row, so the width must be right
    // from the start.
    QCOMPARE(list->columnWidthMode(0), Q3ListView::Manual);
    const QFontMetrics metrics(list->font());
    QVERIFY(list->columnWidth(0) >= metrics.horizontalAdvance(longName));
    for (int c = 1; c < list->columns(); ++c) {
        QCOMPARE(list->columnWidthMode(c), Q3ListView::Manual);
        // The other columns must at least have room for their titles.
        QVERIFY(list->columnWidth(c) >= metrics.horizontalAdvance(list->columnText(c)));
    }
    // A small list measures every row again.
    m_file.symbols = few;
    // The same window is filled again: the fixed widths of the long list must not stick to a short
    // one.
    window->update();
    for (int c = 0; c < list->columns(); ++c)
        QCOMPARE(list->columnWidthMode(c), Q3ListView::Maximum);
}

void tst_SymbolsWindow::realProgramSymbols()
{
    // A gcc-built program with a label and an absolute symbol, listed by type; its functions
    // and variables agree with nm.
    QTemporaryDir dir;
    QString error;
    // The assembler lines follow the C source, so its line numbers stay as they were. "answer" is
    // set to 42 and becomes an absolute symbol; "resume_here" marks an instruction in .text
    // without being declared a function, so it has to be listed as a label.
    const QByteArray source = QByteArray(testProgramSource())
                              + "__asm__(\".globl answer\\n.set answer, 42\\n.text\\n"
                                ".globl resume_here\\nresume_here: nop\\n\");\n";
    const QString program = compileProgram(dir, source, QStringLiteral("program"), error);
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    std::unique_ptr<ElfExecutableFile> elf = ElfExecutableFile::open(program, error);
    QVERIFY2(elf, qPrintable(error));
    // The window's rows will hold symbols of this local object, which is why the window is
    // destroyed at the end of the test and not left to cleanup().
    m_main->executable = elf.get();
    SymbolsWindow *window = makeWindow();
    window->allColumns();
    window->groupByType();
    window->update();
    // Names below the group with this title. If there is no such group the list is empty, so the
    // checks that follow fail without touching a null row.
    const auto members = [&](const QString &group) {
        QStringList names;
        Q3ListViewItem *row = window->listView()->firstChild();
        while (row && row->text(0) != group)
            row = row->nextSibling();
        for (Q3ListViewItem *child = row ? row->firstChild() : nullptr; child;
             child = child->nextSibling())
            names << child->text(0);
        return names;
    };
    QVERIFY(members(QStringLiteral("Functions")).contains(QStringLiteral("factorial")));
    QVERIFY(members(QStringLiteral("Variables")).contains(QStringLiteral("numbers")));
    QVERIFY(members(QStringLiteral("Labels")).contains(QStringLiteral("resume_here")));
    // An exact comparison: the program has a single absolute symbol, and none from the toolchain
    // may slip into the group.
    QCOMPARE(members(QStringLiteral("Equates")), QStringList{"answer"});
    QVERIFY(members(QStringLiteral("Sections")).contains(QStringLiteral(".text")));
    QVERIFY(members(QStringLiteral("Source Files")).contains(QStringLiteral("program.c")));

    QProcess nm;
    // -S adds the sizes, and --defined-only leaves out symbols that the program merely refers to.
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-S"), QStringLiteral("--defined-only"), program});
    QVERIFY(nm.waitForFinished(60000));
    const QStringList nmRows = QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n');
    const SymbolColumns &c = window->columns();
    // One function, one variable and one absolute symbol, so the values of three kinds are
    // checked.
    for (const char *name : {"factorial", "numbers", "answer"}) {
        SymbolsListViewItem *row = findRow(window->listView(), QLatin1String(name));
        QVERIFY(row);
        // "0000000000001139 0000000000000037 T factorial" ("answer" has no size).
        QString expected;
        for (const QString &line : nmRows) {
            const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
            // A symbol without size has one field less, so the value is taken from the front and
            // the name from the back, which fits both forms.
            if (!fields.isEmpty() && fields.last() == QLatin1String(name))
                expected = fields.first();
        }
        // The value goes through quint32 so that one with the top bit set is not sign-extended
        // when it is widened to the 64 bits that nm prints.
        QCOMPARE(quint64(quint32(row->symbol()->value())), expected.toULongLong(nullptr, 16));
        // The last eight of the sixteen digits, in capitals: 0000000000001139 becomes 0x00001139.
        // The Value column writes capital digits, unlike the Range column.
        QCOMPARE(row->text(c.number[SymbolColumns::Value]),
                 QStringLiteral("0x%1").arg(expected.right(8).toUpper()));
    }
    SymbolsListViewItem *numbers = findRow(window->listView(), QStringLiteral("numbers"));
    // The 20 bytes appear under Size and again under Data, because the section is .data.
    QCOMPARE(numbers->text(c.number[SymbolColumns::Size]), QStringLiteral("20 "));
    QCOMPARE(numbers->text(c.number[SymbolColumns::Section]), QStringLiteral(".data"));
    QCOMPARE(numbers->text(c.number[SymbolColumns::Data]), QStringLiteral("20 "));
    // The definition's place comes from the debug information.
    QString file;
    numbers->symbol()->sourceFile(file);
    // The full path is expected, since it is what a jump to the definition has to open.
    QCOMPARE(file, dir.filePath(QStringLiteral("program.c")));
    QCOMPARE(numbers->symbol()->line(), 11);

    // The list as the user sees it.
    window->resize(900, 500);
    window->show();
    // Grabbing waits until the window is on screen, so that the picture holds the laid-out list.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QImage picture = grab(window);
    QVERIFY(!picture.isNull());
    // The picture is written only when the environment variable gives a path; an ordinary run
    // leaves no file behind.
    if (!qEnvironmentVariableIsEmpty("SYMBOLS_WINDOW_PICTURE"))
        picture.save(qEnvironmentVariable("SYMBOLS_WINDOW_PICTURE"));
    window->hide();
    // The executable is destroyed when this function returns, ahead of cleanup(), so the rows that
    // hold its symbols have to go now.
    m_window.reset();
}

// Widgets need a full application object, which this main creates.
QTEST_MAIN(tst_SymbolsWindow)
#include "tst_symbolswindow.moc"
