#pragma once

#include <QStringList>

class LoadFileSections;

// Appends the dump lines of one section: per line an alternating background escape
// ("\033[45m" first, then "\033[47m"), the address in upper-case hexadecimal padded to
// addressDigits, ":" and " XX" per byte.
void hexDumpLines(const uchar *data,
                  quint32 address,
                  quint32 size,
                  int bytesPerLine,
                  int addressDigits,
                  QStringList &lines);

// Appends the lines of every section in order: a heading when the name changes, the dump
// lines and a separator line.
void formatSections(const LoadFileSections &sections,
                    int bytesPerLine,
                    int addressDigits,
                    QStringList &lines);
