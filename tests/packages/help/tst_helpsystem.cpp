/*
 * Runs the help system against index files that the tests write into a temporary folder. An index
 * file holds a tree of entries, words with weighted topic numbers and text pairs; loading one
 * fills the contents window's tree and its word search, and register entries add package
 * documentation to the same tree. Clicks, searches and topic steps end in links that a recording
 * main window collects, so the tests compare lists of addresses. The fixture is built anew around
 * each test, with the main window registered as a service first and torn down after its users.
 */
#include "../../support/boxanswerer.h"
#include "../../support/helpindexfiles.h"
#include "packages/packagesmainwindow.h"
#include "testregistry.h"

#include "foundation/directories.h"
#include "foundation/service.h"
#include "output/historymanager.h"
#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpprogressdialog.h"
#include "packages/help/helpsystem.h"
#include "widgets/ambrellineedit.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QAction>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace HelpSystemTesting {

// The main window as the help sees it: the links it was asked to follow and the windows shown.
class HelpMainWindow : public NullMainWindowInterface, public NullPackagesMainWindow
{
public:
    // Links arrive here or in outsideLinkClicked depending on where the entry came from. Keeping
    // two lists lets a test prove that a link took one way and not the other.
    void linkClicked(const QString &url) override { followed << url; }
    void outsideLinkClicked(const QString &url) override { outside << url; }
    void showWindow(QWidget *window) override { shown << window; }
    void externalBrowserShowURL(const QString &url) override { external << url; }
    void showStatusMessage(const QString &text) override { status << text; }

    // Addresses in the order they were followed. Repeats are kept, so the size also counts the
    // clicks that had an effect.
    QStringList followed;
    // Links followed as a page's the environment did not write.
    QStringList outside;
    QList<QWidget *> shown;
    QStringList external;
    QStringList status;
};

// Creates the folders on the way to the file, so callers can name paths such as help/guide.bin in
// an empty directory. A failed open or a short write gives false, which the callers check with
// QVERIFY.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Walks the tree depth first and writes one line per entry, indented by two blanks for each level:
// "Installing" at depth 2 becomes "    Installing". Invisible entries are marked, so a comparison
// fails when an entry is present but hidden. Pass the first sibling of a level; null gives an
// empty list.
QStringList treeTexts(Q3ListViewItem *first, int depth = 0)
{
    QStringList out;
    for (Q3ListViewItem *item = first; item; item = item->nextSibling()) {
        out << QString(depth * 2, QLatin1Char(' ')) + item->text(0)
                        + (item->isVisible() ? QString() : QStringLiteral(" (hidden)"));
        out += treeTexts(item->firstChild(), depth + 1);
    }
    return out;
}

// Reads the top-level rows only, in their present order, so a comparison checks the sorting too.
// In the results list column 0 is the title and column 2 the summed weight.
QStringList rowTexts(AmbrelListView *list, int column)
{
    QStringList out;
    for (Q3ListViewItem *item = list->firstChild(); item; item = item->nextSibling())
        out << item->text(column);
    return out;
}

// The help of one product: a guide with chapters and sections, and a reference.
IndexEntry guideTree()
{
    // An entry is given as title, link, topic number and children. The words of an index name
    // pages by topic number, so the numbers 1 to 6 must stay in step with the word lists in the
    // tests.
    IndexEntry root{"User Guide", "guide.htm", 1, {}};
    IndexEntry start{"Getting Started", "start.htm", 2, {}};
    // The entry without a link stands between two that have one, so stepping from "Installing" to
    // the next topic has something to skip.
    start.children << IndexEntry{"Installing", "start.htm#install", 3, {}}
                   << IndexEntry{"No page", "", 0, {}}
                   << IndexEntry{"First Project", "chapters/first.htm", 4, {}};
    // Two links with a web scheme sit beside the chapter, to show that they are not resolved
    // against the index file's folder.
    root.children << start << IndexEntry{"Web Site", "http://example.org/kit", 5, {}}
                  << IndexEntry{"Secure Site", "https://example.org/kit", 6, {}};
    return root;
}

} // namespace HelpSystemTesting

using namespace HelpSystemTesting;

