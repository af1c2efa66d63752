/*
 * Drives the editing calls of StandardProjectSystem on a small tree in memory and checks the
 * resulting elements, the history of property changes, the modified flags and the signals. Qt Test
 * runs init before and cleanup after a test function or data row, so the tree starts fresh while
 * the macro expander's global macros carry over. Tests arrange elements with the add and set
 * helpers, which leave no history records, and then call the method under test. Tests of reverting
 * note the time, edit through the system and pass that time to revertPropertyChanges, so edits
 * that must survive have to be older than it.
 */
#include "../support/boxanswerer.h"
#include "projecttree.h"
#include "testregistry.h"

#include "foundation/xml/xmlnode.h"
#include "projects/macroexpander.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyclass.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace ProjectTree;

// The project system's editing operations on a small solution S holding the project App, which
// lies in the solution's directory (a temporary directory).
class tst_TreeEditing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addFilePlacement_data();
    void addFilePlacement();
    void addFolderReusesAndSetsFilter();
    void appendingAfterUnlinkingTheLastChild();
    void settingInANewConfigurationCreatesItAndRevertingRemovesIt();
    void solutionConfigurationStaysAfterRevert();
    void revertingTwoChangesRestoresTheOriginal();
    void revertingToALaterTimeDoesNothing();
    void revertStopsAtOlderRecords();
    void removedElementsLeaveNoHistory();
    void removeElementRebuildsTheIndex();
    void removeConfigurationAcrossTheSubtree();
    void cloneIsDeep();
    void invalidatePathsReachesNestedFolders();
    void setDynamicFolderKeepsOnlyConfigurations();
    void dynamicFolderSettingsRoundTrip();
    void revertedFolderSettingLeavesTheModifiedFlagsAsBefore_data();
    void revertedFolderSettingLeavesTheModifiedFlagsAsBefore();
    void importLocalFileCopiesIntoTheProject();
    void importLocalFileNamesTheSourceThatFailed();
    void importLocalFileOfAFileAlreadyThere();
    void importLocalFileKeepsTheExistingFileOnRequest();

private:
    // Takes relative names only: QTemporaryDir::filePath answers an empty string for an absolute
    // one.
    QString dir(const QString &relative) const { return m_dir->filePath(relative); }
    // The tests treat the compiler options as a plain text property, and the import tests even
    // store a file's path in it.
    const PropertyClass *stringClass() const { return m_system->compilerOptionsClass; }
    // Gives the text set on the element in exactly this configuration. It is null when nothing is
    // set there, even if "Common" has a value, which is how tests tell an unset property from an
    // inherited one.
    QString text(ProjectElement *element, const QString &configuration) const
    {
        return m_system->elementPropertyText(element, stringClass(), configuration);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    // Not owning: the system holds the solution and the solution holds the project. Both pointers
    // dangle after cleanup until the next init assigns them.
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
};

void tst_TreeEditing::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_system = std::make_unique<StandardProjectSystem>();
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setProperty("Name", "S");
    // Relative file names resolve against the directory of this path, so deep.c in App becomes
    // deep.c in the temporary directory. The solution file itself is never written.
    solution->setLoadedFrom(Path(dir("s.qvProject")));
    // The plain pointer has to be taken here, before the unique_ptr is moved into the system and
    // becomes null.
    m_solution = solution.get();
    m_project = add(m_solution, "project", "App");
    m_system->setSolution(std::move(solution));
    // projectNames reads an index that elements added straight to the tree do not update, so it is
    // built once the project is in place.
    m_system->rebuildIndexes();
    // Building the tree may leave flags set. Clearing them through the whole subtree means that a
    // flag found later comes from the test.
    ProjectSystem::clearModified(m_solution, true);
}

void tst_TreeEditing::cleanup()
{
    m_system.reset();
    m_dir.reset();
}

