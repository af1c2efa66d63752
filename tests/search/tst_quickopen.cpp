/*
 * Exercises quick-open at three levels: the store that remembers places, the dialog that filters
 * and shows a place's entries, and the default providers that list folders, macros, volumes and
 * solution files. Dialog tests that need fixed rows put them into the `listed` map of the fake
 * places before constructing the dialog, because the constructor already shows the first place.
 * They then type, press keys or trigger actions, and read back rows, selection, height and store
 * state. The provider tests construct a VirtualPlaces of their own and run it against a small
 * folder tree on disk. That tree and the fakes are rebuilt for each test.
 */
#include "../projects/projecttree.h"
#include "searchtestsupport.h"
#include "testregistry.h"

#include "projects/macroexpander.h"
#include "projects/standardprojectsystem.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "search/quickopendialog.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/imagecatalogue.h"
#include "widgets/matchlistboxitem.h"
#include "widgets/searchbox.h"
#include "widgets/widgetstrip.h"

#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace ProjectTree;

namespace {

// Reads the rows as the list box holds them now, so while a long list is still filling the result
// is only the part inserted so far.
QStringList rowTexts(const Q3ListBox *box)
{
    QStringList texts;
    for (uint i = 0; i < box->count(); ++i)
        texts << box->text(int(i));
    return texts;
}

// Counterpart of rowTexts() for entries taken straight from a provider, with no dialog and no
// filter in between.
QStringList entryTexts(const QList<MatchData> &entries)
{
    QStringList texts;
    for (const MatchData &entry : entries)
        texts << entry.text;
    return texts;
}

// The cast is unchecked: index must be a valid row, and the row must be a MatchListBoxItem. The
// result is a reference, so read it at once rather than keep it across a refill of the list.
const MatchData &rowEntry(const Q3ListBox *box, int index)
{
    return static_cast<const MatchListBoxItem *>(box->item(index))->match();
}

// A list box can have a current row that is not selected. That case gives an empty string here, so
// a comparison with an expected name also proves that the row is really selected.
QString selectedText(const QuickOpenDialog &dialog)
{
    const Q3ListBox *box = dialog.listBox();
    return box->isSelected(box->currentItem()) ? box->currentText() : QString();
}

// Key events only make sense once the field has the focus, which needs an exposed and active
// window first. The focus may arrive later through the event loop, hence the retrying check. A
// failed check returns from this helper only, so the calling test carries on although it is
// already marked as failed.
void showAndFocus(QuickOpenDialog &dialog)
{
    dialog.resize(400, dialog.height());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    dialog.searchField()->setFocus();
    QTRY_VERIFY(dialog.searchField()->hasFocus());
}

} // namespace

// Qt Test finds the tests through the meta-object, so a new one must be declared under the private
// slots to run at all. The slot ending in _data supplies the rows for the test of the same name.
class tst_QuickOpen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void placeLabels_data();
    void placeLabels();
    void storeHistories();
    void emptyFilterKeepsEveryEntry();
    void narrowingHighlightsAndPreselects();
    void noMatchShrinksToTheBase();
    void moreThanTwentyRowsScroll();
    void longListFillsBetweenEvents();
    void dollarAndTildeJumpAndAreRemembered();
    void placeButtons();
    void upGoesToTheParentAndFromARootToTheComputer();
    void openFilesHidesTheStrip();
    void controlOHandsOverToTheOpenDialog();
    void folderRowEntersAndFileRowOpens();
    void macroRowEntersItsFolder();
    void keysMoveAndClose();
    void losingTheFocusCloses();
    void tipShowsTheFullPath();
    void defaultPlacesListFolders();
    void defaultPlacesKnowTheSpecialFolders();
    void computerListsTheUsersVolumes();
    void defaultPlacesListTheSolutionFiles();

private:
    std::unique_ptr<SearchEnvironment> m_environment;
    std::unique_ptr<FakeSearchMainWindow> m_mainWindow;
    std::unique_ptr<FakeVirtualPlaces> m_places;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Canonical path without a trailing slash; the tests build their paths by appending "/tree"
    // and the like.
    QString m_root;
};

// Builds the tree that the folder tests expect: main.c, Board.h and a folder sub with x.c and an
// empty folder deeper. Adding a visible entry here changes the row lists that several tests
// compare in full.
void tst_QuickOpen::init()
{
    m_environment = std::make_unique<SearchEnvironment>();
    m_mainWindow = std::make_unique<FakeSearchMainWindow>();
    m_places = std::make_unique<FakeVirtualPlaces>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The temporary folder may be reached through a symbolic link. Resolving it here keeps string
    // comparisons with paths reported by the code under test from failing for that reason.
    m_root = QDir(m_dir->path()).canonicalPath();
    QVERIFY(QDir().mkpath(m_root + "/tree/sub/deeper"));
    // This folder and the file .hidden below exist only to show that hidden entries do not appear
    // in a listing.
    QVERIFY(QDir().mkpath(m_root + "/tree/.git"));
    for (const char *name : {"tree/main.c", "tree/Board.h", "tree/.hidden", "tree/sub/x.c"})
        QVERIFY(!writeFile(m_root + "/" + name, "x").isEmpty());
}

