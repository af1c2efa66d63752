#include "foundation/fileutils.h"
#include "loopbackwebserver.h"
#include "packagefixtures.h"
#include "packagemanagerfixture.h"
#include "packages/downloads/downloadswindow.h"
#include "packages/packagemanagerdialog.h"
#include "packages/packagemanagerlistview.h"
#include "packages/packagemanagerpackageswidget.h"
#include "packages/packageoptions.h"
#include "testregistry.h"
#include "widgets/ambrelprogressbar.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Starts nothing: keeps the requests of the package manager so that the test reports their
// progress itself.
class HeldDownloads : public DownloadService
{
public:
    // Registers itself as the download service for its own lifetime, so a test creates it before
    // the dialog that is to use it.
    HeldDownloads()
        : m_registration(this)
    {}
    // The receivers and slots are ignored, so no completion is signalled from here. The context is
    // kept because a later DownloadInfo must carry the same pointer to be matched to its package.
    bool downloadWithProgress(const QUrl &url,
                              const Path &,
                              void *context,
                              int flags,
                              QObject *,
                              const char *,
                              QObject *,
                              const char *,
                              QObject *,
                              const char *) override
    {
        urls << url.toString();
        contexts << context;
        // The parameter hides the member of the same name, hence the explicit this.
        this->flags << flags;
        return startable;
    }
    QStringList urls;
    QList<void *> contexts;
    QList<int> flags;
    bool startable = true;

private:
    // Declared last, so the registration starts once the lists above exist and ends before they
    // are destroyed.
    Service<DownloadService>::Registration m_registration;
};

// Reads the file as it is on disk, so call it after the file has been written.
quint32 crcOf(const QString &file)
{
    quint32 crc = 0;
    fileCrc32(Path(file), crc);
    return crc;
}

} // namespace

// init() and cleanup() run around each test, and around each row of a data-driven one, so no
// package root, scripted answer or registration carries over.
class tst_PackageManagerDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pagesFollowTheChosenActions();
    void modifiedFilesAreReportedBeforeRemoval();
    void downloadsAreVerifiedAndInstalled_data();
    void downloadsAreVerifiedAndInstalled();
    void rateIsShownAtMostOnceASecond();
    void cancelDuringProgressAsks();
    void dialogShowsARealisticList();

private:
    // A button that is not found counts as disabled, so a false result alone does not show that
    // the name is right.
    bool buttonEnabled(PackageManagerDialog &dialog, const char *name) const
    {
        auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
        return button && button->isEnabled();
    }
    void writeInstalledTool();

    std::unique_ptr<PackageServiceFixture> m_packages;
    std::unique_ptr<ScriptedPackageQuestions> m_questions;
    std::unique_ptr<ScriptedInstallDialogs> m_installDialogs;
    // Refers to m_installDialogs by plain pointer, so it must end before that object does.
    std::unique_ptr<Service<PackageInstallDialogs>::Registration> m_installAnswers;
};

void tst_PackageManagerDialog::init()
{
    m_packages = std::make_unique<PackageServiceFixture>();
    m_questions = std::make_unique<ScriptedPackageQuestions>();
    m_installDialogs = std::make_unique<ScriptedInstallDialogs>();
    m_installAnswers = std::make_unique<Service<PackageInstallDialogs>::Registration>(
            m_installDialogs.get());
    PackageOptions::setFlag(PackageOptions::checkPrompt, false);
}

void tst_PackageManagerDialog::cleanup()
{
    // Taken down in the reverse order of init(), with the registration going before the dialogs
    // object it points to.
    m_installAnswers.reset();
    m_installDialogs.reset();
    m_questions.reset();
    m_packages.reset();
}

