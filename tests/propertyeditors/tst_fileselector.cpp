/*
 * Drives the file selector fields with keys, clicks and a replaced browse dialog, and checks the
 * text in the field against the list of matches. init() builds the folder whose entry counts the
 * tests rely on. Typing fills the list; further keys move through it, take a row or close it. The
 * tests with ProjectFixture bind a selector to a project value, where the field may show a macro
 * while text() returns the expanded path. The browse dialog and the recogniser are static hooks,
 * so cleanup() has to reset them after each test.
 */
#include "../projects/projecttree.h"
#include "editortestsupport.h"
#include "testregistry.h"

#include "foundation/filematcher.h"
#include "projects/standardprojectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "propertyeditors/filesystemlocationselectorcombobox.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/searchbox.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ProjectTree;

namespace {

// A solution in <root>/work holding the project App in the given directory, and a location
// property value of that project in the configuration Debug.
struct ProjectFixture
{
    ProjectFixture(const QString &root, const QString &projectDirectory)
        : locationClass(QStringLiteral("output"),
                        QString(),
                        QStringLiteral("Output"),
                        QString(),
                        QString(),
                        QStringLiteral("General"),
                        int(PropertyClass::Location))
    {
        auto solution = std::make_unique<ProjectElement>("solution");
        // Relative project directories are resolved against the folder of this file, so "app"
        // becomes <root>/work/app.
        solution->setLoadedFrom(Path(root + "/work/s.qvProject"));
        ProjectElement *project = add(solution.get(), "project", "App");
        set(project, "Common", "project_directory", projectDirectory);
        // The project pointer stays valid after this move: only the ownership of the solution
        // changes, not the place of its elements.
        system.setSolution(std::move(solution));
        FakeProjectValue::registerRecogniser();
        // The value is for Debug while the directory was set on Common, so the selector must find
        // a setting that Debug does not have itself.
        value = std::make_unique<FakeProjectValue>(
                &locationClass, project, QStringLiteral("Debug"), QString());
    }

    // The order of these members matters. The value points to locationClass and to an element
    // owned by system, so it is declared last and destroyed first.
    StandardProjectSystem system;
    PropertyClass locationClass;
    std::unique_ptr<FakeProjectValue> value;
};

} // namespace

class tst_FileSelector : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void matcherListsEntries_data();
    void matcherListsEntries();
    void typingShowsAtMostTwentyRows();
    void typingWithoutMatchesHidesList();
    void bigFolderFillsInSteps();
    void tabAndBacktabWrap();
    void arrowAndPageKeysMoveCurrentRow();
    void returnWithoutRowsKeepsText();
    void returnAfterEscapeTakesCurrentMatch();
    void returnKeepsTypedNameUntilRowChosen();
    void clickTakesMatch();
    void browseCancelChangesNothing();
    void browseAnswerIsShown();
    void hidingSelectorHidesList();
    void projectRelativeDisplay_data();
    void projectRelativeDisplay();
    void earlierCandidateMacroWins();
    void macroTextShownAsIsAndExpanded();
    void plainValueShownAsIs();

private:
    void typeInto(FileSelectorComboBox &selector, const QString &text);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

void tst_FileSelector::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The temporary folder may be reached through a symbolic link. The canonical path keeps
    // comparisons with cleaned or resolved paths exact.
    m_root = QDir(m_dir->path()).canonicalPath();
    // Makes file00.txt to file24.txt. The 25 names are five more than the list shows at once, and
    // the two digits let "file0" match exactly ten.
    for (int i = 0; i < 25; ++i)
        writeFile(m_root + QStringLiteral("/list/file%1.txt").arg(i, 2, 10, QChar('0')), "x");
    writeFile(m_root + "/list/other.c", "x");
    // Contains glob characters, for the matcher rows that type a bracket or a question mark.
    writeFile(m_root + "/list/we[ird]*name", "x");
    // Two folders beginning with "f" in different case: typing "f" must find both, typing "FI"
    // only the second.
    QDir().mkpath(m_root + "/list/folder");
    QDir().mkpath(m_root + "/list/Fixtures");
}

void tst_FileSelector::cleanup()
{
    // A test's browse function may capture its local variables by reference, so it must not stay
    // installed after the test has returned.
    FileSelectorComboBox::setBrowseDialog(nullptr);
    ProjectValueContext::setRecogniser(nullptr);
}

