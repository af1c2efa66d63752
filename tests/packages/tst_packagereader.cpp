/*
 * Feeds short XML texts to a PackageSystemPackageList and checks the records, links and sort
 * orders that reading leaves behind. The tests build their own lists and call read() one or more
 * times, with the installed flag separating descriptions of installed packages from lists of
 * offers, and then look records up by name. Several tests read twice into one list on purpose,
 * because what a later reading may overwrite depends on what an earlier one stored. The two _data
 * methods fill tables whose columns the test of the same name fetches by name. MacroExpander is a
 * shared instance that outlives a test, so a macro set in it has to be cleared again.
 */
#include "foundation/service.h"
#include "packages/packagecontentsreader.h"
#include "packages/packagesystempackagelist.h"
#include "projects/macroexpander.h"
#include "testregistry.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QTest>

namespace {

// A fixture that is not well-formed ends the whole run through qFatal instead of failing one test,
// so a null result from read() is never caused by a typing error in the XML.
QDomDocument parseXml(const QString &xml)
{
    QDomDocument document;
    QString error;
    if (!document.setContent(xml, &error))
        qFatal("bad fixture: %s", qPrintable(error));
    return document;
}

// Returns what readPackages() returns: the last record taken, or null when the text yielded none.
// The defaults are the usual full reading; check=false also takes packages made for other
// releases, and contents=false leaves the package bodies unwalked.
PackageSystemPackageInfo *read(PackageSystemPackageList &list,
                               const QString &xml,
                               bool installed,
                               bool check = true,
                               bool contents = true)
{
    return list.readPackages(parseXml(xml), installed, check, contents);
}

// The expected lists below are written in ascending name order, because keys() is expected to come
// out sorted; "[x]" stands before "hal" as the bracket has a lower code than the small letters.
QStringList linkNames(const PackageInfoSet &set)
{
    return set.keys();
}

// Records what the description reader hands to the body readers.
class RecordingContentsReader : public PackageContentsReader
{
public:
    // Logs how many groups and documents the record already holds on entry. A count of 0 on a
    // repeated reading therefore proves that the old contents were dropped before the walk.
    void readContents(PackageSystemPackageInfo &record,
                      const QDomNode &firstChild,
                      bool installed) override
    {
        calls << QStringLiteral("contents %1 %2 %3 groups=%4")
                         .arg(record.name,
                              firstChild.nodeName(),
                              installed ? QStringLiteral("installed") : QStringLiteral("offered"))
                         .arg(record.documentationGroups.size() + record.documents.size());
        // Leaves one entry in the record, so a later step can tell a record that kept its contents
        // (size 1) from one that was emptied before a new walk (groups=0).
        record.documentationGroups.insert(QStringLiteral("ZZ"), QStringLiteral("row"));
    }
    // The name attribute of the node identifies which history element the reader chose, as the
    // fixtures give each version another number.
    void readReleaseNotes(PackageSystemPackageInfo &record, const QDomNode &firstChild) override
    {
        calls << QStringLiteral("notes %1 %2")
                         .arg(record.name, firstChild.toElement().attribute("name"));
    }
    // Holds both kinds of call in the order they came, so a comparison also checks that order.
    // Tests clear it between readings.
    QStringList calls;
};

} // namespace

class tst_PackageReader : public QObject
{
    Q_OBJECT

private slots:
    void compatibility_data();
    void compatibility();
    void derivedTexts_data();
    void derivedTexts();
    void recordFileAndLastTaken();
    void firstReadingKeepsDescriptiveAttributes();
    void dependenciesLinkBothWaysWithMacros();
    void dependentsByWildcardAndType();
    void largeHostileListStaysBounded();
    void unknownNamesStayUnlinkedUntilNamedAgain();
    void replacementLinks();
    void installedFilesStayInsideTheirDirectory();
    void bodyReadersGetTheRightNodes();
};

