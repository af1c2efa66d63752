/*
 * Tests the rows of the project tree on a bare list view: their kinds, texts, sort keys, pictures,
 * colours, badges and size columns. Every test gets a new solution, a new view and default
 * options, and creates the rows it needs by hand on elements of that solution. Sizes come from a
 * stub reader that looks paths up in a table and counts its reads, so the tests can tell stored
 * sizes from newly read ones. Options and the quote style are global state, which is why they are
 * put back around each test.
 */
#include "explorer/sectionsizereader.h"
#include "explorerfixture.h"
#include "testregistry.h"

#include "editcore/punctuationprovider.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "properties/propertyclass.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/imagecatalogue.h"
#include "widgets/palettestrip.h"

#include <QFontMetrics>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace ExplorerFixture;

// The explorer's rows on their own view (no explorer window): kinds, texts, keys, pictures,
// colours, badges and the two size columns over a stub section-size reader.
class tst_ProjectItem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kindsAndSortOrders_data();
    void kindsAndSortOrders();
    void solutionAndProjectTextsAreQuoted_data();
    void solutionAndProjectTextsAreQuoted();
    void solutionSortsAfterProjectsAndFolders();
    void favouritePatternsMatchInsideTheName_data();
    void favouritePatternsMatchInsideTheName();
    void favouriteFileShowsTheStarAndSortsFirst();
    void fileRowsAreMeasuredWithoutWorkingOutTheirPictures();
    void measuredRowsShowTheirOwnPicturesAsTheirMarksChange();
    void rowsSortByTheirCurrentTexts();
    void rowPathsAreTheirOwn();
    void sizeColumns_data();
    void sizeColumns();
    void folderSumsItsComputedChildren();
    void sizeFormatsAndReadOnlyData();
    void unreadableOutputShowsNoSize();
    void outputFileChangesResetSizes();
    void fileRowsSortBySize();
    void overlaysAreComposedOncePerCombination();
    void badges_data();
    void badges();
    void aRowLeftOutOfSomeBuildsSaysWhich_data();
    void aRowLeftOutOfSomeBuildsSaysWhich();
    void rowColoursByKind();
    void propertyValueTexts();

private:
    ProjectItem *rowFor(ProjectElement *element);
    // The file need not belong to the folder's element; the tests use this to put files from
    // elsewhere under one row.
    ProjectItem *fileRow(ProjectItem *folder, ProjectElement *file);

    std::unique_ptr<Solution> m_solution;
    std::unique_ptr<ProjectListView> m_view;
    std::unique_ptr<OptionsGuard> m_options;
    // A plain member that lives through all the tests, so its table and read count have to be
    // cleared before each one.
    StubSizes m_sizes;
    std::unique_ptr<Service<ExplorerServices::SectionSizeReader>::Registration> m_sizeRegistration;
};

// The options guard comes first so that it covers the change to default options at the end. The
// reader is registered before any row exists, as rows may ask for sizes as soon as their text is
// read.
void tst_ProjectItem::init()
{
    m_options = std::make_unique<OptionsGuard>();
    m_solution = std::make_unique<Solution>();
    m_view = std::make_unique<ProjectListView>(nullptr);
    m_sizes.table.clear();
    m_sizes.reads = 0;
    m_sizeRegistration
            = std::make_unique<Service<ExplorerServices::SectionSizeReader>::Registration>(
                    &m_sizes);
    ExplorerOptions::current() = ExplorerOptions();
}

// The view goes before the solution because it deletes the rows, which were made on the solution's
// elements. The options guard is dropped after everything that may read options.
void tst_ProjectItem::cleanup()
{
    m_view.reset();
    m_solution.reset();
    m_sizeRegistration.reset();
    m_options.reset();
    // The quote style is shared by the whole process and one test turns it off, so it is switched
    // back on for the next.
    PunctuationProvider::instance().setTypographic(true);
}

// Makes a top-level row. The view owns it and deletes it, so callers keep a plain pointer that is
// good until cleanup.
ProjectItem *tst_ProjectItem::rowFor(ProjectElement *element)
{
    return new ProjectItem(m_view.get(), nullptr, element);
}

ProjectItem *tst_ProjectItem::fileRow(ProjectItem *folder, ProjectElement *file)
{
    return new ProjectItem(folder, nullptr, file);
}

// Kinds run from 0 for a solution to 3 for a file. Solutions and projects take their order from a
// property; folders have 0, files 1 and favourite files -1, which puts favourites before folders
// and other files after them.
void tst_ProjectItem::kindsAndSortOrders_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("orderProperty");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("renamable");
    QTest::newRow("solution") << "solution" << QString() << 0 << 0 << true;
    QTest::newRow("solution with order") << "solution"
                                         << "7" << 0 << 7 << true;
    QTest::newRow("project") << "project" << QString() << 1 << 0 << true;
    QTest::newRow("project with order") << "project"
                                        << "-3" << 1 << -3 << true;
    // Text that is not a plain decimal number counts as no order: "0x10" gives 0 and not 16.
    QTest::newRow("project with a bad order") << "project"
                                              << "0x10" << 1 << 0 << true;
    QTest::newRow("folder") << "folder" << QString() << 2 << 0 << true;
    QTest::newRow("file") << "file" << QString() << 3 << 1 << false;
    QTest::newRow("favourite file") << "favourite" << QString() << 3 << -1 << false;
}

