/*
 * Checks how a package description is picked out of an archive, refused, written to disk and
 * searched, and how macros in its links are expanded. A test that needs an archive builds it with
 * DescriptionFixture in a temporary folder, loads it through PackageArchive and
 * PackageDescriptionFile, and compares the resulting DOM or the saved bytes. Errors reach the
 * checks as text through thrownBy, so the wording of a message is tested and not just the throw.
 * The last two tests work on a QDomDocument alone.
 */
#include "foundation/archive/packagearchive.h"
#include "foundation/hexception.h"
#include "packages/packagedescriptionfile.h"
#include "projects/macroexpander.h"
#include "testdeadlines.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The message of the HException the call throws, or a text that says none came.
QByteArray thrownBy(const std::function<void()> &call)
{
    // HException alone is caught; an exception of another type passes through to the caller.
    try {
        call();
    } catch (const HException &e) {
        return e.message;
    }
    // Words rather than an empty text, so that a call which wrongly succeeds is readable in the
    // failed comparison.
    return "<nothing thrown>";
}

// Owns the folder that holds a test's files. Declare it before the PackageArchive objects that
// read from it: locals are destroyed in reverse order, so the archives go before the folder is
// deleted.
class DescriptionFixture
{
public:
    // Joins the names without creating anything, so the result may name a file that does not exist
    // yet.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // An archive of the members, in this order, each given as name and content.
    QString makeArchive(const QList<QPair<QString, QByteArray>> &members)
    {
        // The count goes up once per archive and also numbers its member files: the second archive
        // is p2.qvPackage, made from member2-1, member2-2 and so on.
        const QString archivePath = path(QStringLiteral("p%1.qvPackage").arg(++m_count));
        PackageArchive archive;
        int n = 0;
        for (const auto &member : members) {
            const QString file = path(QStringLiteral("member%1-%2").arg(m_count).arg(++n));
            // QFAIL would not do here, since it returns without a value and this function returns
            // a QString.
            if (!writeBytes(file, member.second))
                qFatal("cannot write a fixture");
            // The name inside the archive is given apart from the file on disk, so a member name
            // with a slash, such as docs/readme_package.txt, needs no folder here.
            archive.addFile(file, member.first);
        }
        archive.save(archivePath);
        return archivePath;
    }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

// Gives an empty result for a well-formed file and the complaint otherwise, so comparing with an
// empty QByteArray prints the reason on failure. If xmllint cannot be started, waitForFinished
// returns false and the result is the "did not finish" text.
QByteArray xmllint(const QString &file)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    if (!lint.waitForFinished(childDeadlineMs))
        return "xmllint did not finish";
    return lint.exitCode() == 0 ? QByteArray() : lint.readAllStandardError();
}

} // namespace

class tst_PackageDescriptionFile : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheFirstDescriptionMember();
    void archiveWithoutDescriptionLoadsNothing();
    void malformedMemberNamesItsPlace();
    void hostileMembersFailClearly();
    void saveRefusesToOverwrite();
    void saveReplacesWholeInTheDeclaredEncoding_data();
    void saveReplacesWholeInTheDeclaredEncoding();
    void findsDescendantsAndFollowingSiblings();
    void expandsMacrosInLinks();
};

void tst_PackageDescriptionFile::loadsTheFirstDescriptionMember()
{
    DescriptionFixture fixture;
    PackageArchive archive(fixture.makeArchive(
            {{"docs/readme_package.txt", "text"},
             {"b_package.xml", "<root><package name='b'/><package name='b2'/></root>"},
             {"a_package.xml", "<package name='a'/>"}}));
    PackageDescriptionFile description;
    description.load(archive);
    QCOMPARE(description.packageElement().attribute("name"), QStringLiteral("b"));

    // Another load marks the element stale.
    description.load(archive, archive.findFile(QStringLiteral("a_package.xml")));
    QCOMPARE(description.packageElement().attribute("name"), QStringLiteral("a"));
    QCOMPARE(description.document().documentElement().tagName(), QStringLiteral("package"));
}

void tst_PackageDescriptionFile::archiveWithoutDescriptionLoadsNothing()
{
    DescriptionFixture fixture;
    PackageArchive archive(fixture.makeArchive({{"lib/a.h", "int a;"}}));
    PackageDescriptionFile description;
    // Finding no description is not an error: load() returns without throwing and leaves nothing
    // behind.
    description.load(archive);
    QVERIFY(description.document().isNull() || description.document().documentElement().isNull());
    QVERIFY(description.packageElement().isNull());
}

