/*
 * Checks the built help from two sides: the contents tree and search results the help system makes
 * from it, and the raw pages parsed straight from the html folder. init builds a fresh help system
 * and contents window around a stub main window for each test, and cleanup takes them down in
 * reverse. The link and key tests compare what readPage extracts with the folder's files and with
 * keys read from the source tree. The last test runs the built indexer program on small pages
 * written to a temporary folder and looks at its exit code, its error text and the old index file.
 */
#include "testpaths.h"
#include "testregistry.h"

#include "compat/q3listview.h"
#include "foundation/service.h"
#include "output/historymanager.h"
#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpsystem.h"
#include "packages/packagesmainwindow.h"
#include "testdeadlines.h"
#include "widgets/mainwindowinterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

namespace ShippedHelpTesting {

// The help the build lays out in its html/ folder, as an installation holds it.
QString htmlFolder()
{
    // The macro is a string literal joined at compile time. The tests compare links with this
    // folder as plain text, so its spelling has to match the one the help system puts in its link
    // addresses.
    return QStringLiteral(PROJECT_BINARY_DIR "/html");
}

// The guide's pages in reading order, as the contents list them below the home page.
const QStringList guidePages{"start.htm",
                             "window.htm",
                             "explorer.htm",
                             "editor.htm",
                             "finding.htm",
                             "output.htm",
                             "terminal.htm",
                             "keys.htm",
                             "solutions.htm",
                             "building.htm",
                             "debugging.htm",
                             "sourcecontrol.htm",
                             "settings.htm"};

// One object stands in for both interfaces, so init can register the same pointer with both
// services.
class ShippedHelpMainWindow : public NullMainWindowInterface, public NullPackagesMainWindow
{
};

// What a shipped page holds that the checks need: its ids, its links and its keys.
struct PageFacts
{
    // Empty when the page was read to its end without trouble. Otherwise it holds the file error
    // or the parser's message with its line.
    QString error;
    QString title;
    QSet<QString> ids;
    // The href and src values exactly as written, not resolved against the page's folder.
    QStringList links;
    QStringList keys;
};

// Failure is reported through the error field rather than by failing the test, and whatever was
// gathered before the fault stays in the result. A caller that cares about well-formedness must
// look at error itself.
PageFacts readPage(const QString &path)
{
    PageFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        facts.error = file.errorString();
        return facts;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        // A parse error also makes atEnd true, so a malformed page ends the loop instead of
        // hanging it.
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // The attributes are taken before the text is read below, because readElementText moves
        // the reader on to the element's end tag.
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(QStringLiteral("id")))
            facts.ids.insert(attributes.value(QStringLiteral("id")).toString());
        for (const char *name : {"href", "src"}) {
            if (attributes.hasAttribute(QLatin1String(name)))
                facts.links << attributes.value(QLatin1String(name)).toString();
        }
        // Child elements are allowed in a kbd and their text is joined into the key. In a title
        // they are not: readElementText then raises an error, which ends up in facts.error.
        if (reader.name() == QLatin1String("kbd"))
            facts.keys << reader.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (reader.name() == QLatin1String("title"))
            facts.title = reader.readElementText();
    }
    if (reader.hasError())
        facts.error
                = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    return facts;
}

// The keys the environment starts with: the main window's actions and the editors' map.
QSet<QString> environmentKeys()
{
    // Both files feed one set, so a key counts as known whichever file defines it.
    QSet<QString> keys;
    const QString root = QStringLiteral(PROJECT_SOURCE_DIR "/src");
    const QStringList files{root + "/mainwindow/mainwindow.xml", root + "/editors/keyboard.xml"};
    for (const QString &name : files) {
        QFile file(name);
        // The QVERIFY macros return without a value and so cannot be used in a function that
        // returns a set. qFatal ends the run instead.
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(name));
        QXmlStreamReader reader(&file);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            // Keys come in two shapes: a key attribute on an action element, or the text of a key
            // or alt element. An action without the attribute adds nothing.
            if (reader.name() == QLatin1String("action")
                && reader.attributes().hasAttribute(QStringLiteral("key")))
                keys.insert(reader.attributes().value(QStringLiteral("key")).toString());
            else if (reader.name() == QLatin1String("key") || reader.name() == QLatin1String("alt"))
                keys.insert(reader.readElementText().trimmed());
        }
        if (reader.hasError())
            qFatal("%s: %s", qPrintable(name), qPrintable(reader.errorString()));
    }
    return keys;
}