void tst_ProjectItem::kindsAndSortOrders()
{
    QFETCH(QString, element);
    QFETCH(QString, orderProperty);
    QFETCH(int, kind);
    QFETCH(int, order);
    QFETCH(bool, renamable);
    // Matches util.c and not main.c, so one file is a favourite and the other is not. It is set
    // before the row is made, as the order is read from the row right afterwards.
    ExplorerOptions::current().favouriteFilePatterns = QStringList{QStringLiteral("util.*")};
    // Any name not listed here falls through to the utility file, which is how "favourite" is
    // reached.
    ProjectElement *chosen = element == "solution"  ? m_solution->solution
                             : element == "project" ? m_solution->app
                             : element == "folder"  ? m_solution->sources
                             : element == "file"    ? m_solution->mainFile
                                                    : m_solution->utilFile;
    // A null string in the data means the property is not set at all, which is a different case
    // from setting it to something empty.
    if (!orderProperty.isNull())
        chosen->setProperty("order", orderProperty);
    ProjectItem *row = rowFor(chosen);
    QCOMPARE(row->kind(), kind);
    QCOMPARE(row->order, order);
    QCOMPARE(row->renameEnabled(0), renamable);
    // A new row starts with both refreshes outstanding, whatever its kind.
    QCOMPARE(row->refreshFlags, ProjectItem::RefreshOutputs | ProjectItem::RefreshOptions);
}

// Typographic text uses a pair of curved quotes, plain text the straight one on both sides.
void tst_ProjectItem::solutionAndProjectTextsAreQuoted_data()
{
    QTest::addColumn<bool>("typographic");
    QTest::addColumn<QString>("solution");
    QTest::addColumn<QString>("project");
    QTest::newRow("typographic") << true << QString::fromUtf8("Solution \u2018Demo\u2019")
                                 << QString::fromUtf8("Project \u2018App\u2019");
    QTest::newRow("plain") << false << "Solution 'Demo'"
                           << "Project 'App'";
}

void tst_ProjectItem::solutionAndProjectTextsAreQuoted()
{
    QFETCH(bool, typographic);
    QFETCH(QString, solution);
    QFETCH(QString, project);
    // Set before the rows are made, because they build their quoted texts from the current style.
    PunctuationProvider::instance().setTypographic(typographic);
    ProjectItem *solutionRow = rowFor(m_solution->solution);
    ProjectItem *projectRow = new ProjectItem(solutionRow, nullptr, m_solution->app);
    ProjectItem *folderRow = new ProjectItem(projectRow, nullptr, m_solution->sources);
    QCOMPARE(solutionRow->text(0), solution);
    QCOMPARE(projectRow->text(0), project);
    QCOMPARE(folderRow->text(0), QStringLiteral("Source Files"));
    // A project sorts by its name, whatever the column; a name with a '%' stays as it is.
    QCOMPARE(projectRow->key(2, true), QStringLiteral("Project App"));
    // A name containing "%1" would be damaged if further text were filled into the finished string
    // with QString::arg, so the key has to show it untouched.
    m_solution->app->setProperty("Name", "A%1B");
    // The row has to be told to pick up the element's new name before its key is read.
    projectRow->updateText();
    QCOMPARE(projectRow->key(0, true), QStringLiteral("Project A%1B"));
}

// None of the three has an order of its own, so all stand at 0 and the kind has to decide. Both
// directions are checked because sorting needs compare() to give opposite signs when the rows are
// exchanged.
void tst_ProjectItem::solutionSortsAfterProjectsAndFolders()
{
    ProjectItem *solution = rowFor(m_solution->solution);
    ProjectItem *project = rowFor(m_solution->app);
    ProjectItem *folder = rowFor(m_solution->sources);
    QCOMPARE(solution->compare(project, 0, true), 1);
    QCOMPARE(solution->compare(folder, 0, true), 1);
    QCOMPARE(project->compare(solution, 0, true), -1);
    QCOMPARE(folder->compare(solution, 0, true), -1);
}

// A pattern may match any part of the name, so "ain" finds main.c and "m*n" finds the "main" in
// xmain.c. Letter case counts, and one matching pattern is enough.
void tst_ProjectItem::favouritePatternsMatchInsideTheName_data()
{
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("favourite");
    QTest::newRow("whole name") << QStringList{"main.c"} << "main.c" << true;
    QTest::newRow("inside the name") << QStringList{"ain"} << "main.c" << true;
    QTest::newRow("wildcard inside") << QStringList{"m*n"} << "xmain.c" << true;
    QTest::newRow("case matters") << QStringList{"MAIN"} << "main.c" << false;
    QTest::newRow("second pattern") << QStringList{"zzz", "*.h"} << "util.h" << true;
    QTest::newRow("no match") << QStringList{"*.cpp"} << "util.h" << false;
    // An empty pattern would be found inside any name and make every file a favourite, so it has
    // to be skipped.
    QTest::newRow("empty pattern ignored") << QStringList{""} << "util.h" << false;
    QTest::newRow("no patterns") << QStringList{} << "util.h" << false;
}