void tst_TreeEditing::addFilePlacement_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("parent");
    // Sources filters "c;h" in "Common", Asm has its own filter "s,S", Other filters "txt"
    // after them.
    QTest::newRow("upper-case extension lower-cased") << "x.S"
                                                      << "Asm";
    QTest::newRow("no folder filters it") << "notes.md"
                                          << "App";
    // Other lists "c" as well, but Sources was created earlier and folders are tried in child
    // order.
    QTest::newRow("first filtering folder wins") << "a.c"
                                                 << "Sources";
    // The extension H matches the "h" of "c;h", so the list is split at the semicolon and the case
    // of the file's extension does not matter.
    QTest::newRow("second item of a list") << "dir/a.H"
                                           << "Sources";
    // Asm has "txt" in its "Common" configuration and "s,S" directly on the folder. The direct
    // value is the one used, and its list is separated by a comma.
    QTest::newRow("own filter before Common") << "b.s"
                                              << "Asm";
    QTest::newRow("no extension") << "Makefile"
                                  << "App";
    // The extension is looked for after the last slash. A search of the whole name would find the
    // dot of "v1.c" and could take the directory's ending for an extension.
    QTest::newRow("dot in a directory only") << "v1.c/readme"
                                             << "App";
}

void tst_TreeEditing::addFilePlacement()
{
    QFETCH(QString, file);
    QFETCH(QString, parent);
    // The order in which the three folders are made is part of the test, since the first one that
    // matches gets the file.
    ProjectElement *sources = m_system->addFolder(m_project, "Sources", "c;h");
    ProjectElement *assembly = add(m_project, "folder", "Asm");
    // Written on the folder itself, not in a configuration below it as addFolder does with its
    // filter argument.
    assembly->setProperty("filter", "s,S");
    set(assembly, "Common", m_system->folderFilterClass->name(), "txt");
    m_system->addFolder(m_project, "Other", "txt;c");
    QVERIFY(sources);

    ProjectElement *made = m_system->addFile(m_project, file);
    QVERIFY(made);
    QVERIFY(made->isFile());
    QCOMPARE(made->fileName(), file);
    // A new file has no path worked out yet; elementPath does that on first use.
    QVERIFY(!made->isResolved());
    QCOMPARE(made->parentElement()->displayName(), parent);
    QVERIFY(made->parentElement()->isModified());

    // Given a folder, the file goes into that folder whatever its filter.
    ProjectElement *direct = m_system->addFile(assembly, file);
    QCOMPARE(direct->parentElement(), assembly);
}

void tst_TreeEditing::addFolderReusesAndSetsFilter()
{
    ProjectElement *folder = m_system->addFolder(m_project, "Sources", "c;h");
    QVERIFY(folder->isModified());
    QCOMPARE(folder->displayName(), QString("Sources"));
    // The filter is kept in a "Common" configuration element below the folder, which addFolder
    // creates for it.
    QVERIFY(folder->configuration("Common"));
    QVERIFY(folder->configuration("Common")->isModified());
    QCOMPARE(m_system->propertyValue(folder, m_system->folderFilterClass, "Common"),
             QString("c;h"));
    // An existing name gives back the existing folder, and the filter passed along is ignored:
    // "c;h" stays and "other" is dropped.
    QCOMPARE(m_system->addFolder(m_project, "Sources", "other"), folder);
    QCOMPARE(m_system->propertyValue(folder, m_system->folderFilterClass, "Common"),
             QString("c;h"));
    // Without a filter no configuration element is made, so the folder starts out with no children
    // of that kind.
    ProjectElement *plain = m_system->addFolder(m_project, "Plain");
    QVERIFY(plain->configurations().isEmpty());
    QVERIFY(m_system->hasChildNamed(m_project, "Plain"));
    // Names are compared with regard to case, so a folder "plain" could still be told apart from
    // "Plain".
    QVERIFY(!m_system->hasChildNamed(m_project, "plain"));
}

