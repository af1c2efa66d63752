#pragma once

#include "packages/packageversion.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class PackageSystemPackageInfo;

// A set of package records ordered by name (plain text order), holding no name twice. The
// records belong to the package list; a set only refers to them.
using PackageInfoSet = QMap<QString, PackageSystemPackageInfo *>;

// The record of one package the environment knows: installed, offered by the package server,
// or both. Made and filled by the description reader (PackageSystemPackageList::readPackages)
// and owned by the package list; links to other records of the same list come in pairs
// (dependencies and dependents, replaces and replacedBy).
class PackageSystemPackageInfo
{
public:
    enum Type { Cpu = 0, Board = 1, Library = 2, Core = 3, Staging = 4, Other = 5 };
    // How the package manager's list filters rows: not installed, installed, or installed with
    // a newer version available.
    enum PackageStatus { NotInstalled = 0, Installed = 1, UpdateAvailable = 2 };

    // "cpu", "board", "library", "core", "staging" or "other"; "other" for any other number.
    static QString typeName(int type);
    // The type of a type name, compared exactly; -1 for a name that is none.
    static int typeFromName(const QString &name);

    // The installation directory as stored, or "$(PackagesDir)" when that is empty; macros are
    // not expanded.
    QString installationDirectoryText() const;
    // Adds every record reachable through dependencies (dependents), depth first, that the set
    // does not hold yet; a record the set already holds is not followed further. The record
    // itself comes in only through a cycle.
    void collectDependencies(PackageInfoSet &set) const;
    void collectDependents(PackageInfoSet &set) const;

    // Not installed, installed, or installed below the latest version.
    PackageStatus status() const;
    // "Not Installed", "Installed" or "Update Available".
    static QString statusText(int status);
    // "CPU Support Package", "Board Support Package" ... "Package" for any other type.
    static QString typeText(int type);
    // A package something else replaces.
    bool isLegacy() const { return !replacedBy.isEmpty(); }
    // The vendor group the package manager shows the package under.
    QString groupName() const;
    // Whether one search word hits the package (title, name, keywords, notes, makers,
    // documents, or "legacy" for a legacy package).
    bool matches(const QString &word) const;
    // The installed files (relative names, in name order) whose contents differ from what the
    // installation recorded; descriptions and names that would lead out of the installation
    // directory are not looked at.
    QStringList modifiedFiles() const;

    QString name;
    QString fileName;
    bool isArchive = false;
    QString installationDirectory;
    QString title;
    QString description;
    QString companyName;
    QString cpuManufacturer;
    QString cpuName;
    QString cpuFamily;
    QString boardManufacturer;
    QString boardName;
    QString badge;
    QString releaseNotes;
    QString author;
    QStringList keywords;
    QStringList trademarks;
    QMap<QString, QString> documentationGroups;
    QList<QPair<QString, QString>> documents;
    QMap<QString, QString> releaseNotesByVersion;
    int type = Cpu;
    PackageVersion installedVersion;
    PackageVersion availableVersion;
    PackageVersionRange supportedReleases;
    PackageInfoSet dependencies;
    PackageInfoSet dependents;
    PackageInfoSet replaces;
    PackageInfoSet replacedBy;
    PackageInfoSet uninstalls;
    bool uniqueTitle = true;
    QMap<QString, quint32> installedFiles;
    QString md5;
    // The archive's SHA-256 in hexadecimal, where the package list offers one.
    QString sha256;
};
