#pragma once

#include <QString>

// The backup generations kept beside a file that a save is about to replace: generation 1 is
// the file name followed by ".bak" and is the newest; generation k (2 and up) is the file name
// followed by ".bak." and k.
namespace FileBackups {

// How many generations are kept: 1 unless set otherwise; 0 keeps none. Shared by every editor.
int generations();
void setGenerations(int count);

QString fileName(const QString &path, int generation);

// Before a save replaces the file: drops the oldest generation, moves each other one up by one
// and makes the file's present content generation 1. The file itself stays in place, so that
// a save that fails afterwards still leaves it under its own name; generation 1 is a second
// name of the same file where the file system allows it (costing no copy, however large the
// file), else a copy. Nothing happens for a file that does not exist. False, with a reason,
// when generation 1 could not be made.
bool rotate(const QString &path, QString *error);

} // namespace FileBackups