void tst_TreeEditing::appendingAfterUnlinkingTheLastChild()
{
    // addChild remembers the last child; unlinking it in any of the ways the tree offers must
    // not leave a new child hanging off a node that is gone.
    ProjectElement *folder = add(m_project, "folder", "F");
    ProjectElement *a = add(folder, "file", QString(), "a.c");
    ProjectElement *b = add(folder, "file", QString(), "b.c");
    // detachChild hands the node back to the caller, who has to delete it. b was the last child,
    // so the next add must hang c behind a.
    folder->detachChild(b);
    delete b;
    ProjectElement *c = add(folder, "file", QString(), "c.c");
    auto *replacement = new ProjectElement("file");
    replacement->setProperty("file_name", "r.c");
    // The replaced node is not destroyed either, hence the delete below. The replacement now has
    // to count as the last child, or d would be linked to the deleted c.
    folder->replaceChild(c, replacement);
    delete c;
    ProjectElement *d = add(folder, "file", QString(), "d.c");
    // Nodes linked behind the remembered one through the XML operations are stepped over.
    auto *e = new ProjectElement("file");
    e->setProperty("file_name", "e.c");
    // insertAfter does not go through addChild, so d may still be remembered as last while e
    // follows it. Adding f has to walk on from d to e first, or e would be lost or f end up before
    // it.
    folder->insertAfter(d, e);
    add(folder, "file", QString(), "f.c");

    QStringList names;
    for (ProjectElement *child : folder->children())
        names << child->fileName();
    // Traced through the steps: a, b; then a; then a, c; then a, r; then d, e and f are appended
    // in turn.
    QCOMPARE(names, QStringList({"a.c", "r.c", "d.c", "e.c", "f.c"}));
    QCOMPARE(a->parentElement(), folder);
}

void tst_TreeEditing::settingInANewConfigurationCreatesItAndRevertingRemovesIt()
{
    ProjectElement *file = add(m_project, "file", QString(), "main.c");
    ProjectSystem::clearModified(m_solution, true);
    QSignalSpy changed(m_system.get(), &ProjectSystem::propertyChanged);
    // The edit below can fall in the same millisecond as this stamp, so a record whose time equals
    // it has to be reverted too.
    const QDateTime opened = QDateTime::currentDateTime();

    m_system->setProperty(file, stringClass(), "Debug", "-O0");
    ProjectElement *debug = file->configuration("Debug");
    QVERIFY(debug);
    QCOMPARE(debug->property("Name"), QString("Debug"));
    QCOMPARE(text(file, "Debug"), QString("-O0"));
    QVERIFY(file->isModified());
    QCOMPARE(m_system->changeHistory.size(), 1);
    // The reference points into changeHistory and must not be used after the revert, which removes
    // the record.
    const PropertyChange &change = m_system->changeHistory.first();
    QCOMPARE(change.element, file);
    QCOMPARE(change.propertyClass, stringClass());
    QCOMPARE(change.configuration, QString("Debug"));
    // A null old value says that the property was not set before, so reverting removes it instead
    // of storing an empty text.
    QVERIFY(change.oldValue.isNull());
    // The record keeps the flag from before the edit. That lets the revert below return the file
    // to unmodified instead of counting the undo as one more change.
    QVERIFY(!change.elementModifiedBefore);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(1).toString(), QString("Debug"));

    m_system->revertPropertyChanges(opened);
    QVERIFY(text(file, "Debug").isNull());
    // Taking back the value leaves "Debug" with nothing in it, and a file does not keep an empty
    // configuration.
    QVERIFY(!file->configuration("Debug"));
    QVERIFY(file->children().isEmpty());
    QVERIFY(!file->isModified());
    QVERIFY(m_system->changeHistory.isEmpty());
    // Reverting reports its change like an edit does: one signal for setting the value and one for
    // taking it back.
    QCOMPARE(changed.size(), 2);
}

void tst_TreeEditing::solutionConfigurationStaysAfterRevert()
{
    // A solution's configurations are its list of configurations: emptying one keeps it.
    const QDateTime opened = QDateTime::currentDateTime();
    m_system->setProperty(m_solution, stringClass(), "Release", "-O2");
    m_system->revertPropertyChanges(opened);
    QVERIFY(m_solution->configuration("Release"));
    QVERIFY(text(m_solution, "Release").isNull());
    // The flag returns to its earlier state although the "Release" element created by the edit is
    // still there.
    QVERIFY(!m_solution->isModified());
}

