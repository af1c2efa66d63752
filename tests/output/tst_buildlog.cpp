// The build log: rows, counting, groups, plain output, the follow rule for new rows, and
// navigation through located entries with their lines followed through edits.

#include "../support/menutexts.h"
#include "compat/q3action.h"
#include "editcore/linetracker.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/bookmarkdragobject.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/gccdiagnosticparser.h"
#include "output/outputlog.h"
#include "output/outputmainwindow.h"
#include "output/outputservices.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Builds the smallest located entry the tests need. Category and publishing date are left unset,
// so a test can see the log fill them in; the column is fixed at 3, a value
// locatedLinesFollowEdits compares against later.
Bookmark diagnostic(const QString &file, int line, int severity, const QString &title)
{
    Bookmark b;
    b.location = file;
    b.line = line;
    b.column = 3;
    b.severity = severity;
    b.title = title;
    return b;
}

// One diagnostic per severity, titled by its index, on lines 1, 2, 3...; a negative severity
// is a message of that kind added as text, which points nowhere.
void addDiagnostics(BuildLog &log, const QVector<int> &severities)
{
    // The index serves as title and, plus one, as line. Messages and located diagnostics each take
    // one entry in the log, so title "3" sits at located index 3, which locateNextBySeverity
    // relies on. A severity of 0 takes no entry and would shift the titles after it, so the tests
    // put it last.
    for (int i = 0; i < severities.size(); ++i) {
        // The sign only chooses the route: -5 becomes a message of kind 5 with no file or line.
        // Zero cannot be marked this way and goes through as a processed diagnostic.
        if (severities.at(i) < 0) {
            log.addMessage(QString::number(i), -severities.at(i));
            continue;
        }
        log.addProcessedOutput(
                0, nullptr, diagnostic("/p/a.c", i + 1, severities.at(i), QString::number(i)));
    }
}

// Finds an entry by its exact text, so callers must include the ampersand of the shortcut letter,
// as in "Clea&r". Gives the first match, or null when there is none.
QAction *menuAction(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The main window as the build logs see it.
class LogMainWindow : public NullMainWindowInterface, public NullOutputMainWindow
{
public:
    // Null until a test sets it, so a log is not taken for the main build log by default.
    BuildLog *mainBuildLog() const override { return mainLog; }
    int debugState() const override { return state; }
    QList<Q3Action *> buildActions() const override { return actions; }

    // Not owned. A test points it at one of its own logs, and contextMenuEntries sets it halfway
    // through to compare the menu before and after.
    BuildLog *mainLog = nullptr;
    // With 1 the log's Clear entry is expected to be disabled, with 0 enabled.
    int state = 0;
    // Addresses of actions that live on the test's stack; the window does not delete them.
    QList<Q3Action *> actions;
};

// The editors, counting the diagnostic popups they were asked to close.
class PopupClosingEditors : public OutputServices::Editors
{
public:
    void closeDiagnosticPopup() override { ++closed; }

    // Counts up over the whole test and is not reset, so expected values are running totals.
    int closed = 0;
};

} // namespace

// Each test slot makes its own BuildLog, so rows, entries and groups do not leak between tests.
// What they share is the settings object, made once in initTestCase, and the stepping choice in
// it, which cleanup puts back after every test function and data row. A slot ending in _data
// supplies the rows for the slot of the same name without that ending.
class tst_BuildLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void isMadeWithItsViewsAndColumns();
    void theMessageColumnFollowsTheWidth_data();
    void theMessageColumnFollowsTheWidth();
    void idleAddsNothing();
    void nestedNoteCountsIntoEveryGroupButItself();
    void kindsCountIntoAncestors_data();
    void kindsCountIntoAncestors();
    void uncountedRowsLeaveAncestorsAlone();
    void processedDiagnosticCountsIntoItsOwnRow();
    void infoUnderLinkingOpensTheRowsAbove();
    void diagnosticRowsNameTheirPlace_data();
    void diagnosticRowsNameTheirPlace();
    void errorsAreShownNotFoldedAway();
    void endGroupStoresStatusAndBadge();
    void groupsFollowAStack();
    void plainOutputCarriesTheBuildIndex_data();
    void plainOutputCarriesTheBuildIndex();
    void newTopLevelRowsFollowTheBottom();
    void userWhoScrolledUpIsNotMoved();
    void compactResultsArePrefixedWithThePath();
    void terminatedRowsAreCompletedOnce();
    void clearResetsEntriesAndTracker();
    void processOutputWithoutParserOnlyEchoes();

    void locateNextBySeverity_data();
    void locateNextBySeverity();
    void locatePreviousBySeverity_data();
    void locatePreviousBySeverity();
    void endsAreReportedByKindOfLog();
    void locatedLinesFollowEdits();
    void activatingARow();
    void marginClickOpensTopLevelRows();
    void copyAllIndentsByDepth();
    void messagesAtLineJoinsTitles();
    void contextMenuEntries();
    void dragCarriesTheBookmark();
    void survivesRowsDeletedBehindItsBack();
    void endlessOutputKeepsItsDiagnostics();
    void survivesHugeAndDeepOutput();

private:
    void setPlainStepping(const QString &value);

    // Declared before the settings, so it is destroyed after them and the directory outlives the
    // object that was given paths inside it.
    QTemporaryDir m_dir;
    // Owns the object that the global environmentSettings points to from initTestCase on.
    std::unique_ptr<EnvironmentSettings> m_settings;
};

// Runs once before the tests. If a check fails here, Qt Test runs none of the test functions, so
// they may count on the settings being there.
void tst_BuildLog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both files are placed in the temporary directory, which keeps the test to paths of its own.
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir.filePath("a.xml")),
                                                       Path(m_dir.filePath("b.xml")));
    environmentSettings = m_settings.get();
    // setPlainStepping looks up an option and uses the result at once, so the table has to be made
    // before the first test or cleanup.
    m_settings->makeOptionTable();
}

void tst_BuildLog::theMessageColumnFollowsTheWidth_data()
{
    // Whether the log is hidden while the size changes. Qt holds back the resize event of a hidden
    // widget until it is shown again, so these rows take another path to the new width than the
    // shown ones.
    QTest::addColumn<bool>("hiddenMeanwhile");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("shown, wider") << false << 500 << 900;
    QTest::newRow("shown, narrower") << false << 900 << 500;
    QTest::newRow("behind another pane, wider") << true << 500 << 900;
    QTest::newRow("behind another pane, narrower") << true << 900 << 500;
}

