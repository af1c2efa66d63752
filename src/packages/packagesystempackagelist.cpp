/*
 * Keeps the records in two trees, one ordered by name and one by title, and derives two plain
 * vectors from them. The name tree holds the owning pointers, while the title tree, the
 * first-of-title hash and the vectors point at the same records. add() updates the trees and marks
 * the vectors stale, and byName() rebuilds both at the next request.
 */
#include "packages/packagesystempackagelist.h"

#include "foundation/contract.h"

#include <QByteArray>

bool PackageSystemPackageList::TitleLess::operator()(const QByteArray &a, const QByteArray &b) const
{
    return qstricmp(a.constData(), b.constData()) < 0;
}

PackageSystemPackageList::PackageSystemPackageList() = default;

PackageSystemPackageList::~PackageSystemPackageList()
{
    clear();
}

PackageSystemPackageInfo *PackageSystemPackageList::findPackage(const QString &name) const
{
    const auto it = m_names.find(name);
    return it != m_names.cend() ? it->second : nullptr;
}

PackageSystemPackageInfo *
PackageSystemPackageList::add(std::unique_ptr<PackageSystemPackageInfo> record)
{
    if (!AMBREL_EXPECT(record, "a package record"))
        return nullptr;
    // For a known name the caller gets the earlier record back, and the new one is destroyed on
    // return because the unique_ptr still holds it.
    if (PackageSystemPackageInfo *known = findPackage(record->name)) {
        AMBREL_EXPECT(!known, "a package name not yet in the list");
        return known;
    }
    // From here the raw pointer in m_names is the owner, and clear() deletes it.
    PackageSystemPackageInfo *added = record.release();
    m_names.emplace(added->name, added);

    // Before the first record whose title is not less than this one's.
    const QByteArray title = added->title.toLocal8Bit();
    // With "Zip" in the tree, lower_bound for "zip" finds it and the new record goes in front. A
    // plain emplace would put it behind.
    m_titles.emplace_hint(m_titles.lower_bound(title), title, added);

    // The hash keeps just the first record of a title, so a third twin clears that one's flag
    // again without effect. A record without a twin keeps the flag it came with.
    const auto twin = m_firstOfTitle.constFind(added->title);
    if (twin != m_firstOfTitle.cend()) {
        twin.value()->uniqueTitle = false;
        added->uniqueTitle = false;
    } else {
        m_firstOfTitle.insert(added->title, added);
    }
    m_sequencesCurrent = false;
    return added;
}

void PackageSystemPackageList::clear()
{
    std::map<QString, PackageSystemPackageInfo *> records;
    // The records are moved aside first, so that no index still points at a record while it is
    // being deleted.
    records.swap(m_names);
    m_titles.clear();
    m_firstOfTitle.clear();
    m_byName.clear();
    m_byTitle.clear();
    m_sequencesCurrent = true;
    for (const auto &entry : records)
        delete entry.second;
}

const QVector<PackageSystemPackageInfo *> &PackageSystemPackageList::byName() const
{
    if (!m_sequencesCurrent) {
        m_byName.clear();
        m_byName.reserve(int(m_names.size()));
        for (const auto &entry : m_names)
            m_byName.append(entry.second);
        m_byTitle.clear();
        m_byTitle.reserve(int(m_titles.size()));
        for (const auto &entry : m_titles)
            m_byTitle.append(entry.second);
        m_sequencesCurrent = true;
    }
    return m_byName;
}

const QVector<PackageSystemPackageInfo *> &PackageSystemPackageList::byTitle() const
{
    // Called for its side effect: it refreshes both vectors when they are stale.
    byName();
    return m_byTitle;
}

QList<PackageSystemPackageInfo *> PackageSystemPackageList::missingPackages() const
{
    PackageInfoSet missing;
    for (const auto &entry : m_names) {
        const PackageSystemPackageInfo *record = entry.second;
        // Dependencies are followed one step only: if installed A needs missing B and B needs
        // missing C, just B is reported.
        if (record->installedVersion.isNull())
            continue;
        for (PackageSystemPackageInfo *dependency : record->dependencies) {
            if (dependency->installedVersion.isNull())
                missing.insert(dependency->name, dependency);
        }
    }
    return missing.values();
}