void tst_TreeEditing::revertingTwoChangesRestoresTheOriginal()
{
    set(m_project, "Common", stringClass()->name(), "original");
    ProjectSystem::clearModified(m_solution, true);
    const QDateTime opened = QDateTime::currentDateTime();
    // Both edits hit the same property, so undoing must finish with the oldest record: "second"
    // goes back to "first", then to "original". In the opposite order "first" would remain.
    m_system->setProperty(m_project, stringClass(), "Common", "first");
    m_system->setProperty(m_project, stringClass(), "Common", "second");
    // "Debug" has no value here, yet the removal is recorded too, which makes the third record.
    // Undoing it must leave no trace in the flags.
    m_system->removeProperty(m_project, stringClass(), "Debug");
    QCOMPARE(m_system->changeHistory.size(), 3);
    QCOMPARE(m_system->changeHistory.at(1).oldValue, QString("first"));

    m_system->revertPropertyChanges(opened);
    QCOMPARE(text(m_project, "Common"), QString("original"));
    QVERIFY(!m_project->isModified());
    // The configuration element has a flag of its own, which is restored along with the project's.
    QVERIFY(!m_project->configuration("Common")->isModified());
    QVERIFY(!ProjectSystem::isModified(m_solution, true));
    QVERIFY(m_system->changeHistory.isEmpty());
}

void tst_TreeEditing::revertingToALaterTimeDoesNothing()
{
    m_system->setProperty(m_project, stringClass(), "Common", "kept");
    QSignalSpy changed(m_system.get(), &ProjectSystem::propertyChanged);
    // The only record is older than a time one second ahead, so it stays in the history and no
    // signal is sent.
    m_system->revertPropertyChanges(QDateTime::currentDateTime().addSecs(1));
    QCOMPARE(text(m_project, "Common"), QString("kept"));
    QCOMPARE(m_system->changeHistory.size(), 1);
    QCOMPARE(changed.size(), 0);
    // An empty history reverts nothing either.
    m_system->clearChangeHistory();
    // clearChangeHistory forgets the records without undoing them, so "kept" survives and there is
    // nothing left to take back.
    m_system->revertPropertyChanges(QDateTime());
    QCOMPARE(text(m_project, "Common"), QString("kept"));
}

void tst_TreeEditing::revertStopsAtOlderRecords()
{
    m_system->setProperty(m_project, stringClass(), "Common", "before the dialog");
    // Times have a resolution of a millisecond. Without the pause the first record could carry the
    // same time as the stamp and be reverted with the second.
    QThread::msleep(5);
    const QDateTime opened = QDateTime::currentDateTime();
    m_system->setProperty(m_project, stringClass(), "Common", "in the dialog");
    m_system->revertPropertyChanges(opened);
    QCOMPARE(text(m_project, "Common"), QString("before the dialog"));
    // The older record stays, so an earlier time passed later could still take back "before the
    // dialog".
    QCOMPARE(m_system->changeHistory.size(), 1);
}

void tst_TreeEditing::removedElementsLeaveNoHistory()
{
    ProjectElement *folder = add(m_project, "folder", "F");
    ProjectElement *file = add(folder, "file", QString(), "a.c");
    const QDateTime opened = QDateTime::currentDateTime();
    m_system->setProperty(m_project, stringClass(), "Common", "stays");
    m_system->setProperty(file, stringClass(), "Debug", "goes");
    // Entered in the list by hand, without making the folder dynamic, because the test is about
    // the removal clearing the entry.
    m_system->dynamicFolders.append(folder);

    // With true the folder is destroyed along with the file in it. A record or list entry still
    // holding either pointer would dangle, so the file's record goes although the call names the
    // folder.
    m_system->removeElement(folder, true);
    QCOMPARE(m_system->changeHistory.size(), 1);
    QCOMPARE(m_system->changeHistory.first().element, m_project);
    QVERIFY(m_system->dynamicFolders.isEmpty());
    QVERIFY(m_project->isModified());
    // Reverting touches only what still exists.
    m_system->revertPropertyChanges(opened);
    QVERIFY(text(m_project, "Common").isNull());
}