void tst_FileSelector::typeInto(FileSelectorComboBox &selector, const QString &text)
{
    // The focus comes first so that the field is in the state a typing user would find.
    // keyClicks() then sends one event per character, so the list is updated for each prefix,
    // which setText() would not do.
    selector.lineEdit()->setFocus();
    QTest::keyClicks(selector.lineEdit(), text);
}

void tst_FileSelector::matcherListsEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // The rows hold only the part after the root, because Qt Test runs this function before init()
    // has set m_root. Mode 1 leaves out the 25 files that also begin with "f".
    QTest::newRow("directories only") << 1 << "/list/f" << QStringList{"Fixtures", "folder"};
    QStringList anyCase{"Fixtures"};
    for (int i = 0; i < 25; ++i)
        anyCase << QStringLiteral("file%1.txt").arg(i, 2, 10, QChar('0'));
    // Directories and files, whatever the case typed.
    QTest::newRow("any case") << 0 << "/list/FI" << anyCase;
    // Only "other", the part before the dot, is compared, so the typed ".h" does not rule out
    // "other.c".
    QTest::newRow("name up to first dot") << 0 << "/list/other.h" << QStringList{"other.c"};
    // The name filter is a glob: "[" opens a set, so "[[]" stands for the bracket itself.
    QTest::newRow("a bracket opens a set") << 0 << "/list/we[" << QStringList();
    QTest::newRow("a bracket in a set") << 0 << "/list/we[[]" << QStringList{"we[ird]*name"};
    // The question mark stands for the "e" and the set for the bracket, so the pattern covers the
    // beginning "we[".
    QTest::newRow("a question mark") << 0 << "/list/w?[[]" << QStringList{"we[ird]*name"};
    QTest::newRow("directory itself") << 1 << "/list/" << QStringList{"Fixtures", "folder"};
    // A folder that does not exist gives an empty list and no error.
    QTest::newRow("missing directory") << 0 << "/nowhere/x" << QStringList();
}

void tst_FileSelector::matcherListsEntries()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    FileMatcher matcher(mode);
    const QList<MatchData> matches = matcher.match(m_root + typed);
    QStringList shown;
    for (const MatchData &match : matches) {
        QVERIFY(match.text.startsWith(m_root + "/list/"));
        // "/list/" has 6 characters, so this leaves the bare entry name.
        shown << match.text.mid(m_root.size() + 6);
    }
    // The matcher keeps the order the file system gives.
    shown.sort();
    names.sort();
    QCOMPARE(shown, names);
}

void tst_FileSelector::typingShowsAtMostTwentyRows()
{
    FileSelectorComboBox selector(FileSelectorComboBox::OpenFile);
    selector.show();
    // Visibility and focus are checked below, so the window must really be on the screen before
    // keys are sent.
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QSignalSpy selected(&selector, &FileSelectorComboBox::fileSelected);
    typeInto(selector, m_root + "/list/file");
    AmbrelListBox *list = selector.matchList();
    QCOMPARE(int(list->count()), 25);
    QVERIFY(list->isVisible());
    QVERIFY(list->isWindow());
    // All 25 rows are in the list but the height stops at 20 of them, plus the frame at top and
    // bottom.
    QCOMPARE(list->height(), list->itemHeight(0) * 20 + 2 * list->frameWidth());
    QVERIFY(list->width() >= selector.width());
    QVERIFY(selector.isEdited());
    // The list is a window of its own, yet the focus must stay in the field, or the next key would
    // not reach the text.
    QVERIFY(selector.lineEdit()->hasFocus());
    QCOMPARE(selected.count(), 0);
}

void tst_FileSelector::typingWithoutMatchesHidesList()
{
    FileSelectorComboBox selector(FileSelectorComboBox::OpenFile);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    typeInto(selector, m_root + "/list/oth");
    QVERIFY(selector.matchList()->isVisible());
    // "oth" becomes "othz", which no entry begins with.
    QTest::keyClick(selector.lineEdit(), 'z');
    QCOMPARE(int(selector.matchList()->count()), 0);
    QVERIFY(!selector.matchList()->isVisible());
}