// The value is a family code, a colon and a release range. The rows only fit a running family of 8
// and a release of 4.52: "8:4.00-" is taken, "8:4.60-" is not, and "4.52 only" still passes the
// check.
void tst_PackageReader::compatibility_data()
{
    QTest::addColumn<QString>("versions");
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("range");

    QTest::newRow("none") << "" << true << true << "";
    QTest::newRow("family code only") << "8" << true << true << "";
    QTest::newRow("another family") << "7" << true << false << "";
    QTest::newRow("another family, unchecked") << "7" << false << true << "";
    QTest::newRow("range that holds the release") << "8:4.00-" << true << true << "4.00 or later";
    QTest::newRow("range that excludes it") << "8:4.60-" << true << false << "";
    QTest::newRow("excluding range, unchecked") << "8:4.60-" << false << true << "4.60 or later";
    // The empty piece before the colon is dropped, so "4.60-" moves into the place of the code and
    // no range is left. The package is taken and its range stays empty.
    QTest::newRow("code lost: the range is no code") << ":4.60-" << true << true << "";
    // A code that is not a number does not count as another family, but the range after it still
    // decides: 4.60 or later refuses the package here, while 4.00 to 4.52 in the next row lets it
    // in.
    QTest::newRow("code no number, range checked") << "x:4.60-" << true << false << "";
    QTest::newRow("code no number, range kept") << "x:4.00-4.52" << true << true << "4.00 to 4.52";
    // Of the pieces "8", "" and "4.52" the empty one is skipped, which leaves "4.52" as the range.
    QTest::newRow("empty pieces dropped") << "8::4.52" << true << true << "4.52 only";
}

// The "none" row still writes the attribute, with an empty value, so it covers an empty
// kqb_versions and not an absent one.
void tst_PackageReader::compatibility()
{
    QFETCH(QString, versions);
    QFETCH(bool, check);
    QFETCH(bool, taken);
    QFETCH(QString, range);

    PackageSystemPackageList list;
    const PackageSystemPackageInfo *record = read(
            list,
            QStringLiteral(
                    "<list><package name=\"p\" version=\"1.00\" kqb_versions=\"%1\"/></list>")
                    .arg(versions),
            false,
            check);
    QCOMPARE(record != nullptr, taken);
    // A refused package must leave no record at all, not just a null return value.
    QCOMPARE(list.count(), taken ? 1 : 0);
    // Rows that are refused have no record to ask, so their range column is left empty and is not
    // compared.
    if (record)
        QCOMPARE(record->supportedReleases.toString(), range);
}

// The type column holds the number the reader stores: 0 for cpu, 1 for board, 2 for library and 5
// for a name it does not know. Rows without a type attribute check that the type is derived from
// the other attributes.
void tst_PackageReader::derivedTexts_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");

    QTest::newRow("cpu from its family")
            << "cpu_manufacturer='Acme' cpu_family='M4'" << 0 << "Acme M4 CPU Support Package"
            << "This package contains project templates and system files for the <b>Acme "
               "M4</b>.";
    // The name already ends in "Board", so the title adds only "Support Package" and does not say
    // "Board Board".
    QTest::newRow("board ending in Board")
            << "board_manufacturer='Acme' board_name='Discovery Board'" << 1
            << "Acme Discovery Board Support Package"
            << "This package contains project templates, system files and example programs "
               "for the <b>Acme Discovery Board</b>.";
    // A board name decides for type 1 even though a cpu attribute is present, and the missing
    // board maker is filled from cpu_manufacturer.
    QTest::newRow("board maker from the cpu maker")
            << "cpu_manufacturer='Acme' board_name='Eval Kit'" << 1
            << "Acme Eval Kit Board Support Package"
            << "This package contains project templates, system files and example programs "
               "for the <b>Acme Eval Kit</b>.";
    // The ending is compared without regard to case and not as a whole word: "Keyboard" ends in
    // "board", so no further "Board" is added.
    QTest::newRow("board ending in lower-case board")
            << "type='board' board_manufacturer='A' board_name='Keyboard'" << 1
            << "A Keyboard Support Package"
            << "This package contains project templates, system files and example programs "
               "for the <b>A Keyboard</b>.";
    QTest::newRow("library keeps empty texts") << "type='library' cpu_name='X'" << 2 << ""
                                               << "";
    // "Board" with a capital is not "board". The explicit but unknown type also stops the
    // derivation from board_name, so both texts stay empty.
    QTest::newRow("type names are exact") << "type='Board' board_name='B'" << 5 << ""
                                          << "";
    QTest::newRow("own texts kept")
            << "type='cpu' title='T' description='&lt;i&gt;D&lt;/i&gt;'" << 0 << "T"
            << "<i>D</i>";
    // The XML parser has already turned the entities into plain characters. The title keeps them
    // plain, while the description is HTML and needs them escaped again, or the name would be read
    // as a tag.
    QTest::newRow("names are escaped in the description")
            << "board_manufacturer='A&amp;B' board_name='&lt;script&gt;'" << 1
            << "A&B <script> Board Support Package"
            << "This package contains project templates, system files and example programs "
               "for the <b>A&amp;B &lt;script&gt;</b>.";
}