void tst_TreeEditing::removeElementRebuildsTheIndex()
{
    ProjectElement *library = add(m_solution, "project", "Lib");
    m_system->rebuildIndexes();
    QCOMPARE(m_system->projectNames(), QStringList({"App", "Lib"}));
    // With false the element is unlinked and left to the caller. Removal refreshes the index on
    // its own, while elements put in with add need the explicit rebuildIndexes call.
    m_system->removeElement(library, false);
    QCOMPARE(m_system->projectNames(), QStringList({"App"}));
    QVERIFY(!library->parentElement());
    // Detached, not destroyed: it can be added elsewhere.
    add(m_solution, "folder", "Moved")->addChild(library);
    m_system->rebuildIndexes();
    // The index also finds a project that lies in a folder below the solution, not just direct
    // children.
    QCOMPARE(m_system->projectNames(), QStringList({"App", "Lib"}));
}

void tst_TreeEditing::removeConfigurationAcrossTheSubtree()
{
    ProjectElement *folder = add(m_project, "folder", "F");
    ProjectElement *file = add(folder, "file", QString(), "a.c");
    for (ProjectElement *element : {m_solution, m_project, folder, file}) {
        set(element, "Debug", "x", "1");
        set(element, "Release", "x", "2");
    }
    // Cleared so that the flags checked below can come only from removeConfiguration, which has to
    // mark the elements it changes at every depth.
    ProjectSystem::clearModified(m_solution, true);
    m_system->removeConfiguration(m_solution, "Debug");
    for (ProjectElement *element : {m_solution, m_project, folder, file}) {
        QVERIFY(!element->configuration("Debug"));
        QVERIFY(element->configuration("Release"));
        QVERIFY(element->isModified());
    }
    // The file had "Debug" and "Release" as children. One is left, so the element itself was
    // removed and not merely emptied.
    QCOMPARE(file->children().size(), 1);
}

void tst_TreeEditing::cloneIsDeep()
{
    ProjectElement *folder = add(m_project, "folder", "F");
    set(folder, "Common", "x", "1");
    add(folder, "file", QString(), "a.c");
    std::unique_ptr<ProjectElement> copy = m_system->cloneElement(folder);
    QVERIFY(copy->isFolder());
    QVERIFY(copy->isModified());
    QCOMPARE(copy->displayName(), QString("F"));
    QVERIFY(copy->configuration("Common"));
    QVERIFY(copy->configuration("Common") != folder->configuration("Common"));
    QCOMPARE(copy->configuration("Common")->property("x"), QString("1"));
    // Configurations count as children: "Common" comes first and the file second, in the order of
    // the original.
    QCOMPARE(copy->children().size(), 2);
    QCOMPARE(copy->children().at(1)->fileName(), QString("a.c"));
    // The copy hangs in no tree, so the unique_ptr is its owner until it is added somewhere.
    QVERIFY(!copy->parentElement());
    // The copy is independent of the original.
    copy->configuration("Common")->setProperty("x", "2");
    QCOMPARE(folder->configuration("Common")->property("x"), QString("1"));
}

void tst_TreeEditing::invalidatePathsReachesNestedFolders()
{
    ProjectElement *outer = add(m_project, "folder", "Outer");
    ProjectElement *inner = add(outer, "folder", "Inner");
    ProjectElement *top = add(m_project, "file", QString(), "top.c");
    ProjectElement *deep = add(inner, "file", QString(), "deep.c");
    // Folders in the tree add nothing to the path: deep.c lies in Outer and Inner but resolves to
    // the project's directory. The call also stores the path, after which the file counts as
    // resolved.
    QCOMPARE(m_system->elementPath(deep, "Debug").filePath(), dir("deep.c"));
    // Called for its side effect of resolving top.c, so that the invalidation has something to
    // undo.
    m_system->elementPath(top, "Debug");
    QVERIFY(deep->isResolved() && top->isResolved());

    // The project moves into a subdirectory; its files follow once invalidated.
    set(m_project, "Common", m_system->projectDirectoryClass->name(), "sub");
    QSignalSpy changed(m_system.get(), &ProjectSystem::projectChanged);
    m_system->invalidatePaths(m_project);
    QVERIFY(!deep->isResolved() && !top->isResolved());
    // One signal for the project and one for each of the two folders. The files are not reported
    // by themselves, so a listener has to refresh a container's files when it is named.
    QCOMPARE(changed.size(), 3);
    QList<ProjectElement *> reported;
    for (const QList<QVariant> &arguments : changed)
        reported << arguments.at(0).value<ProjectElement *>();
    QVERIFY(reported.contains(m_project));
    QVERIFY(reported.contains(outer));
    QVERIFY(reported.contains(inner));
    // The path is worked out afresh from the new project directory; "sub" does not have to exist
    // on disk for that.
    QCOMPARE(m_system->elementPath(deep, "Debug").filePath(), dir("sub/deep.c"));
}