// An installed package "tool" with two files below the packages folder.
void tst_PackageManagerDialog::writeInstalledTool()
{
    const QString root = m_packages->root();
    // A failed QVERIFY leaves this helper but not the calling test, which carries on with the
    // failure already recorded.
    QVERIFY(writeFixtureFile(root + "/tools/tool/bin/a.txt", "alpha", 1500000000, 0644));
    QVERIFY(writeFixtureFile(root + "/tools/tool/doc/b.txt", "beta", 1500000000, 0644));
    // The checksums are taken from the files just written, so both count as unmodified. They are
    // written in hexadecimal without padding: 0x00ab12cd would appear as 0xab12cd.
    QVERIFY(m_packages->load(
            QStringLiteral("<package name=\"tool\" title=\"Tool\" version=\"1.00\">"
                           "<installed_file file_name=\"tools/tool/bin/a.txt\" crc32=\"0x%1\"/>"
                           "<installed_file file_name=\"tools/tool/doc/b.txt\" crc32=\"0x%2\"/>"
                           "</package>")
                    .arg(crcOf(root + "/tools/tool/bin/a.txt"), 0, 16)
                    .arg(crcOf(root + "/tools/tool/doc/b.txt"), 0, 16),
            true));
}

void tst_PackageManagerDialog::pagesFollowTheChosenActions()
{
    QVERIFY(m_packages->load(
            QStringLiteral("<package name=\"lib\" title=\"Lib\" version=\"2.00\"/>"
                           "<package name=\"core\" title=\"Core &amp; Co\" version=\"1.00\"/>"),
            true));
    // With both sides loaded, lib is installed as 2.00 and offered as 2.10, core is the same on
    // both sides, and new is not installed. That gives one candidate each for update, reinstall
    // and install.
    QVERIFY(m_packages->load(
            QStringLiteral("<package name=\"lib\" title=\"Lib\" version=\"2.10\"/>"
                           "<package name=\"core\" title=\"Core &amp; Co\" version=\"1.00\"/>"
                           "<package name=\"new\" title=\"New\" version=\"0.50\"/>"),
            false));
    PackageManagerDialog dialog;
    PackageManagerListView *list = dialog.listView();
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Package Manager"));
    QCOMPARE(dialog.currentPage(), dialog.packagesPage());
    QVERIFY(!buttonEnabled(dialog, "wizard-next"));
    QVERIFY(dialog.packagesVisible());

    // Toggling twice returns to no action, and the Next button has to follow in both directions.
    list->toggleAction(list->findPackageItem(QStringLiteral("new")));
    QVERIFY(buttonEnabled(dialog, "wizard-next"));
    list->toggleAction(list->findPackageItem(QStringLiteral("new")));
    QVERIFY(!buttonEnabled(dialog, "wizard-next"));

    list->installItem(list->findPackageItem(QStringLiteral("new")));
    list->updateItem(list->findPackageItem(QStringLiteral("lib")));
    list->reinstallItems({list->findPackageItem(QStringLiteral("core"))});
    dialog.next();
    QCOMPARE(dialog.currentPage(), dialog.summaryPage());
    // The update of lib and the reinstall of core each remove an installed copy, which makes two.
    // The new package has nothing to remove, but all three are downloaded and installed.
    QCOMPARE(dialog.removeCount(), 2u);
    QCOMPARE(dialog.downloadCount(), 3u);
    QCOMPARE(dialog.installCount(), 3u);
    QVERIFY(buttonEnabled(dialog, "wizard-next"));
    QVERIFY(buttonEnabled(dialog, "wizard-back2"));
    QCOMPARE(dialog.summaryPage()->heading->text(),
             QStringLiteral("<p>The package manager will carry out the following actions:</p>"));
    // The update entry shows the installed version 2.00, not the offered 2.10. The ampersand is
    // decoded when the XML is read and must be escaped again for the HTML text.
    QCOMPARE(dialog.summaryPage()->details->fragment(),
             QStringLiteral("<p>Download and install:<ul><li>New 0.50</li></ul></p>"
                            "<p>Download and update:<ul><li>Lib 2.00</li></ul></p>"
                            "<p>Reinstall:<ul><li>Core &amp; Co 1.00</li></ul></p>"));
    QVERIFY(!dialog.summaryPage()->details->isHidden());

    // Back, clear the actions, Next: nothing to do.
    dialog.back();
    QCOMPARE(dialog.currentPage(), dialog.packagesPage());
    list->cancelItems(list->packageItems());
    // The page is opened directly because, with the actions cancelled, the Next button is disabled
    // as it was at the start.
    dialog.showPage(dialog.summaryPage());
    QCOMPARE(dialog.summaryPage()->heading->text(),
             QStringLiteral("<p>No actions have been selected.</p>"));
    QVERIFY(dialog.summaryPage()->details->isHidden());
    QVERIFY(!buttonEnabled(dialog, "wizard-next"));

    // Cancel on the Summary page closes without a question.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.reject();
    QCOMPARE(rejected.size(), 1);
    // Nothing is running yet, so no question is recorded, unlike a cancel on the progress page.
    QVERIFY(m_questions->asked.isEmpty());
}

