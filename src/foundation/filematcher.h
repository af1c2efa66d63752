#pragma once

#include "foundation/matchiterator.h"

// Completes a typed path from the file system: the entries of the typed directory whose names
// begin like the typed name. Mode 1 lists directories only; modes 0 and 2 list directories
// and files.
class FileMatcher : public MatchIterator
{
public:
    explicit FileMatcher(int mode);

    // For a path ending in '/' (or '\') the entries of that directory, otherwise the entries
    // of the path's directory whose names start with the path's base name (up to its first
    // '.'); each shown as the directory's canonical path, '/' and the entry's name. A
    // directory that does not exist gives nothing.
    QList<MatchData> matches(const QString &pattern) override;

    int mode() const { return m_mode; }

private:
    int m_mode;
};
