/*
 * Checks how a new file is made from a template, both through the project explorer and on its own
 * outside the projects. The test object registers itself as the explorer and a recording window as
 * the main window, so a call to create comes back through addFile and openFile, where it is noted.
 * A BoxAnswerer presses the given buttons in message boxes and keeps their headings. Each test
 * then compares the file on disk with the questions asked and the files opened.
 */
#include "../support/boxanswerer.h"
#include "foundation/service.h"
#include "projecttree.h"
#include "testregistry.h"

#include "foundation/path.h"
#include "projects/newfiletemplate.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/standardprojectsystem.h"
#include "widgets/mainwindowinterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ProjectTree;

namespace {

// Stands in for the main window and notes each request to open a file. The two lists grow
// together, so equal indexes belong to the same call.
class RecordingWindow : public NullMainWindowInterface
{
public:
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void openFile(const Path &file, int modifierState) override
    {
        opened << file.toString();
        modifiers << modifierState;
    }

    QStringList opened;
    QList<int> modifiers;
};

// Returns a marker when the file cannot be opened, so that a missing file is not mistaken for one
// that was emptied.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The test is the project explorer that new files are added through.
class tst_NewFileTemplate : public QObject, public ProjectServices::Explorer
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void projectFileMakesItsFolderWithoutAsking();
    void existingProjectFileIsEmptiedOnlyWhenConfirmed_data();
    void existingProjectFileIsEmptiedOnlyWhenConfirmed();
    void refusedByTheExplorerCreatesNothing();
    void fileOutsideProjectsAsksForItsFolder_data();
    void fileOutsideProjectsAsksForItsFolder();
    void aFolderThatTakesNoFileSaysWhy_data();
    void aFolderThatTakesNoFileSaysWhy();

private:
    // Adds through the explorer as the project window would: a "file" element under the
    // project, named relative to the project directory.
    ProjectElement *addFile(void *item, const Path &file) override;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    RecordingWindow m_window;
    // Not owned: it points into the solution held by m_system and is stale once cleanup has reset
    // that, until init sets it again.
    ProjectElement *m_project = nullptr;
    QList<Path> m_added;
    bool m_refuse = false;
};

} // namespace

// The path is noted before the call can be refused, so m_added counts attempts, not files added. A
// null result tells the template that the explorer did not take the file.
ProjectElement *tst_NewFileTemplate::addFile(void *item, const Path &file)
{
    m_added << file;
    if (m_refuse || item != m_project)
        return nullptr;
    const QString relative = QDir(m_dir->filePath("proj")).relativeFilePath(file.toString());
    return add(m_project, "file", QString(), relative);
}

void tst_NewFileTemplate::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath("proj")));
    m_system = std::make_unique<StandardProjectSystem>();
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setProperty("Name", "S");
    solution->setLoadedFrom(Path(m_dir->filePath("s.qvProject")));
    m_project = add(solution.get(), "project", "P");
    set(m_project, "Common", "project_directory", "proj");
    // This moves only the ownership; the elements stay where they are, so m_project remains valid.
    m_system->setSolution(std::move(solution));
    m_added.clear();
    m_refuse = false;
    m_window.opened.clear();
    m_window.modifiers.clear();
    // Both services are given bare pointers to this object and its member, so cleanup has to take
    // them back.
    Service<MainWindowInterface>::set(&m_window);
    Service<ProjectServices::Explorer>::set(this);
}

void tst_NewFileTemplate::cleanup()
{
    Service<ProjectServices::Explorer>::reset();
    Service<MainWindowInterface>::reset();
    m_system.reset();
}

void tst_NewFileTemplate::projectFileMakesItsFolderWithoutAsking()
{
    NewFileTemplate plain("c", "C File", "An empty C file", "c", QPixmap());
    const QString path = m_dir->filePath("proj/new dir/deeper/a b.c");
    // Any question would be answered with No and leave its heading behind, so the empty list below
    // proves that none was asked.
    BoxAnswerer answerer({"&No"});
    ProjectElement *element = plain.create(m_project, path, {});
    QVERIFY(element);
    QCOMPARE(element->parent(), m_project);
    QCOMPARE(element->fileName(), QString("new dir/deeper/a b.c"));
    QCOMPARE(m_added, QList<Path>({Path(path)}));
    // The explorer said where the file goes, so its folder is made without a question.
    QVERIFY(answerer.headings.isEmpty());
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(m_window.opened, QStringList({path}));
    QCOMPARE(m_window.modifiers, QList<int>({0}));
}

