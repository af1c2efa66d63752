/*
 * Drives a PropertyListView by calling its methods and sending it mouse and key events, then
 * checks the rows, texts, painted pixels, clipboard, stored values and opened files that result.
 * Before each test a small project tree is built, a solution holding the project Blinky holding
 * the folder src, beside an empty value list and a fresh view. A test adds property classes and
 * values, calls populate() to turn them into rows, and finds a row by its text. A test that
 * changes the search or a filter has to populate again and look its rows up anew. Dialogs and the
 * main window are replaced through Service, and the teardown takes these replacements out again.
 */
#include "foundation/service.h"
#include "properties/propertyservices.h"
#include "testprojectvalues.h"
#include "testregistry.h"

#include "compat/q3header.h"
#include "compat/q3listviewitemiterator.h"
#include "foundation/path.h"
#include "projects/standardprojectsystem.h"
#include "propertyeditors/propertylistview.h"
#include "propertyeditors/propertylistviewitem.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/listitempainter.h"
#include "widgets/mainwindowinterface.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace ProjectTree;

// A list view that keeps the values it was told changed (the test's member, so not in the
// anonymous namespace).
class CountingView : public PropertyListView
{
public:
    using PropertyListView::PropertyListView;
    // Appends without calling the base class, so the list holds one entry per notification in the
    // order they came, repeats included: three keystrokes on one value leave the same pointer
    // three times.
    void propertyValueChanged(PropertyValue *value) override { changed.append(value); }
    QList<PropertyValue *> changed;
};

namespace {

// Stands in for the main window so that a test can read which files would have been opened. A test
// registers it as the MainWindowInterface service.
class OpenRecorder : public NullMainWindowInterface
{
public:
    // Keeps the path as text and ignores the number. Nothing is opened, so the paths need not
    // exist on disk.
    void openFile(const Path &file, int) override { opened.append(file.toString()); }
    QStringList opened;
};

// Gives one string per row, with as many dashes in front as the row is deep: a group at depth 0
// reads "G" and a property under it "-Alpha". One list comparison thus checks texts, order and
// nesting together.
QStringList rowTexts(Q3ListView *view)
{
    QStringList texts;
    for (Q3ListViewItemIterator it(view); it.current(); ++it)
        texts.append(QString(it.current()->depth(), QLatin1Char('-')) + it.current()->text(0));
    return texts;
}

// A null menu gives an empty list, so a comparison fails with a message instead of crashing. The
// texts are copied out, which lets callers pass the pointer of a temporary menu that is gone after
// the statement.
QStringList actionTexts(AmbrelPopupMenu *menu)
{
    QStringList texts;
    if (!menu)
        return texts;
    for (QAction *action : menu->actions())
        texts.append(action->text());
    return texts;
}

// Returns the first property row whose column 0 equals the text, or null. Most callers use the
// result unchecked, so the row must have survived the search and filters of the last populate().
// Look the row up again after another populate(), since the old pointer may belong to a removed
// row.
PropertyListViewItem *rowFor(Q3ListView *view, const QString &shortText)
{
    for (Q3ListViewItemIterator it(view); it.current(); ++it) {
        // The type test comes first because it makes the cast below valid; it also passes over a
        // group row that happens to carry the same text as a property.
        if (it.current()->rtti() == PropertyListViewItem::Rtti
            && it.current()->text(0) == shortText)
            return static_cast<PropertyListViewItem *>(it.current());
    }
    return nullptr;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each data row, so no test
// sees values, settings or services left by another. The slots ending in _data supply the rows
// that the slot of the same name fetches.
class tst_PropertyListView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyViewShowsNoMatches();
    void searchWordsSelectRows_data();
    void searchWordsSelectRows();
    void groupsAndRowsKeepTheirOrder();
    void headerClickDoesNotSort();
    void contextMenuOnlyForProjectValues();
    void copyCommandsPutTheTexts_data();
    void copyCommandsPutTheTexts();
    void useInheritedValueRemovesTheOwnSetting();
    void openResolvesAgainstTheProjectOrSolution();
    void badgesTellWhereTheValueIsSet();
    void inheritanceTextIsEscapedHtml();
    void valueTextsFollowTheType_data();
    void valueTextsFollowTheType();
    void emptyValuesPaintNoneExceptStringLists();
    void valueColoursFollowThePaletteSwitch();
    void underscoresStayAboveTheGridLine();
    void settingThatAlsoInheritsShowsTwoBadges();
    void aBadgeIsNeverHalfUnderTheEditButton();
    void noEditorStaysOverAListWithoutItsRow();
    void adornmentsFollowTheType();
    void dropDownOpensAndSecondPressCloses();
    void lineEditStoresEveryKeystroke();
    void dialogEditingStoresOnlyAccepted();
    void columnZeroTextCannotBeSet();
    void setOnlyKeepsValuesSetSomewhere();
    void pressNearTheLeftEdgeTogglesGroups();
    void selectPropertyFindsTheRowByName();

private:
    // Takes over the class and returns a plain pointer that stays valid until cleanup(). Growing
    // the vector moves the unique_ptrs but not the classes, so pointers from earlier calls survive
    // later ones.
    PropertyClass *addClass(std::unique_ptr<PropertyClass> c)
    {
        m_classes.push_back(std::move(c));
        return m_classes.back().get();
    }
    // Adds a value bound to an element and a configuration. It reads what set() stored in the
    // tree, inherited settings included, and writing to it stores into that element's
    // configuration. Without a setting of its own or above, it starts out unset.
    PropertyValue *addProject(PropertyClass *c, ProjectElement *element, const QString &conf)
    {
        auto *v = new TestProjectValue(c, element, conf);
        m_values->append(v);
        return v;
    }
    // Adds a value that carries its own text and belongs to no project element, so it has no
    // inheritance text and gets no context menu.
    PropertyValue *addSimple(PropertyClass *c, const QString &text)
    {
        auto *v = new TestValue(c, text);
        m_values->append(v);
        return v;
    }

    // The directory outlives cleanup() and is removed when the next init() replaces the pointer,
    // or with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    TestProjectServices m_services;
    std::vector<std::unique_ptr<PropertyClass>> m_classes;
    std::vector<std::unique_ptr<PropertyValue>> m_owned;
    std::unique_ptr<PropertyValueList> m_values;
    std::unique_ptr<CountingView> m_view;
    // These three point into the tree without owning it; the system holds the tree once
    // setSolution() has taken it. They must not be used after cleanup(), which leaves them as they
    // are until the next init() sets them.
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    ProjectElement *m_folder = nullptr;
};

// The solution counts as loaded from s.qvProject in the temporary directory, and the project's
// directory is the relative "blinky". A relative path in the project therefore resolves to
// <temporary directory>/blinky/..., which the open test relies on.
void tst_PropertyListView::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_system = std::make_unique<StandardProjectSystem>();
    Service<ProjectValueServices::Services>::set(&m_services);
    auto solution = std::make_unique<ProjectElement>("solution");
    // The plain pointer has to be taken before the unique_ptr is moved into the system below;
    // afterwards the local variable is null.
    m_solution = solution.get();
    m_solution->setProperty("Name", "S");
    m_solution->setLoadedFrom(Path(m_dir->filePath("s.qvProject")));
    configuration(m_solution, "Debug");
    m_project = add(m_solution, "project", "Blinky");
    set(m_project, "Common", "project_directory", "blinky");
    m_folder = add(m_project, "folder", "src");
    m_system->setSolution(std::move(solution));
    m_values = std::make_unique<PropertyValueList>();
    m_view = std::make_unique<CountingView>(nullptr, "plist", 0);
    // A fixed size gives the tests that grab the viewport and measure columns a known area to work
    // in.
    m_view->resize(500, 400);
}