// Runs after failed tests as well, so what is undone here is undone even when a test stops
// halfway.
void tst_QuickOpen::cleanup()
{
    // The expander is one instance for the whole process, so a value set by
    // macroRowEntersItsFolder() would otherwise still be there for the next test.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"), QString());
    // The fakes and the environment go in the reverse order of their creation in init(). The
    // folder goes last, so its files exist as long as the objects that may refer to them.
    m_places.reset();
    m_mainWindow.reset();
    m_environment.reset();
    m_dir.reset();
}

// The kinds are written as plain numbers on purpose of the check: renumbering the enumeration
// makes a row fail, which a symbolic name would hide. A fixed place keeps its own label even with
// a directory, as "/opt/x" gives "Ambrel". A plain folder shows its last path part, and the root,
// which has none, shows the whole path.
void tst_QuickOpen::placeLabels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("label");
    QTest::newRow("macros") << 0 << ""
                            << "Macros";
    QTest::newRow("solution files") << 7 << ""
                                    << "Solution Files";
    QTest::newRow("installation") << 10 << "/opt/x"
                                  << "Ambrel";
    QTest::newRow("projects") << 16 << ""
                              << "Projects";
    QTest::newRow("a folder") << 17 << "/usr/share/doc"
                              << "doc";
    QTest::newRow("the root folder") << 17 << "/"
                                     << "/";
    QTest::newRow("no place") << 18 << ""
                              << "";
    QTest::newRow("unknown") << 42 << ""
                             << "???";
}

void tst_QuickOpen::placeLabels()
{
    QFETCH(int, kind);
    QFETCH(QString, directory);
    QFETCH(QString, label);
    QCOMPARE(VirtualLocation(kind, directory).label(), label);
}

// Walks one store through its histories without a dialog. forward() with a place goes somewhere
// new, while forward() without one repeats a step that back() undid.
void tst_QuickOpen::storeHistories()
{
    VirtualStore store;
    // The signal is expected once for a real change of place and not at all otherwise, so its
    // count tells whether a call had an effect.
    QSignalSpy refreshes(&store, &VirtualStore::refreshVisuals);
    const VirtualLocation tree(VirtualLocation::Directory, m_root + "/tree");
    store.forward(tree);
    QCOMPARE(refreshes.count(), 1);
    // No place is not remembered.
    QVERIFY(store.backHistory().isEmpty());
    // The same folder again, also written another way, changes nothing.
    store.forward(VirtualLocation(VirtualLocation::Directory, m_root + "/tree/sub/.."));
    // "tree/sub/.." leads back to "tree", so the count stays at 1: places are compared by the
    // folder they reach, not by spelling.
    QCOMPARE(refreshes.count(), 1);
    store.forward(VirtualLocation(VirtualLocation::Directory, m_root + "/tree/sub"));
    store.forward(VirtualLocation(VirtualLocation::Computer, QString()));
    // The steps were tree, sub, Computer. The place being left is what gets remembered, so the
    // history holds sub and tree but not Computer.
    QCOMPARE(store.backHistory().size(), 2);
    store.back();
    store.back();
    QCOMPARE(store.current().directory, m_root + "/tree");
    // Two steps back from Computer pass sub and end at tree, which leaves sub and Computer to go
    // forward to.
    QCOMPARE(store.forwardHistory().size(), 2);
    store.forward();
    QCOMPARE(store.current().directory, m_root + "/tree/sub");
    store.back();
    // A new place after stepping back forgets where the steps came from.
    store.forward(VirtualLocation(VirtualLocation::Macros, QString()));
    QVERIFY(store.forwardHistory().isEmpty());
    // The newest place comes first: tree was current when Macros was entered.
    QCOMPARE(store.backHistory().first().directory, m_root + "/tree");
    // Two folders that do not exist count as one place.
    store.forward(VirtualLocation(VirtualLocation::Directory, m_root + "/gone-1"));
    // Entering gone-1 from Macros may refresh, so the count is taken after it. Only the step from
    // gone-1 to gone-2 has to be silent.
    const int before = refreshes.count();
    store.forward(VirtualLocation(VirtualLocation::Directory, m_root + "/gone-2"));
    QCOMPARE(refreshes.count(), before);
    QVERIFY(store.entries().isEmpty());
}

