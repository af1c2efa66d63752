#include "projecttree.h"
#include "testregistry.h"

#include "projects/elementwalk.h"
#include "projects/macroexpander.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyclass.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace ProjectTree;

// Folders filled from real directories made under a temporary directory that holds the
// solution; the project App lies in the solution's directory.
class tst_DynamicFolders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twoSourcesInOrder();
    void recursionOff();
    void excludedSubdirectoryPruned();
    void patterns_data();
    void patterns();
    void reusesExistingSubfolder();
    void singleFileAndMacroSources();
    void missingSourcesSkipped();
    void symlinkToAncestorNotWalked();
    void linkAndRealFolderBothShown();
    void linksCannotMultiplyTheWalk();
    void unreadableAndOddEntries();
    void aFillStopsAtItsLimitsAndSaysSo_data();
    void aFillStopsAtItsLimitsAndSaysSo();

private:
    QString dir(const QString &relative) const { return m_dir->filePath(relative); }
    void touch(const QString &relative) { QVERIFY(!writeFile(dir(relative), "x").isEmpty()); }
    ProjectElement *dynamicFolder(const QString &source,
                                  const QString &filter = QString(),
                                  bool recurse = false,
                                  const QString &exclude = QString());
    // "name" for a file's file_name, "[Name]" for a folder followed by its children in
    // parentheses.
    static QString outline(ProjectElement *element);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    ProjectElement *m_project = nullptr;
};

void tst_DynamicFolders::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_system = std::make_unique<StandardProjectSystem>();
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setProperty("Name", "S");
    solution->setLoadedFrom(Path(dir("s.qvProject")));
    m_project = add(solution.get(), "project", "App");
    m_system->setSolution(std::move(solution));
    m_system->rebuildIndexes();
}

void tst_DynamicFolders::cleanup()
{
    ProjectSystem::dynamicFolderEntryLimit = 50000;
    ProjectSystem::dynamicFolderListingLimit = 1000000;
    m_system.reset();
    m_dir.reset();
}

ProjectElement *tst_DynamicFolders::dynamicFolder(const QString &source,
                                                  const QString &filter,
                                                  bool recurse,
                                                  const QString &exclude)
{
    ProjectElement *folder = add(m_project, "folder", "Dynamic");
    folder->setProperty(m_system->dynamicFolderSourceClass->name(), source);
    if (!filter.isEmpty())
        folder->setProperty(m_system->dynamicFolderFilterClass->name(), filter);
    folder->setProperty(m_system->dynamicFolderRecurseClass->name(), recurse ? "Yes" : "No");
    if (!exclude.isEmpty())
        folder->setProperty(m_system->dynamicFolderExcludeClass->name(), exclude);
    return folder;
}

QString tst_DynamicFolders::outline(ProjectElement *element)
{
    QStringList parts;
    for (ProjectElement *child : element->children()) {
        if (child->isFile())
            parts << child->fileName();
        else if (child->isFolder())
            parts << "[" + child->displayName() + "](" + outline(child) + ")";
    }
    return parts.join(' ');
}

void tst_DynamicFolders::twoSourcesInOrder()
{
    touch("b/one.c");
    touch("a/Two.c");
    touch("a/one.c");
    touch("a/.hidden.c");
    ProjectElement *folder = dynamicFolder("b;;a");
    m_system->populateDynamicFolder(folder);
    // Each source in turn, each listed by name ignoring case; hidden files are not shown.
    QCOMPARE(outline(folder), QString("b/one.c a/one.c a/Two.c"));
    for (ProjectElement *file : folder->children()) {
        QVERIFY(!file->canModify());
        QCOMPARE(file->parentElement(), folder);
    }
    // The names keep the source as written, so they resolve against the project directory.
    ProjectElement *first = folder->children().first();
    QCOMPARE(m_system->elementPath(first, "Common"), Path(dir("b/one.c")));
}

