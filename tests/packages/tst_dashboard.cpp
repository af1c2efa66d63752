/*
 * Checks what the dashboard shows for given histories, settings and release data. Before a test,
 * init puts empty history stores, a package service and a recording main window behind the globals
 * and services; the test then adds its data, calls a populate method and in most cases compares
 * the panels, which describe turns into lines of text. Clicks are checked through the signal the
 * dashboard sends or the call the main window records. cleanup takes the globals away before
 * deleting what they point to.
 */
#include "editcore/punctuationprovider.h"
#include "foundation/datetext.h"
#include "foundation/productinfo.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "packagemanagerfixture.h"
#include "packages/news/dashboard.h"
#include "packages/packagesmainwindow.h"
#include "packages/packageupdatebutton.h"
#include "properties/environmentoptions.h"
#include "propertyeditors/environmentpropertycheckslider.h"
#include "testregistry.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/linkbutton.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/titlelabel.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Records the two requests as words, so a test can see which one a click led to.
class DashboardMainWindow : public NullPackagesMainWindow
{
public:
    void fileOpenSolutionClicked() override { calls << QStringLiteral("open"); }
    void newProject() override { calls << QStringLiteral("new"); }
    QStringList calls;
};

Bookmark entry(const QString &location,
               const QString &title,
               int daysAgo,
               bool pinned = false,
               int secondsAgo = 0)
{
    Bookmark bookmark(location, -1, -1, title);
    // secondsAgo orders entries of the same day: one visited 1 second ago is more recent than one
    // visited 2 seconds ago and is expected first.
    bookmark.lastVisited = QDateTime::currentDateTime().addDays(-daysAgo).addSecs(-secondsAgo);
    bookmark.pinned = pinned;
    return bookmark;
}

// Each panel as "title (count) revealed|concealed|hidden: links".
QStringList describe(Dashboard &dashboard, const DashboardSection *section)
{
    QStringList lines;
    for (DisclosurePanel *panel : dashboard.panels(section)) {
        TitleLabel *label = panel->heading->headingLabel();
        QStringList links;
        // Only direct children of the two button types count; layouts and other widgets in the
        // frame are passed over.
        for (QObject *child : panel->contentFrame->children()) {
            if (auto *link = dynamic_cast<LinkButton *>(child))
                links << link->text;
            else if (auto *button = qobject_cast<PackageUpdateButton *>(child))
                links << button->label();
        }
        // A panel with two links becomes Today (2) revealed: Alpha,Beta, and one without links
        // ends after the colon and space. Hidden is tested before concealed, so it wins. isHidden
        // is used because isVisible would be false for a panel as long as the dashboard itself is
        // not shown.
        lines << QStringLiteral("%1%2 %3: %4")
                         .arg(label->text,
                              label->secondaryText.isEmpty()
                                      ? QString()
                                      : QLatin1Char(' ') + label->secondaryText,
                              panel->isHidden()               ? QStringLiteral("hidden")
                              : panel->heading->isConcealed() ? QStringLiteral("concealed")
                                                              : QStringLiteral("revealed"),
                              links.join(QLatin1Char(',')));
    }
    return lines;
}

class tst_Dashboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recentProjectsAreGroupedByAge();
    void noHistoryOffersToOpenAProject_data();
    void noHistoryOffersToOpenAProject();
    void pinnedLinksPanelIsAlwaysRevealed();
    void favouriteChangesRefillEachAfterASecond();
    void updatesSectionShowsReleaseOrCheckState_data();
    void updatesSectionShowsReleaseOrCheckState();
    void dashboardShowsRealisticHistory();

private:
    std::unique_ptr<PackageServiceFixture> m_environment;
    std::unique_ptr<HistoryManager> m_projects;
    std::unique_ptr<HistoryManager> m_favorites;
    std::unique_ptr<HistoryManager> m_packageFiles;
    DashboardMainWindow m_mainWindow;
    std::unique_ptr<Service<PackagesMainWindow>::Registration> m_registration;
};

} // namespace

