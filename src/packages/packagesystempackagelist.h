#pragma once

#include "packages/packagesystempackageinfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class QDomDocument;

// The package service's records: owned here, kept sorted by name for lookups and with a
// second index sorted by title (letter case ignored). A record lives until clear().
class PackageSystemPackageList
{
public:
    PackageSystemPackageList();
    ~PackageSystemPackageList();
    PackageSystemPackageList(const PackageSystemPackageList &) = delete;
    PackageSystemPackageList &operator=(const PackageSystemPackageList &) = delete;

    // The record whose name is exactly this text (letter case counts), or null.
    PackageSystemPackageInfo *findPackage(const QString &name) const;
    // Takes the record into both sequences; a record of the same name must not be known yet.
    // Settles uniqueTitle for it and for every record whose title is exactly the same.
    PackageSystemPackageInfo *add(std::unique_ptr<PackageSystemPackageInfo> record);
    // Deletes every record.
    void clear();

    const QVector<PackageSystemPackageInfo *> &byName() const { return m_byName; }
    const QVector<PackageSystemPackageInfo *> &byTitle() const { return m_byTitle; }
    int count() const { return m_byName.size(); }

    // The records that an installed record depends on and that are not installed themselves,
    // ordered by name, each once.
    QList<PackageSystemPackageInfo *> missingPackages() const;

    // Reads every "package" element of the document into records and links them (see
    // packagereader.cpp); returns the record of the last element taken, or null.
    // installed: the elements describe installed packages (else the server's offer);
    // checkCompatibility: skip elements for another product family or for releases that
    // exclude this one; readContents: let the contents reader walk each element's body.
    PackageSystemPackageInfo *readPackages(const QDomDocument &document,
                                           bool installed,
                                           bool checkCompatibility,
                                           bool readContents);

private:
    QVector<PackageSystemPackageInfo *> m_byName;
    QVector<PackageSystemPackageInfo *> m_byTitle;
    // The 8-bit form of each title in m_byTitle, at the same place: the sort key.
    QVector<QByteArray> m_titleKeys;
};
