// Following addresses in the assembled main window, offscreen: pages of the allowed folders
// and generated pages show in the web browser with their history, command links act, web
// addresses go to the external browser (a script standing in for it), and addresses a page
// must not follow are refused with a note while nothing opens.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/boxanswerer.h"
#include "../support/helpindexfiles.h"
#include "../support/modaldialogs.h"
#include "../support/testfiles.h"
#include "compat/q3action.h"
#include "editors/edit.h"
#include "foundation/directories.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/perspectives.h"
#include "mainwindow/webbrowserwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "packages/help/browserpage.h"
#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpservices.h"
#include "packages/help/helpsystem.h"
#include "packages/help/webviewmodule.h"
#include "packages/help/webviewplugin.h"
#include "packages/news/dashboard.h"
#include "projects/macroexpander.h"
#include "properties/aboutdialog.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyvalue.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"
#include "webviews/ambrelwebview.h"
#include "webviews/helpview.h"
#include "webviews/webviews.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebElement>
#include <QWebFrame>

// Counts and closes the modal dialogs that show while it lives: a command that ran would show
// its dialog.
class DialogWatch
{
public:
    DialogWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                ++count;
                dialog->reject();
            }
        });
        m_timer.start();
    }

    int count = 0;

private:
    QTimer m_timer;
};

class tst_WebLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedAddresses_data();
    void refusedAddresses();
    void pagesAndHistory();
    void generatedPageIsWrapped();
    void webAddressesGoToTheExternalBrowser();
    void actionLinks();
    void commandLinksOnAPageAreClicked();
    void commandLinksOnOtherPagesRunNothing();
    void packageHelpContentsRunNoCommand();
    void commandLinkOpensAFileOfTheAllowedFolders();
    void browseCommands();
    void bookmarkedPageShowsInTheBrowser();
    void aMissingPluginIsNamedWhereThePageWouldShow();
    void aBrowserNotYetPaintedLoadsNoWebViews();

private:
    // The test without the web views names the plugin file that is not there.
    QString missingPlugin() const
    {
        return QString::fromLatin1(QTest::currentTestFunction())
                               == QLatin1String("aMissingPluginIsNamedWhereThePageWouldShow")
                       ? m_folder.path() + QStringLiteral("/lib/ambrel/libambrelwebviews.so")
                       : QString();
    }
    HelpView *helpView() const { return qobject_cast<HelpView *>(m_window->browserPage()); }
    QString page(const QString &name, const QByteArray &body, const QString &folder = QString())
    {
        const QString path = (folder.isEmpty() ? m_pages : folder) + QLatin1Char('/') + name;
        writeBytes(path, "<html><body>" + body + "</body></html>");
        return path;
    }
    // Shows the page and waits until its link of the id has a place to click.
    QWebElement shownLink(const QString &page, const char *id)
    {
        m_window->focusURL(page);
        AmbrelWebView *web = helpView()->webView();
        const auto link = [web, id] {
            return web->page()->mainFrame()->findFirstElement(QLatin1Char('#') + QLatin1String(id));
        };
        if (!QTest::qWaitFor([&] { return !link().geometry().isEmpty(); }, 30000))
            return QWebElement();
        return link();
    }
    // The addresses the stand-in external browser was started with, once count are in.
    QStringList externalOpened(int count)
    {
        QStringList lines;
        const bool arrived = QTest::qWaitFor(
                [&] {
                    QFile file(m_browserLog);
                    if (!file.open(QIODevice::ReadOnly))
                        return false;
                    lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
                    return lines.size() >= count;
                },
                30000);
        return arrived ? lines : QStringList();
    }

    QTemporaryDir m_folder;
    // Outside the installation, which holds the test's own folder.
    QTemporaryDir m_outsideFolder{QStringLiteral("/tmp/tst-weblinks-XXXXXX")};
    QString m_pages;
    // The environment's own documentation, in the test's installation.
    QString m_ownPages;
    QString m_outside;
    QString m_browserLog;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_WebLinks::initTestCase()
{
    QVERIFY(m_folder.isValid());
    qputenv("DREVON_ROOT_USER_DIR", m_folder.path().toUtf8() + "/user");
    forgetRootUserDirectory();
    // An installation of the test's own, whose documentation the test writes.
    QVERIFY(QDir().mkpath(m_folder.path() + QStringLiteral("/bin")));
    setApplicationPaths(m_folder.path() + QStringLiteral("/bin/tst_weblinks"), 1);
    m_ownPages = m_folder.path() + QStringLiteral("/html/pages");
    QVERIFY(QDir().mkpath(m_ownPages));
}