// An empty filter matches every entry at position 0 with length 0, so nothing is dropped and
// nothing is highlighted. The rows keep the order of the provider: main.c stays ahead of board.h,
// which sorting would swap.
void tst_QuickOpen::emptyFilterKeepsEveryEntry()
{
    m_places->listed[VirtualLocation::SolutionFiles]
            = {placeEntry("main.c", "/p/main.c"), placeEntry("board.h", "/p/board.h")};
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::SolutionFiles));
    QCOMPARE(rowTexts(dialog.listBox()), QStringList({"main.c", "board.h"}));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(rowEntry(dialog.listBox(), i).matchStart, 0);
        QCOMPARE(rowEntry(dialog.listBox(), i).matchLength, 0);
    }
    QCOMPARE(selectedText(dialog), QString("main.c"));
    QCOMPARE(dialog.searchField()->description, QString("Solution Files"));
    QVERIFY(dialog.searchField()->showDescriptionWhenFocused);
    QVERIFY(!dialog.listBox()->isHidden());
}

// The filter is trimmed and lower-cased, so " MA " becomes "ma", and it may match anywhere in a
// name regardless of case. board.h does not contain it and drops out.
void tst_QuickOpen::narrowingHighlightsAndPreselects()
{
    m_places->listed[VirtualLocation::SolutionFiles] = {placeEntry("Makefile"),
                                                        placeEntry("format.c"),
                                                        placeEntry("main.c"),
                                                        placeEntry("board.h")};
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::SolutionFiles));
    dialog.searchField()->setText(QStringLiteral(" MA "));
    QCOMPARE(dialog.filterText(), QString("ma"));
    QCOMPARE(rowTexts(dialog.listBox()), QStringList({"Makefile", "format.c", "main.c"}));
    // In "format.c" the letters f, o and r take positions 0 to 2, so "ma" starts at 3 and covers 2
    // characters.
    QCOMPARE(rowEntry(dialog.listBox(), 1).matchStart, 3);
    QCOMPARE(rowEntry(dialog.listBox(), 1).matchLength, 2);
    // The first row that begins with the (lower-case) filter as it stands.
    QCOMPARE(selectedText(dialog), QString("main.c"));
    // The store keeps its entries as listed.
    QCOMPARE(dialog.store().entries().at(1).matchStart, -1);
}

// Without rows the list is hidden and the dialog keeps only its base height, while the field
// reports the miss in red. The second half checks that the state is undone as soon as a filter
// matches again.
void tst_QuickOpen::noMatchShrinksToTheBase()
{
    m_places->listed[VirtualLocation::SolutionFiles] = {placeEntry("main.c")};
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::SolutionFiles));
    QVERIFY(dialog.height() > dialog.baseHeight());
    dialog.searchField()->setText(QStringLiteral("zz"));
    QVERIFY(dialog.listBox()->isHidden());
    QCOMPARE(dialog.height(), dialog.baseHeight());
    QCOMPARE(dialog.searchField()->statusText, QString("No match"));
    QCOMPARE(dialog.searchField()->statusLook.fill,
             int(AmbrelLinearGradient::Red | AmbrelLinearGradient::AllEdges));
    dialog.searchField()->setText(QStringLiteral("ma"));
    QVERIFY(dialog.searchField()->statusText.isEmpty());
    QVERIFY(!dialog.listBox()->isHidden());
}

// 25 entries exceed the 20 rows the dialog grows to. All 25 are in the list, but its height stops
// at 20 rows and the rest is reached by scrolling.
void tst_QuickOpen::moreThanTwentyRowsScroll()
{
    QList<MatchData> many;
    for (int i = 0; i < 25; ++i)
        many << placeEntry(QStringLiteral("file%1.c").arg(i, 2, 10, QChar('0')));
    m_places->listed[VirtualLocation::SolutionFiles] = many;
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::SolutionFiles));
    const int row = dialog.listBox()->itemHeight(0);
    QCOMPARE(dialog.listBox()->count(), 25u);
    // The list is one pixel higher than its 20 rows, while the dialog grows by exactly the rows,
    // so the two expectations differ by that pixel.
    QCOMPARE(dialog.listBox()->height(), row * 20 + 1);
    QCOMPARE(dialog.height(), dialog.baseHeight() + row * 20);
    // This is the height with the strip of place buttons shown; openFilesHidesTheStrip() checks
    // the shorter form without it.
    QCOMPARE(dialog.baseHeight(),
             dialog.searchBox()->sizeHint().height() + 8 + dialog.strip()->sizeHint().height() + 2);
}