void tst_TreeEditing::setDynamicFolderKeepsOnlyConfigurations()
{
    // writeFile answers the path written, or an empty string on failure, so a broken setup stops
    // here and does not look like an empty folder later.
    QVERIFY(!writeFile(dir("src/one.c"), "x").isEmpty());
    QVERIFY(!writeFile(dir("src/two.h"), "x").isEmpty());
    QVERIFY(!writeFile(dir("src/deeper/three.c"), "x").isEmpty());
    ProjectElement *folder = add(m_project, "folder", "Dyn");
    set(folder, "Common", "x", "kept");
    add(folder, "file", QString(), "old.c");
    add(add(folder, "folder", "OldSub"), "file", QString(), "older.c");
    // Child 0 is the "Common" configuration, so child 1 is old.c. Its record must vanish when the
    // fill destroys the file.
    m_system->setProperty(folder->children().at(1), stringClass(), "Debug", "recorded");

    m_system->setDynamicFolder(folder, "src", "*.c", true, "");
    QVERIFY(m_system->isDynamicFolder(folder));
    QVERIFY(folder->isModified());
    // What is recorded is the folder's own settings, which a cancelled dialog takes back; the
    // record of the file that went is gone with it.
    QCOMPARE(m_system->changeHistory.size(), 4);
    for (const PropertyChange &change : qAsConst(m_system->changeHistory))
        QVERIFY(change.element == folder && change.folderSetting && change.oldValue.isNull());
    QStringList outline;
    for (ProjectElement *child : folder->children()) {
        // A folder contributes just its display name. A file contributes its file name followed by
        // its display name, so "src/one.c" and "one.c" give "src/one.cone.c".
        outline << (child->isConfiguration() ? QString("config:" + child->property("x"))
                                             : QString(child->fileName() + child->displayName()));
        // What a fill creates is not open to editing, unlike the configuration, which belongs to
        // the folder itself.
        if (!child->isConfiguration())
            QVERIFY(!child->canModify());
    }
    // old.c and OldSub are gone, two.h does not match "*.c", and the subdirectory comes before the
    // file.
    QCOMPARE(outline, QStringList({"config:kept", "deeper", "src/one.cone.c"}));
    QCOMPARE(folder->children().at(1)->children().at(0)->fileName(), QString("src/deeper/three.c"));
}

void tst_TreeEditing::dynamicFolderSettingsRoundTrip()
{
    ProjectElement *folder = add(m_project, "folder", "Dyn");
    QString source, filter, exclude;
    // Starts as true so that the false checked below must have been written by
    // dynamicFolderSettings.
    bool recurse = true;
    QVERIFY(!m_system->dynamicFolderSettings(folder, source, filter, recurse, exclude));
    // Neither directory exists. The settings are stored all the same and the fill just yields no
    // children.
    m_system->setDynamicFolder(folder, "missing;also-missing", "*.c;*.h", false, "tmp*");
    QVERIFY(m_system->dynamicFolderSettings(folder, source, filter, recurse, exclude));
    QCOMPARE(source, QString("missing;also-missing"));
    QCOMPARE(filter, QString("*.c;*.h"));
    QVERIFY(!recurse);
    QCOMPARE(exclude, QString("tmp*"));
    QVERIFY(folder->children().isEmpty());

    m_system->setDynamicFolder(folder, "missing", "", true, "");
    QVERIFY(m_system->dynamicFolderSettings(folder, source, filter, recurse, exclude));
    QVERIFY(recurse);

    add(folder, "file", QString(), "kept.c");
    ProjectSystem::clearModified(folder, true);
    // Ends the dynamic state without emptying the folder: kept.c remains as an ordinary child, and
    // dropping the settings marks the folder modified.
    m_system->clearDynamicFolder(folder);
    QVERIFY(!m_system->dynamicFolderSettings(folder, source, filter, recurse, exclude));
    QVERIFY(folder->isModified());
    QCOMPARE(folder->children().size(), 1);
    // Only folders become dynamic: a project keeps its contents.
    m_system->setDynamicFolder(m_project, "missing", "", false, "");
    QVERIFY(!m_project->hasProperty(m_system->dynamicFolderSourceClass->name()));
    QVERIFY(m_project->children().contains(folder));
    QVERIFY(!m_system->dynamicFolderSettings(
            add(m_project, "file", "f"), source, filter, recurse, exclude));
}

