/*
 * Builds a new-project dialog from a small hand-made template catalogue and checks how it groups,
 * filters, names and pages through the templates. The tests share no state: each makes its own
 * dialog and acts on it through its slots and widgets. Selecting a row in the template list is the
 * central step, since the proposed name, the location and the Finish and Next buttons all follow
 * from it. Rows are found by the text they show, so expected strings are the displayed ones, which
 * can differ from the catalogue's. The dialog is shown just where layout or closing matters.
 */
#include "explorerfixture.h"
#include "testregistry.h"

#include "compat/q3header.h"
#include "explorer/newprojectdialog.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/companylogolistviewitem.h"
#include "widgets/searchbox.h"

#include <QLineEdit>
#include <QTest>

using namespace ExplorerFixture;

namespace {

// Order decides a template's place inside its group, and the base name is the raw material for the
// proposed project name. Both have defaults so that entries whose test does not depend on them can
// leave them out.
ProjectTemplateEntry entry(const QString &title,
                           const QString &vendor,
                           const QString &family,
                           const QString &board,
                           int order = 0,
                           const QString &baseName = QStringLiteral("App"))
{
    ProjectTemplateEntry made;
    made.title = title;
    made.vendor = vendor;
    made.secondaryGroup = family;
    made.detailText = board;
    made.order = order;
    made.baseName = baseName;
    return made;
}

// The entries are chosen so that the groupings differ: USB Device alone has a family other than
// its vendor, and Console and Empty share the board Any. The tests rely on these titles, orders
// and positions, so a change here has to be carried into their expected lists.
QList<ProjectTemplateEntry> catalogue()
{
    // Static because the returned entry holds this variable's address after the function has
    // ended.
    static const int options = 1;
    QList<ProjectTemplateEntry> entries{
            entry("Blinky", "Nordwind", "Nordwind", "NW_EK_100", 2, "Blinky Demo+"),
            entry("Console", "Tarnwell Associates", "Tarnwell Associates", "Any", 1),
            entry("Empty", "Generic", "Generic", "Any", 0, "Empty"),
            entry("USB Device", "Nordwind", "Cortex-M4", "NW_EK_200", 1, "usb"),
            entry("Bootloader", "Acme", "Acme", "AC_EK_1", 0, "boot")};
    // Index 3 is USB Device. An entry inserted before it would hand the options to another
    // template and upset the test of the Finish and Next buttons.
    entries[3].options = &options;
    return entries;
}

// Hidden groups are included, in the dialog's own order; a test that cares about visibility has to
// ask each group itself.
QStringList groupNames(NewProjectDialog &dialog)
{
    QStringList names;
    for (CompanyLogoListViewItem *group : dialog.groupRows())
        names << group->text(0);
    return names;
}

// Gives the rows as title and board, for example "Blinky|NW-EK_100", from columns 0 and 2. The
// group is sorted on column 0 first, so the result does not depend on whether the list was painted
// before.
QStringList rowsOf(CompanyLogoListViewItem *group)
{
    QStringList rows;
    group->sortChildItems(0, true);
    for (Q3ListViewItem *row = group->firstChild(); row; row = row->nextSibling())
        rows << row->text(0) + QLatin1Char('|') + row->text(2);
    return rows;
}

// The first match in group order wins: by vendor, USB Device stands under both Cortex-M4 and
// Nordwind, and the Cortex-M4 row is returned. An unknown title gives null, which callers do not
// check, so titles must come from the catalogue.
Q3ListViewItem *templateRow(NewProjectDialog &dialog, const QString &title)
{
    for (CompanyLogoListViewItem *group : dialog.groupRows()) {
        for (Q3ListViewItem *row = group->firstChild(); row; row = row->nextSibling()) {
            if (row->text(0) == title)
                return row;
        }
    }
    return nullptr;
}

// Counts the requests to install packages, so that a test can tell whether the call has come yet
// and that it came once.
class PackageMainWindow : public FakeMainWindow
{
public:
    void installPackages() override { ++installs; }
    int installs = 0;
};

} // namespace

class tst_NewProjectDialog : public QObject
{
    Q_OBJECT

private slots:
    void groupsByVendorFamilyAndBoard_data();
    void groupsByVendorFamilyAndBoard();
    void searchHidesEmptyGroups();
    void proposesUniqueNamesAndLocations();
    void editedNameSticks();
    void finishOrNextFollowTheTemplatesOptions();
    void groupRowsStayOpenAndTheFirstHasNoLine();
    void theColumnsSpanTheList_data();
    void theColumnsSpanTheList();
    void packageManagerOpensAfterTheDialogCloses();
};