// Goes from user to used: the view shows the values, the values were made from the classes, and
// project values refer to elements of the tree. Clearing the classes first would leave values and
// rows with dangling pointers. The service resets keep a later test from reaching an OpenRecorder
// or EditedDialogs that lived on the stack of an earlier one.
void tst_PropertyListView::cleanup()
{
    m_view.reset();
    m_values.reset();
    m_owned.clear();
    m_classes.clear();
    m_system.reset();
    Service<ProjectValueServices::Services>::reset();
    Service<MainWindowInterface>::reset();
    Service<PropertyServices::EditorDialogs>::reset();
}

// As the tests use it, populate() takes the values, a page, a search, a flag that is true
// throughout, a group, and a flag that keeps set values alone. An empty page, search or group
// filters nothing.
void tst_PropertyListView::emptyViewShowsNoMatches()
{
    // A null list is accepted and gives the same empty view as a list without matches.
    m_view->populate(nullptr, QString(), QString(), true, QString(), false);
    QCOMPARE(m_view->childCount(), 0);
    QCOMPARE(m_view->emptyText, QString("No matches"));

    addSimple(addClass(makeClass("a", "Code", "G", "Alpha", PropertyClass::String)), "x");
    // The group row has to go along with its last property. If it stayed, the count would be 1 and
    // the "No matches" text would have no reason to appear.
    m_view->populate(m_values.get(), QString(), "nothing-like-it", true, QString(), false);
    QCOMPARE(m_view->childCount(), 0);
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    QCOMPARE(rowTexts(m_view.get()), QStringList({"G", "-Alpha"}));
}

void tst_PropertyListView::searchWordsSelectRows_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("rows");
    // The words are looked for one by one as parts of the text: "out" and "put" both occur in
    // "Output", while "out put" as a whole occurs nowhere and would find nothing.
    QTest::newRow("words in the short text") << "out put" << QStringList({"Output Directory"});
    QTest::newRow("upper case") << "OUT" << QStringList({"Output Directory"});
    QTest::newRow("word only in the value") << "firmware" << QStringList({"Include Path"});
    QTest::newRow("word in the description") << "warnings" << QStringList({"Strictness"});
    // The current value is "Relaxed", so this row can match through the list of choices alone.
    QTest::newRow("enumeration text") << "pedantic" << QStringList({"Strictness"});
    // Both words have to match in the same row. "output" fits one row and "pedantic" another, so
    // the result is empty and not two rows.
    QTest::newRow("one word fails") << "output pedantic" << QStringList();
    // A search of blanks holds no words and so excludes nothing. The rows come back sorted by
    // text, although the test adds Output Directory first.
    QTest::newRow("blanks only") << "   "
                                 << QStringList({"Include Path", "Output Directory", "Strictness"});
}

// Group rows are skipped while collecting, so the expected lists name properties alone, and an
// empty list means that no property row is shown.
void tst_PropertyListView::searchWordsSelectRows()
{
    QFETCH(QString, search);
    QFETCH(QStringList, rows);
    addSimple(addClass(makeClass("out", "Code", "G", "Output Directory", PropertyClass::Location)),
              "build/bin");
    addSimple(addClass(makeClass("inc", "Code", "G", "Include Path", PropertyClass::String)),
              "/opt/firmware/include");
    addSimple(addClass(makeClass("strict",
                                 "Code",
                                 "G",
                                 "Strictness",
                                 PropertyClass::Enumeration,
                                 "How many warnings to give",
                                 {"Relaxed", "Pedantic"})),
              "Relaxed");
    m_view->populate(m_values.get(), QString(), search, true, QString(), false);
    QStringList shown;
    for (Q3ListViewItemIterator it(m_view.get()); it.current(); ++it) {
        if (it.current()->rtti() == PropertyListViewItem::Rtti)
            shown.append(it.current()->text(0));
    }
    QCOMPARE(shown, rows);
}