void tst_DynamicFolders::recursionOff()
{
    touch("src/main.c");
    touch("src/sub/deep.c");
    ProjectElement *folder = dynamicFolder("src");
    m_system->populateDynamicFolder(folder);
    QCOMPARE(outline(folder), QString("src/main.c"));
}

void tst_DynamicFolders::excludedSubdirectoryPruned()
{
    touch("src/main.c");
    touch("src/main.o");
    touch("src/skip.c");
    touch("src/build/out.c");
    touch("src/build/nested/more.c");
    touch("src/lib.d/util.c");
    touch("src/lib.d/util.h");
    ProjectElement *folder = dynamicFolder("src", "*.c;*.h", true, "build;skip.*");
    m_system->populateDynamicFolder(folder);
    // The filter never applies to directory names ("lib.d" does not match "*.c"); the
    // exclude patterns apply to both, and a file matching filter and exclude is left out.
    QCOMPARE(outline(folder), QString("[lib.d](src/lib.d/util.c src/lib.d/util.h) src/main.c"));
    ProjectElement *sub = m_system->findFolder(folder, "lib.d");
    QVERIFY(sub);
    QVERIFY(!sub->canModify());
    QVERIFY(sub->isModified());
    QCOMPARE(sub->property(m_system->dynamicFolderSourceClass->name()), QString("src/lib.d"));
    QVERIFY(m_system->isDynamicFolder(sub));
}

void tst_DynamicFolders::patterns_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every file") << ""
                                << ""
                                << "d/a.c d/B.C d/c.cpp d/d.h";
    QTest::newRow("case-sensitive filter") << "*.c"
                                           << ""
                                           << "d/a.c";
    QTest::newRow("upper-case filter") << "*.C"
                                       << ""
                                       << "d/B.C";
    QTest::newRow("question mark") << "?.h;*.cp?"
                                   << ""
                                   << "d/c.cpp d/d.h";
    QTest::newRow("whole name") << "a"
                                << ""
                                << "";
    QTest::newRow("case-sensitive exclude") << ""
                                            << "*.c"
                                            << "d/B.C d/c.cpp d/d.h";
}

void tst_DynamicFolders::patterns()
{
    QFETCH(QString, filter);
    QFETCH(QString, exclude);
    QFETCH(QString, expected);
    for (const char *name : {"d/a.c", "d/B.C", "d/c.cpp", "d/d.h"})
        touch(name);
    ProjectElement *folder = dynamicFolder("d", filter, false, exclude);
    m_system->populateDynamicFolder(folder);
    QCOMPARE(outline(folder), expected);
}

void tst_DynamicFolders::reusesExistingSubfolder()
{
    touch("top/inc/a.h");
    touch("top/b.c");
    ProjectElement *folder = dynamicFolder("top", QString(), true);
    ProjectElement *existing = add(folder, "folder", "inc");
    configuration(folder, "Common");
    m_system->populateDynamicFolder(folder);
    QCOMPARE(outline(folder), QString("[inc](top/inc/a.h) top/b.c"));
    QCOMPARE(m_system->findFolder(folder, "inc"), existing);
    QVERIFY(folder->configuration("Common"));
}

void tst_DynamicFolders::singleFileAndMacroSources()
{
    touch("one/readme.txt");
    touch("two/x.c");
    MacroExpander::instance()->setGlobalMacro("DynTwo", dir("two"));
    ProjectElement *folder = dynamicFolder("one/readme.txt;$(DynTwo)");
    m_system->populateDynamicFolder(folder);
    MacroExpander::instance()->setGlobalMacro("DynTwo", QString());
    // A single file gets its expanded, absolute name; a directory keeps the macro form.
    QCOMPARE(outline(folder), dir("one/readme.txt") + " $(DynTwo)/x.c");
    QVERIFY(!folder->children().first()->canModify());
}