void tst_WebLinks::init()
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_folder.path() + QStringLiteral("/settings");
    options.savingEnabled = false;
    // The web views linked in; a test of its own runs without them.
    const QString plugin = missingPlugin();
    if (plugin.isEmpty())
        options.webViews = [] {
            return std::make_unique<LocalWebViews>();
        };
    else
        options.webViews = [plugin] {
            return std::make_unique<WebViewPlugin>(plugin);
        };
    EnvironmentStartup::start(options);
    m_pages = userDataDirectory() + QStringLiteral("/pages");
    QVERIFY(m_outsideFolder.isValid());
    m_outside = m_outsideFolder.path() + QStringLiteral("/outside");
    QVERIFY(QDir().mkpath(m_pages));
    QVERIFY(QDir().mkpath(m_outside));
    // The external browser: a script that notes the address it was given.
    m_browserLog = m_folder.path() + QStringLiteral("/browser.log");
    QFile::remove(m_browserLog);
    const QString script = m_folder.path() + QStringLiteral("/browser.sh");
    QVERIFY(writeBytes(script,
                       "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_browserLog.toUtf8() + "'\n"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environmentSettings->option(EnvironmentOption::ExternalWebBrowser)->setValue(script);
    m_window = showMainWindow();
    QVERIFY(m_window);
    if (plugin.isEmpty())
        QVERIFY(helpView());
}

void tst_WebLinks::cleanup()
{
    if (m_window) {
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
    }
    m_window.reset();
    EnvironmentStartup::stop();
}

void tst_WebLinks::refusedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("unknown kind") << QStringLiteral("javascript:alert(1)");
    QTest::newRow("unknown scheme naming a file") << QStringLiteral("gopher://host/a.txt");
    QTest::newRow("over-long") << QStringLiteral("http://example.org/")
                                          + QString(5000, QLatin1Char('a'));
    QTest::newRow("file page outside") << QStringLiteral("file://@OUT@/a.htm");
    QTest::newRow("local page outside") << QStringLiteral("@OUT@/a.htm");
    QTest::newRow("local source outside") << QStringLiteral("@OUT@/a.c");
    QTest::newRow("command link to a file outside") << QStringLiteral("aw://@OUT@/a.c");
    QTest::newRow("external file outside") << QStringLiteral("external-file:@OUT@/a.sh");
}

// Refused with a note in the status bar: no page, no editor, no external browser.
void tst_WebLinks::refusedAddresses()
{
    QFETCH(QString, address);
    address.replace(QStringLiteral("@OUT@"), m_outside);
    for (const char *name : {"a.htm", "a.c", "a.sh"})
        QVERIFY(writeBytes(m_outside + QLatin1Char('/') + QLatin1String(name), "x\n"));
    const QString shown = page(QStringLiteral("start.htm"), "start");
    m_window->focusURL(shown);
    QCOMPARE(m_window->currentBrowserAddress(), shown);
    const int editors = m_window->editorList().size();

    m_window->focusURL(address);
    QCOMPARE(m_window->currentBrowserAddress(), shown);
    QCOMPARE(m_window->editorList().size(), editors);
    QVERIFY(!m_window->ambrelStatusBar()->currentMessage().isEmpty());
    // The browser stand-in gets the next address that is allowed, and only that one.
    m_window->focusURL(QStringLiteral("https://example.org/allowed"));
    QCOMPARE(externalOpened(1), QStringList{QStringLiteral("https://example.org/allowed")});
}