// By vendor and by family the same five headings appear, because a vendor grouping lists a
// template under its differing family as well. Generic and Tarnwell Associates lead, and the
// others follow alphabetically.
void tst_NewProjectDialog::groupsByVendorFamilyAndBoard_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("firstGroupRows");
    QTest::newRow("vendor")
            << 0 << QStringList({"Generic", "Tarnwell Associates", "Acme", "Cortex-M4", "Nordwind"})
            << QStringList("Empty|Any");
    QTest::newRow("family")
            << 1 << QStringList({"Generic", "Tarnwell Associates", "Acme", "Cortex-M4", "Nordwind"})
            << QStringList("Empty|Any");
    // By board the headings are in plain alphabetical order, and the two templates for Any share
    // one, so five templates make four groups. The first underscore of a board is shown as a
    // hyphen: AC_EK_1 reads AC-EK_1.
    QTest::newRow("board") << 2 << QStringList({"AC-EK_1", "Any", "NW-EK_100", "NW-EK_200"})
                           << QStringList("Bootloader|AC-EK_1");
}

void tst_NewProjectDialog::groupsByVendorFamilyAndBoard()
{
    QFETCH(int, mode);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, firstGroupRows);
    NewProjectDialog dialog(nullptr, catalogue());
    dialog.projectHeaderClicked(mode);
    QCOMPARE(dialog.groupingMode(), mode);
    QCOMPARE(groupNames(dialog), groups);
    QCOMPARE(rowsOf(dialog.groupRows().first()), firstGroupRows);
    // By vendor, a template of another family is listed under both.
    int usbRows = 0;
    // Adds up the USB Device rows over all groups. By vendor there are two, one under Cortex-M4
    // and one under Nordwind; the other modes list the template once.
    for (CompanyLogoListViewItem *group : dialog.groupRows())
        usbRows += rowsOf(group).filter(QStringLiteral("USB Device")).size();
    QCOMPARE(usbRows, mode == 0 ? 2 : 1);
    if (mode == 0) {
        // Rows keep their templates' order inside a group.
        CompanyLogoListViewItem *nordwind = dialog.groupRows().last();
        // USB Device has order 1 and Blinky order 2, so USB Device comes first although its title
        // sorts later and it stands later in the catalogue.
        QCOMPARE(rowsOf(nordwind), QStringList({"USB Device|NW-EK_200", "Blinky|NW-EK_100"}));
    }
}

void tst_NewProjectDialog::searchHidesEmptyGroups()
{
    NewProjectDialog dialog(nullptr, catalogue());
    // The blanks around the text and its letter case must not matter. What is left matches the
    // board as displayed, NW-EK_200, so USB Device remains, in both of its groups.
    dialog.searchBox()->lineEdit->setText(QStringLiteral("  NW-ek_2 "));
    QStringList shown;
    for (CompanyLogoListViewItem *group : dialog.groupRows()) {
        if (group->isVisible())
            shown << group->text(0);
    }
    QCOMPARE(shown, QStringList({"Cortex-M4", "Nordwind"}));
    QVERIFY(!templateRow(dialog, QStringLiteral("Blinky"))->isVisible());
    // Groups 0 to 2 are hidden by the search, so Cortex-M4 at index 3 has to take over as the
    // first visible one. The index is the same as without a search because hidden groups stay in
    // the list.
    QVERIFY(dialog.groupRows().at(3)->isFirstVisible());

    dialog.searchBox()->lineEdit->setText(QStringLiteral("nothing like it"));
    for (CompanyLogoListViewItem *group : dialog.groupRows())
        QVERIFY(!group->isVisible());
    // A search without hits and a dialog without templates both leave the list blank; the text
    // shown in its place is what tells the user which of the two it is.
    QCOMPARE(dialog.templateList()->emptyText, QStringLiteral("No matches"));

    NewProjectDialog empty(nullptr, {});
    QVERIFY(!empty.templateList()->firstChild());
    QCOMPARE(empty.templateList()->emptyText, QStringLiteral("No packages installed"));
}