// The window changes size, with the log in view or behind another pane of its group: the
// message column takes the width the status column leaves, so that rows span the log.
void tst_BuildLog::theMessageColumnFollowsTheWidth()
{
    QFETCH(bool, hiddenMeanwhile);
    QFETCH(int, from);
    QFETCH(int, to);
    QWidget window;
    auto *other = new QWidget(&window);
    auto *log = new BuildLog(&window, "log");
    other->hide();
    log->resize(from, 300);
    window.resize(from, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Gives the list a row and lets it settle at the first width, so that the later check is about
    // a change of size and not about the first layout.
    log->addError(QStringLiteral("an error"), 0);
    QApplication::processEvents();
    if (hiddenMeanwhile) {
        log->hide();
        other->show();
    }
    window.resize(to, 300);
    // Resizing the window alone would leave the log at its old size, since no layout passes the
    // change on.
    log->resize(to, 300);
    QApplication::processEvents();
    if (hiddenMeanwhile) {
        other->hide();
        log->show();
    }
    // Column widths may be adjusted by events that showing or resizing has queued, so they are
    // handled before measuring.
    QApplication::processEvents();
    Q3ListView *list = log->listView();
    // Compared with the viewport and not with the log, because the frame and a scroll bar take
    // part of the log's width. A sum too small leaves a gap, one too large makes the list scroll
    // sideways.
    QCOMPARE(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
}

// Runs after every test function and every data row. Rows that store "Yes" or "2" would otherwise
// change the stepping order for the tests after them.
void tst_BuildLog::cleanup()
{
    setPlainStepping(QStringLiteral("No"));
}

// Stores the value as text, just as given, so the data rows can also try the older forms "2" and
// "0".
void tst_BuildLog::setPlainStepping(const QString &value)
{
    m_settings->option(EnvironmentOption::BuildLogPlainStepping)->setValue(value);
}

void tst_BuildLog::isMadeWithItsViewsAndColumns()
{
    QWidget parent;
    BuildLog log(&parent, "build-log");
    QCOMPARE(log.objectName(), QStringLiteral("build-log"));
    QCOMPARE(log.listView()->objectName(), QStringLiteral("build-log-list-view"));
    QCOMPARE(log.lineTracker()->objectName(), QStringLiteral("output-log-file-line-tracker"));
    QVERIFY(!log.lineTracker()->keepEditLog());
    QCOMPARE(log.listView()->columns(), 2);
    QCOMPARE(log.listView()->columnText(0), QStringLiteral("Message"));
    QCOMPARE(log.listView()->columnText(1), QStringLiteral("Status"));
    QCOMPARE(log.listView()->columnWidth(1), 180);
    // The qualified call asks the base class directly, whatever the list's own class may declare.
    // A sort column of -1 means no sorting, which keeps rows in the order they were added.
    QCOMPARE(log.listView()->Q3ListView::sortColumn(), -1);
    QCOMPARE(log.currentWidget(), log.listView());
    QCOMPARE(log.currentLocatedIndex(), -1);
    log.showView(1);
    QCOMPARE(log.currentWidget(), log.textView());
    // 7 names neither view: the list is shown as the fallback, yet the mode is kept as it was
    // given.
    log.showView(7);
    QCOMPARE(log.currentWidget(), log.listView());
    QCOMPARE(log.viewMode(), 7);
}

// An "Idle" message is a signal and not a row. It hands back the group it was sent to and leaves
// rows, text and entries as they were.
void tst_BuildLog::idleAddsNothing()
{
    BuildLog log;
    BuildLogItem *group = log.beginGroup(QStringLiteral("Building"), BuildLogItem::Clock);
    // Taken after the group was begun, because beginning a group writes a line to the text itself.
    const int lines = log.textView()->lineCount();
    QCOMPARE(log.addMessage(0, group, QStringLiteral("Idle"), 0), group);
    QCOMPARE(group->childCount(), 0);
    QCOMPARE(log.textView()->lineCount(), lines);
    QCOMPARE(log.locatedCount(), 0);
    QVERIFY(group->animationPixmap());
    // With no parent there is no row to hand back, so the result is null and the group stays the
    // only top-level row.
    QCOMPARE(log.addMessage(0, nullptr, QStringLiteral("Idle"), 0), nullptr);
    QCOMPARE(log.listView()->childCount(), 1);
}

// Counting goes upwards from the parent: the note raises both groups to 1 and its own count stays
// 0. Compare processedDiagnosticCountsIntoItsOwnRow, where the row does count itself.
void tst_BuildLog::nestedNoteCountsIntoEveryGroupButItself()
{
    BuildLog log;
    BuildLogItem *outer = log.beginGroup(QStringLiteral("Solution"), 0);
    BuildLogItem *inner = log.beginGroup(QStringLiteral("Project"), 0);
    BuildLogItem *note = log.addNote(QStringLiteral("a note"));
    QCOMPARE(note->parent(), inner);
    QCOMPARE(inner->parent(), outer);
    QCOMPARE(outer->noteCount(), 1);
    QCOMPARE(inner->noteCount(), 1);
    QCOMPARE(note->noteCount(), 0);
    // The groups take over the severity of what they contain, here 2 for a note, although nothing
    // set it on them directly.
    QCOMPARE(outer->bookmark().severity, 2);
    QCOMPARE(inner->bookmark().severity, 2);
    QVERIFY(note->isCompleted());
    QCOMPARE(note->statusText(), QStringLiteral("Completed"));
    QCOMPARE(note->kind(), 2);
    QCOMPARE(note->rtti(), 0);
    // A note added as text still gets an entry, with its title and category filled in, although it
    // has no file or line. Stepping has to pass over such entries, which the locate tests check.
    QCOMPARE(log.locatedCount(), 1);
    QCOMPARE(log.locatedBookmark(0).category, QStringLiteral("Build Results"));
    QCOMPARE(log.locatedBookmark(0).title, QStringLiteral("a note"));
    QCOMPARE(log.locatedRow(0), note);
}

void tst_BuildLog::kindsCountIntoAncestors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVector<int>>("counts"); // fatal, error, warning, note, find
    QTest::addColumn<QString>("picture");     // of an inner group that never ended
    // Nothing is counted here, and the open inner group still shows the green dot, so that is its
    // mark until something worse arrives.
    QTest::newRow("message") << 0 << QVector<int>{0, 0, 0, 0, 0} << "done";
    // A find result is counted but does not change the mark.
    QTest::newRow("find") << 1 << QVector<int>{0, 0, 0, 0, 1} << "done";
    QTest::newRow("note") << 2 << QVector<int>{0, 0, 0, 1, 0} << "note";
    QTest::newRow("warning") << 3 << QVector<int>{0, 0, 1, 0, 0} << "warning";
    QTest::newRow("error") << 4 << QVector<int>{0, 1, 0, 0, 0} << "error";
    // Kind 5 adds to two counters at once, giving 1 fatal and 1 error; adding the two up would
    // count the row twice.
    QTest::newRow("fatal is also an error") << 5 << QVector<int>{1, 1, 0, 0, 0} << "error";
}

// Each kind counts into every group above it, and an inner group's mark follows what it
// counts while it is open: a failed build cuts its step short, and the step never ends.
void tst_BuildLog::kindsCountIntoAncestors()
{
    QFETCH(int, kind);
    QFETCH(QVector<int>, counts);
    QFETCH(QString, picture);
    BuildLog log;
    BuildLogItem *group = log.beginGroup(QStringLiteral("Group"), 0);
    BuildLogItem *inner = log.beginGroup(QStringLiteral("Compiling a.c"), 0);
    // Without an explicit parent the row goes into the group begun last, which is the inner one.
    log.addMessage(QStringLiteral("row"), kind);
    // Read from the outer group, two levels above the row, so the count must have passed through
    // the inner group to get here.
    const QVector<int> actual{group->fatalCount(),
                              group->errorCount(),
                              group->warningCount(),
                              group->noteCount(),
                              group->findCount()};
    QCOMPARE(actual, counts);
    // The names in the "picture" column must be keys of this map, since a lookup of an unknown
    // name gives null.
    const QMap<QString, const QPixmap *> pictures{{"done", greenDotPixmap()},
                                                  {"note", messagePixmap()},
                                                  {"warning", warningPixmap()},
                                                  {"error", errorPixmap()}};
    QVERIFY(inner->pixmap(0));
    // Copies of one pixmap share their cache key, so this holds even if the row keeps a copy
    // instead of the shared picture.
    QCOMPARE(inner->pixmap(0)->cacheKey(), pictures.value(picture)->cacheKey());
    QVERIFY(!inner->isCompleted());
}

void tst_BuildLog::uncountedRowsLeaveAncestorsAlone()
{
    BuildLog log;
    BuildLogItem *group = log.beginGroup(QStringLiteral("Group"), 0);
    // Flags and kind travel in one number. The kind reads back as plain 4, so the flag bits are
    // separated from it.
    BuildLogItem *row = log.addMessage(QStringLiteral("quiet"), 4 | BuildLogItem::NotCounted);
    QCOMPARE(group->errorCount(), 0);
    QCOMPARE(row->kind(), 4);
    QVERIFY(!row->isCompleted());
    // The flag alone means kind 0, a plain message, finished the moment it is added.
    BuildLogItem *done = log.addMessage(QStringLiteral("done"), BuildLogItem::CompletedAtOnce);
    QVERIFY(done->isCompleted());
}

// A diagnostic that came through the parser's route counts into its own row as well as into its
// group. Severity 5 again counts twice, so the row has 1 error and 1 fatal.
void tst_BuildLog::processedDiagnosticCountsIntoItsOwnRow()
{
    BuildLog log;
    BuildLogItem *group = log.beginGroup(QStringLiteral("Compiling"), 0);
    BuildLogItem *row
            = log.addProcessedOutput(0, group, diagnostic("/p/a.c", 4, 5, QStringLiteral("boom")));
    QCOMPARE(row->errorCount(), 1);
    QCOMPARE(row->fatalCount(), 1);
    QCOMPARE(group->errorCount(), 1);
    // diagnostic() leaves the category and the date unset, so both were supplied by the log.
    QCOMPARE(row->bookmark().category, QStringLiteral("Build Results"));
    QVERIFY(row->bookmark().published.isValid());
    QVERIFY(row->wordWrap);
    QVERIFY(row->dragEnabled());
    QCOMPARE(log.locatedCount(), 1);
    QCOMPARE(log.lineTracker()->currentLine(Path("/p/a.c"), 4), 4);
    // Severity 0 rows are shown but not located, and their lines are not tracked.
    log.addProcessedOutput(0, group, diagnostic("/p/b.c", 2, 0, QStringLiteral("info")));
    QCOMPARE(log.locatedCount(), 1);
    // The one tracker is for /p/a.c; the severity 0 row did not add one for /p/b.c.
    QCOMPARE(log.lineTracker()->trackers().size(), 1);
}

// The rows above open only when both conditions meet: an "Info:" title, and "Linking app" as the
// parent. Each of the first two attempts breaks one condition and must leave the top row closed.
void tst_BuildLog::infoUnderLinkingOpensTheRowsAbove()
{
    BuildLog log;
    BuildLogItem *top = log.beginGroup(QStringLiteral("Build"), 0);
    BuildLogItem *project = log.beginGroup(QStringLiteral("Project"), 0);
    BuildLogItem *linking = log.beginGroup(QStringLiteral("Linking app"), 0);
    // The explicit parent makes this a sibling of "Linking app", not a child of it.
    BuildLogItem *other = log.beginGroup(project, QStringLiteral("Compiling"), 0);
    QVERIFY(!top->isOpen() && !project->isOpen() && !linking->isOpen());
    // Right title, wrong group.
    log.addProcessedOutput(0, other, diagnostic(QString(), -1, 0, QStringLiteral("Info: x")));
    QVERIFY(!top->isOpen());
    // Right group, but a small "i": the title is matched with regard to case.
    log.addProcessedOutput(0, linking, diagnostic(QString(), -1, 0, QStringLiteral("info: x")));
    QVERIFY(!top->isOpen());
    log.addProcessedOutput(0, linking, diagnostic(QString(), -1, 0, QStringLiteral("Info: size")));
    QVERIFY(top->isOpen());
    QVERIFY(project->isOpen());
    // Only the ancestors of the linking group open; the group itself stays folded. Errors behave
    // differently, see errorsAreShownNotFoldedAway.
    QVERIFY(!linking->isOpen());
}

void tst_BuildLog::diagnosticRowsNameTheirPlace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // The directory is left out and only the file name is shown, so /p/src/main.c at 6 and 15
    // gives "main.c:6:15: " before the title.
    QTest::newRow("line and column") << "/p/src/main.c" << 6 << 15 << "expected expression"
                                     << "main.c:6:15: expected expression";
    // Column 0 means no column, and the place ends after the line: "a.c:3: ".
    QTest::newRow("line only") << "/p/a.c" << 3 << 0 << "unused"
                               << "a.c:3: unused";
    // Without a line the file is not named either, although it is known.
    QTest::newRow("no line") << "/p/a.o" << -1 << -1 << "no .text"
                             << "no .text";
    QTest::newRow("no file") << "" << -1 << -1 << "ld returned 1"
                             << "ld returned 1";
    // The title already contains "a.h:3". Adding the place would give "a.h:3:2: In file included
    // from a.h:3", naming it twice.
    QTest::newRow("title names it") << "/p/a.h" << 3 << 2 << "In file included from a.h:3"
                                    << "In file included from a.h:3";
}