// The help system's index files, the contents tree, the word search and the package
// documentation in the contents window.
class tst_HelpSystem : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and once per row where a
    // function has a _data companion.
    void init();
    void cleanup();
    void indexFileFillsTheContents();
    void absoluteHelpPaths_data();
    void absoluteHelpPaths();
    void damagedIndexFilesAreRefused_data();
    void damagedIndexFilesAreRefused();
    void searchSumsWeightsPerPage();
    void wordsOfTwoIndexFilesBothCount();
    void keywordHelpFollowsTheFirstResult();
    void topicsSkipEntriesWithoutLinks();
    void syncFindsThePageOfAnAnchor();
    void solutionEntriesAskFirst();
    void packageDocumentation();
    void packageEntriesRunNoCommand();
    void progressDialogHasAtLeastTwoSteps();
    void noHelpSaysWhyAndWhatToDo();

private:
    // Gives names inside this test's temporary folder. The folder's name differs from run to run,
    // so expected addresses are put together with this too.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Writes the index alone; the pages it names are not created, and the entries load without
    // them. Each word carries pairs of topic number and weight: "Project" is on topic 4 with
    // weight 5 and on topic 2 with weight 1. Topic 99 belongs to no entry in the tree.
    bool writeGuide()
    {
        return writeBytes(path("help/guide.bin"),
                          indexBytes(guideTree(),
                                     {{"Project", {{4, 5}, {2, 1}}},
                                      {"install", {{3, 7}}},
                                      {"first", {{4, 2}}},
                                      {"nowhere", {{99, 9}}}},
                                     {{"product", "Kit"}}));
    }

    // The objects hold plain pointers to one another: the registrations to the main window, the
    // contents window to the register, the help system to the contents window. The order of
    // creation and release therefore matters.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HelpMainWindow> m_main;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_registration;
    std::unique_ptr<Service<PackagesMainWindow>::Registration> m_registrationPackages;
    std::unique_ptr<HistoryManager> m_register;
    std::unique_ptr<HelpSystem> m_help;
    std::unique_ptr<HelpContentsWindow> m_window;
};

void tst_HelpSystem::init()
{
    // A new folder for each test keeps index files of one test out of the searches of the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_main = std::make_unique<HelpMainWindow>();
    // One object answers for two services, so links, shown windows and status messages from either
    // interface end in the same lists.
    m_registration = std::make_unique<Service<MainWindowInterface>::Registration>(m_main.get());
    m_registrationPackages
            = std::make_unique<Service<PackagesMainWindow>::Registration>(m_main.get());
    // The register comes before the contents window, which takes its pointer in the constructor.
    m_register = std::make_unique<HistoryManager>(QStringLiteral("Package Files"), 1);
    m_help = std::make_unique<HelpSystem>();
    m_window = std::make_unique<HelpContentsWindow>(m_register.get());
    // Ties the two halves together: from here on, index files loaded by the help system appear in
    // this window.
    m_help->setContentsWindow(m_window.get());
}

void tst_HelpSystem::cleanup()
{
    // Releases the users before what they use. The registrations go before the main window,
    // because they were made with its raw pointer and would otherwise go on offering a deleted
    // object.
    m_window.reset();
    m_help.reset();
    m_register.reset();
    m_registration.reset();
    m_registrationPackages.reset();
    m_main.reset();
    m_dir.reset();
}