void tst_PackageReader::derivedTexts()
{
    QFETCH(QString, attributes);
    QFETCH(int, type);
    QFETCH(QString, title);
    QFETCH(QString, description);

    PackageSystemPackageList list;
    // The package element is itself the document root here, so this also covers a description
    // without any enclosing element.
    const PackageSystemPackageInfo *record
            = read(list, QStringLiteral("<package name='p' %1/>").arg(attributes), true);
    QVERIFY(record);
    QCOMPARE(record->type, type);
    QCOMPARE(record->title, title);
    QCOMPARE(record->description, description);
}

// Four elements yield two records: the one with an empty name and the one for family 7 are
// skipped. The return value must then be b, the last one taken, and not the last one in the text.
void tst_PackageReader::recordFileAndLastTaken()
{
    PackageSystemPackageList list;
    const PackageSystemPackageInfo *last
            = read(list,
                   "<x><package name='a' filetype='QVARCHIVE' keywords='one;;two;' md5='abc'"
                   " installation_directory='$(AmbrelDir)/t' version='1.02b'/>"
                   "<package name='b' version='2.00'/>"
                   "<package name='' version='3.00'/>"
                   "<package name='c' kqb_versions='7'/></x>",
                   true);
    QVERIFY(last);
    QCOMPARE(last->name, QStringLiteral("b"));
    const PackageSystemPackageInfo *a = list.findPackage(QStringLiteral("a"));
    // The file name is the package name, a dot and the filetype attribute; without that attribute
    // the ending is qvPackage, as b shows below.
    QCOMPARE(a->fileName, QStringLiteral("a.QVARCHIVE"));
    QVERIFY(a->isArchive);
    // "one;;two;" has an empty piece in the middle and one at the end, and neither becomes a
    // keyword.
    QCOMPARE(a->keywords, (QStringList{"one", "two"}));
    QCOMPARE(a->md5, QStringLiteral("abc"));
    // The macro is stored as written and is not expanded during reading.
    QCOMPARE(a->installationDirectory, QStringLiteral("$(AmbrelDir)/t"));
    QCOMPARE(a->installedVersion.toString(), QStringLiteral("1.02b"));
    // One reading fills only one of the two versions: installed=true sets installedVersion and
    // leaves availableVersion null.
    QVERIFY(a->availableVersion.isNull());
    const PackageSystemPackageInfo *b = list.findPackage(QStringLiteral("b"));
    QCOMPARE(b->fileName, QStringLiteral("b.qvPackage"));
    QVERIFY(!b->isArchive);
    QCOMPARE(list.count(), 2);
}

