/*
 * Drives a PackageManagerListView over a small catalogue and checks which rows it shows, how it
 * groups and sorts them, and which actions it marks. The installed set and then the offered set go
 * into a fresh service fixture before the view is built and refreshed, so tests start from the
 * same seven packages with nothing marked. Small helpers flatten the view's state into one string
 * that is compared whole, so an unexpected extra row fails just as a missing one does. Questions
 * meant for the user are answered from a scripted list, which also records what was asked.
 */
#include "packagemanagerfixture.h"
#include "packages/packagemanagergroupitem.h"
#include "packages/packagemanagerlistview.h"
#include "packages/packageoptions.h"
#include "testregistry.h"
#include "widgets/ambrelmessagebox.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Offered: every package; installed: three of them, one older than offered.
const char offeredPackages[]
        = "<package name=\"gen-lib\" title=\"Generic Lib\" type=\"library\" version=\"1.00\"/>"
          "<package name=\"korvel-cpu\" title=\"Korvel Micro K1\" company_name=\"Korvel Micro\" "
          "type=\"cpu\" cpu_name=\"K1 core\" version=\"2.00\"/>"
          "<package name=\"acme-board\" title=\"Acme Widget Board\" board_manufacturer=\"Acme\" "
          "board_name=\"Widget\" type=\"board\" version=\"1.10\" "
          "dependencies=\"acme-base;gen-lib\"/>"
          "<package name=\"acme-base\" title=\"Acme Base\" company_name=\"Acme\" type=\"core\" "
          "version=\"1.00\"/>"
          "<package name=\"zeta-tool\" title=\"Zeta Tool\" company_name=\"Zeta\" type=\"library\" "
          "version=\"3.00\" keywords=\"debugger\" replaces=\"old-tool;old-installed\" "
          "uninstalls=\"old-installed\" dependencies=\"acme-board\"/>"
          "<package name=\"old-tool\" title=\"Old Tool\" company_name=\"Zeta\" type=\"library\" "
          "version=\"1.00\"/>"
          "<package name=\"old-installed\" title=\"Old Installed\" company_name=\"Zeta\" "
          "type=\"library\" version=\"1.00\"/>";
// Only acme-board differs in version, 1.00 here against 1.10 offered, so it is the one row with an
// update. old-installed and old-tool both stand in zeta-tool's replaces list, but only
// old-installed is present here; the tests rely on that to tell a visible legacy row from a hidden
// one.
const char installedPackages[]
        = "<package name=\"acme-board\" title=\"Acme Widget Board\" board_manufacturer=\"Acme\" "
          "type=\"board\" version=\"1.00\" dependencies=\"acme-base;gen-lib\"/>"
          "<package name=\"acme-base\" title=\"Acme Base\" company_name=\"Acme\" type=\"core\" "
          "version=\"1.00\"/>"
          "<package name=\"old-installed\" title=\"Old Installed\" company_name=\"Zeta\" "
          "type=\"library\" version=\"1.00\"/>";

} // namespace

// QtTest runs init() and cleanup() around each test function and, where there is a _data partner,
// around each of its rows. Filters, marks and scripted answers therefore do not carry over from
// one row to the next.
class tst_PackageManagerList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void groupsComeInVendorOrder();
    void smartGroupingFollowsTheSearch_data();
    void smartGroupingFollowsTheSearch();
    void sortingByVersionFlattensTheList();
    void filterTextKeepsMatchingRows_data();
    void filterTextKeepsMatchingRows();
    void statusFilterAndLegacyRows_data();
    void statusFilterAndLegacyRows();
    void installSpreadsToDependenciesAndUninstalls();
    void removeAsksOncePerPackage_data();
    void removeAsksOncePerPackage();
    void cancelAsksAboutDependents();
    void updateSpreadsToOutdatedDependents();
    void clicksCycleTheAction_data();
    void clicksCycleTheAction();
    void contextMenuFollowsTheSelection();

