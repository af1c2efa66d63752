/*
 * Checks the view that shows help pages, with its find bar, header and text size, and the commands
 * that choose what it shows. The fakes for the main window and the documentation are created as
 * locals before the object under test, which finds them without being given them, and they record
 * the calls made to them. Context help turns the object names from the focus widget upwards into a
 * page address, while the view looks up a page's contents entry to head it with a title and a
 * trail. Loading, focus and painting need the event loop, so those tests wait before they compare.
 */
#include "foundation/path.h"
#include "foundation/productinfo.h"
#include "packages/help/helpcommands.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "testpaths.h"
#include "testregistry.h"
#include "webfixtures.h"
#include "webviews/ambrelwebview.h"
#include "webviews/helpfindwidget.h"
#include "webviews/helpheader.h"
#include "webviews/helpview.h"
#include "widgetimage.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebPage>

namespace {

// The word appears as "Beta" and as "beta", so the selected text tells which occurrence was found
// and whether case counted.
const QString findPage
        = QStringLiteral("<html><body><p>alpha Beta gamma beta delta</p></body></html>");

// A panel that answers context help itself.
class PanelWithHelp : public QWidget
{
    Q_OBJECT

public:
    int helpCalls = 0;

public slots:
    // The commands cannot know this class, which is local to the test. They can only find the slot
    // by its name through the meta-object.
    void help() { ++helpCalls; }
};

// Settings of the test's own, with the option table, for the text-size option.
class TextSizeSettings
{
public:
    // The constructor makes the option table before it publishes the settings, so nobody finds
    // settings without their options through the global pointer.
    TextSizeSettings()
        : m_settings(Path(m_dir.filePath(QStringLiteral("environment.xml"))),
                     Path(m_dir.filePath(QStringLiteral("windows.xml"))))
    {
        m_settings.makeOptionTable();
        environmentSettings = &m_settings;
    }
    // Runs before the members are destroyed, so the global pointer never refers to settings that
    // are gone.
    ~TextSizeSettings() { environmentSettings = nullptr; }
    EnvironmentPropertyValue *textSize()
    {
        return m_settings.option(EnvironmentOption::WebBrowserTextSize);
    }

private:
    // Declared before the settings because their file paths are built from this folder when they
    // are constructed.
    QTemporaryDir m_dir;
    EnvironmentSettings m_settings;
};

QString selection(HelpView *view)
{
    // QtWebKit adds the blank after a word to the selection's text.
    return view->webView()->page()->selectedText().trimmed();
}

// QtWebKit keeps the zoom factor in single precision.
bool zoomIs(const HelpView &view, double factor)
{
    // Text size is a factor on top of the view's base zoom. Comparing with the product keeps the
    // tests independent of what that base is.
    return qAbs(view.webView()->zoomFactor() - view.webView()->baseZoom() * factor) < 1e-6;
}

} // namespace

