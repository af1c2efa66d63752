/*
 * Checks the project open dialog against a real temporary folder of small files. Before each test
 * a fresh folder, a settings object and the service registrations are set up, and the dialogs are
 * built on top of them inside the test. The tests type into the search box, click place and
 * history buttons or call openFile, then compare the rows, the selection and the dialog's result.
 * Opened files land in a fake main window shared by the tests, which also notes whether the dialog
 * was still showing. Dialogs are locals, so they are gone before cleanup takes the services away.
 */
#include "explorerfixture.h"
#include "testregistry.h"

#include "explorer/explorerplaces.h"
#include "explorer/projectopendialog.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "search/virtuallocation.h"
#include "search/virtualstore.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/searchbox.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace ExplorerFixture;

namespace {

// Walks the top-level rows through their sibling links, so the texts come in the order the view
// holds them and child rows are left out. An empty view gives an empty list.
QStringList openDialogRows(Q3ListView *view)
{
    QStringList texts;
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling())
        texts << item->text(0);
    return texts;
}

// Records whether the dialog was still on the screen when the file was opened.
class OpeningMainWindow : public FakeMainWindow
{
public:
    void openFile(const Path &file, int mode) override
    {
        // The base class records the file first, then the visibility is sampled while the dialog's
        // call is still running. Sampling it after the call returned would not show which came
        // first.
        FakeMainWindow::openFile(file, mode);
        dialogVisibleWhenOpened = dialog && dialog->isVisible();
    }
    // Not owned. While it is null, opening a file records false.
    QWidget *dialog = nullptr;
    // Starts as true so that a test expecting false also fails when openFile was not reached.
    bool dialogVisibleWhenOpened = true;
};

class tst_ProjectOpenDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void placesFollowTheSolutionAndTheProjectsFolder();
    void patternNarrowsAndSelects_data();
    void patternNarrowsAndSelects();
    void okNeedsARow();
    void folderRowsChangeThePlaceWithHistory();
    void openingAFileAcceptsTheDialogFirst();
    void searchTextOutlivesTheDialog();
    void rowsShowSizeAndTime();

private:
    void enterFolder(ProjectOpenDialog &dialog);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    ExplorerPlaces m_places;
    std::unique_ptr<Service<VirtualPlaces>::Registration> m_placesRegistration;
    // Lives as long as the test object, not one test, so cleanup has to empty its list of opened
    // files.
    OpeningMainWindow m_mainWindow;
    // This registration and the next one publish the same window object under two interfaces.
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
};

} // namespace

// Runs before each test and each data row, so a test may delete files or change options without
// affecting the next one.
void tst_ProjectOpenDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The names are picked for the pattern test: "main" stands at the start of main.c and
    // mainly.txt but inside domain.h and src_main.cpp. The dot file also contains it, yet is
    // expected in no listing.
    for (const char *file : {"domain.h",
                             "main.c",
                             "rules.mk",
                             "mainly.txt",
                             "src_main.cpp",
                             "sub/inner.c",
                             ".hidden_main.c"})
        QVERIFY(writeFile(m_dir->filePath(QLatin1String(file)), "text"));
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("environment.xml")),
                                                       Path(m_dir->filePath("windows.xml")));
    // The global pointer is set before the option table is made and before a dialog exists. It
    // does not own the object; m_settings does.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
    m_placesRegistration = std::make_unique<Service<VirtualPlaces>::Registration>(&m_places);
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(&m_mainWindow);
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(&m_mainWindow);
}

// Undoes init in an order that leaves nothing dangling: the registrations go first, then the
// global pointer is cleared, and after that the settings object and the folder are destroyed.
void tst_ProjectOpenDialog::cleanup()
{
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_placesRegistration.reset();
    environmentSettings = nullptr;
    m_settings.reset();
    m_dir.reset();
    m_mainWindow.opened.clear();
}