// The installed description is read first and the offer second. Title and author stay as first
// read, whereas the offer's version goes into a field of its own beside the installed one.
void tst_PackageReader::firstReadingKeepsDescriptiveAttributes()
{
    PackageSystemPackageList list;
    read(list,
         "<package name='p' title='Old' author='Ann' version='1.00' md5='m1'"
         " kqb_versions='8:4.00-'/>",
         true);
    read(list,
         "<list><package name='p' title='New' author='Bob' version='2.00'/>"
         "<package name='q' title='Q' version='1.00' md5='m2'/></list>",
         false);
    const PackageSystemPackageInfo *p = list.findPackage(QStringLiteral("p"));
    QCOMPARE(p->title, QStringLiteral("Old"));
    QCOMPARE(p->author, QStringLiteral("Ann"));
    QCOMPARE(p->installedVersion.toString(), QStringLiteral("1.00"));
    QCOMPARE(p->availableVersion.toString(), QStringLiteral("2.00"));
    // The list's element has no range: it clears the installed one; its empty md5 does not.
    QVERIFY(p->supportedReleases.from.isNull() && p->supportedReleases.to.isNull());
    QCOMPARE(p->md5, QStringLiteral("m1"));
    QVERIFY(list.findPackage(QStringLiteral("q"))->installedVersion.isNull());
}

void tst_PackageReader::dependenciesLinkBothWaysWithMacros()
{
    MacroExpander *expander = MacroExpander::instance();
    expander->setSystemMacro(QStringLiteral("CoreName"), QStringLiteral("core"));
    PackageSystemPackageList list;
    read(list,
         "<x><package name='core'/><package name='lib'/>"
         "<package name='app' dependencies='$(CoreName);lib;lib;missing'/></x>",
         true);
    // Cleared before the checks, because a failing QCOMPARE returns at once and would leave the
    // macro set for later tests. The links were made during the reading and no longer need it.
    expander->setSystemMacro(QStringLiteral("CoreName"), QString());
    const PackageSystemPackageInfo *app = list.findPackage(QStringLiteral("app"));
    // "lib" is named twice but linked once, and "missing" has no record, so it gives no link.
    QCOMPARE(linkNames(app->dependencies), (QStringList{"core", "lib"}));
    QCOMPARE(linkNames(list.findPackage(QStringLiteral("core"))->dependents), QStringList{"app"});
    QCOMPARE(linkNames(list.findPackage(QStringLiteral("lib"))->dependents), QStringList{"app"});
}

// Links are made only after all packages of the text are recorded: rtos must reach hal, which
// comes after it.
void tst_PackageReader::dependentsByWildcardAndType()
{
    PackageSystemPackageList list;
    read(list,
         "<x><package name='stm-a' type='board' board_name='A'/>"
         "<package name='stm-b' type='cpu'/>"
         "<package name='nxp-c' type='board' board_name='C'/>"
         "<package name='[x]' type='board' board_name='D'/>"
         "<package name='rtos' type='library' dependents='*' dependent_types='board'/>"
         "<package name='hal' type='board' board_name='H' dependents='stm-?;nxp-c'"
         " dependent_types='cpu'/>"
         "<package name='fmt' type='library' dependents='[x]*'/></x>",
         true);
    // "*" with a type filter: every other board package.
    QCOMPARE(linkNames(list.findPackage(QStringLiteral("rtos"))->dependents),
             (QStringList{"[x]", "hal", "nxp-c", "stm-a"}));
    // A link made from the dependents attribute also has to appear in the other record's
    // dependencies.
    QVERIFY(list.findPackage(QStringLiteral("stm-a"))->dependencies.contains("rtos"));
    QVERIFY(!list.findPackage(QStringLiteral("stm-b"))->dependencies.contains("rtos"));
    // A pattern is filtered by type, a plain name is not.
    QCOMPARE(linkNames(list.findPackage(QStringLiteral("hal"))->dependents),
             (QStringList{"nxp-c", "stm-b"}));
    // Brackets are plain characters in a pattern.
    QCOMPARE(linkNames(list.findPackage(QStringLiteral("fmt"))->dependents), QStringList{"[x]"});
}

