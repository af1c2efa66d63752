/*
 * Checks how group files are read and cached. Each test writes small XML files into a fresh
 * temporary directory and loads them through a cache of its own, so nothing loaded carries over
 * from one test to the next. The cache keeps loaded files, files replaced by a newer version and
 * files found in directories apart, and the tests count these to see which object lives where.
 * Groups and entries are then looked up by name in the returned file, which stays owned by the
 * cache. A file that cannot be read gives a null pointer.
 */
#include "projecttree.h"
#include "testregistry.h"

#include "projects/macroexpander.h"
#include "projects/propertyvaluegroupfile.h"

#include "foundation/xml/xmlelement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_PropertyValueGroupFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void groupsAreMadeFromTheFile();
    void entriesWithAndWithoutFamily();
    void sameNameGivesTheSameFile();
    void touchedFileIsLoadedAgainAndOldStaysAlive();
    void emptyNameAndNoneGiveTheEmptyFile();
    void missingFileCannotBeRead();
    void damagedFiles_data();
    void damagedFiles();
    void directoryGroupsFollowInOrder();
    void preprocessorConditionsApply();

private:
    // Writes below the temporary directory, making subdirectories as needed, and returns the full
    // path for loading.
    QString write(const QString &relative, const QByteArray &content);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_PropertyValueGroupFile::init()
{
    // Assigning a new directory deletes the one of the previous test, so no cleanup() is needed.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // No library, target or sample directories unless a test makes them.
    MacroExpander::instance()->setSystemMacro("AmbrelDir", m_dir->filePath("install"));
    // Loading a group file scans below both directories, so they must be set before a test loads
    // anything.
    MacroExpander::instance()->setSystemMacro("PackagesDir", m_dir->filePath("packages"));
}

QString tst_PropertyValueGroupFile::write(const QString &relative, const QByteArray &content)
{
    return ProjectTree::writeFile(m_dir->filePath(relative), content);
}

// Only "group" elements become groups and only "groupEntry" elements become entries; other
// elements are passed over without an error.
void tst_PropertyValueGroupFile::groupsAreMadeFromTheFile()
{
    const QString path = write("groups.xml",
                               "<groups>\n"
                               "  <group name='board' group='Board Options' short='Board'"
                               " long='The board.' default='b1' page='Debugging'>\n"
                               "    <groupEntry name='b1'/><groupEntry name='b2'/>\n"
                               "    <other name='ignored'/>\n"
                               "  </group>\n"
                               "  <notagroup name='x'/>\n"
                               "  <group name='plain'/>\n"
                               "</groups>\n");
    PropertyValueGroupFileCache cache;
    PropertyValueGroupFile *file = loadPropertyValueGroupFile(&cache, path);
    QVERIFY(file);
    QCOMPARE(file->groups().size(), 2);

    PropertyValueGroupClass *board = file->findGroup("board");
    QVERIFY(board);
    QCOMPARE(board->name(), QString("board"));
    QCOMPARE(board->group(), QString("Board"));
    QCOMPARE(board->shortText(), QString("Board"));
    QCOMPARE(board->longText(), QString("The board."));
    QCOMPARE(board->defaultValue(), QString("b1"));
    // Some names are shown in another form than the file has them: the page "Debugging" reads back
    // as "Debug", and the group "Board Options" above as "Board".
    QCOMPARE(board->page(), QString("Debug"));
    QCOMPARE(board->type(), int(PropertyClass::Enumeration));
    // The entry names in file order are the choices of the enumeration.
    QCOMPARE(board->enumerations(), QStringList({"b1", "b2"}));
    QVERIFY(!board->fromDirectory());
    QVERIFY(board->findEntry("b2"));
    // An entry is handed out as its XML element, so its attributes are byte arrays and not
    // QStrings.
    QCOMPARE(board->findEntry("b2")->attribute("name"), QByteArray("b2"));
    QVERIFY(!board->findEntry("ignored"));

    // A group without a page lands on "General", which the classes show as "Code".
    PropertyValueGroupClass *plain = file->findGroup("plain");
    QVERIFY(plain);
    QCOMPARE(plain->page(), QString("Code"));
    QVERIFY(plain->enumerations().isEmpty());
    QVERIFY(!file->findGroup("x"));
}