void tst_NewFileTemplate::existingProjectFileIsEmptiedOnlyWhenConfirmed_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("replace") << "&Yes" << QByteArray();
    QTest::newRow("keep") << "&No" << QByteArray("int x;\n");
    QTest::newRow("escape") << "" << QByteArray("int x;\n");
}

void tst_NewFileTemplate::existingProjectFileIsEmptiedOnlyWhenConfirmed()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, after);
    const QString path = writeFile(m_dir->filePath("proj/old.c"), "int x;\n");
    QVERIFY(!path.isEmpty());
    NewFileTemplate plain("c", "C File", QString(), "c", QPixmap());
    BoxAnswerer answerer({button});
    // An element comes back whichever button is pressed: the question decides only whether the old
    // contents go, not whether the file joins the project.
    QVERIFY(plain.create(m_project, path, {}));
    QCOMPARE(answerer.headings, QStringList({"File 'old.c' exists"}));
    QCOMPARE(contents(path), after);
    // Whatever the answer, the file is shown.
    QCOMPARE(m_window.opened, QStringList({path}));
}

// The explorer is asked before anything touches the disk. If the folder were made first, a refusal
// would leave an empty proj/sub behind. Yes stands ready as the answer, so a question about the
// folder would show up too.
void tst_NewFileTemplate::refusedByTheExplorerCreatesNothing()
{
    m_refuse = true;
    NewFileTemplate plain("c", "C File", QString(), "c", QPixmap());
    const QString path = m_dir->filePath("proj/sub/none.c");
    BoxAnswerer answerer({"&Yes"});
    QVERIFY(!plain.create(m_project, path, {}));
    QCOMPARE(m_added.size(), 1);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("proj/sub")));
    QVERIFY(m_window.opened.isEmpty());
    QVERIFY(answerer.headings.isEmpty());
}

void tst_NewFileTemplate::fileOutsideProjectsAsksForItsFolder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("created");
    QTest::newRow("create") << "&Yes" << true;
    QTest::newRow("decline") << "&No" << false;
}

void tst_NewFileTemplate::fileOutsideProjectsAsksForItsFolder()
{
    QFETCH(QString, button);
    QFETCH(bool, created);
    MyNewFileTemplate mine("txt", "Text File", QString(), "txt", QPixmap());
    QVERIFY(mine.lastFile().isEmpty());
    const QString path = m_dir->filePath("loose/notes.txt");
    BoxAnswerer answerer({button});
    // The item is not used: nothing goes through the explorer.
    QVERIFY(!mine.create(m_project, path, {}));
    QVERIFY(m_added.isEmpty());
    QCOMPARE(answerer.headings, QStringList({"Directory does not exist"}));
    // There is no element to return in either case, so whether the file was made is read from the
    // disk.
    QCOMPARE(QFileInfo(path).isFile(), created);
    // The path goes to the window and becomes the last file even when the folder was declined and
    // no file exists.
    QCOMPARE(m_window.opened, QStringList({path}));
    QCOMPARE(mine.lastFile(), path);
}

void tst_NewFileTemplate::aFolderThatTakesNoFileSaysWhy_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // /sys takes no new file, from root either.
    QTest::newRow("no permission") << "/sys/notes.txt"
                                   << "Permission denied";
    QTest::newRow("a file for a folder") << "plain/notes.txt"
                                         << "Not a directory";
}

void tst_NewFileTemplate::aFolderThatTakesNoFileSaysWhy()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // The relative row needs an ordinary file named plain where the path expects a folder. The
    // absolute row is used as it stands and needs no preparation.
    if (!path.startsWith(QLatin1Char('/'))) {
        QFile plain(m_dir->filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        path = m_dir->filePath(path);
    }
    MyNewFileTemplate mine("txt", "Text File", QString(), "txt", QPixmap());
    BoxAnswerer answerer;
    QVERIFY(!mine.create(m_project, path, {}));
    // Why the file could not be made, not an editor's word that it is missing.
    QCOMPARE(answerer.headings, QStringList({"Can't create file"}));
    // With no message recorded, value(0) gives an empty string, so the check fails instead of
    // reading past the end of the list.
    QVERIFY2(answerer.messages.value(0).contains(reason), qPrintable(answerer.messages.value(0)));
    QVERIFY(!QFileInfo::exists(path));
    // Unlike a declined folder, a failed creation must not open the path.
    QVERIFY(m_window.opened.isEmpty());
}

// The templates take a QPixmap and the tests meet message boxes, which need a GUI application; the
// guiless main would not do.
QTEST_MAIN(tst_NewFileTemplate)
#include "tst_newfiletemplate.moc"