// A list this long is inserted in portions from the event loop, so the checks made before a QTRY_
// macro see a partly filled list, and those after it the finished one.
void tst_QuickOpen::longListFillsBetweenEvents()
{
    // A folder of many entries: the only one that begins with the filter comes last.
    const int count = 9000;
    QList<MatchData> many;
    for (int i = 0; i < count - 1; ++i)
        many << placeEntry(QStringLiteral("Data%1.bin").arg(i, 5, 10, QChar('0')));
    // The other 8999 names begin with "Data". The preselection compares case, so for the filter
    // "data" this last row is the only candidate.
    many << placeEntry(QStringLiteral("data-last.bin"));
    m_places->listed[VirtualLocation::SolutionFiles] = many;
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::SolutionFiles));
    const int row = dialog.listBox()->itemHeight(0);
    // No events have been processed since the constructor, so the fill must still be under way.
    // The height is already final, as the dialog must not grow while rows arrive.
    QVERIFY(dialog.isListing());
    QVERIFY(dialog.listBox()->count() < uint(count));
    QCOMPARE(dialog.height(), dialog.baseHeight() + row * 20);

    // Typing while the list fills starts over with the new filter.
    dialog.searchField()->setText(QStringLiteral("DATA"));
    QVERIFY(dialog.listBox()->count() < uint(count));
    // The row that begins with "data" has not been inserted yet, so the first row stands in as the
    // current one until the fill ends.
    QCOMPARE(dialog.listBox()->currentItem(), 0);
    QTRY_VERIFY(!dialog.isListing());
    QCOMPARE(dialog.listBox()->count(), uint(count));
    QCOMPARE(dialog.listBox()->currentText(), QString("data-last.bin"));
    QCOMPARE(dialog.height(), dialog.baseHeight() + row * 20);

    // The user moved away from the first row before the later rows came: the choice stays.
    dialog.searchField()->setText(QStringLiteral("data"));
    dialog.listBox()->setCurrentItem(3);
    QTRY_VERIFY(!dialog.isListing());
    // Compare with the run before: without the move to row 3, the finished fill would have put the
    // selection on data-last.bin.
    QCOMPARE(dialog.listBox()->currentItem(), 3);

    // A narrow filter is shown whole at once.
    dialog.searchField()->setText(QStringLiteral("last"));
    // Only one entry contains "last", so the list is complete when setText() returns and no event
    // loop is needed.
    QVERIFY(!dialog.isListing());
    QCOMPARE(rowTexts(dialog.listBox()), QStringList{"data-last.bin"});
}

// "$" and "~" act as shortcuts only when they are the whole text. The jump then empties the field,
// so the character does not go on to filter the new place.
void tst_QuickOpen::dollarAndTildeJumpAndAreRemembered()
{
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::SolutionFiles));
    // The place a dialog opens with has nothing before it, so there is no step back yet.
    QVERIFY(!dialog.backButton()->isEnabled());
    dialog.searchField()->setText(QStringLiteral("$"));
    QCOMPARE(dialog.store().current().kind, int(VirtualLocation::Macros));
    QVERIFY(dialog.searchField()->text().isEmpty());
    QCOMPARE(dialog.searchField()->description, QString("Macros"));
    dialog.searchField()->setText(QStringLiteral("~"));
    QCOMPARE(dialog.store().current().kind, int(VirtualLocation::Home));
    QCOMPARE(dialog.store().current().directory, QDir::homePath());
    QVERIFY(dialog.searchField()->text().isEmpty());
    QCOMPARE(dialog.store().backHistory().size(), 2);
    // Newest first: the jump to Home left Macros, and the jump to Macros before it left the
    // solution files.
    QCOMPARE(dialog.store().backHistory().at(0).kind, int(VirtualLocation::Macros));
    QCOMPARE(dialog.store().backHistory().at(1).kind, int(VirtualLocation::SolutionFiles));
    QVERIFY(dialog.backButton()->isEnabled());
    QVERIFY(!dialog.forwardButton()->isEnabled());
    dialog.backButton()->click();
    QCOMPARE(dialog.store().current().kind, int(VirtualLocation::Macros));
    QVERIFY(dialog.forwardButton()->isEnabled());
    dialog.forwardButton()->click();
    QCOMPARE(dialog.store().current().kind, int(VirtualLocation::Home));
    // "$" inside a longer text is an ordinary filter.
    dialog.searchField()->setText(QStringLiteral("a$"));
    QCOMPARE(dialog.store().current().kind, int(VirtualLocation::Home));
    QCOMPARE(dialog.backButton()->toolTip(), QString("Back"));
    QCOMPARE(dialog.forwardButton()->toolTip(), QString("Forward"));
}

