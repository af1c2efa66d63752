/*
 * Tests the editor that puts a project's dependencies in build order, and the two narrowing lists
 * that choose a configuration or a project. A fresh fake main window, solution and four-row editor
 * are made before each test and torn down after it. The editor tests move the current row or tick
 * boxes, then read back the order keys and ticked names. The chooser tests hand an entry to
 * itemClicked and look at the effect on the main window, on a surrounding menu or in an emitted
 * signal.
 */
#include "explorerfixture.h"
#include "testregistry.h"

#include "compat/q3popupmenu.h"
#include "explorer/configurationselector.h"
#include "explorer/projectdependencyeditor.h"
#include "explorer/projectselector.h"
#include "search/searchmainwindow.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/matchlistboxitem.h"

#include "compat/q3header.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ExplorerFixture;

namespace {

// Counts the requests to close the active menu, so that a chooser inside a menu can be told from
// one standing alone.
class MenuClosingWindow : public NullSearchMainWindow
{
public:
    void hideActiveMenu() override { ++menusClosed; }
    int menusClosed = 0;
};

// The texts of a narrowing list's entries, and the current one.
QStringList entryTexts(ChoiceNarrowingWidget *chooser)
{
    QStringList texts;
    for (uint i = 0; i < chooser->listBox()->count(); ++i) {
        // A row of another type is listed as "?" and not skipped, so it makes the comparison fail
        // instead of going unnoticed.
        auto *row = dynamic_cast<MatchListBoxItem *>(chooser->listBox()->item(int(i)));
        texts << (row ? row->match().text : QStringLiteral("?"));
    }
    return texts;
}

// Gives an empty string when no row is current or the row is of another type, since the cast then
// yields null.
QString currentEntry(ChoiceNarrowingWidget *chooser)
{
    auto *row = dynamic_cast<MatchListBoxItem *>(
            chooser->listBox()->item(chooser->listBox()->currentItem()));
    return row ? row->match().text : QString();
}

// Null stands for an entry that is not in the list. A chooser ignores a null click, so a misspelt
// text shows up in a test as a missing effect.
MatchListBoxItem *matchEntry(ChoiceNarrowingWidget *chooser, const QString &text)
{
    for (uint i = 0; i < chooser->listBox()->count(); ++i) {
        auto *row = dynamic_cast<MatchListBoxItem *>(chooser->listBox()->item(int(i)));
        if (row && row->match().text == text)
            return row;
    }
    return nullptr;
}

} // namespace

// The dependency editor's order and ticks, and the configuration and project choosers.
class tst_ProjectChoosers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void movingRowsSwapsTheirPlaces_data();
    void movingRowsSwapsTheirPlaces();
    void equalKeysSwapWithTheFirstOtherRow();
    void buttonsFollowTheSelectionAndTicksToggle();
    void aClickOnTheBoxTicksTheRow();
    void configurationSelectorStartsAtTheActiveOne();
    void choosingInsideAMenuClosesTheMenu();
    void projectSelectorReportsTheProject();

private:
    AmbrelListViewItem *row(const QString &text) const;

    std::unique_ptr<Solution> m_solution;
    std::unique_ptr<FakeMainWindow> m_mainWindow;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    std::unique_ptr<ProjectDependencyEditor> m_editor;
};

// The window is registered before the solution and the editor are made, so both can find it while
// they are being built.
void tst_ProjectChoosers::init()
{
    m_mainWindow = std::make_unique<FakeMainWindow>();
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(m_mainWindow.get());
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(m_mainWindow.get());
    m_solution = std::make_unique<Solution>();
    m_editor = std::make_unique<ProjectDependencyEditor>();
    // The first flag gives the row a check mark, the second ticks it. Fixed has no check mark, and
    // the rows start with the order keys 0 to 3.
    m_editor->addRow("Boot", true, true);
    m_editor->addRow("Kernel", true, false);
    m_editor->addRow("Fixed", false, false);
    m_editor->addRow("Shell", true, true);
}

// Takes things down so that nothing outlives what it uses: the editor and the solution go first,
// then the registrations, and last the window they point at.
void tst_ProjectChoosers::cleanup()
{
    m_editor.reset();
    m_solution.reset();
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_mainWindow.reset();
}

// Looks through the top-level rows by the text of column 0 and gives null if there is none. The
// cast relies on the editor filling its list with AmbrelListViewItem rows.
AmbrelListViewItem *tst_ProjectChoosers::row(const QString &text) const
{
    for (Q3ListViewItem *item = m_editor->listView()->firstChild(); item;
         item = item->nextSibling()) {
        if (item->text(0) == text)
            return static_cast<AmbrelListViewItem *>(item);
    }
    return nullptr;
}