void tst_TreeEditing::revertedFolderSettingLeavesTheModifiedFlagsAsBefore_data()
{
    QTest::addColumn<bool>("fileEditedBefore");
    QTest::newRow("saved before the dialog") << false;
    QTest::newRow("a file's setting edited before the dialog") << true;
}

// A cancelled dialog takes a folder setting back: the fill that follows makes the folder's
// contents again, and the folder and the solution are left modified only where they were
// before the dialog (else Close would ask about a change the user took back, or stop asking
// about one the user made).
void tst_TreeEditing::revertedFolderSettingLeavesTheModifiedFlagsAsBefore()
{
    QFETCH(bool, fileEditedBefore);
    QVERIFY(!writeFile(dir("src/one.c"), "x").isEmpty());
    QVERIFY(!writeFile(dir("src/deeper/two.c"), "x").isEmpty());
    ProjectElement *folder = add(m_project, "folder", "Dyn");
    m_system->setDynamicFolder(folder, "src", "*.c", true, "");
    // Looks the file up again at each use, because a fill replaces the folder's elements and a
    // pointer kept from before it would dangle.
    const auto one = [&]() -> ProjectElement * {
        for (ProjectElement *file : ProjectSystem::fileElements(folder)) {
            if (file->fileName() == QLatin1String("src/one.c"))
                return file;
        }
        return nullptr;
    };
    QVERIFY(one());
    // A file with settings of its own, which every fill hands on.
    m_system->setProperty(one(), stringClass(), "Debug", "-O1");
    // Stands for a save: from here on the "-O1" setting counts as unmodified.
    ProjectSystem::clearModified(m_solution, true);
    if (fileEditedBefore)
        m_system->setProperty(one(), stringClass(), "Debug", "-O2");
    // Keeps the records made so far older than the stamp. Otherwise the revert could also take
    // back "-O2" or the folder's first settings.
    QThread::msleep(5);
    const QDateTime opened = QDateTime::currentDateTime();

    // Only the recursion differs from the first call. The folder is filled again without the
    // subdirectory, and filled once more when the revert switches recursion back on.
    m_system->setDynamicFolder(folder, "src", "*.c", false, "");
    QVERIFY(folder->isModified());
    m_system->revertPropertyChanges(opened);
    QVERIFY(one());
    // The setting has passed through two fills by now, so both had to carry it to the new element
    // for src/one.c.
    QCOMPARE(text(one(), "Debug"), QString(fileEditedBefore ? "-O2" : "-O1"));
    QVERIFY(!folder->isModified());
    // The file's own flag has to travel with its setting: an edit made before the stamp still
    // leaves the solution modified, and without one the whole tree is unmodified.
    QCOMPARE(ProjectSystem::isModified(m_solution, true), fileEditedBefore);
}