// The proposed name is the template's base name made fit for a project, plus the lowest free
// number. "Blinky Demo+" becomes "Blinky_Demop": the space turns into an underscore and the plus
// sign into a p.
void tst_NewProjectDialog::proposesUniqueNamesAndLocations()
{
    Solution solution;
    add(solution.solution, "project", QStringLiteral("Blinky_Demop_1"));
    // Done after the project is added and before the dialog is made, so that the taken name is in
    // the indexes when a new one is proposed.
    solution.system->rebuildIndexes();
    {
        NewProjectDialog dialog(nullptr, catalogue(), solution.solution);
        dialog.templateList()->setCurrentItem(templateRow(dialog, QStringLiteral("Blinky")));
        // Number 1 is taken by the project added above, so the proposal moves on to 2, and the
        // location below the solution's directory ends in the same name.
        QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Blinky_Demop_2"));
        QCOMPARE(dialog.locationEdit()->text(),
                 solution.dir.path() + QLatin1String("/Blinky_Demop_2"));
    }
    // Without a solution no name is taken, so the numbering starts at 1.
    NewProjectDialog dialog(nullptr, catalogue());
    dialog.templateList()->setCurrentItem(templateRow(dialog, QStringLiteral("Blinky")));
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Blinky_Demop_1"));
    // A group row is no template: the name stays.
    dialog.templateList()->setCurrentItem(dialog.groupRows().first());
    QCOMPARE(dialog.currentEntry(), nullptr);
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Blinky_Demop_1"));
}

void tst_NewProjectDialog::editedNameSticks()
{
    NewProjectDialog dialog(nullptr, catalogue());
    dialog.templateList()->setCurrentItem(templateRow(dialog, QStringLiteral("Blinky")));
    // The keys are sent as typing because QLineEdit reports typed text as an edit by the user,
    // which setText does not. They land behind the proposed name, which gives
    // "Blinky_Demop_1Mine".
    QTest::keyClicks(dialog.nameEdit(), QStringLiteral("Mine"));
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Blinky_Demop_1Mine"));
    // Another template would normally bring a proposal made from its own base name, "boot"; after
    // the user's edit it must leave the name alone.
    dialog.templateList()->setCurrentItem(templateRow(dialog, QStringLiteral("Bootloader")));
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Blinky_Demop_1Mine"));
    // The location still follows the name until the user edits it.
    QVERIFY(dialog.locationEdit()->text().endsWith(QLatin1String("Blinky_Demop_1Mine")));
}

// Follows the wizard through three states: nothing selected allows neither button, a template
// without options allows Finish, and one with options allows Next in its place. The options page
// is appropriate in the last state alone.
void tst_NewProjectDialog::finishOrNextFollowTheTemplatesOptions()
{
    Solution solution;
    NewProjectDialog dialog(nullptr, catalogue(), solution.solution);
    QVERIFY(!dialog.finishEnabled());
    QVERIFY(!dialog.nextEnabled());
    dialog.templateList()->setCurrentItem(templateRow(dialog, QStringLiteral("Blinky")));
    QVERIFY(dialog.finishEnabled());
    QVERIFY(!dialog.nextEnabled());
    QVERIFY(!dialog.appropriate(dialog.optionsPage()));
    // Reached with Return (the wizard's Next), the name page leads back to the templates too.
    dialog.next();
    QCOMPARE(dialog.currentPage(), dialog.nameAndLocationPage());
    QVERIFY(dialog.backEnabled());
    dialog.back();
    QCOMPARE(dialog.currentPage(), dialog.templatePage());
    dialog.templateList()->setCurrentItem(templateRow(dialog, QStringLiteral("USB Device")));
    QVERIFY(!dialog.finishEnabled());
    QVERIFY(dialog.nextEnabled());
    QVERIFY(dialog.appropriate(dialog.optionsPage()));

    // USB Device is still selected here. Both buttons jump to the name page and differ in what
    // newSolution() then reports, so Back is called between them to start each from the templates.
    dialog.addToSolutionButtonClicked();
    QVERIFY(!dialog.newSolution());
    QVERIFY(dialog.backEnabled());
    QCOMPARE(dialog.currentPage(), dialog.nameAndLocationPage());
    dialog.back();
    dialog.newSolutionButtonClicked();
    QVERIFY(dialog.newSolution());
    // From a new solution's name too, Back returns to the templates.
    QVERIFY(dialog.backEnabled());
    QCOMPARE(dialog.currentPage(), dialog.nameAndLocationPage());
    dialog.back();
    QCOMPARE(dialog.currentPage(), dialog.templatePage());
}