// Groups: "(Information)" comes before "(Build Macro Values)", the reverse of plain text order;
// then "(Miscellaneous)", which is what an empty group name turns into; then the others by name.
// Inside Zeta the order number decides before the text: Alpha without a number, Zulu with 1, Beta
// with 2. By text alone Beta would precede Zulu.
void tst_PropertyListView::groupsAndRowsKeepTheirOrder()
{
    auto later = makeClass("b", "P", "Zeta", "Beta", PropertyClass::String);
    later->setOrder(2);
    auto first = makeClass("z", "P", "Zeta", "Zulu", PropertyClass::String);
    first->setOrder(1);
    addSimple(addClass(std::move(later)), "1");
    addSimple(addClass(std::move(first)), "1");
    addSimple(addClass(makeClass("a", "P", "Zeta", "Alpha", PropertyClass::String)), "1");
    addSimple(addClass(makeClass("m", "P", "", "Misc", PropertyClass::String)), "1");
    addSimple(addClass(makeClass("i", "P", "(Information)", "Info", PropertyClass::String)), "1");
    addSimple(addClass(makeClass("x", "P", "(Build Macro Values)", "Mac", PropertyClass::String)),
              "1");
    addSimple(addClass(makeClass("n", "P", "Alpha", "Name", PropertyClass::String)), "1");
    // This class lies on page Q, so the page filter "P" must drop it even though its group Alpha
    // also exists on page P.
    addSimple(addClass(makeClass("other", "Q", "Alpha", "Elsewhere", PropertyClass::String)), "1");
    m_view->populate(m_values.get(), "P", QString(), true, QString(), false);
    QCOMPARE(rowTexts(m_view.get()),
             QStringList({"(Information)",
                          "-Info",
                          "(Build Macro Values)",
                          "-Mac",
                          "(Miscellaneous)",
                          "-Misc",
                          "Alpha",
                          "-Name",
                          "Zeta",
                          "-Alpha",
                          "-Zulu",
                          "-Beta"}));
    // A group filter keeps that group alone.
    m_view->populate(m_values.get(), QString(), QString(), true, "Alpha", false);
    // The page is left empty here, so both pages contribute to the group: Elsewhere from Q and
    // Name from P.
    QCOMPARE(rowTexts(m_view.get()), QStringList({"Alpha", "-Elsewhere", "-Name"}));
}

// The values run against the names, "zzz" for Alpha and "aaa" for Beta, so sorting by the clicked
// value column would swap the rows and show up in the comparison.
void tst_PropertyListView::headerClickDoesNotSort()
{
    addSimple(addClass(makeClass("a", "P", "G", "Alpha", PropertyClass::String)), "zzz");
    addSimple(addClass(makeClass("b", "P", "G", "Beta", PropertyClass::String)), "aaa");
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    const QStringList before = rowTexts(m_view.get());
    Q3Header *header = m_view->header();
    // The middle of the second section, well away from its edges, where a press could start a
    // resize instead of a click. A section at 150 that is 300 wide is clicked at 300.
    const int x = header->sectionPos(1) + header->sectionSize(1) / 2;
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    QCOMPARE(rowTexts(m_view.get()), before);
}

// Text has neither a setting of its own nor a file type, so its menu holds the copy commands
// alone. File is a location with a value of its own, and three more commands come before the
// copies. The simple value and the group row get a null menu.
void tst_PropertyListView::contextMenuOnlyForProjectValues()
{
    PropertyClass *text = addClass(makeClass("t", "P", "G", "Text", PropertyClass::String));
    PropertyClass *file = addClass(makeClass("f", "P", "G", "File", PropertyClass::Location));
    PropertyClass *env = addClass(makeClass("e", "P", "G", "Env", PropertyClass::String));
    addProject(text, m_project, "Debug");
    addProject(file, m_project, "Debug")->setValue("$(PackagesDir)/lib.a");
    addSimple(env, "x");
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);

    QVERIFY(!m_view->createContextMenu(rowFor(m_view.get(), "Env")));
    QVERIFY(!m_view->createContextMenu(m_view->firstChild()));
    // The ampersands mark the keyboard mnemonics and are part of the action texts, so moving one
    // changes the result of this comparison.
    const QStringList copies = {"&Copy Property Value",
                                "Copy Property &Name",
                                "Copy Property &Save Name",
                                "Copy Property as &XML Attribute"};
    QCOMPARE(actionTexts(m_view->createContextMenu(rowFor(m_view.get(), "Text")).get()), copies);
    QCOMPARE(actionTexts(m_view->createContextMenu(rowFor(m_view.get(), "File")).get()),
             QStringList({"&Use Inherited Value", "&Open", "I&mport"}) + copies);
}

// The copied name joins page, group and short text with " > " and leaves out empty parts together
// with their separator, so "group only" starts with "Build" and not with a separator.
void tst_PropertyListView::copyCommandsPutTheTexts_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("name");
    QTest::newRow("no page, no group") << ""
                                       << ""
                                       << "Output Directory";
    QTest::newRow("page only") << "Code"
                               << ""
                               << "Code > Output Directory";
    QTest::newRow("page and group") << "Code"
                                    << "Build"
                                    << "Code > Build > Output Directory";
    QTest::newRow("group only") << ""
                                << "Build"
                                << "Build > Output Directory";
}

void tst_PropertyListView::copyCommandsPutTheTexts()
{
    QFETCH(QString, page);
    QFETCH(QString, group);
    QFETCH(QString, name);
    PropertyClass *c
            = addClass(makeClass("build_output_directory", page, group, "Output Directory", 4));
    addProject(c, m_project, "Debug")->setValue("out/bin");
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    // The copy commands take no argument and work on the current row, so the row has to be made
    // current first.
    m_view->setCurrentItem(rowFor(m_view.get(), "Output Directory"));
    m_view->copyPropertyName();
    QCOMPARE(QApplication::clipboard()->text(), name);
    m_view->copyPropertyValue();
    QCOMPARE(QApplication::clipboard()->text(), QString("out/bin"));
    // The save name is the name of the class, the key under which a setting is stored, unlike the
    // short text that the row displays.
    m_view->copyPropertySaveName();
    QCOMPARE(QApplication::clipboard()->text(), QString("build_output_directory"));
    m_view->copyPropertyXMLAttribute();
    QCOMPARE(QApplication::clipboard()->text(),
             QString("\"build_output_directory\" = \"out/bin\""));

    // A group row is no property row: nothing is copied.
    QApplication::clipboard()->setText("unchanged");
    // The first child is the group. The marker put on the clipboard above tells "nothing copied"
    // apart from the XML text that the previous command left there.
    m_view->setCurrentItem(m_view->firstChild());
    m_view->copyPropertyName();
    QCOMPARE(QApplication::clipboard()->text(), QString("unchanged"));
}

