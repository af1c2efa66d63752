#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text utilities that go with the project queries.

// Where a tool's message names a place: "path:line:column: text". The path is the first
// word that looks like a path (absolute, "./", or a drive letter and a separator), else the
// text's start, up to the next ':' that is not the drive letter's; line and column are -1 when
// absent. position is the index just behind what was read; -1, with an empty path, when the
// text has no ':' after the path's start.
struct FileLocation
{
    QString path;
    int line = -1;
    int column = -1;
    int position = -1;
};
FileLocation parseFileLocation(const QByteArray &text);

// "$(name)" or "$(name)/relative" when the directory lies at or below the value of that global
// or system macro; false otherwise.
bool macroRelativeDirectory(const QString &macroName, const QString &directory, QString &out);

// Drops every entry equal to the one after it, so that a sorted list keeps one of each.
void removeAdjacentDuplicates(QStringList &list);
