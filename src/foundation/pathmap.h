#pragma once

#include "foundation/path.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

// The map by which the debugger finds a program's source files on this machine: single files
// mapped to files (an empty target: known not to exist) and root directories mapped to root
// directories. A root is kept as its cleaned path split at '/', empty parts kept: a debug root
// in lower case, since debug names are compared without regard to case, a local root as written,
// since it names folders of this machine. A value type: copies are independent.
struct PathMap
{
    using RootMapping = QPair<QStringList, QStringList>;

    QMap<Path, Path> fileMappings;
    QList<RootMapping> rootMappings;

    // The form in which a debug root directory is kept and compared.
    static QStringList rootComponents(const Path &directory)
    {
        return directory.toLower().split(QLatin1Char('/'));
    }
    // The form in which a local root directory is kept: as written.
    static QStringList writtenComponents(const Path &directory)
    {
        return directory.toString().split(QLatin1Char('/'));
    }

    void clear()
    {
        fileMappings.clear();
        rootMappings.clear();
    }

    // Maps a debug file name to a local file (an empty one: not searched for again). With
    // recordRoots, the directories in front of the names' common tail become a root pair,
    // unless a pair for those debug directories is known already.
    void addMapping(const Path &from, const Path &to, bool recordRoots);
    // Whether the debug file name has a mapping; its local name goes to to.
    bool lookup(const Path &from, Path &to) const;
    // The path rewritten through the root pair whose whole debug root leads it (compared
    // without regard to case; the longest, the earlier pair on a tie): the local root, then the
    // rest of the path, both as written. Empty when no pair applies.
    QString mapThroughRoots(const Path &path) const;
    // The file mappings in key order as from, to, from, to, ... with '/' separators.
    QStringList toStringList() const;
    // Replaces everything by the pairs of the list (roots recorded); an odd last entry is
    // ignored.
    void setFromStringList(const QStringList &list);
};