void tst_HelpSystem::indexFileFillsTheContents()
{
    QVERIFY(writeGuide());
    QVERIFY(writeBytes(path("help/guide.htm"), "<html/>"));
    QVERIFY(writeBytes(path("help/notes.txt"), "no index"));
    m_help->helpFiles = HelpSystem::findHelpFiles(path("help"));
    // The result names the help page, not its index: guide.bin and notes.txt lie in the same
    // folder and are left out.
    QCOMPARE(m_help->helpFiles, QStringList(path("help/guide.htm")));
    // The index name is cut at the first dot of the file name, not the last: "guide.v2.htm" gives
    // "guide.bin", not "guide.v2.bin".
    QCOMPARE(HelpSystem::indexFileName("/opt/doc/guide.v2.htm"),
             QStringLiteral("/opt/doc/guide.bin"));
    // Loads the index lying beside each file in helpFiles, so the list has to be set before this
    // call.
    m_help->initialize();
    QCOMPARE(treeTexts(m_window->contentsList()->firstChild()),
             QStringList({"User Guide",
                          "  Getting Started",
                          "    Installing",
                          "    No page",
                          "    First Project",
                          "  Web Site",
                          "  Secure Site"}));
    QCOMPARE(m_help->textPairs, (QList<QPair<QString, QString>>{{"product", "Kit"}}));
    auto *guide = dynamic_cast<ContentsListViewItem *>(m_window->contentsList()->firstChild());
    QVERIFY(guide);
    QCOMPARE(guide->topicId, 1);
    // The index holds only "guide.htm"; the address is made absolute with the folder the index
    // file lies in.
    QCOMPARE(guide->linkAddress(false), path("help") + "/guide.htm");
    auto *chapter = static_cast<ContentsListViewItem *>(guide->firstChild());
    auto *section = static_cast<ContentsListViewItem *>(chapter->firstChild());
    // Asked with true, the address of a section comes with its anchor.
    QCOMPARE(section->linkAddress(true), path("help") + "/start.htm#install");
    // Leads from an entry for a part of a page to the entry for the page itself:
    // "start.htm#install" belongs to "start.htm", here the parent.
    QCOMPARE(ContentsListViewItem::pageItem(section), chapter);
    auto *web = static_cast<ContentsListViewItem *>(chapter->nextSibling());
    auto *secure = static_cast<ContentsListViewItem *>(web->nextSibling());
    // Web addresses stay as they are and open outside; so does https.
    QCOMPARE(web->linkAddress(false), QStringLiteral("http://example.org/kit"));
    QVERIFY(web->external);
    QCOMPARE(secure->linkAddress(false), QStringLiteral("https://example.org/kit"));
    QVERIFY(secure->external);
    QVERIFY(!section->external);
    // Pictures: a closed or open book for entries with children, a help page for a page.
    QVERIFY(chapter->pixmap(0) == bookClosedPixmap());
    chapter->setOpen(true);
    QVERIFY(chapter->pixmap(0) == bookOpenPixmap());
    QVERIFY(section->pixmap(0) == helpPagePixmap());
    QVERIFY(web->pixmap(0) == blankDocumentPixmap());
    // The top entry gets no picture, although it has children like the chapter.
    QVERIFY(!guide->pixmap(0));
    // A second initialize starts from nothing.
    m_help->initialize();
    // Without clearing first, the second run would leave two "User Guide" trees.
    QCOMPARE(m_window->contentsList()->childCount(), 1);
    QVERIFY(m_main->status.isEmpty());
    // A damaged index is said to be so; the others still load.
    QVERIFY(writeBytes(path("help/broken.htm"), "<html/>"));
    // The page broken.htm is needed as well, since the search for help files lists pages. Thirty
    // bytes keep the beginning of a valid index and lose the rest.
    QVERIFY(writeBytes(path("help/broken.bin"), indexBytes(guideTree(), {}).left(30)));
    m_help->helpFiles = HelpSystem::findHelpFiles(path("help"));
    m_help->initialize();
    // Exactly one message is expected, for the damaged file, with its path in the platform's own
    // notation.
    QCOMPARE(m_main->status,
             QStringList("The help index " + QDir::toNativeSeparators(path("help/broken.bin"))
                         + " is damaged: part of its help is missing."));
    QVERIFY(m_window->findUrl(path("help") + "/guide.htm"));
}

void tst_HelpSystem::absoluteHelpPaths_data()
{
    // Links that name files are made absolute and have their dots and doubled slashes resolved;
    // other schemes pass through untouched.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("path");
    // Relative links are resolved against the html folder of the installation. The expected folder
    // is cleaned because the results are compared in cleaned form.
    const QString html = QDir::cleanPath(installDirectory() + "/html");
    // The step "a/.." cancels out, which leaves b/c.htm below the html folder.
    QTest::newRow("relative file address") << "file:a/../b/c.htm" << html + "/b/c.htm";
    QTest::newRow("absolute file address") << "file:///opt/doc/./x//y.htm"
                                           << "/opt/doc/x/y.htm";
    QTest::newRow("plain relative path") << "guide.htm" << html + "/guide.htm";
    QTest::newRow("plain absolute path") << "/opt/doc/../guide.htm"
                                         << "/opt/guide.htm";
    QTest::newRow("package page") << "dynamic://packages/docs/kit"
                                  << "dynamic://packages/docs/kit";
    // The dots in a web address stay, because it is not a path in the file system.
    QTest::newRow("web") << "http://example.org/a/../b"
                         << "http://example.org/a/../b";
    // An empty link stays empty. Resolving it like a relative path would turn it into the html
    // folder itself.
    QTest::newRow("empty") << ""
                           << "";
}

void tst_HelpSystem::absoluteHelpPaths()
{
    QFETCH(QString, link);
    // This local variable hides the member function path() for the rest of the test.
    QFETCH(QString, path);
    QCOMPARE(absoluteHelpPath(link), path);
}

