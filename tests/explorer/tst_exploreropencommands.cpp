/*
 * Drives the explorer's open, edit, properties and flag commands against a demo solution and
 * checks what reaches a recording main window. init() builds a fresh solution, registers the fakes
 * as services and fills a ProjectWindow; the tests select a row, call a command and compare
 * m_mainWindow->opened or the stored property values. Commands that bring up a dialog or a
 * question box block until it closes, so those tests set up the answers first. cleanup() takes
 * everything down with the window first, since it works through the registered services.
 */
#include "../support/boxanswerer.h"
#include "explorerfixture.h"
#include "modaldialogs.h"
#include "testregistry.h"

#include "compat/q3listviewitemiterator.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "projects/projectsystem.h"
#include "properties/propertyservices.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/propertylistdialog.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace ExplorerFixture;

namespace {

// Edits every value to a fixed text, accepted or not.
class ScriptedEditor : public PropertyServices::EditorDialogs
{
public:
    // Stands in for the property editor dialogs: notes the class name of the value it was handed,
    // or an empty string when there is no value or class. The text is put into result even when
    // accepted comes back false, so a caller that ignored the answer would store EDITED and be
    // caught.
    void run(const PropertyValue *value, QString &result, bool &accepted) override
    {
        edited << (value && value->propertyClass() ? value->propertyClass()->name() : QString());
        result = text;
        accepted = accept;
    }
    QString text = QStringLiteral("EDITED");
    bool accept = true;
    QStringList edited;
};

} // namespace

// The explorer's open and property commands over a real project system.
class tst_ExplorerOpenCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openOpensFileRowsOnly();
    void openAllOpensEveryFileBelowInTreeOrder();
    void openWithComesFromCommonOnly_data();
    void openWithComesFromCommonOnly();
    void quickViewAndEditTakeFileRows();
    void editingTheSolutionFileSavesItFirst();
    void failedSaveOpensNothing();
    void cancelledPropertiesAskOnlyAfterChanges_data();
    void cancelledPropertiesAskOnlyAfterChanges();
    void aNewProjectDirectoryRefillsTheFileLists_data();
    void aNewProjectDirectoryRefillsTheFileLists();
    void steppingThroughPropertyRows();
    void fileNamedByAPropertyOpensInTheRowsConfiguration();
    void editingAPropertyRowStoresTheEditedText();
    void flagIsSetAndCleared();

private:
    ProjectItem *row(ProjectElement *element) { return ProjectWindow::itemOf(element); }
    void select(ProjectElement *element) { m_window->listView->setCurrentItem(row(element)); }
    // Resolves the element for Debug before reading the path, so the expected path belongs to that
    // configuration whatever was resolved last.
    QString pathOf(ProjectElement *element)
    {
        element->resolvePath("Debug");
        return element->resolvedPath().filePath();
    }
    // The file's option rows with one property set in Debug; the first property row.
    ProjectItem *showOptionRows(ProjectElement *file);

    std::unique_ptr<OptionsGuard> m_options;
    std::unique_ptr<Solution> m_solution;
    // The fakes are owned here and the registrations below are given plain pointers to them, so
    // the registrations have to go before the objects they point to.
    std::unique_ptr<SpyQueries> m_queries;
    std::unique_ptr<FakeMainWindow> m_mainWindow;
    std::unique_ptr<Service<ExplorerServices::ProjectQueries>::Registration> m_queryRegistration;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    std::unique_ptr<ProjectWindow> m_window;
};

void tst_ExplorerOpenCommands::init()
{
    // The guard is taken before the next line overwrites the shared options, and cleanup() lets go
    // of it last, after everything that reads them.
    m_options = std::make_unique<OptionsGuard>();
    ExplorerOptions::current() = ExplorerOptions();
    m_queries = std::make_unique<SpyQueries>();
    m_mainWindow = std::make_unique<FakeMainWindow>();
    m_queryRegistration = std::make_unique<Service<ExplorerServices::ProjectQueries>::Registration>(
            m_queries.get());
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(m_mainWindow.get());
    // The same fake serves under both interfaces, so whichever service the explorer asks, the
    // calls end up in one record.
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(m_mainWindow.get());
    m_solution = std::make_unique<Solution>();
    m_window = std::make_unique<ProjectWindow>();
    m_window->showSolution();
}

void tst_ExplorerOpenCommands::cleanup()
{
    // Window before solution, since its rows refer to the solution's elements; registrations
    // before the fakes they point to.
    m_window.reset();
    m_solution.reset();
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_queryRegistration.reset();
    m_mainWindow.reset();
    m_queries.reset();
    m_options.reset();
}