void tst_DynamicFolders::missingSourcesSkipped()
{
    touch("here/a.c");
    ProjectElement *folder = dynamicFolder("gone;here;gone/file.c", QString(), true);
    m_system->populateDynamicFolder(folder);
    QCOMPARE(outline(folder), QString("here/a.c"));
    // Without a source property nothing is read.
    ProjectElement *plain = add(m_project, "folder", "Plain");
    m_system->populateDynamicFolder(plain);
    QVERIFY(plain->children().isEmpty());
}

void tst_DynamicFolders::symlinkToAncestorNotWalked()
{
    touch("tree/a.c");
    touch("tree/sub/b.c");
    touch("other/c.c");
    // Links back to the top, to the directory itself and sideways to a directory that is not
    // being walked; the last is shown like any other directory.
    QVERIFY(QFile::link(dir("tree"), dir("tree/sub/up")));
    QVERIFY(QFile::link(dir("tree/sub"), dir("tree/sub/self")));
    QVERIFY(QFile::link("../../other", dir("tree/sub/side")));
    ProjectElement *folder = dynamicFolder("tree", QString(), true);
    m_system->populateDynamicFolder(folder);
    QCOMPARE(outline(folder), QString("tree/a.c [sub](tree/sub/b.c [side](tree/sub/side/c.c))"));

    // A link to an ancestor above the source is walked, but not the source a second time.
    QVERIFY(QFile::link(dir("."), dir("tree/sub/root")));
    ProjectElement *second = add(m_project, "folder", "Second");
    second->setProperty(m_system->dynamicFolderSourceClass->name(), "tree/sub");
    second->setProperty(m_system->dynamicFolderRecurseClass->name(), "Yes");
    second->setProperty(m_system->dynamicFolderFilterClass->name(), "*.c");
    m_system->populateDynamicFolder(second);
    const QString text = outline(second);
    QVERIFY2(text.count("tree/sub/root/other/c.c") == 1, qPrintable(text));
    QVERIFY2(text.count("b.c") == 1, qPrintable(text));
}

void tst_DynamicFolders::linkAndRealFolderBothShown()
{
    // The link sorts before the directory it leads to; both are shown in full.
    touch("src/b/x.c");
    touch("src/b/deep/y.c");
    touch("src/c.c");
    QVERIFY(QFile::link("b", dir("src/a")));
    ProjectElement *folder = dynamicFolder("src", QString(), true);
    m_system->populateDynamicFolder(folder);
    QCOMPARE(outline(folder),
             QString("[a]([deep](src/a/deep/y.c) src/a/x.c) "
                     "[b]([deep](src/b/deep/y.c) src/b/x.c) src/c.c"));
}

void tst_DynamicFolders::linksCannotMultiplyTheWalk()
{
    // Two links at every level to the next level: followed each time, the walk would double
    // at every one of forty levels. Both links are shown; what they add again is bounded.
    const int levels = 40;
    for (int i = 0; i < levels; ++i) {
        touch(QString("dag/%1/f%1.c").arg(i));
        if (i + 1 < levels) {
            const QString next = QString("../%1").arg(i + 1);
            QVERIFY(QFile::link(next, dir(QString("dag/%1/a").arg(i))));
            QVERIFY(QFile::link(next, dir(QString("dag/%1/b").arg(i))));
        }
    }
    ProjectElement *folder = dynamicFolder("dag/0", QString(), true);
    m_system->populateDynamicFolder(folder);
    const int files = ProjectSystem::countFiles(folder);
    QVERIFY2(files >= levels && files < 12000, qPrintable(QString::number(files)));
    ProjectElement *a = m_system->findFolder(folder, "a");
    QVERIFY(a && m_system->findFolder(folder, "b"));
    QVERIFY(m_system->findFolder(a, "a") && m_system->findFolder(a, "b"));
}