void tst_Dashboard::init()
{
    m_environment = std::make_unique<PackageServiceFixture>();
    m_projects = std::make_unique<HistoryManager>();
    m_favorites = std::make_unique<HistoryManager>();
    m_packageFiles = std::make_unique<HistoryManager>();
    projectHistory = m_projects.get();
    favoritesHistory = m_favorites.get();
    packageFilesHistory = m_packageFiles.get();
    // The same main window object serves all tests, so calls recorded by an earlier one must go.
    m_mainWindow.calls.clear();
    m_registration = std::make_unique<Service<PackagesMainWindow>::Registration>(&m_mainWindow);
}

// The registration goes first and the globals are cleared before their stores are deleted, so
// nothing reaches a deleted store through them. The environment was made first and goes last.
void tst_Dashboard::cleanup()
{
    m_registration.reset();
    projectHistory = favoritesHistory = packageFilesHistory = nullptr;
    m_projects.reset();
    m_favorites.reset();
    m_packageFiles.reset();
    m_environment.reset();
}

// The age panels run from newest to oldest, between the pinned and the example panels. Gamma is
// pinned and so appears twice, under its age and in the pinned panel, which has no count. The
// panels for today and yesterday are revealed; the older one and the examples start concealed.
void tst_Dashboard::recentProjectsAreGroupedByAge()
{
    for (Bookmark bookmark : {entry("/p/a.qvProject", "Alpha", 0, false, 1),
                              entry("/p/b.qvProject", "Beta", 0, false, 2),
                              entry("/p/c.qvProject", "Gamma", 1, true),
                              entry("/p/d.qvProject", "Delta", 20)})
        m_projects->updateEntry(bookmark);
    // Four package files give two example links: Board Samples is listed once although two files
    // carry that title, and Read me is left out.
    for (Bookmark bookmark : {entry("/x/demo.QVPROJECT", "Board Samples", 3),
                              entry("/x/demo.qvSession", "Board Samples", 3),
                              entry("/x/other.vez", "More examples", 3),
                              entry("/x/readme.qvProject", "Read me", 3)})
        m_packageFiles->updateEntry(bookmark);
    Dashboard dashboard;
    dashboard.populateProjects();
    QCOMPARE(describe(dashboard, dashboard.projectsSection()),
             (QStringList{QStringLiteral("Pinned Projects revealed: Gamma"),
                          QStringLiteral("Today (2) revealed: Alpha,Beta"),
                          QStringLiteral("Yesterday (1) revealed: Gamma"),
                          QStringLiteral("Three Weeks Ago (1) concealed: Delta"),
                          QStringLiteral("Example Projects (2) concealed: Board Samples,More "
                                         "examples")}));

    // A link reports its address; the dashboard opens nothing itself.
    QSignalSpy clicked(&dashboard, qOverload<const QString &>(&Dashboard::linkClicked));
    // Index 0 is the pinned panel, so 1 is today, and its first link is Alpha.
    DisclosurePanel *today = dashboard.panels(dashboard.projectsSection()).at(1);
    auto *alpha = today->contentFrame->findChildren<LinkButton *>().first();
    alpha->click();
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toString(), QStringLiteral("/p/a.qvProject"));

    // Refilling replaces, never adds.
    dashboard.populateProjects();
    // Five panels again. The second count walks the container's widgets, so an old panel that had
    // left the dashboard's list but not the container would be noticed.
    QCOMPARE(dashboard.panels(dashboard.projectsSection()).size(), 5);
    QCOMPARE(dashboard.projectsSection()->container->findChildren<DisclosurePanel *>().size(), 5);
}

void tst_Dashboard::noHistoryOffersToOpenAProject_data()
{
    // The dash in the text follows the punctuation setting: an em dash when typographic, two
    // hyphens when plain.
    QTest::addColumn<bool>("typographic");
    QTest::addColumn<QString>("text");
    QTest::newRow("typographic") << true
                                 << QStringLiteral("No history \u2014 Click to open project");
    QTest::newRow("plain") << false << QStringLiteral("No history -- Click to open project");
}