ProjectItem *tst_ExplorerOpenCommands::showOptionRows(ProjectElement *file)
{
    // The setting and the property must both be in place before refreshOptionRows() builds the
    // rows from them.
    ExplorerOptions::current().optionRows = 1;
    set(file, "Debug", "c_preprocessor_definitions", "TRACE");
    m_window->refreshOptionRows(row(file));
    // The walk begins at the file row itself and goes down in tree order, passing the
    // configuration row on the way to its first property row.
    for (Q3ListViewItemIterator it(row(file)); it.current(); ++it) {
        auto *candidate = static_cast<ProjectItem *>(it.current());
        if (candidate->kind() == ProjectItem::PropertyRow)
            return candidate;
    }
    return nullptr;
}

void tst_ExplorerOpenCommands::openOpensFileRowsOnly()
{
    select(m_solution->sources);
    m_window->open();
    select(m_solution->app);
    m_window->open();
    QVERIFY(m_mainWindow->opened.isEmpty());
    select(m_solution->utilFile);
    m_window->open();
    QCOMPARE(m_mainWindow->opened, QStringList{pathOf(m_solution->utilFile)});
    QCOMPARE(m_window->recentItems.value(0), row(m_solution->utilFile));
}

void tst_ExplorerOpenCommands::openAllOpensEveryFileBelowInTreeOrder()
{
    ExplorerOptions::current().showOutputFiles = true;
    // Option rows are off and output rows on, so the lists expected below are made of files and
    // outputs.
    ExplorerOptions::current().optionRows = 0;
    const QString output = m_solution->dir.filePath("app/main.o");
    QVERIFY(writeFile(output, "object"));
    m_queries->outputs[m_solution->mainFile] = output;
    m_window->refreshOutputRows(row(m_solution->mainFile));
    ProjectElement *nested = add(m_solution->headers, "folder", "Nested");
    ProjectElement *deep = add(nested, "file", QString(), "deep.h");
    m_window->showSolution();
    // showSolution() has laid out the tree again for the two new elements, so main.c's output row
    // is asked for once more.
    m_window->refreshOutputRows(row(m_solution->mainFile));

    select(m_solution->sources);
    m_window->openAll();
    QCOMPARE(m_mainWindow->opened,
             (QStringList{pathOf(m_solution->mainFile), output, pathOf(m_solution->utilFile)}));

    m_mainWindow->opened.clear();
    select(m_solution->app);
    m_window->openAll();
    // deep.h was added last yet opens first: the order is that of the rows, with the nested
    // folder's file ahead of the project's other files.
    QCOMPARE(m_mainWindow->opened,
             (QStringList{pathOf(deep),
                          pathOf(m_solution->headerFile),
                          pathOf(m_solution->mainFile),
                          output,
                          pathOf(m_solution->utilFile)}));
    // Output rows are not remembered as recent rows.
    for (ProjectItem *recent : qAsConst(m_window->recentItems))
        QVERIFY(recent->kind() == ProjectItem::FileRow);
}

void tst_ExplorerOpenCommands::openWithComesFromCommonOnly_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<bool>("used");

    QTest::newRow("set in Common") << "Common" << true;
    QTest::newRow("set in Debug only") << "Debug" << false;
}

void tst_ExplorerOpenCommands::openWithComesFromCommonOnly()
{
    QFETCH(QString, configuration);
    QFETCH(bool, used);
    set(m_solution->mainFile, configuration, "open_with", "Binary Editor");
    select(m_solution->mainFile);
    m_window->open();
    const QString path = pathOf(m_solution->mainFile);
    // With the value in Common the record holds the editor's name, a space and the path; with the
    // value in Debug it holds the bare path.
    QCOMPARE(m_mainWindow->opened,
             QStringList{used ? QStringLiteral("Binary Editor ") + path : path});
}

void tst_ExplorerOpenCommands::quickViewAndEditTakeFileRows()
{
    select(m_solution->app);
    m_window->quickView();
    m_window->edit();
    QVERIFY(m_mainWindow->opened.isEmpty());
    select(m_solution->headerFile);
    m_window->quickView();
    m_window->edit();
    const QString path = pathOf(m_solution->headerFile);
    QCOMPARE(m_mainWindow->opened, (QStringList{"quick " + path, "edit " + path}));
}

void tst_ExplorerOpenCommands::editingTheSolutionFileSavesItFirst()
{
    const QString file = m_solution->dir.filePath("demo.qvProject");
    // The solution exists in memory alone so far; the file found after the command must therefore
    // come from its save.
    QVERIFY(!QFileInfo::exists(file));
    m_solution->solution->setModified(true);
    select(m_solution->mainFile);
    m_window->editProjectFileAsText();
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(!ProjectSystem::isModified(m_solution->solution, false));
    QCOMPARE(m_mainWindow->opened, QStringList{"text " + file});
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("main.c"));
}