void tst_TreeEditing::importLocalFileCopiesIntoTheProject()
{
    // A second directory outside the project, so the import really has to copy.
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString source = writeFile(outside.filePath("board.ld"), "MEMORY { }\n");
    QVERIFY(!source.isEmpty());
    // The property names the file through a macro, which is expanded first.
    MacroExpander::instance()->setGlobalMacro("OutsideDir", outside.path());
    set(m_project, "Common", stringClass()->name(), "$(OutsideDir)/board.ld");
    const QDateTime opened = QDateTime::currentDateTime();

    // Given no answers, since no box is expected; a box that did appear would show up in headings.
    BoxAnswerer answerer;
    // "Debug" has no value of its own, so the source is taken from "Common", and the new path is
    // then stored in "Debug" alone.
    m_system->importLocalFile(nullptr, m_project, stringClass(), "Debug");
    QVERIFY(answerer.headings.isEmpty());
    QFile copy(dir("board.ld"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("MEMORY { }\n"));
    // The stored path goes through the project directory macro and not the absolute directory, so
    // it stays right when the project moves.
    QCOMPARE(text(m_project, "Debug"), QString("$(ProjectDir)/board.ld"));
    QCOMPARE(m_system->changeHistory.size(), 1);
    m_system->revertPropertyChanges(opened);
    QVERIFY(text(m_project, "Debug").isNull());
    // The expander is one instance for the whole process, so the macro is emptied to keep it out
    // of the tests that follow.
    MacroExpander::instance()->setGlobalMacro("OutsideDir", QString());
}

void tst_TreeEditing::importLocalFileNamesTheSourceThatFailed()
{
    const QString missing = dir("nowhere/missing.ld");
    set(m_project, "Common", stringClass()->name(), missing);
    // Has to exist before the import call, which shows the box and waits for its answer.
    BoxAnswerer answerer({"OK"});
    m_system->importLocalFile(nullptr, m_project, stringClass(), "Debug");
    QCOMPARE(answerer.headings, QStringList({"Open Failed"}));
    QCOMPARE(answerer.messages, QStringList({"Failed to open '" + missing + "'"}));
    // A failed copy leaves the setting as it was and adds no record, so a later revert has nothing
    // to undo.
    QVERIFY(text(m_project, "Debug").isNull());
    QVERIFY(m_system->changeHistory.isEmpty());
}

void tst_TreeEditing::importLocalFileOfAFileAlreadyThere()
{
    // Copying a file onto itself would empty it; it is only pointed at.
    const QString local = writeFile(dir("local.ld"), "keep me");
    set(m_project, "Common", stringClass()->name(), local);
    BoxAnswerer answerer;
    // Source and target are the same configuration here, so the absolute path is replaced by the
    // macro form of the same file.
    m_system->importLocalFile(nullptr, m_project, stringClass(), "Common");
    QVERIFY(answerer.headings.isEmpty());
    QCOMPARE(text(m_project, "Common"), QString("$(ProjectDir)/local.ld"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

void tst_TreeEditing::importLocalFileKeepsTheExistingFileOnRequest()
{
    QTemporaryDir outside;
    const QString source = writeFile(outside.filePath("map.ld"), "new");
    QVERIFY(!writeFile(dir("map.ld"), "old").isEmpty());
    set(m_project, "Common", stringClass()->name(), source);

    // Not replaced, not imported: nothing changes.
    {
        // The answers are used in order: no to replacing the existing map.ld, then no to using it
        // as it is. The block ends this answerer before the next one is made.
        BoxAnswerer answerer({"&No", "&No"});
        m_system->importLocalFile(nullptr, m_project, stringClass(), "Debug");
        QCOMPARE(answerer.headings.size(), 2);
        QCOMPARE(answerer.headings.at(1), QString("Import file"));
        QCOMPARE(answerer.messages.at(1),
                 QString("Do you wish to import the existing local file?"));
        QVERIFY(text(m_project, "Debug").isNull());
    }
    // Not replaced, but the local file is used.
    {
        BoxAnswerer answerer({"&No", "&Yes"});
        m_system->importLocalFile(nullptr, m_project, stringClass(), "Debug");
        QCOMPARE(answerer.headings.size(), 2);
        // "Debug" now names the local map.ld, while "Common" still names the outside source.
        QCOMPARE(text(m_project, "Debug"), QString("$(ProjectDir)/map.ld"));
    }
    QFile file(dir("map.ld"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Neither round copied anything: the contents written at the start are still there after both.
    QCOMPARE(file.readAll(), QByteArray("old"));
}

// The Q_OBJECT class is declared in this source file, so its moc output has to be included below;
// without it the program would not link.
QTEST_MAIN(tst_TreeEditing)
#include "tst_treeediting.moc"