// Only some kinds have a button, and placeAction() gives null for the others, so callers must
// check before they use the result for an arbitrary kind.
void tst_QuickOpen::placeButtons()
{
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::SolutionFiles));
    for (int kind = 0; kind < VirtualLocation::KindCount; ++kind) {
        // Kinds 0 and 7 are Macros and Solution Files, as placeLabels_data() shows. The remaining
        // two are Home and Computer, whose actions are used below.
        const bool filled = kind == 0 || kind == 1 || kind == 7 || kind == 11;
        QCOMPARE(dialog.placeAction(kind) != nullptr, filled);
    }
    QCOMPARE(dialog.placeAction(VirtualLocation::Home)->text(), QString("Home"));
    dialog.placeAction(VirtualLocation::Computer)->activate();
    QCOMPARE(dialog.store().current().kind, int(VirtualLocation::Computer));
    QCOMPARE(rowTexts(dialog.listBox()).value(0), QString("/"));
    dialog.placeAction(VirtualLocation::Home)->activate();
    QCOMPARE(dialog.store().current().directory, QDir::homePath());
    // The strip holds a button per place, Up, Back and Forward, in that order.
    QStringList tips;
    // findChildren() returns the buttons in the order of the strip's child list, so this compares
    // the order in which they were added, not their positions on screen.
    for (QToolButton *button : dialog.strip()->findChildren<QToolButton *>())
        tips << button->toolTip();
    QCOMPARE(
            tips,
            QStringList({"Solution Files", "Home", "Computer", "Macros", "Up", "Back", "Forward"}));
}

void tst_QuickOpen::upGoesToTheParentAndFromARootToTheComputer()
{
    QuickOpenDialog dialog(VirtualLocation::fromDirectory(m_root + "/tree/sub"));
    QCOMPARE(dialog.store().current().kind, int(VirtualLocation::Directory));
    QVERIFY(dialog.upAction()->isEnabled());
    // Leaves a filter in the field to show that going up clears it; otherwise "x" would also
    // narrow the parent's rows.
    dialog.searchField()->setText(QStringLiteral("x"));
    dialog.upAction()->activate();
    QCOMPARE(dialog.store().current().directory, m_root + "/tree");
    QVERIFY(dialog.searchField()->text().isEmpty());
    QCOMPARE(rowTexts(dialog.listBox()), QStringList({"..", "sub", "Board.h", "main.c"}));

    QuickOpenDialog atRoot(VirtualLocation::fromDirectory("/"));
    QCOMPARE(atRoot.searchField()->description, QString("/"));
    // A root folder has no parent, so one more step up leads to the list of volumes.
    atRoot.cdUp();
    QCOMPARE(atRoot.store().current().kind, int(VirtualLocation::Computer));
    // Lists are no folders: Up is off and does nothing there.
    QVERIFY(!atRoot.upAction()->isEnabled());
    atRoot.cdUp();
    QCOMPARE(atRoot.store().current().kind, int(VirtualLocation::Computer));
    // Only the root is remembered: the second cdUp() had no effect and must leave no trace in the
    // history.
    QCOMPARE(atRoot.store().backHistory().size(), 1);
}

// For the open files the strip is hidden, and the base height loses the strip together with its 2
// pixels.
void tst_QuickOpen::openFilesHidesTheStrip()
{
    m_places->listed[VirtualLocation::OpenFiles] = {placeEntry("main.c")};
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::OpenFiles));
    QVERIFY(dialog.strip()->isHidden());
    QCOMPARE(dialog.baseHeight(), dialog.searchBox()->sizeHint().height() + 8);
    dialog.searchField()->setText(QStringLiteral("~"));
    // The place is Home by now and the strip still stays away, so it depends on the place the
    // dialog was opened with, not on the current one.
    QVERIFY(dialog.strip()->isHidden());
}

