/*
 * Checks the packages page around the list: the pane that describes one selected package or gives
 * totals, the display menu and search box that filter the rows, the texts for a service without
 * packages, and the delayed offer to download the list. Tests that need packages load them into
 * the service fixture before they construct a page, and then drive that page through its list,
 * menu and search box. The option flags and the time of the last check live outside the page, so
 * they are reset before each test. The closing tests cover the status link, the HTML view and the
 * update button without any page.
 */
#include "packagemanagerfixture.h"
#include "packages/packagemanagerlistview.h"
#include "packages/packagemanagerpackageswidget.h"
#include "packages/packageoptions.h"
#include "packages/packageupdatebutton.h"
#include "testregistry.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/searchbox.h"

#include <QFile>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The XML parser turns the entities into plain characters, so the title really is "Base <Core>"
// and the pane has to escape it again. oldboard is replaced by board and not installed, which
// makes it a hidden legacy row.
const char pagePackages[]
        = "<package name=\"base\" title=\"Base &lt;Core&gt;\" company_name=\"Acme\" "
          "version=\"1.00\" "
          "description=\"The base &amp; more\" author=\"Ann\"/>"
          "<package name=\"extra\" title=\"Extra\" company_name=\"Acme\" version=\"1.00\"/>"
          "<package name=\"board\" title=\"Board\" company_name=\"Acme\" version=\"2.10\" "
          "author=\"Bob\" description=\"A board\" dependencies=\"base;extra\" "
          "replaces=\"oldboard\"/>"
          "<package name=\"oldboard\" title=\"Old Board\" company_name=\"Acme\" version=\"1.00\"/>";
// board is older here than on offer, 2.00 against 2.10, and its author and description differ too,
// so the pane's text reveals which entry it was taken from. The description holds real markup once
// parsed.
const char pageInstalled[]
        = "<package name=\"board\" title=\"Board\" company_name=\"Acme\" version=\"2.00\" "
          "author=\"Bob &lt;b@x&gt;\" description=\"A &lt;i&gt;board&lt;/i&gt;\" "
          "dependencies=\"base;extra\"/>"
          "<package name=\"base\" title=\"Base &lt;Core&gt;\" company_name=\"Acme\" "
          "version=\"1.00\"/>";

// Builds one table line the way the pane writes it, including the line break at the end. Nothing
// is escaped here, so callers pass values as finished HTML, for instance "Base &lt;Core&gt;".
QString row(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td><p><b>%1</b></p></td><td>%2</td></tr>\n").arg(label, value);
}

} // namespace

// There is no page among the members: each test builds its own after setting options and loading
// packages, because the page already takes its state from them when it is constructed.
class tst_PackageManagerPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void informationShowsOnePackageOrTotals();
    void emptyServiceExplainsWhy_data();
    void emptyServiceExplainsWhy();
    void displayOptionsFilterTheList();
    void listDownloadIsOfferedOnceADay();
    void aClosedManagerOffersNothing();
    void statusHtmlLinksOnlyUpdates_data();
    void statusHtmlLinksOnlyUpdates();
    void htmlDocumentCarriesTheWidgetFont();
    void updateButtonSizesAndElides();

private:
    std::unique_ptr<PackageServiceFixture> m_packages;
    std::unique_ptr<ScriptedPackageQuestions> m_questions;
};

void tst_PackageManagerPage::init()
{
    m_packages = std::make_unique<PackageServiceFixture>();
    m_questions = std::make_unique<ScriptedPackageQuestions>();
    // The offer is tested on its own; elsewhere the prompt is off.
    PackageOptions::setFlag(PackageOptions::checkPrompt, false);
    // A null time means that no check has been made yet. The value outlives the single test, so
    // without this reset one test's offer could silence the next one's.
    lastPackageCheck() = QDateTime();
}

void tst_PackageManagerPage::cleanup()
{
    // Pages are locals of the tests and are gone by now; what remains is dropped in the reverse
    // order of init().
    m_questions.reset();
    m_packages.reset();
}

