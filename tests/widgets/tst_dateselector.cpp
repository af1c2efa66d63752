/*
 * Checks the month arithmetic behind a date picker and the picker's reaction to stepping,
 * held-down scrolling and the mouse. The shown month is held as the first day of that month, and
 * the comparisons rely on it. Scrolling is driven by three pieces of shared state: a flag that it
 * is running, a direction, and a timer that repeats the step. The mouse case needs the widget
 * exposed at a fixed size, because it computes click positions from the cell grid.
 */
#include "testregistry.h"
#include "widgets/dateselector.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestDateSelector : public QObject
{
    Q_OBJECT

private slots:
    void monthsLaterTable_data();
    void monthsLaterTable();
    void stepsAcrossYearEnds();
    void scrollingStepsUntilStopped();
    void clickingADaySelectsIt();
};

void TestDateSelector::monthsLaterTable_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("count");
    QTest::addColumn<QDate>("expected");
    // The day is dropped before counting, so 31 January plus one month is 1 February rather than a
    // date clipped to the end of February or spilled into March.
    QTest::newRow("end of january") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 1);
    QTest::newRow("over short february") << QDate(2023, 2, 15) << 2 << QDate(2023, 4, 1);
    QTest::newRow("leap february") << QDate(2024, 2, 29) << 1 << QDate(2024, 3, 1);
    QTest::newRow("a year") << QDate(2023, 7, 19) << 12 << QDate(2024, 7, 1);
    QTest::newRow("a leap year") << QDate(2024, 2, 10) << 12 << QDate(2025, 2, 1);
    QTest::newRow("zero") << QDate(2023, 5, 31) << 0 << QDate(2023, 5, 1);
    // A count below zero is treated like zero: the result is the first of the same month, not an
    // earlier month.
    QTest::newRow("negative") << QDate(2023, 5, 31) << -3 << QDate(2023, 5, 1);
    QTest::newRow("december") << QDate(1999, 12, 31) << 1 << QDate(2000, 1, 1);
}

void TestDateSelector::monthsLaterTable()
{
    QFETCH(QDate, date);
    QFETCH(int, count);
    QFETCH(QDate, expected);
    QCOMPARE(monthsLater(date, count), expected);
}

void TestDateSelector::stepsAcrossYearEnds()
{
    DateSelector selector(nullptr, QDate(2024, 1, 17));
    QCOMPARE(selector.shownMonth, QDate(2024, 1, 1));
    selector.previousMonth();
    QCOMPARE(selector.shownMonth, QDate(2023, 12, 1));
    selector.nextMonth();
    selector.nextMonth();
    QCOMPARE(selector.shownMonth, QDate(2024, 2, 1));
}

void TestDateSelector::scrollingStepsUntilStopped()
{
    DateSelector selector(nullptr, QDate(2024, 6, 5));
    selector.scrolling = true;
    // Direction 1 steps forward; 0 steps back, as the change further down shows.
    selector.scrollDirection = 1;
    // The call steps once immediately, from June to July, and leaves the timer running for the
    // next step 100 ms later.
    selector.scroll();
    QCOMPARE(selector.shownMonth, QDate(2024, 7, 1));
    QVERIFY(selector.scrollTimer->isActive());
    QCOMPARE(selector.scrollTimer->interval(), 100);
    QTRY_COMPARE(selector.shownMonth, QDate(2024, 8, 1));

    // The direction is read anew at each step, so changing it while the timer runs turns August
    // back to July.
    selector.scrollDirection = 0;
    QTRY_COMPARE(selector.shownMonth, QDate(2024, 7, 1));

    selector.scrolling = false;
    const QDate shown = selector.shownMonth;
    // With the flag cleared, scroll() stops the timer and leaves the month alone, which is how a
    // running repeat ends.
    selector.scroll();
    QVERIFY(!selector.scrollTimer->isActive());
    QCOMPARE(selector.shownMonth, shown);
}

void TestDateSelector::clickingADaySelectsIt()
{
    DateSelector selector(nullptr, QDate(2024, 4, 10));
    selector.resize(280, 240);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QSignalSpy spy(&selector, &DateSelector::dateSelected);
    // April 2024 starts on a Monday, so the first day cell of the grid is 1 April.
    const int cellHeight = selector.fontMetrics().height() + 4;
    // The first of seven columns is 280 / 7 = 40 wide, so x is 20. Two rows lie above the days, so
    // y is the middle of the third row.
    QTest::mouseClick(
            &selector, Qt::LeftButton, {}, QPoint(280 / 7 / 2, cellHeight * 2 + cellHeight / 2));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(selector.selectedDate(), QDate(2024, 4, 1));

    // A press near the top right corner steps to May at once and starts scrolling; the release has
    // to end it, or the months would run on.
    QTest::mousePress(&selector, Qt::LeftButton, {}, QPoint(275, 3));
    QCOMPARE(selector.shownMonth, QDate(2024, 5, 1));
    QVERIFY(selector.scrolling);
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, QPoint(275, 3));
    QVERIFY(!selector.scrolling);
}

QTEST_MAIN(TestDateSelector)
#include "tst_dateselector.moc"
