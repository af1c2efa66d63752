#pragma once

#include <QString>
#include <QStringList>

// The one text form of string lists in property values, user settings and define lists:
// items joined by ";", with ";" and "\" inside an item escaped by a backslash.
QString encodeStringList(const QStringList &list);
QStringList decodeStringList(const QString &text, bool keepEmpty = false);
