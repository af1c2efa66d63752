// What following an address means, for the addresses that pages, feeds and the user hand the
// main window: commands, generated and help pages, solutions, files and external addresses,
// and the refusals of outside addresses that are too long, of an unknown kind or name files
// outside the allowed folders.
#include "testregistry.h"

#include "foundation/directories.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/linkrouter.h"
#include "testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using Kind = LinkRouter::Kind;
using Origin = LinkRouter::Origin;
// Lets the two enums travel in a QVariant, which test data columns and QFETCH need. The macro has
// to stand outside any namespace and before the first use of the types there.
Q_DECLARE_METATYPE(LinkRouter::Kind)
Q_DECLARE_METATYPE(LinkRouter::Origin)

class tst_LinkRouter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other tests, which rely on the folders and the router it
    // sets up.
    void initTestCase();
    void routes_data();
    void routes();
    void aPageRunsOnlyCommandsThatOpenAWindowOrADialog();
    void pageOrigin_data();
    void pageOrigin();
    void externalFilePackages();
    void symbolicLinkOutOfAllowedFolder();
    void history();
    void textSizeSteps();

private:
    // One folder for the whole run, removed with the test object along with all that the tests
    // create in it.
    QTemporaryDir m_dir;
    // Stands for the installation and is on the router's list of allowed folders.
    QString m_install;
    // Lies beside the installation and is on no list, so pages may not reach into it.
    QString m_outside;
    // Shared by the tests and set up once; a test that changed its folders would affect those
    // after it.
    LinkRouter m_router;
};

void tst_LinkRouter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_install = m_dir.path() + QStringLiteral("/install");
    m_outside = m_dir.path() + QStringLiteral("/outside");
    // mkpath() also creates the folders above, so the installation folder itself exists after
    // this.
    QVERIFY(QDir().mkpath(m_install + QStringLiteral("/html")));
    QVERIFY(QDir().mkpath(m_outside));
    // A sibling whose path begins with the installation's. It really exists, so a refusal cannot
    // be put down to a missing folder.
    QVERIFY(QDir().mkpath(m_install + QStringLiteral("-other/html")));
    // This member is the test's temporary folder. The free function installDirectory() used
    // further down is another thing: the installation of the running program, which pageOrigin()
    // goes by.
    m_router.installDirectory = m_install;
    // The environment's own documentation lies under the installation of the test program.
    if (installDirectory().isEmpty())
        setApplicationPaths(QCoreApplication::applicationFilePath(), 1);
    // Unknown folders (empty, relative: the working folder holds the test's files) allow
    // nothing.
    m_router.allowedFolders
            = QStringList{m_install, QString(), QStringLiteral("."), QStringLiteral("packages")};
}