void tst_ExplorerOpenCommands::failedSaveOpensNothing()
{
    m_solution->solution->setLoadedFrom(
            Path(m_solution->dir.filePath("missing/folder/demo.qvProject")));
    m_solution->solution->setModified(true);
    QSignalSpy warnings(m_window.get(), &ProjectWindow::warning);
    select(m_solution->app);
    m_window->editProjectFileAsText();
    QVERIFY(m_mainWindow->opened.isEmpty());
    QCOMPARE(warnings.count(), 1);
    QVERIFY(ProjectSystem::isModified(m_solution->solution, false));
}

void tst_ExplorerOpenCommands::cancelledPropertiesAskOnlyAfterChanges_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("kept");

    // Here kept = false means that EARLIER stands because LATER was never set; the question is
    // expected in just the two rows that change something and then cancel.
    QTest::newRow("cancelled without changes") << false << false << "&Yes" << false << false;
    QTest::newRow("cancelled, forget") << true << false << "&Yes" << true << false;
    QTest::newRow("cancelled, keep") << true << false << "&No" << true << true;
    QTest::newRow("accepted") << true << true << "&Yes" << false << true;
}

void tst_ExplorerOpenCommands::cancelledPropertiesAskOnlyAfterChanges()
{
    QFETCH(bool, change);
    QFETCH(bool, accept);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, kept);
    ProjectSystem *system = m_solution->system.get();
    const PropertyClass *defines = system->findPropertyClass("c_preprocessor_definitions");
    QVERIFY(defines);
    // A change made before the dialog opens is never taken back by it.
    system->setProperty(m_solution->app, defines, "Debug", "EARLIER");
    QTest::qWait(5);

    select(m_solution->app);
    // Has to be arranged before focusProperties(), which returns once the dialog is closed; the
    // handler runs in between and may therefore use the test's locals by reference.
    whenDialogShown<PropertyListDialog>([&](PropertyListDialog *dialog) {
        QCOMPARE(dialog->element(), m_solution->app);
        if (change)
            system->setProperty(m_solution->app, defines, "Debug", "LATER");
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    BoxAnswerer answers({answer});
    // Counted from here because setting up may already have caused checks; the end compares the
    // difference.
    const int checks = m_mainWindow->packageChecks;
    m_window->focusProperties();
    QCOMPARE(answers.headings, asked ? QStringList{"Confirm forget changes"} : QStringList());
    if (asked)
        QCOMPARE(answers.messages, QStringList{"Are you sure you wish to forget changes?"});
    const QString value = system->elementPropertyText(m_solution->app, defines, "Debug");
    QCOMPARE(value, kept ? QStringLiteral("LATER") : QStringLiteral("EARLIER"));
    // Forgetting counts as going on: accepted gives one package check, cancelled with &Yes also
    // one, cancelled with &No or without a question none.
    const bool goesOn = accept || (asked && answer == "&Yes");
    QCOMPARE(m_mainWindow->packageChecks, checks + (goesOn ? 1 : 0));
}

void tst_ExplorerOpenCommands::aNewProjectDirectoryRefillsTheFileLists_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("moved");
    QTest::newRow("OK takes the new folder") << true << "&Yes" << true;
    QTest::newRow("cancelled, forget") << false << "&Yes" << false;
    QTest::newRow("cancelled, keep") << false << "&No" << true;
}