void tst_ProjectItem::favouritePatternsMatchInsideTheName()
{
    QFETCH(QStringList, patterns);
    QFETCH(QString, name);
    QFETCH(bool, favourite);
    ExplorerOptions::current().favouriteFilePatterns = patterns;
    QCOMPARE(isFavouriteFile(name), favourite);
}

void tst_ProjectItem::favouriteFileShowsTheStarAndSortsFirst()
{
    ExplorerOptions::current().favouriteFilePatterns = QStringList{QStringLiteral("util.c")};
    m_view->setSorting(0, true);
    ProjectItem *folder = rowFor(m_solution->sources);
    ProjectItem *main = fileRow(folder, m_solution->mainFile);
    ProjectItem *util = fileRow(folder, m_solution->utilFile);
    new ProjectItem(folder, nullptr, m_solution->headers);
    folder->sortChildItems(0, true);
    // Three orders meet here: util.c with -1 comes before the headers folder with 0, and main.c
    // with 1 follows both.
    QCOMPARE(static_cast<ProjectItem *>(folder->firstChild()), util);
    // Equal cache keys mean the row shows the shared star itself and not a picture that merely
    // looks like it.
    QCOMPARE(util->pixmap(0)->cacheKey(), favoriteStarPixmap()->cacheKey());
    QVERIFY(main->pixmap(0)->cacheKey() != favoriteStarPixmap()->cacheKey());
}

void tst_ProjectItem::fileRowsAreMeasuredWithoutWorkingOutTheirPictures()
{
    // One row for each sort of file picture: the file type's, the favourite star, a flag, and
    // the disabled picture of an excluded file.
    ExplorerOptions::current().favouriteFilePatterns = QStringList{QStringLiteral("util.c")};
    const QString flag = PaletteStrip::paletteNames().value(0);
    QVERIFY(!flag.isEmpty());
    set(m_solution->headerFile, "Common", "flag", flag);
    set(m_solution->libFile, "Common", "build_exclude_from_build", "Yes");
    // Counts the questions about file types that rows ask when they work out a picture. It is
    // declared before its registration and so outlives it.
    SpyQueries queries;
    Service<ExplorerServices::ProjectQueries>::Registration registration(&queries);
    ProjectItem *folder = rowFor(m_solution->sources);
    const QList<ProjectItem *> rows{fileRow(folder, m_solution->mainFile),
                                    fileRow(folder, m_solution->utilFile),
                                    fileRow(folder, m_solution->headerFile),
                                    fileRow(folder, m_solution->libFile)};
    const QFontMetrics metrics(m_view->font());
    QList<int> widths;
    // Widths are taken before any picture is asked for; a call to pixmap() ahead of this loop
    // would raise the count checked below.
    for (ProjectItem *row : rows)
        widths << row->width(metrics, m_view.get(), 0);
    // Laying out thousands of rows must not work out every row's picture.
    QCOMPARE(queries.typeQuestions, 0);

    // Collects the cache keys of the four pictures. If two rows shared one, the set would be
    // smaller than the list and the four cases would not be distinct.
    QSet<qint64> pictures;
    for (int i = 0; i < rows.size(); ++i) {
        const QPixmap *picture = rows.at(i)->pixmap(0);
        QVERIFY(picture);
        pictures.insert(picture->cacheKey());
        // The width the row's own picture gives: a plain row with the same text and picture.
        auto *plain = new AmbrelListViewItem(m_view.get(), nullptr);
        plain->setText(0, rows.at(i)->text(0));
        plain->setPixmap(0, *picture);
        QCOMPARE(widths.at(i), plain->width(metrics, m_view.get(), 0));
        // Asked again now that the picture is known, the width has to equal the one given before,
        // or rows would shift once they were painted.
        QCOMPARE(rows.at(i)->width(metrics, m_view.get(), 0), widths.at(i));
    }
    // Shows that the spy really is consulted for pictures, so the zero after measuring means
    // something.
    QVERIFY(queries.typeQuestions > 0);
    QCOMPARE(pictures.size(), rows.size());
}

