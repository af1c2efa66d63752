#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Names of the age group of a date relative to today, for history and recent-file lists:
// "Future", "Today", "Yesterday", "Last Seven Days", "Last Week", "Two Weeks Ago",
// "Three Weeks Ago", "Last Month", "Older" or "Ancient".
QString dateAgeGroup(const QDate &date);
QString dateAgeGroup(const QDate &date, const QDate &today);
// "dd/mm/yyyy hh:mm", or "(not available)" for an invalid value.
QString dateTimeText(const QDateTime &dateTime);
