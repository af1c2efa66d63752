/*
 * Composes a block of labelled lines that describes the product, the machine, the time, the
 * directories and, if it can be told, the age of the installation. The overload without arguments
 * reads the clock once and passes it on, and every time in the text is worked out from that one
 * moment.
 */
#include "crashreporter/systeminformation.h"

#include "foundation/directories.h"
#include "foundation/productinfo.h"
#include "foundation/systeminfo.h"
#include "platform/platformnames.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

// Each unit is kept until the next one reaches at least 2, and divisions round down: 119 gives
// "119 seconds", 120 "2 minutes", 7200 "2 hours", and 172800 "2 days". A negative age stays in
// seconds, such as "-5 seconds".
QString installationAgeText(qint64 seconds)
{
    if (seconds < 120)
        return QString::number(seconds) + QLatin1String(" seconds");
    const qint64 minutes = seconds / 60;
    if (minutes < 120)
        return QString::number(minutes) + QLatin1String(" minutes");
    const qint64 hours = minutes / 60;
    if (hours < 48)
        return QString::number(hours) + QLatin1String(" hours");
    return QString::number(hours / 24) + QLatin1String(" days");
}

QString composeSystemInformation(const QDateTime &now)
{
    const QDateTime utc = now.toUTC();
    QString text;
    text += QLatin1String("Product: ") + QString::fromLatin1(productFullName());
    text += QLatin1String("\nVersion: ") + QString::fromLatin1(productVersion());
    text += QLatin1String("\nBuild: ") + QString::fromLatin1(productBuildStamp()) + QLatin1Char('.')
            + QString::fromLatin1(productBuildNumber());
    text += QLatin1String("\nVariant: ") + Platform::platformName() + QLatin1Char(' ')
            + Platform::architectureName() + QLatin1Char(' ')
            + QString::fromLatin1(targetArchitectureName());
    text += QLatin1String("\nOperating System: ") + windowsVersionText() + QLatin1Char(' ')
            + processorArchitectureText();
    text += QLatin1String("\nTime: ") + utc.toString(timeFormat)
            + QLatin1String(" UTC\nLocal Time: ") + utc.toLocalTime().toString(timeFormat);
    text += QLatin1String("\nLocale: ") + QLocale::system().name();
    text += QLatin1String("\nRoot Directory: ") + QDir::toNativeSeparators(installDirectory());
    text += QLatin1String("\nUser Home Directory: ") + QDir::toNativeSeparators(homeDirectory());
    text += QLatin1String("\nUser Data Directory: ")
            + QDir::toNativeSeparators(localAppDataDirectory());
    // Ends the directory line, so the text closes with a line end whether or not the installation
    // lines follow.
    text += QLatin1Char('\n');

    // The file's modification time stands for the time of installation; when the file is absent,
    // both lines are left out.
    const QFileInfo installFile(installDirectory() + QLatin1String("/bin/IConf.xml"));
    if (installFile.exists()) {
        // Converted because toString prints the time in the object's own zone, while the label
        // says UTC.
        const QDateTime installed = installFile.lastModified().toUTC();
        text += QLatin1String("Installation Time: ") + installed.toString(timeFormat)
                + QLatin1String(" UTC\n");
        text += QLatin1String("Time Since Installation: ")
                + installationAgeText(installed.secsTo(utc)) + QLatin1Char('\n');
    }
    return text;
}

QString composeSystemInformation()
{
    return composeSystemInformation(QDateTime::currentDateTimeUtc());
}