void tst_Dashboard::noHistoryOffersToOpenAProject()
{
    QFETCH(bool, typographic);
    QFETCH(QString, text);
    const bool before = PunctuationProvider::instance().isTypographic();
    PunctuationProvider::instance().setTypographic(typographic);
    Bookmark pinned = entry("/p/pinned.qvProject", "Pinned", 40, true);
    Dashboard dashboard;
    dashboard.populateProjects();
    // Restored before the first check, because a failing check returns from the function and would
    // leave the setting changed for later tests.
    PunctuationProvider::instance().setTypographic(before);
    // With no pinned project the pinned panel is hidden, and today's panel has a single button and
    // no count.
    QCOMPARE(describe(dashboard, dashboard.projectsSection()),
             (QStringList{QStringLiteral("Pinned Projects hidden: "),
                          QStringLiteral("Today revealed: ") + text}));
    auto *button = dashboard.projectsSection()->container->findChild<PackageUpdateButton *>();
    QVERIFY(button);
    // The button carries no address; its click goes to the main window, which records open.
    QCOMPARE(button->link(), QString());
    button->click();
    QCOMPARE(m_mainWindow.calls, QStringList{QStringLiteral("open")});
    Q_UNUSED(pinned)
}

void tst_Dashboard::pinnedLinksPanelIsAlwaysRevealed()
{
    Dashboard dashboard;
    dashboard.populateFavorites();
    // Unlike the pinned projects panel, this one stays revealed when it has no links.
    QCOMPARE(describe(dashboard, dashboard.favoritesSection()),
             QStringList{QStringLiteral("Pinned Links revealed: ")});
    Bookmark a = entry("http://a.example/", "A", 2, true);
    a.importance = 1;
    Bookmark b = entry("http://b.example/", "B", 2, true);
    b.importance = 5;
    Bookmark c = entry("http://c.example/", "C", 2, false);
    for (Bookmark *bookmark : {&a, &b, &c})
        m_favorites->updateEntry(*bookmark);
    // B has importance 5 and comes before A with 1, though both were visited two days ago; C is
    // not pinned and is left out.
    dashboard.populateFavorites();
    QCOMPARE(describe(dashboard, dashboard.favoritesSection()),
             QStringList{QStringLiteral("Pinned Links revealed: B,A")});
}

// Three changes lead to three fills rather than one, and to none before control returns to the
// event loop. The clock starts before the first change, so reaching the third fill in under 1000
// ms would mean that the delay is too short.
void tst_Dashboard::favouriteChangesRefillEachAfterASecond()
{
    Dashboard dashboard;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        dashboard.favoritesChanged();
    QCOMPARE(dashboard.favoritesFills(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(dashboard.favoritesFills(), 3, 10000);
    QVERIFY(clock.elapsed() >= 1000);
}

// look is the number the expected heading gradient is built from, one for each state. The release
// row leaves the text empty, because there the button is checked instead of the label.
void tst_Dashboard::updatesSectionShowsReleaseOrCheckState_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("look");
    QTest::addColumn<QString>("text");
    QTest::newRow("release") << "http://r.example/9.99" << true << 43 << "";
    QTest::newRow("checking") << "" << true << 42 << "No updates available";
    QTest::newRow("not checking") << "" << false << 45 << "Update check disabled";
}

void tst_Dashboard::updatesSectionShowsReleaseOrCheckState()
{
    QFETCH(QString, url);
    QFETCH(bool, check);
    QFETCH(int, look);
    QFETCH(QString, text);
    m_environment->settings()->option(EnvironmentOption::CheckForUpdates)->setBool(check);
    Dashboard dashboard;
    dashboard.releaseVersion = QStringLiteral("9.99");
    dashboard.releaseDownloadUrl = url;
    dashboard.populateSoftwareUpdates();
    DashboardSection *section = dashboard.updatesSection();
    QCOMPARE(section->heading->look.fill, AmbrelLinearGradient(look).fill);
    // The title is written in the look's text colour (white on green, black on amber).
    QCOMPARE(section->heading->textColor, AmbrelLinearGradient(look).textColor);
    QVERIFY(!section->heading->isHidden());
    auto *slider = section->container->findChild<EnvironmentPropertyCheckSlider *>();
    QVERIFY(slider);
    QCOMPARE(slider->state, check ? 1 : 0);
    // Without a download address there is no release to offer: a label tells the state of the
    // check, and the button pointer is null even though releaseVersion is set.
    if (url.isEmpty()) {
        QCOMPARE(section->container->findChild<QLabel *>(QStringLiteral("dashboard-updates-label"))
                         ->text(),
                 text);
        QVERIFY(!dashboard.releaseUpdateButton);
        return;
    }
    QVERIFY(dashboard.releaseUpdateButton);
    const QString product = QString::fromLatin1(productFullName());
    QCOMPARE(dashboard.releaseUpdateButton->label(),
             QStringLiteral("New ") + product + QStringLiteral(" version 9.99 available"));
    QCOMPARE(dashboard.releaseUpdateButton->toolTip(),
             QStringLiteral("Click to download ") + product + QStringLiteral(" version 9.99"));
    QSignalSpy clicked(&dashboard, qOverload<const QString &>(&Dashboard::linkClicked));
    dashboard.releaseUpdateButton->click();
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toString(), url);
    // A refill deletes the old button.
    dashboard.releaseDownloadUrl.clear();
    // The version is still 9.99, so the empty address alone decides that no button is made.
    dashboard.populateSoftwareUpdates();
    QVERIFY(!dashboard.releaseUpdateButton);
}