void tst_FileSelector::bigFolderFillsInSteps()
{
    // Must be larger than ListingBudget, or the first step would list everything and the later
    // steps would go untested.
    const int count = 5000;
    QVERIFY(QDir().mkpath(m_root + "/big"));
    for (int i = 0; i < count; ++i)
        writeFile(m_root + QStringLiteral("/big/entry%1").arg(i), "x");
    FileSelectorComboBox selector(FileSelectorComboBox::OpenFile);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    typeInto(selector, m_root + "/big/");
    AmbrelListBox *list = selector.matchList();
    // The first step is shown at once, the rest arrives between events.
    QCOMPARE(int(list->count()), int(FileSelectorComboBox::ListingBudget));
    QVERIFY(list->isVisible());
    // QTRY_COMPARE runs the event loop while it waits, and that is what lets the remaining rows
    // arrive.
    QTRY_COMPARE(int(list->count()), count);
    QCOMPARE(list->height(), list->itemHeight(0) * 20 + 2 * list->frameWidth());

    // Closing the list ends the listing: it does not come back.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Backspace);
    // Removing and retyping the last slash starts the listing again. Escape comes before any
    // further step, so after five rounds of events the count must still be that of the first step.
    typeInto(selector, "/");
    QTest::keyClick(selector.lineEdit(), Qt::Key_Escape);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QVERIFY(!list->isVisible());
    QCOMPARE(int(list->count()), int(FileSelectorComboBox::ListingBudget));
}

void tst_FileSelector::tabAndBacktabWrap()
{
    FileSelectorComboBox selector(FileSelectorComboBox::Directory);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    typeInto(selector, m_root + "/list/f");
    AmbrelListBox *list = selector.matchList();
    // Directory mode leaves only Fixtures and folder, so a single step in either direction already
    // wraps.
    QCOMPARE(int(list->count()), 2);
    // From the first row (or none) Backtab wraps to the last.
    QVERIFY(list->currentItem() <= 0);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Backtab);
    QCOMPARE(list->currentItem(), 1);
    // A highlighted row is shown in the field, and the list stays open.
    QCOMPARE(selector.lineEdit()->text(), list->text(1));
    QVERIFY(list->isVisible());
    // Row 1 is the last row, so Tab wraps forward to row 0.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Tab);
    QCOMPARE(list->currentItem(), 0);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Backtab);
    QCOMPARE(list->currentItem(), 1);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Tab);
    QCOMPARE(list->currentItem(), 0);
    QCOMPARE(selector.lineEdit()->text(), list->text(0));
    // Tab never left the field.
    QVERIFY(selector.lineEdit()->hasFocus());
}

void tst_FileSelector::arrowAndPageKeysMoveCurrentRow()
{
    FileSelectorComboBox selector(FileSelectorComboBox::OpenFile);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    typeInto(selector, m_root + "/list/file");
    AmbrelListBox *list = selector.matchList();
    QTest::keyClick(selector.lineEdit(), Qt::Key_Down);
    // The first Down goes from no row to row 0. The arrow keys stop at both ends, unlike Tab: Up
    // stays on 0 here, and Down stays on 24 further below.
    QCOMPARE(list->currentItem(), 0);
    QCOMPARE(selector.lineEdit()->text(), list->text(0));
    QTest::keyClick(selector.lineEdit(), Qt::Key_Up);
    QCOMPARE(list->currentItem(), 0);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Down);
    QCOMPARE(list->currentItem(), 1);
    const int visible = list->numItemsVisible();
    QVERIFY(visible > 1);
    QTest::keyClick(selector.lineEdit(), Qt::Key_PageDown);
    // A page is the number of visible rows, and the last index, 24, is the limit. With 20 rows
    // visible, PageDown goes from 1 to 21 and then stops at 24, and PageUp goes back to 4.
    QCOMPARE(list->currentItem(), qMin(1 + visible, 24));
    QTest::keyClick(selector.lineEdit(), Qt::Key_PageDown);
    QTest::keyClick(selector.lineEdit(), Qt::Key_PageDown);
    QCOMPARE(list->currentItem(), 24);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Down);
    QCOMPARE(list->currentItem(), 24);
    QTest::keyClick(selector.lineEdit(), Qt::Key_PageUp);
    QCOMPARE(list->currentItem(), 24 - visible);
    QCOMPARE(selector.lineEdit()->text(), list->text(24 - visible));
}

void tst_FileSelector::returnWithoutRowsKeepsText()
{
    FileSelectorComboBox selector(FileSelectorComboBox::AnyFile);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QSignalSpy selected(&selector, &FileSelectorComboBox::fileSelected);
    typeInto(selector, m_root + "/list/new-name.txt");
    QCOMPARE(int(selector.matchList()->count()), 0);
    // With no row to take, Return accepts the typed name, so a file that does not exist yet can be
    // entered.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Return);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selector.text(), m_root + "/list/new-name.txt");
}