void tst_ProjectItem::measuredRowsShowTheirOwnPicturesAsTheirMarksChange()
{
    ExplorerOptions::current().favouriteFilePatterns = QStringList{QStringLiteral("util.c")};
    ProjectItem *folder = rowFor(m_solution->sources);
    ProjectItem *util = fileRow(folder, m_solution->utilFile);
    ProjectItem *main = fileRow(folder, m_solution->mainFile);
    const QFontMetrics metrics(m_view->font());
    // Both widths are taken before the first call to pixmap(), so they are the ones worked out
    // without a picture; the rest of the test holds the rows to them.
    const int utilWidth = util->width(metrics, m_view.get(), 0);
    const int mainWidth = main->width(metrics, m_view.get(), 0);
    QCOMPARE(util->pixmap(0)->cacheKey(), favoriteStarPixmap()->cacheKey());
    QCOMPARE(main->pixmap(0)->cacheKey(), cFilePixmap()->cacheKey());

    // Excluded, then included again: the picture follows, the width stays.
    set(m_solution->mainFile, "Common", "build_exclude_from_build", "Yes");
    // Follows each change of a mark before the row is asked again, so that the row works out its
    // picture anew.
    ProjectWindow::invalidatePictures();
    QCOMPARE(main->width(metrics, m_view.get(), 0), mainWidth);
    // Compares addresses: the row must show the shared disabled picture, which the third flag asks
    // for, and not a copy of its own.
    QCOMPARE(main->pixmap(0), decoratedPixmap(cFilePixmap(), false, false, true, false));
    set(m_solution->mainFile, "Common", "build_exclude_from_build", "No");
    ProjectWindow::invalidatePictures();
    QCOMPARE(main->width(metrics, m_view.get(), 0), mainWidth);
    QCOMPARE(main->pixmap(0)->cacheKey(), cFilePixmap()->cacheKey());

    // Flagged: the flag replaces the type's picture; no longer a favourite: the star goes.
    const QString flag = PaletteStrip::paletteNames().value(1);
    set(m_solution->mainFile, "Common", "flag", flag);
    // Without patterns util.c is no longer a favourite and falls back to the picture of its file
    // type. Its width must stay as measured with the star.
    ExplorerOptions::current().favouriteFilePatterns.clear();
    ProjectWindow::invalidatePictures();
    QCOMPARE(main->width(metrics, m_view.get(), 0), mainWidth);
    QCOMPARE(util->width(metrics, m_view.get(), 0), utilWidth);
    QCOMPARE(main->pixmap(0), flagPixmap(PaletteStrip::colorForName(flag)));
    QCOMPARE(util->pixmap(0)->cacheKey(), cFilePixmap()->cacheKey());
}

void tst_ProjectItem::rowsSortByTheirCurrentTexts()
{
    // Lists a row's direct children in their present order. It does not sort, so each check below
    // sorts the parent first.
    const auto children = [](Q3ListViewItem *parent) {
        QList<Q3ListViewItem *> rows;
        for (Q3ListViewItem *child = parent->firstChild(); child; child = child->nextSibling())
            rows << child;
        return rows;
    };
    ProjectItem *solution = rowFor(m_solution->solution);
    ProjectItem *app = new ProjectItem(solution, nullptr, m_solution->app);
    ProjectItem *lib = new ProjectItem(solution, nullptr, m_solution->lib);
    solution->sortChildItems(0, true);
    QCOMPARE(children(solution), (QList<Q3ListViewItem *>{app, lib}));
    // A project renamed sorts by its new name.
    m_solution->app->setProperty("Name", "Zeta");
    // Makes the row take over the new name. "Project Zeta" now sorts behind Lib's row, which turns
    // the two around.
    app->updateText();
    solution->sortChildItems(0, true);
    QCOMPARE(children(solution), (QList<Q3ListViewItem *>{lib, app}));

    // A row given a new text (as a rename in place does) sorts by it.
    ProjectItem *sources = new ProjectItem(app, nullptr, m_solution->sources);
    ProjectItem *headers = new ProjectItem(app, nullptr, m_solution->headers);
    app->sortChildItems(0, true);
    QCOMPARE(children(app), (QList<Q3ListViewItem *>{headers, sources}));
    // "Assembly" sorts before the headers' text, so the two rows change places at the next sort.
    sources->setText(0, QStringLiteral("Assembly"));
    app->sortChildItems(0, true);
    QCOMPARE(children(app), (QList<Q3ListViewItem *>{sources, headers}));

    // Names in the locale's order, not by their character codes.
    const QStringList names{"b", "B", "a", QString::fromUtf8("ä"), "_c", "10", "9"};
    ProjectItem *holder = new ProjectItem(solution, nullptr, m_solution->sources);
    for (const QString &name : names)
        new ProjectItem(holder, nullptr, add(m_solution->sources, "folder", name));
    holder->sortChildItems(0, true);
    QStringList expected = names;
    // The expected order is computed with the same locale-aware comparison instead of being
    // written down, so the test holds in whatever locale it runs. A stable sort keeps names that
    // compare equal in the order they were added.
    std::stable_sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        return a.localeAwareCompare(b) < 0;
    });
    QStringList sorted;
    for (Q3ListViewItem *row : children(holder))
        sorted << row->text(0);
    QCOMPARE(sorted, expected);
}