void tst_BuildLog::diagnosticRowsNameTheirPlace()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    BuildLog log;
    Bookmark place = diagnostic(file, line, 3, title);
    // Replaces the fixed column that diagnostic() sets, since the column is part of what these
    // rows vary.
    place.column = column;
    BuildLogItem *row = log.addProcessedOutput(0, nullptr, place);
    QCOMPARE(row->text(0), shown);
    // The place is shown; the diagnostic itself keeps the compiler's words.
    QCOMPARE(row->bookmark().title, title);
    // Copying the row gives what it shows.
    log.listView()->setSelected(row, true);
    log.listView()->setCurrentItem(row);
    log.copy();
    QCOMPARE(QApplication::clipboard()->text(), shown);
}

// A warning leaves both groups folded, an error opens the group it is in and the one above that.
void tst_BuildLog::errorsAreShownNotFoldedAway()
{
    BuildLog log;
    BuildLogItem *project = log.beginGroup(QStringLiteral("Building 'calc'"), 0);
    BuildLogItem *compiling = log.beginGroup(QStringLiteral("Compiling 'main.c'"), 0);
    log.addProcessedOutput(0, compiling, diagnostic("/p/main.c", 2, 3, QStringLiteral("w")));
    QVERIFY(!project->isOpen() && !compiling->isOpen());
    log.addProcessedOutput(0, compiling, diagnostic("/p/main.c", 6, 4, QStringLiteral("e")));
    QVERIFY(project->isOpen());
    QVERIFY(compiling->isOpen());
}