private:
    QString visibleNames() const;
    QString topLevelTexts() const;
    QString actions() const;
    // The callers use the result without a null check, so the name has to be one from the
    // catalogue. The item belongs to the current view; do not keep the pointer across a
    // replacement of m_list.
    PackageManagerListViewItem *row(const char *name) const
    {
        return m_list->findPackageItem(QLatin1String(name));
    }

    // Declared in the order init() fills them. Members are destroyed in reverse, so even without
    // cleanup() the view would go first and the service last.
    std::unique_ptr<PackageServiceFixture> m_packages;
    std::unique_ptr<ScriptedPackageQuestions> m_questions;
    std::unique_ptr<PackageManagerListView> m_list;
};

void tst_PackageManagerList::init()
{
    m_packages = std::make_unique<PackageServiceFixture>();
    m_questions = std::make_unique<ScriptedPackageQuestions>();
    // The flag tells the two sets apart: true loads what is installed, false what is offered. A
    // failed check here stops the test function from running, so a broken catalogue is reported as
    // such and not as a puzzling row mismatch.
    QVERIFY(m_packages->load(QLatin1String(installedPackages), true));
    QVERIFY(m_packages->load(QLatin1String(offeredPackages), false));
    m_list = std::make_unique<PackageManagerListView>();
    m_list->resize(600, 400);
    m_list->refresh(true);
}

void tst_PackageManagerList::cleanup()
{
    // Reverse of init(): the view goes while the question script and the package service still
    // exist.
    m_list.reset();
    m_questions.reset();
    m_packages.reset();
}

// Asks each package row for its own visibility, so the result is the same for a grouped and a flat
// list. Sorting removes the display order, and no visible row at all gives an empty string, which
// the data tables use for "nothing matches".
QString tst_PackageManagerList::visibleNames() const
{
    QStringList names;
    for (const PackageManagerListViewItem *item : m_list->packageItems()) {
        if (item->isVisible())
            names << item->packageName;
    }
    names.sort();
    return names.join(QLatin1Char(' '));
}

// Walks the top level in display order. A group becomes "[title: child,child]", with a star after
// the bracket when it carries the first-group mark, as in "[*Generic: Lib]"; a package row at the
// top level gives just its title. Visibility is ignored, which is why hidden rows such as "Old
// Tool" still occur in the expected strings.
QString tst_PackageManagerList::topLevelTexts() const
{
    QStringList texts;
    for (Q3ListViewItem *item = m_list->firstChild(); item; item = item->nextSibling()) {
        QString text = item->text(0);
        // Groups and package rows share the Q3ListViewItem base, so the cast is what tells them
        // apart.
        if (auto *group = dynamic_cast<PackageManagerGroupItem *>(item)) {
            QStringList children;
            for (Q3ListViewItem *child = group->firstChild(); child; child = child->nextSibling())
                children << child->text(0);
            // The three-argument arg() fills all places in one pass, so a title that itself held
            // "%3" would not be filled in again.
            text = QStringLiteral("[%1%2: %3]")
                           .arg(group->firstGroup() ? QStringLiteral("*") : QString(),
                                text,
                                children.join(QLatin1Char(',')));
        }
        texts << text;
    }
    return texts.join(QLatin1Char(' '));
}

// Gives "name=action text" for the marked rows only, sorted by name, so a test sees at once both
// the marks it expects and those that spread too far. An empty string means that nothing is
// marked.
QString tst_PackageManagerList::actions() const
{
    QStringList texts;
    for (const PackageManagerListViewItem *item : m_list->packageItems()) {
        if (item->action != 0)
            texts << item->packageName + QLatin1Char('=') + item->text(4);
    }
    texts.sort();
    return texts.join(QLatin1Char(' '));
}