void tst_WebLinks::pagesAndHistory()
{
    const QString a = page(QStringLiteral("a.htm"), "<p id=\"a\">page a</p>");
    const QString b = page(QStringLiteral("b.html"), "page b");
    m_window->focusURL(a);
    m_window->focusURL(b);
    m_window->focusURL(a);
    QCOMPARE(m_window->browserBackHistory(), QStringList({b, a}));
    QVERIFY(m_window->browserForwardHistory().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(helpView()->webView()->url(), QUrl::fromLocalFile(a), 30000);

    // Help and search addresses become current without pushing a page.
    m_window->focusURL(QStringLiteral("help://index"));
    QCOMPARE(m_window->currentBrowserAddress(), QStringLiteral("help://index"));
    QCOMPARE(m_window->browserBackHistory(), QStringList({b, a}));

    // A fragment stays on the address the view shows.
    m_window->focusURL(a + QStringLiteral("#a"));
    QTRY_COMPARE_WITH_TIMEOUT(helpView()->webView()->url().fragment(), QStringLiteral("a"), 30000);
}

void tst_WebLinks::generatedPageIsWrapped()
{
    m_window->focusURL(QStringLiteral("dynamic://nothing-here"));
    QCOMPARE(m_window->currentBrowserAddress(), QStringLiteral("dynamic://nothing-here"));
    const QString html = helpView()->webView()->page()->mainFrame()->toHtml();
    QVERIFY2(html.contains(QStringLiteral("id=\"zmv-content\"")), qPrintable(html));
    for (const char *sheet : {"kqb-default.css", "kqb.css", "theme.css"})
        QVERIFY2(html.contains(QLatin1String(sheet)), sheet);
}

void tst_WebLinks::webAddressesGoToTheExternalBrowser()
{
    const QString pdf = m_pages + QStringLiteral("/manual.pdf");
    QVERIFY(writeBytes(pdf, "%PDF-1.4\n"));
    m_window->focusURL(QStringLiteral("http://example.org/a.htm"));
    m_window->focusURL(pdf);
    const QStringList opened = externalOpened(2);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.at(0), QStringLiteral("http://example.org/a.htm"));
    QCOMPARE(QUrl(opened.at(1)).toLocalFile(), pdf);
    QVERIFY(m_window->currentBrowserAddress().isEmpty());
}

void tst_WebLinks::actionLinks()
{
    QObject *parent = programActionAnchor() ? programActionAnchor()->parent() : nullptr;
    QVERIFY(parent);
    auto *enabled = new Q3Action(parent);
    enabled->setObjectName(QStringLiteral("tstLinkAction"));
    auto *disabled = new Q3Action(parent);
    disabled->setObjectName(QStringLiteral("tstDisabledAction"));
    disabled->setEnabled(false);
    QSignalSpy fired(enabled, &Q3Action::activated);
    QSignalSpy notFired(disabled, &Q3Action::activated);
    // A page may run only the commands that show a window; the user's own links any.
    m_window->focusURL(QStringLiteral("action://tst/Link\\Action"));
    QCOMPARE(fired.count(), 0);
    m_window->followAddress(QStringLiteral("action://tst/Link\\Action"), LinkRouter::Origin::User);
    m_window->followAddress(QStringLiteral("action://tstDisabledAction"), LinkRouter::Origin::User);
    QCOMPARE(fired.count(), 1);
    QCOMPARE(notFired.count(), 0);
    auto *windowsList
            = qobject_cast<Q3Action *>(actionDictionary().find(QStringLiteral("Windows List")));
    QVERIFY(windowsList);
    QSignalSpy shown(windowsList, &Q3Action::activated);
    m_window->focusURL(QStringLiteral("action://Windows List"));
    QCOMPARE(shown.count(), 1);
    delete enabled;
    delete disabled;
}

