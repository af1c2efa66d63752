/*
 * Sorts a date into an age group through a chain of tests from newest to oldest, and prints
 * date-times as plain numbers. The order of the tests matters: each relies on the earlier ones
 * having returned.
 */
#include "foundation/datetext.h"

QString dateAgeGroup(const QDate &date)
{
    return dateAgeGroup(date, QDate::currentDate());
}

QString dateAgeGroup(const QDate &date, const QDate &today)
{
    if (date > today)
        return QStringLiteral("Future");
    const qint64 daysAgo = date.daysTo(today);
    if (daysAgo == 0)
        return QStringLiteral("Today");
    if (daysAgo == 1)
        return QStringLiteral("Yesterday");
    if (daysAgo < 7)
        return QStringLiteral("Last Seven Days");
    // Dates a year or more back that share this week's number follow the same distance rules
    // as every other date.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // At least 1 here, as earlier days of this week have already returned above. With today
    // Wednesday the 15th, monday is the 13th and the 8th gives 5.
    const qint64 beforeMonday = date.daysTo(monday);
    if (beforeMonday <= 6)
        return QStringLiteral("Last Week");
    if (beforeMonday <= 13)
        return QStringLiteral("Two Weeks Ago");
    if (beforeMonday <= 20)
        return QStringLiteral("Three Weeks Ago");
    // Crosses the year correctly: for 15 January this is 1 December of the year before.
    const QDate previousMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
    if (date >= previousMonth)
        return QStringLiteral("Last Month");
    // 364 days back is still "Older", 365 is "Ancient", also across a leap day.
    if (daysAgo < 365)
        return QStringLiteral("Older");
    return QStringLiteral("Ancient");
}

QString dateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QStringLiteral("(not available)");
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // The width 2 is a minimum, so the year prints in full: 05/03/2024 09:07.
    return QString::asprintf("%02d/%02d/%02d %02d:%02d",
                             date.day(),
                             date.month(),
                             date.year(),
                             time.hour(),
                             time.minute());
}