// gen-lib names no company and lands in Generic. acme-board gives only a board manufacturer, yet
// joins acme-base, which gives a company name, in the Acme group. Korvel Micro stands before Acme
// although K sorts after A, so the order is not purely alphabetical.
void tst_PackageManagerList::groupsComeInVendorOrder()
{
    // Generic first, then the maker's own vendor, then the others by name; titles lose their
    // vendor prefix; legacy rows that are not installed are hidden, and so is a group left
    // without visible rows.
    QCOMPARE(topLevelTexts(),
             QStringLiteral("[*Generic: Lib] [Korvel Micro: K1] [Acme: Base,Widget Board] "
                            "[Zeta: Old Installed,Old Tool,Tool]"));
    // Column numbers as used throughout: 0 title, 1 version, 2 type, 3 status, 4 action.
    QCOMPARE(row("acme-board")->text(2), QStringLiteral("Board Support"));
    QCOMPARE(row("acme-board")->text(3), QStringLiteral("Update Available"));
    // The colour follows the status: orange for a row with an update, green for one that is
    // installed and current.
    QCOMPARE(row("acme-board")->textColor(3), QColor(244, 151, 88));
    QCOMPARE(row("acme-base")->textColor(3), QColor(134, 210, 126));
    // An installed row shows the version it has, 1.00, and not the 1.10 on offer; a row that is
    // not installed, such as korvel-cpu, shows the offered one.
    QCOMPARE(row("acme-board")->text(1), QStringLiteral("1.00"));
    QCOMPARE(row("korvel-cpu")->text(1), QStringLiteral("2.00"));
    QCOMPARE(row("old-tool")->badgeText(0, 0), QStringLiteral(" Legacy "));
    QVERIFY(!row("old-tool")->isVisible());
    QVERIFY(row("old-installed")->isVisible());

    // Searching for the Generic package alone moves the first-group mark to its group; the
    // other groups hide.
    m_packages->settings()->setUserSetting(QLatin1String(PackageOptions::grouping),
                                           QStringLiteral("Yes"));
    // "K1" matches korvel-cpu alone, so the star moves to Korvel Micro, the first group that still
    // has a visible row. Grouping was set to "Yes" beforehand because the smart setting would
    // flatten the list as soon as a search starts.
    m_list->filterStringChanged(QStringLiteral("K1"));
    QCOMPARE(topLevelTexts(),
             QStringLiteral("[Generic: Lib] [*Korvel Micro: K1] [Acme: Base,Widget Board] "
                            "[Zeta: Old Installed,Old Tool,Tool]"));
    QCOMPARE(visibleNames(), QStringLiteral("korvel-cpu"));
    // The Generic group keeps its place as first child and is merely hidden. The search also
    // selects what it finds, here one row.
    QVERIFY(!m_list->firstChild()->isVisible());
    QCOMPARE(m_list->selectedItems().size(), 1);
}

// "Smart" groups the rows only while the search is empty; "No" and "Yes" give the same layout with
// or without a search text.
void tst_PackageManagerList::smartGroupingFollowsTheSearch_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("groupedAtStart");
    QTest::addColumn<bool>("groupedWhileSearching");
    QTest::newRow("smart") << "Smart" << true << false;
    QTest::newRow("no") << "No" << false << false;
    QTest::newRow("always") << "Yes" << true << true;
}

void tst_PackageManagerList::smartGroupingFollowsTheSearch()
{
    QFETCH(QString, option);
    QFETCH(bool, groupedAtStart);
    QFETCH(bool, groupedWhileSearching);
    m_packages->settings()->setUserSetting(QLatin1String(PackageOptions::grouping), option);
    // init() built its view before this option was set, so the test makes another one under the
    // new setting. The new view is constructed before the assignment destroys the old one, so both
    // exist for a moment.
    m_list = std::make_unique<PackageManagerListView>();
    m_list->refresh(true);
    // One look at the first top-level item is enough, since the list is either all groups or all
    // flat rows here. An empty list would count as not grouped, because casting a null pointer
    // gives null.
    const auto grouped = [this] {
        return dynamic_cast<PackageManagerGroupItem *>(m_list->firstChild()) != nullptr;
    };
    QCOMPARE(grouped(), groupedAtStart);
    // Three changes are covered: starting a search, altering it while it runs, and ending it with
    // an empty string, which has to bring the initial layout back.
    m_list->filterStringChanged(QStringLiteral("a"));
    QCOMPARE(grouped(), groupedWhileSearching);
    m_list->filterStringChanged(QStringLiteral("ac"));
    QCOMPARE(grouped(), groupedWhileSearching);
    // zeta-tool stays out although it depends on acme-board, so a plain search does not look into
    // dependencies.
    QCOMPARE(visibleNames(), QStringLiteral("acme-base acme-board"));
    m_list->filterStringChanged(QString());
    QCOMPARE(grouped(), groupedAtStart);
}