void tst_FileSelector::returnAfterEscapeTakesCurrentMatch()
{
    FileSelectorComboBox selector(FileSelectorComboBox::OpenFile);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QSignalSpy selected(&selector, &FileSelectorComboBox::fileSelected);
    typeInto(selector, m_root + "/list/file0");
    AmbrelListBox *list = selector.matchList();
    QCOMPARE(int(list->count()), 10);
    // The first Down selects row 0, the second row 1. Escape only hides the list: its ten rows and
    // the current one remain, so Return still takes row 1.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Down);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Down);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QCOMPARE(int(list->count()), 10);
    QCOMPARE(selected.count(), 0);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Return);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selector.text(), list->text(1));
    QVERIFY(!list->isVisible());
}

void tst_FileSelector::returnKeepsTypedNameUntilRowChosen()
{
    // Saving as "oth" beside "other.c" must not pick the existing file.
    FileSelectorComboBox selector(FileSelectorComboBox::AnyFile);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QSignalSpy selected(&selector, &FileSelectorComboBox::fileSelected);
    typeInto(selector, m_root + "/list/oth");
    // The match is listed but no row has been chosen, so Return keeps "oth".
    QCOMPARE(int(selector.matchList()->count()), 1);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Return);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selector.text(), m_root + "/list/oth");

    // The text becomes "othe", and Tab chooses the only row. From then on Return means that row,
    // not the typed text.
    QTest::keyClick(selector.lineEdit(), 'e');
    QTest::keyClick(selector.lineEdit(), Qt::Key_Tab);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Return);
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selector.text(), m_root + "/list/other.c");
}

void tst_FileSelector::clickTakesMatch()
{
    FileSelectorComboBox selector(FileSelectorComboBox::OpenFile);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    typeInto(selector, m_root + "/list/file0");
    AmbrelListBox *list = selector.matchList();
    QCOMPARE(int(list->count()), 10);
    const QString chosen = list->text(3);
    // The slot is called directly, as a click on row 3 would do, so the test does not depend on
    // where the list lies on the screen.
    selector.itemClicked(list->item(3));
    QCOMPARE(selector.text(), chosen);
    QVERIFY(!list->isVisible());
    // Taking a match does not start another completion.
    QCOMPARE(int(list->count()), 10);
    // A null item stands for a click that hit no row; the text must stay.
    selector.itemClicked(nullptr);
    QCOMPARE(selector.text(), chosen);
}

void tst_FileSelector::browseCancelChangesNothing()
{
    FileSelectorComboBox selector(FileSelectorComboBox::Directory);
    selector.setText(m_root);
    int askedMode = -1;
    QString askedStart;
    // An empty answer means that the dialog was cancelled. The function runs during the emit
    // below, so it may write to these locals.
    FileSelectorComboBox::setBrowseDialog([&](int mode, QWidget *, const QString &start) {
        askedMode = mode;
        askedStart = start;
        return QString();
    });
    emit selector.searchBox()->badgeClicked();
    // The Directory selector asks with mode 1, the number that lists only folders in the matcher
    // table above.
    QCOMPARE(askedMode, 1);
    QCOMPARE(askedStart, m_root);
    QCOMPARE(selector.text(), m_root);
    // Neither setText() nor a cancelled dialog counts as an edit; in the next test an accepted
    // answer does.
    QVERIFY(!selector.isEdited());
}

void tst_FileSelector::browseAnswerIsShown()
{
    FileSelectorComboBox selector(FileSelectorComboBox::OpenFile);
    FileSelectorComboBox::setBrowseDialog(
            [&](int, QWidget *, const QString &) { return m_root + "/list/other.c"; });
    selector.browse();
    QCOMPARE(selector.text(), m_root + "/list/other.c");
    QVERIFY(selector.isEdited());
    QVERIFY(!selector.matchList()->isVisible());
}

void tst_FileSelector::hidingSelectorHidesList()
{
    FileSelectorComboBox selector(FileSelectorComboBox::OpenFile);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    typeInto(selector, m_root + "/list/oth");
    QVERIFY(selector.matchList()->isVisible());
    // The list is a separate window, so it does not vanish with its parent as an ordinary child
    // widget would; the selector has to hide it.
    selector.hide();
    QVERIFY(!selector.matchList()->isVisible());
}