void tst_PackageManagerPage::informationShowsOnePackageOrTotals()
{
    QVERIFY(m_packages->load(QLatin1String(pageInstalled), true));
    QVERIFY(m_packages->load(QLatin1String(pagePackages), false));
    PackageManagerPackagesWidget page;
    PackageManagerListView *list = page.listView();
    PackageHtmlView *view = page.informationView();
    const QString head = QStringLiteral(
            "<table width=\"100%\"><tr><th colspan=\"2\"><h3>Package Information</h3></th></tr>");

    // setSelected() adds to the selection, so it is cleared first to be sure of exactly one row.
    list->clearSelection();
    list->setSelected(list->findPackageItem(QStringLiteral("board")), true);
    // Author and description come from the installed entry. The author is escaped while the
    // description keeps its italic markup. Dependencies and replaced packages appear by title and
    // not by name, and "Old Board" is named although its row is hidden.
    QCOMPARE(view->fragment(),
             head + row("Description", "A <i>board</i>") + row("Installed Version", "2.00")
                     + row("Latest Version", "2.10") + row("Author", "Bob &lt;b@x&gt;")
                     + row("Required Additional Packages", "Base &lt;Core&gt;<br/>Extra")
                     + row("Replaces", "Old Board 1.00") + QStringLiteral("</table>"));
    // The same row again leaves the view alone.
    view->setText(QStringLiteral("marker"));
    // Called by hand with an unchanged selection. Had the page built its text again, the marker
    // would be gone.
    page.selectionChanged();
    QCOMPARE(view->fragment(), QStringLiteral("marker"));

    // A second selected row switches the pane from the description to totals. The four packages
    // include the hidden oldboard; board and base are installed, and board alone has an update.
    list->setSelected(list->findPackageItem(QStringLiteral("base")), true);
    const QString totals = head + row("Total Packages", "4") + row("Total Packages Installed", "2")
                           + row("Total Packages With Updates Available", "1");
    // Both selected packages are installed and one of them has an update, hence 2, 2 and 1.
    QCOMPARE(view->fragment(),
             totals + row("Total Selected Packages", "2")
                     + row("Total Selected Packages Installed", "2")
                     + row("Total Selected Packages With Updates Available", "1")
                     + QStringLiteral("</table>"));
    list->clearSelection();
    // With nothing selected the overall totals stay and the three lines about the selection are
    // left out.
    QCOMPARE(view->fragment(), totals + QStringLiteral("</table>"));

    // After totals the same single row is described again; outside text is escaped.
    list->setSelected(list->findPackageItem(QStringLiteral("base")), true);
    // No package replaces base, so its description has no such line.
    QVERIFY(view->fragment().contains(row("Replaced By", "Board 2.00")) == false);
    // oldboard is hidden by default, so legacy rows are switched on before it is selected.
    list->setShowLegacyPackages(true);
    list->clearSelection();
    list->setSelected(list->findPackageItem(QStringLiteral("oldboard")), true);
    // Only the offered entry of board says that it replaces oldboard, yet the version printed is
    // the installed 2.00 and not 2.10.
    QVERIFY(view->fragment().contains(row("Replaced By", "Board 2.00")));
}

// With automatic checking on, the text names the server's index page as something to try; with it
// off, the text points to the options instead.
void tst_PackageManagerPage::emptyServiceExplainsWhy_data()
{
    QTest::addColumn<bool>("autoCheck");
    QTest::addColumn<QString>("expected");
    QTest::newRow("automatic check") << true << "/index.htm</b> on a machine";
    QTest::newRow("no automatic check")
            << false << "No packages are visible because the <b>Internet Options";
}