void tst_DynamicFolders::unreadableAndOddEntries()
{
    touch("odd/plain.c");
    QVERIFY(QDir().mkpath(dir("odd/locked")));
    touch("odd/locked/inside.c");
    QVERIFY(QFile::setPermissions(dir("odd/locked"), QFile::WriteOwner));
    QVERIFY(QFile::link("nowhere", dir("odd/broken.c")));
    QVERIFY(QFile::link("plain.c", dir("odd/linked.c")));
    touch("odd/.hidden.c");
    QVERIFY(::mkfifo(QFile::encodeName(dir("odd/pipe.c")).constData(), 0600) == 0);
    ProjectElement *folder = dynamicFolder("odd", QString(), true);
    m_system->populateDynamicFolder(folder);
    QFile::setPermissions(dir("odd/locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Running as root reads the locked directory all the same.
    const QString locked = ::geteuid() == 0 ? "[locked](odd/locked/inside.c)" : "[locked]()";
    QCOMPARE(outline(folder), QString("odd/linked.c " + locked + " odd/plain.c"));
}

void tst_DynamicFolders::aFillStopsAtItsLimitsAndSaysSo_data()
{
    QTest::addColumn<int>("entryLimit");
    QTest::addColumn<int>("listingLimit");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("stopped");

    // The tree: a/ with 20 files, b/ with 20 files, and one.h at the top, listed in that
    // order; the folder names both a/.. as written and a single file after it.
    QTest::newRow("within both") << 1000 << 1000 << QString() << 44 << false;
    // a, its 20 files, b and 4 of its files.
    QTest::newRow("files and folders made") << 26 << 1000 << QString() << 26 << true;
    // The filter keeps only one.h, but the walk has looked at 43 entries before it gets
    // there: only the folders a and b are made (a folder is shown without a kept file).
    QTest::newRow("entries looked at") << 1000 << 30 << QString("*.h") << 2 << true;
}

void tst_DynamicFolders::aFillStopsAtItsLimitsAndSaysSo()
{
    QFETCH(int, entryLimit);
    QFETCH(int, listingLimit);
    QFETCH(QString, filter);
    QFETCH(int, shown);
    QFETCH(bool, stopped);
    for (int i = 0; i < 20; ++i) {
        touch(QString("tree/a/%1.c").arg(i, 2, 10, QChar('0')));
        touch(QString("tree/b/%1.c").arg(i, 2, 10, QChar('0')));
    }
    touch("tree/one.h");
    touch("single.h");
    ProjectSystem::dynamicFolderEntryLimit = entryLimit;
    ProjectSystem::dynamicFolderListingLimit = listingLimit;
    ProjectElement *folder = dynamicFolder("tree;single.h", filter, true);
    m_system->populateDynamicFolder(folder);
    int elements = 0;
    walkElements(folder, [&](ProjectElement *below) {
        elements += below != folder && (below->isFile() || below->isFolder());
        return true;
    });
    QCOMPARE(elements, shown);
    const QString message = m_system->dynamicFolderLimitMessage(folder);
    QCOMPARE(!message.isEmpty(), stopped);
    if (stopped) {
        QVERIFY2(message.startsWith("The dynamic folder \"Dynamic\" was filled only in part"),
                 qPrintable(message));
        // The walk stopped at once: the single file named after the tree is not there.
        QVERIFY(!outline(folder).contains("single.h"));
    } else {
        QVERIFY(outline(folder).endsWith(dir("single.h")));
    }

    // Filled again within the limits, the folder is whole and the message goes.
    ProjectSystem::dynamicFolderEntryLimit = 1000;
    ProjectSystem::dynamicFolderListingLimit = 1000;
    m_system->populateDynamicFolder(folder);
    QVERIFY(m_system->dynamicFolderLimitMessage(folder).isEmpty());
    QVERIFY(outline(folder).contains("tree/b/19.c") || !filter.isEmpty());
}

QTEST_GUILESS_MAIN(tst_DynamicFolders)
#include "tst_dynamicfolders.moc"