void tst_QuickOpen::controlOHandsOverToTheOpenDialog()
{
    QWidget owner;
    // The dialog is given a parent, which deletes it at the end of the test.
    auto *dialog = new QuickOpenDialog(
            VirtualLocation(VirtualLocation::SolutionFiles), &owner, "quick-open", Qt::Popup);
    showAndFocus(*dialog);
    // Control and Shift together must not trigger the shortcut, hence the count of 0 before the
    // plain Control+O.
    QTest::keyClick(dialog->searchField(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_places->openDialogs, 0);
    QTest::keyClick(dialog->searchField(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_places->openDialogs, 1);
    // The open dialog gets the popup's owner as its parent, since the popup itself is closed by
    // this key.
    QCOMPARE(m_places->openDialogParent.data(), &owner);
    QVERIFY(!dialog->isVisible());
    QVERIFY(dialog->searchField()->text().isEmpty());
}

void tst_QuickOpen::folderRowEntersAndFileRowOpens()
{
    auto *dialog = new QuickOpenDialog(VirtualLocation::fromDirectory(m_root + "/tree"));
    // The dialog has no parent here, so this pointer deletes it, also when a check leaves the test
    // early.
    QScopedPointer<QuickOpenDialog> owner(dialog);
    showAndFocus(*dialog);
    QTest::keyClicks(dialog->searchField(), QStringLiteral("su"));
    // The filter "su" selects the folder, so Return acts on it without any arrow key. Entering a
    // folder empties the field and keeps the dialog open, unlike opening a file.
    QCOMPARE(selectedText(*dialog), QString("sub"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QCOMPARE(dialog->store().current().directory, m_root + "/tree/sub");
    QVERIFY(dialog->searchField()->text().isEmpty());
    QVERIFY(dialog->isVisible());
    QCOMPARE(rowTexts(dialog->listBox()), QStringList({"..", "deeper", "x.c"}));

    // A file that went away since it was listed is ignored.
    QVERIFY(QFile::remove(m_root + "/tree/sub/x.c"));
    // Row 2 is x.c. The list is not read again after the removal, so the row is still there and
    // the file has to be checked on activation.
    dialog->matchActivated(2);
    QVERIFY(m_mainWindow->openedFiles.isEmpty());
    QVERIFY(dialog->isVisible());

    // With the file back in place the same old row works again.
    QVERIFY(!writeFile(m_root + "/tree/sub/x.c", "again").isEmpty());
    // The selection starts on "..", so two steps pass deeper and reach x.c.
    QTest::keyClick(dialog->searchField(), Qt::Key_Tab);
    QTest::keyClick(dialog->searchField(), Qt::Key_Tab);
    QCOMPARE(selectedText(*dialog), QString("x.c"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Enter);
    QCOMPARE(m_mainWindow->openedFiles, QStringList{m_root + "/tree/sub/x.c"});
    QVERIFY(!dialog->isVisible());
}

// A macro row carries its folder as the entry's name. Clicking it ends in the special kind
// AmbrelFolder rather than a plain Directory, and therefore the label reads "Ambrel" instead of
// "tree".
void tst_QuickOpen::macroRowEntersItsFolder()
{
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"), m_root + "/tree");
    m_places->listed[VirtualLocation::Macros] = {placeEntry("$(AmbrelDir)", m_root + "/tree")};
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::Macros, QString()));
    dialog.itemClicked(dialog.listBox()->item(0));
    QCOMPARE(dialog.store().current().kind, int(VirtualLocation::AmbrelFolder));
    QCOMPARE(dialog.store().current().directory, m_root + "/tree");
    QCOMPARE(dialog.searchField()->description, QString("Ambrel"));
}

// Tab and Backtab wrap around the ends of the list, while Up and Down stop there. Escape, a press
// of Alt and the clear button each close the dialog; the same object is shown again afterwards, so
// closing must hide it and not delete it.
void tst_QuickOpen::keysMoveAndClose()
{
    m_places->listed[VirtualLocation::SolutionFiles]
            = {placeEntry("a.c"), placeEntry("b.c"), placeEntry("c.c")};
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::SolutionFiles));
    showAndFocus(dialog);
    AmbrelLineEdit *field = dialog.searchField();
    QTest::keyClick(field, Qt::Key_Backtab);
    QCOMPARE(selectedText(dialog), QString("c.c"));
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(selectedText(dialog), QString("a.c"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(selectedText(dialog), QString("a.c"));
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(selectedText(dialog), QString("c.c"));
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(selectedText(dialog), QString("c.c"));
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());

    showAndFocus(dialog);
    QTest::keyClick(field, Qt::Key_Alt);
    QVERIFY(!dialog.isVisible());
    showAndFocus(dialog);
    dialog.searchBox()->clearButton->click();
    QVERIFY(!dialog.isVisible());
}

void tst_QuickOpen::losingTheFocusCloses()
{
    // A second window with a widget that accepts the focus is needed, so that the focus has
    // somewhere else to go.
    QWidget other;
    auto *elsewhere = new QLineEdit(&other);
    other.show();
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::SolutionFiles));
    showAndFocus(dialog);
    QApplication::setActiveWindow(&other);
    elsewhere->setFocus();
    QTRY_VERIFY(!dialog.isVisible());
}

void tst_QuickOpen::tipShowsTheFullPath()
{
    m_places->listed[VirtualLocation::SolutionFiles]
            = {placeEntry("main.c", "/work/app/src/main.c"), placeEntry("b.h", "/work/b.h")};
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::SolutionFiles));
    showAndFocus(dialog);
    QWidget *viewport = dialog.listBox()->viewport();
    const QPoint inFirstRow = dialog.listBox()->itemRect(dialog.listBox()->item(0)).center();
    // Sending the event straight to the viewport avoids moving the mouse and waiting for the hover
    // delay.
    QHelpEvent help(QEvent::ToolTip, inFirstRow, viewport->mapToGlobal(inFirstRow));
    QApplication::sendEvent(viewport, &help);
    QTRY_COMPARE(QToolTip::text(), QString("/work/app/src/main.c"));
    QToolTip::hideText();
    // A tip can linger after hideText(). Waiting until it is gone keeps the last check from seeing
    // the old one.
    QTRY_VERIFY(!QToolTip::isVisible());
    // Below the rows there is nothing to tell.
    const QPoint below(5, viewport->height() - 1);
    // Confirms that the point really lies past the last row; otherwise a missing tip would prove
    // nothing.
    QVERIFY(!dialog.listBox()->itemAt(below));
    QHelpEvent empty(QEvent::ToolTip, below, viewport->mapToGlobal(below));
    QApplication::sendEvent(viewport, &empty);
    QVERIFY(!QToolTip::isVisible());
}