// Command links clicked on a page of the environment's own act as the page names them: the web
// view's address of "action://About" has its host in lower case, and one with a blank in its
// host is no address at all.
void tst_WebLinks::commandLinksOnAPageAreClicked()
{
    const QString shown = page(QStringLiteral("commands.htm"),
                               "<p><a id=\"about\" href=\"action://About\">About</a></p>"
                               "<p><a id=\"windows\" href=\"action://Windows List\">Windows</a></p>"
                               "<p><a id=\"coded\" href=\"action://Windows%20List\">Coded</a></p>",
                               m_ownPages);
    m_window->focusURL(shown);
    AmbrelWebView *web = helpView()->webView();
    QTRY_COMPARE_WITH_TIMEOUT(web->url(), QUrl::fromLocalFile(shown), 30000);
    const auto link = [web](const char *id) {
        return web->page()->mainFrame()->findFirstElement(QLatin1Char('#') + QLatin1String(id));
    };
    QTRY_VERIFY_WITH_TIMEOUT(!link("coded").geometry().isEmpty(), 30000);

    auto *windowsList
            = qobject_cast<Q3Action *>(actionDictionary().find(QStringLiteral("Windows List")));
    QVERIFY(windowsList);
    QSignalSpy listed(windowsList, &Q3Action::activated);
    QTest::mouseClick(web, Qt::LeftButton, Qt::NoModifier, link("windows").geometry().center());
    QTRY_COMPARE(listed.count(), 1);
    QTest::mouseClick(web, Qt::LeftButton, Qt::NoModifier, link("coded").geometry().center());
    QTRY_COMPARE(listed.count(), 2);

    bool aboutShown = false;
    whenDialogShown<QDialog>([&](QDialog *dialog) {
        aboutShown = qobject_cast<AboutDialog *>(dialog) != nullptr;
        dialog->reject();
    });
    QTest::mouseClick(web, Qt::LeftButton, Qt::NoModifier, link("about").geometry().center());
    QTRY_VERIFY(aboutShown);
    QVERIFY2(!m_window->ambrelStatusBar()->currentMessage().startsWith(QStringLiteral("A page")),
             qPrintable(m_window->ambrelStatusBar()->currentMessage()));
}

// A downloaded package's page, a feed item or a bookmarked address is no page of the
// environment: their command links run nothing, whatever the letters' case, and the status bar
// says why.
void tst_WebLinks::commandLinksOnOtherPagesRunNothing()
{
    const QString packages = MacroExpander::instance()->systemMacro(QStringLiteral("PackagesDir"));
    QVERIFY(QDir().mkpath(packages + QStringLiteral("/downloaded")));
    const QString shown = page(QStringLiteral("index.htm"),
                               "<p><a id=\"about\" href=\"action://About\">About</a></p>"
                               "<p><a id=\"options\" href=\"action://options\">Options</a></p>"
                               "<p><a id=\"windows\" href=\"action://Windows List\">W</a></p>",
                               packages + QStringLiteral("/downloaded"));
    auto *windowsList
            = qobject_cast<Q3Action *>(actionDictionary().find(QStringLiteral("Windows List")));
    QVERIFY(windowsList);
    QSignalSpy listed(windowsList, &Q3Action::activated);
    const DialogWatch dialogs;
    const QString refusal = QStringLiteral("Only the environment's own pages may run commands");
    AmbrelWebView *web = helpView()->webView();
    for (const char *id : {"about", "options", "windows"}) {
        const QWebElement link = shownLink(shown, id);
        QVERIFY2(!link.isNull(), id);
        m_window->ambrelStatusBar()->clearMessage();
        QTest::mouseClick(web, Qt::LeftButton, Qt::NoModifier, link.geometry().center());
        QTRY_VERIFY2_WITH_TIMEOUT(m_window->ambrelStatusBar()->currentMessage().startsWith(refusal),
                                  qPrintable(QStringLiteral("%1: %2").arg(
                                          id, m_window->ambrelStatusBar()->currentMessage())),
                                  30000);
    }
    QCOMPARE(listed.count(), 0);

    // A feed's item and an address kept in a history are outside input as well.
    auto *dashboard = m_window->findChild<Dashboard *>();
    QVERIFY(dashboard);
    emit dashboard->feedLinkClicked(QStringLiteral("action://Windows List"));
    Bookmark kept;
    kept.location = QStringLiteral("action:///windows%20list");
    m_window->locateBookmark(kept);
    QCoreApplication::processEvents();
    QCOMPARE(listed.count(), 0);
    QCOMPARE(dialogs.count, 0);
    QVERIFY(m_window->ambrelStatusBar()->currentMessage().startsWith(refusal));
    // The same link on the environment's own page runs.
    const QWebElement own = shownLink(page(QStringLiteral("own.htm"),
                                           "<p><a id=\"windows\" href=\"action://Windows "
                                           "List\">W</a></p>",
                                           m_ownPages),
                                      "windows");
    QVERIFY(!own.isNull());
    QTest::mouseClick(web, Qt::LeftButton, Qt::NoModifier, own.geometry().center());
    QTRY_COMPARE(listed.count(), 1);
}