void tst_PackageManagerDialog::modifiedFilesAreReportedBeforeRemoval()
{
    writeInstalledTool();
    const QString root = m_packages->root();
    // Rewritten after the load, so the recorded checksum no longer fits. Time stamp and mode stay
    // the same and cannot give the change away.
    QVERIFY(writeFixtureFile(root + "/tools/tool/bin/a.txt", "changed", 1500000000, 0644));
    QSignalSpy removed(m_packages->system.get(), &PackageSystem::packageRemoved);
    PackageManagerDialog dialog;
    PackageManagerListView *list = dialog.listView();
    list->removeItems({list->findPackageItem(QStringLiteral("tool"))});
    // The first call opens the summary. The second analyses the files, finds a change and stays on
    // the same page with a new title and text.
    dialog.next();
    dialog.next();
    QCOMPARE(dialog.currentPage(), dialog.summaryPage());
    QCOMPARE(dialog.title(dialog.summaryPage()), QStringLiteral("Modified Files"));
    QCOMPARE(dialog.summaryPage()->heading->text(),
             QStringLiteral("The following modified files will be removed:"));
    // The untouched b.txt is not listed, though it will be removed as well.
    QCOMPARE(dialog.summaryPage()->details->fragment(),
             QStringLiteral("<p><b>Tool</b></p><ul><li>tools/tool/bin/a.txt</li></ul>"));
    QVERIFY(QFile::exists(root + "/tools/tool/bin/a.txt"));

    // Back, then Next twice analyses again.
    dialog.back();
    // Going back discards the result of the analysis, which shows in the title returning to its
    // first form.
    QCOMPARE(dialog.title(dialog.summaryPage()), QStringLiteral("Summary"));
    dialog.next();
    dialog.next();
    QCOMPARE(dialog.title(dialog.summaryPage()), QStringLiteral("Modified Files"));

    // Next goes on without analysing: the files go, the empty folders up to the packages
    // folder go, and the folder itself stays.
    dialog.next();
    QCOMPARE(dialog.currentPage(), dialog.finishedPage());
    QVERIFY(buttonEnabled(dialog, "wizard-finish"));
    // One signal for the package, although two files were removed.
    QCOMPARE(removed.size(), 1);
    QVERIFY(!QFileInfo::exists(root + "/tools"));
    QVERIFY(QFileInfo::exists(root));
    QCOMPARE(dialog.finishedPage()->heading->text(),
             QStringLiteral("<p>The installation has finished:</p>"));
    // The two spaces before the colon surround an empty version; compare "One 1.00 :" in the
    // download test.
    QCOMPARE(dialog.finishedPage()->details->fragment(),
             QStringLiteral("<p>Remove:<ul><li>Tool  : <b>OK</b></li></ul></p>"));
    // The list was rebuilt: no action is left.
    QVERIFY(list->findPackageItem(QStringLiteral("tool")));
    QCOMPARE(list->findPackageItem(QStringLiteral("tool"))->action, 0);
}

// The result column holds a fragment that the report must contain, not the whole report. The exact
// OK text also tells the test that files and an installed version are expected.
void tst_PackageManagerDialog::downloadsAreVerifiedAndInstalled_data()
{
    QTest::addColumn<bool>("verify");
    QTest::addColumn<bool>("corrupt");
    QTest::addColumn<bool>("upperCaseSum");
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QString>("result");
    QTest::newRow("verified") << true << false << false << true << "<b>OK</b>";
    // A checksum in upper case must match too, so the comparison may not depend on case.
    QTest::newRow("upper-case sum") << true << false << true << true << "<b>OK</b>";
    QTest::newRow("corrupt") << true << true << false << true
                             << "<b>ERROR</b> - MD5 verification failed";
    // Without the dialog's check the service still refuses the archive before installing.
    QTest::newRow("corrupt, no check")
            << false << true << false << true << "<b>ERROR</b> - Installation failed";
    // The text stops at the bracket, so the test does not depend on the details that follow it.
    QTest::newRow("missing") << true << false << false << false
                             << "<b>ERROR</b> - Cannot download package (";
}

