#pragma once

#include <QString>

class ProjectElement;
class QLocale;
class QTime;

// What the status bar's target device and time fields show, apart from the widgets.
namespace StatusFields {

// The target device of the project in the configuration (its "arm_target_device_name"
// property, the configuration's own before the common one); empty without a project or a
// device.
QString targetDeviceName(ProjectElement *project, const QString &configuration);

// The time field's text: the time in the locale's short form, to the minute.
QString timeText(const QTime &time, const QLocale &locale);
// How long after the time the next whole minute begins, in milliseconds; never 0.
int msecsToNextMinute(const QTime &time);

} // namespace StatusFields