// A package writes its help contents itself: their command entries, whatever the letters' case,
// run nothing and the status bar says why, while their pages open. The entries of the
// environment's own help run their commands.
void tst_WebLinks::packageHelpContentsRunNoCommand()
{
    QVERIFY(helpSystem && helpContentsWindow && packageFilesHistory);
    const QString ownHelp = m_folder.path() + QStringLiteral("/html/own.htm");
    QVERIFY(writeBytes(ownHelp, "<html><body>own</body></html>"));
    QVERIFY(writeBytes(
            m_folder.path() + QStringLiteral("/html/own.bin"),
            indexBytes(IndexEntry{"Own Help",
                                  "own.htm",
                                  1,
                                  {IndexEntry{"Windows", "action://Windows List", 2, {}}}},
                       {})));
    const QString kit = MacroExpander::instance()->systemMacro(QStringLiteral("PackagesDir"))
                        + QStringLiteral("/kit");
    QVERIFY(QDir().mkpath(kit));
    // A page of the environment's own that only the package's contents name.
    const QString plain = m_folder.path() + QStringLiteral("/html/plain.htm");
    QVERIFY(writeBytes(plain, "<html><body>plain</body></html>"));
    const QString plainLink = QDir(kit).relativeFilePath(plain);
    QVERIFY(writeBytes(kit + QStringLiteral("/manual.htm"), "<html><body>kit</body></html>"));
    QVERIFY(writeBytes(kit + QStringLiteral("/contents.bin"),
                       indexBytes(IndexEntry{"Kit Manual",
                                             "manual.htm",
                                             11,
                                             {IndexEntry{"About",
                                                         "action://About",
                                                         12,
                                                         {IndexEntry{"Plain", plainLink, 15, {}}}},
                                              IndexEntry{"Options", "ACTION://options", 13, {}},
                                              IndexEntry{"W", "Action://WINDOWS LIST", 14, {}}}},
                                  {})));
    packageFilesHistory->addPackageFile(
            "Contents", kit + QStringLiteral("/contents.bin"), "", 0, true, "kit;Kit Library");
    packageFilesHistory->addPackageFile(
            "New Project", "action://New Project", "ZZ", 0, true, "kit;Kit Library");
    helpSystem->helpFiles = QStringList(ownHelp);
    helpSystem->initialize();

    auto *windowsList
            = qobject_cast<Q3Action *>(actionDictionary().find(QStringLiteral("Windows List")));
    QVERIFY(windowsList);
    QSignalSpy listed(windowsList, &Q3Action::activated);
    const DialogWatch dialogs;
    const QString refusal = QStringLiteral("Only the environment's own pages may run commands");
    for (const char *link :
         {"action://About", "ACTION://options", "Action://WINDOWS LIST", "action://New Project"}) {
        ContentsListViewItem *entry = helpContentsWindow->findUrl(QLatin1String(link));
        QVERIFY2(entry, link);
        m_window->ambrelStatusBar()->clearMessage();
        // A command entry of a contents file opens outside the help view, on a double click.
        if (entry->external)
            helpContentsWindow->contentsDoubleClicked(entry);
        else
            helpContentsWindow->contentsClicked(entry);
        QCoreApplication::processEvents();
        QVERIFY2(m_window->ambrelStatusBar()->currentMessage().startsWith(refusal),
                 qPrintable(QStringLiteral("%1: %2").arg(
                         link, m_window->ambrelStatusBar()->currentMessage())));
    }
    QCOMPARE(listed.count(), 0);
    QCOMPARE(dialogs.count, 0);
    // The package's page opens.
    ContentsListViewItem *manual = helpContentsWindow->findUrl(kit + QStringLiteral("/manual.htm"));
    QVERIFY(manual);
    helpContentsWindow->contentsClicked(manual);
    QCOMPARE(m_window->currentBrowserAddress(), kit + QStringLiteral("/manual.htm"));

    // The help view's header over that page shows the package's entries above it without
    // their links, which would be followed as the page's own.
    const QStringList trail = Service<HelpServices>::get().contentsTrail(plain);
    QCOMPARE(trail.value(1), QStringLiteral("Plain"));
    QVERIFY(trail.contains(QStringLiteral("About")));
    for (int i = 2; i < trail.size(); i += 2)
        QVERIFY2(trail.at(i).isEmpty(), qPrintable(trail.at(i)));

    // The environment's own entry runs its command.
    ContentsListViewItem *own
            = helpContentsWindow->findUrl(QStringLiteral("action://Windows List"));
    QVERIFY(own);
    helpContentsWindow->contentsDoubleClicked(own);
    QTRY_COMPARE(listed.count(), 1);
    packageFilesHistory->removePackageEntries(QStringLiteral("kit"));
}