void tst_HelpSystem::damagedIndexFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray whole = indexBytes(guideTree(), {{"project", {{4, 5}}}});
    // The cuts go from an empty file to one that lacks only its last byte, so the reader has to
    // notice the end of the data at the start, in the middle and in the very last value.
    for (int cut : {0, 3, 4, 9, 40, whole.size() / 2, whole.size() - 1})
        QTest::newRow(qPrintable(QStringLiteral("cut at %1").arg(cut))) << whole.left(cut);
    QByteArray huge;
    {
        // The stream declares 0x7fffffff, or 2147483647, items in a file of eight bytes. A reader
        // that made room for the declared count before reading would ask for gigabytes.
        QDataStream stream(&huge, QIODevice::WriteOnly);
        stream << qint32(0) << qint32(0x7fffffff);
    }
    QTest::newRow("2^31 children") << huge;
    QByteArray words = indexBytes(IndexEntry{"Root", "", 0, {}}, {});
    // Takes off the last four bytes of an index without words, so that a count of one word can
    // follow in their place. That word then claims 2147483647 pages, and none follow.
    words.chop(4);
    {
        QDataStream stream(&words, QIODevice::Append);
        stream << qint32(1) << QStringLiteral("word") << qint32(0x7fffffff);
    }
    QTest::newRow("2^31 pages") << words;
    QByteArray text;
    {
        // QDataStream writes a QString as a byte length and UTF-16 data. The length 0x7ffffffe is
        // even, so it passes as a whole number of two-byte characters, and only the missing data
        // gives it away.
        QDataStream stream(&text, QIODevice::WriteOnly);
        stream << qint32(1) << quint32(0x7ffffffe);
    }
    QTest::newRow("2 GiB text") << text;
    QByteArray random(4096, Qt::Uninitialized);
    // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(1234);
    for (char &byte : random)
        byte = char(generator.bounded(256));
    QTest::newRow("random bytes") << random;
}

void tst_HelpSystem::damagedIndexFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeBytes(path("damaged.bin"), bytes));
    QElapsedTimer timer;
    timer.start();
    // False reports the damage to the caller; initialize turns such a failure into the status
    // message checked elsewhere.
    QVERIFY(!m_help->loadIndexFile(path("damaged.bin")));
    // What was read before the damage may stay; the window still works.
    m_window->search("project");
    // A file that does not exist is answered like a damaged one.
    QVERIFY(!m_help->loadIndexFile(path("missing.bin")));
}

void tst_HelpSystem::searchSumsWeightsPerPage()
{
    // A hyphen and a dollar sign are part of a word. The blank, the comma, the dot and the byte
    // \xe4 end one, so "a.b" gives two words and "\xe4t$" gives "t$".
    QCOMPARE(HelpContentsWindow::searchWords("Foo-bar, baz \xe4t$ a.b"),
             QStringList({"Foo-bar", "baz", "t$", "a", "b"}));
    QVERIFY(writeGuide());
    QVERIFY(m_help->loadIndexFile(path("help/guide.bin")));
    // "first" and "project" both find the first project's page: once, weights summed; the
    // unknown topic 99 adds nothing.
    m_window->search("  First PROJECT nowhere ");
    // Topic 4 gets 5 from "project" and 2 from "first", 7 in all; topic 2 gets 1 from "project".
    // The higher sum comes first.
    QCOMPARE(rowTexts(m_window->resultsList(), 0),
             QStringList({"First Project", "Getting Started"}));
    QCOMPARE(rowTexts(m_window->resultsList(), 2), QStringList({"7", "1"}));
    QVERIFY(m_window->showsResults());
    // The first row is selected by the search itself, which gives the topic steps a place to start
    // from.
    QVERIFY(m_window->resultsList()->firstChild()->isSelected());
    // No words: the contents come back and the results stay.
    m_window->search(" , ");
    QVERIFY(!m_window->showsResults());
    QCOMPARE(m_window->resultsList()->childCount(), 2);
    // Typing searches after a pause.
    m_window->searchEdit()->setText("install");
    // The results were hidden just before, so their return shows that the delayed search ran. The
    // macro keeps the event loop going while it waits, which the delay needs.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->showsResults(), 10000);
    QCOMPARE(rowTexts(m_window->resultsList(), 0), QStringList("Installing"));
}