void tst_PackageReader::largeHostileListStaysBounded()
{
    // Thousands of untitled packages in falling name order, each naming a pattern: every
    // record lands first in both orders, and every pattern looks at every record.
    QString xml = QStringLiteral(
            "<list><package name='cpu1' type='cpu' title='Core'/>"
            "<package name='first' type='library' dependents='*' dependent_types='cpu'/>");
    // Without a limit, 3000 patterns looking at some 3000 records each would make about nine
    // million comparisons. The "q*" patterns match nothing, so they cost time but add no links.
    const int count = 3000;
    // Padding to five digits makes text order equal number order, so counting down from p03000 to
    // p00001 really gives falling names.
    for (int i = count; i > 0; --i)
        xml += QStringLiteral("<package name='p%1' type='library' dependents='q*'/>")
                       .arg(i, 5, 10, QLatin1Char('0'));
    xml += QStringLiteral("<package name='last' type='library' dependents='*;cpu1'/></list>");

    PackageSystemPackageList list;
    QCOMPARE(read(list, xml, false)->name, QStringLiteral("last"));
    // The three extra records are cpu1, first and last.
    QCOMPARE(list.count(), count + 3);
    const QVector<PackageSystemPackageInfo *> byName = list.byName();
    // Strictly rising names prove the order and also that no name is there twice.
    for (int i = 1; i < byName.size(); ++i)
        QVERIFY(byName.at(i - 1)->name < byName.at(i)->name);
    QCOMPARE(list.byTitle().size(), count + 3);
    // Libraries get no derived title, so "Core" is the only title that is not empty and sorts
    // behind all the others.
    QCOMPARE(list.byTitle().last()->name, QStringLiteral("cpu1"));
    QVERIFY(!list.findPackage(QStringLiteral("p00001"))->uniqueTitle);
    QVERIFY(list.findPackage(QStringLiteral("cpu1"))->uniqueTitle);

    // The wildcard entries early in the list are resolved; once the patterns have looked at
    // too many records the later ones are ignored, while plain names are still linked.
    QCOMPARE(linkNames(list.findPackage(QStringLiteral("first"))->dependents), QStringList{"cpu1"});
    // Had the "*" of the last package been followed, it would have linked every other record, as
    // it has no type filter. Only the plain name cpu1 is left.
    QCOMPARE(linkNames(list.findPackage(QStringLiteral("last"))->dependents), QStringList{"cpu1"});
    QCOMPARE(linkNames(list.findPackage(QStringLiteral("cpu1"))->dependencies),
             (QStringList{"first", "last"}));
}

// A reading links the names it finds at that time. When lib arrives later in a text of its own,
// app is not looked at again, and it stays unlinked until a reading names lib once more.
void tst_PackageReader::unknownNamesStayUnlinkedUntilNamedAgain()
{
    PackageSystemPackageList list;
    read(list, "<package name='app' version='1.00' dependencies='lib'/>", true);
    read(list, "<package name='lib' version='1.00'/>", true);
    QVERIFY(list.findPackage(QStringLiteral("app"))->dependencies.isEmpty());
    QVERIFY(list.missingPackages().isEmpty());

    read(list,
         "<list><package name='app' version='1.00' dependencies='lib'/>"
         "<package name='lib' version='1.00'/></list>",
         false);
    QCOMPARE(linkNames(list.findPackage(QStringLiteral("app"))->dependencies), QStringList{"lib"});
    QVERIFY(list.missingPackages().isEmpty()); // lib is installed
}