void tst_WebLinks::commandLinkOpensAFileOfTheAllowedFolders()
{
    const QString source = m_pages + QStringLiteral("/table.c");
    QVERIFY(writeBytes(source, "int table;\n"));
    const int editors = m_window->editorList().size();
    m_window->focusURL(QStringLiteral("aw://") + source);
    QCOMPARE(m_window->editorList().size(), editors + 1);
}

void tst_WebLinks::browseCommands()
{
    const QString a = page(QStringLiteral("a.htm"), "a");
    const QString b = page(QStringLiteral("b.htm"), "b");
    AmbrelAction *forward = actionTable().action(271);
    AmbrelAction *back = actionTable().action(272);
    QVERIFY(forward && back);

    // Back with nothing behind shows the page again and changes nothing.
    m_window->focusURL(a);
    m_window->browseBack();
    QCOMPARE(m_window->currentBrowserAddress(), a);
    QVERIFY(!back->isEnabled() && !forward->isEnabled());

    m_window->linkClicked(b);
    QVERIFY(back->isEnabled());
    m_window->browseBack();
    QCOMPARE(m_window->currentBrowserAddress(), a);
    QCOMPARE(m_window->browserForwardHistory(), QStringList{b});
    QVERIFY(forward->isEnabled() && !back->isEnabled());
    m_window->browseForward();
    QCOMPARE(m_window->currentBrowserAddress(), b);
    QCOMPARE(m_window->browserBackHistory(), QStringList{a});
    QVERIFY(!forward->isEnabled() && back->isEnabled());

    // Open External opens a relative link under the mouse in the folder of the page shown,
    // else the page itself.
    m_window->linkHighlighted(QStringLiteral("c.htm"));
    QCOMPARE(m_window->ambrelStatusBar()->currentMessage(), QStringLiteral("c.htm"));
    m_window->browseOpenExternal();
    m_window->linkHighlighted(QString());
    QVERIFY(m_window->ambrelStatusBar()->currentMessage().isEmpty());
    m_window->browseOpenExternal();
    const QStringList opened = externalOpened(2);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(QUrl(opened.at(0)).toLocalFile(), m_pages + QStringLiteral("/c.htm"));
    QCOMPARE(QUrl(opened.at(1)).toLocalFile(), b);

    // Text sizes wrap around.
    EnvironmentPropertyValue *size
            = environmentSettings->option(EnvironmentOption::WebBrowserTextSize);
    m_window->browseLargestTextSize();
    m_window->browseIncreaseTextSize();
    QCOMPARE(size->toInt(), 0);
    m_window->browseDecreaseTextSize();
    QCOMPARE(size->toInt(), 4);

    m_window->webClearHistory();
    QVERIFY(m_window->currentBrowserAddress().isEmpty());
    QVERIFY(!forward->isEnabled() && !back->isEnabled());
}

