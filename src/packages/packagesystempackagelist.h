#pragma once

#include "packages/packagesystempackageinfo.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <map>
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

    // The records in name order, and in title order (records of titles equal without regard
    // to case in the reverse order of their adding). Valid until the next add() or clear().
    const QVector<PackageSystemPackageInfo *> &byName() const;
    const QVector<PackageSystemPackageInfo *> &byTitle() const;
    int count() const { return int(m_names.size()); }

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
    // Titles compare by their 8-bit forms with letter case ignored.
    struct TitleLess
    {
        bool operator()(const QByteArray &a, const QByteArray &b) const;
    };

    // Both orders are kept in trees, so that a list of many thousand packages is built in
    // n log n whatever order its names come in; the sequences are made from them on demand.
    std::map<QString, PackageSystemPackageInfo *> m_names;
    std::multimap<QByteArray, PackageSystemPackageInfo *, TitleLess> m_titles;
    // The first record of each exact title, which its later twins make not unique.
    QHash<QString, PackageSystemPackageInfo *> m_firstOfTitle;
    mutable QVector<PackageSystemPackageInfo *> m_byName;
    mutable QVector<PackageSystemPackageInfo *> m_byTitle;
    mutable bool m_sequencesCurrent = true;
};