void tst_PackageManagerDialog::downloadsAreVerifiedAndInstalled()
{
    QFETCH(bool, verify);
    QFETCH(bool, corrupt);
    QFETCH(bool, upperCaseSum);
    QFETCH(bool, onServer);
    QFETCH(QString, result);
    PackageOptions::setFlag(PackageOptions::verifyDownloads, verify);
    const QString built = m_packages->path(QStringLiteral("built/gadget.qvPackage"));
    QDir().mkpath(QFileInfo(built).absolutePath());
    writeFixtureArchive(built,
                        m_packages->path(QStringLiteral("scratch")),
                        {{QStringLiteral("gadget_package.xml"),
                          fixtureDescription(QStringLiteral("name=\"gadget\" version=\"1.00\""))},
                         {QStringLiteral("gadget/bin/gadget"), QByteArray(3000, 'g')}});
    QByteArray bytes = readFixtureFile(built);
    // The sum is taken before any damage is done, so the description always carries the sum of the
    // intact archive.
    QString md5
            = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    if (upperCaseSum)
        md5 = md5.toUpper();
    // Flips a single bit in the third byte from the end. The size stays the same, so the length
    // cannot reveal the damage.
    if (corrupt)
        bytes[bytes.size() - 3] = char(bytes.at(bytes.size() - 3) ^ 0x20);

    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    // The folder exists in every row, so in the "missing" row it is the file alone that the server
    // lacks.
    QDir(server.root()).mkpath(QStringLiteral("packages"));
    if (onServer) {
        QVERIFY(writeFixtureFile(server.root() + QStringLiteral("/packages/gadget.qvPackage"),
                                 bytes,
                                 1500000000,
                                 0644));
    }
    m_packages->settings()->setUserSetting(QLatin1String(PackageSystem::serverOption),
                                           server.url(QStringLiteral("packages")));
    QVERIFY(m_packages->load(QStringLiteral("<package name=\"gadget\" title=\"Gadget\" "
                                            "version=\"1.00\" md5=\"%1\"/>")
                                     .arg(md5),
                             false));
    // Declared before the dialog and so destroyed after it, which keeps the download service
    // registered for as long as the dialog exists.
    DownloadsWindow downloads;
    Service<DownloadService>::Registration registration(&downloads);
    PackageManagerDialog dialog;
    // The unknown name is passed over: the summary still opens and the report starts with the
    // gadget.
    dialog.installPackages(QStringList{QStringLiteral("gadget"), QStringLiteral("unknown")});
    QCOMPARE(dialog.currentPage(), dialog.summaryPage());
    // Download, check and installation have finished, or failed, by the time this returns.
    dialog.next();
    QCOMPARE(dialog.currentPage(), dialog.finishedPage());
    const QString report = dialog.finishedPage()->details->fragment();
    QVERIFY2(report.startsWith(QStringLiteral("<p>Download and install:<ul><li>Gadget ")),
             qPrintable(report));
    QVERIFY2(report.contains(result), qPrintable(report));
    const bool installed = result == QLatin1String("<b>OK</b>");
    // The file on disk and the installed version below must agree: both present after success,
    // both absent after an error.
    QCOMPARE(QFileInfo::exists(m_packages->root() + QStringLiteral("/gadget/bin/gadget")),
             installed);
    const PackageSystemPackageInfo *record
            = m_packages->system->packageList().findPackage(QStringLiteral("gadget"));
    QVERIFY(record);
    QCOMPARE(!record->installedVersion.isNull(), installed);
    // The progress text has to be empty again after the run, whatever its result.
    QCOMPARE(dialog.progressPage()->detail->text(), QString());
}