void tst_PackageDescriptionFile::malformedMemberNamesItsPlace()
{
    DescriptionFixture fixture;
    PackageArchive archive(fixture.makeArchive(
            {{"good_package.xml", "<package name='good'/>"},
             {"bad_package.xml", "<package name='bad'>\n  <file></files>\n</package>"}}));
    PackageDescriptionFile description;
    // Loads good_package.xml, the first match, so that the last check of this test means
    // something: on an unused object the package element would be null anyway.
    description.load(archive);
    const QByteArray message = thrownBy([&] {
        description.load(archive, archive.findFile(QStringLiteral("bad_package.xml")));
    });
    // The groups are the parser's reason, the column and the line. The wrong closing tag stands on
    // the second line of the member.
    const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("^cannot load package description file: "
                                                "bad_package\\.xml - (.+) (\\d+):(\\d+)$"))
                      .match(QString::fromLocal8Bit(message));
    QVERIFY2(match.hasMatch(), message.constData());
    QVERIFY(!match.captured(1).isEmpty());
    QCOMPARE(match.captured(3).toInt(), 2); // the line; the column comes first
    QVERIFY(match.captured(2).toInt() > 0);
    // Nothing of the failed load is left.
    QVERIFY(description.packageElement().isNull());
}

void tst_PackageDescriptionFile::hostileMembersFailClearly()
{
    DescriptionFixture fixture;
    // Well-formed and 100000 levels deep, so the refusal has to come from the depth limit and not
    // from a syntax error. It has no line break, which is why the expected position ends in ":1".
    const QByteArray deep = "<package name='deep'>" + QByteArray("<group>").repeated(100000)
                            + QByteArray("</group>").repeated(100000) + "</package>";
    // The entity b would grow to just 4 x 10 = 40 characters, so the refusal is for declaring
    // entities at all, not for the size they reach.
    const QByteArray bomb = "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                            "<package name='&b;'/>";
    // The value alone fills the limit and the markup around it adds 37 bytes, so the member is
    // just over maximumSize.
    const QByteArray huge = "<package name='huge' description='"
                            + QByteArray(int(PackageDescriptionFile::maximumSize), 'x') + "'/>";
    PackageArchive archive(fixture.makeArchive(
            {{"deep_package.xml", deep}, {"bomb_package.xml", bomb}, {"huge_package.xml", huge}}));
    PackageDescriptionFile description;
    // The three loads share one description object, so a refused member must not hinder the next
    // load.
    const auto load = [&](const char *member) {
        return thrownBy(
                [&] { description.load(archive, archive.findFile(QString::fromLatin1(member))); });
    };
    QVERIFY(QString::fromLatin1(load("deep_package.xml"))
                    .contains(QRegularExpression(QStringLiteral(
                            "^cannot load package description file: deep_package\\.xml - "
                            "elements nest deeper than 256 levels \\d+:1$"))));
    QVERIFY(load("bomb_package.xml").contains("the document declares entities"));
    QVERIFY(load("huge_package.xml").contains("huge_package.xml - the member is larger than"));
}

void tst_PackageDescriptionFile::saveRefusesToOverwrite()
{
    DescriptionFixture fixture;
    PackageArchive archive(fixture.makeArchive({{"a_package.xml", "<package name='a'/>"}}));
    PackageDescriptionFile description;
    description.load(archive);

    const QString target = fixture.path(QStringLiteral("installed/a_package.xml"));
    description.save(target, false); // makes the missing folder
    QVERIFY(readBytes(target).contains("<package name=\"a\"/>"));
    // Other content than save() writes, so that a refused save can be told from one that wrote the
    // same bytes again.
    QVERIFY(writeBytes(target, "user's copy"));
    QCOMPARE(thrownBy([&] { description.save(target, false); }),
             "cannot overwrite package description file " + target.toLocal8Bit());
    QCOMPARE(readBytes(target), QByteArray("user's copy"));

    // A read-only copy is replaced when asked.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
    // An ordinary user cannot open a read-only file for writing on Unix, so a save that just
    // opened the target would fail here.
    description.save(target, true);
    QVERIFY(readBytes(target).contains("<package name=\"a\"/>"));

    // A folder that cannot be made: nothing written, and the reason given.
    QVERIFY(writeBytes(fixture.path(QStringLiteral("plain-file")), "x"));
    // Overwriting is allowed in this call, so the error cannot come from the overwrite check.
    const QString impossible = fixture.path(QStringLiteral("plain-file/a_package.xml"));
    QCOMPARE(thrownBy([&] { description.save(impossible, true); }),
             "cannot write package description file " + impossible.toLocal8Bit());
}