void tst_PackageManagerPage::emptyServiceExplainsWhy()
{
    QFETCH(bool, autoCheck);
    QFETCH(QString, expected);
    PackageOptions::setFlag(PackageSystem::autoCheckOption, autoCheck);
    m_packages->settings()->setUserSetting(QLatin1String(PackageSystem::serverOption),
                                           QStringLiteral("http://packages.example/p"));
    // Both settings are made before the page exists, because its text is read straight after
    // construction.
    PackageManagerPackagesWidget page;
    const QString text = page.informationView()->fragment();
    QVERIFY(text.startsWith(QStringLiteral("<table width=\"100%\"><tr><th><h3>Warning</h3></th>"
                                           "</tr><tr><td>")));
    QVERIFY2(text.contains(expected), qPrintable(text));
    // The address is the server setting with the index page appended, and it may appear only when
    // automatic checking is on.
    QCOMPARE(text.contains(QStringLiteral("http://packages.example/p/index.htm")), autoCheck);
    QVERIFY(text.endsWith(QStringLiteral("</td></tr>")));
    // The option group has one name wherever the page names it.
    QVERIFY2(!text.contains(QStringLiteral("Internet Option ")), qPrintable(text));
    // There are no packages to search: the list does not claim that a search, or the
    // display filter that Install Packages sets, found nothing.
    const QString noList = QStringLiteral("No list of packages yet");
    QCOMPARE(page.listView()->emptyText, noList);
    page.listView()->filterStringChanged(QStringLiteral("board"));
    QCOMPARE(page.listView()->emptyText, noList);
    page.listView()->filterStringChanged(QString());
    QCOMPARE(page.listView()->emptyText, noList);
    page.optionMenuSelected(PackageManagerPackagesWidget::DisplayUpdates);
    QCOMPARE(page.listView()->emptyText, noList);
    // With packages there, a search that finds none says so.
    QVERIFY(m_packages->load(QLatin1String(pageInstalled), true));
    QVERIFY(m_packages->load(QLatin1String(pagePackages), false));
    // The first page still exists and has its update filter set, so the loaded packages are
    // checked through a second page that starts without one.
    PackageManagerPackagesWidget filled;
    filled.listView()->filterStringChanged(QStringLiteral("no-package-is-called-this"));
    QCOMPARE(filled.listView()->emptyText, QStringLiteral("No matches"));
    filled.listView()->filterStringChanged(QString());
    // Rows are visible again once the search is cleared, so no text is left to stand in for them.
    QCOMPARE(filled.listView()->emptyText, QString());
}

void tst_PackageManagerPage::displayOptionsFilterTheList()
{
    QVERIFY(m_packages->load(QLatin1String(pageInstalled), true));
    QVERIFY(m_packages->load(QLatin1String(pagePackages), false));
    PackageManagerPackagesWidget page;
    PackageManagerListView *list = page.listView();
    // Sorted names of the visible rows, so the checks do not depend on display order or grouping.
    const auto visible = [list] {
        QStringList names;
        for (const PackageManagerListViewItem *item : list->packageItems()) {
            if (item->isVisible())
                names << item->packageName;
        }
        names.sort();
        return names.join(QLatin1Char(' '));
    };
    // By default extra is shown although it is not installed, while the legacy oldboard is not.
    QCOMPARE(visible(), QStringLiteral("base board extra"));
    page.optionMenuSelected(PackageManagerPackagesWidget::DisplayInstalled);
    QCOMPARE(visible(), QStringLiteral("base board"));
    // The display entries exclude one another: choosing one has to remove the check mark from the
    // one before.
    QVERIFY(page.optionsMenu()->isItemChecked(PackageManagerPackagesWidget::DisplayInstalled));
    QVERIFY(!page.optionsMenu()->isItemChecked(PackageManagerPackagesWidget::DisplayAll));
    page.optionMenuSelected(PackageManagerPackagesWidget::DisplayUpdates);
    QCOMPARE(visible(), QStringLiteral("board"));
    QVERIFY(!page.optionsMenu()->isItemChecked(PackageManagerPackagesWidget::DisplayInstalled));
    // IncludeLegacy is a switch of its own. It is turned on while the updates filter is active,
    // survives the change to DisplayAll, where oldboard then appears, and is turned off by
    // choosing it a second time.
    page.optionMenuSelected(PackageManagerPackagesWidget::IncludeLegacy);
    QVERIFY(page.optionsMenu()->isItemChecked(PackageManagerPackagesWidget::IncludeLegacy));
    page.optionMenuSelected(PackageManagerPackagesWidget::DisplayAll);
    QCOMPARE(visible(), QStringLiteral("base board extra oldboard"));
    page.optionMenuSelected(PackageManagerPackagesWidget::IncludeLegacy);
    QVERIFY(!page.optionsMenu()->isItemChecked(PackageManagerPackagesWidget::IncludeLegacy));
    QCOMPARE(visible(), QStringLiteral("base board extra"));

    // Typing in the search box filters; Escape stays in the box.
    QTest::keyClicks(page.searchBox()->lineEdit, QStringLiteral("ext"));
    QCOMPARE(visible(), QStringLiteral("extra"));
    // Escape is reported once through closeClicked, and the typed text stays, so the key does not
    // double as a way to clear the search.
    QSignalSpy closed(page.searchBox(), &SearchBox::closeClicked);
    QTest::keyClick(page.searchBox()->lineEdit, Qt::Key_Escape);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(page.searchBox()->lineEdit->text(), QStringLiteral("ext"));
}