void tst_PackageManagerList::sortingByVersionFlattensTheList()
{
    m_list->headerClicked(PackageManagerListView::VersionColumn);
    QVERIFY(!dynamic_cast<PackageManagerGroupItem *>(m_list->firstChild()));
    // Flat and in version order, the titles still shortened by their group name.
    QStringList versions;
    // This walk includes hidden rows. The versions are compared as text, which gives the right
    // order only because they all have one digit before the point; "10.00" would sort before
    // "2.00".
    for (Q3ListViewItem *item = m_list->firstChild(); item; item = item->nextSibling())
        versions << item->text(PackageManagerListView::VersionColumn);
    QStringList sorted = versions;
    sorted.sort();
    QCOMPARE(versions, sorted);
    // Two empty lists would also compare equal above, so one known value is pinned as well.
    QCOMPARE(versions.last(), QStringLiteral("3.00"));
    QCOMPARE(row("zeta-tool")->text(0), QStringLiteral("Tool"));
    QCOMPARE(row("zeta-tool")->parent(), nullptr);
    // Sorting by title again has to restore the groups together with the first-group mark.
    m_list->headerClicked(PackageManagerListView::TitleColumn);
    QVERIFY(topLevelTexts().startsWith(QStringLiteral("[*Generic: ")));
}

// A known column name and a colon limit the search to that column; without them the words are
// looked up in several fields of the package. The expected names are in visibleNames() order,
// sorted and joined by blanks.
void tst_PackageManagerList::filterTextKeepsMatchingRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("visible");
    QTest::newRow("status prefix") << "Status:upd"
                                   << "acme-board";
    // Neither prefix nor text cares about case. Rows with the status "Not Installed" contain
    // "inst" too but stay out, so the text has to match from the start of the status.
    QTest::newRow("status any case") << "sTATUS:Inst"
                                     << "acme-base old-installed";
    // The blank after the colon counts as part of the text, so " upd" matches no status.
    QTest::newRow("blank after colon") << "Status: upd"
                                       << "";
    QTest::newRow("type") << "Type:board support"
                          << "acme-board";
    // Nothing is marked yet, so "No Action" fits every row that is not hidden; old-tool is missing
    // because it is a legacy row.
    QTest::newRow("action") << "Action:no"
                            << "acme-base acme-board gen-lib korvel-cpu old-installed zeta-tool";
    // The full title "Acme Widget Board" is searched, not the shortened "Widget Board" that the
    // row displays inside its group.
    QTest::newRow("title any case") << "title:acme w"
                                    << "acme-board";
    // The text is compared with the titles of the dependencies, "Acme Base" here, and not with
    // their names. Unlike the other columns this one respects case, as the next row shows.
    QTest::newRow("depends exact case") << "Depends:Acme B"
                                        << "acme-board";
    QTest::newRow("depends other case") << "Depends:acme b"
                                        << "";
    // Every word has to be found, though not in one piece: "acme" and "board" are separated by
    // "Widget". acme-base has only the first word and drops out.
    QTest::newRow("two words both") << "acme board"
                                    << "acme-board";
    QTest::newRow("two words one each") << "korvel acme"
                                        << "";
    // The word occurs only in the keywords attribute of zeta-tool.
    QTest::newRow("keyword") << "Debugger"
                             << "zeta-tool";
    // "k1" alone is in the title, but "core" comes from cpu_name. acme-base is of type core and
    // still drops out for lack of "k1".
    QTest::newRow("cpu name") << "k1 core"
                              << "korvel-cpu";
    QTest::newRow("board name") << "widget"
                                << "acme-board";
    // Matches the legacy badge, as no name or title contains "leg". old-tool has the badge too,
    // but a search does not bring hidden legacy rows back.
    QTest::newRow("legacy word") << "leg"
                                 << "old-installed";
    QTest::newRow("name") << "GEN-LIB"
                          << "gen-lib";
}

