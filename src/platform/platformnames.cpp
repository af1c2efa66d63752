/*
 * Gives fixed words for the platform and the processor; the processor's word comes from uname's
 * machine field, which is lowercased and compared with known names.
 */
#include "platform/platformnames.h"

#include <sys/utsname.h>

namespace Platform {

QString platformName()
{
    return QStringLiteral("Linux");
}

QString architectureNameForMachine(const QString &machine)
{
    const QString m = machine.toLower();
    if (m == QLatin1String("x86_64") || m == QLatin1String("amd64"))
        return QStringLiteral("x64");
    if (m == QLatin1String("i386") || m == QLatin1String("i486") || m == QLatin1String("i586")
        || m == QLatin1String("i686") || m == QLatin1String("x86"))
        return QStringLiteral("x86");
    // The prefix takes in names such as armv7l and arm64; aarch64 does not begin with "arm" and
    // needs its own test.
    if (m == QLatin1String("aarch64") || m.startsWith(QLatin1String("arm")))
        return QStringLiteral("arm");
    if (m == QLatin1String("ia64"))
        return QStringLiteral("ia64");
    return QStringLiteral("unknown");
}

QString architectureName()
{
    utsname u{};
    if (uname(&u) != 0)
        return QStringLiteral("unknown");
    return architectureNameForMachine(QString::fromLocal8Bit(u.machine));
}

} // namespace Platform