void tst_BuildLog::endGroupStoresStatusAndBadge()
{
    BuildLog log;
    BuildLogItem *group = log.beginGroup(QStringLiteral("Find"), 0);
    // All three results lie in the same file, yet the badge becomes "3 files": the number put in
    // for %1 is the count of results, whatever word follows it in the text.
    for (int i = 0; i < 3; ++i)
        log.addResult(diagnostic("/p/a.c", i + 1, 1, QStringLiteral("hit")), 0);
    log.endGroup(QStringLiteral("3 matches"), QStringLiteral("%1 files"));
    QCOMPARE(group->badge(), QStringLiteral("3 files"));
    QCOMPARE(group->statusText(), QStringLiteral("3 matches"));
    QVERIFY(group->isCompleted());
    // Each line written ends with a line break, so the last line of the text is empty and the
    // status stands one before it.
    QCOMPARE(log.textView()->lineText(log.textView()->lineCount() - 2),
             QStringLiteral("3 matches"));
    // Completed once: a later close keeps the status, and a null badge keeps the badge.
    log.endGroup(group, QString(), QString());
    QCOMPARE(group->badge(), QStringLiteral("3 files"));
    QCOMPARE(group->statusText(), QStringLiteral("3 matches"));
    log.endGroup(group, QString(), QStringLiteral(""));
    QCOMPARE(group->badge(), QString(""));
    // A null row is accepted and ignored.
    log.endGroup(nullptr, QStringLiteral("x"), QStringLiteral("y"));
}

// beginGroup without a parent pushes onto the stack of open groups, endGroup without a row pops
// it, and a group begun under an explicit parent does not touch it.
void tst_BuildLog::groupsFollowAStack()
{
    BuildLog log;
    // Ending a group when none is open must be harmless, as the stack is empty here.
    log.endGroup(QStringLiteral("nothing open"));
    QCOMPARE(log.groupItem(), nullptr);
    BuildLogItem *a = log.beginGroup(QStringLiteral("a"), 0);
    BuildLogItem *b = log.beginGroup(QStringLiteral("b"), 0);
    BuildLogItem *side = log.beginGroup(a, QStringLiteral("side"), 0);
    // Still b: "side" was given its parent, so it did not become the current group.
    QCOMPARE(log.groupItem(), b);
    QCOMPARE(side->parent(), a);
    // Closes b and makes a current again. With no status text given, the status becomes
    // "Completed".
    log.endGroup();
    QCOMPARE(log.groupItem(), a);
    QCOMPARE(b->statusText(), QStringLiteral("Completed"));
    // A nested group's picture follows its counts when closed.
    log.addWarning(QStringLiteral("w"));
    log.endGroup();
    QCOMPARE(log.groupItem(), nullptr);
    // Rows are appended after the last child, never before.
    QCOMPARE(a->firstChild(), b);
    QCOMPARE(b->nextSibling(), side);
    // Order of arrival decides: b, side, then the warning, which went into a because b was closed
    // by then.
    QCOMPARE(side->nextSibling()->text(0), QStringLiteral("w"));
}

void tst_BuildLog::plainOutputCarriesTheBuildIndex_data()
{
    QTest::addColumn<int>("buildIndex");
    QTest::addColumn<QString>("line");
    // Only an index above zero is written before the text, as "3> "; 0 and -1 give the bare text.
    QTest::newRow("3") << 3 << QStringLiteral("3> text");
    QTest::newRow("12") << 12 << QStringLiteral("12> text");
    QTest::newRow("0") << 0 << QStringLiteral("text");
    QTest::newRow("-1") << -1 << QStringLiteral("text");
}

void tst_BuildLog::plainOutputCarriesTheBuildIndex()
{
    QFETCH(int, buildIndex);
    QFETCH(QString, line);
    BuildLog log;
    log.addPlainOutput(buildIndex, QStringLiteral("text"));
    // One line of output makes two lines of text: the output and the empty line after its line
    // break.
    QCOMPARE(log.textView()->lineCount(), 2);
    QCOMPARE(log.textView()->lineText(0), line);
    QCOMPARE(log.textView()->lineText(1), QString());
    QCOMPARE(log.listView()->childCount(), 0);
}

// A new top-level row takes the selection if nothing is selected or if the selected row is the
// bottom one. "second" takes it from "first", while "third" leaves it alone because "first" is no
// longer at the bottom.
void tst_BuildLog::newTopLevelRowsFollowTheBottom()
{
    BuildLog log;
    BuildLogItem *first = log.addMessage(QStringLiteral("first"), 0);
    QCOMPARE(log.listView()->selectedItem(), first);
    BuildLogItem *second = log.addMessage(QStringLiteral("second"), 0);
    QCOMPARE(log.listView()->selectedItem(), second);
    // The user picked an earlier row: it stays picked.
    log.listView()->setSelected(first, true);
    log.addMessage(QStringLiteral("third"), 0);
    QCOMPARE(log.listView()->selectedItem(), first);
    // Rows under a parent never take the selection.
    log.listView()->clearSelection();
    // The group must be open, so that its child counts as the bottom row further down.
    BuildLogItem *group = log.beginGroup(QStringLiteral("group"), BuildLogItem::OpenRow);
    QCOMPARE(log.listView()->selectedItem(), group);
    log.addMessage(QStringLiteral("child"), 0);
    QCOMPARE(log.listView()->selectedItem(), group);
    // The selected group is not the bottom row any more: its open child is.
    log.endGroup();
    log.addMessage(QStringLiteral("after"), 0);
    QCOMPARE(log.listView()->selectedItem(), group);
}

void tst_BuildLog::userWhoScrolledUpIsNotMoved()
{
    BuildLog log;
    // Low enough that forty rows cannot fit, which the scroll bar checks below depend on.
    log.resize(400, 200);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QScrollBar *bar = log.listView()->verticalScrollBar();
    for (int i = 0; i < 40; ++i)
        log.addMessage(QStringLiteral("row %1").arg(i), 0);
    // The range of the scroll bar is brought up to date through events, so it is read only after
    // they have run.
    QCoreApplication::processEvents();
    QVERIFY(bar->isVisible());
    // Guards the next check: with a maximum of 0, value and maximum would agree without any
    // following having taken place.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    bar->setValue(0);
    // Both signs of a user reading further up are set, the scroll position and a picked row, and
    // both must survive ten new rows.
    log.listView()->setSelected(log.listView()->firstChild(), true);
    for (int i = 0; i < 10; ++i)
        log.addMessage(QStringLiteral("more %1").arg(i), 0);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(log.listView()->selectedItem(), log.listView()->firstChild());

    // Back at the bottom, new rows are followed again.
    bar->setValue(bar->maximum());
    // A picked row would hold back following just as scrolling up does, so it is let go as well.
    log.listView()->clearSelection();
    BuildLogItem *last = log.addMessage(QStringLiteral("last"), 0);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());
    // Q3ListView gives a valid rectangle only for a row that is on screen, so this shows that the
    // last row can really be seen.
    QVERIFY(log.listView()->itemRect(last).isValid());
}