void tst_PackageManagerList::filterTextKeepsMatchingRows()
{
    QFETCH(QString, text);
    QFETCH(QString, visible);
    m_list->filterStringChanged(text);
    QCOMPARE(visibleNames(), visible);
    // The selection follows the search: something is selected exactly when something is visible.
    QCOMPARE(m_list->selectedItems().isEmpty(), visible.isEmpty());
}

// The status is cast to PackageStatus: 0 is not installed, 1 installed, 2 update available, and -1
// means that no filter is set at all. Filter 1 also keeps acme-board, since an outdated package is
// still an installed one.
void tst_PackageManagerList::statusFilterAndLegacyRows_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QString>("visible");
    QTest::newRow("all") << -1 << false
                         << "acme-base acme-board gen-lib korvel-cpu old-installed zeta-tool";
    QTest::newRow("all with legacy")
            << -1 << true
            << "acme-base acme-board gen-lib korvel-cpu old-installed old-tool zeta-tool";
    QTest::newRow("not installed") << 0 << false << "gen-lib korvel-cpu zeta-tool";
    QTest::newRow("not installed with legacy")
            << 0 << true << "gen-lib korvel-cpu old-tool zeta-tool";
    QTest::newRow("installed keeps updates") << 1 << false << "acme-base acme-board old-installed";
    QTest::newRow("updates only") << 2 << false << "acme-board";
}

void tst_PackageManagerList::statusFilterAndLegacyRows()
{
    QFETCH(int, status);
    QFETCH(bool, legacy);
    QFETCH(QString, visible);
    m_list->setShowLegacyPackages(legacy);
    if (status >= 0)
        m_list->setStatusFilter(PackageSystemPackageInfo::PackageStatus(status));
    QCOMPARE(visibleNames(), visible);
    // For the filters 0 and 2 acme-base was hidden until now, so this shows that clearing really
    // brings rows back.
    m_list->clearStatusFilter();
    QVERIFY(row("acme-base")->isVisible());
}

void tst_PackageManagerList::installSpreadsToDependenciesAndUninstalls()
{
    QSignalSpy changed(m_list.get(), &PackageManagerListView::actionsChanged);
    // zeta-tool needs acme-board (installed, outdated), which needs acme-base (current) and
    // gen-lib (missing); zeta-tool uninstalls old-installed.
    m_list->installItems({row("zeta-tool"), row("acme-base")});
    // acme-base was asked for as well but is installed and current, so it gets no mark. acme-board
    // is marked Update and not Install because an older version is already there.
    QCOMPARE(actions(),
             QStringLiteral("acme-board=Update gen-lib=Install old-installed=Remove "
                            "zeta-tool=Install"));
    // Four rows changed but the signal comes once, for the whole batch. The removal of
    // old-installed raises no question; no package depends on it.
    QCOMPARE(changed.size(), 1);
    QVERIFY(m_questions->asked.isEmpty());
}

// With Yes the dependent acme-board is removed as well. With No only acme-base is spared;
// old-installed from the same request is still marked.
void tst_PackageManagerList::removeAsksOncePerPackage_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("yes") << int(AmbrelDialog::Yes)
                         << "acme-base=Remove acme-board=Remove old-installed=Remove";
    QTest::newRow("no") << int(AmbrelDialog::No) << "old-installed=Remove";
}