// Covers both ends of the list, where a move changes nothing, and the row without a check mark.
// Fixed cannot be moved itself, but others may pass it: Kernel moved later changes places with it.
void tst_ProjectChoosers::movingRowsSwapsTheirPlaces_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("later");
    QTest::addColumn<QStringList>("order");

    const QStringList unchanged{"Boot", "Kernel", "Fixed", "Shell"};
    QTest::newRow("first earlier") << "Boot" << false << unchanged;
    QTest::newRow("last later") << "Shell" << true << unchanged;
    QTest::newRow("no check mark") << "Fixed" << true << unchanged;
    QTest::newRow("earlier") << "Kernel" << false
                             << QStringList{"Kernel", "Boot", "Fixed", "Shell"};
    QTest::newRow("later") << "Kernel" << true << QStringList{"Boot", "Fixed", "Kernel", "Shell"};
    QTest::newRow("last earlier") << "Shell" << false
                                  << QStringList{"Boot", "Kernel", "Shell", "Fixed"};
}

void tst_ProjectChoosers::movingRowsSwapsTheirPlaces()
{
    QFETCH(QString, current);
    QFETCH(bool, later);
    QFETCH(QStringList, order);
    // The move acts on the current row, so making it current is enough; nothing is selected here.
    m_editor->listView()->setCurrentItem(row(current));
    if (later)
        m_editor->buildLater();
    else
        m_editor->buildEarlier();
    QCOMPARE(m_editor->orderedNames(), order);
    // The keys stay the places 0 to 3.
    for (int place = 0; place < order.size(); ++place)
        QCOMPARE(row(order.at(place))->order, place);
}

// A move swaps order keys, so a swap with a neighbour that has the same key would change nothing.
// The search has to go on to the first row with a different key.
void tst_ProjectChoosers::equalKeysSwapWithTheFirstOtherRow()
{
    // Boot and Kernel share key 0; Fixed has 1.
    row("Kernel")->setOrder(0);
    row("Fixed")->setOrder(1);
    // Brings the rows into the order of the keys just set before the move looks for a neighbour.
    m_editor->listView()->sort();
    m_editor->listView()->setCurrentItem(row("Kernel"));
    m_editor->buildLater();
    // Kernel passes over Boot, whose key is also 0, and trades with Fixed: Kernel goes from 0 to 1
    // and Fixed from 1 to 0, while Boot keeps its key.
    QCOMPARE(row("Kernel")->order, 1);
    QCOMPARE(row("Fixed")->order, 0);
    QCOMPARE(row("Boot")->order, 0);
}

// Earlier is off at the first row and Later at the last. Kernel is selected before it becomes
// current and the other two rows after, so the buttons have to come out right in either order.
void tst_ProjectChoosers::buttonsFollowTheSelectionAndTicksToggle()
{
    QPushButton *earlier = m_editor->buildEarlierButton();
    QPushButton *later = m_editor->buildLaterButton();
    m_editor->listView()->setCurrentItem(row("Boot"));
    m_editor->listView()->setSelected(row("Boot"), true);
    QVERIFY(!earlier->isEnabled());
    QVERIFY(later->isEnabled());
    m_editor->listView()->setSelected(row("Kernel"), true);
    m_editor->listView()->setCurrentItem(row("Kernel"));
    QVERIFY(earlier->isEnabled());
    QVERIFY(later->isEnabled());
    m_editor->listView()->setCurrentItem(row("Shell"));
    m_editor->listView()->setSelected(row("Shell"), true);
    QVERIFY(earlier->isEnabled());
    QVERIFY(!later->isEnabled());

    QCOMPARE(m_editor->tickedNames(), (QStringList{"Boot", "Shell"}));
    // Kernel gains its tick and Boot loses it. Fixed has no check mark, so a double click must not
    // make it appear among the ticked names.
    m_editor->doubleClicked(row("Kernel"));
    m_editor->doubleClicked(row("Boot"));
    m_editor->doubleClicked(row("Fixed"));
    QCOMPARE(m_editor->tickedNames(), (QStringList{"Kernel", "Shell"}));
}