// The solution and the project both set "opt" for Debug. Dropping the project's setting must let
// the solution's value show through the same value object, rather than leave it empty.
void tst_PropertyListView::useInheritedValueRemovesTheOwnSetting()
{
    PropertyClass *c = addClass(makeClass("opt", "P", "G", "Opt", PropertyClass::String));
    set(m_solution, "Debug", "opt", "from solution");
    PropertyValue *v = addProject(c, m_project, "Debug");
    v->setValue("own");
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    m_view->setCurrentItem(rowFor(m_view.get(), "Opt"));
    // Without this check the test would also pass if the value had counted as inherited from the
    // start.
    QVERIFY(!v->isInherited());
    m_view->useInheritedValue();
    QVERIFY(v->isInherited());
    QCOMPARE(v->value(), QString("from solution"));
}

// A relative path is joined to the directory of the nearest project above the element, and to the
// solution's directory when there is no project above.
void tst_PropertyListView::openResolvesAgainstTheProjectOrSolution()
{
    OpenRecorder window;
    Service<MainWindowInterface>::set(&window);
    PropertyClass *c = addClass(makeClass("doc", "P", "G", "Document", PropertyClass::Location));
    set(m_folder, "Debug", "doc", "docs/readme.txt");
    addProject(c, m_folder, "Debug");
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    m_view->setCurrentItem(rowFor(m_view.get(), "Document"));
    m_view->openFileFromProperty();
    // The setting belongs to the folder src, yet "src" is not part of the path: the temporary
    // directory, the project's "blinky" and "docs/readme.txt" make up the whole of it.
    QCOMPARE(window.opened, QStringList({m_dir->filePath("blinky/docs/readme.txt")}));

    // Above every project the solution's directory is the base, never the root.
    set(m_solution, "Debug", "doc", "notes.txt");
    openFileFromPropertyValue(m_solution, c, "Debug");
    QCOMPARE(window.opened.last(), m_dir->filePath("notes.txt"));
    // An absolute path is opened as it is.
    set(m_solution, "Debug", "doc", "/etc/hostname");
    openFileFromPropertyValue(m_solution, c, "Debug");
    QCOMPARE(window.opened.last(), QString("/etc/hostname"));
    // Without any directory to resolve against nothing is opened.
    const int opened = window.opened.size();
    // The new solution was not loaded from a file, so it has no directory. The element pointers
    // set up by init() are not used past this point.
    m_system->setSolution(std::make_unique<ProjectElement>("solution"));
    // The element passed below is null, so no setting can supply a path; the class itself carries
    // "notes.txt" as the relative text.
    PropertyClass *relative
            = addClass(std::make_unique<PropertyClass>(QString("rel"),
                                                       QString("G"),
                                                       QString("Relative"),
                                                       QString(),
                                                       QString("notes.txt"),
                                                       QString("P"),
                                                       int(PropertyClass::Location)));
    // An empty string stands for "no path". The call after it must then leave the count of opened
    // files as it was, instead of passing a bare "notes.txt" on.
    QCOMPARE(propertyValueFilePath(nullptr, relative, "Debug"), QString());
    openFileFromPropertyValue(nullptr, relative, "Debug");
    QCOMPARE(window.opened.size(), opened);
}

// A string set in the project replaces the solution's, so it shows one badge, "inherits" or
// "modified". A string list adds its entries to those from above, so with settings at both levels
// it shows both. A value set nowhere has no badge.
void tst_PropertyListView::badgesTellWhereTheValueIsSet()
{
    PropertyClass *text = addClass(makeClass("t", "P", "G", "Text", PropertyClass::String));
    PropertyClass *list = addClass(makeClass("l", "P", "G", "List", PropertyClass::StringList));
    PropertyClass *none = addClass(makeClass("n", "P", "G", "Unset", PropertyClass::String));
    set(m_solution, "Debug", "t", "outer");
    set(m_solution, "Debug", "l", "outer");
    set(m_project, "Debug", "l", "inner");
    addProject(text, m_project, "Debug");
    addProject(list, m_project, "Debug");
    addProject(none, m_project, "Debug");
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    QCOMPARE(rowFor(m_view.get(), "Text")->badgeText(1, 0), QString("inherits"));
    QCOMPARE(rowFor(m_view.get(), "List")->badgeText(1, 0), QString("modified;inherits"));
    QCOMPARE(rowFor(m_view.get(), "Unset")->badgeText(1, 0), QString());
    QCOMPARE(rowFor(m_view.get(), "Text")->badgeText(0, 0), QString());
    // The value changes without another populate(), and the badge follows, so its text has to be
    // worked out when asked for and not kept from the time the row was made.
    rowFor(m_view.get(), "Text")->propertyValue()->setValue("own");
    QCOMPARE(rowFor(m_view.get(), "Text")->badgeText(1, 0), QString("modified"));

    // A view that hides badges makes rows without them.
    m_view->showBadges = false;
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    QCOMPARE(rowFor(m_view.get(), "Text")->badgeText(1, 0), QString());
}

// The value sits on the folder in Debug while the setting is in the project's Common
// configuration, so both the element and the configuration differ. The text ends in <br/> and is
// meant to be shown as HTML; unescaped, the value would turn into a working link instead of being
// displayed.
void tst_PropertyListView::inheritanceTextIsEscapedHtml()
{
    PropertyClass *c = addClass(makeClass("t", "P", "G", "Text", PropertyClass::String));
    set(m_project, "Common", "t", "<a href=\"http://x\">go</a>");
    addProject(c, m_folder, "Debug");
    addSimple(addClass(makeClass("s", "P", "G", "Plain", PropertyClass::String)), "x");
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    QCOMPARE(rowFor(m_view.get(), "Text")->inheritanceText(),
             QString("\"&lt;a href=&quot;http://x&quot;&gt;go&lt;/a&gt;\" from project in Common "
                     "configuration<br/>"));
    QCOMPARE(rowFor(m_view.get(), "Plain")->inheritanceText(), QString());
}