void tst_HelpSystem::wordsOfTwoIndexFilesBothCount()
{
    QVERIFY(writeGuide());
    QVERIFY(writeBytes(
            path("ref/ref.bin"),
            indexBytes(IndexEntry{"Reference", "ref.htm", 10, {}}, {{"project", {{10, 3}}}})));
    QVERIFY(m_help->loadIndexFile(path("help/guide.bin")));
    QVERIFY(m_help->loadIndexFile(path("ref/ref.bin")));
    // The weights are 5 and 1 in the guide and 3 in the reference. The reference page has to land
    // between the two guide pages, which shows that the files are ranked together and not one
    // after the other.
    m_window->search("project");
    QCOMPARE(rowTexts(m_window->resultsList(), 0),
             QStringList({"First Project", "Reference", "Getting Started"}));
}

void tst_HelpSystem::keywordHelpFollowsTheFirstResult()
{
    QVERIFY(writeGuide());
    QVERIFY(m_help->loadIndexFile(path("help/guide.bin")));
    // The blanks and the tab around the keyword are removed before it is put into the search
    // field.
    m_help->showHelpOnKeyword("  project\t");
    QCOMPARE(m_main->shown, QList<QWidget *>({m_window.get()}));
    QCOMPARE(m_window->searchEdit()->text(), QStringLiteral("project"));
    // Of the two pages with the word, the one with weight 5 is the first result and is followed
    // without a click.
    QCOMPARE(m_main->followed, QStringList(path("help") + "/chapters/first.htm"));
    // A blank keyword follows the first row of the previous search.
    m_help->showHelpOnKeyword("   ");
    QCOMPARE(m_main->followed.size(), 2);
    QCOMPARE(m_main->followed.last(), m_main->followed.first());
    // The search field has its clear button once it holds text, and the button empties it.
    auto *clear = m_window->searchEdit()->findChild<QAction *>(
            QStringLiteral("_q_qlineeditclearaction"));
    QVERIFY(clear);
    clear->trigger();
    QVERIFY(m_window->searchEdit()->text().isEmpty());
}

void tst_HelpSystem::topicsSkipEntriesWithoutLinks()
{
    QVERIFY(writeGuide());
    QVERIFY(m_help->loadIndexFile(path("help/guide.bin")));
    ContentsListView *list = m_window->contentsList();
    ContentsListViewItem *installing = m_window->findUrl(path("help") + "/start.htm#install");
    QVERIFY(installing);
    installing->parent()->setOpen(true);
    // Sets the starting point without a click, so nothing has been followed yet when the step
    // below is checked.
    list->setCurrentItem(installing);
    QVERIFY(m_window->nextItem());
    // The entry "No page" lies between the two and is passed over, as it has nothing to show.
    // Asking for the next item does not move to it; nextTopic does that and follows the link.
    QCOMPARE(m_window->nextItem()->text(0), QStringLiteral("First Project"));
    m_window->nextTopic();
    QCOMPARE(list->currentItem()->text(0), QStringLiteral("First Project"));
    QCOMPARE(m_main->followed, QStringList(path("help") + "/chapters/first.htm"));
    QVERIFY(m_window->previousItem());
    QCOMPARE(m_window->previousItem()->text(0), QStringLiteral("Installing"));
    QVERIFY(m_window->previousTopicAction()->isEnabled());
    // In the results the rows follow one another.
    m_window->search("project");
    m_window->nextTopic();
    // The search selected "First Project", so one step reaches the second and last row; after it
    // there is no next topic to offer.
    QCOMPARE(m_window->resultsList()->currentItem()->text(0), QStringLiteral("Getting Started"));
    QVERIFY(!m_window->nextTopicAction()->isEnabled());
}

void tst_HelpSystem::syncFindsThePageOfAnAnchor()
{
    QVERIFY(writeGuide());
    QVERIFY(m_help->loadIndexFile(path("help/guide.bin")));
    // This text tells the two outcomes of a sync apart: a failed one leaves it in the field, a
    // successful one empties the field.
    m_window->searchEdit()->setText("leftover");
    ContentsListViewItem *entry = m_window->syncContents(path("help") + "/none.htm#start");
    QVERIFY(!entry);
    QCOMPARE(m_window->searchEdit()->text(), QStringLiteral("leftover"));
    // An anchor no entry has: the page's entry.
    entry = m_window->syncContents(path("help") + "/start.htm#nowhere");
    QVERIFY(entry);
    QCOMPARE(entry->text(0), QStringLiteral("Getting Started"));
    // A file address with a detour through another folder has to be cleaned before it matches the
    // entry's plain path.
    entry = m_window->syncContents("file://" + path("help") + "/chapters/../start.htm");
    QVERIFY(entry);
    QCOMPARE(entry->text(0), QStringLiteral("Getting Started"));
    QCOMPARE(m_window->contentsList()->currentItem(), entry);
    // A section in a closed chapter is shown: its chapter opens.
    ContentsListViewItem *section = m_window->syncContents(path("help") + "/chapters/first.htm");
    QVERIFY(section && section->parent()->isOpen());
    QVERIFY(m_window->searchEdit()->text().isEmpty());
    // The path is a flat list of address and title pairs, from the entry up to the top of the
    // tree. The header of the help view takes its trail in this form.
    QCOMPARE(HelpContentsWindow::path(entry),
             QStringList({path("help") + "/start.htm",
                          "Getting Started",
                          path("help") + "/guide.htm",
                          "User Guide"}));
    // After a rebuild the index is made again for the new entries.
    m_help->helpFiles = QStringList(path("help/guide.htm"));
    // The index was loaded directly before, but initialize goes by helpFiles alone. The page
    // guide.htm does not exist here; its name is enough to find guide.bin beside it.
    m_help->initialize();
    QVERIFY(m_window->findUrl(path("help") + "/chapters/first.htm"));
}

