#pragma once

#include <QDateTime>
#include <QString>

// The block of text that opens every mail of the crash reporter: product, build, machine,
// times, locale, directories and, when known, the age of the installation.
QString composeSystemInformation();

// The same block for the given moment; the clock is read by the caller so that the times
// and the installation age come from one reading.
QString composeSystemInformation(const QDateTime &now);

// The age of the installation in the largest unit that keeps the number meaningful:
// "N seconds", "N minutes", "N hours" or "N days".
QString installationAgeText(qint64 seconds);