void tst_Dashboard::dashboardShowsRealisticHistory()
{
    const char *names[]
            = {"Blinky", "UART Echo", "USB Mouse", "Motor Control", "Bootloader", "Sensor Hub"};
    // The six projects are 0, 4, 8, 12, 16 and 20 days old, and only the second is pinned.
    for (int i = 0; i < 6; ++i) {
        Bookmark bookmark = entry(QStringLiteral("/home/user/projects/%1.qvProject").arg(i),
                                  QLatin1String(names[i]),
                                  i * 4,
                                  i == 1);
        m_projects->updateEntry(bookmark);
    }
    Bookmark sample = entry("/opt/packages/korvel/Korvel Samples.qvProject", "Korvel Samples", 2);
    m_packageFiles->updateEntry(sample);
    Bookmark link = entry("http://docs.example/manual", "Reference Manual", 1, true);
    m_favorites->updateEntry(link);
    Dashboard dashboard;
    dashboard.releaseVersion = QStringLiteral("5.20");
    dashboard.releaseDownloadUrl = QStringLiteral("http://downloads.example/5.20");
    dashboard.resize(420, 700);
    dashboard.populateSoftwareUpdates();
    dashboard.populateProjects();
    dashboard.populateFavorites();
    dashboard.show();
    // Lets the event loop deliver show, layout and paint events before the widgets are grabbed.
    QTest::qWait(50);
    const QImage image = dashboard.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture is saved only when the variable is set, as the folder to write to; the checks do
    // not depend on it.
    if (!qEnvironmentVariableIsEmpty("AMBREL_SCREENSHOTS"))
        image.save(qEnvironmentVariable("AMBREL_SCREENSHOTS") + QStringLiteral("/dashboard.png"));
    // The release button's label is painted in the link colour.
    const QImage button = dashboard.releaseUpdateButton->grab().toImage();
    bool linkColour = false;
    // One pixel of exactly this colour is enough, and both loops stop at the first. The scan
    // starts at column 26, so the left edge of the button is not considered.
    for (int y = 0; y < button.height() && !linkColour; ++y) {
        for (int x = 26; x < button.width() && !linkColour; ++x)
            linkColour = QColor(button.pixel(x, y)) == QColor(0, 51, 128);
    }
    QVERIFY(linkColour);
    // The pinned panel, one panel per age group of the six projects (how many groups four-day
    // steps make depends on today's weekday and month), and the example projects.
    QStringList groups;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 6; ++i) {
        // Comparing with the last group is enough, since the dates run steadily back and days of
        // one group are neighbours.
        const QString group = dateAgeGroup(today.addDays(-i * 4), today);
        if (groups.isEmpty() || groups.last() != group)
            groups << group;
    }
    // If the six days fell into four groups, the count would be 2 + 4 = 6.
    QCOMPARE(dashboard.panels(dashboard.projectsSection()).size(), 2 + groups.size());
}

QTEST_MAIN(tst_Dashboard)
#include "tst_dashboard.moc"