void tst_ProjectItem::rowPathsAreTheirOwn()
{
    ProjectItem *app = rowFor(m_solution->app);
    ProjectItem *lib = rowFor(m_solution->lib);
    // This row is made from a text and a kind and has no project element, so it has no path to
    // take over.
    auto *group = new ProjectItem(app, nullptr, "Output Files", ProjectItem::OutputFilesGroupRow);
    app->path.setPath(QStringLiteral("app/CMakeLists.txt"));
    QCOMPARE(app->path.filePath(), QStringLiteral("app/CMakeLists.txt"));
    QVERIFY(lib->path.isEmpty());
    QVERIFY(group->path.isEmpty());
    // Assigning a whole path to one row must not reach another row's path, just as changing one in
    // place must not.
    lib->path = Path(QStringLiteral("lib/CMakeLists.txt"));
    QCOMPARE(app->path.filePath(), QStringLiteral("app/CMakeLists.txt"));
    QVERIFY(group->path.isEmpty());
    QVERIFY(rowFor(m_solution->solution)->path.isEmpty());
}

// A baseline of -1 means there is none, and the size itself is shown in blue. With a baseline the
// difference is shown: 1,200 after 1,500 gives "-300" in green and the reverse "+300" in orange.
// No difference shows the size again.
void tst_ProjectItem::sizeColumns_data()
{
    QTest::addColumn<int>("baselineCode");
    QTest::addColumn<int>("currentCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    const QColor blue(51, 153, 255);
    QTest::newRow("first build") << -1 << 1200 << " 1,200 " << blue;
    QTest::newRow("shrink") << 1500 << 1200 << " -300 " << QColor(134, 210, 126);
    QTest::newRow("growth") << 1200 << 1500 << " +300 " << QColor(244, 151, 88);
    QTest::newRow("unchanged") << 1200 << 1200 << " 1,200 " << blue;
    // With no baseline and no code the column is blank and does not show a zero.
    QTest::newRow("nothing") << -1 << 0 << "   " << blue;
    // A baseline of 0 is still a baseline, so 5 bytes of code count as growth and not as a first
    // build.
    QTest::newRow("grew from nothing") << 0 << 5 << " +5 " << QColor(244, 151, 88);
}

void tst_ProjectItem::sizeColumns()
{
    QFETCH(int, baselineCode);
    QFETCH(int, currentCode);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    ExplorerOptions::current().showSizes = true;
    const QString output = m_solution->dir.filePath("main.o");
    // The file has to exist for the row to accept it as an output, but its content does not
    // matter: the sizes come from the stub's table.
    QVERIFY(writeFile(output, "object"));
    ProjectItem *row = rowFor(m_solution->mainFile);
    row->setOutputFile(output);
    // Plays an earlier build: its sizes are computed and kept as the baseline. The row's own
    // record is then replaced by an empty one, so that the next question reads the table again.
    if (baselineCode >= 0) {
        m_sizes.table[output] = {baselineCode, 10, 0};
        row->computeSizes();
        row->baselineSizes = row->sizes;
        row->sizes = SizeRecord();
    }
    m_sizes.table[output] = {currentCode, 10, 0};
    // Nothing has computed the current sizes yet; asking for the text does it.
    QCOMPARE(row->text(1), text);
    QCOMPARE(row->textColor(1), colour);
    QCOMPARE(row->text(2), baselineCode >= 0 ? QStringLiteral(" 10 ") : QStringLiteral(" 10 "));
    // Sizes are read once per output change, not once per paint.
    const int reads = m_sizes.reads;
    row->text(1);
    row->text(2);
    QCOMPARE(m_sizes.reads, reads);
}

// A folder has no output of its own. It adds up its children and puts the sum in brackets to set
// it apart from a file's own size.
void tst_ProjectItem::folderSumsItsComputedChildren()
{
    ExplorerOptions::current().showSizes = true;
    ProjectItem *folder = rowFor(m_solution->sources);
    ProjectItem *main = fileRow(folder, m_solution->mainFile);
    ProjectItem *util = fileRow(folder, m_solution->utilFile);
    // Without outputs the folder shows blanks in both columns.
    QCOMPARE(folder->text(1), QStringLiteral("   "));
    QCOMPARE(folder->text(2), QStringLiteral("   "));

    const QString mainOutput = m_solution->dir.filePath("main.o");
    const QString utilOutput = m_solution->dir.filePath("util.o");
    QVERIFY(writeFile(mainOutput, "m"));
    QVERIFY(writeFile(utilOutput, "u"));
    m_sizes.table[mainOutput] = {1000, 20, 0};
    m_sizes.table[utilOutput] = {2500, 0, 0};
    main->setOutputFile(mainOutput);
    // util.c has no output yet and is left out of the sum, so the folder shows main.c's 1,000
    // alone.
    QCOMPARE(folder->text(1), QStringLiteral(" [1,000] "));
    util->setOutputFile(utilOutput);
    // Giving a child an output has to undo the folder's earlier sum, or it would still show 1,000
    // and not 1,000 + 2,500 = 3,500.
    QCOMPARE(folder->text(1), QStringLiteral(" [3,500] "));
    QCOMPARE(folder->text(2), QStringLiteral(" [20] "));
    QCOMPARE(main->text(1), QStringLiteral(" 1,000 "));
}

void tst_ProjectItem::sizeFormatsAndReadOnlyData()
{
    ExplorerOptions &options = ExplorerOptions::current();
    options.showSizes = true;
    const QString output = m_solution->dir.filePath("main.o");
    QVERIFY(writeFile(output, "object"));
    // The numbers are code, data and read-only data. Read-only data is counted with the data at
    // first, 100 + 512 = 612, and with the code once the option is set, 1,536 + 512 = 2,048.
    m_sizes.table[output] = {1536, 100, 512};
    ProjectItem *row = rowFor(m_solution->mainFile);
    row->setOutputFile(output);
    QCOMPARE(row->text(1), QStringLiteral(" 1,536 "));
    QCOMPARE(row->text(2), QStringLiteral(" 612 "));
    // The options change after the sizes were read, and the texts have to follow without a new
    // output being set.
    options.countReadOnlyAsCode = true;
    QCOMPARE(row->text(1), QStringLiteral(" 2,048 "));
    QCOMPARE(row->text(2), QStringLiteral(" 100 "));
    // In this format 2,048 bytes become 2.0K, while 100 is too small for the larger unit and is
    // written out in bytes.
    options.sizeFormat = 1;
    options.byteSizeUnits = 1;
    QCOMPARE(row->text(1), QStringLiteral(" 2.0K "));
    QCOMPARE(row->text(2), QStringLiteral(" 100 bytes "));
    // Without the size columns there is no text at all.
    options.showSizes = false;
    // The text is null here, unlike the blanks of a row whose size is not known.
    QVERIFY(row->text(1).isNull());
}

void tst_ProjectItem::unreadableOutputShowsNoSize()
{
    ExplorerOptions::current().showSizes = true;
    ProjectItem *row = rowFor(m_solution->mainFile);
    QCOMPARE(row->text(1), QStringLiteral("   "));
    // A row without an output is marked unavailable straight away, and the reader is not asked, as
    // the count of 0 shows.
    QCOMPARE(row->sizes.state, quint32(SizeRecord::Unavailable));
    QCOMPARE(m_sizes.reads, 0);
    const QString output = m_solution->dir.filePath("damaged.o");
    QVERIFY(writeFile(output, "not an object"));
    row->setOutputFile(output);
    // This output exists but has no entry in the stub's table, so the reader is asked once and
    // fails. The row then looks the same as one without an output.
    QCOMPARE(row->text(1), QStringLiteral("   "));
    QCOMPARE(row->sizes.state, quint32(SizeRecord::Unavailable));
    QCOMPARE(m_sizes.reads, 1);
}

// Setting an output decides what a row may keep. An unchanged file keeps its sizes, a newer one
// drops them but keeps the baseline, and an empty path drops both.
void tst_ProjectItem::outputFileChangesResetSizes()
{
    ExplorerOptions::current().showSizes = true;
    ProjectItem *folder = rowFor(m_solution->sources);
    ProjectItem *row = fileRow(folder, m_solution->mainFile);
    const QString output = m_solution->dir.filePath("main.o");
    QVERIFY(writeFile(output, "object"));
    m_sizes.table[output] = {100, 10, 0};
    row->setOutputFile(output);
    // The row and the folder are computed explicitly so that both start as computed; otherwise the
    // resets below could not be told from sizes that were never worked out.
    row->computeSizes();
    folder->computeSizes();
    row->baselineSizes = row->sizes;
    QCOMPARE(folder->sizes.state, quint32(SizeRecord::Computed));

    // The same path and time keep the row's sizes, but the folder sums are made again.
    row->setOutputFile(output);
    QCOMPARE(row->sizes.state, quint32(SizeRecord::Computed));
    QCOMPARE(folder->sizes.state, quint32(SizeRecord::NotComputed));

    // A newer output is read again.
    QFile touched(output);
    // The file must be open for its time to be set, and this mode opens it without emptying it.
    QVERIFY(touched.open(QIODevice::ReadWrite));
    // Five seconds ahead is enough for the time to differ from that of the first write even where
    // file times are coarse.
    QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                QFileDevice::FileModificationTime));
    touched.close();
    row->setOutputFile(output);
    QCOMPARE(row->sizes.state, quint32(SizeRecord::NotComputed));
    // The baseline has to survive a new build, since the change in size is measured against it.
    QCOMPARE(row->baselineSizes.state, quint32(SizeRecord::Computed));

    // Forgetting the output forgets the baseline too.
    row->setOutputFile(QString());
    QVERIFY(row->outputFile().isEmpty());
    QCOMPARE(row->sizes.state, quint32(SizeRecord::NotComputed));
    QCOMPARE(row->baselineSizes.state, quint32(SizeRecord::NotComputed));
}