// A click on a row's box ticks or unticks it, as every check box does; a click beside it only
// selects the row, and a double click on the box ticks it once.
void tst_ProjectChoosers::aClickOnTheBoxTicksTheRow()
{
    AmbrelListView *list = m_editor->listView();
    // The list has to be on screen with a real size, because the clicks below are aimed at
    // positions computed from its layout.
    m_editor->resize(300, 300);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    // Works out the middle of a row's box in viewport coordinates: the start of column 0, one tree
    // step per level (one more if root rows are decorated), the item margin, 5 pixels and half the
    // box. It repeats the layout the rows use, so a change there has to be made here too.
    const auto boxOf = [list](Q3ListViewItem *item) {
        const int size = checkBoxSize(item) - 3;
        const int steps = item->depth() + (list->rootIsDecorated() ? 1 : 0);
        return QPoint(list->header()->sectionPos(0) + steps * list->treeStepSize()
                              + list->itemMargin() + 5 + size / 2,
                      list->itemRect(item).top() + 2 + size / 2);
    };
    QWidget *viewport = list->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, boxOf(row("Kernel")));
    QCOMPARE(m_editor->tickedNames(), (QStringList{"Boot", "Kernel", "Shell"}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, boxOf(row("Boot")));
    QCOMPARE(m_editor->tickedNames(), (QStringList{"Kernel", "Shell"}));
    // The row's text is no box.
    const QPoint text(list->columnWidth(0) - 10, boxOf(row("Shell")).y());
    // The point lies 10 pixels inside the right edge of column 0, level with Shell's box. The
    // click leaves the ticks alone but makes Shell current.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, text);
    QCOMPARE(m_editor->tickedNames(), (QStringList{"Kernel", "Shell"}));
    QCOMPARE(list->currentItem(), row("Shell"));
    // A row without a check mark has no box to tick.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, boxOf(row("Fixed")));
    QCOMPARE(m_editor->tickedNames(), (QStringList{"Kernel", "Shell"}));
    // A double click on the box: the press ticks, the double click does not tick back.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, boxOf(row("Boot")));
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, boxOf(row("Boot")));
    QCOMPARE(m_editor->tickedNames(), (QStringList{"Boot", "Kernel", "Shell"}));
    // A double click on the row's text keeps toggling it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, text);
    // Shell was ticked before, so one toggle by the double click on its text takes the tick away.
    QCOMPARE(m_editor->tickedNames(), (QStringList{"Boot", "Kernel"}));
}

void tst_ProjectChoosers::configurationSelectorStartsAtTheActiveOne()
{
    // Set before the selector is made, since it looks up the active configuration to choose its
    // starting entry.
    m_mainWindow->configuration = "Release";
    ConfigurationSelector selector;
    QCOMPARE(selector.searchField()->description, "Search Build Configurations");
    QCOMPARE(entryTexts(&selector), (QStringList{"Debug", "Release"}));
    QCOMPARE(currentEntry(&selector), "Release");

    selector.show();
    // One click has two effects: the main window switches to Debug and the selector hides itself.
    selector.itemClicked(matchEntry(&selector, "Debug"));
    QCOMPARE(m_mainWindow->configuration, "Debug");
    QVERIFY(!selector.isVisible());
    // What is no entry of the list is ignored.
    m_mainWindow->configuration = "Release";
    selector.itemClicked(nullptr);
    QCOMPARE(m_mainWindow->configuration, "Release");
}

void tst_ProjectChoosers::choosingInsideAMenuClosesTheMenu()
{
    MenuClosingWindow window;
    Service<SearchMainWindow>::Registration registration(&window);
    Q3PopupMenu menu;
    // The menu is the chooser's parent and deletes it, so there is no delete here. It is also how
    // the chooser comes to be inside a menu.
    auto *inMenu = new ConfigurationSelector(&menu);
    inMenu->itemClicked(matchEntry(inMenu, "Release"));
    QCOMPARE(window.menusClosed, 1);
    QCOMPARE(m_mainWindow->configuration, "Release");

    ProjectSelector alone;
    alone.itemClicked(matchEntry(&alone, "Lib"));
    // The count is still 1: a chooser without a menu around it must not close whichever menu
    // happens to be open.
    QCOMPARE(window.menusClosed, 1);
}

void tst_ProjectChoosers::projectSelectorReportsTheProject()
{
    ProjectSelector selector;
    QCOMPARE(selector.searchField()->description, "Search Projects");
    QCOMPARE(entryTexts(&selector), (QStringList{"App", "Lib"}));
    // Connected before the click, as a spy records just what is emitted after it was made.
    QSignalSpy chosen(&selector, &ProjectSelector::projectSelected);
    selector.itemClicked(matchEntry(&selector, "Lib"));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), "Lib");
}

QTEST_MAIN(tst_ProjectChoosers)
#include "tst_projectchoosers.moc"