// The folders that list the sources of the project's folder list those of its new folder as
// soon as the properties dialog takes the change, without reloading the solution.
void tst_ExplorerOpenCommands::aNewProjectDirectoryRefillsTheFileLists()
{
    QFETCH(bool, accept);
    QFETCH(QString, answer);
    QFETCH(bool, moved);
    ProjectSystem *system = m_solution->system.get();
    QVERIFY(system->projectDirectoryClass);
    writeFile(m_solution->dir.filePath("elsewhere/first.c"), "int a;\n");
    writeFile(m_solution->dir.filePath("elsewhere/second.c"), "int b;\n");
    // Makes Sources take its files from the project's folder by the pattern *.c, so its rows
    // depend on where that folder is.
    m_window->setDynamicFolder(row(m_solution->sources), ".", "*.c", false, QString());
    // Looks the folder up anew on each call, as a refill may replace rows, and sorts the names so
    // that their order does not matter. A missing row gives an empty list, which matches none of
    // the expectations.
    const auto listed = [this]() {
        QStringList names;
        ProjectItem *folder = row(m_solution->sources);
        for (Q3ListViewItem *child = folder ? folder->firstChild() : nullptr; child;
             child = child->nextSibling())
            names << child->text(0);
        names.sort();
        return names;
    };
    QCOMPARE(listed(), (QStringList{"main.c", "util.c"}));
    QTest::qWait(5);

    select(m_solution->app);
    whenDialogShown<PropertyListDialog>([&](PropertyListDialog *dialog) {
        system->setProperty(m_solution->app, system->projectDirectoryClass, "Common", "elsewhere");
        // Nothing moves while the user may still take the change back.
        QCOMPARE(listed(), (QStringList{"main.c", "util.c"}));
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    BoxAnswerer answers({answer});
    m_window->focusProperties();
    // Cancelling with &No keeps the changed property, so the list moves as it does after OK; &Yes
    // puts the old folder back and the list stays at main.c and util.c.
    QCOMPARE(listed(),
             moved ? QStringList({"first.c", "second.c"}) : QStringList({"main.c", "util.c"}));
}

void tst_ExplorerOpenCommands::steppingThroughPropertyRows()
{
    ProjectItem *first = showOptionRows(m_solution->mainFile);
    QVERIFY(first);
    // The solution row stands above the property rows, so one step forward must reach the first of
    // them.
    select(m_solution->solution);
    m_window->nextProperty();
    QCOMPARE(m_window->listView->currentItem(), first);
    QVERIFY(first->parent()->isOpen());
    // The last property row: no more, and the selection stays.
    m_window->nextProperty();
    // The whole list is compared, which also shows that the first, successful step gave no
    // message.
    QCOMPARE(m_mainWindow->statusMessages, QStringList{"No more options"});
    QCOMPARE(m_window->listView->currentItem(), first);
    m_window->previousProperty();
    QCOMPARE(m_mainWindow->statusMessages.last(), "No previous options");
    // util.c comes after main.c in the tree, so stepping back from it lands on main.c's property
    // row.
    select(m_solution->utilFile);
    m_window->previousProperty();
    QCOMPARE(m_window->listView->currentItem(), first);
}

void tst_ExplorerOpenCommands::fileNamedByAPropertyOpensInTheRowsConfiguration()
{
    // The value is set in Debug only: read in "Common" it would name nothing.
    ProjectItem *property = showOptionRows(m_solution->mainFile);
    QVERIFY(property);
    QCOMPARE(property->parent()->text(0), "Debug");
    m_window->listView->setCurrentItem(property);
    m_window->openFileFromProperty();
    // The value TRACE is read as a file name relative to the app folder, which gives app/TRACE.
    // The test does not create that file: the command passes the path on all the same.
    QCOMPARE(m_mainWindow->opened, QStringList{m_solution->dir.filePath("app/TRACE")});
    select(m_solution->mainFile);
    m_window->openFileFromProperty();
    QCOMPARE(m_mainWindow->opened.size(), 1);
}

void tst_ExplorerOpenCommands::editingAPropertyRowStoresTheEditedText()
{
    ScriptedEditor editor;
    // Declared after the editor, so the registration ends first and the service never points to a
    // destroyed editor.
    Service<PropertyServices::EditorDialogs>::Registration registration(&editor);
    ProjectItem *property = showOptionRows(m_solution->mainFile);
    QVERIFY(property);
    m_window->listView->setCurrentItem(property);
    // While debugging a double click edits nothing.
    m_mainWindow->state = 3;
    m_window->doubleClicked(property);
    QVERIFY(editor.edited.isEmpty());
    m_mainWindow->state = 0;
    editor.accept = false;
    m_window->editProperty();
    ProjectElement *holder = m_solution->mainFile->configuration("Debug");
    // The editor did hand back EDITED, but with accepted false the stored text must stay.
    QCOMPARE(holder->property("c_preprocessor_definitions"), "TRACE");
    editor.accept = true;
    m_window->doubleClicked(property);
    // Two entries: the refused edit and the accepted one; the double click while debugging left
    // none.
    QCOMPARE(editor.edited,
             (QStringList{"c_preprocessor_definitions", "c_preprocessor_definitions"}));
    QCOMPARE(holder->property("c_preprocessor_definitions"), "EDITED");
}

void tst_ExplorerOpenCommands::flagIsSetAndCleared()
{
    select(m_solution->utilFile);
    m_window->setFlag("Red");
    ProjectElement *common = m_solution->utilFile->configuration("Common");
    QVERIFY(common);
    QCOMPARE(common->property("flag"), "Red");
    QVERIFY(!m_solution->system->changeHistory.isEmpty());
    m_window->setFlag("Clear");
    // The emptied configuration may go with the property.
    common = m_solution->utilFile->configuration("Common");
    // The pointer is fetched again above because the old one may be dangling; null then counts as
    // cleared.
    QVERIFY(!common || !common->hasProperty("flag"));
    QCOMPARE(m_mainWindow->packageChecks, 2);
}

QTEST_MAIN(tst_ExplorerOpenCommands)
#include "tst_exploreropencommands.moc"
