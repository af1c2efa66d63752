#pragma once

// What quick open needs of the project explorer's places, reached through
// Service<VirtualPlaces> (foundation/service.h). The explorer registers its own when it is
// made: it knows the active project, the open editors and the recent files. Without it the
// default serves the places that need none of those: the directory macros, the computer's
// drives, the solution's files, the special folders (home, desktop, documents, the
// installation, packages, samples and projects folders) and any directory.

#include "foundation/matchiterator.h"

#include <QByteArray>
#include <QMap>

class QWidget;
struct VirtualLocation;

class VirtualPlaces
{
public:
    virtual ~VirtualPlaces();

    // The directory of a place of that kind; empty for the list places, and for the directory
    // places whose folder is not known.
    virtual QString directoryOfKind(int kind) const;
    // The kind of the place a directory is: a special folder's kind, else Directory.
    virtual int kindOfDirectory(const QString &directory) const;
    // The entries listed at a place, in the order they are shown. Each entry's text is what
    // its row shows and its name the full path (for a macro: the macro's folder).
    virtual QList<MatchData> entries(const VirtualLocation &location) const;
    // Runs the full open dialog, modally, at the solution's files.
    virtual void runOpenDialog(QWidget *parent) { Q_UNUSED(parent) }
};

// A mounted volume as the computer's place sees it.
struct ComputerVolume
{
    QString rootPath;
    QByteArray fileSystemType;
};

// The entries of the computer's place: the root folder first, then the mounted volumes a user
// keeps files on (those at or below /media, /run/media and /mnt), by path, each shown as its
// path with the picture of its kind of drive (network, optical, removable or fixed). The
// system's own mounts (/proc, /sys, /run, /dev, ...) are left out; a path mounted twice is
// listed once.
QList<MatchData> computerPlaceEntries(const QList<ComputerVolume> &volumes);

// The entries of a directory's listing as the places show them: the parent ("..") and every
// entry that is not hidden, folders first (with the folder picture), then by name; each named
// by its absolute path. A root folder is always listed.
QList<MatchData> directoryPlaceEntries(const QString &directory);

// Appends the macros of a table whose names end in "dir" and whose values are existing
// folders, shown as "$(name)" in the table's order.
void appendFolderMacros(QList<MatchData> &entries, const QMap<QString, QString> &table);