void tst_HelpSystem::solutionEntriesAskFirst()
{
    // The links lead to a solution file and a PDF, the two kinds of target that a single click
    // does not simply follow.
    QVERIFY(writeBytes(
            path("ex/ex.bin"),
            indexBytes(IndexEntry{"Examples",
                                  "",
                                  0,
                                  {IndexEntry{"Blinky", "blinky/Blinky.qvProject", 1, {}},
                                   IndexEntry{"Manual", "manual.pdf", 2, {}}}},
                       {})));
    QVERIFY(m_help->loadIndexFile(path("ex/ex.bin")));
    Q3ListViewItem *blinky = m_window->contentsList()->firstChild()->firstChild();
    {
        // Answers the coming message box with the named button and records its texts. The block
        // ends its life before the next box gets a different answer.
        BoxAnswerer answers({"Cancel"});
        m_window->contentsClicked(blinky);
        QCOMPARE(answers.headings, QStringList("Change solution?"));
        QCOMPARE(answers.messages,
                 QStringList("You selected a solution file.  Continue and load 'Blinky'?"));
    }
    QVERIFY(m_main->followed.isEmpty());
    {
        BoxAnswerer answers({"OK"});
        m_window->contentsClicked(blinky);
    }
    // Only the confirmed click left a link behind, resolved against the folder of the index file.
    QCOMPARE(m_main->followed, QStringList(path("ex") + "/blinky/Blinky.qvProject"));
    // An external document opens on a double click only.
    Q3ListViewItem *manual = blinky->nextSibling();
    m_window->contentsClicked(manual);
    QCOMPARE(m_main->followed.size(), 1);
    m_window->contentsDoubleClicked(manual);
    QCOMPARE(m_main->followed.last(), QString(path("ex") + "/manual.pdf"));
    QMenu menu;
    m_window->contentsList()->fillContextMenu(menu, manual);
    QCOMPARE(menu.actions().size(), 1);
    m_window->contentsList()->setSelected(manual, true);
    menu.actions().first()->trigger();
    // The menu's one action hands the document to the external browser.
    QCOMPARE(m_main->external, QStringList(path("ex") + "/manual.pdf"));
}

