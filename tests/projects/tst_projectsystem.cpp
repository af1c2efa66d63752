/*
 * Exercises the project system against a small tree of nested solutions whose files really exist
 * in a temporary directory. Qt Test runs init() before and cleanup() after each test slot, so a
 * test may edit, delete or close its tree without affecting the next one. The tree's root is
 * handed to the system, and the raw element pointers in the fixture only borrow from it. Tests
 * that read names or look up projects call rebuildIndexes() first, and again after changing the
 * tree.
 */
#include "projecttree.h"
#include "testregistry.h"

#include "foundation/projectloadprogressinterface.h"
#include "projects/standardprojectsystem.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ProjectTree;

namespace {

// Keeps every report as a line, so the order of groups and progress shows.
class EventRecordingProgress : public ProjectLoadProgressInterface
{
public:
    void beginGroup(const QString &text, int kind) override
    {
        // The kind comes before the text, so a group of kind 0 reads "begin 0 Mapping project
        // Top".
        events << QStringLiteral("begin %1 %2").arg(kind).arg(text);
    }
    void endGroup() override { events << QStringLiteral("end"); }
    void reportMessage(const QString &text) override { events << text; }
    void idle() override {}
    void setProgress(int done, int total) override
    {
        events << QStringLiteral("progress %1/%2").arg(done).arg(total);
    }
    QStringList events;
};

// Sets the modification time relative to now; a positive number of seconds lies in the future.
// QFile needs the file open to set its time, and ReadWrite opens it without cutting its content. A
// file that can't be opened is left alone without a report.
void touch(const QString &path, int seconds)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                         QFileDevice::FileModificationTime);
}

} // namespace

// A solution A that imports solution B, which imports solution C; projects in each.
class tst_ProjectSystem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void indexKeysCarryImportNames();
    void laterDuplicateNameWins();
    void mappingReportsProgress();
    void changedFilesOnDisk();
    void cmakeFileNewerThanOpening();
    void modifiedWithAndWithoutNestedSolutions();
    void inheritedConfigurationsSignal();
    void pathHelpers();
    void closingForgetsTheSolution();

private:
    // Declared before the system, so on destruction the system goes first and the directory after
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    // Borrowed pointers into the tree given to the system. They are valid only while that solution
    // is open and the element has not been deleted; init() sets them anew.
    ProjectElement *m_a = nullptr;
    ProjectElement *m_b = nullptr;
    ProjectElement *m_c = nullptr;
    ProjectElement *m_p = nullptr;
};

// Builds A with Top and B, B with P and C, and C with the folder "group" that holds Deep. All
// three solution files lie in the same directory.
void tst_ProjectSystem::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_system = std::make_unique<StandardProjectSystem>();
    auto root = std::make_unique<ProjectElement>("solution");
    // Taken before the move at the end of init() leaves the unique_ptr empty.
    m_a = root.get();
    m_a->setProperty("Name", "A");
    m_a->setLoadedFrom(Path(writeFile(m_dir->filePath("a.qvProject"), "<solution/>")));
    add(m_a, "project", "Top");
    m_b = add(m_a, "solution", "B", "b.qvProject");
    m_b->setImported(true);
    m_b->setLoadedFrom(Path(writeFile(m_dir->filePath("b.qvProject"), "<solution/>")));
    m_p = add(m_b, "project", "P");
    m_c = add(m_b, "solution", "C");
    m_c->setLoadedFrom(Path(writeFile(m_dir->filePath("c.qvProject"), "<solution/>")));
    ProjectElement *folder = add(m_c, "folder", "group");
    add(folder, "project", "Deep");
    // Records the times the files have on disk now, the baseline from which projectFilesChanged()
    // starts out false.
    for (ProjectElement *solution : {m_a, m_b, m_c})
        solution->setFileTime(solution->resolvedPath().lastModified());
    m_system->setSolution(std::move(root));
}

void tst_ProjectSystem::cleanup()
{
    m_system.reset();
}