void tst_ProjectItem::fileRowsSortBySize()
{
    ExplorerOptions::current().showSizes = true;
    ProjectItem *folder = rowFor(m_solution->sources);
    ProjectItem *main = fileRow(folder, m_solution->mainFile);
    ProjectItem *util = fileRow(folder, m_solution->utilFile);
    const QString mainOutput = m_solution->dir.filePath("main.o");
    const QString utilOutput = m_solution->dir.filePath("util.o");
    QVERIFY(writeFile(mainOutput, "m"));
    QVERIFY(writeFile(utilOutput, "u"));
    // Code and data are ordered the opposite way in the two files, so a comparison that used the
    // wrong column would give the wrong sign.
    m_sizes.table[mainOutput] = {300, 5, 0};
    m_sizes.table[utilOutput] = {200, 9, 0};
    main->setOutputFile(mainOutput);
    util->setOutputFile(utilOutput);
    // No text was asked for before this, so compare() has to obtain the sizes itself.
    QCOMPARE(main->compare(util, 1, true), 1);
    QCOMPARE(util->compare(main, 1, true), -1);
    QCOMPARE(main->compare(util, 2, true), -1);
    QCOMPARE(main->compare(main, 1, true), 0);
}

void tst_ProjectItem::overlaysAreComposedOncePerCombination()
{
    const QPixmap *base = cFilePixmap();
    // With no flag set there is nothing to draw, and the base picture itself comes back, not a
    // copy.
    QCOMPARE(decoratedPixmap(base, false, false, false, false), base);
    // The flags after the base are red, purple, disabled and locked. The same combination must
    // give the same address each time, so callers may compare pictures by pointer.
    const QPixmap *red = decoratedPixmap(base, true, false, false, false);
    const QPixmap *redAgain = decoratedPixmap(base, true, false, false, false);
    QCOMPARE(red, redAgain);
    QCOMPARE(red->cacheKey(), redAgain->cacheKey());
    QVERIFY(red != base);
    // Red wins over purple: both flags give the red picture's pixels, but their own entry.
    const QPixmap *both = decoratedPixmap(base, true, true, false, false);
    // The entry is found by its flags and not by its looks, so red with purple has a separate
    // address from red alone although the pixels are equal.
    QVERIFY(both != red);
    QCOMPARE(both->toImage(), red->toImage());
    const QPixmap *purple = decoratedPixmap(base, false, true, false, false);
    QVERIFY(purple->toImage() != red->toImage());
    const QPixmap *disabled = decoratedPixmap(base, false, false, true, false);
    QVERIFY(disabled->toImage() != base->toImage());
    const QPixmap *locked = decoratedPixmap(base, false, false, false, true);
    QVERIFY(locked->toImage() != base->toImage());
    // Another base picture gets its own entries.
    QVERIFY(decoratedPixmap(cppFilePixmap(), true, false, false, false) != red);
}

