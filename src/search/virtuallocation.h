#pragma once

#include <QString>

// A place of the open dialogs: a directory of the file system or a virtual list (the
// directory macros, the drives, the open or recent files, the solution's files...), named by
// its kind and, for directory places, its directory. A small value, copied freely.
struct VirtualLocation
{
    // The kinds; quick open's place commands are indexed by them.
    enum Kind {
        Macros = 0,
        Computer = 1,
        OpenFiles = 2,
        RecentFiles = 3,
        RecentPlaces = 4,
        RecentProjects = 5,
        ProjectFiles = 6,
        SolutionFiles = 7,
        ProjectFolder = 8,
        SolutionFolder = 9,
        AmbrelFolder = 10,
        Home = 11,
        Desktop = 12,
        Documents = 13,
        Packages = 14,
        Samples = 15,
        Projects = 16,
        Directory = 17,
        NoPlace = 18,
        KindCount = 19
    };

    // No place.
    VirtualLocation() = default;
    // The place of a kind, with the directory the places service gives that kind.
    explicit VirtualLocation(int kind);
    // The place of a directory, with the kind the places service gives it (Directory for a
    // directory that is no special folder).
    static VirtualLocation fromDirectory(const QString &directory);
    // Exactly this kind and directory.
    VirtualLocation(int kind, const QString &directory)
        : kind(kind)
        , directory(directory)
    {}

    // "Macros", "Computer", ... by kind; the directory's own name for Directory; empty for no
    // place and "???" for an unknown kind.
    QString label() const;
    QString displayName() const { return label(); }
    // Kinds above SolutionFiles are directories.
    bool isDirectoryPlace() const { return kind > SolutionFiles && kind < NoPlace; }
    // The same kind and the same canonical directory (a directory that does not exist has an
    // empty canonical path).
    bool isSamePlace(const VirtualLocation &other) const;

    int kind = NoPlace;
    // Empty for the list places and no place.
    QString directory;
};