void tst_PropertyValueGroupFile::entriesWithAndWithoutFamily()
{
    const QString path = write("family.xml",
                               "<g><group name='chip'>"
                               "<groupEntry name='A' family='F1'/><groupEntry name='B'/>"
                               "</group></g>");
    PropertyValueGroupFileCache cache;
    PropertyValueGroupFile *file = loadPropertyValueGroupFile(&cache, path);
    QVERIFY(file);
    PropertyValueGroupClass *chip = file->findGroup("chip");
    QVERIFY(chip);
    QCOMPARE(chip->enumerations(), QStringList({"A", "B"}));
    // The families run parallel to the enumerations. B has none and still gets an empty text,
    // since leaving it out would shift the texts against the names.
    QCOMPARE(chip->displayTexts(), QStringList({"F1", ""}));
}

void tst_PropertyValueGroupFile::sameNameGivesTheSameFile()
{
    const QString path = write("same.xml", "<g><group name='one'/></g>");
    PropertyValueGroupFileCache cache;
    PropertyValueGroupFile *first = loadPropertyValueGroupFile(&cache, path);
    QVERIFY(first);
    // The pointers are compared, not the contents: the second call must not parse the file again
    // into another object.
    QCOMPARE(loadPropertyValueGroupFile(&cache, path), first);
    QCOMPARE(int(cache.loaded().size()), 1);
}

// A newer modification time makes the cache load the file again. The old object moves to the
// replaced ones instead of being deleted, because classes obtained from it may still be in use.
void tst_PropertyValueGroupFile::touchedFileIsLoadedAgainAndOldStaysAlive()
{
    const QString path = write("touched.xml", "<g><group name='old'/></g>");
    PropertyValueGroupFileCache cache;
    PropertyValueGroupFile *first = loadPropertyValueGroupFile(&cache, path);
    QVERIFY(first);
    PropertyValueGroupClass *oldGroup = first->findGroup("old");
    QVERIFY(oldGroup);

    write("touched.xml", "<g><group name='new'/></g>");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The rewrite may fall into the same time step as the first version and go unnoticed. Setting
    // the time ten seconds ahead of the one remembered makes the change certain to be seen;
    // setFileTime() needs the file to be open.
    QVERIFY(file.setFileTime(first->lastModified().addSecs(10), QFileDevice::FileModificationTime));
    file.close();

    PropertyValueGroupFile *second = loadPropertyValueGroupFile(&cache, path);
    QVERIFY(second);
    QVERIFY(second != first);
    QVERIFY(second->findGroup("new"));
    QVERIFY(!second->findGroup("old"));
    // The new version takes the place of the old one, so there is still one loaded file for the
    // path.
    QCOMPARE(int(cache.loaded().size()), 1);
    QCOMPARE(int(cache.replaced().size()), 1);
    QCOMPARE(cache.replaced().front().get(), first);
    // Classes of the replaced file still work: values may point at them.
    QCOMPARE(oldGroup->name(), QString("old"));
    QCOMPARE(first->findGroup("old"), oldGroup);
    // Without another change the second object is given again, so the time in the future does not
    // cause a reload on each call.
    QCOMPARE(loadPropertyValueGroupFile(&cache, path), second);
}

// A null name, an empty one and "None" all stand for no group file. They share one object without
// groups, so callers get a valid pointer and need no special case.
void tst_PropertyValueGroupFile::emptyNameAndNoneGiveTheEmptyFile()
{
    PropertyValueGroupFileCache cache;
    PropertyValueGroupFile *empty = loadPropertyValueGroupFile(&cache, QString());
    QVERIFY(empty);
    QVERIFY(empty->groups().isEmpty());
    QVERIFY(empty->fileName().isNull());
    QCOMPARE(loadPropertyValueGroupFile(&cache, "None"), empty);
    QCOMPARE(loadPropertyValueGroupFile(&cache, ""), empty);
    // The shared empty object is not counted among the loaded files.
    QVERIFY(cache.loaded().empty());
}

void tst_PropertyValueGroupFile::missingFileCannotBeRead()
{
    const QString path = m_dir->filePath("missing.xml");
    PropertyValueGroupFile file(path);
    QVERIFY(!file.load(false));
    // The message is kept in the local 8-bit encoding and has to be converted back before it is
    // compared with the path.
    QCOMPARE(QString::fromLocal8Bit(file.errorText()), "couldn't read " + path);
    // Nothing was parsed, so there is no line to report and the number stays 0.
    QCOMPARE(file.errorLine(), 0);

    PropertyValueGroupFileCache cache;
    // The failure reaches the caller as null, and no half-loaded file is left in the cache.
    QVERIFY(!loadPropertyValueGroupFile(&cache, path));
    QVERIFY(cache.loaded().empty());
}