void tst_PackageManagerList::removeAsksOncePerPackage()
{
    QFETCH(int, answer);
    QFETCH(QString, expected);
    // One question is expected, yet two answers are scripted, so a second question would get its
    // answer and then show up in the comparison of what was asked.
    m_questions->answers = {answer, answer};
    // gen-lib is not installed, so there is nothing to remove and it gets no mark.
    m_list->removeItems({row("acme-base"), row("old-installed"), row("gen-lib")});
    QCOMPARE(actions(), expected);
    QCOMPARE(m_questions->asked,
             QStringList{QStringLiteral("2|Package Manager|Removing required package|259,4")});
    // Only installed dependents are listed, by full title: zeta-tool needs acme-base through
    // acme-board but is not installed.
    QCOMPARE(m_questions->texts.first(),
             QStringLiteral("You are removing the package \"Acme Base\".\nThis package is "
                            "required by the following installed packages:\n\n  \"Acme Widget "
                            "Board\"\n\nDo you want to remove these packages as well?\n\nClick "
                            "Yes to remove the dependent packages or click No to cancel removal "
                            "of package."));
}

void tst_PackageManagerList::cancelAsksAboutDependents()
{
    m_list->installItem(row("zeta-tool"));
    // Cancelling gen-lib, which zeta-tool's install needs: No keeps gen-lib's install.
    m_questions->answers = {int(AmbrelDialog::No)};
    // zeta-tool does not name gen-lib itself; it needs acme-board, which needs gen-lib. The
    // question still lists "Zeta Tool", so dependents are followed along the chain.
    m_list->cancelItems({row("gen-lib")});
    QCOMPARE(row("gen-lib")->text(4), QStringLiteral("Install"));
    QCOMPARE(m_questions->texts.size(), 1);
    QVERIFY(m_questions->texts.first().startsWith(
            QStringLiteral("You are cancelling the installation of the package \"Generic Lib\".")));
    QVERIFY(m_questions->texts.first().contains(QStringLiteral("  \"Zeta Tool\"\n")));
    // Yes cancels the dependents too.
    m_questions->answers = {int(AmbrelDialog::Yes)};
    m_list->cancelItems({row("gen-lib")});
    QCOMPARE(row("zeta-tool")->action, 0);
    QCOMPARE(row("gen-lib")->action, 0);

    // Cancelling the removal of a package whose dependency is to be removed asks about it.
    m_list->removeItems({row("acme-base")});
    // old-installed is still marked from the zeta-tool install at the start: cancelling that
    // install does not take back the removal it brought along.
    QCOMPARE(actions(), QStringLiteral("acme-base=Remove acme-board=Remove old-installed=Remove"));
    m_questions->answers = {int(AmbrelDialog::Yes)};
    // acme-board needs acme-base, so keeping the board means keeping the base too. Yes clears both
    // marks and only the leftover old-installed remains.
    m_list->cancelItems({row("acme-board")});
    QVERIFY(m_questions->texts.last().startsWith(QStringLiteral(
            "You are cancelling the removal of the package \"Acme Widget Board\".")));
    QVERIFY(m_questions->texts.last().contains(QStringLiteral("Do you want cancel the removal")));
    QCOMPARE(actions(), QStringLiteral("old-installed=Remove"));
}

void tst_PackageManagerList::updateSpreadsToOutdatedDependents()
{
    // All rows are passed, but only acme-board has something newer. gen-lib is marked because
    // acme-board needs it and it is missing; korvel-cpu, equally not installed, stays unmarked.
    m_list->updateItems(m_list->packageItems());
    QCOMPARE(actions(), QStringLiteral("acme-board=Update gen-lib=Install"));
    // acme-base is installed at the offered version, so asking for its update changes nothing.
    m_list->updateItem(row("acme-base"));
    QCOMPARE(row("acme-base")->action, 0);
}

// Each cycle lists the text after every click, starting from a row without an action. The last
// entry repeats the first to show that the cycle wraps: acme-board has four states, so five clicks
// are made. Update is offered only where a newer version exists, and default action 2 leaves just
// Download Only and No Action.
void tst_PackageManagerList::clicksCycleTheAction_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("defaultAction");
    QTest::addColumn<QString>("cycle");
    QTest::newRow("with update") << "acme-board" << 0 << "Update|Remove|Reinstall|No Action|Update";
    QTest::newRow("installed") << "acme-base" << 0 << "Remove|Reinstall|No Action|Remove";
    QTest::newRow("not installed") << "korvel-cpu" << 0 << "Install|No Action|Install";
    QTest::newRow("download only") << "acme-base" << 2 << "Download Only|No Action|Download Only";
}