void tst_PackageManagerPage::listDownloadIsOfferedOnceADay()
{
    PackageOptions::setFlag(PackageOptions::checkPrompt, true);
    PackageOptions::setFlag(PackageSystem::autoCheckOption, false);
    m_questions->answers = {int(AmbrelDialog::No)};
    // The user clears "Show this dialog next time".
    m_questions->rememberAnswer = {false};
    {
        // The page gets a block of its own so that it is gone before the stored flag is read and
        // the next page is made.
        PackageManagerPackagesWidget page;
        page.show();
        // show() itself must not ask; the question comes later from the event loop, which the
        // retrying comparison below keeps running.
        QVERIFY(m_questions->asked.isEmpty());
        QTRY_COMPARE(m_questions->asked,
                     QStringList{QStringLiteral("2||Check For Packages|259,4,remembered")});
        QCOMPARE(m_questions->texts.first(),
                 QStringLiteral("Do you want to download the latest list of packages now?"));
        // The time is recorded although the answer was No, so being asked is what counts for the
        // day.
        QVERIFY(!lastPackageCheck().isNull());
    }
    // The fallback passed here is true, so false proves that the cleared check box was really
    // stored.
    QCOMPARE(PackageOptions::flag(PackageOptions::checkPrompt, true), false);

    // With the prompt on again and a list downloaded today there is no offer; a list from an
    // earlier day is offered again once.
    PackageOptions::setFlag(PackageOptions::checkPrompt, true);
    // With no recorded check time, the list file written below is the only thing that can hold the
    // offer back.
    lastPackageCheck() = QDateTime();
    const QString file = m_packages->root() + QStringLiteral("/downloads/available_packages.xml");
    QFile list(file);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("<packages/>");
    list.close();
    // Drops the question from the first part, so that the check for an empty list sees new ones
    // only.
    m_questions->asked.clear();
    {
        PackageManagerPackagesWidget page;
        page.show();
        // Waits a fixed time because nothing is supposed to happen; a retrying check would pass at
        // once on the empty list, before a late offer could come.
        QTest::qWait(300);
        QVERIFY(m_questions->asked.isEmpty());
    }
    // The list file is still there, but a recorded time from yesterday brings the offer back all
    // the same.
    lastPackageCheck() = QDateTime::currentDateTime().addDays(-1);
    // The first page asks and records the new time, so the second stays silent and the total is
    // one.
    for (int i = 0; i < 2; ++i) {
        PackageManagerPackagesWidget page;
        page.show();
        QTest::qWait(300);
    }
    QCOMPARE(m_questions->asked.size(), 1);
}

// The offer comes a moment after the manager shows; closed by then, the manager asks
// nothing over the window behind it.
void tst_PackageManagerPage::aClosedManagerOffersNothing()
{
    PackageOptions::setFlag(PackageOptions::checkPrompt, true);
    PackageOptions::setFlag(PackageSystem::autoCheckOption, false);
    m_questions->answers = {int(AmbrelDialog::No)};
    PackageManagerPackagesWidget page;
    page.show();
    // Hidden before any event loop has run, so the delayed offer is still pending at this point.
    page.hide();
    QTest::qWait(300);
    QVERIFY(m_questions->asked.isEmpty());
    // Shown again, and left open, it asks.
    lastPackageCheck() = QDateTime();
    // The same page object is used, so hiding it must not use up its offer for good. The check
    // time is cleared first so that the earlier showing cannot count as today's check.
    page.show();
    QTRY_COMPARE(m_questions->asked.size(), 1);
}

// An empty version means not installed in the first column and not offered in the second. Only an
// offered version above the installed one gives a link; 1.20 installed against 1.10 offered stays
// plain "Installed".
void tst_PackageManagerPage::statusHtmlLinksOnlyUpdates_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("expected");
    // The package name goes into the link percent-encoded: the blank becomes %20 and the quote
    // %22, which keeps the quote from ending the href attribute early.
    QTest::newRow("update") << "1.00"
                            << "1.10"
                            << "<a href=\"aw://update-package/my%20pkg%22\">Update Available</a>";
    QTest::newRow("equal") << "1.10"
                           << "1.10"
                           << "Installed";
    QTest::newRow("newer installed") << "1.20"
                                     << "1.10"
                                     << "Installed";
    QTest::newRow("not offered") << "1.10"
                                 << ""
                                 << "Installed";
    QTest::newRow("not installed") << ""
                                   << "1.10"
                                   << "Not Installed";
}