// Solutions count their projects, with the singular for one, and folders count their files. Own
// options are added after a comma, or stand alone where there is nothing to count. A project row
// shows neither, even with options of its own.
void tst_ProjectItem::badges_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("ownOptions");
    QTest::addColumn<QString>("badge");
    QTest::newRow("solution") << "solution" << false << "2 projects";
    QTest::newRow("solution with one project") << "one project" << false << "1 project";
    QTest::newRow("folder") << "folder" << false << "2 files";
    QTest::newRow("folder with own options") << "folder" << true << "2 files, modified options";
    QTest::newRow("empty folder with own options") << "empty folder" << true << "modified options";
    QTest::newRow("file with own options") << "file" << true << "modified options";
    QTest::newRow("file") << "file" << false << "";
    QTest::newRow("project") << "project" << true << "";
}

void tst_ProjectItem::badges()
{
    QFETCH(QString, row);
    QFETCH(bool, ownOptions);
    QFETCH(QString, badge);
    // Stays the solution for both solution cases; the other names choose another element below.
    ProjectElement *element = m_solution->solution;
    if (row == "one project") {
        // Taking Lib away leaves App alone, which brings up the singular "1 project".
        m_solution->system->removeElement(m_solution->lib, true);
    } else if (row == "folder") {
        element = m_solution->sources;
    } else if (row == "empty folder") {
        element = add(m_solution->app, "folder", "Empty");
    } else if (row == "file") {
        element = m_solution->mainFile;
    } else if (row == "project") {
        element = m_solution->app;
    }
    // Any option set on the element itself will do; this one is set for Debug alone, which is
    // enough to count as modified.
    if (ownOptions)
        set(element, "Debug", "c_additional_options", "-O2");
    ProjectItem *item = rowFor(element);
    QCOMPARE(item->badgeText(0, 0), badge);
    // All parts of the badge are joined into the one text at 0, 0, so the neighbouring places have
    // to be empty.
    QVERIFY(item->badgeText(0, 1).isEmpty());
    QVERIFY(item->badgeText(1, 0).isEmpty());
    // Every badge follows its option.
    ExplorerOptions::current().showSolutionProjectCount = false;
    ExplorerOptions::current().showFolderFileCount = false;
    ExplorerOptions::current().showModifiedOptions = false;
    QVERIFY(item->badgeText(0, 0).isEmpty());
}