void tst_QuickOpen::defaultPlacesListFolders()
{
    VirtualPlaces places;
    const QList<MatchData> entries
            = places.entries(VirtualLocation::fromDirectory(m_root + "/tree"));
    // The parent and the folders first, then the files; hidden entries are left out.
    QCOMPARE(entryTexts(entries), QStringList({"..", "sub", "Board.h", "main.c"}));
    QCOMPARE(entries.at(1).name, m_root + "/tree/sub");
    // Folders have rank -1 and files 0. The match position is still -1, since a provider knows no
    // filter.
    QCOMPARE(entries.at(1).rank, -1);
    QCOMPARE(entries.at(2).rank, 0);
    QCOMPARE(entries.at(2).matchStart, -1);
    QVERIFY(!entries.at(2).pixmap.isNull());
    QVERIFY(places.entries(VirtualLocation(VirtualLocation::Directory, m_root + "/gone"))
                    .isEmpty());
    // A folder place whose folder is unknown lists nothing, not the working directory.
    QVERIFY(places.entries(VirtualLocation(VirtualLocation::ProjectFolder, QString())).isEmpty());
    QVERIFY(places.entries(VirtualLocation(VirtualLocation::RecentFiles, QString())).isEmpty());

    MacroExpander *expander = MacroExpander::instance();
    // Three cases: BoardDir names an existing folder and is listed, MissingDir points to a folder
    // that does not exist, and Board has an existing folder but no "Dir" at the end of its name.
    expander->setGlobalMacro(QStringLiteral("BoardDir"), m_root + "/tree/sub");
    expander->setGlobalMacro(QStringLiteral("MissingDir"), m_root + "/gone");
    expander->setGlobalMacro(QStringLiteral("Board"), m_root + "/tree");
    const QList<MatchData> macros
            = places.entries(VirtualLocation(VirtualLocation::Macros, QString()));
    // Cleared before the checks, because a failing check leaves the test at once and the values
    // would stay in the shared expander. The entries have been collected already.
    expander->setGlobalMacro(QStringLiteral("BoardDir"), QString());
    expander->setGlobalMacro(QStringLiteral("MissingDir"), QString());
    expander->setGlobalMacro(QStringLiteral("Board"), QString());
    QVERIFY(entryTexts(macros).contains(QStringLiteral("$(BoardDir)")));
    QVERIFY(!entryTexts(macros).contains(QStringLiteral("$(MissingDir)")));
    QVERIFY(!entryTexts(macros).contains(QStringLiteral("$(Board)")));
    // Other macros may be in the list too, so the row is found by its text. The loop alone would
    // pass without any match; the contains() check above rules that out.
    for (const MatchData &macro : macros) {
        if (macro.text == QLatin1String("$(BoardDir)"))
            QCOMPARE(macro.name, m_root + "/tree/sub");
    }
}

void tst_QuickOpen::defaultPlacesKnowTheSpecialFolders()
{
    VirtualPlaces places;
    QCOMPARE(places.kindOfDirectory(QDir::homePath()), int(VirtualLocation::Home));
    // With only a kind given, the location looks up its directory itself.
    QCOMPARE(VirtualLocation(VirtualLocation::Home).directory, QDir::homePath());
    // Unset folders never stand for the working directory.
    const QString previous = QDir::currentPath();
    // An empty path easily turns into the current directory. Making tree the current directory
    // would then let an unset folder claim it, and the kind would not be Directory.
    QVERIFY(QDir::setCurrent(m_root + "/tree"));
    const int kind = places.kindOfDirectory(m_root + "/tree");
    // The old directory is restored before the comparison, so a failure does not leave the process
    // inside a folder that cleanup() removes.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(kind, int(VirtualLocation::Directory));

    m_environment->option(EnvironmentOption::ProjectsDirectory)->setValue(m_root + "/tree");
    m_environment->option(EnvironmentOption::PackagesDirectory)->setValue(m_root + "/tree/sub");
    // The trailing slash must not prevent the match with the option's value.
    QCOMPARE(places.kindOfDirectory(m_root + "/tree/"), int(VirtualLocation::Projects));
    // The path is derived from the packages folder alone: samples does not exist on disk until it
    // is created below.
    QCOMPARE(VirtualLocation(VirtualLocation::Samples).directory, m_root + "/tree/sub/samples");
    // The packages folder itself is no special place; its samples are.
    QCOMPARE(places.kindOfDirectory(m_root + "/tree/sub"), int(VirtualLocation::Directory));
    QVERIFY(QDir().mkpath(m_root + "/tree/sub/samples"));
    QCOMPARE(VirtualLocation::fromDirectory(m_root + "/tree/sub/samples").kind,
             int(VirtualLocation::Samples));
}