void tst_ProjectOpenDialog::enterFolder(ProjectOpenDialog &dialog)
{
    // Goes through the store's forward step rather than setting a path, so the visit enters the
    // history and the back button becomes enabled.
    dialog.store()->forward(VirtualLocation::fromDirectory(m_dir->path()));
}

void tst_ProjectOpenDialog::placesFollowTheSolutionAndTheProjectsFolder()
{
    {
        ProjectOpenDialog dialog(nullptr, VirtualLocation::RecentFiles);
        // The dialog is built without a solution, so neither of the two "Files in" places may be
        // offered.
        const QStringList places = dialog.placeTexts();
        QVERIFY(!places.contains(QStringLiteral("Files in Project")));
        QVERIFY(!places.contains(QStringLiteral("Files in Solution")));
        // No projects folder is set.
        QVERIFY(!places.contains(QStringLiteral("My Projects")));
        for (const char *always :
             {"Recent Projects", "Recent Files", "Computer", "Packages", "Samples", "Ambrel"})
            QVERIFY2(places.contains(QLatin1String(always)), always);
        QCOMPARE(places.first(), QStringLiteral("Recent Projects"));
        QCOMPARE(places.last(), QStringLiteral("Ambrel"));
    }
    Solution solution;
    // Set before the second dialog is built, because its place list is read right after
    // construction.
    m_settings->option(EnvironmentOption::ProjectsDirectory)->setValue(m_dir->path());
    ProjectOpenDialog dialog(nullptr, VirtualLocation::SolutionFiles);
    const QStringList places = dialog.placeTexts();
    // Compares just the first five places, so the order is fixed there while the later ones stay
    // open.
    QCOMPARE(places.mid(0, 5),
             QStringList({"Recent Projects",
                          "My Projects",
                          "Recent Files",
                          "Files in Project",
                          "Files in Solution"}));
    // Files of both projects appear in one flat list sorted by name: lib.c comes from one project,
    // main.c and util.c from the other.
    QCOMPARE(openDialogRows(dialog.fileList()),
             QStringList({"lib.c", "main.c", "util.c", "util.h"}));

    dialog.placeButton(QStringLiteral("My Projects"))->click();
    QCOMPARE(dialog.store()->current().kind, int(VirtualLocation::Projects));
    QVERIFY(openDialogRows(dialog.fileList()).contains(QStringLiteral("main.c")));
    dialog.placeButton(QStringLiteral("Computer"))->click();
    QCOMPARE(dialog.store()->current().kind, int(VirtualLocation::Computer));
    // Expects a file system whose root is "/".
    QVERIFY(openDialogRows(dialog.fileList()).contains(QStringLiteral("/")));
}

void tst_ProjectOpenDialog::patternNarrowsAndSelects_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("selected");

    // "<parent>": the row of the folder above, shown by that folder's own name.
    const QStringList every
            = {"<parent>", "domain.h", "main.c", "mainly.txt", "rules.mk", "src_main.cpp", "sub"};
    QTest::newRow("empty") << "" << every << "<first>";
    // The part up to the slash goes, leaving "main". domain.h matches because it contains "main"
    // and sorts first, but main.c is selected since it begins with the pattern.
    QTest::newRow("folder part dropped")
            << "src/main" << QStringList({"domain.h", "main.c", "mainly.txt", "src_main.cpp"})
            << "main.c";
    // Dropping "a/" leaves "b/c", which still holds a slash and matches no file name, so there are
    // no rows and no selection.
    QTest::newRow("only the first folder part dropped") << "a/b/c" << QStringList() << "";
    // Blanks around the text are trimmed and case is ignored, so this acts like "main".
    QTest::newRow("capitals") << "  MAIN "
                              << QStringList({"domain.h", "main.c", "mainly.txt", "src_main.cpp"})
                              << "main.c";
    QTest::newRow("prefix row is chosen")
            << "mai" << QStringList({"domain.h", "main.c", "mainly.txt", "src_main.cpp"})
            << "main.c";
    QTest::newRow("no prefix row: the first") << "omain" << QStringList({"domain.h"}) << "domain.h";
    // The text splits into the name "main" and the extension "c". src_main.cpp stays because "cpp"
    // begins with "c", while domain.h and mainly.txt drop out on their extensions.
    QTest::newRow("extension narrows")
            << "main.c" << QStringList({"main.c", "src_main.cpp"}) << "main.c";
    QTest::newRow("backslash too") << "x\\rul" << QStringList({"rules.mk"}) << "rules.mk";
}