// The class has no members and no init function: each test builds its own view and fakes, so the
// order of the tests does not matter.
class tst_HelpView : public QObject
{
    Q_OBJECT

private slots:
    void textSizeFactors_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("factor");
        // Sizes 0 to 4 select a factor. A number outside that range, below or above, falls back to
        // 1.0, the same as size 2.
        QTest::newRow("0") << 0 << 0.5;
        QTest::newRow("1") << 1 << 0.75;
        QTest::newRow("2") << 2 << 1.0;
        QTest::newRow("3") << 3 << 1.5;
        QTest::newRow("4") << 4 << 2.0;
        QTest::newRow("5") << 5 << 1.0;
        QTest::newRow("7") << 7 << 1.0;
        QTest::newRow("-1") << -1 << 1.0;
    }
    void textSizeFactors()
    {
        QFETCH(int, size);
        QFETCH(double, factor);
        HelpView view;
        view.setHelpTextSize(size);
        QVERIFY(zoomIs(view, factor));
    }

    void textSizeFollowsTheOption()
    {
        TextSizeSettings settings;
        // Set before the view exists, so the first check shows that a new view starts with the
        // option's value. The second change has to reach the view while it is open.
        settings.textSize()->setValue(QStringLiteral("1"));
        WebMainWindowFake main;
        HelpView view;
        QVERIFY(zoomIs(view, 0.75));
        settings.textSize()->setValue(QStringLiteral("4"));
        QVERIFY(zoomIs(view, 2.0));
        // The main window is told of the change to 4 but not of the size 1 that the view started
        // with.
        QCOMPARE(main.checkedTextSizes, QList<int>{4});
        // Another option's name changes nothing.
        view.setHelpTextSize(0);
        // The view was moved to size 0 by hand while the option still says 4. If this name were
        // taken for the text-size option, the zoom would jump back to 2.0.
        view.settingChanged(QStringLiteral("Environment/Web Browser/External Web Browser"));
        QVERIFY(zoomIs(view, 0.5));
        QCOMPARE(main.checkedTextSizes, QList<int>{4});
    }

    void findSelectsTheNextOccurrence()
    {
        HelpView view;
        view.webView()->setHtml(findPage);
        // The bar has to be shown first, because a hidden bar makes each search clear the
        // selection.
        view.findBar()->show();
        view.findBar()->lineEdit()->setText(QStringLiteral("beta"));
        view.findString();
        QCOMPARE(selection(&view), QStringLiteral("Beta"));
        view.findNextString();
        QCOMPARE(selection(&view), QStringLiteral("beta"));
        view.findNextString(); // wraps around
        QCOMPARE(selection(&view), QStringLiteral("Beta"));
        view.findPreviousString(); // and backwards
        QCOMPARE(selection(&view), QStringLiteral("beta"));

        // Ticking the box repeats the search at once. With case counted, "beta" is the only match,
        // so the selection stays on it.
        view.findBar()->caseSensitiveBox()->setChecked(true); // searches again
        QCOMPARE(selection(&view), QStringLiteral("beta"));
        view.findBar()->lineEdit()->setText(QStringLiteral("BETA"));
        // The page has "Beta" and "beta" but no "BETA", so the changed text leaves nothing
        // selected.
        QCOMPARE(selection(&view), QString());

        // A text that is not there leaves nothing selected.
        view.findBar()->caseSensitiveBox()->setChecked(false);
        // With the box cleared, case cannot be the reason that nothing matches; the word itself is
        // missing from the page.
        view.findBar()->lineEdit()->setText(QStringLiteral("omega"));
        QCOMPARE(selection(&view), QString());
    }

    void hiddenBarSearchesNothing()
    {
        HelpView view;
        view.webView()->setHtml(findPage);
        view.findBar()->show();
        view.findBar()->lineEdit()->setText(QStringLiteral("gamma"));
        // No search was asked for: changing the text in the field was enough.
        QCOMPARE(selection(&view), QStringLiteral("gamma"));
        view.findBar()->hide();
        view.findNextString();
        // The text is still in the field, but as the bar is hidden the search takes the selection
        // away instead of moving it.
        QCOMPARE(selection(&view), QString());
        view.findBar()->show();
        // The text survived the hiding, so the same call finds the word again.
        view.findNextString();
        QCOMPARE(selection(&view), QStringLiteral("gamma"));
        // Closing the bar searches again, for nothing.
        QSignalSpy finds(view.findBar(), &HelpFindWidget::find);
        view.findBar()->cancelFind();
        QVERIFY(view.findBar()->isHidden());
        // The spy was made after the earlier searches and counts only the one signal sent by
        // closing.
        QCOMPARE(finds.count(), 1);
        QCOMPARE(selection(&view), QString());
    }

    void findShowsTheBarWithItsTextSelected()
    {
        HelpView view;
        view.resize(500, 300);
        view.webView()->setHtml(findPage);
        view.show();
        // Keyboard focus is given only in an active window, and the checks below depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.findBar()->lineEdit()->setText(QStringLiteral("delta"));
        view.findBar()->hide();
        QSignalSpy finds(view.findBar(), &HelpFindWidget::find);
        view.find();
        QVERIFY(view.findBar()->isVisible());
        // One call shows the bar, moves the focus, selects the old text and searches for it, with
        // a single search signal.
        QCOMPARE(finds.count(), 1);
        QVERIFY(view.findBar()->lineEdit()->hasFocus());
        QCOMPARE(view.findBar()->lineEdit()->selectedText(), QStringLiteral("delta"));
        QCOMPARE(selection(&view), QStringLiteral("delta"));
        // Typing replaces the selected text and searches as it goes.
        QTest::keyClicks(view.findBar()->lineEdit(), QStringLiteral("alp"));
        // Had the old text not been selected, the field would now hold "delta" with the typed
        // letters added, and nothing would match. Part of a word is enough for a match, here the
        // start of "alpha".
        QCOMPARE(selection(&view), QStringLiteral("alp"));
        QTest::keyClick(view.findBar()->lineEdit(), Qt::Key_Escape);
        QVERIFY(view.findBar()->isHidden());
    }

    void contextHelpAddress_data()
    {
        // A name starting with "$" gives the page and one starting with "#" a place on it. Going
        // from the focus outwards, the nearest of each counts and the first page ends the walk, so
        // "$editor_options", "box", "#pins" becomes /editor_options.htm#pins.
        QTest::addColumn<QStringList>("names"); // from the outermost widget to the focus
        QTest::addColumn<QString>("address");   // relative to the help folder, or empty
        QTest::newRow("page and anchor")
                << QStringList{"$editor_options", "box", "#pins"} << "/editor_options.htm#pins";
        QTest::newRow("page on the focus") << QStringList{"x", "$debug_page"} << "/debug_page.htm";
        QTest::newRow("inner anchor wins")
                << QStringList{"$page", "#outer", "#inner"} << "/page.htm#inner";
        QTest::newRow("inner page wins") << QStringList{"$outer", "$inner", "#a"} << "/inner.htm#a";
        // The anchor is further out than the page, so the walk has ended before it is reached.
        QTest::newRow("anchor above the page ignored")
                << QStringList{"#above", "$page", "w"} << "/page.htm";
        // An anchor alone gives no address, as there is no page to put it on.
        QTest::newRow("no page") << QStringList{"#pins", "plain"} << "";
        // The environment's windows have their guide pages by their object names.
        QTest::newRow("output window")
                << QStringList{"main", "output-window", "log"} << "/output.htm";
        // Both the console and the terminal around it have a page. The console is nearer to the
        // focus, so its anchor is used and not the terminal's.
        QTest::newRow("program console inside the terminal")
                << QStringList{"terminal-emulator", "pages", "program-console"}
                << "/terminal.htm#program";
        QTest::newRow("serial port inside the terminal")
                << QStringList{"terminal-emulator", "pages", "terminal-view"}
                << "/terminal.htm#port";
        // Known window names take part in the same walk as "$" names: the project window is nearer
        // than "$outer" and decides.
        QTest::newRow("explorer inside a named page")
                << QStringList{"$outer", "ProjectWindow", "tree"} << "/explorer.htm";
        QTest::newRow("references")
                << QStringList{"references-window"} << "/finding.htm#references";
        QTest::newRow("nothing named") << QStringList{"", ""} << "";
    }
    void contextHelpAddress()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, address);
        DocumentationFolder docs;
        QWidget top;
        QWidget *widget = &top;
        // Makes each widget the child of the one before. The loop ends with the innermost widget,
        // which plays the part of the focus, and the outermost one on the stack deletes the
        // others.
        for (int i = 0; i < names.size(); ++i) {
            if (i > 0)
                widget = new QWidget(widget);
            widget->setObjectName(names.at(i));
        }
        QCOMPARE(HelpCommands::contextHelpAddress(widget),
                 address.isEmpty() ? QString() : docs.root() + address);
    }

    // Each window's page is one of the guide's sources, and the part it points at is there.
    void windowPagesAreInTheGuide_data()
    {
        QTest::addColumn<QString>("objectName");
        // These are object names set by the windows themselves. A window that is renamed loses its
        // help page, and its row here has to follow the new name.
        for (const char *name : {"program-console",
                                 "terminal-view",
                                 "terminal-emulator",
                                 "ProjectWindow",
                                 "output-window",
                                 "find-window",
                                 "references-window",
                                 "quickOpen",
                                 "source-browser",
                                 "outline-window",
                                 "windows-window",
                                 "bookmarks-window",
                                 "Breakpoints",
                                 "watch-window",
                                 "locals-window",
                                 "immediate-window",
                                 "Call Stack",
                                 "Call Graph",
                                 "Threads",
                                 "Registers",
                                 "MemoryWindow",
                                 "Symbols",
                                 "Disassembly",
                                 "Execution Counts",
                                 "Trace",
                                 "FrameBufferWindow",
                                 "Help",
                                 "web-browser",
                                 "DownloadsWindow",
                                 "dashboard"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void windowPagesAreInTheGuide()
    {
        QFETCH(QString, objectName);
        DocumentationFolder docs;
        const QString address = HelpCommands::windowHelpAddress(objectName);
        // An object name without a page would not give an address below the help folder, so this
        // fails before the address is taken apart.
        QVERIFY2(address.startsWith(docs.root() + QLatin1Char('/')), qPrintable(address));
        // Drops the folder and the slash after it. What is left, such as "terminal.htm#program",
        // is split at the "#" into page and anchor.
        const QString relative = address.mid(docs.root().size() + 1);
        const QString page = relative.section(QLatin1Char('#'), 0, 0);
        const QString anchor = relative.section(QLatin1Char('#'), 1);
        // Reads the page in the source tree rather than an installed copy, so the test needs no
        // installed help.
        QFile source(QStringLiteral(PROJECT_SOURCE_DIR "/src/packages/help/html/") + page);
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
        const QByteArray text = source.readAll();
        // An address without an anchor leads to the top of the page, and then there is nothing to
        // look for in its text.
        if (!anchor.isEmpty())
            QVERIFY2(text.contains("id=\"" + anchor.toUtf8() + '"'), qPrintable(relative));
        QFile list(QStringLiteral(PROJECT_SOURCE_DIR "/src/packages/help/indexer/CMakeLists.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        // The blank before the name makes it match as a whole entry of the list and not as the end
        // of a longer file name.
        QVERIFY2(list.readAll().contains(' ' + page.toUtf8()), "the page is not installed");
    }

    void contextHelpShowsThePageOrAsksTheWidget_data()
    {
        QTest::addColumn<bool>("panelHasHelp");
        // The field and the widget around it have a page and an anchor, and both are nearer to the
        // focus than the panel. The panel's own help slot still goes first.
        QTest::newRow("help slot wins over nearer names") << true;
        QTest::newRow("named page") << false;
    }
    void contextHelpShowsThePageOrAsksTheWidget()
    {
        QFETCH(bool, panelHasHelp);
        DocumentationFolder docs;
        WebMainWindowFake main;
        QWidget top;
        // This outer page must not be chosen in either row, because the inner widget names a
        // nearer one.
        top.setObjectName(QStringLiteral("$outer_page"));
        auto *layout = new QVBoxLayout(&top);
        QWidget *panel = panelHasHelp ? new PanelWithHelp : new QWidget;
        layout->addWidget(panel);
        // The chain is top, panel, inner widget, field. The panel stands between the two pages, so
        // the walk from the field passes it only after the named widget.
        auto *inner = new QWidget(panel);
        inner->setObjectName(QStringLiteral("$editor_options"));
        auto *innerLayout = new QVBoxLayout(panel);
        innerLayout->addWidget(inner);
        auto *field = new QLineEdit(inner);
        field->setObjectName(QStringLiteral("#pins"));
        (new QVBoxLayout(inner))->addWidget(field);
        top.show();
        QVERIFY(QTest::qWaitForWindowActive(&top));
        field->setFocus();
        // The focus may arrive later than the call, and the command starts from the focus widget,
        // so the test waits for it here.
        QTRY_COMPARE(QApplication::focusWidget(), field);

        HelpCommands commands;
        commands.helpHelpClicked();
        if (panelHasHelp) {
            // Valid only in this branch, where the panel was created as a PanelWithHelp. Once the
            // slot has run, no page is opened.
            QCOMPARE(static_cast<PanelWithHelp *>(panel)->helpCalls, 1);
            QVERIFY(main.focusedAddresses.isEmpty());
            QCOMPARE(main.browseUpdates, 0);
        } else {
            QCOMPARE(main.focusedAddresses,
                     QStringList{docs.root() + QStringLiteral("/editor_options.htm#pins")});
            // The browse commands are brought up to date once, along with the page that was
            // opened.
            QCOMPARE(main.browseUpdates, 1);
        }
    }

    void productLinksOpenInTheBrowser_data()
    {
        // The slot is called by name, so one test body serves the four commands.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("address");
        QTest::newRow("faq") << "helpFAQClicked" << QString::fromUtf8(productWebLink("faq"));
        QTest::newRow("suggestion")
                << "helpSuggestionClicked" << QString::fromUtf8(productWebLink("suggestion"));
        QTest::newRow("support") << "helpSupportClicked"
                                 << QString::fromUtf8(productWebLink("support"));
        QTest::newRow("home page")
                << "helpHomePageClicked" << QString::fromUtf8(vendorWebAddress());
    }
    void productLinksOpenInTheBrowser()
    {
        QFETCH(QString, slot);
        QFETCH(QString, address);
        WebMainWindowFake main;
        HelpCommands commands;
        // False would mean that no such slot exists, which catches a misspelt name in a row. In
        // the same thread the slot runs before the call returns, so its effect can be checked
        // directly.
        QVERIFY(QMetaObject::invokeMethod(&commands, slot.toLatin1().constData()));
        QCOMPARE(main.browserAddresses, QStringList{address});
    }

    // A help page with an entry in the contents is headed by the entry's title (else the
    // page's own, once loaded) and its trail; a page without one has no header.
    void shownPagesAreHeadedByTheirContentsEntry_data()
    {
        QTest::addColumn<bool>("inContents");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("heading");
        // The page in the test calls itself "Page Title", so the heading shows whether the entry's
        // title or the page's own was used.
        QTest::newRow("entry with a title") << true << "Gadget Manual"
                                            << "Gadget Manual";
        QTest::newRow("entry, the page's title") << true << QString() << "Page Title";
        // The caller gives a title here as well, but without a contents entry it is not used and
        // the header stays hidden.
        QTest::newRow("no entry") << false << "Gadget Manual" << QString();
    }

    void shownPagesAreHeadedByTheirContentsEntry()
    {
        QFETCH(bool, inContents);
        QFETCH(QString, title);
        QFETCH(QString, heading);
        DocumentationFolder docs;
        WebMainWindowFake main;
        const QString page
                = docs.writePage(QStringLiteral("manual.htm"),
                                 "<html><head><title>Page Title</title></head><body>Wiring"
                                 "</body></html>")
                          .toLocalFile();
        // The trail holds address and title in turn, from the page upwards. An empty address
        // stands for a group that has no page.
        const QStringList trail{
                page, QStringLiteral("Gadget Manual"), QString(), QStringLiteral("Libraries")};
        if (inContents)
            docs.trails.insert(page, trail);
        HelpView view;
        // What an earlier generated page left in the header goes.
        view.setContent(QStringLiteral("<html><body>x</body></html>"),
                        QStringLiteral("Gadget"),
                        QStringLiteral("dynamic://packages/docs/gadget"));
        // Makes sure that there is a header to remove. Otherwise the row without an entry would
        // pass even if the view left an old header alone.
        QVERIFY(!view.header()->isHidden());
        // Created before the page is requested, so the end of loading cannot be missed.
        QSignalSpy loaded(view.webView(), &QWebView::loadFinished);
        view.showPage(page + QStringLiteral("#wiring"), title);
        QVERIFY(loaded.wait(eventDeadlineMs));
        // Lets work that is still queued after loading finish before the header is read. In one
        // row the heading comes from the loaded page.
        QCoreApplication::processEvents();
        // The view remembers the file together with its anchor, while the page's address carries
        // the two separately, as local path and fragment.
        QCOMPARE(view.currentFile(), page + QStringLiteral("#wiring"));
        QCOMPARE(view.webView()->url().fragment(), QStringLiteral("wiring"));
        QCOMPARE(view.webView()->url().toLocalFile(), page);
        QCOMPARE(view.header()->isHidden(), heading.isEmpty());
        if (!heading.isEmpty()) {
            QCOMPARE(view.header()->title(), heading);
            QCOMPARE(view.header()->trail(), trail);
        }
    }

    // A page that is not there says so and names it, in place of the page shown before; an
    // odd name is shown as it is, not read as markup.
    void missingPageSaysSo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("gone.htm");
        QTest::newRow("with an anchor") << QStringLiteral("gone.htm#wiring");
        // If this name were put into the message as markup, "<b>" would vanish from the plain text
        // and the comparison with the full file name would fail.
        QTest::newRow("markup in the name") << QStringLiteral("<b>bold</b> & co.htm");
    }

    void missingPageSaysSo()
    {
        QFETCH(QString, name);
        DocumentationFolder docs;
        WebMainWindowFake main;
        const QString page = docs.writePage(QStringLiteral("manual.htm"),
                                            "<html><head><title>Manual</title></head><body>"
                                            "Wiring the board</body></html>")
                                     .toLocalFile();
        docs.trails.insert(page, {page, QStringLiteral("Manual")});
        HelpView view;
        QSignalSpy loaded(view.webView(), &QWebView::loadFinished);
        // An existing page with a header is shown first, so anything left over from it can be
        // noticed afterwards.
        view.showPage(page, QStringLiteral("Manual"));
        QVERIFY(loaded.wait(eventDeadlineMs));
        QVERIFY(!view.header()->isHidden());
        const QString missing = docs.root() + QStringLiteral("/") + name;
        view.showPage(missing, QString());
        // The message is itself a page that the view loads, so the text is polled until it
        // appears.
        QTRY_VERIFY(view.webView()->page()->mainFrame()->toPlainText().contains(
                QStringLiteral("does not exist")));
        const QString text = view.webView()->page()->mainFrame()->toPlainText();
        // The message names the file alone: for "gone.htm#wiring" it says gone.htm. The view's
        // current file keeps the anchor all the same.
        const QString file = missing.section(QLatin1Char('#'), 0, 0);
        QVERIFY2(text.contains(QStringLiteral("The help page %1 does not exist.").arg(file)),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Wiring the board")));
        QCOMPARE(view.webView()->title(), QStringLiteral("Page not found"));
        QCOMPARE(view.currentFile(), missing);
        // The header of the page shown before has to go, or its title and trail would stand above
        // the message.
        QVERIFY(view.header()->isHidden());
    }

    // The trail above the title leads from the top of the contents down to the page: the
    // entries above the page's own, each a link to its page but for a group without one.
    void trailLeadsDownToThePage_data()
    {
        QTest::addColumn<QStringList>("trail"); // as the contents give it, from the page up
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("links");
        // The pairs are turned around and the page's own is left out: Gadget Manual, Gadget,
        // Libraries becomes "Libraries > Gadget", with two links in that order.
        QTest::newRow("three levels")
                << QStringList{"@PAGE@",
                               "Gadget Manual",
                               "dynamic://packages/docs/gadget",
                               "Gadget",
                               "dynamic://packages",
                               "Libraries"}
                << "Libraries > Gadget"
                << QStringList{"dynamic://packages", "dynamic://packages/docs/gadget"};
        // "Other Files" has an empty address, so it appears in the text but not among the links.
        QTest::newRow("group without an address")
                << QStringList{"@PAGE@",
                               "Wiring",
                               "",
                               "Other Files",
                               "dynamic://packages/docs/gadget",
                               "Gadget"}
                << "Gadget > Other Files" << QStringList{"dynamic://packages/docs/gadget"};
        // Only the page's own pair is there, so nothing remains to show and the label is hidden.
        QTest::newRow("top-level page") << QStringList{"@PAGE@", "Home"} << "" << QStringList{};
        // The title and the address contain characters with a meaning in HTML. They come back
        // unchanged only if both were escaped when the label's text was built.
        QTest::newRow("odd characters")
                << QStringList{"@PAGE@", "A", "/h/a&b \"q\" <x>.htm", "<b>T</b> & co"}
                << "<b>T</b> & co" << QStringList{"/h/a&b \"q\" <x>.htm"};
    }
    void trailLeadsDownToThePage()
    {
        QFETCH(QStringList, trail);
        QFETCH(QString, shown);
        QFETCH(QStringList, links);
        DocumentationFolder docs;
        const QString page = docs.root() + QStringLiteral("/wiring.htm");
        // The rows cannot know the folder, which exists only while the test runs, so a marker
        // stands for the page until here.
        trail.replaceInStrings(QStringLiteral("@PAGE@"), page);
        docs.trails.insert(page, trail);
        HelpView view;
        view.resize(500, 300);
        // The page is given as a file address, while its trail is stored under the plain local
        // path. The lookup has to bring the two together.
        view.setContent(QStringLiteral("<html><body>Wiring</body></html>"),
                        QStringLiteral("Wiring"),
                        QUrl::fromLocalFile(page).toString());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *label = view.header()->findChild<QLabel *>(QStringLiteral("helpTrail"));
        QVERIFY(label);
        // isVisible is true only inside a window that is shown, hence the wait before this check.
        QCOMPARE(label->isVisible(), !shown.isEmpty());
        // Reads the label's rich text the way a text widget would. That gives the visible words
        // and the link targets without depending on how the markup is written.
        QTextDocument document;
        document.setHtml(label->text());
        QCOMPARE(document.toPlainText(), shown);
        QStringList hrefs;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString href = it.fragment().charFormat().anchorHref();
                // One link can be split into several fragments by its formatting, so an address
                // already noted is not added again.
                if (!href.isEmpty() && !hrefs.contains(href))
                    hrefs << href;
            }
        }
        QCOMPARE(hrefs, links);
        // A click on the first step follows its link.
        if (!links.isEmpty()) {
            QSignalSpy followed(&view, &HelpView::linkClicked);
            // A point 4 pixels from the left edge at half height lies on the first step of the
            // trail. In the rows that get here, that first step has a link.
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
            QCOMPARE(followed.count(), 1);
            QCOMPARE(followed.first().first().toString(), links.first());
        }
    }

    void syncAndReloadFollowTheShownPage()
    {
        DocumentationFolder docs;
        WebMainWindowFake main;
        main.helpAddress = QStringLiteral("file:///help/page.htm#a");
        HelpCommands commands;
        commands.helpSyncContents();
        // The contents are synced to the address that the main window reports as shown; the
        // command passes it on unchanged.
        QCOMPARE(docs.synced, QStringList{main.helpAddress});
        QCOMPARE(docs.reloads, 0);
        commands.helpReload();
        QCOMPARE(docs.reloads, 1);
        // Reloading syncs once more after the one reload, so the same address is recorded a second
        // time.
        QCOMPARE(docs.synced, QStringList({main.helpAddress, main.helpAddress}));
    }

    void supportReportOpensInANewEditor_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("written") << "Program: x\nLine two\n";
        // A null string stands for a report that could not be had; the test tells it from an empty
        // one with isNull.
        QTest::newRow("none") << QString();
    }
    void supportReportOpensInANewEditor()
    {
        QFETCH(QString, report);
        WebMainWindowFake main;
        main.supportReport = report;
        // The list starts with a 1, so the 0 that the command adds can be seen in its place. It is
        // expected in both rows, with a report and without one.
        main.states << 1;
        HelpCommands commands;
        commands.helpSupportReportClicked();
        if (report.isNull()) {
            QVERIFY(main.editorPatterns.isEmpty());
        } else {
            // The name holds a placeholder, which leaves it to the main window to number the new
            // editor.
            QCOMPARE(main.editorPatterns, QStringList{QStringLiteral("Report%1.txt")});
            QCOMPARE(main.editors.front()->text(), report);
        }
        QCOMPARE(main.states, QList<int>({1, 0}));
    }

    void aboutRunsModally()
    {
        WebMainWindowFake main;
        HelpCommands commands;
        QString title;
        // The command does not return while the dialog is open. The timer is started first and
        // fires in the dialog's own event loop, where it notes the class and closes the dialog. If
        // no dialog is modal, the title stays empty and the comparison fails.
        QTimer::singleShot(0, [&title]() {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal) {
                title = modal->metaObject()->className();
                modal->close();
            }
        });
        commands.helpAboutClicked();
        QCOMPARE(title, QStringLiteral("AboutDialog"));
    }

    // The header, the page and the find bar as a user sees them.
    void looksLikeAHelpPage()
    {
        DocumentationFolder docs;
        const QString base
                = QUrl::fromLocalFile(docs.root() + QStringLiteral("/debugging.htm")).toString();
        docs.trails.insert(docs.root() + QStringLiteral("/debugging.htm"),
                           {QStringLiteral("file:///h/home.htm"),
                            QStringLiteral("Home"),
                            QStringLiteral("file:///h/debug.htm"),
                            QStringLiteral("Debugging")});
        HelpView view;
        view.resize(640, 420);
        // No title is passed, so the heading checked below has to come from the page's own title
        // element.
        view.setContent(
                QStringLiteral("<html><head><title>Breakpoints</title></head><body "
                               "style='font-family:sans-serif'><h2>Breakpoints</h2><p>A "
                               "breakpoint stops the target when it reaches a line. Set one "
                               "with F9 in the editor, or in the breakpoints window.</p><table "
                               "width='100%' bgcolor='#f0f0f0'><tr bgcolor='#cccccc'><td><h3>"
                               "Kinds</h3></td></tr><tr><td>Line, address and data "
                               "breakpoints.</td></tr></table></body></html>"),
                QString(),
                base);
        view.findBar()->show();
        // Setting the text searches at once and marks the word in the page, which the last check
        // looks for in the picture.
        view.findBar()->lineEdit()->setText(QStringLiteral("breakpoint"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage image = grab(&view);
        // Kept in the working directory for a person to look at. The checks use the picture in
        // memory and do not depend on the file being written.
        image.save(QStringLiteral("helpview.png"));
        QCOMPARE(view.header()->title(), QStringLiteral("Breakpoints"));
        QCOMPARE(view.header()->trail().size(), 4);
        // The header's grey band is above the white page, and the page has dark text.
        const QPoint headerCorner = view.header()->geometry().topLeft() + QPoint(2, 2);
        // Two pixels in from the corner is inside the band but clear of its edge and of any text.
        QCOMPARE(QColor(image.pixel(headerCorner)), QColor(0xf0, 0xf0, 0xf0));
        const QRect page = view.webView()->geometry();
        int dark = 0;
        // Counts pixels darker than 100 on the grey scale of 0 to 255 in the first 80 rows of the
        // page, where the heading is. The limit of 100 pixels is low enough to hold for different
        // fonts.
        for (int y = page.top(); y < page.top() + 80; ++y) {
            for (int x = page.left(); x < page.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        }
        QVERIFY(dark > 100);
        // Found words are highlighted (neither white nor grey nor black).
        int highlighted = 0;
        // Searches the whole page, since the place of a marked word depends on how the lines
        // break.
        for (int y = page.top(); y < page.bottom(); ++y) {
            for (int x = page.left(); x < page.right(); ++x) {
                const QColor c(image.pixel(x, y));
                // White, grey and black have a saturation of 0, so the text, the table and the
                // background add nothing; only a strong colour passes 100.
                highlighted += c.saturation() > 100;
            }
        }
        QVERIFY(highlighted > 50);
    }
};

QTEST_MAIN(tst_HelpView)
#include "tst_helpview.moc"