// Names without a record, here "gone", are dropped from both sets. Only replaces makes a link
// back: legacy is merely uninstalled and so has an empty replacedBy, while old is in both lists.
void tst_PackageReader::replacementLinks()
{
    PackageSystemPackageList list;
    read(list,
         "<x><package name='old'/><package name='legacy'/>"
         "<package name='new' replaces='old;gone' uninstalls='legacy;old;gone'/></x>",
         true);
    const PackageSystemPackageInfo *added = list.findPackage(QStringLiteral("new"));
    QCOMPARE(linkNames(added->replaces), QStringList{"old"});
    QCOMPARE(linkNames(list.findPackage(QStringLiteral("old"))->replacedBy), QStringList{"new"});
    QCOMPARE(linkNames(added->uninstalls), (QStringList{"legacy", "old"}));
    QVERIFY(list.findPackage(QStringLiteral("legacy"))->replacedBy.isEmpty());
}

void tst_PackageReader::installedFilesStayInsideTheirDirectory()
{
    PackageSystemPackageList list;
    read(list,
         "<package name='p'><files>"
         "<installed_file file_name='doc/a.txt' crc32='0x1A2b3C4d'/>"
         "<installed_file file_name='b.h' crc32='ff'/>"
         "<installed_file file_name='b.h' crc32='0x10'/>"
         "<installed_file file_name='../outside' crc32='1'/>"
         "<installed_file file_name='/etc/passwd' crc32='1'/>"
         "<installed_file file_name='a\\..\\..\\x' crc32='1'/>"
         "<installed_file file_name='c:/windows' crc32='1'/>"
         "<installed_file file_name='' crc32='1'/>"
         "</files></package>",
         true);
    const PackageSystemPackageInfo *p = list.findPackage(QStringLiteral("p"));
    // The five refused names are a step to the parent, an absolute path, the same parent steps
    // written with backslashes, a drive letter and an empty name.
    QCOMPARE(p->installedFiles.keys(), (QStringList{"b.h", "doc/a.txt"}));
    QCOMPARE(p->installedFiles.value(QStringLiteral("doc/a.txt")), 0x1A2B3C4Du);
    // The file is listed twice and the later entry wins, so 0x10 replaces ff. Checksums are read
    // as hexadecimal with or without the 0x prefix.
    QCOMPARE(p->installedFiles.value(QStringLiteral("b.h")), 0x10u);

    // An offered package's list entry records no files.
    read(list, "<package name='q'><installed_file file_name='x' crc32='1'/></package>", false);
    QVERIFY(list.findPackage(QStringLiteral("q"))->installedFiles.isEmpty());
}

void tst_PackageReader::bodyReadersGetTheRightNodes()
{
    RecordingContentsReader reader;
    // Declared after the reader, so it is destroyed before the reader it points to.
    Service<PackageContentsReader>::Registration registration(&reader);
    PackageSystemPackageList list;
    read(list,
         "<package name='p' version='1.00'><documentation/>"
         "<group><history><version name='2'/></history></group>"
         "<history><version name='3'/></history></package>",
         true);
    // The release notes are read before the contents. They come from the first history in document
    // order, the one nested in the group (version 2), while the contents reader gets the first
    // child of the package itself.
    QCOMPARE(reader.calls,
             (QStringList{"notes p 2", "contents p documentation installed groups=0"}));

    // The offer of an installed package keeps its contents; a new offer is walked.
    reader.calls.clear();
    read(list,
         "<list><package name='p' version='2.00'><link/></package>"
         "<package name='q' version='1.00'><file/></package></list>",
         false);
    QCOMPARE(reader.calls, QStringList{"contents q file offered groups=0"});
    // The single group is the ZZ entry left by the first walk, which shows that the offer did not
    // empty the record.
    QCOMPARE(list.findPackage(QStringLiteral("p"))->documentationGroups.size(), 1);

    // Without readContents the body is not walked, and a new walk starts empty.
    reader.calls.clear();
    read(list, "<package name='q' version='1.00'><file/></package>", true, true, false);
    QVERIFY(reader.calls.isEmpty());
    read(list, "<package name='q' version='1.00'><file/></package>", true);
    QCOMPARE(reader.calls, QStringList{"contents q file installed groups=0"});
}

// The guiless main creates only a core application, so these tests need no display. The moc file
// has to be included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_PackageReader)
#include "tst_packagereader.moc"