void tst_ProjectOpenDialog::patternNarrowsAndSelects()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, rows);
    QFETCH(QString, selected);
    ProjectOpenDialog dialog(nullptr, VirtualLocation::RecentFiles);
    enterFolder(dialog);
    dialog.searchBox()->lineEdit->setText(pattern);
    // For a folder such as /tmp/abc the inner call gives /tmp and the outer one its last part,
    // "tmp", the text of the row that leads up.
    const QString parent = QFileInfo(QFileInfo(m_dir->path()).absolutePath()).fileName();
    rows.replaceInStrings(QStringLiteral("<parent>"), parent);
    QStringList shown = openDialogRows(dialog.fileList());
    // Must be resolved before the sorting below, since it means the first row in the view's own
    // order.
    if (selected == QLatin1String("<first>"))
        selected = shown.value(0);
    // Both lists are sorted because the parent's name depends on the machine and its position
    // cannot be written down in the table.
    std::sort(rows.begin(), rows.end());
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, rows);
    Q3ListViewItem *current = dialog.fileList()->selectedItem();
    // With no selection this compares a null string with the table's empty one, which Qt treats as
    // equal.
    QCOMPARE(current ? current->text(0) : QString(), selected);
    QCOMPARE(dialog.button(0)->isEnabled(), !rows.isEmpty());
}

void tst_ProjectOpenDialog::okNeedsARow()
{
    ProjectOpenDialog dialog(nullptr, VirtualLocation::SolutionFiles);
    QVERIFY(!dialog.fileList()->firstChild());
    QVERIFY(!dialog.button(0)->isEnabled());
    // Calls the slot directly, past the disabled button, so openFile itself has to cope with
    // having no row. The result stays at its initial 0.
    dialog.openFile(); // nothing to open
    QCOMPARE(dialog.result(), 0);
    QVERIFY(m_mainWindow.opened.isEmpty());
}

void tst_ProjectOpenDialog::folderRowsChangeThePlaceWithHistory()
{
    ProjectOpenDialog dialog(nullptr, VirtualLocation::RecentFiles);
    QVERIFY(!dialog.backButton()->isEnabled());
    enterFolder(dialog);
    QVERIFY(dialog.backButton()->isEnabled());
    dialog.searchBox()->lineEdit->setText(QStringLiteral("sub"));
    QCOMPARE(dialog.fileList()->selectedItem()->text(0), QStringLiteral("sub"));
    dialog.searchBox()->lineEdit->clear();
    // Fetched after the search text is cleared, when the full listing is back. Here "sub" is last,
    // as it sorts behind src_main.cpp.
    Q3ListViewItem *sub = dialog.fileList()->lastItem();
    QCOMPARE(sub->text(0), QStringLiteral("sub"));
    dialog.fileList()->setSelected(sub, true);
    dialog.openFile();
    // The folder above is shown by its own name, not as "..".
    const QString parent = QFileInfo(m_dir->path()).fileName();
    QStringList rows = openDialogRows(dialog.fileList());
    QStringList expected{QStringLiteral("inner.c"), parent};
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(rows, expected);
    // Two steps lie behind: the recent files place the dialog started in, and the temporary folder
    // left by opening "sub".
    QCOMPARE(dialog.store()->backHistory().size(), 2);
    QVERIFY(m_mainWindow.opened.isEmpty());

    dialog.backButton()->click();
    QCOMPARE(dialog.store()->current().directory, m_dir->path());
    QVERIFY(dialog.forwardButton()->isEnabled());
    // Returns to "sub", again with inner.c and the parent row, and uses up the single forward
    // step.
    dialog.forwardButton()->click();
    QCOMPARE(openDialogRows(dialog.fileList()).size(), 2);
    QVERIFY(openDialogRows(dialog.fileList()).contains(parent));
    QVERIFY(!dialog.forwardButton()->isEnabled());
}