// The badge names the configurations a row is left out of, joined by commas. The same rule is
// checked for files, folders and projects.
void tst_ProjectItem::aRowLeftOutOfSomeBuildsSaysWhich_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<QStringList>("included");
    QTest::addColumn<QString>("badge");
    QTest::newRow("a file, in Debug")
            << "file" << QStringList{"Debug"} << QStringList() << "excluded in Debug";
    QTest::newRow("a file, in both") << "file" << QStringList{"Debug", "Release"} << QStringList()
                                     << "excluded in Debug, Release";
    // Left out of every build, the grey row says it.
    QTest::newRow("a file, in Common") << "file" << QStringList{"Common"} << QStringList() << "";
    // The same configuration is excluded and then included, so the later value wins and no badge
    // is left.
    QTest::newRow("a file, taken back")
            << "file" << QStringList{"Debug"} << QStringList{"Debug"} << "";
    QTest::newRow("a folder, in Release")
            << "folder" << QStringList{"Release"} << QStringList() << "excluded in Release";
    QTest::newRow("a project, in Debug")
            << "project" << QStringList{"Debug"} << QStringList() << "excluded in Debug";
}

void tst_ProjectItem::aRowLeftOutOfSomeBuildsSaysWhich()
{
    QFETCH(QString, row);
    QFETCH(QStringList, excluded);
    QFETCH(QStringList, included);
    QFETCH(QString, badge);
    // The counts and the modified mark are switched off because they would be joined to the text:
    // the exclusion is itself a property set on the element.
    ExplorerOptions::current().showFolderFileCount = false;
    ExplorerOptions::current().showModifiedOptions = false;
    ProjectElement *element = row == "file"     ? m_solution->mainFile
                              : row == "folder" ? m_solution->sources
                                                : m_solution->app;
    // Exclusions are set first and inclusions second; the other way round, the row that is taken
    // back would end up excluded.
    for (const QString &configuration : excluded)
        set(element, configuration, "build_exclude_from_build", "Yes");
    for (const QString &configuration : included)
        set(element, configuration, "build_exclude_from_build", "No");
    QCOMPARE(rowFor(element)->badgeText(0, 0), badge);
}

// Solutions and folders share one colour, projects and output groups have their own, and a file
// uses the plain text colour. Being excluded from the build overrides the kind.
void tst_ProjectItem::rowColoursByKind()
{
    ExplorerOptions &options = ExplorerOptions::current();
    ProjectItem *solution = rowFor(m_solution->solution);
    ProjectItem *project = rowFor(m_solution->app);
    ProjectItem *folder = rowFor(m_solution->sources);
    ProjectItem *file = rowFor(m_solution->mainFile);
    auto *group = new ProjectItem(file, nullptr, "Output Files", ProjectItem::OutputFilesGroupRow);
    QCOMPARE(solution->textColor(0), QColor(0, 0, 160));
    QCOMPARE(folder->textColor(0), QColor(0, 0, 160));
    QCOMPARE(project->textColor(0), QColor(160, 0, 0));
    QCOMPARE(group->textColor(0), QColor(0, 128, 0));
    // Read before the file is excluded, since it serves as the plain colour for the checks at the
    // end.
    const QColor plain = file->textColor(0);
    set(m_solution->mainFile, "Common", "build_exclude_from_build", "Yes");
    set(m_solution->lib, "Common", "build_exclude_from_build", "Yes");
    // The row was made before the exclusion was set and has to turn grey without being rebuilt.
    QCOMPARE(file->textColor(0), QColor(128, 128, 128));
    // An excluded project is grey and not red, so exclusion is decided before the kind.
    QCOMPARE(rowFor(m_solution->lib)->textColor(0), QColor(128, 128, 128));
    // With the option off, kinds no longer have colours and the rows fall back to the plain one
    // read above.
    options.colourRowsByKind = false;
    QCOMPARE(project->textColor(0), plain);
    QCOMPARE(group->textColor(0), plain);
}

// Integers are grouped by thousands, and a value of 0 is replaced by the special text if the class
// has one. Hexadecimal numbers and strings come out as they were entered. Each value is given its
// class by address, so the class is declared first and outlives it.
void tst_ProjectItem::propertyValueTexts()
{
    PropertyClass count(QStringLiteral("count"), int(PropertyClass::Integer), 0);
    count.setSpecialValueText(QStringLiteral("Automatic"));
    SimplePropertyValue value(&count, QStringLiteral("1234567"));
    QCOMPARE(propertyValueText(&value), QStringLiteral("1,234,567"));
    value.setValue(QStringLiteral("0"));
    QCOMPARE(propertyValueText(&value), QStringLiteral("Automatic"));
    PropertyClass hex(QStringLiteral("address"), int(PropertyClass::HexInteger), 0);
    SimplePropertyValue hexValue(&hex, QStringLiteral("0x1000"));
    QCOMPARE(propertyValueText(&hexValue), QStringLiteral("0x1000"));
    PropertyClass text(QStringLiteral("text"), int(PropertyClass::String), 0);
    SimplePropertyValue textValue(&text, QStringLiteral("-O2 -g"));
    QCOMPARE(propertyValueText(&textValue), QStringLiteral("-O2 -g"));
}

QTEST_MAIN(tst_ProjectItem)
#include "tst_projectitem.moc"
