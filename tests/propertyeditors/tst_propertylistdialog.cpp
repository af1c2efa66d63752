#include "foundation/service.h"
#include "projects/projectservices.h"
#include "testprojectvalues.h"
#include "testregistry.h"

#include "compat/q3listviewitemiterator.h"
#include "compat/q3widgetstack.h"
#include "projects/standardprojectsystem.h"
#include "propertyeditors/environmentpropertyoptionswidget.h"
#include "propertyeditors/pagedialog.h"
#include "propertyeditors/propertylistdialog.h"
#include "propertyeditors/propertylistviewitem.h"
#include "widgets/ambrellineedit.h"
#include "widgets/messageboxtitlelabel.h"
#include "widgets/searchbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace ProjectTree;

namespace {

// Flattens a view into one string per row, in iterator order, with one dash per level of depth. A
// page "Code" at depth 0 holding a group "Linker" at depth 1 gives "Code", "-Linker", so one list
// comparison covers captions, order and nesting.
QStringList treeTexts(Q3ListView *view)
{
    QStringList texts;
    for (Q3ListViewItemIterator it(view); it.current(); ++it)
        texts.append(QString(it.current()->depth(), QLatin1Char('-')) + it.current()->text(0));
    return texts;
}

// Returns the first row whose first column equals the text exactly, so "Code" does not match "Code
// Generation". Where a page and its group share a caption, as "Build" does, the parent page is the
// one found. Callers pass the result straight on, so the caption has to exist in the view at that
// moment.
Q3ListViewItem *findRow(Q3ListView *view, const QString &text)
{
    for (Q3ListViewItemIterator it(view); it.current(); ++it) {
        if (it.current()->text(0) == text)
            return it.current();
    }
    return nullptr;
}

// Saves the widget's picture and tells how many of its pixels are neither white nor the
// window colour: a blank grab has next to none.
int paintedPixels(QWidget *widget, const QString &file)
{
    const QImage image = widget->grab().toImage();
    image.save(file);
    const QRgb window = widget->palette().color(QPalette::Window).rgb();
    int painted = 0;
    // Only every second row and column is sampled, so the count is about a quarter of the real
    // number. A picture of 800 by 600 pixels gives 400 * 300 = 120000 samples, of which the
    // callers want more than 2000 to be dark.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (p != window && qGray(p) < 200)
                ++painted;
        }
    }
    return painted;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test slot, on this one object. Members that
// cleanup() does not touch therefore carry over between tests, which is why the tests compare the
// fetch counter with a value taken at their start instead of with a fixed number.
class tst_PropertyListDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headingAndNavigation();
    void pageTreeListsPagesAndGroups();
    void chooserListsConfigurations();
    void searchFiltersWithoutRebuildingTheTree();
    void modifiedOnlyListsSetValues();
    void descriptionShowsPropertyAndInheritance();
    void refreshingClassesRebuildTheDialog();
    void retiredListsAreFreedWithTheDialog();
    void screenshots();

private:
    // Creates a class, keeps ownership in m_classes and lists the bare pointer in
    // m_services.classes. The bare pointers stay valid when the vector grows, because only the
    // unique_ptrs move and not the objects they own.
    PropertyClass *addClass(const QString &name,
                            const QString &page,
                            const QString &group,
                            const QString &shortText,
                            int type,
                            const QString &longText = QString())
    {
        m_classes.push_back(makeClass(name, page, group, shortText, type, longText));
        m_services.classes.append(m_classes.back().get());
        return m_classes.back().get();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    TestProjectServices m_services;
    ConfigurationWindow m_window;
    std::vector<std::unique_ptr<PropertyClass>> m_classes;
    // These four point into the tree that m_system owns once init() has handed the solution over.
    // They dangle after cleanup() until the next init() sets them again.
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    ProjectElement *m_folder = nullptr;
    ProjectElement *m_file = nullptr;
};