void tst_BuildLog::compactResultsArePrefixedWithThePath()
{
    BuildLog log;
    // The last two arguments mark a stretch of the title: one character from position 4, the "x"
    // in "int x;".
    BuildLogItem *row = log.addResult(
            diagnostic("/p/src/a.c", 7, 1, QStringLiteral("int x;")), BuildLogItem::Compact, 4, 1);
    QCOMPARE(row->text(0), QStringLiteral("/p/src/a.c:int x;"));
    // The mark has to move along with the text. "/p/src/a.c:" is 11 characters long, so position 4
    // in the title becomes 15 in the row.
    QCOMPARE(row->highlightStart, 4 + 11);
    QCOMPARE(row->highlightLength, 1);
    QCOMPARE(row->highlightColor, QColor(0, 102, 204));
    QCOMPARE(row->findCount(), 1);
    QCOMPARE(log.locatedCount(), 1);
    QCOMPARE(log.lineTracker()->currentLine(Path("/p/src/a.c"), 7), 7);
    // Without Compact the row shows the title alone, and without a stretch to mark the start is
    // -1.
    BuildLogItem *plain = log.addResult(diagnostic("/p/b.c", 1, 1, QStringLiteral("t")), 0);
    QCOMPARE(plain->text(0), QStringLiteral("t"));
    QCOMPARE(plain->highlightStart, -1);
}

// The first status given to a row wins: a terminated row is not turned into a completed one by a
// later endGroup, nor a completed one into a terminated one.
void tst_BuildLog::terminatedRowsAreCompletedOnce()
{
    BuildLog log;
    BuildLogItem *row = log.beginGroup(QStringLiteral("Build"), BuildLogItem::Clock);
    log.terminated(row);
    QVERIFY(row->isCompleted());
    QCOMPARE(row->statusText(), QStringLiteral("Terminated"));
    QVERIFY(row->flags() & BuildLogItem::TerminatedRow);
    log.endGroup();
    QCOMPARE(row->statusText(), QStringLiteral("Terminated"));
    // A success message is complete on arrival, so terminating it changes nothing.
    BuildLogItem *done = log.addSuccess(QStringLiteral("ok"));
    log.terminated(done);
    QCOMPARE(done->statusText(), QStringLiteral("Completed"));
    log.terminated(nullptr);
}

void tst_BuildLog::clearResetsEntriesAndTracker()
{
    BuildLog log;
    log.addProcessedOutput(0, nullptr, diagnostic("/p/a.c", 4, 4, QStringLiteral("e")));
    log.beginGroup(QStringLiteral("open group"), 0);
    // Moves the current entry to 0, so that its return to -1 after clearing means something.
    log.locateNext();
    QCOMPARE(log.currentLocatedIndex(), 0);
    log.clear();
    QCOMPARE(log.currentLocatedIndex(), -1);
    QCOMPARE(log.locatedCount(), 0);
    QVERIFY(log.lineTracker()->trackers().isEmpty());
    QCOMPARE(log.listView()->childCount(), 0);
    QCOMPARE(log.groupItem(), nullptr);
    // An empty text still has one line, the empty one.
    QCOMPARE(log.textView()->lineCount(), 1);
    // The log is as good as new.
    BuildLogItem *row = log.addError(QStringLiteral("again"));
    // The group left open before the clear is gone from the stack too; otherwise the new row would
    // be put under a deleted one.
    QCOMPARE(row->parent(), nullptr);
    QCOMPARE(row->rtti(), 0);
}

// Without a parser there is nobody to recognise a diagnostic, even in a line that looks like one:
// the text is written, no row is made and null comes back.
void tst_BuildLog::processOutputWithoutParserOnlyEchoes()
{
    BuildLog log;
    QCOMPARE(log.processOutput(QStringLiteral("a.c:1:1: error: x"), true), nullptr);
    QCOMPARE(log.listView()->childCount(), 0);
    QCOMPARE(log.textView()->lineText(0), QStringLiteral("a.c:1:1: error: x"));
}

void tst_BuildLog::locateNextBySeverity_data()
{
    const QString no = QStringLiteral("No");
    const QString yes = QStringLiteral("Yes");
    QTest::addColumn<QVector<int>>("severities");
    QTest::addColumn<QString>("plain");      // the stored choice
    QTest::addColumn<QVector<int>>("steps"); // the located indexes, then -1

    // One severity at a time, from the worst down: fatal 2, then errors 1 and 3, then warning 0,
    // and -1 at the end.
    QTest::newRow("fatal first") << QVector<int>{3, 4, 5, 4} << no << QVector<int>{2, 1, 3, 0, -1};
    QTest::newRow("errors without fatal")
            << QVector<int>{3, 4, 2, 4} << no << QVector<int>{1, 3, 0, 2, -1};
    // Errors are absent, so warnings 1 and 3 come first. The notes then start again from the top
    // with 0, which lies before the last stop.
    QTest::newRow("warnings then notes from the start")
            << QVector<int>{2, 3, 2, 3} << no << QVector<int>{1, 3, 0, 2, -1};
    // Plain stepping ignores severity and goes through the entries in the order logged.
    QTest::newRow("plain stepping") << QVector<int>{2, 5, 3} << yes << QVector<int>{0, 1, 2, -1};
    // Settings written while the choice was a number keep their meaning.
    QTest::newRow("stored 2") << QVector<int>{2, 5, 3} << QStringLiteral("2")
                              << QVector<int>{0, 1, 2, -1};
    // "0" acts like "No": fatal 1, warning 2, note 0.
    QTest::newRow("stored 0") << QVector<int>{2, 5, 3} << QStringLiteral("0")
                              << QVector<int>{1, 2, 0, -1};
    QTest::newRow("nothing") << QVector<int>{} << no << QVector<int>{-1};
    // Messages without a place (a note added as text, a plain message) are never stopped on.
    QTest::newRow("only located rows")
            << QVector<int>{-5, 4, -2, 3, -4, 0} << no << QVector<int>{1, 3, -1};
    QTest::newRow("only located rows, plain stepping")
            << QVector<int>{-2, 5, -3, 3, -1} << yes << QVector<int>{1, 3, -1};
}

// Every located step must move the current index, send one signal with the matching entry and
// select its row.
void tst_BuildLog::locateNextBySeverity()
{
    QFETCH(QVector<int>, severities);
    QFETCH(QString, plain);
    QFETCH(QVector<int>, steps);
    setPlainStepping(plain);
    BuildLog log;
    addDiagnostics(log, severities);
    // Made after the rows are added, so it holds only what stepping sends.
    QSignalSpy located(&log, &BuildLog::locateBookmark);
    for (int expected : steps) {
        log.locateNext();
        QCOMPARE(log.currentLocatedIndex(), expected);
        // At the end no bookmark is sent, so the last signal would still be that of the step
        // before.
        if (expected >= 0) {
            // Titles equal indexes because of how addDiagnostics numbers them.
            QCOMPARE(located.last().at(0).value<Bookmark>().title, QString::number(expected));
            QCOMPARE(log.listView()->selectedItem(), log.locatedRow(expected));
        }
    }
    // One signal for each stop and none for the closing -1. With steps {1, 3, -1} that makes 2.
    QCOMPARE(located.size(), steps.size() - 1);
    QCOMPARE(log.listView()->selectedItem(), nullptr);
}