// The input mixes cases to keep and to drop: system mounts such as /proc and /run/user/1000 go,
// and so does /home. "/mnt/nas/" repeats "/mnt/nas" and counts once. "/mediaplayer" shares its
// first letters with "/media" but does not lie below it. What remains is sorted by path.
void tst_QuickOpen::computerListsTheUsersVolumes()
{
    const QList<ComputerVolume> volumes = {{"/", "ext4"},
                                           {"/proc", "proc"},
                                           {"/run/user/1000", "tmpfs"},
                                           {"/mnt/nas", "nfs4"},
                                           {"/media/alice/USB STICK", "vfat"},
                                           {"/mnt/nas/", "nfs4"},
                                           {"/mediaplayer", "ext4"},
                                           {"/run/media/bob/DVD", "iso9660"},
                                           {"/mnt", "ext4"},
                                           {"/home", "ext4"}};
    const QList<MatchData> entries = computerPlaceEntries(volumes);
    QCOMPARE(
            entryTexts(entries),
            QStringList({"/", "/media/alice/USB STICK", "/mnt", "/mnt/nas", "/run/media/bob/DVD"}));
    for (const MatchData &entry : entries) {
        QCOMPARE(entry.name, entry.text);
        QVERIFY(!entry.pixmap.isNull());
    }
    // Copies of a QPixmap share their cache key, so equal keys show that an entry uses that very
    // picture, without comparing pixels.
    auto samePicture = [](const MatchData &entry, const QPixmap *picture) {
        return entry.pixmap.cacheKey() == picture->cacheKey();
    };
    QVERIFY(samePicture(entries.at(0), fixedDrivePixmap()));
    QVERIFY(samePicture(entries.at(1), removableDrivePixmap()));
    QVERIFY(samePicture(entries.at(2), fixedDrivePixmap()));
    // /mnt and /mnt/nas get different pictures, so the mount path alone does not decide: one is
    // ext4, the other nfs4.
    QVERIFY(samePicture(entries.at(3), networkDrivePixmap()));
    QVERIFY(samePicture(entries.at(4), opticalDrivePixmap()));
    // Without mounted volumes the root folder is still there.
    QCOMPARE(entryTexts(computerPlaceEntries({})), QStringList{"/"});
    // The default place asks the system: its root folder comes first.
    VirtualPlaces places;
    // value(0) yields an empty entry for an empty list, so a missing root fails the comparison
    // instead of aborting.
    QCOMPARE(places.entries(VirtualLocation(VirtualLocation::Computer, QString())).value(0).text,
             QString("/"));
}

void tst_QuickOpen::defaultPlacesListTheSolutionFiles()
{
    VirtualPlaces places;
    // Without a project system there is no solution, and the answer is an empty list. The system
    // constructed next is found without being handed to places.
    QVERIFY(places.entries(VirtualLocation(VirtualLocation::SolutionFiles)).isEmpty());
    StandardProjectSystem system;
    auto solution = std::make_unique<ProjectElement>("solution");
    // The project file's folder is the base for relative names: "main.c" becomes tree/main.c under
    // the temporary root.
    solution->setLoadedFrom(Path(m_root + "/tree/app.qvProject"));
    ProjectElement *app = add(solution.get(), "project", "App");
    add(app, "file", QString(), "main.c");
    // A folder of the project tree only groups files. It adds nothing to the path, which comes
    // from the file's own name "sub/x.c".
    ProjectElement *folder = add(app, "folder", "Sources");
    add(folder, "file", QString(), "sub/x.c");
    ProjectElement *lib = add(solution.get(), "project", "Lib");
    // The same path as the file in App, so the two must merge into a single row.
    add(lib, "file", QString(), "main.c");
    // The system takes over the whole tree. The raw pointers above belong to that tree and were
    // needed only to build it.
    system.setSolution(std::move(solution));
    const QList<MatchData> entries
            = places.entries(VirtualLocation(VirtualLocation::SolutionFiles));
    // Sorted by name, a file of two projects once.
    QCOMPARE(entryTexts(entries), QStringList({"main.c", "x.c"}));
    QCOMPARE(entries.at(0).name, m_root + "/tree/main.c");
    QCOMPARE(entries.at(1).name, m_root + "/tree/sub/x.c");
}

// The test class is declared in a source file, so its moc output has to be included below; without
// it the meta-object would be undefined at link time.
QTEST_MAIN(tst_QuickOpen)
#include "tst_quickopen.moc"