// Each row gives an address, who hands it over, and the kind and target expected. The files named
// are not created, so these rows are decided by the address and the folders. In rows that expect a
// refusal the target is left empty and is not compared.
void tst_LinkRouter::routes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<Origin>("origin");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("target");

    // Placeholders for the two folders; routes() puts the real paths in, both in the address and
    // in the target.
    const QString in = QStringLiteral("@IN@");
    const QString out = QStringLiteral("@OUT@");
    // The typed parameters turn the literals into QString and keep the order of the columns, as a
    // value of another type than its column's stops the test.
    auto row = [](const char *name,
                  const QString &address,
                  Origin origin,
                  Kind kind,
                  const QString &target) {
        QTest::newRow(name) << address << origin << kind << target;
    };
    row("install package",
        "aw://install-package/abc",
        Origin::OwnPage,
        Kind::InstallPackage,
        "abc");
    // The name is what follows the last slash, so "abc/" leaves an empty one. The kind stays the
    // same.
    row("install package, trailing slash: empty name",
        "aw://install-package/abc/",
        Origin::OwnPage,
        Kind::InstallPackage,
        "");
    row("manage packages", "aw://manage-packages", Origin::OwnPage, Kind::ManagePackages, "");
    row("update packages", "aw://update-packages", Origin::OwnPage, Kind::UpdatePackages, "");
    row("update package", "aw://update-package/xyz", Origin::OwnPage, Kind::UpdatePackage, "xyz");
    row("other aw host opens a file in the installation",
        "aw://" + in + "/html/a.c",
        Origin::OwnPage,
        Kind::OpenFile,
        in + "/html/a.c");
    // The same form as the row before; the folder alone decides.
    row("other aw host outside the folders",
        "aw:///etc/passwd",
        Origin::OwnPage,
        Kind::Refused,
        "");
    row("action with slashes in the name",
        "action://Open/ Sol\\ution",
        Origin::OwnPage,
        Kind::ActivateAction,
        "Open Solution");
    // As a web view hands them on: the host in lower case, a blank written "%20".
    row("command in other letters",
        "action://about",
        Origin::OwnPage,
        Kind::ActivateAction,
        "About");
    // "%20" is decoded and letter case ignored when the command is looked up. The target is the
    // table's own spelling, "Find In Files", not the one in the address.
    row("command with encoded blanks",
        "action://find%20in%20FILES",
        Origin::OwnPage,
        Kind::ActivateAction,
        "Find In Files");
    // With three slashes the host is empty, and the name is found in the path.
    row("command named in the path",
        "action:///Windows List",
        Origin::OwnPage,
        Kind::ActivateAction,
        "Windows List");
    // The lookup that ignores case comes together with the check: "exit" is held to be the same
    // command as "Exit" and refused like it.
    row("a page may not end the program in other letters",
        "action://exit",
        Origin::OwnPage,
        Kind::Refused,
        "");
    row("a page may not end the program", "action://Exit", Origin::OwnPage, Kind::Refused, "");
    row("a page may not build", "action://Build Solution", Origin::OwnPage, Kind::Refused, "");
    // A page the environment did not write (a downloaded package's page, a feed item, a web
    // page) shows and opens what an own page may, and runs no command at all.
    row("another page may not show About", "action://About", Origin::OtherPage, Kind::Refused, "");
    // Options is open to an own page, so the refusal comes from the origin and not from the
    // command.
    row("another page may not open the options in other letters",
        "action://options",
        Origin::OtherPage,
        Kind::Refused,
        "");
    row("another page may not start a new project",
        "action://New%20Project",
        Origin::OtherPage,
        Kind::Refused,
        "");
    // The first row of this table has the same address from an own page, where it is followed.
    row("another page may not install packages",
        "aw://install-package/abc",
        Origin::OtherPage,
        Kind::Refused,
        "");
    // The package commands, too, are recognised in other letters. Otherwise this address would be
    // taken for a path.
    row("another page may not manage packages",
        "aw://Manage-Packages",
        Origin::OtherPage,
        Kind::Refused,
        "");
    // Opening files depends on the folder, not on which page asks, so this gives the same result
    // as from an own page.
    row("another page opens a file of the installation",
        "aw://" + in + "/html/a.c",
        Origin::OtherPage,
        Kind::OpenFile,
        in + "/html/a.c");
    row("another page shows a page of the installation",
        in + "/html/home.htm",
        Origin::OtherPage,
        Kind::InternalPage,
        in + "/html/home.htm");
    row("the user's own link runs any command",
        "action://Exit",
        Origin::User,
        Kind::ActivateAction,
        "Exit");
    row("project relative to the installation",
        "project://examples/a.qvProject",
        Origin::OwnPage,
        Kind::OpenProject,
        in + "/examples/a.qvProject");
    // The trailing slash is taken off here, while the https address below keeps its own.
    row("external redirect without its trailing slash",
        "external-redirect://support/",
        Origin::OwnPage,
        Kind::ExternalRedirect,
        "support");
    row("http goes out",
        "http://example.org/a.htm",
        Origin::OwnPage,
        Kind::External,
        "http://example.org/a.htm");
    row("https goes out",
        "https://example.org/",
        Origin::OwnPage,
        Kind::External,
        "https://example.org/");
    // A pdf is handed to the outside as a path, unlike the htm and txt pages, which the window
    // shows itself.
    row("a pdf in the installation goes out",
        in + "/html/manual.pdf",
        Origin::OwnPage,
        Kind::External,
        in + "/html/manual.pdf");
    // The folder is checked for a pdf as well, so being handed outside does not get it past the
    // refusal.
    row("a pdf outside the folders", out + "/x.pdf", Origin::OwnPage, Kind::Refused, "");
    // For generated, help and search pages the target is the whole address with its scheme.
    row("generated page",
        "dynamic://packages",
        Origin::OwnPage,
        Kind::InternalPage,
        "dynamic://packages");
    row("help page", "help://index", Origin::OwnPage, Kind::InternalPage, "help://index");
    row("search page", "search://word", Origin::OwnPage, Kind::InternalPage, "search://word");
    // The fragment stays in the target, so it must be left aside when the ending is looked at: the
    // page counts as htm, not as "htm#top".
    row("local help page with a fragment",
        in + "/html/home.htm#top",
        Origin::OwnPage,
        Kind::InternalPage,
        in + "/html/home.htm#top");
    row("local txt page",
        in + "/html/notes.txt",
        Origin::OwnPage,
        Kind::InternalPage,
        in + "/html/notes.txt");
    // The endings of pages are compared with their case, those of solutions without it, as the row
    // with ".VEZ" shows.
    row("upper-case HTM is no page: a file",
        in + "/html/A.HTM",
        Origin::OwnPage,
        Kind::OpenFile,
        in + "/html/A.HTM");
    // The ending does not make this a page: the scheme is looked at, and ftp is none that the
    // router follows.
    row("html of another scheme goes out",
        "ftp://example.org/a.html",
        Origin::OwnPage,
        Kind::Refused,
        "");
    // The "C:" is taken as a drive letter and not as a scheme of one letter, which would be
    // refused as an unknown kind.
    row("a solution with a drive letter",
        "C:/work/a.qvProject",
        Origin::OwnPage,
        Kind::OpenSolution,
        "C:/work/a.qvProject");
    row("a solution with an upper-case extension",
        out + "/b.VEZ",
        Origin::OwnPage,
        Kind::OpenSolution,
        out + "/b.VEZ");
    // An empty address has a kind of its own. It is not a refusal, so no message is asked for.
    row("empty address", "", Origin::OwnPage, Kind::Nothing, "");
    // Outside input.
    row("unknown kind", "javascript:alert(1)", Origin::OwnPage, Kind::Refused, "");
    // The user's origin lifts the limits on commands and folders, but not the need for a known
    // scheme.
    row("unknown kind from the user too", "foo://bar/x.c", Origin::User, Kind::Refused, "");
    row("over-long address",
        "http://example.org/" + QString(LinkRouter::maximumLength, QLatin1Char('a')),
        Origin::User,
        Kind::Refused,
        "");
    // QChar() is the character U+0000. It is added as a QString piece, because a plain literal
    // would end at the NUL and lose the "c".
    row("NUL inside",
        QStringLiteral("http://a/b") + QChar() + "c",
        Origin::OwnPage,
        Kind::Refused,
        "");
    row("file page outside the folders",
        "file://" + out + "/a.htm",
        Origin::OwnPage,
        Kind::Refused,
        "");
    // From install/html the two steps up lead to the folder above the installation, and so to
    // "outside/a.htm". The text still begins with the installation's path, so the path must be
    // resolved before it is compared.
    row("local page climbing out of the installation",
        in + "/html/../../outside/a.htm",
        Origin::OwnPage,
        Kind::Refused,
        "");
    row("local file outside the folders", out + "/a.c", Origin::OwnPage, Kind::Refused, "");
    // A folder beside the installation whose name begins with the installation's is not inside
    // it, whether it exists or not.
    row("page in a sibling folder sharing the prefix",
        in + "-other/a.htm",
        Origin::OwnPage,
        Kind::Refused,
        "");
    // Here the folder exists, made in initTestCase().
    row("file in a sibling folder sharing the prefix",
        in + "-other/html/a.c",
        Origin::OwnPage,
        Kind::Refused,
        "");
    // Here the sibling, the installation's path followed by "2", does not exist. A path that
    // cannot be looked up on disk must be judged just as strictly.
    row("file page in a missing sibling folder sharing the prefix",
        "file://" + in + "2/a.htm",
        Origin::OwnPage,
        Kind::Refused,
        "");
    row("external file in a sibling folder sharing the prefix",
        "external-file:" + in + "-other/a.doc",
        Origin::OwnPage,
        Kind::Refused,
        "");
    // The allowed folders include "." and a relative name. If those were resolved against the
    // working folder, this file would be let in.
    row("relative file from a page", "a.c", Origin::OwnPage, Kind::Refused, "");
    row("external file outside the folders",
        "external-file:" + out + "/a.doc",
        Origin::OwnPage,
        Kind::Refused,
        "");
    // The query is cut off the target; what it may carry besides is covered by
    // externalFilePackages().
    row("external file in the installation",
        "external-file:" + in + "/a.doc?x=1",
        Origin::OwnPage,
        Kind::ExternalFile,
        in + "/a.doc");
    // The same folder is refused to an own page above; for the user's own addresses it is not
    // checked.
    row("the user's own page anywhere",
        out + "/a.html",
        Origin::User,
        Kind::InternalPage,
        out + "/a.html");
    row("the user's own file anywhere", out + "/a.c", Origin::User, Kind::OpenFile, out + "/a.c");
}

