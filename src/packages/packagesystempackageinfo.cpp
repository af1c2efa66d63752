#include "packages/packagesystempackageinfo.h"

#include <QVector>

namespace {

const char *const typeNames[] = {"cpu", "board", "library", "core", "staging", "other"};

// The walk of both closures. It keeps its own stack, so that a long chain of packages in a
// downloaded list cannot exhaust the call stack; the set it gives is the one a recursive
// depth-first walk gives.
void collectClosure(const PackageSystemPackageInfo &start,
                    PackageInfoSet PackageSystemPackageInfo::*links,
                    PackageInfoSet &set)
{
    QVector<const PackageSystemPackageInfo *> pending{&start};
    while (!pending.isEmpty()) {
        const PackageSystemPackageInfo *record = pending.takeLast();
        const PackageInfoSet &linked = record->*links;
        // Pushed in reverse, so that the first link in name order is walked first.
        for (auto it = linked.constEnd(); it != linked.constBegin();) {
            --it;
            if (set.contains(it.key()))
                continue;
            set.insert(it.key(), it.value());
            pending.append(it.value());
        }
    }
}

} // namespace

QString PackageSystemPackageInfo::typeName(int type)
{
    return QString::fromLatin1(type >= Cpu && type <= Other ? typeNames[type] : "other");
}

int PackageSystemPackageInfo::typeFromName(const QString &name)
{
    for (int type = Cpu; type <= Other; ++type) {
        if (name == QLatin1String(typeNames[type]))
            return type;
    }
    return -1;
}

QString PackageSystemPackageInfo::installationDirectoryText() const
{
    return installationDirectory.isEmpty() ? QStringLiteral("$(PackagesDir)")
                                           : installationDirectory;
}

void PackageSystemPackageInfo::collectDependencies(PackageInfoSet &set) const
{
    collectClosure(*this, &PackageSystemPackageInfo::dependencies, set);
}

void PackageSystemPackageInfo::collectDependents(PackageInfoSet &set) const
{
    collectClosure(*this, &PackageSystemPackageInfo::dependents, set);
}