void tst_NewProjectDialog::groupRowsStayOpenAndTheFirstHasNoLine()
{
    NewProjectDialog dialog(nullptr, catalogue());
    const QList<CompanyLogoListViewItem *> groups = dialog.groupRows();
    CompanyLogoListViewItem *first = groups.at(0);
    CompanyLogoListViewItem *second = groups.at(1);
    // A request to close a group has to be ignored, otherwise its templates would drop out of
    // sight.
    first->setOpen(false);
    QVERIFY(first->isOpen());
    QVERIFY(first->isFirstVisible());
    // A group's height is that of its logo plus a margin: 50 for the first visible group and 80
    // for the others, which need room for the line above them.
    QCOMPARE(first->height(), first->pixmap(0)->height() + 50);
    QCOMPARE(second->height(), second->pixmap(0)->height() + 80);
    // A vendor without a logo shows its name drawn as a picture, shared by its rows.
    QVERIFY(!groups.at(2)->pixmap(0)->isNull());
    NewProjectDialog again(nullptr, catalogue());
    // This compares addresses, not pixels: a second dialog has to get the very same picture for
    // Acme, so the drawn name must be kept outside any single dialog.
    QCOMPARE(again.groupRows().at(2)->pixmap(0), groups.at(2)->pixmap(0));
}

void tst_NewProjectDialog::theColumnsSpanTheList_data()
{
    QTest::addColumn<bool>("wideLogos");
    QTest::newRow("the program's own templates") << false;
    QTest::newRow("vendors with wide logos") << true;
}

// At the size the dialog opens with, and wider, the column header and the rows reach the
// list's right edge (or beyond, scrolled): no bare strip beside the last column.
void tst_NewProjectDialog::theColumnsSpanTheList()
{
    QFETCH(bool, wideLogos);
    // Two short templates without wide logos, which fit the list's width and so also allow the
    // check that nothing scrolls sideways.
    const QList<ProjectTemplateEntry> generic{
            entry("Executable", "Generic", "Generic", "C and C++, gcc"),
            entry("Empty Project", "Generic", "Generic", "no files yet")};
    NewProjectDialog dialog(nullptr, wideLogos ? catalogue() : generic);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    AmbrelListView *list = dialog.templateList();
    Q3Header *header = list->header();
    // The first pass takes the width the dialog opened with, the second 400 pixels more, where a
    // bare strip would show if the last column did not stretch.
    for (int width : {dialog.width(), dialog.width() + 400}) {
        dialog.resize(width, dialog.height());
        // The header may get its new width through later events, so this waits for it before
        // anything is measured.
        QTRY_COMPARE(header->width(), list->visibleWidth());
        // As painted: the rows are laid out.
        list->viewport()->repaint();
        // The last place in the header is turned into its section number first, since sections can
        // be reordered; its position plus its size is then the right edge of the columns.
        const int last = header->mapToSection(header->count() - 1);
        const int end = header->sectionPos(last) + header->sectionSize(last);
        QVERIFY2(end >= list->visibleWidth(),
                 qPrintable(QStringLiteral("%1 of %2").arg(end).arg(list->visibleWidth())));
        // Templates that fit need no scrolling sideways.
        if (!wideLogos)
            QCOMPARE(list->contentsWidth(), list->visibleWidth());
    }
}

void tst_NewProjectDialog::packageManagerOpensAfterTheDialogCloses()
{
    PackageMainWindow mainWindow;
    // One window answers for both services. It is declared before the registrations, so they are
    // destroyed first and do not point at a dead window.
    Service<MainWindowInterface>::Registration registration(&mainWindow);
    Service<ExplorerMainWindow>::Registration registrationExplorer(&mainWindow);
    NewProjectDialog dialog(nullptr, {});
    dialog.show();
    dialog.openPackageManager();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The dialog is already hidden and rejected, but the call must not have been made from inside
    // it. The next line lets the event loop run until the single call arrives, waiting up to a
    // minute.
    QCOMPARE(mainWindow.installs, 0);
    QTRY_COMPARE_WITH_TIMEOUT(mainWindow.installs, 1, 60000);
}

QTEST_MAIN(tst_NewProjectDialog)
#include "tst_newprojectdialog.moc"
