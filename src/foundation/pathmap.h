#pragma once

#include "foundation/path.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

// The map by which the debugger finds a program's source files on this machine: single files
// mapped to files (an empty target: known not to exist) and root directories mapped to root
// directories. A root is kept as its lower-case cleaned path split at '/', empty parts kept.
// A value type: copies are independent.
struct PathMap
{
    using RootMapping = QPair<QStringList, QStringList>;

    QMap<Path, Path> fileMappings;
    QList<RootMapping> rootMappings;

    // The form in which a root directory is kept and compared.
    static QStringList rootComponents(const Path &directory)
    {
        return directory.toLower().split(QLatin1Char('/'));
    }

    void clear()
    {
        fileMappings.clear();
        rootMappings.clear();
    }
};