void tst_FileSelector::projectRelativeDisplay_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown");
    // "@" marks the place of m_root, which is not set yet when the rows are built; the test
    // replaces it in both columns.
    QTest::newRow("below") << "@/work/app/src/main.c"
                           << "$(ProjectDir)/src/main.c";
    QTest::newRow("in") << "@/work/app/readme.txt"
                        << "$(ProjectDir)/readme.txt";
    // lib lies beside the project directory app, not below it, so the path is shown without a
    // macro.
    QTest::newRow("beside") << "@/work/lib/x.c"
                            << "@/work/lib/x.c";
    // The path is outside the root and gets no macro, but the doubled slash is still cleaned in
    // the field.
    QTest::newRow("other root") << "/usr/include//stdio.h"
                                << "/usr/include/stdio.h";
}

void tst_FileSelector::projectRelativeDisplay()
{
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    chosen.replace('@', m_root);
    shown.replace('@', m_root);

    ProjectFixture fixture(m_root, m_root + "/work/app");
    FileSystemLocationSelectorComboBox selector(fixture.value.get(),
                                                FileSelectorComboBox::OpenFile);
    selector.setText(chosen);
    QCOMPARE(selector.lineEdit()->text(), shown);
    // text() gives the full cleaned path back, although the field may show it with a macro.
    QCOMPARE(selector.text(), QDir::cleanPath(chosen));
}

void tst_FileSelector::earlierCandidateMacroWins()
{
    EnvironmentSettings settings(Path(m_root + "/a.xml"), Path(m_root + "/b.xml"));
    settings.makeOptionTable();
    EnvironmentSettings *previous = environmentSettings;
    // The selector takes its macro names from the global settings, so the local object is put in
    // place before the selector is made.
    environmentSettings = &settings;
    PropertyValue *names = settings.option(EnvironmentOption::StoredPathMacroNames);
    QVERIFY(names);
    // "Unknown" has no value and is passed over; "SolutionDir" comes next and is used, although
    // $(ProjectDir)/src/main.c would be shorter.
    names->setStringList({"Unknown", "SolutionDir"});

    ProjectFixture fixture(m_root, "app");
    FileSystemLocationSelectorComboBox selector(fixture.value.get(),
                                                FileSelectorComboBox::OpenFile);
    selector.setText(m_root + "/work/app/src/main.c");
    // The text is copied and the global put back before the check, because a failing QCOMPARE
    // returns at once and would leave the global pointing to a destroyed local.
    const QString shown = selector.lineEdit()->text();
    environmentSettings = previous;
    QCOMPARE(shown, QStringLiteral("$(SolutionDir)/app/src/main.c"));
}

void tst_FileSelector::macroTextShownAsIsAndExpanded()
{
    ProjectFixture fixture(m_root, "app");
    FileSystemLocationSelectorComboBox selector(fixture.value.get(),
                                                FileSelectorComboBox::OpenFile);
    // Text that already holds a macro is not cleaned: the macro becomes <root>/work/app, while
    // ".." and "//" stay as typed.
    selector.setText(QStringLiteral("$(ProjectDir)/../lib//x.c"));
    QCOMPARE(selector.lineEdit()->text(), QStringLiteral("$(ProjectDir)/../lib//x.c"));
    QCOMPARE(selector.text(), m_root + "/work/app/../lib//x.c");
}

void tst_FileSelector::plainValueShownAsIs()
{
    const PropertyClass propertyClass(QStringLiteral("output"),
                                      QString(),
                                      QStringLiteral("Output"),
                                      QString(),
                                      QString(),
                                      QStringLiteral("General"),
                                      int(PropertyClass::Location));
    // This value belongs to no project element, so the selector has nothing to expand or shorten
    // with. Macro text, doubled slashes and ".." pass through unchanged both ways.
    SimplePropertyValue value(&propertyClass, QString());
    FileSystemLocationSelectorComboBox selector(&value, FileSelectorComboBox::OpenFile);
    selector.setText(QStringLiteral("relative//$(X)"));
    QCOMPARE(selector.text(), QStringLiteral("relative//$(X)"));
    selector.setText(QStringLiteral("/a//b/../c"));
    QCOMPARE(selector.text(), QStringLiteral("/a//b/../c"));
}

QTEST_MAIN(tst_FileSelector)
#include "tst_fileselector.moc"
