#pragma once

#include <QLatin1Char>
#include <QString>
#include <QStringList>

// Names and property keys that the project model's sources share.
namespace ProjectNames {

// The configuration every other one falls back on.
inline const QString commonName = QStringLiteral("Common");
inline const QString nameKey = QStringLiteral("Name");
inline const QString fileNameKey = QStringLiteral("file_name");
inline const QString inheritedKey = QStringLiteral("inherited_configurations");

// The items of a ';'-separated list, without empty ones.
inline QStringList splitList(const QString &list)
{
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace ProjectNames