void tst_PackageDescriptionFile::saveReplacesWholeInTheDeclaredEncoding_data()
{
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArray>("encodedTitle");

    // The accented letter takes two bytes in UTF-8 and one in Latin-1, so the title is 11 bytes
    // long in the first two rows and 10 in the last.
    const QString title = QStringLiteral("Caf\u00e9 Board");
    QTest::newRow("no declaration: UTF-8") << QByteArray() << title.toUtf8();
    QTest::newRow("UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
                           << title.toUtf8();
    QTest::newRow("Latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n")
                             << title.toLatin1();
}

void tst_PackageDescriptionFile::saveReplacesWholeInTheDeclaredEncoding()
{
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, encodedTitle);

    DescriptionFixture fixture;
    PackageArchive archive(
            fixture.makeArchive({{"c_package.xml",
                                  declaration + "<package name='c' title='" + encodedTitle
                                          + "'><files><installed_file file_name='a'/></files>"
                                            "</package>"}}));
    PackageDescriptionFile description;
    description.load(archive);
    // The decoded title is the same in the three rows, whatever bytes the member held.
    QCOMPARE(description.packageElement().attribute("title"), QStringLiteral("Caf\u00e9 Board"));

    const QString target = fixture.path(QStringLiteral("c_package.xml"));
    description.save(target, true);
    const QByteArray saved = readBytes(target);
    // The member used single quotes and the saved text has double ones, so the searched text is
    // built anew around the row's bytes.
    QVERIFY2(saved.contains("title=\"" + encodedTitle + "\""), saved.constData());
    QVERIFY(saved.contains("\n  <files>\n    <installed_file"));
    // A second parser reads the file by its own declaration. A Latin-1 title saved under a UTF-8
    // declaration would be an invalid byte sequence and show up here.
    QCOMPARE(xmllint(target), QByteArray());

    // Read back as a description it gives the same title.
    PackageArchive again(fixture.makeArchive({{"c_package.xml", saved}}));
    description.load(again);
    QCOMPARE(description.packageElement().attribute("title"), QStringLiteral("Caf\u00e9 Board"));
}

void tst_PackageDescriptionFile::findsDescendantsAndFollowingSiblings()
{
    QDomDocument document;
    // One file element lies before the start node, two lie below it at different depths and one
    // lies in its next sibling.
    QVERIFY(document.setContent(
            QStringLiteral("<r><before><file name='x'/></before>"
                           "<start><file name='a'/><group><file name='b'/></group></start>"
                           "<next><file name='c'/></next></r>")));
    const QDomNode start = document.elementsByTagName("start").item(0);
    QDomNode found;
    // A null value leaves the attribute's content open, so the first file in document order below
    // start is found.
    QVERIFY(findDescendantNode(start, "file", "name", QString(), &found));
    QCOMPARE(found.toElement().attribute("name"), QStringLiteral("a"));
    QCOMPARE(findDescendantNode(start, "file", "name", "b").toElement().attribute("name"),
             QStringLiteral("b"));
    QCOMPARE(findDescendantNode(start, "file", "name", "c").toElement().attribute("name"),
             QStringLiteral("c"));
    // The start node itself can be the match.
    QCOMPARE(findDescendantNode(start, "start").nodeName(), QStringLiteral("start"));
    // Nothing before the start node, nothing above its level.
    QVERIFY(!findDescendantNode(start, "file", "name", "x", &found));
    QVERIFY(found.isNull());
    QVERIFY(findDescendantNode(start.firstChild(), "r").isNull());
    QVERIFY(findDescendantNode(QDomNode(), "file").isNull());
}

void tst_PackageDescriptionFile::expandsMacrosInLinks()
{
    MacroExpander *expander = MacroExpander::instance();
    expander->setSystemMacro(QStringLiteral("DocsDir"), QStringLiteral("/opt/docs"));
    expander->setGlobalMacro(QStringLiteral("Board"), QStringLiteral("eval"));
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral(
            "<r><a href='$(DocsDir)/before.htm'/>"
            "<p><a href='$(DocsDir)/$(Board).htm'>x</a><b href='$(DocsDir)'/></p>"
            "<div><div><a href='plain.htm'/><a href='$(Unknown)/u.htm'/></div></div></r>")));
    // Starts at the p element, so the link before it keeps its macro, while the links in p and in
    // the div after it are covered.
    expandLinkMacros(document.documentElement().firstChild().nextSibling());
    // The expander is shared by the whole process. The macros are emptied before the checks,
    // because a failed QCOMPARE leaves the method at once and would skip a later reset.
    expander->setSystemMacro(QStringLiteral("DocsDir"), QString());
    expander->setGlobalMacro(QStringLiteral("Board"), QString());

    const QDomNodeList links = document.elementsByTagName("a");
    QCOMPARE(links.item(0).toElement().attribute("href"), QStringLiteral("$(DocsDir)/before.htm"));
    QCOMPARE(links.item(1).toElement().attribute("href"), QStringLiteral("/opt/docs/eval.htm"));
    QCOMPARE(links.item(2).toElement().attribute("href"), QStringLiteral("plain.htm"));
    // An href on an element other than a is left as it was.
    QCOMPARE(document.elementsByTagName("b").item(0).toElement().attribute("href"),
             QStringLiteral("$(DocsDir)"));
}

// Needs no GUI application. The .moc include after it is required because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_PackageDescriptionFile)
#include "tst_packagedescriptionfile.moc"