void tst_PackageManagerDialog::rateIsShownAtMostOnceASecond()
{
    QVERIFY(m_packages->load(
            QStringLiteral("<package name=\"one\" title=\"One\" version=\"1.00\"/>"
                           "<package name=\"two\" title=\"Two\" version=\"1.00\"/>"),
            false));
    HeldDownloads downloads;
    PackageManagerDialog dialog;
    PackageManagerListView *list = dialog.listView();
    // With this default, toggling picks a download without installation. That matters here because
    // the held service writes no file that could be installed.
    list->defaultAction = PackageManagerListViewItem::DownloadOnly;
    list->toggleAction(list->findPackageItem(QStringLiteral("one")));
    list->toggleAction(list->findPackageItem(QStringLiteral("two")));
    dialog.next();
    QLabel *rate = dialog.progressPage()->detail;
    QStringList rates;
    QStringList bars;
    // Queued before next(), which does not return until both downloads are complete; the timer
    // fires while it waits.
    QTimer::singleShot(0, &dialog, [&] {
        // Both requests are made up front, before either one has completed.
        QCOMPARE(downloads.contexts.size(), 2);
        QCOMPARE(downloads.flags, (QList<int>{5, 5}));
        QVERIFY(downloads.urls.first().endsWith(QStringLiteral("/one.qvPackage")));
        DownloadInfo one;
        one.context = downloads.contexts.at(0);
        DownloadInfo two;
        two.context = downloads.contexts.at(1);
        // The first report: total unknown, so 0 %.
        one.done = 1024;
        dialog.setDownloadProgress(one);
        two.done = 512;
        two.total = 2048;
        dialog.setDownloadProgress(two);
        // Package two has 512 of 2048 bytes, which is 25 %. Package one has no known total and
        // must not dilute this: a mean over both would give 12.5.
        bars << QString::number(dialog.progressPage()->progress->progress());
        // Less than a second has passed since the start, so no rate is expected yet.
        rates << rate->text();
        // Waits just over a second, so the next report may show a rate.
        QTest::qWait(1100);
        one.done = 2048;
        dialog.setDownloadProgress(one);
        rates << rate->text();
        two.done = 1024;
        dialog.setDownloadProgress(two);
        // This report follows at once, so the text must still be the one from the report before,
        // even though more bytes have arrived.
        rates << rate->text();
        // Now 1024 of 2048 bytes, so the bar stands at 50.
        bars << QString::number(dialog.progressPage()->progress->progress());
        // Completion is taken from the flag and not from the byte counts: the total is negative
        // here, and package two completes at 1024 of 2048.
        one.complete = true;
        one.total = -1;
        dialog.setDownloadProgress(one);
        two.complete = true;
        dialog.setDownloadProgress(two);
        rates << rate->text();
    });
    dialog.next();
    QCOMPARE(dialog.currentPage(), dialog.finishedPage());
    QCOMPARE(bars, (QStringList{"25", "50"}));
    QCOMPARE(rates.size(), 4);
    QCOMPARE(rates.at(0), QString());
    // The figure depends on timing, so only its unit and the decimal point are checked.
    QVERIFY2(rates.at(1).endsWith(QStringLiteral(" KB/sec")), qPrintable(rates.at(1)));
    QVERIFY(rates.at(1).contains(QLatin1Char('.')));
    QCOMPARE(rates.at(2), rates.at(1));
    QCOMPARE(rates.at(3), QString());
    QCOMPARE(dialog.finishedPage()->details->fragment(),
             QStringLiteral("<p>Download:<ul><li>One 1.00 : <b>OK</b></li><li>Two 1.00 : "
                            "<b>OK</b></li></ul></p>"));
}

void tst_PackageManagerDialog::cancelDuringProgressAsks()
{
    QVERIFY(m_packages->load(
            QStringLiteral("<package name=\"one\" title=\"One\" version=\"1.00\"/>"), false));
    HeldDownloads downloads;
    PackageManagerDialog dialog;
    dialog.installPackages(QStringList{QStringLiteral("one")});
    // Used in order: the first cancel is declined, the second confirmed.
    m_questions->answers = {int(AmbrelDialog::No), int(AmbrelDialog::Yes)};
    bool stillRunning = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.reject();
        // Noted between the two cancels and checked after next() has returned, because a failed
        // check in here would leave just the lambda.
        stillRunning = !dialog.isCancelled() && dialog.currentPage() == dialog.progressPage();
        dialog.reject();
    });
    // The spy is set up before next(), since the signal is sent while that call runs. The queued
    // timer cannot fire earlier, as no events are processed in between.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.next();
    QVERIFY(stillRunning);
    QVERIFY(dialog.isCancelled());
    // Just the confirmed cancel closes the dialog; the declined one must not send the signal.
    QCOMPARE(rejected.size(), 1);
    QCOMPARE(m_questions->asked,
             (QStringList{QStringLiteral("2|Package Manager|Cancel Installation?|259,4"),
                          QStringLiteral("2|Package Manager|Cancel Installation?|259,4")}));
    QCOMPARE(m_questions->texts.first(),
             QStringLiteral("This operation will stop the installation.\n\nDo you want to stop "
                            "the installation?"));
    // A report that comes after the cancel changes nothing.
    DownloadInfo late;
    // value() yields a null context if no request was recorded, where at() would assert.
    late.context = downloads.contexts.value(0);
    late.complete = true;
    dialog.setDownloadProgress(late);
    // The run stays cancelled: even a completed download must not lead on to the finished page.
    QCOMPARE(dialog.currentPage(), dialog.progressPage());
}