void tst_HelpSystem::packageDocumentation()
{
    // Nothing registered: no category entries.
    m_window->populatePackages();
    QCOMPARE(m_window->contentsList()->childCount(), 0);

    // This index is entered in the register as a package file. Its tree is then merged below the
    // package, so "Kit Manual" appears and the file's own title "Contents" does not.
    QVERIFY(writeBytes(path("pkg/contents.bin"),
                       indexBytes(IndexEntry{"Kit Manual", "manual.htm", 1, {}}, {})));
    // A package is given as key and title with a semicolon between: "kit;Kit Library" is removed
    // by the key "kit" and shown as "Kit Library".
    const auto add = [this](const QString &title,
                            const QString &file,
                            const QString &category,
                            const QString &package) {
        m_register->addPackageFile(title, file, category, 0, false, package);
    };
    // These three are added out of alphabetical order and appear sorted. Their category "ZZ" is
    // shown as "Other Files", while an empty category is shown as "Uncategorized".
    add("Notes", "/opt/kit/notes.txt", "ZZ", "kit;Kit Library");
    add("Readme", "/opt/kit/readme.txt", "ZZ", "kit;Kit Library");
    add("Licence", "/opt/kit/licence.txt", "ZZ", "kit;Kit Library");
    add("Release Notes",
        "dynamic://packages/docs/kit/history",
        "Package Documentation",
        "kit;Kit Library");
    add("Contents", path("pkg/contents.bin"), "", "kit;Kit Library");
    // The title contains both "Board Support" and "CPU Support" and has to end up under only one
    // of them, the board group.
    add("Pinout", "/opt/b/pinout.pdf", "", "board;XY Board Support and CPU Support");
    add("Core", "/opt/c/core.htm", "Package Documentation", "core;XY Core Support");
    m_window->populatePackages();
    QCOMPARE(treeTexts(m_window->contentsList()->firstChild()),
             QStringList({"Libraries",
                          "  Kit Library",
                          "    Package Documentation",
                          "      Release Notes",
                          "    Kit Manual",
                          "    Other Files",
                          "      Licence",
                          "      Notes",
                          "      Readme",
                          "CPU Support",
                          "  XY Core Support",
                          "    Package Documentation",
                          "      Core",
                          "Board Support",
                          "  XY Board Support and CPU Support",
                          "    Uncategorized",
                          "      Pinout"}));
    auto *libraries = static_cast<ContentsListViewItem *>(m_window->contentsList()->firstChild());
    // The badge counts the packages in the group, not their files: one package stands here for
    // five register entries.
    QCOMPARE(libraries->badgeText(0, 0), QStringLiteral("1 installed"));
    QVERIFY(libraries->badgeText(0, 1).isEmpty());
    auto *kit = static_cast<ContentsListViewItem *>(libraries->firstChild());
    // The package entry has no file of its own and leads to a generated page, whose address is
    // formed with the package key.
    QCOMPARE(kit->linkAddress(false), QStringLiteral("dynamic://packages/docs/kit"));
    QVERIFY(kit->pixmap(0) == bookClosedPixmap());
    auto *documentation = static_cast<ContentsListViewItem *>(kit->firstChild());
    QCOMPARE(documentation->linkAddress(false), QStringLiteral("dynamic://packages/docs/kit"));
    QVERIFY(kit->firstChild()->nextSibling()->nextSibling()->text(1).isEmpty());

    // The register changes: the tree follows a second after.
    m_register->removePackageEntries("kit");
    // While other packages remain, a group that lost its last package stays in the tree but is
    // hidden, so its line carries the mark. The wait allows for the delay of the rebuild.
    QTRY_COMPARE_WITH_TIMEOUT(treeTexts(m_window->contentsList()->firstChild()).first(),
                              QStringLiteral("Libraries (hidden)"),
                              10000);
    m_register->removePackageEntries("board");
    m_register->removePackageEntries("core");
    m_window->populatePackages();
    // With no package left the group entries go too, not only out of sight.
    QCOMPARE(m_window->contentsList()->childCount(), 0);
}

// The entries a package brings, its contents file's and its documentation files', are followed
// as links of a page the environment did not write, from the tree, the results and keyword
// help alike; the entries of the environment's own help as its own.
void tst_HelpSystem::packageEntriesRunNoCommand()
{
    QVERIFY(writeBytes(path("help/own.bin"),
                       indexBytes(IndexEntry{"Own Guide",
                                             "own.htm",
                                             1,
                                             {IndexEntry{"About", "action://About", 2, {}}}},
                                  {{"about", {{2, 1}}}})));
    // This index comes in through helpFiles and the other one through the register. That way in is
    // what decides between own help and package help; the links themselves can look alike.
    m_help->helpFiles = QStringList(path("help/own.htm"));
    QVERIFY(writeBytes(path("pkg/contents.bin"),
                       indexBytes(IndexEntry{"Kit Manual",
                                             "manual.htm",
                                             21,
                                             {IndexEntry{"Options", "ACTION://options", 22, {}},
                                              IndexEntry{"Web", "http://example.org/kit", 23}}},
                                  {{"kit", {{21, 1}, {22, 9}}}})));
    m_register->addPackageFile("Contents", path("pkg/contents.bin"), "", 0, false, "kit;Kit");
    // This action link comes straight from the register and not from an index file, a second way
    // for a package to bring entries.
    m_register->addPackageFile("New Project", "action://New Project", "ZZ", 0, false, "kit;Kit");
    m_help->initialize();

    ContentsListViewItem *about = m_window->findUrl("action://About");
    QVERIFY(about && about->isOwnHelp());
    m_window->contentsDoubleClicked(about);
    QCOMPARE(m_main->followed, QStringList("action://About"));

    ContentsListViewItem *manual = m_window->findUrl(path("pkg") + "/manual.htm");
    // The scheme is written in capitals, so a check for the lower-case spelling alone would not
    // recognise it.
    ContentsListViewItem *options = m_window->findUrl("ACTION://options");
    ContentsListViewItem *web = m_window->findUrl("http://example.org/kit");
    ContentsListViewItem *newProject = m_window->findUrl("action://New Project");
    QVERIFY(manual && options && web && newProject);
    for (ContentsListViewItem *entry : {manual, options, web, newProject})
        QVERIFY2(!entry->isOwnHelp(), qPrintable(entry->text(0)));
    m_window->contentsClicked(manual);
    m_window->contentsClicked(newProject);
    m_window->contentsDoubleClicked(options);
    m_window->contentsDoubleClicked(web);
    // Single and double clicks on package entries end in the same list, in the order of the calls
    // above.
    QCOMPARE(m_main->outside,
             QStringList({path("pkg") + "/manual.htm",
                          "action://New Project",
                          "ACTION://options",
                          "http://example.org/kit"}));
    // The one link in this list is still the click on "About".
    QCOMPARE(m_main->followed.size(), 1);

    // The results of the package's words, clicked, stepped to or followed by keyword help.
    m_main->outside.clear();
    // Options has weight 9 and Kit Manual weight 1. The keyword follows Options, the click below
    // follows it again and the topic step moves on to Kit Manual, which makes three links.
    m_help->showHelpOnKeyword("kit");
    QCOMPARE(rowTexts(m_window->resultsList(), 0), QStringList({"Options", "Kit Manual"}));
    m_window->resultClicked(m_window->resultsList()->firstChild());
    m_window->nextTopic();
    QCOMPARE(m_main->outside,
             QStringList({"ACTION://options", "ACTION://options", path("pkg") + "/manual.htm"}));
    m_help->showHelpOnKeyword("about");
    QCOMPARE(m_main->followed, QStringList({"action://About", "action://About"}));
    // The keyword for the environment's own entry added nothing to the package list.
    QCOMPARE(m_main->outside.size(), 3);
}