// The type is given as the plain number that makeClass() takes, next to the suffix, the special
// text, the stored value and the text the row should display.
void tst_PropertyListView::valueTextsFollowTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("special");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    // Display adds thousands separators and then the suffix after a blank: 1234567 becomes
    // "1,234,567 bytes". The next two rows show the special text replacing number and suffix for
    // 0, while 250 keeps its "ms".
    QTest::newRow("integer with suffix") << 1 << "bytes"
                                         << ""
                                         << "1234567"
                                         << "1,234,567 bytes";
    QTest::newRow("special text for 0") << 3 << "ms"
                                        << "Disabled"
                                        << "0"
                                        << "Disabled";
    QTest::newRow("special text only for 0") << 3 << "ms"
                                             << "Disabled"
                                             << "250"
                                             << "250 ms";
    // A hexadecimal value is displayed as written; turning it into a decimal number would show 31.
    QTest::newRow("hex keeps its form") << 2 << ""
                                        << ""
                                        << "0x1F"
                                        << "0x1F";
    QTest::newRow("negative integer") << 1 << ""
                                      << ""
                                      << "-1234"
                                      << "-1,234";
    // The line feed is removed and not replaced by a blank, so the two words run together on the
    // one line that a row has.
    QTest::newRow("line feeds dropped") << 4 << ""
                                        << ""
                                        << "one\ntwo"
                                        << "onetwo";
    // The stored text comes from QFont::toString(), because its format differs between Qt versions
    // and a literal would tie the test to one of them.
    QTest::newRow("font bold") << 12 << ""
                               << "" << QFont("Courier New", 10, QFont::Bold).toString()
                               << "Courier New, 10pt, Bold";
    QTest::newRow("font bold italic") << 13 << ""
                                      << "" << QFont("Courier New", 9, QFont::Bold, true).toString()
                                      << "Courier New, 9pt, Bold Italic";
}

void tst_PropertyListView::valueTextsFollowTheType()
{
    QFETCH(int, type);
    QFETCH(QString, suffix);
    QFETCH(QString, special);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    auto c = makeClass("v", "P", "G", "Value", type);
    c->setSuffix(suffix);
    c->setSpecialValueText(special);
    // Wide enough to hold each integer in the data, the negative one included, so the range has no
    // part in the result.
    c->setRange(-100000000, 100000000);
    addSimple(addClass(std::move(c)), value);
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    QCOMPARE(rowFor(m_view.get(), "Value")->displayText(), shown);
}

// Both values are empty, but a string paints the word "None" while a string list leaves its cell
// blank. Neither says so in a text that could be compared, so the test counts dark pixels in the
// value column.
void tst_PropertyListView::emptyValuesPaintNoneExceptStringLists()
{
    addSimple(addClass(makeClass("s", "P", "G", "Str", PropertyClass::String)), "");
    addSimple(addClass(makeClass("l", "P", "G", "Lst", PropertyClass::StringList)), "");
    m_view->header()->resizeSection(0, 150);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    QApplication::processEvents();
    const QImage image = m_view->viewport()->grab().toImage();
    // Dark pixels in the value column of a row, grid lines (light grey) excluded.
    auto darkPixels = [&](Q3ListViewItem *row) {
        const QRect r = m_view->itemRect(row);
        int dark = 0;
        // The scan leaves out the outer lines of the row, and below it the first and last pixels
        // across, so that borders and neighbouring rows do not count as text.
        for (int y = r.top() + 1; y < r.bottom() - 1; ++y) {
            for (int x = m_view->header()->sectionPos(1) + 4; x < image.width() - 4; ++x) {
                if (qGray(image.pixel(x, y)) < 128)
                    ++dark;
            }
        }
        return dark;
    };
    // More than ten dark pixels is enough to tell text from a blank cell without depending on the
    // exact shape of the font.
    QVERIFY(darkPixels(rowFor(m_view.get(), "Str")) > 10);
    QCOMPARE(darkPixels(rowFor(m_view.get(), "Lst")), 0);
}

void tst_PropertyListView::valueColoursFollowThePaletteSwitch()
{
    // The switch is a global flag. A failing QVERIFY or QCOMPARE returns at once, so the
    // destructor is what puts the flag back to false for the tests that follow.
    struct SwitchOff
    {
        ~SwitchOff() { paletteSwitch = false; }
    } restore;
    addSimple(addClass(makeClass("e", "P", "G", "Empty", PropertyClass::String)), "");
    addSimple(addClass(makeClass("v", "P", "G", "Value", PropertyClass::String)), "HHHH");
    // Red for text and green for the grid are easy to tell from black, white and the light grey
    // default, so each pixel shows which source its colour came from.
    const QColor ink(200, 0, 0);
    const QColor mid(0, 160, 0);
    QPalette palette = m_view->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        palette.setColor(role, ink);
    palette.setColor(QPalette::Mid, mid);
    m_view->setPalette(palette);
    m_view->header()->resizeSection(0, 150);
    m_view->header()->resizeSection(1, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);

    // Pixels of the ink colour in the value cell of a row, and the grid line under it.
    const auto look = [&](const QString &row, int *inked, QColor *grid) {
        QApplication::processEvents();
        const QImage image = m_view->viewport()->grab().toImage();
        const QRect r = m_view->itemRect(rowFor(m_view.get(), row));
        const int left = m_view->header()->sectionPos(1) + 2;
        *inked = 0;
        // Stops before the bottom line of the row, which is the grid line and is read separately
        // at the end.
        for (int y = r.top(); y < r.bottom(); ++y) {
            for (int x = left; x < image.width() - 2; ++x) {
                // Accepts the red and its darker edge shades. Black fails on red, the grid grey
                // 0xE0E0E0 fails on green at 224, and the green Mid colour fails on red.
                const QColor c = image.pixelColor(x, y);
                *inked += c.red() > 120 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
            }
        }
        *grid = image.pixelColor(left + 40, r.bottom());
    };
    int inked = 0;
    QColor grid;
    // An editable "None" is drawn with the painter's own pen, the view's text colour here.
    look("Empty", &inked, &grid);
    QVERIFY2(inked > 10, qPrintable(QString::number(inked)));
    // Values are black on the light grey grid unless the switch is on.
    look("Value", &inked, &grid);
    // Zero red pixels shows that the value ignored the view's text colour, although "None" in the
    // row above has just used it.
    QCOMPARE(inked, 0);
    QCOMPARE(grid, QColor(0xE0E0E0));
    paletteSwitch = true;
    m_view->viewport()->update();
    look("Value", &inked, &grid);
    QVERIFY2(inked > 10, qPrintable(QString::number(inked)));
    QCOMPARE(grid, mid);
}