void tst_LinkRouter::routes()
{
    QFETCH(QString, address);
    QFETCH(Origin, origin);
    QFETCH(Kind, kind);
    QFETCH(QString, target);
    // Both texts are filled in before the router sees the address, so it works on real absolute
    // paths.
    address.replace(QStringLiteral("@IN@"), m_install).replace(QStringLiteral("@OUT@"), m_outside);
    target.replace(QStringLiteral("@IN@"), m_install).replace(QStringLiteral("@OUT@"), m_outside);

    const LinkRouter::Route route = m_router.route(address, origin);
    QCOMPARE(route.kind, kind);
    // A refusal has to explain itself, so its message must not be empty. For every other kind the
    // target is compared exactly.
    if (kind == Kind::Refused)
        QVERIFY(!route.message.isEmpty());
    else
        QCOMPARE(route.target, target);
}

// Every command of the window's action table: a page's link runs only those that show a
// window or a dialog, in which the user decides; the user's own link runs any.
void tst_LinkRouter::aPageRunsOnlyCommandsThatOpenAWindowOrADialog()
{
    // Kept by hand, not read from the program. A command added to the action table is expected to
    // be refused to pages until it is entered here, so opening it to them takes a deliberate
    // change.
    const QStringList windowsAndDialogs{
            "About",         "Dashboard",        "Find In Files", "Go To Symbol",
            "Help Contents", "Install Packages", "Keyboard Map",  "Manage Packages",
            "New File",      "New Project",      "Open File",     "Open Solution",
            "Options",       "Pending Changes",  "Quick Open",    "Update Packages",
            "View Packages", "Web Browser",      "Windows List",
    };
    // Reads the window's description from the source tree, whose path is set when the test is
    // built.
    QFile file(QStringLiteral(PROJECT_SOURCE_DIR "/src/mainwindow/mainwindow.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument description;
    QVERIFY(description.setContent(&file));
    const QDomElement definition
            = description.documentElement().firstChildElement(QStringLiteral("define_actions"));
    QStringList errors;
    // The program's own reader is used, so the names tested are the ones the window gets. A row it
    // cannot read fails the test through the error list.
    const QList<ActionTable::Row> rows = ActionTable::readRows(definition, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    // Guards against an empty or cut-off table, for which the loop below would pass with little or
    // nothing checked.
    QVERIFY(rows.size() > 100);
    for (const ActionTable::Row &row : rows) {
        const QString address = QStringLiteral("action://") + row.name;
        const LinkRouter::Route route = m_router.route(address, Origin::OwnPage);
        // A name outside the list must be refused; being merely unknown to the test is no excuse.
        const Kind wanted
                = windowsAndDialogs.contains(row.name) ? Kind::ActivateAction : Kind::Refused;
        // Passes the command's name as the message, as a failure in the loop would otherwise not
        // tell which row it was.
        QVERIFY2(route.kind == wanted, qPrintable(row.name));
        QCOMPARE(m_router.route(address, Origin::User).kind, Kind::ActivateAction);
    }
}

void tst_LinkRouter::pageOrigin_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<Origin>("origin");
    // Uses the running program's installation, since pageOrigin() is static and knows nothing of
    // the router's folders. The names in the rows are made up; no page is created.
    const QString html = installDirectory() + QStringLiteral("/html");
    QTest::newRow("generated package page") << "dynamic://packages/x" << Origin::OwnPage;
    QTest::newRow("help index") << "help://index" << Origin::OwnPage;
    QTest::newRow("installed help page") << html + "/home.htm#top" << Origin::OwnPage;
    // The file address of an installed page must give the same answer as its plain path.
    QTest::newRow("installed help page as file address")
            << QUrl::fromLocalFile(html + "/home.htm").toString() << Origin::OwnPage;
    // This path ends up inside the installation but outside its html folder. That is not enough:
    // just pages under html count as the program's own.
    QTest::newRow("climbing out of the help") << html + "/../x.htm" << Origin::OtherPage;
    // Lies in the test's temporary folder, outside the program's html folder, as a downloaded
    // package's page would.
    QTest::newRow("a package's page")
            << m_dir.path() + "/packages/p/index.htm" << Origin::OtherPage;
    QTest::newRow("a web page") << "https://example.org/" << Origin::OtherPage;
    QTest::newRow("a page in other letters") << "HTTP://example.org/" << Origin::OtherPage;
}

void tst_LinkRouter::pageOrigin()
{
    QFETCH(QString, page);
    QFETCH(Origin, origin);
    QCOMPARE(LinkRouter::pageOrigin(page), origin);
}

void tst_LinkRouter::externalFilePackages()
{
    // The query has an empty part between the two ampersands, an unrelated "x=1", an empty entry
    // between two semicolons and the same key twice. The empty parts are dropped and the second
    // list is added to the first, which gives one, two, three in that order.
    const LinkRouter::Route route = m_router.route(
            "external-file:" + m_install
                    + "/a.doc?x=1&&package_dependencies=one;;two&package_dependencies=three",
            Origin::OwnPage);
    QCOMPARE(route.kind, Kind::ExternalFile);
    QCOMPARE(route.packages, QStringList({"one", "two", "three"}));
    QCOMPARE(m_router.route("external-file:" + m_install + "/a.doc", Origin::OwnPage).packages,
             QStringList());
}

void tst_LinkRouter::symbolicLinkOutOfAllowedFolder()
{
    const QString secret = m_outside + QStringLiteral("/secret.htm");
    QFile file(secret);
    // Opening the file for writing creates it. It has to exist so that the link leads somewhere
    // and can be resolved.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString link = m_install + QStringLiteral("/html/link.htm");
    QVERIFY(QFile::link(secret, link));
    // The link's own path lies in the allowed folder, so comparing paths as text would let it
    // through. The refusal shows that the link is followed first.
    QCOMPARE(m_router.route(link, Origin::OwnPage).kind, Kind::Refused);
    // The folder limit does not apply to the user's own addresses, so the same link is shown as a
    // page.
    QCOMPARE(m_router.route(link, Origin::User).kind, Kind::InternalPage);
}

void tst_LinkRouter::history()
{
    BrowserHistory history;
    // The back list has the latest page first. The first visit adds nothing, having no page to
    // leave; the second adds "/a.htm", the third puts "/b.htm" before it.
    history.visit("/a.htm", "file");
    history.visit("/b.htm", "file");
    history.visit("/a.htm", "file");
    QCOMPARE(history.back, QStringList({"/b.htm", "/a.htm"}));
    QVERIFY(history.forward.isEmpty());

    // Help and search pages become current but push nothing; the same address pushes
    // nothing either.
    history.visit("help://x", "help");
    history.visit("search://y", "search");
    QCOMPARE(history.current, QStringLiteral("search://y"));
    QCOMPARE(history.back.size(), 2);
    history.visit("/a.htm", "file");
    history.visit("/a.htm", "file");
    QCOMPARE(history.back, QStringList({"search://y", "/b.htm", "/a.htm"}));

    // Back, then forward, returns to the page left with the back history as before.
    const QStringList before = history.back;
    // Takes the first entry of the back list as current and puts the page left on the forward
    // list.
    QVERIFY(history.goBack());
    QCOMPARE(history.current, QStringLiteral("search://y"));
    QCOMPARE(history.forward, QStringList({"/a.htm"}));
    QVERIFY(history.goForward());
    QCOMPARE(history.current, QStringLiteral("/a.htm"));
    QCOMPARE(history.back, before);
    QVERIFY(history.forward.isEmpty());
    // With nothing ahead the step is refused by returning false.
    QVERIFY(!history.goForward());

    // A new page after going back empties the forward history.
    QVERIFY(history.goBack());
    history.visit("dynamic://packages", "dynamic");
    QVERIFY(history.forward.isEmpty());
    QCOMPARE(history.back.first(), QStringLiteral("search://y"));

    history.clear();
    QVERIFY(history.current.isEmpty() && history.back.isEmpty() && history.forward.isEmpty());
    QVERIFY(!history.goBack());
    // clear() emptied the current address too, so this counts as a first visit again and adds
    // nothing to the back list.
    history.visit("/c.htm", "file");
    QVERIFY(history.back.isEmpty());
}

// The sizes run from 0 to 4 and wrap round at both ends: the step after 4 is 0 and the one before
// 0 is 4.
void tst_LinkRouter::textSizeSteps()
{
    QCOMPARE(nextTextSize(4), 0);
    QCOMPARE(previousTextSize(0), 4);
    QCOMPARE(nextTextSize(2), 3);
    QCOMPARE(previousTextSize(2), 1);
}

// Routing needs no widgets, so a QCoreApplication is enough. There has to be one, as
// initTestCase() may ask it for the program's path.
QTEST_GUILESS_MAIN(tst_LinkRouter)
#include "tst_linkrouter.moc"
