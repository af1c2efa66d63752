// Line trackers follow remembered lines of files through reported insertions and deletions.

#include "editcore/linetracker.h"
#include "foundation/path.h"
#include "testregistry.h"

#include <QTest>

// Checks how FileLineTracker maps a remembered line number to its current one while edits are
// reported as a line and a delta. The mapping cases share one shape: track() registers a line,
// changed() reports edits in the order they happened, and currentLine() is asked with the number
// given when tracking, answering -1 when the line is deleted or unknown. Other cases look at the
// LineTracker children, one per file, and at what clearing removes. Each case builds its own
// trackers, so none depends on another having run.
class tst_LineTracker : public QObject
{
    Q_OBJECT

private slots:
    void followsEdits_data();
    void followsEdits();
    void replaysTheEditLogForUntrackedLines_data();
    void replaysTheEditLogForUntrackedLines();
    void keepsOneTrackerPerFileInPathOrder();
    void trackingAgainRestartsTheMapping();
    void untrackedFilesAnswerMinusOne();
    void clearForgetsEverything();
};

void tst_LineTracker::followsEdits_data()
{
    QTest::addColumn<QVector<QPoint>>("edits"); // (line, delta)
    QTest::addColumn<int>("expected");
    QTest::newRow("insert above") << QVector<QPoint>{{5, 3}} << 13;
    // Each edit uses the numbering left by the one before: 10 has become 13, and an insertion
    // exactly there pushes it to 14.
    QTest::newRow("insert at the line moves it") << QVector<QPoint>{{5, 3}, {13, 1}} << 14;
    QTest::newRow("insert below") << QVector<QPoint>{{11, 4}} << 10;
    QTest::newRow("delete above") << QVector<QPoint>{{2, -3}} << 7;
    QTest::newRow("delete through the line") << QVector<QPoint>{{8, -3}} << -1;
    QTest::newRow("deleted stays deleted") << QVector<QPoint>{{8, -3}, {1, 5}} << -1;
    QTest::newRow("delete below") << QVector<QPoint>{{11, -2}} << 10;
    QTest::newRow("delete ends just above") << QVector<QPoint>{{7, -3}} << 7;
}

void tst_LineTracker::followsEdits()
{
    QFETCH(QVector<QPoint>, edits);
    QFETCH(int, expected);
    FileLineTracker tracker;
    tracker.track(Path("/src/a.c"), 10);
    for (const QPoint &edit : edits)
        tracker.changed(Path("/src/a.c"), edit.x(), edit.y());
    QCOMPARE(tracker.currentLine(Path("/src/a.c"), 10), expected);
}

void tst_LineTracker::replaysTheEditLogForUntrackedLines_data()
{
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<int>("expected");
    QTest::newRow("delete below") << QPoint(30, -2) << 23;
    QTest::newRow("delete through") << QPoint(21, -4) << -1;
}

void tst_LineTracker::replaysTheEditLogForUntrackedLines()
{
    QFETCH(QPoint, second);
    QFETCH(int, expected);
    FileLineTracker recording(nullptr, nullptr, true);
    FileLineTracker plain;
    for (FileLineTracker *tracker : {&recording, &plain}) {
        tracker->track(Path("/src/a.c"), 3);
        tracker->changed(Path("/src/a.c"), 5, 3);
        tracker->changed(Path("/src/a.c"), second.x(), second.y());
    }
    QCOMPARE(recording.currentLine(Path("/src/a.c"), 20), expected);
    QCOMPARE(recording.tracker(Path("/src/a.c"))->edits().size(), 2);
    // Without the log an untracked line cannot be followed.
    QCOMPARE(plain.currentLine(Path("/src/a.c"), 20), -1);
    QVERIFY(plain.tracker(Path("/src/a.c"))->edits().isEmpty());
}

void tst_LineTracker::keepsOneTrackerPerFileInPathOrder()
{
    FileLineTracker tracker(nullptr, "output-log-file-line-tracker");
    QCOMPARE(tracker.objectName(), QStringLiteral("output-log-file-line-tracker"));
    tracker.track(Path("/src/m.c"), 1);
    tracker.track(Path("/src/b.c"), 2);
    tracker.track(Path("/src/z.c"), 3);
    // A further line of a known file joins its existing tracker, hence three trackers after four
    // calls.
    tracker.track(Path("/src/b.c"), 4);
    const QVector<LineTracker *> trackers = tracker.trackers();
    QCOMPARE(trackers.size(), 3);
    QCOMPARE(trackers.at(0)->file().toString(), QStringLiteral("/src/b.c"));
    QCOMPARE(trackers.at(1)->file().toString(), QStringLiteral("/src/m.c"));
    QCOMPARE(trackers.at(2)->file().toString(), QStringLiteral("/src/z.c"));
    for (LineTracker *child : trackers) {
        QCOMPARE(child->parent(), &tracker);
        QCOMPARE(child->objectName(), QStringLiteral("line-tracker"));
    }
    QCOMPARE(int(trackers.at(0)->lines().size()), 2);
    // A path that Path compares as equal is the same file.
    const bool sameFile = Path("/src/B.c") == Path("/src/b.c");
    tracker.track(Path("/src/B.c"), 9);
    // Whether names differing in case are one file is left to Path, so the expected count follows
    // its answer.
    QCOMPARE(tracker.trackers().size(), sameFile ? 3 : 4);
}

void tst_LineTracker::trackingAgainRestartsTheMapping()
{
    FileLineTracker tracker;
    tracker.track(Path("/src/a.c"), 10);
    tracker.changed(Path("/src/a.c"), 1, 5);
    QCOMPARE(tracker.currentLine(Path("/src/a.c"), 10), 15);
    // The number given here is a current one, so the earlier shift to 15 is dropped, not added to.
    tracker.track(Path("/src/a.c"), 10);
    QCOMPARE(tracker.currentLine(Path("/src/a.c"), 10), 10);
}

void tst_LineTracker::untrackedFilesAnswerMinusOne()
{
    FileLineTracker tracker;
    tracker.changed(Path("/src/never.c"), 1, 4);
    QVERIFY(tracker.trackers().isEmpty());
    QCOMPARE(tracker.currentLine(Path("/src/never.c"), 1), -1);
    tracker.track(Path("/src/a.c"), 10);
    QCOMPARE(tracker.currentLine(Path("/src/a.c"), 11), -1);
}

void tst_LineTracker::clearForgetsEverything()
{
    FileLineTracker tracker(nullptr, nullptr, true);
    tracker.track(Path("/src/a.c"), 10);
    tracker.changed(Path("/src/a.c"), 1, 1);
    LineTracker *child = tracker.tracker(Path("/src/a.c"));
    child->clear();
    QVERIFY(child->lines().empty());
    QVERIFY(child->edits().isEmpty());
    QCOMPARE(child->file().toString(), QStringLiteral("/src/a.c"));
    tracker.clear();
    QVERIFY(tracker.trackers().isEmpty());
    // A tracker merely queued with deleteLater() would still be found here, so the children have
    // to be gone at once.
    QVERIFY(tracker.findChildren<LineTracker *>().isEmpty());
}

QTEST_GUILESS_MAIN(tst_LineTracker)
#include "tst_linetracker.moc"