void tst_PackageManagerList::clicksCycleTheAction()
{
    QFETCH(QString, name);
    QFETCH(int, defaultAction);
    QFETCH(QString, cycle);
    m_list->defaultAction = defaultAction;
    // Removing acme-base asks about acme-board; No leaves acme-base at "No Action", so the
    // answer is Yes here.
    m_questions->answers = {int(AmbrelDialog::Yes), int(AmbrelDialog::Yes)};
    PackageManagerListViewItem *item = m_list->findPackageItem(name);
    QStringList seen;
    // One click per entry: "Install|No Action|Install" has two bars and so takes three clicks.
    const int clicks = cycle.count(QLatin1Char('|')) + 1;
    // The shortest cycle has three entries, so each of the three ways to click is used at least
    // once per data row.
    for (int i = 0; i < clicks; ++i) {
        // Clicks on the Type column, the Status column and double clicks all step it.
        if (i % 3 == 0)
            m_list->mouseButtonClicked(Qt::LeftButton, item, QPoint(), 2);
        else if (i % 3 == 1)
            m_list->mouseButtonClicked(Qt::LeftButton, item, QPoint(), 3);
        else
            m_list->doubleClicked(item, QPoint(), 0);
        seen << item->text(4);
    }
    QCOMPARE(seen.join(QLatin1Char('|')), cycle);
    // The Action column and right clicks do not step it.
    const int before = item->action;
    m_list->mouseButtonClicked(Qt::LeftButton, item, QPoint(), 4);
    // Column 2 stepped the action with the left button above, so here only the button makes the
    // difference.
    m_list->mouseButtonClicked(Qt::RightButton, item, QPoint(), 2);
    QCOMPARE(item->action, before);
}

void tst_PackageManagerList::contextMenuFollowsTheSelection()
{
    QStringList entries;
    // The signal hands over the menu, so its entries can be read without a user. The lambda holds
    // a reference to the local list while the connection lasts until cleanup() destroys the view,
    // so nothing may request the menu once this function has returned.
    connect(m_list.get(), &PackageManagerListView::contextMenuReady, this, [&](QMenu *menu) {
        entries.clear();
        for (QAction *action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // The zero timer closes the menu as soon as an event loop runs, so a menu that waits in
        // its own loop does not hold up the test.
        QTimer::singleShot(0, menu, &QMenu::close);
    });
    m_list->clearSelection();
    m_list->setSelected(row("korvel-cpu"), true);
    // No item is passed, so the entries can only come from the selection. korvel-cpu is not
    // installed and has no mark, which leaves Install as the only package action.
    m_list->contextMenuRequested(nullptr, QPoint(10, 10), 0);
    QCOMPARE(entries.join('|'),
             QStringLiteral(
                     "&Install Selected Packages|-|Select &All Packages|Re&fresh Package List"));
    // This adds to the selection. With korvel-cpu and acme-board together the entries for missing
    // and for installed packages both appear, and marking them through installSelected() adds the
    // Cancel entry.
    m_list->setSelected(row("acme-board"), true);
    m_list->installSelected();
    m_list->contextMenuRequested(nullptr, QPoint(10, 10), 0);
    QCOMPARE(entries.join('|'),
             QStringLiteral("&Install Selected Packages|&Update Selected Packages|&Remove Selected "
                            "Packages|Re&install Selected Packages|&Cancel Action for Selected "
                            "Packages|-|Select &All Packages|Re&fresh Package List"));
}

// The class with Q_OBJECT is declared in a .cpp, so the generated .moc has to be included after
// it; without that its meta-object functions would be missing at link time.
QTEST_MAIN(tst_PackageManagerList)
#include "tst_packagemanagerlist.moc"