// Contents that are not well-formed XML, from no bytes at all to tags closed in the wrong order.
void tst_PropertyValueGroupFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("<g><group name='a'><groupEntry name=");
    QTest::newRow("unclosed") << QByteArray("<g><group name='a'>");
    // The length is given because the data starts with a zero byte. Without it the array would end
    // there and repeat the row "empty".
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<\x01>", 6);
    QTest::newRow("mismatched") << QByteArray("<g><group name='a'></g></group>");
}

void tst_PropertyValueGroupFile::damagedFiles()
{
    QFETCH(QByteArray, content);
    const QString path = write("damaged.xml", content);
    PropertyValueGroupFileCache cache;
    // Damaged content is treated like a missing file, even when a group was already begun before
    // the error.
    QVERIFY(!loadPropertyValueGroupFile(&cache, path));
    QVERIFY(cache.loaded().empty());
}

// The groups of the named file come first, followed by those from the libraries, the targets and
// the samples. The files are written in another order, so the result cannot simply be the order of
// creation.
void tst_PropertyValueGroupFile::directoryGroupsFollowInOrder()
{
    write("install/samples/s1/propertyGroups.xml", "<g><group name='sample'/></g>");
    write("install/targets/t2/propertyGroups.xml", "<g><group name='target2'/></g>");
    write("install/targets/T1/propertyGroups.xml", "<g><group name='target1'/></g>");
    // A directory without a propertyGroups.xml adds neither a group nor a kept file.
    write("install/targets/nogroups/readme.txt", "nothing here");
    write("packages/libraries/lib/propertyGroups.xml", "<g><group name='library'/></g>");
    // A damaged file in one directory must not keep the named file or the other directories from
    // loading.
    write("install/targets/broken/propertyGroups.xml", "<g><group");
    // Files of the scanned directories' parents are no group files of theirs.
    write("install/propertyGroups.xml", "<g><group name='root'/></g>");
    write("packages/propertyGroups.xml", "<g><group name='packages'/></g>");
    const QString path = write("project/groups.xml", "<g><group name='own'/></g>");

    PropertyValueGroupFileCache cache;
    PropertyValueGroupFile *file = loadPropertyValueGroupFile(&cache, path);
    QVERIFY(file);
    QStringList names;
    for (PropertyValueGroupClass *group : file->groups())
        names << group->name();
    // T1 comes before t2 although it was written later.
    QCOMPARE(names, QStringList({"own", "library", "target1", "target2", "sample"}));
    QVERIFY(!file->groups().at(0)->fromDirectory());
    QVERIFY(file->groups().at(1)->fromDirectory());
    // Every directory file is kept, also the one that failed to load.
    QCOMPARE(int(cache.directoryFiles().size()), 5);

    // Directory groups are made again for each named file; the earlier ones stay alive.
    const QString other = write("project/other.xml", "<g/>");
    PropertyValueGroupFile *second = loadPropertyValueGroupFile(&cache, other);
    QVERIFY(second);
    // The second file has no group of its own, so the four are library, target1, target2 and
    // sample. The scan keeps five more files, which makes ten.
    QCOMPARE(second->groups().size(), 4);
    QCOMPARE(int(cache.directoryFiles().size()), 10);
    QCOMPARE(file->groups().at(1)->name(), QString("library"));
}

// Conditions in the XML are evaluated while loading: the variable is not defined, so the group
// inside the "ifdef" never becomes part of the file, and the one after it is not affected.
void tst_PropertyValueGroupFile::preprocessorConditionsApply()
{
    const QString path = write("conditional.xml",
                               "<g><ifdef name='undefined_variable'><group name='hidden'/>"
                               "</ifdef><group name='shown'/></g>");
    PropertyValueGroupFileCache cache;
    PropertyValueGroupFile *file = loadPropertyValueGroupFile(&cache, path);
    QVERIFY(file);
    QCOMPARE(file->groups().size(), 1);
    QCOMPARE(file->groups().at(0)->name(), QString("shown"));
}

// The tests need no GUI, so a core application is enough. The moc output has to be included after
// the class, which is defined in this source file.
QTEST_GUILESS_MAIN(tst_PropertyValueGroupFile)
#include "tst_propertyvaluegroupfile.moc"