void tst_PackageManagerDialog::dialogShowsARealisticList()
{
    QString offered;
    QString installed;
    // Vendor and type are both picked by i % 4. The empty vendor covers a package without a
    // company name, whose title then starts with "Generic".
    const char *vendors[] = {"Korvel Micro", "Brightline Semiconductors", "Norwick Devices", ""};
    const char *types[] = {"cpu", "board", "library", "core"};
    for (int i = 0; i < 24; ++i) {
        const QString vendor = QLatin1String(vendors[i % 4]);
        const QString title = (vendor.isEmpty() ? QStringLiteral("Generic") : vendor)
                              + QStringLiteral(" %1 %2")
                                        .arg(QString::fromLatin1(types[i % 4]).toUpper())
                                        .arg(100 + i * 7);
        // The number fills %1 and the three strings fill %2 to %4 in one pass. %5 stays open, so
        // the same text can take an offered and an installed version.
        const QString element
                = QStringLiteral("<package name=\"p%1\" title=\"%2\" company_name=\"%3\" "
                                 "type=\"%4\" author=\"%3\" version=\"%5\" "
                                 "description=\"Support files, examples and "
                                 "documentation for the %2.\"/>")
                          .arg(i)
                          .arg(title, vendor, QLatin1String(types[i % 4]));
        offered += element.arg(QStringLiteral("2.%1").arg(10 + i));
        // Every third package is installed: odd ones at the offered version, even ones five
        // behind. So p3 has 2.13 on both sides, while p6 has 2.11 against 2.16 and shows an
        // update.
        if (i % 3 == 0)
            installed += element.arg(QStringLiteral("2.%1").arg(i % 2 ? 10 + i : 5 + i));
    }
    QVERIFY(m_packages->load(installed, true));
    QVERIFY(m_packages->load(offered, false));
    PackageManagerDialog dialog;
    dialog.resize(800, 600);
    dialog.show();
    PackageManagerListView *list = dialog.listView();
    // p4 is not installed, so toggling gives it an action. p3 is installed, and its selection
    // fills the information view checked at the end.
    list->toggleAction(list->findPackageItem(QStringLiteral("p4")));
    list->clearSelection();
    list->setSelected(list->findPackageItem(QStringLiteral("p3")), true);
    // Lets pending layout and paint events run before the window is grabbed.
    QTest::qWait(50);
    // In this format each pixel reads as opaque, so it can be compared directly with a qRgb()
    // value.
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture is saved only if the variable names a folder; the checks below run either way.
    if (!qEnvironmentVariableIsEmpty("AMBREL_SCREENSHOTS"))
        image.save(qEnvironmentVariable("AMBREL_SCREENSHOTS")
                   + QStringLiteral("/package-manager.png"));
    // The status column shows installed packages in green and updates in orange.
    bool green = false;
    bool orange = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The match is exact, so at least one pixel must have the pure colour; blended edge
            // pixels do not count.
            green |= pixel == qRgb(134, 210, 126);
            orange |= pixel == qRgb(244, 151, 88);
        }
    }
    QVERIFY(green);
    QVERIFY(orange);
    QVERIFY(dialog.packagesPage()->informationView()->toPlainText().contains(
            QStringLiteral("Installed Version")));
}

// Widgets are shown and painted, so this test needs a full application object.
QTEST_MAIN(tst_PackageManagerDialog)
#include "tst_packagemanagerdialog.moc"