// The two values differ in the underscore alone, and capitals do not reach below the baseline, so
// a difference in the lowest dark line can come from the underscore and nothing else.
void tst_PropertyListView::underscoresStayAboveTheGridLine()
{
    addSimple(addClass(makeClass("u", "P", "G", "Joined", PropertyClass::String)), "TRACE_LEVEL");
    addSimple(addClass(makeClass("p", "P", "G", "Plain", PropertyClass::String)), "TRACELEVEL");
    m_view->header()->resizeSection(0, 150);
    m_view->header()->resizeSection(1, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    QApplication::processEvents();
    const QImage image = m_view->viewport()->grab().toImage();
    // The lowest row of dark ink in the value cell, counted from the top of the row.
    const auto lowestInk = [&](const QString &row) {
        const QRect r = m_view->itemRect(rowFor(m_view.get(), row));
        int lowest = -1;
        // The grid line at the bottom is scanned too, but its light grey lies far above the limit
        // of 140 and does not count as ink. With no ink at all the result stays -1.
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = m_view->header()->sectionPos(1) + 2; x < image.width() - 2; ++x) {
                if (qGray(image.pixel(x, y)) < 140)
                    lowest = y - r.top();
            }
        }
        return lowest;
    };
    const int plain = lowestInk("Plain");
    const int joined = lowestInk("Joined");
    // Guards the comparison after it: if the plain text were not painted, its -1 would let almost
    // any result for the other row pass.
    QVERIFY(plain > 0);
    // The underscore lies below the letters, and the grid line does not cover it.
    QVERIFY2(joined > plain, qPrintable(QString("%1 <= %2").arg(joined).arg(plain)));
    // The two extra pixels leave space for the grid line below the text: a font 16 pixels high
    // needs a row of at least 18.
    QVERIFY(rowFor(m_view.get(), "Joined")->height() >= QFontMetrics(m_view->font()).height() + 2);
}