void tst_PropertyListDialog::init()
{
    // Assigning a new directory removes the one left by the preceding test, since cleanup() leaves
    // m_dir alone.
    m_dir = std::make_unique<QTemporaryDir>();
    m_system = std::make_unique<StandardProjectSystem>();
    // The services are registered by address, so a test can change m_window later and the dialog
    // sees the change at its next query.
    Service<ProjectValueServices::Services>::set(&m_services);
    Service<MainWindowInterface>::set(&m_window);
    auto solution = std::make_unique<ProjectElement>("solution");
    m_solution = solution.get();
    m_solution->setProperty("Name", "Firmware");
    m_solution->setLoadedFrom(Path(m_dir->filePath("firmware.qvProject")));
    configuration(m_solution, "Debug");
    configuration(m_solution, "Release");
    m_project = add(m_solution, "project", "Blinky");
    m_folder = add(m_project, "folder", "Source Files");
    m_file = add(m_folder, "file", QString(), "main.c");
    // Ownership moves to the system here. The raw pointers taken above remain usable because the
    // elements themselves do not move.
    m_system->setSolution(std::move(solution));

    // Seven classes in six distinct groups follow. The values set afterwards sit at different
    // levels: one on the solution in Common, one on the project in Debug and one on the file in
    // Debug. That lets tests tell a value set on the element from one it inherits.
    addClass("build_output_directory",
             "Build",
             "Build",
             "Output Directory",
             PropertyClass::Location,
             "Where the <i>build</i> puts its files.");
    addClass("build_intermediate", "Build", "Build", "Intermediate Directory", 5);
    addClass("c_preprocessor_definitions", "Code", "Preprocessor", "Preprocessor Definitions", 7);
    addClass("c_optimization", "Code", "Code Generation", "Optimization Level", 4);
    addClass("linker_output", "Code", "Linker", "Output Format", 4);
    addClass("hidden_thing", "Properties", "Misc", "Hidden Thing", 4);
    addClass("no_page", "", "Loose", "No Page", 4);
    set(m_solution, "Common", "build_output_directory", "$(SolutionDir)/out");
    set(m_project, "Debug", "c_optimization", "None");
    set(m_file, "Debug", "c_optimization", "Level 2 balanced");
}

void tst_PropertyListDialog::cleanup()
{
    m_system.reset();
    // The bare pointers are dropped before m_classes destroys the objects behind them, so the
    // services never list a freed class.
    m_services.classes.clear();
    m_classes.clear();
    Service<ProjectValueServices::Services>::reset();
    Service<MainWindowInterface>::reset();
}

// Walks the whole chain from file to solution and part of the way back. Each level of the fixture
// has a single child, so the target of every step is unambiguous, and at both ends the button is
// disabled and its tooltip empty.
void tst_PropertyListDialog::headingAndNavigation()
{
    PropertyListDialog dialog(nullptr, m_file, "Debug");
    QCOMPARE(dialog.objectName(), QString("ProjectPropertiesDialog"));
    QCOMPARE(dialog.windowTitle().contains("Options"), true);
    QCOMPARE(dialog.heading()->text(), QString("File 'main.c' Options"));
    QVERIFY(dialog.upButton()->isEnabled());
    QCOMPARE(dialog.upButton()->toolTip(), QString("Show Options for Folder 'Source Files'"));
    QVERIFY(!dialog.downButton()->isEnabled());
    QCOMPARE(dialog.downButton()->toolTip(), QString());

    dialog.up();
    dialog.up();
    QCOMPARE(dialog.heading()->text(), QString("Project 'Blinky' Options"));
    dialog.down();
    QCOMPARE(dialog.element(), m_folder);
    QCOMPARE(dialog.heading()->text(), QString("Folder 'Source Files' Options"));
    QCOMPARE(dialog.downButton()->toolTip(), QString("Show Options for File 'main.c'"));
    QCOMPARE(dialog.upButton()->toolTip(), QString("Show Options for Project 'Blinky'"));
    // The configuration in force survives the moves.
    QCOMPARE(dialog.configurationInForce(), QString("Debug"));

    dialog.up();
    dialog.up();
    QCOMPARE(dialog.element(), m_solution);
    QVERIFY(!dialog.upButton()->isEnabled());
    QCOMPARE(dialog.upButton()->toolTip(), QString());
}