// A key is the project's name plus the solutions passed on the way down from the indexed one,
// outermost first. Deep is "Deep(B,C)" seen from A, "Deep(C)" from B and plain "Deep" from C; the
// folder it sits in leaves no trace.
void tst_ProjectSystem::indexKeysCarryImportNames()
{
    m_system->rebuildIndexes();
    QCOMPARE(m_a->nameIndex().keys(), QStringList({"Deep(B,C)", "P(B)", "Top"}));
    QCOMPARE(m_b->nameIndex().keys(), QStringList({"Deep(C)", "P"}));
    QCOMPARE(m_c->nameIndex().keys(), QStringList({"Deep"}));
    QCOMPARE(m_system->projectNames(), QStringList({"Deep(B,C)", "P(B)", "Top"}));
    QCOMPARE(m_system->solutionNames(), QStringList({"A", "B", "C"}));
    QCOMPARE(m_system->solutionFiles().value("B"), m_b);
    // P lies in B, outside C, yet a lookup starting at C finds it by its bare name. From A the
    // bare name fails and the full key "P(B)" is needed.
    QCOMPARE(m_system->findProject(m_c, "P"), m_p);
    QCOMPARE(m_system->findProject(m_a, "P(B)"), m_p);
    QVERIFY(!m_system->findProject(m_a, "P"));
    QVERIFY(!m_system->findProject(m_a, "Nothing"));

    // Stale keys go when the tree changes.
    m_b->detachChild(m_p);
    // Detaching hands the element back to the caller, who must delete it. m_p dangles from here
    // until the next init().
    delete m_p;
    m_system->rebuildIndexes();
    QCOMPARE(m_system->projectNames(), QStringList({"Deep(B,C)", "Top"}));
}

// Both projects have the key "Twin" in A's index, which holds one element per key, so the one
// added second replaces the first and the name is listed once.
void tst_ProjectSystem::laterDuplicateNameWins()
{
    add(m_a, "project", "Twin");
    ProjectElement *second = add(m_a, "project", "Twin");
    m_system->rebuildIndexes();
    QCOMPARE(m_a->nameIndex().value("Twin"), second);
    QCOMPARE(m_system->projectNames().count("Twin"), 1);
}

// The count is reported before its group begins and starts at 1. The total of 4 is Top, P, Inner
// and Deep, in tree order with a parent before its children; P precedes Deep because it was added
// to B before C was.
void tst_ProjectSystem::mappingReportsProgress()
{
    // A project inside a project counts as well.
    add(m_p, "project", "Inner");
    EventRecordingProgress progress;
    m_system->rebuildIndexes(&progress);
    QCOMPARE(progress.events,
             QStringList({"progress 1/4",
                          "begin 0 Mapping project Top",
                          "end",
                          "progress 2/4",
                          "begin 0 Mapping project P",
                          "end",
                          "progress 3/4",
                          "begin 0 Mapping project Inner",
                          "end",
                          "progress 4/4",
                          "begin 0 Mapping project Deep",
                          "end"}));
}

void tst_ProjectSystem::changedFilesOnDisk()
{
    m_system->rebuildIndexes();
    QVERIFY(!m_system->projectFilesChanged());
    // Thirty seconds ahead differs from the time recorded in init() even where file times are
    // coarse.
    touch(m_dir->filePath("c.qvProject"), 30);
    QVERIFY(m_system->projectFilesChanged());
    // A solution file that is gone does not count as changed.
    QVERIFY(QFile::remove(m_dir->filePath("c.qvProject")));
    QVERIFY(!m_system->projectFilesChanged());
    touch(m_dir->filePath("a.qvProject"), 30);
    QVERIFY(m_system->projectFilesChanged());
}

// The CMake file is compared with the time the solution was opened, not with a recorded file time.
// It is written now, so an opening 60 seconds ahead makes it older and one 60 seconds back makes
// it newer.
void tst_ProjectSystem::cmakeFileNewerThanOpening()
{
    m_system->rebuildIndexes();
    const QString cmake = writeFile(m_dir->filePath("CMakeLists.txt"), "project(x)\n");
    m_system->openTime = QDateTime::currentDateTime().addSecs(60);
    m_a->setProperty("cmakelists_file_name", cmake);
    QVERIFY(!m_system->projectFilesChanged());
    m_system->openTime = QDateTime::currentDateTime().addSecs(-60);
    QVERIFY(m_system->projectFilesChanged());
    // A relative name is taken in the solution's folder.
    m_a->setProperty("cmakelists_file_name", "CMakeLists.txt");
    QVERIFY(m_system->projectFilesChanged());
    // A missing file is no change, whenever the solution was opened.
    QVERIFY(QFile::remove(cmake));
    QVERIFY(!m_system->projectFilesChanged());
    m_system->openTime = QDateTime();
    QVERIFY(!m_system->projectFilesChanged());
    m_a->removeProperty("cmakelists_file_name");
    QVERIFY(!m_system->projectFilesChanged());
}

// The flag says whether nested solutions are included. P belongs to B, so its change is seen from
// A only with true, but from B even with false; clearing follows the same boundary.
void tst_ProjectSystem::modifiedWithAndWithoutNestedSolutions()
{
    ProjectSystem::clearModified(m_a, true);
    QVERIFY(!ProjectSystem::isModified(m_a, true));
    m_p->setModified(true);
    QVERIFY(!ProjectSystem::isModified(m_a, false));
    QVERIFY(ProjectSystem::isModified(m_a, true));
    QVERIFY(ProjectSystem::isModified(m_b, false));
    ProjectSystem::clearModified(m_a, false);
    QVERIFY(m_p->isModified());
    ProjectSystem::clearModified(m_a, true);
    QVERIFY(!m_p->isModified());
}