// Counts the badges in the picture as well as in the text, since badgeText() could name two while
// one is painted. Each badge is a filled box, so a line through the middle of the row crosses it
// as one unbroken run.
void tst_PropertyListView::settingThatAlsoInheritsShowsTwoBadges()
{
    PropertyClass *list = addClass(makeClass("l", "P", "G", "List", PropertyClass::StringList));
    set(m_solution, "Debug", "l", "outer");
    set(m_project, "Debug", "l", "in");
    addProject(list, m_project, "Debug");
    m_view->header()->resizeSection(0, 150);
    m_view->header()->resizeSection(1, 400);
    m_view->resize(600, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    PropertyListViewItem *row = rowFor(m_view.get(), "List");
    QCOMPARE(row->badgeText(1, 0), QString("modified;inherits"));
    QApplication::processEvents();
    const QImage image = m_view->viewport()->grab().toImage();
    const QRect r = m_view->itemRect(row);
    // Subtracting 1 leaves the grid line out when finding the middle: a row 21 pixels high is read
    // at offset 10.
    const int y = r.top() + (r.height() - 1) / 2;
    // Runs of painted pixels along the middle of the row, after the value text.
    const int start = m_view->header()->sectionPos(1) + 4
                      + QFontMetrics(m_view->font()).horizontalAdvance(row->displayText()) + 4;
    const QRgb base = m_view->viewport()->palette().color(QPalette::Base).rgb();
    int runs = 0;
    bool inRun = false;
    for (int x = start; x < image.width(); ++x) {
        // A change from background to painted starts a new run. Background, badge, background,
        // badge gives 2; without a gap between the boxes it would be 1.
        const bool painted = image.pixel(x, y) != base;
        if (painted && !inRun)
            ++runs;
        inRun = painted;
    }
    QCOMPARE(runs, 2);
}

void tst_PropertyListView::aBadgeIsNeverHalfUnderTheEditButton()
{
    // The current row shows its edit button over the right end of the value cell. With the
    // column so narrow that the "inherits" badge would reach under the button, the badge is
    // left out rather than shown cut ("inhe").
    PropertyClass *list = addClass(makeClass("l", "P", "G", "List", PropertyClass::StringList));
    set(m_solution, "Debug", "l", "outer");
    addProject(list, m_project, "Debug");
    m_view->resize(600, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    PropertyListViewItem *row = rowFor(m_view.get(), "List");
    QCOMPARE(row->badgeText(1, 0), QString("inherits"));
    // The edit button exists for the current row, so the row must be made current before the
    // button can be measured.
    m_view->setCurrentItem(row);
    QApplication::processEvents();
    QToolButton *button = row->button;
    QVERIFY(button && button->isVisible());
    QFont badgeFont = m_view->font();
    // The badge width is estimated with a font of 0.9 times the view's size plus 10 pixels around
    // the text. If the painting of badges changes, these two numbers have to follow, or the column
    // below is no longer too narrow in the intended way.
    badgeFont.setPointSizeF(badgeFont.pointSizeF() * 0.9);
    const int textWidth = QFontMetrics(m_view->font()).horizontalAdvance(row->displayText());
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance("inherits") + 10;
    m_view->header()->resizeSection(0, 150);
    // Leaves about half a badge between text and button. With a text of 60, a badge of 50 and a
    // button of 20, the column is 4 + 60 + 8 + 25 + 20 + 4 = 121 pixels wide.
    m_view->header()->resizeSection(1, 4 + textWidth + 8 + badgeWidth / 2 + button->width() + 4);
    QApplication::processEvents();
    const QImage image = m_view->viewport()->grab().toImage();
    const QRect r = m_view->itemRect(row);
    const int y = r.top() + (r.height() - 1) / 2;
    const int from = m_view->header()->sectionPos(1) + 4 + textWidth + 3;
    const int to = button->geometry().left() - 1;
    // Makes sure that the strip is wide enough for a cut badge to be seen. With almost no room the
    // loop below would find nothing painted and prove nothing.
    QVERIFY(to - from > badgeWidth / 3);
    // Taken from the row and not from the palette, because the current row may have a background
    // other than the Base colour.
    const QRgb background = image.pixel(from, y);
    int painted = 0;
    for (int x = from; x <= to; ++x)
        painted += image.pixel(x, y) != background ? 1 : 0;
    QCOMPARE(painted, 0);

    // With room the badge is there.
    m_view->header()->resizeSection(1, 400);
    QApplication::processEvents();
    const QImage wide = m_view->viewport()->grab().toImage();
    // The start, line and background measured above still hold, as widening the value column moves
    // neither its left edge nor the text.
    painted = 0;
    for (int x = from; x < from + badgeWidth; ++x)
        painted += wide.pixel(x, y) != background ? 1 : 0;
    QVERIFY(painted > 0);
}

void tst_PropertyListView::noEditorStaysOverAListWithoutItsRow()
{
    addSimple(addClass(makeClass("s", "P", "G", "Name", PropertyClass::String)), "text");
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    m_view->setCurrentItem(rowFor(m_view.get(), "Name"));
    // Looks through the children of the viewport, not the row's own pointers, because the row is
    // gone after the second populate() while its widgets could still be on screen.
    const auto shownAdornments = [&] {
        int shown = 0;
        for (QWidget *child : m_view->viewport()->findChildren<QWidget *>()) {
            if (child->isVisible()
                && (qobject_cast<QToolButton *>(child) || qobject_cast<AmbrelLineEdit *>(child)))
                ++shown;
        }
        return shown;
    };
    // A string row has two: the edit button and the line edit.
    QCOMPARE(shownAdornments(), 2);
    // A search that leaves no row: the editor of the row it removed is gone at once, before
    // the event loop has deleted it.
    m_view->populate(m_values.get(), QString(), "no such option", true, QString(), false);
    QCOMPARE(m_view->childCount(), 0);
    // No events are processed between populate() and this check, so the widgets have to be hidden
    // or gone by the time populate() returns.
    QCOMPARE(shownAdornments(), 0);
}

// Checks which widgets a row gets once it is current: a button for each editable type here, a line
// edit in addition for the string, and neither for the read-only one.
void tst_PropertyListView::adornmentsFollowTheType()
{
    auto readOnly = makeClass("r", "P", "G", "ReadOnly", PropertyClass::String);
    readOnly->setReadOnly(true);
    auto shownEnum = makeClass("d", "P", "G", "Shown", PropertyClass::Enumeration);
    // The value given to this row below is the part before the "~~", not the word after it.
    shownEnum->setEnumerations({"a~~Apple", "b~~Banana"});
    addSimple(addClass(makeClass("b", "P", "G", "Bool", PropertyClass::Boolean)), "Yes");
    addSimple(addClass(std::move(shownEnum)), "a");
    addSimple(addClass(makeClass("s", "P", "G", "Str", PropertyClass::String)), "text");
    addSimple(addClass(makeClass("i", "P", "G", "Int", PropertyClass::Integer)), "5");
    auto *ro = new TestProjectValue(addClass(std::move(readOnly)), m_project, "Debug");
    m_values->append(ro);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);

    struct Case
    {
        const char *row;
        bool button;
        bool editor;
    };
    for (const Case &c : {Case{"Bool", true, false},
                          Case{"Shown", true, false},
                          Case{"Str", true, true},
                          Case{"Int", true, false},
                          Case{"ReadOnly", false, false}}) {
        PropertyListViewItem *row = rowFor(m_view.get(), c.row);
        // Each pass moves the current row on, so the widgets are created for this row just before
        // they are checked.
        m_view->setCurrentItem(row);
        QVERIFY2(bool(row->button) == c.button, c.row);
        QVERIFY2(bool(row->editor) == c.editor, c.row);
    }
    // Filling the line edit stored nothing.
    PropertyListViewItem *str = rowFor(m_view.get(), "Str");
    m_view->setCurrentItem(str);
    QCOMPARE(str->editor->text(), QString("text"));
    // Putting the value into the line edit must not count as typing. The list has been collecting
    // since init(), so this covers all the rows visited in the loop as well.
    QVERIFY(m_view->changed.isEmpty());
}

// editProperty() works as a toggle for a Boolean: it opens the list with the present value
// selected, and called again it closes the list without storing. setValue() takes the selected
// entry, stores it and closes the list.
void tst_PropertyListView::dropDownOpensAndSecondPressCloses()
{
    PropertyValue *v
            = addSimple(addClass(makeClass("b", "P", "G", "Bool", PropertyClass::Boolean)), "No");
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    PropertyListViewItem *row = rowFor(m_view.get(), "Bool");
    m_view->setCurrentItem(row);
    row->editProperty();
    QVERIFY(row->listPopup);
    QCOMPARE(row->listPopup->count(), 2u);
    QCOMPARE(row->listPopup->text(0), QString("No"));
    QCOMPARE(row->listPopup->text(1), QString("Yes"));
    QCOMPARE(row->listPopup->currentItem(), 0);
    // A second press while the list is open only closes it.
    row->editProperty();
    QVERIFY(!row->listPopup);
    row->editProperty();
    QVERIFY(row->listPopup);
    row->listPopup->setCurrentItem(1);
    row->setValue();
    QCOMPARE(v->value(), QString("Yes"));
    QVERIFY(!row->listPopup);
    // A single entry shows that opening and closing the list reported nothing and that the choice
    // was reported once.
    QCOMPARE(m_view->changed, QList<PropertyValue *>({v}));
}

void tst_PropertyListView::lineEditStoresEveryKeystroke()
{
    PropertyClass *c = addClass(makeClass("s", "P", "G", "Str", PropertyClass::String));
    PropertyValue *v = addProject(c, m_project, "Debug");
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    PropertyListViewItem *row = rowFor(m_view.get(), "Str");
    m_view->setCurrentItem(row);
    QVERIFY(row->editor);
    // Sends three separate key presses to an empty editor, so the value passes through "a", "ab"
    // and "abc" and the view is told three times.
    QTest::keyClicks(row->editor, "abc");
    QCOMPARE(v->value(), QString("abc"));
    QCOMPARE(m_view->changed.size(), 3);
    // The text has to land in the project's own Debug configuration, and not just in the value
    // object that the row shows.
    QCOMPARE(m_project->configuration("Debug")->property("s"), QString("abc"));
}

// Whether an edit is stored depends on the accepted flag alone. The replacement dialog hands back
// "edited" even when it refuses, so a caller that looked at the result and not at the flag would
// be caught.
void tst_PropertyListView::dialogEditingStoresOnlyAccepted()
{
    // The dialogs, answering "edited" and accepting as told.
    struct EditedDialogs : PropertyServices::EditorDialogs
    {
        int runs = 0;
        bool accept = false;
        void run(const PropertyValue *, QString &result, bool &accepted) override
        {
            ++runs;
            result = "edited";
            accepted = accept;
        }
    } dialogs;
    Service<PropertyServices::EditorDialogs>::set(&dialogs);
    // The references let the test read the count and switch the answer while the dialogs object
    // stays registered.
    const int &runs = dialogs.runs;
    bool &accept = dialogs.accept;
    auto ro = makeClass("r", "P", "G", "ReadOnly", PropertyClass::Integer);
    ro->setReadOnly(true);
    PropertyClass *roClass = addClass(std::move(ro));
    auto *readOnly = new TestProjectValue(roClass, m_project, "Debug");
    m_values->append(readOnly);
    PropertyValue *v = addProject(addClass(makeClass("s", "P", "G", "Str", 4)), m_project, "Debug");
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);

    // A double click on a read-only row must not even open the dialog, hence the check of the run
    // count and not of the value.
    m_view->itemDoubleClicked(rowFor(m_view.get(), "ReadOnly"), QPoint(), 1);
    QCOMPARE(runs, 0);
    m_view->itemDoubleClicked(rowFor(m_view.get(), "Str"), QPoint(), 1);
    QCOMPARE(runs, 1);
    QCOMPARE(v->value(), QString());
    QVERIFY(m_view->changed.isEmpty());
    accept = true;
    // Column 0 this time, after column 1 above: a double click on either the name or the value
    // opens the dialog.
    m_view->itemDoubleClicked(rowFor(m_view.get(), "Str"), QPoint(), 0);
    QCOMPARE(v->value(), QString("edited"));
    QCOMPARE(m_view->changed, QList<PropertyValue *>({v}));

    // The delegate stores on acceptance too.
    PropertyValue *plain = addSimple(addClass(makeClass("p", "P", "G", "Plain", 4)), "old");
    // The delegate edits a value without going through a row. This value was added after
    // populate(), so the view has no row for it.
    PropertyEditorDelegate delegate(plain);
    accept = false;
    delegate.editProperty();
    QCOMPARE(plain->value(), QString("old"));
    accept = true;
    delegate.editProperty();
    QCOMPARE(plain->value(), QString("edited"));
}