void tst_HelpSystem::progressDialogHasAtLeastTwoSteps()
{
    HelpProgressDialog dialog;
    dialog.setTotalSteps(0);
    // A total of 0 is raised to 2. A progress bar whose minimum and maximum are both 0 would show
    // a busy indicator instead of steps.
    QCOMPARE(dialog.bar()->maximum(), 2);
    dialog.setTotalSteps(40);
    dialog.setProgress(12);
    QCOMPARE(dialog.bar()->value(), 12);
}

// With no help at all the window says so, names the folder the help belongs in and what to do,
// in place of a search field over an empty tree; help that arrives takes the notice away.
void tst_HelpSystem::noHelpSaysWhyAndWhatToDo()
{
    // A folder that does not exist gives an empty list, which initialize accepts.
    m_help->helpFiles = HelpSystem::findHelpFiles(path("no-such-folder"));
    m_help->initialize();
    QLabel *notice = m_window->noHelpNotice();
    // The window is never shown in this test, so isVisible would be false for its parts in any
    // case. This asks whether the part would show if the window did.
    QVERIFY(notice->isVisibleTo(m_window.get()));
    const QString folder = QDir::toNativeSeparators(installDirectory() + "/html");
    QVERIFY2(notice->text().contains("No help is installed."), qPrintable(notice->text()));
    // The blank before and the comma after make sure that the folder stands in the sentence as a
    // whole path and not as part of a longer one.
    QVERIFY2(notice->text().contains(" " + folder + ", "), qPrintable(notice->text()));
    QVERIFY(notice->text().contains("Reinstall the environment"));
    QVERIFY(!m_window->contentsList()->isVisibleTo(m_window.get()));
    QVERIFY(!m_window->searchEdit()->isEnabled());

    QVERIFY(writeGuide());
    QVERIFY(writeBytes(path("help/guide.htm"), "<html/>"));
    m_help->helpFiles = HelpSystem::findHelpFiles(path("help"));
    m_help->initialize();
    QVERIFY(!notice->isVisibleTo(m_window.get()));
    QVERIFY(m_window->contentsList()->isVisibleTo(m_window.get()));
    QVERIFY(m_window->searchEdit()->isEnabled());

    // Package documentation alone is help too.
    m_help->helpFiles.clear();
    m_register->addPackageFile("Gadget Manual", path("gadget.htm"), "", 0, false, "gadget;Gadget");
    m_help->initialize();
    // The register entry is enough; the page gadget.htm was never written.
    QVERIFY(!notice->isVisibleTo(m_window.get()));
}

QTEST_MAIN(tst_HelpSystem)
#include "tst_helpsystem.moc"
