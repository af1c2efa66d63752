/*
 * Checks how a date is sorted into an age group relative to a given day, and how a date and time
 * is shown as text. Both table tests pass fixed dates and read the expected text from the row
 * through QTEST. The age rows sit on both sides of the group limits, so moving a limit by one day
 * makes a row fail.
 */
#include "foundation/datetext.h"
#include "testregistry.h"

#include <QTest>

class tst_DateText : public QObject
{
    Q_OBJECT

private slots:
    void ageGroups_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("group");
        // The Monday of this week is 13 April, and the week groups are counted back from it.
        const QDate wednesday(2020, 4, 15);
        QTest::newRow("tomorrow") << wednesday << QDate(2020, 4, 16) << "Future";
        QTest::newRow("today") << wednesday << wednesday << "Today";
        QTest::newRow("yesterday") << wednesday << QDate(2020, 4, 14) << "Yesterday";
        // The last seven days win over the week limit: 9 April is before Monday but only six days
        // back.
        QTest::newRow("six days") << wednesday << QDate(2020, 4, 9) << "Last Seven Days";
        QTest::newRow("seven days") << wednesday << QDate(2020, 4, 8) << "Last Week";
        QTest::newRow("six before Monday") << wednesday << QDate(2020, 4, 7) << "Last Week";
        // Each week group spans seven days: 7 April is six days before Monday and still last week,
        // 6 April is seven before and falls in the next group.
        QTest::newRow("seven before Monday") << wednesday << QDate(2020, 4, 6) << "Two Weeks Ago";
        QTest::newRow("13 before Monday") << wednesday << QDate(2020, 3, 31) << "Two Weeks Ago";
        QTest::newRow("14 before Monday") << wednesday << QDate(2020, 3, 30) << "Three Weeks Ago";
        QTest::newRow("20 before Monday") << wednesday << QDate(2020, 3, 24) << "Three Weeks Ago";
        // From 21 days before Monday the month decides, back to the first day of the previous
        // month.
        QTest::newRow("21 before Monday") << wednesday << QDate(2020, 3, 23) << "Last Month";
        QTest::newRow("first of last month") << wednesday << QDate(2020, 3, 1) << "Last Month";
        QTest::newRow("before last month") << wednesday << QDate(2020, 2, 29) << "Older";
        QTest::newRow("364 days") << wednesday << QDate(2019, 4, 17) << "Older";
        // A plain count of days sets this limit: 16 April 2019 is 365 days back because 29
        // February 2020 lies between.
        QTest::newRow("365 days") << wednesday << QDate(2019, 4, 16) << "Ancient";
        QTest::newRow("same week a year back") << wednesday << QDate(2019, 4, 10) << "Ancient";
        const QDate sunday(2020, 4, 19);
        // Monday is still 13 April here, so 12 April is one day before it. With weeks starting on
        // Sunday it would be seven days before and land in "Two Weeks Ago".
        QTest::newRow("Sunday: the week starts on Monday")
                << sunday << QDate(2020, 4, 12) << "Last Week";
        const QDate january(2021, 1, 20);
        QTest::newRow("last month across the year")
                << january << QDate(2020, 12, 1) << "Last Month";
        QTest::newRow("before that") << january << QDate(2020, 11, 30) << "Older";
    }
    void ageGroups()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, date);
        QTEST(dateAgeGroup(date, today), "group");
    }

    void ageGroupOfToday()
    {
        // Without a second argument the age is measured from the current date.
        QCOMPARE(dateAgeGroup(QDate::currentDate()), QStringLiteral("Today"));
    }

    void dateTimeTexts_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("afternoon")
                << QDateTime(QDate(2020, 3, 31), QTime(14, 5)) << "31/03/2020 14:05";
        // Seconds are dropped, not rounded: 03:04:59 shows as 03:04.
        QTest::newRow("padded") << QDateTime(QDate(2021, 1, 2), QTime(3, 4, 59))
                                << "02/01/2021 03:04";
        QTest::newRow("invalid") << QDateTime() << "(not available)";
    }
    void dateTimeTexts()
    {
        QFETCH(QDateTime, value);
        QTEST(dateTimeText(value), "text");
    }
};

QTEST_GUILESS_MAIN(tst_DateText)
#include "tst_datetext.moc"