// A page the user keeps outside the allowed folders is his own: it shows in the browser.
void tst_WebLinks::bookmarkedPageShowsInTheBrowser()
{
    const QString mine = m_outside + QStringLiteral("/mine.html");
    QVERIFY(writeBytes(mine, "<html><body>mine</body></html>"));
    Bookmark bookmark;
    bookmark.location = mine;
    m_window->locateBookmark(bookmark);
    QCOMPARE(m_window->currentBrowserAddress(), mine);

    // So is a file of the history menus, which follow their entries as links.
    const QString source = m_outside + QStringLiteral("/kept.c");
    QVERIFY(writeBytes(source, "int kept;\n"));
    const int editors = m_window->editorList().size();
    Service<MainWindowInterface>::get().linkClicked(source);
    QCOMPARE(m_window->editorList().size(), editors + 1);
}

void tst_WebLinks::aMissingPluginIsNamedWhereThePageWouldShow()
{
    // Without the web views plugin the window works; a page asked for brings the browser
    // forward with the reason in the page's place, naming the file, and the status bar says it.
    auto *browser = m_window->findChild<WebBrowserWindow *>();
    QVERIFY(browser);
    QVERIFY(!browser->madePage());
    const QString a = page(QStringLiteral("a.htm"), "A");
    m_window->focusURL(a);
    QVERIFY(!m_window->browserPage());
    auto *label = browser->findChild<QLabel *>(QStringLiteral("web-browser-problem"));
    QVERIFY(label);
    QVERIFY(label->isVisible());
    const QString text = label->text();
    QVERIFY2(text.startsWith(QStringLiteral("The web views are not available: their plugin %1 "
                                            "could not be loaded (")
                                     .arg(missingPlugin())),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("No such file")), qPrintable(text));
    QVERIFY2(m_window->ambrelStatusBar()->currentMessage().contains(text),
             qPrintable(m_window->ambrelStatusBar()->currentMessage()));
    // Asked again, the browser keeps the one reason and the window its other commands.
    m_window->focusURL(a);
    QCOMPARE(browser->findChildren<QLabel *>(QStringLiteral("web-browser-problem")).size(), 1);
    m_window->browseBack();
    m_window->viewWebBrowser();
    const QString source = m_outside + QStringLiteral("/kept.c");
    QVERIFY(writeBytes(source, "int kept;\n"));
    const int editors = m_window->editorList().size();
    Service<MainWindowInterface>::get().linkClicked(source);
    QCOMPARE(m_window->editorList().size(), editors + 1);
}

namespace {

// Counts the pages asked for, and makes none.
class CountingWebViews : public WebViewModule
{
public:
    BrowserPage *createBrowserPage(QWidget *) override
    {
        ++asked;
        return nullptr;
    }
    QString problem() const override { return QStringLiteral("counted"); }
    int asked = 0;
};

} // namespace

// The web browser behind the dashboard's tab makes no page when the window shows the Welcome
// perspective (the web engine's libraries are not loaded for it); brought forward and painted,
// it does.
void tst_WebLinks::aBrowserNotYetPaintedLoadsNoWebViews()
{
    CountingWebViews views;
    Service<WebViewModule>::Registration registration(&views);
    // A window of its own, not painted yet.
    m_window.reset();
    AmbrelWindow::Options options;
    options.guiDescriptionFile
            = QStringLiteral(PROJECT_SOURCE_DIR "/src/mainwindow/mainwindow.xml");
    m_window = std::make_unique<AmbrelWindow>(options);
    m_window->resize(1200, 800);
    auto *browser = m_window->findChild<WebBrowserWindow *>();
    QVERIFY(browser);
    // As the program does on a first start: shown, then turned to the dashboard before the
    // first paint.
    m_window->show();
    m_window->setPerspective(QString::fromLatin1(Perspectives::welcome));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCoreApplication::processEvents();
    QVERIFY(!browser->isVisible());
    QCOMPARE(views.asked, 0);
    m_window->viewWebBrowser();
    QTRY_COMPARE(views.asked, 1);
    QCOMPARE(browser->problem(), QStringLiteral("counted"));
}

QTEST_MAIN(tst_WebLinks)
#include "tst_weblinks.moc"
