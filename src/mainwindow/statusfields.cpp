#include "mainwindow/statusfields.h"

#include "projects/projectelement.h"
#include "projects/projectsystem.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace StatusFields {

QString targetDeviceName(ProjectElement *project, const QString &configuration)
{
    const QString name = QStringLiteral("arm_target_device_name");
    ProjectSystem *system = ProjectSystem::instance();
    if (!project || !system)
        return QString();
    if (const PropertyClass *propertyClass = system->findPropertyClass(name))
        return system->propertyValue(project, propertyClass, configuration);
    // The device selection writes the property without a class: the configuration's own value
    // wins over the common one.
    QString value;
    if (!project->findProperty(configuration, name, value))
        project->findProperty(QStringLiteral("Common"), name, value);
    return value;
}

QString timeText(const QTime &time, const QLocale &locale)
{
    // The field changes once a minute: seconds it showed would stand still.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(QStringLiteral("[:.]?s+")));
    return locale.toString(time, format.trimmed());
}

int msecsToNextMinute(const QTime &time)
{
    const int intoMinute = time.second() * 1000 + time.msec();
    return 60000 - intoMinute;
}

} // namespace StatusFields
