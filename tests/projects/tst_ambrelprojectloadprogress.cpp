/*
 * Checks how load progress turns groups, messages and counts into rows of a build log. MemoryLog
 * plays the log and keeps each row with its parent and flags, so a test drives
 * AmbrelProjectLoadProgress and then looks rows up by their text. The log is passed to the
 * constructor or registered with Service<ProjectLoadLog>; messages are kept with or without one.
 * Where a test has a log, it is declared before the progress that uses it, and so outlives it.
 */
#include "projects/ambrelprojectloadprogress.h"
#include "testregistry.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

// A build log of rows in memory: each group knows its parent, flags and progress.
class MemoryLog : public ProjectLoadLog
{
public:
    struct Row
    {
        QString text;
        int flags = 0;
        Row *parent = nullptr;
        int done = 0;
        int total = 0;
        int repaints = 0;
    };

    Group beginGroup(const QString &text, int flags) override
    {
        rows.push_back(std::make_unique<Row>(Row{text, flags, current}));
        current = rows.back().get();
        return current;
    }
    // Steps back to the parent, and does nothing when no group is open.
    void endGroup() override { current = current ? current->parent : nullptr; }
    void addMessage(const QString &text, int flags) override
    {
        // A message hangs under the open group but does not become current, so later rows are not
        // nested in it.
        rows.push_back(std::make_unique<Row>(Row{text, flags, current}));
    }
    void setProgress(Group group, int done, int total) override
    {
        auto *row = static_cast<Row *>(group);
        // Only a changed count is a repaint: 2 of 5 sent twice gives one.
        if (row->total != total || row->done != done)
            ++row->repaints;
        row->total = total;
        row->done = done;
    }
    void processEvents() override { ++eventPasses; }

    Row *row(const QString &text) const
    {
        for (const auto &row : rows) {
            if (row->text == text)
                return row.get();
        }
        return nullptr;
    }

    // Rows are held by pointer so that their addresses stay valid as the vector grows; parent,
    // current and the group handles rely on that.
    std::vector<std::unique_ptr<Row>> rows;
    Row *current = nullptr;
    int eventPasses = 0;
};

} // namespace

class tst_AmbrelProjectLoadProgress : public QObject
{
    Q_OBJECT

private slots:
    void outermostGroupCarriesTheUnitOfItsKind_data();
    void outermostGroupCarriesTheUnitOfItsKind();
    void groupsNestAndMessagesGoUnderTheInnermost();
    void progressGoesToTheOutermostGroup();
    void withoutALogMessagesAreStillKept();
    void unmatchedCloseChangesNothing();
};

void tst_AmbrelProjectLoadProgress::outermostGroupCarriesTheUnitOfItsKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("flags");
    // Kinds 0, 2 and 3 each add one bit to 0x406800: 0x40000, 0x20000 and 0x80000. Kind 1 and the
    // unlisted 9 leave it as it is.
    QTest::newRow("projects") << 0 << 0x446800;
    QTest::newRow("other") << 1 << 0x406800;
    QTest::newRow("files") << 2 << 0x426800;
    QTest::newRow("folders") << 3 << 0x486800;
    QTest::newRow("unknown") << 9 << 0x406800;
}

void tst_AmbrelProjectLoadProgress::outermostGroupCarriesTheUnitOfItsKind()
{
    QFETCH(int, kind);
    QFETCH(int, flags);
    MemoryLog log;
    AmbrelProjectLoadProgress progress(&log);
    progress.beginGroup("Loading", kind);
    // The kind is the same as the outer group's, so the different flags can only come from the
    // nesting.
    progress.beginGroup("Inner", kind);
    QCOMPARE(log.row("Loading")->flags, flags);
    QCOMPARE(log.row("Inner")->flags, 0x402800);
}

void tst_AmbrelProjectLoadProgress::groupsNestAndMessagesGoUnderTheInnermost()
{
    MemoryLog log;
    AmbrelProjectLoadProgress progress(&log);
    progress.reportMessage("before");
    QCOMPARE(progress.depth(), 0);
    progress.beginGroup("Opening", 1);
    progress.beginGroup("Mapping project A", 0);
    QCOMPARE(progress.depth(), 2);
    progress.reportMessage("inside");
    progress.endGroup();
    progress.reportMessage("after");
    progress.endGroup();
    QCOMPARE(progress.depth(), 0);
    QVERIFY(!log.row("before")->parent);
    QCOMPARE(log.row("Mapping project A")->parent, log.row("Opening"));
    QCOMPARE(log.row("inside")->parent, log.row("Mapping project A"));
    QCOMPARE(log.row("after")->parent, log.row("Opening"));
    QCOMPARE(log.row("inside")->flags, 0);
    QCOMPARE(progress.messages(), QStringList({"before", "inside", "after"}));
    progress.idle();
    QCOMPARE(log.eventPasses, 1);
}

void tst_AmbrelProjectLoadProgress::progressGoesToTheOutermostGroup()
{
    MemoryLog log;
    AmbrelProjectLoadProgress progress(&log);
    // With no group opened yet there is nowhere to show a count, and no row is made.
    progress.setProgress(1, 5);
    QVERIFY(log.rows.empty());

    progress.beginGroup("Opening", 0);
    progress.beginGroup("Nested", 1);
    progress.setProgress(2, 5);
    MemoryLog::Row *outer = log.row("Opening");
    QCOMPARE(outer->done, 2);
    QCOMPARE(outer->total, 5);
    QCOMPARE(log.row("Nested")->total, 0);
    progress.setProgress(2, 5);
    QCOMPARE(outer->repaints, 1);

    // A closed outermost group still shows the count.
    progress.endGroup();
    progress.endGroup();
    // The closed group's handle is still used here, so a log must keep its rows after endGroup.
    progress.setProgress(5, 5);
    QCOMPARE(outer->done, 5);
}

void tst_AmbrelProjectLoadProgress::withoutALogMessagesAreStillKept()
{
    // Clears the registered log, so that the progress made without an argument finds none.
    Service<ProjectLoadLog>::reset();
    AmbrelProjectLoadProgress progress;
    progress.beginGroup("Opening", 0);
    progress.setProgress(1, 2);
    progress.reportMessage("kept");
    progress.idle();
    progress.endGroup();
    QCOMPARE(progress.messages(), QStringList({"kept"}));

    MemoryLog log;
    Service<ProjectLoadLog>::Registration registration(&log);
    AmbrelProjectLoadProgress global;
    global.reportMessage("to the global log");
    QVERIFY(log.row("to the global log"));
}

void tst_AmbrelProjectLoadProgress::unmatchedCloseChangesNothing()
{
    MemoryLog log;
    log.beginGroup("Somebody else's", 0);
    AmbrelProjectLoadProgress progress(&log);
    // This progress opened no group, so it must not pass the close on: the log would leave the
    // other's group and current would become null.
    progress.endGroup();
    QCOMPARE(progress.depth(), 0);
    QCOMPARE(log.current, log.row("Somebody else's"));
}

QTEST_GUILESS_MAIN(tst_AmbrelProjectLoadProgress)
#include "tst_ambrelprojectloadprogress.moc"
