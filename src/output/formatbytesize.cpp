/*
 * Turns byte counts into short texts with integer arithmetic only, so decimals are cut off, not
 * rounded. formatMemorySize handles values from one mega unit up and leaves smaller ones to
 * formatByteSize.
 */
#include "output/formatbytesize.h"

#include "widgets/textformatting.h"

QString formatByteSize(unsigned value,
                       int mode,
                       const QString &unitWord,
                       const QString &unit,
                       bool spaceBeforeUnit,
                       bool plainBelowBase)
{
    Q_UNUSED(unitWord)
    QString prefix;
    quint64 base = 1024;
    switch (mode) {
    case 1:
        prefix = QStringLiteral("K");
        break;
    case 2:
        prefix = QStringLiteral("ki");
        break;
    default:
        prefix = QStringLiteral("k");
        base = 1000;
        break;
    }
    // The limit itself keeps the smaller prefix: 1000000 in mode 0 is still counted as 1000 k,
    // 1000001 as 1.0 M.
    if (value > base * base) {
        prefix = mode == 2 ? QStringLiteral("Mi") : QStringLiteral("M");
        base *= base;
    }
    // Never true once the base was squared, because the value is then above it.
    if (value < base && plainBelowBase) {
        if (value == 1)
            return QStringLiteral("1 byte");
        return QStringLiteral("%1 bytes").arg(value);
    }
    const quint64 whole = value / base;
    // The first decimal of the remainder: 1999 in mode 0 gives 1 and 999 * 10 / 1000 = 9, so 1.9.
    const quint64 tenth = (value % base) * 10 / base;
    const QString format
            = spaceBeforeUnit ? QStringLiteral("%1.%2 %3%4") : QStringLiteral("%1.%2%3%4");
    return format.arg(formatThousands(qint64(whole), false)).arg(tenth).arg(prefix, unit);
}

QString formatMemorySize(quint64 value, int mode, bool bytesForm)
{
    const quint64 unit = mode == 0 ? 1000000 : 1048576;
    // The cast loses nothing, as the value is below 1048576 at most.
    if (value < unit)
        return formatByteSize(unsigned(value),
                              mode,
                              QStringLiteral("bytes"),
                              QStringLiteral("B"),
                              true,
                              bytesForm);
    const QString prefix = mode == 2 ? QStringLiteral("Mi") : QStringLiteral("M");
    const quint64 whole = value / unit;
    const quint64 tenth = (value % unit) * 10 / unit;
    // A zero decimal is dropped: 1048576 in mode 0 leaves 48576 * 10 / 1000000 = 0 and reads "1
    // MB".
    if (tenth)
        return QStringLiteral("%1.%2 %3B")
                .arg(formatThousands(qint64(whole), false))
                .arg(tenth)
                .arg(prefix);
    return QStringLiteral("%1 %2B").arg(formatThousands(qint64(whole), false), prefix);
}