void tst_BuildLog::locatePreviousBySeverity_data()
{
    const QString no = QStringLiteral("No");
    const QString yes = QStringLiteral("Yes");
    QTest::addColumn<QVector<int>>("severities");
    QTest::addColumn<QString>("plain"); // the stored choice
    QTest::addColumn<QVector<int>>("steps");

    // Nothing selected and no current entry: the fatal entry at the end is found first.
    QTest::newRow("fatal at the end") << QVector<int>{4, 3, 5} << no << QVector<int>{2, 0, 1, -1};
    // Within one severity the entries are taken from the last to the first, so error 2 comes
    // before error 0, and the warning follows.
    QTest::newRow("errors backwards") << QVector<int>{4, 3, 4} << no << QVector<int>{2, 0, 1, -1};
    QTest::newRow("plain stepping") << QVector<int>{2, 5, 3} << yes << QVector<int>{2, 1, 0, -1};
    QTest::newRow("only located rows")
            << QVector<int>{-5, 4, -2, 3, -4} << no << QVector<int>{1, 3, -1};
    // Indexes 1 and 3 are messages without a place, so stepping back goes from 2 straight to 0.
    QTest::newRow("only located rows, plain stepping")
            << QVector<int>{3, -2, 4, -3} << yes << QVector<int>{2, 0, -1};
}

void tst_BuildLog::locatePreviousBySeverity()
{
    QFETCH(QVector<int>, severities);
    QFETCH(QString, plain);
    QFETCH(QVector<int>, steps);
    setPlainStepping(plain);
    BuildLog log;
    addDiagnostics(log, severities);
    // Messages take the selection as they arrive; stepping back starts from none.
    if (Q3ListViewItem *selected = log.listView()->selectedItem())
        log.listView()->setSelected(selected, false);
    for (int expected : steps) {
        log.locatePrevious();
        QCOMPARE(log.currentLocatedIndex(), expected);
    }
}

// The main build log speaks of errors and closes the diagnostic popup when stepping runs out;
// another log speaks of tags and leaves the popup alone.
void tst_BuildLog::endsAreReportedByKindOfLog()
{
    BuildLog main;
    BuildLog other;
    LogMainWindow window;
    window.mainLog = &main;
    // One window object is registered under both of its interfaces. The registrations are declared
    // after the objects they refer to, so they are destroyed first.
    Service<MainWindowInterface>::Registration windowRegistration(&window);
    Service<OutputMainWindow>::Registration windowRegistrationOutput(&window);
    PopupClosingEditors editors;
    Service<OutputServices::Editors>::Registration editorsRegistration(&editors);
    const int &popupsClosed = editors.closed;
    for (BuildLog *log : {&main, &other})
        log->addProcessedOutput(0, nullptr, diagnostic("/p/a.c", 1, 4, QStringLiteral("e")));

    QSignalSpy mainNotes(&main, &BuildLog::note);
    QSignalSpy otherNotes(&other, &BuildLog::note);
    main.locateNext();
    QVERIFY(main.listView()->selectedItem());
    // The log has a single entry, so the second step runs past it: the note is sent, the selection
    // is dropped and the popup closes.
    main.locateNext();
    QCOMPARE(mainNotes.last().at(0).toString(), QStringLiteral("No more errors"));
    QCOMPARE(main.listView()->selectedItem(), nullptr);
    QCOMPARE(popupsClosed, 1);
    // After running out, stepping starts afresh: the first step back finds the entry again, the
    // second runs out at the other end and brings the count to 2.
    main.locatePrevious();
    main.locatePrevious();
    QCOMPARE(mainNotes.last().at(0).toString(), QStringLiteral("No previous errors"));
    QCOMPARE(popupsClosed, 2);

    other.locateNext();
    other.locateNext();
    QCOMPARE(otherNotes.last().at(0).toString(), QStringLiteral("No more tags"));
    other.locatePrevious();
    other.locatePrevious();
    QCOMPARE(otherNotes.last().at(0).toString(), QStringLiteral("No previous tags"));
    // Still 2: running out twice in the other log asked for no popup to be closed.
    QCOMPARE(popupsClosed, 2);
}

void tst_BuildLog::locatedLinesFollowEdits()
{
    BuildLog log;
    log.addProcessedOutput(0, nullptr, diagnostic("/p/a.c", 10, 4, QStringLiteral("moved")));
    log.addProcessedOutput(0, nullptr, diagnostic("/p/a.c", 20, 4, QStringLiteral("deleted")));
    log.fileLinesChanged(Path("/p/a.c"), 5, 2);   // two lines inserted above both
    log.fileLinesChanged(Path("/p/a.c"), 21, -3); // lines 21 to 23 deleted
    QSignalSpy located(&log, &BuildLog::locateBookmark);
    log.locateNext();
    Bookmark b = located.last().at(0).value<Bookmark>();
    QCOMPARE(b.title, QStringLiteral("moved"));
    QCOMPARE(b.line, 12);
    QCOMPARE(b.column, 3);
    log.locateNext();
    b = located.last().at(0).value<Bookmark>();
    QCOMPARE(b.title, QStringLiteral("deleted"));
    QCOMPARE(b.line, 0);
    QCOMPARE(b.column, -1);
    QCOMPARE(b.length, -1);
    // The entry itself keeps the line it was logged with.
    QCOMPARE(log.locatedBookmark(1).line, 20);
}

void tst_BuildLog::activatingARow()
{
    BuildLog log;
    BuildLogItem *plain = log.addMessage(QStringLiteral("no place"), 4);
    BuildLogItem *placed
            = log.addProcessedOutput(0, nullptr, diagnostic("/p/a.c", 8, 3, QStringLiteral("w")));
    QSignalSpy located(&log, &BuildLog::locateBookmark);
    // The message is of error kind but has no place, so it sends no signal and does not become the
    // current entry.
    log.taskDoubleClicked(plain);
    QCOMPARE(located.size(), 0);
    QCOMPARE(log.currentLocatedIndex(), -1);
    // One line inserted at the top moves the diagnostic from 8 to 9, which the signal must carry.
    log.fileLinesChanged(Path("/p/a.c"), 1, 1);
    log.taskDoubleClicked(placed);
    QCOMPARE(located.size(), 1);
    QCOMPARE(located.last().at(0).value<Bookmark>().line, 9);
    // Index 1, because the message before it took entry 0.
    QCOMPARE(log.currentLocatedIndex(), 1);
    // The return key activates like a double click.
    log.listView()->setSelected(placed, true);
    log.listView()->setCurrentItem(placed);
    QTest::keyClick(log.listView(), Qt::Key_Return);
    QCOMPARE(located.size(), 2);
    QCOMPARE(located.last().at(0).value<Bookmark>().line, 9);
    // A double click below the last row has no row, so null must be accepted.
    log.taskDoubleClicked(nullptr);
}

void tst_BuildLog::marginClickOpensTopLevelRows()
{
    BuildLog log;
    log.resize(400, 300);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    BuildLogItem *group = log.beginGroup(QStringLiteral("Build"), 0);
    log.addMessage(QStringLiteral("child"), 0);
    log.endGroup();
    BuildLogItem *single = log.addMessage(QStringLiteral("single"), 0);
    QWidget *viewport = log.listView()->viewport();
    // The slot takes global positions. Both points share one height and differ only in x: 10 is in
    // the margin, 100 is not.
    const QPoint inMargin = viewport->mapToGlobal(QPoint(10, 5));
    const QPoint outside = viewport->mapToGlobal(QPoint(100, 5));
    QVERIFY(!group->isOpen());
    // The calls up to the first opening each break one condition: here the place, then the button,
    // then the column. All three must fit before the row opens.
    log.taskMouseButtonPressed(Qt::LeftButton, group, outside, 0);
    QVERIFY(!group->isOpen());
    log.taskMouseButtonPressed(Qt::RightButton, group, inMargin, 0);
    QVERIFY(!group->isOpen());
    log.taskMouseButtonPressed(Qt::LeftButton, group, inMargin, 1);
    QVERIFY(!group->isOpen());
    log.taskMouseButtonPressed(Qt::LeftButton, group, inMargin, 0);
    QVERIFY(group->isOpen());
    // A second press folds the row again, which also leaves it closed for the real press below.
    log.taskMouseButtonPressed(Qt::LeftButton, group, inMargin, 0);
    QVERIFY(!group->isOpen());
    // A row without children has nothing to open.
    log.taskMouseButtonPressed(Qt::LeftButton, single, inMargin, 0);
    QVERIFY(!single->isOpen());
    // A real press in the margin of the group's row does the same.
    const QRect rect = log.listView()->itemRect(group);
    QVERIFY(rect.isValid());
    // Goes through the list itself, so it also checks that the press reaches the log's slot. The
    // height comes from the row's rectangle, not from a guessed row height.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(8, rect.center().y()));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(8, rect.center().y()));
    QVERIFY(group->isOpen());
}