void tst_PropertyListDialog::pageTreeListsPagesAndGroups()
{
    PropertyListDialog dialog(nullptr, m_project, "Debug");
    // The classes on the page "Properties" and without a page get no entry in the tree, though the
    // check below shows that their groups are still in the unfiltered property list: Build, Code
    // Generation, Linker, Preprocessor, Misc and Loose make six.
    QCOMPARE(treeTexts(dialog.pageTree()),
             QStringList(
                     {"Build", "-Build", "Code", "-Code Generation", "-Linker", "-Preprocessor"}));
    // With nothing selected every value is listed, grouped.
    QCOMPARE(dialog.propertyList()->childCount(), 6);

    Q3ListView *tree = dialog.pageTree();
    tree->setSelected(findRow(tree, "Code"), true);
    QCOMPARE(treeTexts(dialog.propertyList()),
             QStringList({"Code Generation",
                          "-Optimization Level",
                          "Linker",
                          "-Output Format",
                          "Preprocessor",
                          "-Preprocessor Definitions"}));
    tree->setSelected(findRow(tree, "Linker"), true);
    QCOMPARE(treeTexts(dialog.propertyList()), QStringList({"Linker", "-Output Format"}));
    // Selecting a group makes its first property current, not the group row above it.
    QCOMPARE(dialog.propertyList()->currentItem()->text(0), QString("Output Format"));

    // Another configuration keeps the selected group.
    dialog.configurationChooser()->setCurrentIndex(
            dialog.configurationChooser()->findText("Release"));
    // Called directly so that the new choice is applied whether or not a programmatic index change
    // reaches the dialog.
    dialog.configurationChanged();
    QCOMPARE(dialog.configurationInForce(), QString("Release"));
    // The selection is asked for afresh rather than kept from findRow(), because a refresh may
    // have replaced the rows.
    QVERIFY(tree->selectedItem());
    QCOMPARE(tree->selectedItem()->text(0), QString("Linker"));
    QCOMPARE(treeTexts(dialog.propertyList()), QStringList({"Linker", "-Output Format"}));
}

void tst_PropertyListDialog::chooserListsConfigurations()
{
    // Added last but expected before Debug and Release, which shows that the chooser sorts by name
    // and does not keep the order of creation.
    configuration(m_solution, "Alpha");
    PropertyListDialog dialog(nullptr, m_project, QString());
    QComboBox *chooser = dialog.configurationChooser();
    QStringList texts;
    for (int i = 0; i < chooser->count(); ++i)
        texts.append(chooser->itemText(i));
    QCOMPARE(texts.first(), QString("Public Configurations"));
    QVERIFY(texts.indexOf("Alpha") < texts.indexOf("Debug"));
    QVERIFY(texts.indexOf("Debug") < texts.indexOf("Release"));
    QVERIFY(texts.indexOf("Private Configurations") > texts.indexOf("Release"));
    QCOMPARE(texts.at(texts.indexOf("Private Configurations") + 1), QString("Common"));
    // With nothing chosen the main window's active configuration is in force; without a main
    // window, the solution's first configuration, as the builders see it too.
    QCOMPARE(chooser->currentIndex(), 0);
    // Set after the dialog was built, so the result shows that the active configuration is looked
    // up at each call and not stored. The member keeps "Release" for later tests, which do not
    // depend on it because they name "Debug" themselves.
    m_window.configuration = QStringLiteral("Release");
    QCOMPARE(dialog.configurationInForce(), QStringLiteral("Release"));
    Service<MainWindowInterface>::reset();
    QCOMPARE(dialog.configurationInForce(), QStringLiteral("Alpha"));
    QCOMPARE(ProjectServices::activeConfiguration(), QStringLiteral("Alpha"));
}