// The text in column 0 is the short text of the property, by which rows are found and sorted, so
// setText() leaves it alone there. Column 2 stores text in the ordinary way.
void tst_PropertyListView::columnZeroTextCannotBeSet()
{
    addSimple(addClass(makeClass("s", "P", "G", "Str", PropertyClass::String)), "x");
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    PropertyListViewItem *row = rowFor(m_view.get(), "Str");
    row->setText(0, "Other");
    QCOMPARE(row->text(0), QString("Str"));
    row->setText(2, "kept");
    QCOMPARE(row->text(2), QString("kept"));
}

// With the last flag on, a value stays if it is set on its element or anywhere above: SetAbove
// gets its value from the solution, two levels over the folder. Unset has no setting at any level
// and goes. Env belongs to no project element and stays although its text is empty.
void tst_PropertyListView::setOnlyKeepsValuesSetSomewhere()
{
    PropertyClass *a = addClass(makeClass("a", "P", "G", "SetAbove", PropertyClass::String));
    PropertyClass *b = addClass(makeClass("b", "P", "G", "Unset", PropertyClass::String));
    set(m_solution, "Debug", "a", "x");
    addProject(a, m_folder, "Debug");
    addProject(b, m_folder, "Debug");
    addSimple(addClass(makeClass("e", "P", "G", "Env", PropertyClass::String)), "");
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), true);
    QCOMPARE(rowTexts(m_view.get()), QStringList({"G", "-Env", "-SetAbove"}));
}

// The press is signalled directly with a chosen position, so the outcome depends on the view's own
// handling and not on a real mouse event. The group starts out open.
void tst_PropertyListView::pressNearTheLeftEdgeTogglesGroups()
{
    addSimple(addClass(makeClass("s", "P", "G", "Str", PropertyClass::String)), "x");
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    QSignalSpy selections(m_view.get(), SIGNAL(selectionChanged(Q3ListViewItem *)));
    Q3ListViewItem *group = m_view->firstChild();
    QVERIFY(group->isOpen());
    // itemRect() counts from the viewport, so the point has to be mapped to global coordinates in
    // each press below.
    const int y = m_view->itemRect(group).center().y();
    // Positions of the press signal are global.
    m_view->itemPressed(group, m_view->viewport()->mapToGlobal(QPoint(5, y)), 0);
    QVERIFY(!group->isOpen());
    // The selection is reported for each press on a row, whether or not the group toggles: three
    // presses give three signals, and the press on no row adds none.
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections.last().at(0).value<Q3ListViewItem *>(), group);
    m_view->itemPressed(group, m_view->viewport()->mapToGlobal(QPoint(5, y)), 0);
    QVERIFY(group->isOpen());
    // A press further right leaves the group as it is, and a press on no row does nothing.
    m_view->itemPressed(group, m_view->viewport()->mapToGlobal(QPoint(60, y)), 0);
    QVERIFY(group->isOpen());
    QCOMPARE(selections.size(), 3);
    m_view->itemPressed(nullptr, QPoint(), 0);
    QCOMPARE(selections.size(), 3);
}

// The name looked for is the short text "Beta" and not the class name "b", and it is found in the
// second group too. An unknown name leaves the current row where it was.
void tst_PropertyListView::selectPropertyFindsTheRowByName()
{
    addSimple(addClass(makeClass("a", "P", "G", "Alpha", PropertyClass::String)), "x");
    addSimple(addClass(makeClass("b", "P", "H", "Beta", PropertyClass::String)), "x");
    m_view->populate(m_values.get(), QString(), QString(), true, QString(), false);
    m_view->selectProperty("Beta");
    QCOMPARE(m_view->currentItem()->text(0), QString("Beta"));
    m_view->selectProperty("Nothing");
    QCOMPARE(m_view->currentItem()->text(0), QString("Beta"));
}

// Creates the QApplication that widgets, fonts and the clipboard need. The .moc file has to be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_PropertyListView)
#include "tst_propertylistview.moc"