void tst_PackageManagerPage::statusHtmlLinksOnlyUpdates()
{
    QFETCH(QString, installed);
    QFETCH(QString, latest);
    QFETCH(QString, expected);
    PackageSystemPackageInfo package;
    package.name = QStringLiteral("my pkg\"");
    package.installedVersion = PackageVersion::parse(installed);
    package.availableVersion = PackageVersion::parse(latest);
    QCOMPARE(packageStatusHtml(package), expected);
}

void tst_PackageManagerPage::htmlDocumentCarriesTheWidgetFont()
{
    PackageHtmlView view;
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size turns up twice in the expected text, as 11pt in the body rule and again in the
    // table rule.
    font.setPointSize(11);
    view.setFont(font);
    // The extra rules are written after the view's own, so by the usual CSS order they win over an
    // earlier rule of equal weight.
    view.extraStyleSheet = QStringLiteral("p { x: y; }");
    view.setText(QStringLiteral("<p>Hi</p>"));
    QCOMPARE(view.document(),
             QStringLiteral("<html><head><style>body { font-family: DejaVu Sans; font-size: 11pt; "
                            "}table { font-size: 11pt; }p { x: y; }</style></head><body><p>Hi</p>"
                            "</body></html>"));
    // The text has to reach the displayed document as well, not just the HTML source.
    QVERIFY(view.toPlainText().contains(QStringLiteral("Hi")));
}

void tst_PackageManagerPage::updateButtonSizesAndElides()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::blue);
    const QString label = QStringLiteral("New Ambrel version 9.99 available for download now");
    PackageUpdateButton button(picture, nullptr, label, QStringLiteral("http://x/y"));
    // Measuring with the button's own font keeps the expected sizes valid for whatever font the
    // platform supplies.
    const QFontMetrics metrics(button.font());
    QCOMPARE(button.sizeHint(), button.minimumSizeHint());
    // The button needs 31 pixels in width beyond the label itself.
    QCOMPARE(button.sizeHint().width(), metrics.horizontalAdvance(label) + 31);
    QVERIFY(button.sizeHint().height() >= 18);
    // Height is the line spacing plus 2, but not under 18, which leaves 2 pixels around the
    // 16-pixel picture. A line spacing of 13 would give 18, one of 17 would give 19.
    QCOMPARE(button.sizeHint().height(), qMax(metrics.lineSpacing() + 2, 18));
    QCOMPARE(button.link(), QStringLiteral("http://x/y"));
    button.resize(button.sizeHint());
    QCOMPARE(button.shownLabel(), label);
    // At width 120 there are 120 - 31 = 89 pixels left for the label, so it is cut. The shortened
    // text ends in three full stops and not in the single ellipsis character.
    button.resize(120, 20);
    QVERIFY(button.shownLabel().endsWith(QStringLiteral("...")));
    QVERIFY(metrics.horizontalAdvance(button.shownLabel()) <= 120 - 31);

    // Painted: the label in the link colour on the base colour.
    button.resize(button.sizeHint());
    // grab() paints the button into a picture without it being shown on screen. The full size was
    // restored first, so the whole label is drawn.
    const QImage image = button.grab().toImage();
    bool linkColour = false;
    // Starts to the right of the 16-pixel picture, so only the label area is searched. Smoothed
    // glyph edges blend with the background, therefore one pixel of the exact link colour is
    // enough, and both loops stop at the first hit.
    for (int x = 26; x < image.width() && !linkColour; ++x) {
        for (int y = 0; y < image.height() && !linkColour; ++y)
            linkColour = QColor(image.pixel(x, y)) == QColor(0, 51, 128);
    }
    QVERIFY(linkColour);
    // Column 8 at half height lies in the middle of the picture, which has to keep its own colour.
    QCOMPARE(QColor(image.pixel(8, image.height() / 2)), QColor(Qt::blue));
}

// Defines main() with a QApplication, which the widgets need, so this test has to be built as a
// program separate from the list test.
QTEST_MAIN(tst_PackageManagerPage)
#include "tst_packagemanagerpage.moc"