void tst_BuildLog::copyAllIndentsByDepth()
{
    BuildLog log;
    log.beginGroup(QStringLiteral("group"), 0);
    log.beginGroup(QStringLiteral("inner"), 0);
    log.addMessage(QStringLiteral("deep"), 0);
    log.endGroup();
    log.addMessage(QStringLiteral("child"), 0);
    log.endGroup();
    log.addMessage(QStringLiteral("last"), 0);
    log.copyAll();
    // Two spaces for each level, rows joined by line breaks and none after the last. Folded rows
    // are included: the groups were not begun with OpenRow.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("group\n  inner\n    deep\n  child\nlast"));
    log.listView()->setSelected(log.listView()->firstChild()->firstChild(), true);
    log.copy();
    // Copying one row takes its text only, without the indent and without its child "deep".
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("inner"));
    BuildLog empty;
    empty.copyAll();
    // The clipboard held "inner" until now, so copying an empty log does replace what was there.
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

void tst_BuildLog::messagesAtLineJoinsTitles()
{
    BuildLog log;
    log.addProcessedOutput(0, nullptr, diagnostic("/p/a.c", 5, 4, QStringLiteral("first")));
    log.addProcessedOutput(0, nullptr, diagnostic("/p/b.c", 5, 4, QStringLiteral("other file")));
    log.addProcessedOutput(0, nullptr, diagnostic("/p/a.c", 5, 3, QStringLiteral("second")));
    log.addProcessedOutput(0, nullptr, diagnostic("/p/a.c", 9, 3, QStringLiteral("later")));
    QString text;
    QVERIFY(log.messagesAtLine(QStringLiteral("/p/a.c"), 5, text));
    QCOMPARE(text, QStringLiteral("first\nsecond"));
    QVERIFY(!log.messagesAtLine(QStringLiteral("/p/a.c"), 6, text));
    // The text of the earlier hit is reset when nothing is found, so no old messages remain in the
    // caller's string.
    QVERIFY(text.isNull());
    // Lines follow edits: after one line is inserted above, the messages sit one line lower.
    log.fileLinesChanged(Path("/p/a.c"), 1, 1);
    QVERIFY(!log.messagesAtLine(QStringLiteral("/p/a.c"), 5, text));
    QVERIFY(log.messagesAtLine(QStringLiteral("/p/a.c"), 10, text));
    QCOMPARE(text, QStringLiteral("later"));
}

void tst_BuildLog::contextMenuEntries()
{
    BuildLog log;
    BuildLogItem *row = log.addProcessedOutput(
            0, nullptr, diagnostic("/p/src/a.c", 42, 4, QStringLiteral("e")));
    BuildLogItem *noLine
            = log.addProcessedOutput(0, nullptr, diagnostic("/p/b.c", -1, 4, QStringLiteral("e")));
    LogMainWindow window;
    Service<MainWindowInterface>::Registration windowRegistration(&window);
    Service<OutputMainWindow>::Registration windowRegistrationOutput(&window);
    int &state = window.state;
    state = 1;
    {
        // Each menu has its own block, so it is gone before the next one is filled.
        AmbrelPopupMenu menu;
        log.fillContextMenu(&menu, row);
        QCOMPARE(menuTexts(menu),
                 (QStringList{
                         "&Copy Line", "Copy &All", "Clea&r", "-", "&Locate \"a.c\", line 42"}));
        QVERIFY(!menuAction(menu, "Clea&r")->isEnabled());
        QSignalSpy located(&log, &BuildLog::locateBookmark);
        menuAction(menu, "&Locate \"a.c\", line 42")->trigger();
        QCOMPARE(located.size(), 1);
        QCOMPARE(located.last().at(0).value<Bookmark>().line, 42);
    }
    state = 0;
    {
        AmbrelPopupMenu menu;
        log.fillContextMenu(&menu, noLine);
        // With no line to give, the entry names the file alone.
        QCOMPARE(menuTexts(menu).last(), QStringLiteral("&Locate \"b.c\""));
        QVERIFY(menuAction(menu, "Clea&r")->isEnabled());
    }
    {
        AmbrelPopupMenu menu;
        log.fillContextMenu(&menu, nullptr);
        // Without a row, copying a line and locating make no sense, and the separator goes with
        // them.
        QCOMPARE(menuTexts(menu), (QStringList{"Copy &All", "Clea&r"}));
    }
    // The main build log adds the shared build actions.
    Q3Action build(QStringLiteral("&Build"), QKeySequence(), nullptr);
    Q3Action rebuild(QStringLiteral("&Rebuild"), QKeySequence(), nullptr);
    Q3Action stop(QStringLiteral("&Stop"), QKeySequence(), nullptr);
    window.actions = {&build, &rebuild, &stop};
    {
        AmbrelPopupMenu menu;
        log.fillContextMenu(&menu, nullptr);
        // The window already offers its actions, but this log is not yet its main build log, so
        // they are left out.
        QCOMPARE(menuTexts(menu).size(), 2);
        window.mainLog = &log;
        AmbrelPopupMenu mainMenu;
        log.fillContextMenu(&mainMenu, nullptr);
        QCOMPARE(menuTexts(mainMenu),
                 (QStringList{"Copy &All", "Clea&r", "-", "&Build", "&Rebuild", "&Stop"}));
    }
    // Choosing the locate entry after the row was cleared away does nothing.
    {
        AmbrelPopupMenu menu;
        log.fillContextMenu(&menu, row);
        QAction *locate = menuAction(menu, "&Locate \"a.c\", line 42");
        // The row dies between filling the menu and choosing from it, as when a build clears the
        // log while the menu is open. The action must not use the row any more.
        log.clear();
        QSignalSpy located(&log, &BuildLog::locateBookmark);
        locate->trigger();
        QCOMPARE(located.size(), 0);
    }
}