void tst_ProjectOpenDialog::openingAFileAcceptsTheDialogFirst()
{
    ProjectOpenDialog dialog(nullptr, VirtualLocation::RecentFiles);
    m_mainWindow.dialog = &dialog;
    enterFolder(dialog);
    // The dialog has to be on the screen here, otherwise the visibility noted by the main window
    // would be false whatever the order of steps.
    dialog.show();
    dialog.searchBox()->lineEdit->setText(QStringLiteral("rules"));
    QTest::keyClick(dialog.searchBox()->lineEdit, Qt::Key_Return);
    QCOMPARE(m_mainWindow.opened, QStringList(m_dir->filePath(QStringLiteral("rules.mk"))));
    QVERIFY(!m_mainWindow.dialogVisibleWhenOpened);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // A file that went away is not opened.
    ProjectOpenDialog again(nullptr, VirtualLocation::RecentFiles);
    enterFolder(again);
    again.searchBox()->lineEdit->setText(QStringLiteral("mainly"));
    // Removed only after the row is listed and selected, so openFile meets a row whose file no
    // longer exists. The list keeps its one earlier entry and the dialog is not accepted.
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("mainly.txt"))));
    again.openFile();
    QCOMPARE(m_mainWindow.opened.size(), 1);
    QCOMPARE(again.result(), 0);
}

// The first dialog is destroyed at the end of the inner block, so the text the second one shows
// must have been kept outside it, already trimmed. It then splits at the dot into "util" and "c".
void tst_ProjectOpenDialog::searchTextOutlivesTheDialog()
{
    {
        ProjectOpenDialog dialog(nullptr, VirtualLocation::RecentFiles);
        dialog.searchBox()->lineEdit->setText(QStringLiteral("  util.c "));
    }
    ProjectOpenDialog dialog(nullptr, VirtualLocation::RecentFiles);
    QCOMPARE(dialog.searchBox()->lineEdit->text(), QStringLiteral("util.c"));
    QCOMPARE(dialog.namePart(), QStringLiteral("util"));
    QCOMPARE(dialog.extensionPart(), QStringLiteral("c"));
}

void tst_ProjectOpenDialog::rowsShowSizeAndTime()
{
    AmbrelListView view;
    // Only one column is added, yet the size and time texts of columns 1 and 2 can still be read
    // from the items.
    view.addColumn(QStringLiteral("File"));
    auto *folder = new ProjectOpenItem(&view, QFileInfo(m_dir->filePath(QStringLiteral("sub"))));
    auto *file = new ProjectOpenItem(&view, QFileInfo(m_dir->filePath(QStringLiteral("main.c"))));
    QCOMPARE(folder->text(1), QString());
    // The size text ends in a blank and the time text starts with one. A folder has no size text.
    QVERIFY(file->text(1).endsWith(QLatin1String("B ")));
    QVERIFY(file->text(2).startsWith(QLatin1Char(' ')));
    QVERIFY(file->pixmap(0));
    QVERIFY(!file->pixmap(1));
    // QFileInfo gives an empty file name for the root, so the item has to fall back to another
    // text to avoid a blank row.
    auto *root = new ProjectOpenItem(&view, QFileInfo(QStringLiteral("/")));
    QCOMPARE(root->text(0), QStringLiteral("/"));
}

// The test class is declared in this source file, so its generated moc code has to be included at
// the end.
QTEST_MAIN(tst_ProjectOpenDialog)
#include "tst_projectopendialog.moc"