void tst_PropertyListDialog::searchFiltersWithoutRebuildingTheTree()
{
    PropertyListDialog dialog(nullptr, m_project, "Debug");
    const int lists = m_services.propertyValuesCalls;
    // The typed text has a space that neither expected caption has at that place, so the match
    // cannot be a plain substring search. The unchanged fetch counter shows that typing only
    // filters rows already loaded.
    QTest::keyClicks(dialog.searchBox()->lineEdit, "out put");
    QCOMPARE(m_services.propertyValuesCalls, lists);
    QStringList rows;
    for (Q3ListViewItemIterator it(dialog.propertyList()); it.current(); ++it) {
        // Group rows are skipped by their type id, leaving just the property rows.
        if (it.current()->rtti() == PropertyListViewItem::Rtti)
            rows.append(it.current()->text(0));
    }
    QCOMPARE(rows, QStringList({"Output Directory", "Output Format"}));
    QVERIFY(dialog.searchBox()->lineEdit->hasFocus() || !dialog.isVisible());
}

void tst_PropertyListDialog::modifiedOnlyListsSetValues()
{
    PropertyListDialog dialog(nullptr, m_project, "Debug");
    const int lists = m_services.propertyValuesCalls;
    dialog.modifiedSwitch()->setChecked(true);
    // The refresh is queued.
    QCOMPARE(m_services.propertyValuesCalls, lists);
    // Runs the event loop until the queued refresh has fetched the list once more; a plain
    // comparison here would be too early.
    QTRY_COMPARE(m_services.propertyValuesCalls, lists + 1);
    QStringList rows;
    for (Q3ListViewItemIterator it(dialog.propertyList()); it.current(); ++it) {
        if (it.current()->rtti() == PropertyListViewItem::Rtti)
            rows.append(it.current()->text(0));
    }
    // The output directory is set only on the solution, in Common, yet counts as set for the
    // project. The file's own optimization level plays no part, as values are inherited downwards.
    QCOMPARE(rows, QStringList({"Output Directory", "Optimization Level"}));
    // Every page stays in the tree.
    QCOMPARE(dialog.pageTree()->childCount(), 2);
}

// The project's value is deliberately markup, viewed from the folder below it. It has to appear
// literally in the plain text and never as an image element in the HTML, so the description must
// escape values before composing its page.
void tst_PropertyListDialog::descriptionShowsPropertyAndInheritance()
{
    set(m_project, "Debug", "linker_output", "<img src=x onerror=alert(1)>");
    PropertyListDialog dialog(nullptr, m_folder, "Debug");
    PropertyListView *list = dialog.propertyList();
    list->setCurrentItem(findRow(list, "Output Format"));
    const QString html = dialog.descriptionView()->toHtml();
    QVERIFY(html.contains("Output Format"));
    QVERIFY(html.contains("Inherits"));
    QVERIFY(!html.contains("<img"));
    QVERIFY(dialog.descriptionView()->toPlainText().contains(
            "\"<img src=x onerror=alert(1)>\" from project in Debug configuration"));
    // "Linker" is a group row in this list, and a group has no property to describe.
    list->setCurrentItem(findRow(list, "Linker"));
    QCOMPARE(dialog.descriptionView()->toPlainText(), QString("(No Property)"));
}

void tst_PropertyListDialog::refreshingClassesRebuildTheDialog()
{
    // The class has to be registered before the dialog is built so that the dialog's value list
    // has an entry for it.
    PropertyClass *refreshing = addClass("configuration_patterns", "Build", "Build", "Patterns", 4);
    refreshing->setRefreshesConfigurations(true);
    PropertyListDialog dialog(nullptr, m_project, "Debug");
    const int lists = m_services.propertyValuesCalls;
    dialog.propertyList()->propertyValueChanged(dialog.values()->at(0));
    // Gives a queued refresh time to run, so that the unchanged counter proves none was queued for
    // an ordinary class.
    QTest::qWait(20);
    QCOMPARE(m_services.propertyValuesCalls, lists);
    PropertyValue *value = nullptr;
    for (uint i = 0; i < dialog.values()->count(); ++i) {
        if (dialog.values()->at(i)->propertyClass() == refreshing)
            value = dialog.values()->at(i);
    }
    dialog.propertyList()->propertyValueChanged(value);
    // Still unchanged directly after the call: the refresh waits for the event loop, so the list
    // holding this value is not replaced while the change is being reported.
    QCOMPARE(m_services.propertyValuesCalls, lists);
    QTRY_COMPARE(m_services.propertyValuesCalls, lists + 1);
}