// Counts the given item, the siblings after it and everything below them; null gives 0. A home
// entry over two pages with three sections each gives 1 + (1 + 3) + (1 + 3) = 9.
int countEntries(Q3ListViewItem *first)
{
    int count = 0;
    for (Q3ListViewItem *item = first; item; item = item->nextSibling())
        count += 1 + countEntries(item->firstChild());
    return count;
}

// Replaces an existing file. A short write counts as failure just as a failed open does.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Bare file names sorted by name, without the folder, so callers put htmlFolder() in front before
// opening one.
QStringList shippedPages()
{
    return QDir(htmlFolder()).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

} // namespace ShippedHelpTesting

using namespace ShippedHelpTesting;

// The environment's own help as the build ships it: its index read back by the help system,
// its links, and the keys it names.
class tst_ShippedHelp : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so no search
    // result carries over from one row to the next. Both registrations come before the help
    // objects are made and outlast them.
    void init()
    {
        m_main = std::make_unique<ShippedHelpMainWindow>();
        m_registration = std::make_unique<Service<MainWindowInterface>::Registration>(m_main.get());
        m_registrationPackages
                = std::make_unique<Service<PackagesMainWindow>::Registration>(m_main.get());
        m_register = std::make_unique<HistoryManager>(QStringLiteral("Package Files"), 1);
        m_help = std::make_unique<HelpSystem>();
        m_window = std::make_unique<HelpContentsWindow>(m_register.get());
        // The window and the list of help files are both handed over before initialize is called.
        m_help->setContentsWindow(m_window.get());
        m_help->helpFiles = HelpSystem::findHelpFiles(htmlFolder());
        m_help->initialize();
    }
    // Undoes init in exactly the opposite order: the window goes before the history manager it was
    // given, and the registrations go before the main window they point to.
    void cleanup()
    {
        m_window.reset();
        m_help.reset();
        m_register.reset();
        m_registrationPackages.reset();
        m_registration.reset();
        m_main.reset();
    }

    // The home page heads the contents, the guide's pages below it in reading order, and each
    // page's sections below the page, each leading to its heading.
    void contentsAreTheGuide()
    {
        QCOMPARE(m_help->helpFiles, QStringList(htmlFolder() + "/home.htm"));
        // The window is never shown here, so isVisible would be false in any case. isVisibleTo
        // tells whether the notice would appear if the window were shown.
        QVERIFY(!m_window->noHelpNotice()->isVisibleTo(m_window.get()));
        // The cast gives null for an empty list as well as for an item of another type, so the
        // next check covers both.
        auto *home = dynamic_cast<ContentsListViewItem *>(m_window->contentsList()->firstChild());
        QVERIFY(home);
        QCOMPARE(home->text(0), QStringLiteral("KORVEL Quillbay Help"));
        QCOMPARE(home->linkAddress(true), htmlFolder() + "/home.htm");
        QVERIFY(!home->nextSibling());
        QStringList pages;
        // Gathers the topic ids of home, pages and sections for the uniqueness check at the end.
        QSet<int> topics{home->topicId};
        for (Q3ListViewItem *item = home->firstChild(); item; item = item->nextSibling()) {
            auto *page = static_cast<ContentsListViewItem *>(item);
            const QString file = QFileInfo(page->linkAddress(true)).fileName();
            pages << file;
            const PageFacts facts = readPage(page->linkAddress(true));
            QCOMPARE(page->text(0), facts.title);
            QVERIFY(page->firstChild());
            for (Q3ListViewItem *child = page->firstChild(); child; child = child->nextSibling()) {
                auto *section = static_cast<ContentsListViewItem *>(child);
                const QString link = section->linkAddress(true);
                QVERIFY2(link.startsWith(htmlFolder() + "/" + file + "#"), qPrintable(link));
                // Everything after the first # is the anchor: a link ending in
                // debugging.htm#breakpoints gives breakpoints, which must be an id in the page as
                // parsed from disk.
                QVERIFY2(facts.ids.contains(link.section('#', 1)), qPrintable(link));
                QVERIFY(!section->text(0).isEmpty());
                QCOMPARE(ContentsListViewItem::pageItem(section), page);
                topics.insert(section->topicId);
            }
            topics.insert(page->topicId);
        }
        // The comparison covers order and length, so a missing, extra or swapped page fails it.
        QCOMPARE(pages, guidePages);
        // The set drops duplicates, so its size falls below the number of entries as soon as two
        // share an id. Nine entries with one shared pair would give 8.
        QVERIFY(!topics.contains(0));
        // Every entry has a topic of its own, so the search can name it.
        QCOMPARE(topics.size(), countEntries(m_window->contentsList()->firstChild()));
    }

    // Words find the page about them first, and the section that holds them among the rest.
    void wordsFindTheirPages_data()
    {
        // The page column is the file the first result must belong to. The section column is an id
        // on that page that must turn up somewhere in the results.
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("section");
        QTest::newRow("breakpoint") << "breakpoint"
                                    << "debugging.htm"
                                    << "breakpoints";
        QTest::newRow("gdb") << "gdb"
                             << "debugging.htm"
                             << "starting";
        QTest::newRow("program arguments") << "arguments"
                                           << "debugging.htm"
                                           << "starting";
        QTest::newRow("call stack") << "call stack"
                                    << "debugging.htm"
                                    << "callstack";
        QTest::newRow("pending changes") << "Pending changes"
                                         << "sourcecontrol.htm"
                                         << "pending";
        QTest::newRow("perspective") << "perspectives"
                                     << "window.htm"
                                     << "perspectives";
        QTest::newRow("crash reporter") << "crash reporter"
                                        << "settings.htm"
                                        << "crashes";
        QTest::newRow("template") << "Static Library"
                                  << "start.htm"
                                  << "newproject";
        QTest::newRow("build log") << "build log"
                                   << "building.htm"
                                   << "log";
        QTest::newRow("configuration") << "Release"
                                       << "solutions.htm"
                                       << "configurations";
        QTest::newRow("part of a file name") << "qvSession"
                                             << "settings.htm"
                                             << "sessions";
    }
    void wordsFindTheirPages()
    {
        QFETCH(QString, words);
        QFETCH(QString, page);
        QFETCH(QString, section);
        m_window->search(words);
        QStringList links;
        for (Q3ListViewItem *row = m_window->resultsList()->firstChild(); row;
             row = row->nextSibling())
            links << row->text(1);
        // This has to come before links.first(), which needs a list that is not empty.
        QVERIFY2(!links.isEmpty(), qPrintable(words));
        const QString pagePath = htmlFolder() + "/" + page;
        // The anchor is cut off before comparing, so the first result may be the page itself or
        // one of its sections. The next check wants the exact section link but accepts it at any
        // position.
        QVERIFY2(links.first().section('#', 0, 0) == pagePath, qPrintable(links.join('\n')));
        QVERIFY2(links.contains(pagePath + "#" + section), qPrintable(links.join('\n')));
    }

    // Every link of every shipped page leads to a shipped page, and every anchor to an id of
    // it; every page is well-formed and reached from the home page.
    void linksResolve()
    {
        // All pages are read before any link is checked, since a link may point to a page that
        // comes later in the order.
        QMap<QString, PageFacts> pages;
        for (const QString &name : shippedPages())
            pages.insert(name, readPage(htmlFolder() + "/" + name));
        QVERIFY(pages.contains("home.htm"));
        // Problems are collected and shown together at the end, so one run lists them all instead
        // of stopping at the first.
        QStringList broken;
        // The home page is the starting point and needs no link to it.
        QSet<QString> reached{"home.htm"};
        for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
            if (!page->error.isEmpty())
                broken << page.key() + ": " + page->error;
            for (const QString &link : page->links) {
                // The link window.htm#x splits into window.htm and x. A bare #x has an empty file
                // part, so the target becomes the page that holds the link.
                const QString file = link.section('#', 0, 0);
                const QString anchor = link.section('#', 1);
                const QString target = file.isEmpty() ? page.key() : file;
                // A colon marks a scheme such as http: or mailto:, and a slash a path out of the
                // flat folder. Both are ruled out before the target is looked up on disk.
                if (link.contains(':') || target.contains('/')) {
                    broken << page.key() + ": " + link + " leads outside the help";
                    continue;
                }
                if (!QFileInfo::exists(htmlFolder() + "/" + target)) {
                    broken << page.key() + ": " + link + " names no shipped file";
                    continue;
                }
                // Files that are not pages, such as images, only have to exist. They have no ids
                // to check an anchor against and stay out of the reached set.
                if (!target.endsWith(".htm")) {
                    if (!anchor.isEmpty())
                        broken << page.key() + ": " + link + " has an anchor in no page";
                    continue;
                }
                reached.insert(target);
                if (!anchor.isEmpty() && !pages.value(target).ids.contains(anchor))
                    broken << page.key() + ": " + link + " names no heading of " + target;
            }
        }
        for (const QString &name : pages.keys()) {
            if (!reached.contains(name))
                broken << name + ": no page links to it";
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    }

    // The keys the guide names are keys the environment has.
    void keysAreTheEnvironments()
    {
        const QSet<QString> keys = environmentKeys();
        // These two known keys, one a single key and one a two-step chord, guard against a set
        // that came out empty or incomplete because the source files are laid out differently than
        // expected.
        QVERIFY(keys.contains("F7"));
        QVERIFY(keys.contains("Ctrl+K, Ctrl+C"));
        QStringList unknown;
        // Without this count the test would pass with nothing checked if no kbd element were
        // found.
        int named = 0;
        for (const QString &name : shippedPages()) {
            for (const QString &key : readPage(htmlFolder() + "/" + name).keys) {
                ++named;
                // The match is on exact text, so a page must spell a key as the source files do,
                // down to the comma and space in Ctrl+K, Ctrl+C.
                if (!keys.contains(key))
                    unknown << name + ": " + key;
            }
        }
        QVERIFY(named > 0);
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join('\n')));
    }

    // A page the indexer cannot take stops the build with the file and what is wrong, and the
    // index that was there is left as it was.
    void indexerRefusesBrokenPages_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("message");
        const QByteArray head = "<html><head><title>Wiring</title></head><body>";
        QTest::newRow("not well-formed") << head + "<p>open</body></html>"
                                         << "page.htm:1:";
        QTest::newRow("section without an id") << head + "<h2>Part</h2></body></html>"
                                               << "page.htm:1: a section heading (h2) needs an "
                                                  "id to link to";
        QTest::newRow("an id twice") << head + "<h2 id='a'>A</h2>\n<h2 id='a'>B</h2></body></html>"
                                     << "page.htm:2: the id \"a\" is used twice";
        QTest::newRow("no title") << QByteArray("<html><body><p>x</p></body></html>")
                                  << "page.htm: the page has no title";
        // A null array, unlike an empty one, tells the test not to write the page at all.
        QTest::newRow("no page") << QByteArray() << "page.htm: cannot be read";
    }
    void indexerRefusesBrokenPages()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString home = dir.filePath("home.htm");
        const QString pagePath = dir.filePath("page.htm");
        const QString index = dir.filePath("home.bin");
        QVERIFY(writeFile(home, "<html><head><title>Home</title></head><body/></html>"));
        if (!page.isNull())
            QVERIFY(writeFile(pagePath, page));
        // Known bytes stand where the index goes, so any write by the indexer would show in the
        // last comparison.
        QVERIFY(writeFile(index, "the index before"));
        QProcess indexer;
        // The index path comes first in the arguments, followed by the pages with the home page at
        // their head.
        indexer.start(QStringLiteral(PROJECT_BINARY_DIR "/src/packages/help/indexer/helpindexer"),
                      {index, home, pagePath});
        QVERIFY(indexer.waitForFinished(childDeadlineMs));
        // The exit code means something only after a normal exit, so a crash is ruled out before
        // the code is compared.
        QCOMPARE(indexer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(indexer.exitCode(), 1);
        const QString error = QString::fromUtf8(indexer.readAllStandardError());
        // Only the start is compared, which leaves room for the parser's own wording after
        // page.htm:1: and for a line end. For the repeated id the text must begin with
        // helpindexer:, the temporary folder and page.htm:2: the id "a" is used twice.
        QVERIFY2(error.startsWith("helpindexer: " + dir.path() + "/" + message), qPrintable(error));
        QFile kept(index);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the index before"));
    }

private:
    // Declared in the order init creates them, so destroying the members implicitly would follow
    // the same reverse order as cleanup.
    std::unique_ptr<ShippedHelpMainWindow> m_main;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_registration;
    std::unique_ptr<Service<PackagesMainWindow>::Registration> m_registrationPackages;
    std::unique_ptr<HistoryManager> m_register;
    std::unique_ptr<HelpSystem> m_help;
    std::unique_ptr<HelpContentsWindow> m_window;
};

// Supplies main and the application object that widgets need. The moc include below it is required
// because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(tst_ShippedHelp)
#include "tst_shippedhelp.moc"
