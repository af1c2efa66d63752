/*
 * Reads and writes named user settings through the global environmentSettings, which may be null:
 * text then falls back to the caller's default, setFlag does nothing, and flag, built on text,
 * reads back the Yes or No that setFlag stores.
 */
#include "packages/packageoptions.h"

#include "properties/environmentsettings.h"

#include <QLatin1String>

namespace PackageOptions {

const char grouping[] = "Package Options/Package List Grouping";
const char verifyDownloads[] = "Package Options/Verify Downloaded Packages";
const char checkPrompt[] = "Package Options/Check For Packages Prompt";

QString text(const char *option, const QString &defaultText)
{
    const QString value = environmentSettings
                                  ? environmentSettings->userSetting(QLatin1String(option))
                                  : QString();
    // A setting stored as empty text counts as not set.
    return value.isEmpty() ? defaultText : value;
}

bool flag(const char *option, bool defaultValue)
{
    // The empty default lets an unset option be told from one that is set.
    const QString value = text(option, QString()).trimmed().toLower();
    if (value.isEmpty())
        return defaultValue;
    return value == QLatin1String("yes") || value == QLatin1String("true")
           || value == QLatin1String("1");
}

void setFlag(const char *option, bool on)
{
    if (environmentSettings)
        environmentSettings->setUserSetting(QLatin1String(option),
                                            on ? QStringLiteral("Yes") : QStringLiteral("No"));
}

} // namespace PackageOptions