void tst_PropertyListDialog::retiredListsAreFreedWithTheDialog()
{
    // Each refresh keeps the list it replaces until the dialog goes; the sanitizer build
    // checks that they are all freed then.
    auto dialog = std::make_unique<PropertyListDialog>(nullptr, m_file, "Debug");
    dialog->up();
    dialog->configurationChanged();
    dialog->down();
    // Three refreshes, from up(), configurationChanged() and down(), retire three lists. The list
    // now in use is not counted.
    QCOMPARE(dialog->retiredListCount(), 3);
    QVERIFY(dialog->values());
    dialog.reset();
}

void tst_PropertyListDialog::screenshots()
{
    PropertyListDialog dialog(nullptr, m_file, "Debug");
    dialog.resize(800, 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Selecting the page first limits the list to its groups, and the property is then looked up
    // among the rows left.
    dialog.pageTree()->setSelected(findRow(dialog.pageTree(), "Code"), true);
    dialog.propertyList()->setCurrentItem(findRow(dialog.propertyList(), "Optimization Level"));
    QApplication::processEvents();
    QVERIFY(paintedPixels(&dialog, QDir::temp().filePath("projectproperties.png")) > 2000);

    // The options dialog: an options page of sheets and one of lists.
    PropertyValueList values;
    std::vector<std::unique_ptr<PropertyClass>> classes;
    // Adds one value together with the class it belongs to. The class name is the caption in lower
    // case, for example "tab size", and every class gets the range 0 to 1000 whatever its type.
    auto option = [&](const QString &page,
                      const QString &group,
                      const QString &text,
                      int type,
                      const QString &value,
                      const QStringList &enumerations = QStringList()) {
        classes.push_back(makeClass(
                text.toLower(), page, group, text, type, text + " option.", enumerations));
        classes.back()->setRange(0, 1000);
        values.append(new TestValue(classes.back().get(), value));
    };
    option("Text Editor", "Visual Appearance", "Show Line Numbers", 0, "Yes");
    option("Text Editor", "Visual Appearance", "Tab Size", 1, "4");
    option("Text Editor", "Visual Appearance", "Caret Style", 10, "Block", {"Line", "Block"});
    option("Text Editor", "Files", "Default Encoding", 4, "UTF-8");
    option("Text Editor", "Files", "Backup Directory", 5, "$(UserDir)/backup");
    option("Build", "Build Options", "Parallel Jobs", 1, "8");
    option("Build", "Build Options", "Stop On First Error", 0, "No");
    EnvironmentOptionsDialog options(nullptr,
                                     "environment-options",
                                     Qt::Horizontal,
                                     true,
                                     true,
                                     nullptr,
                                     QSize(720, 480),
                                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    options.setWindowTitle("Options");
    options.createHeader("Text Editor Options", AmbrelLinearGradient(46));
    // Both pages receive the same list of seven values, five with the page "Text Editor" and two
    // with "Build", along with the name of the page each one stands for.
    options.addPage("Text Editor",
                    new EnvironmentPropertyOptionsWidget(
                            options.pageStack(), "Text Editor", &values, "Text Editor", false, 5));
    options.addPage("Build",
                    new EnvironmentPropertyOptionsWidget(
                            options.pageStack(), "Build", &values, "Build", true, 5));
    // Brings the first page to the front, so the saved picture shows it and not the page added
    // last.
    options.showPage("Text Editor");
    options.resize(720, 480);
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));
    QApplication::processEvents();
    QVERIFY(paintedPixels(&options, QDir::temp().filePath("optionsdialog.png")) > 2000);
}

// Supplies main() with an application object that can show widgets. The generated meta-object code
// is included after it because the Q_OBJECT class is defined in a source file rather than in a
// header.
QTEST_MAIN(tst_PropertyListDialog)
#include "tst_propertylistdialog.moc"