void tst_BuildLog::dragCarriesTheBookmark()
{
    BuildLog log;
    BuildLogItem *row
            = log.addProcessedOutput(0, nullptr, diagnostic("/p/a.c", 3, 3, QStringLiteral("w")));
    BuildLogItem *message = log.addMessage(QStringLiteral("message"), 0);
    log.listView()->setSelected(message, true);
    // A row without a place has nothing to drag, so no object is made.
    QCOMPARE(log.listView()->dragObject(), nullptr);
    log.listView()->setSelected(row, true);
    // The caller owns the object that comes back, hence the smart pointer.
    std::unique_ptr<Q3DragObject> drag(log.listView()->dragObject());
    QVERIFY(drag);
    QVERIFY(drag->provides(BookmarkDragObject::MimeType));
    QVERIFY(drag->provides("text/uri-list"));
    // In a URI list each entry ends with a carriage return and a line feed, and an absolute path
    // gives three slashes after "file:".
    QCOMPARE(drag->encodedData("text/uri-list"), QByteArray("file:///p/a.c\r\n"));
    QByteArray data = drag->encodedData(BookmarkDragObject::MimeType);
    QDataStream stream(&data, QIODevice::ReadOnly);
    // Must be the version the bookmark was written with, or the fields may be read wrongly.
    stream.setVersion(BookmarkDragObject::StreamVersion);
    Bookmark read;
    read.read(stream, Bookmark::AllItemsVersion);
    QCOMPARE(read.location, QStringLiteral("/p/a.c"));
    QCOMPARE(read.line, 3);
    QCOMPARE(read.title, QStringLiteral("w"));
    QCOMPARE(read.severity, 3);
}

// Entries outlive their rows. Looking up the row of a deleted one gives null, while stepping and
// messagesAtLine go on working from the entry.
void tst_BuildLog::survivesRowsDeletedBehindItsBack()
{
    BuildLog log;
    log.beginGroup(QStringLiteral("group"), 0);
    BuildLogItem *row = log.addProcessedOutput(0, log.groupItem(), diagnostic("/p/a.c", 2, 4, "e"));
    BuildLogItem *other = log.addError(QStringLiteral("other"));
    delete other;
    // The entry at index 1 stays, so the indexes of other entries do not move when a row goes.
    QCOMPARE(log.locatedRow(1), nullptr);
    QCOMPARE(log.locatedRow(0), row);
    // The kit's own clear deletes every row without the log's clear.
    log.listView()->clear();
    // The open group was among the deleted rows, so it has to be dropped as the current group too.
    QCOMPARE(log.groupItem(), nullptr);
    QCOMPARE(log.locatedRow(0), nullptr);
    QSignalSpy located(&log, &BuildLog::locateBookmark);
    log.locateNext();
    // The place is still sent, but there is no row left to select.
    QCOMPARE(located.size(), 1);
    QCOMPARE(log.listView()->selectedItem(), nullptr);
    QString text;
    QVERIFY(log.messagesAtLine(QStringLiteral("/p/a.c"), 2, text));
    BuildLogItem *fresh = log.addMessage(QStringLiteral("after"), 0);
    // Goes to the top level, because the group that would have been its parent is gone.
    QCOMPARE(fresh->parent(), nullptr);
    QCOMPARE(log.listView()->firstChild(), fresh);
}

// The text is bounded, the diagnostics are not: old lines are dropped from the text view, while
// the rows and entries made from them remain.
void tst_BuildLog::endlessOutputKeepsItsDiagnostics()
{
    BuildLog log;
    auto parser = std::make_unique<GccDiagnosticParser>();
    parser->setWorkingDirectory(QStringLiteral("/p"));
    // The log takes over the parser.
    log.setParser(std::move(parser));
    // The bound as the log sets it, then made small for the test.
    QCOMPARE(log.textView()->maximumLines(), BuildLog::MaximumTextLines);
    log.textView()->setMaximumLines(100);
    log.beginGroup(QStringLiteral("Running the generator"), 0);
    int diagnostics = 0;
    for (int i = 1; i <= 5000; ++i) {
        // Every fiftieth line is a warning, which makes 100 among the 5000. Both %1 marks are
        // filled with the same number, so line and title agree.
        if (i % 50 == 0) {
            log.processOutput(QStringLiteral("gen.c:%1:1: warning: step %1").arg(i), true);
            ++diagnostics;
        } else {
            log.processOutput(QStringLiteral("progress line %1").arg(i), false);
        }
    }
    OutputLog *text = log.textView();
    // The text holds the newest lines, under a first line that says how many went.
    QCOMPARE(text->lineCount(), 100);
    // 5002 lines were made in all. Of the 100 kept, one is the notice at the top, which leaves 99
    // real ones, so 4903 were dropped.
    const qint64 dropped = 5000 + 2 - 99; // the group's line, the lines, the empty last line
    QCOMPARE(text->droppedLines(), dropped);
    QCOMPARE(text->lineText(0),
             QStringLiteral("(%1 earlier lines of output not kept)")
                     .arg(QLocale::system().toString(dropped)));
    // Index 99 is the empty last line, so the newest output stands at 98.
    QCOMPARE(text->lineText(98), QStringLiteral("gen.c:5000:1: warning: step 5000"));
    // Every diagnostic is still a row and an entry, the first one too.
    QCOMPARE(log.locatedCount(), diagnostics);
    QCOMPARE(log.groupItem()->childCount(), diagnostics);
    QSignalSpy located(&log, &BuildLog::locateBookmark);
    log.locateNext();
    QCOMPARE(located.last().at(0).value<Bookmark>().line, 50);
    // Clearing starts the count again.
    log.clear();
    QCOMPARE(text->droppedLines(), 0);
    QCOMPARE(text->lineText(0), QString());
}

void tst_BuildLog::survivesHugeAndDeepOutput()
{
    BuildLog log;
    log.resize(500, 300);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    auto parser = std::make_unique<GccDiagnosticParser>();
    log.setParser(std::move(parser));
    // A single line with more than a million characters after the place: 1 << 20 is 1048576.
    const QString huge = QStringLiteral("a.c:1:1: error: ") + QString(1 << 20, QLatin1Char('x'));
    BuildLogItem *row = log.processOutput(huge, true);
    QVERIFY(row);
    // The title holds the words alone, without place and severity.
    QCOMPARE(row->bookmark().title.size(), (1 << 20));
    // The row adds the place but not "error: ", so it is 9 characters longer than the title.
    QCOMPARE(row->message().size(), QStringLiteral("a.c:1:1: ").size() + (1 << 20));
    // No group is ended, so each one is begun inside the one before, giving a chain 2000 levels
    // deep.
    for (int depth = 0; depth < 2000; ++depth)
        log.beginGroup(QStringLiteral("level %1").arg(depth), BuildLogItem::OpenRow);
    log.addError(QStringLiteral("deep"));
    // The huge diagnostic is the first top-level row, and "level 0" comes right after it.
    BuildLogItem *top = dynamic_cast<BuildLogItem *>(log.listView()->firstChild()->nextSibling());
    QVERIFY(top);
    // The error at the bottom was counted through all 2000 groups up to the top one.
    QCOMPARE(top->errorCount(), 1);
    // Lets the visible log deal with the long row and the open chain before it is copied and
    // cleared.
    QCoreApplication::processEvents();
    log.copyAll();
    // One huge row, 2000 groups and one error make 2002 rows, with 2001 breaks between them.
    QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 2001);
    // Deleting the chain must cope with its depth as well.
    log.clear();
    QCOMPARE(log.listView()->childCount(), 0);
}

// Makes the application object the widgets need and runs the slots. The class is declared in a
// source file, so its generated meta-object code has to be included below.
QTEST_MAIN(tst_BuildLog)
#include "tst_buildlog.moc"