// The list is stored joined by semicolons, and the signal comes only when the stored value really
// changes. The count therefore goes 1, 1, 2, 2 over setting, repeating, emptying and emptying
// again.
void tst_ProjectSystem::inheritedConfigurationsSignal()
{
    QSignalSpy spy(m_system.get(), &ProjectSystem::configurationsChanged);
    m_system->setInheritedConfigurations(m_a, "Debug", {"Base", "Extra"});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<ProjectElement *>(), m_a);
    QCOMPARE(m_a->configuration("Debug")->property("inherited_configurations"),
             QString("Base;Extra"));
    QCOMPARE(m_a->inheritedConfigurations("Debug"), QStringList({"Base", "Extra"}));
    m_system->setInheritedConfigurations(m_a, "Debug", {"Base", "Extra"});
    QCOMPARE(spy.count(), 1);
    m_system->setInheritedConfigurations(m_a, "Debug", {});
    QCOMPARE(spy.count(), 2);
    QVERIFY(m_a->inheritedConfigurations("Debug").isEmpty());
    m_system->setInheritedConfigurations(m_a, "Debug", {});
    QCOMPARE(spy.count(), 2);

    // An empty list for a configuration that inherits nothing changes nothing: no signal, no
    // configuration element made, nothing modified.
    m_system->clearModified(m_a, true);
    m_system->setInheritedConfigurations(m_a, "Release", {});
    QCOMPARE(spy.count(), 2);
    QVERIFY(!m_a->configuration("Release"));
    QVERIFY(!m_system->isModified(m_a, true));
    // This configuration exists but inherits nothing. The flags are cleared once more so that
    // creating it can't be mistaken for a change made by the next call.
    ProjectElement *plain = configuration(m_a, "Plain");
    m_system->clearModified(m_a, true);
    m_system->setInheritedConfigurations(m_a, "Plain", {});
    QCOMPARE(spy.count(), 2);
    QVERIFY(!plain->hasProperty("inherited_configurations"));
    QVERIFY(!m_system->isModified(m_a, true));
}

void tst_ProjectSystem::pathHelpers()
{
    ProjectElement *file = add(m_p, "file", QString(), "src/main.file.c");
    QCOMPARE(m_system->solutionDirectory(), m_dir->path());
    QCOMPARE(m_system->projectDirectory(m_p), m_dir->path());
    QVERIFY(m_system->projectDirectory(nullptr).isNull());
    QCOMPARE(m_system->elementPath(file, "Debug"), Path(m_dir->filePath("src/main.file.c")));
    QCOMPARE(m_system->elementDirPath(file, "Debug", true), m_dir->filePath("src"));
    // The last argument picks the dot at which the suffix starts: true cuts at the last one,
    // giving "main.file", and false at the first, giving "main".
    QCOMPARE(m_system->elementBaseName(file, "Debug", true), QString("main.file"));
    QCOMPARE(m_system->elementBaseName(file, "Debug", false), QString("main"));
    QCOMPARE(m_system->elementName(file), QString("main.file.c"));
    QVERIFY(m_system->elementName(nullptr).isEmpty());
    QCOMPARE(m_system->fileEncoding(file), QString("UTF-8"));
    QVERIFY(m_system->fileEncoding(nullptr).isNull());
}

// The history and the dynamic folders hold raw element pointers, so they must be emptied along
// with the tree they point into.
void tst_ProjectSystem::closingForgetsTheSolution()
{
    m_system->rebuildIndexes();
    m_system->changeHistory.append(PropertyChange{m_p, nullptr, "Debug", {}, {}, false, false});
    m_system->dynamicFolders.append(m_p);
    m_system->closeSolution();
    QVERIFY(!m_system->hasSolution());
    QVERIFY(m_system->solutionFiles().isEmpty());
    QVERIFY(m_system->projectNames().isEmpty());
    QVERIFY(m_system->changeHistory.isEmpty());
    QVERIFY(m_system->dynamicFolders.isEmpty());
    QVERIFY(!m_system->projectFilesChanged());
    QVERIFY(m_system->solutionDirectory().isNull());
    // Rebuilding with no solution open is allowed and leaves the names empty.
    m_system->rebuildIndexes();
    QVERIFY(m_system->solutionNames().isEmpty());
}

QTEST_GUILESS_MAIN(tst_ProjectSystem)
#include "tst_projectsystem.moc"
