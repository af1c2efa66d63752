#include "packages/packagesystempackagelist.h"

#include "foundation/contract.h"

#include <QByteArray>

#include <algorithm>

namespace {

// Titles are ordered by their 8-bit forms with letter case ignored.
int compareTitles(const QByteArray &a, const QByteArray &b)
{
    return qstricmp(a.constData(), b.constData());
}

bool nameLess(const PackageSystemPackageInfo *record, const QString &name)
{
    return record->name < name;
}

} // namespace

PackageSystemPackageList::PackageSystemPackageList() = default;

PackageSystemPackageList::~PackageSystemPackageList()
{
    clear();
}

PackageSystemPackageInfo *PackageSystemPackageList::findPackage(const QString &name) const
{
    const auto it = std::lower_bound(m_byName.cbegin(), m_byName.cend(), name, nameLess);
    return it != m_byName.cend() && (*it)->name == name ? *it : nullptr;
}

PackageSystemPackageInfo *
PackageSystemPackageList::add(std::unique_ptr<PackageSystemPackageInfo> record)
{
    if (!AMBREL_EXPECT(record, "a package record"))
        return nullptr;
    if (PackageSystemPackageInfo *known = findPackage(record->name)) {
        AMBREL_EXPECT(!known, "a package name not yet in the list");
        return known;
    }
    PackageSystemPackageInfo *added = record.release();
    const auto byName = std::lower_bound(m_byName.begin(), m_byName.end(), added->name, nameLess);
    m_byName.insert(byName, added);

    const QByteArray title = added->title.toLocal8Bit();
    const auto key = std::lower_bound(
            m_titleKeys.cbegin(),
            m_titleKeys.cend(),
            title,
            [](const QByteArray &a, const QByteArray &b) { return compareTitles(a, b) < 0; });
    const int position = int(key - m_titleKeys.cbegin());
    // Every record of the run whose titles equal this one without regard to case is looked
    // at, not only the first: an exact twin may follow a record that differs in case alone.
    for (int i = position; i < m_byTitle.size(); ++i) {
        if (compareTitles(m_titleKeys.at(i), title) != 0)
            break;
        if (m_byTitle.at(i)->title == added->title) {
            m_byTitle.at(i)->uniqueTitle = false;
            added->uniqueTitle = false;
        }
    }
    m_byTitle.insert(position, added);
    m_titleKeys.insert(position, title);
    return added;
}

void PackageSystemPackageList::clear()
{
    const QVector<PackageSystemPackageInfo *> records = m_byName;
    m_byName.clear();
    m_byTitle.clear();
    m_titleKeys.clear();
    qDeleteAll(records);
}

QList<PackageSystemPackageInfo *> PackageSystemPackageList::missingPackages() const
{
    PackageInfoSet missing;
    for (const PackageSystemPackageInfo *record : m_byName) {
        if (record->installedVersion.isNull())
            continue;
        for (PackageSystemPackageInfo *dependency : record->dependencies) {
            if (dependency->installedVersion.isNull())
                missing.insert(dependency->name, dependency);
        }
    }
    return missing.values();
}
