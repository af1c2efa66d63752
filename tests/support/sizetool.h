#pragma once

// What binutils' `size -A` says of a built program, for the tests that check the memory
// usage summary against it.
#include "testdeadlines.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>

// The bytes of the allocated sections of the file (those with an address), and the listing;
// -1 when size could not read it.
inline qint64 allocatedSectionBytes(const QString &file, QString *listing)
{
    QProcess size;
    size.start(QStringLiteral("size"), {QStringLiteral("-A"), file});
    if (!size.waitForFinished(childDeadlineMs) || size.exitCode() != 0)
        return -1;
    *listing = QString::fromLocal8Bit(size.readAllStandardOutput());
    qint64 total = 0;
    const QRegularExpression row(QStringLiteral("^(\\.\\S+)\\s+(\\d+)\\s+(\\d+)\\s*$"),
                                 QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(*listing); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(3).toLongLong() != 0)
            total += match.captured(2).toLongLong();
    }
    return total;
}
