/*
 * Answers questions about one package record: its type and status as values and as texts, its
 * vendor group, whether a search word hits it, and which records it depends on or is needed by.
 * The results are worked out from the record's fields on each call and nothing is cached, so they
 * follow changes to the fields at once. Both closures share one walk, which differs only in the
 * link set it follows.
 */
#include "packages/packagesystempackageinfo.h"

#include <QVector>

namespace {

// Indexed by the Type values, so the order must follow the enum: typeNames[1] is "board", and
// Board is 1. A new type needs its name at the matching place.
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
            // Entered when pushed, not when taken, so no record is pushed twice and cycles end.
            // With A needing B and B needing A, a walk from A adds B, then A, then finds B present
            // and stops.
            set.insert(it.key(), it.value());
            pending.append(it.value());
        }
    }
}

} // namespace

QString PackageSystemPackageInfo::typeName(int type)
{
    // The range check also takes the -1 that typeFromName() gives for an unknown name, which comes
    // out as "other".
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

PackageSystemPackageInfo::PackageStatus PackageSystemPackageInfo::status() const
{
    if (installedVersion.isNull())
        return NotInstalled;
    // A package the server doesn't offer has no available version and counts as Installed, as does
    // one whose installed version is newer than the offered one.
    if (!availableVersion.isNull() && installedVersion < availableVersion)
        return UpdateAvailable;
    return Installed;
}

QString PackageSystemPackageInfo::statusText(int status)
{
    switch (status) {
    case NotInstalled:
        return QStringLiteral("Not Installed");
    case Installed:
        return QStringLiteral("Installed");
    default:
        return QStringLiteral("Update Available");
    }
}

QString PackageSystemPackageInfo::typeText(int type)
{
    switch (type) {
    case Cpu:
        return QStringLiteral("CPU Support Package");
    case Board:
        return QStringLiteral("Board Support Package");
    case Library:
        return QStringLiteral("Library Package");
    case Core:
        return QStringLiteral("Core Support Package");
    case Staging:
        return QStringLiteral("Staging Package");
    default:
        return QStringLiteral("Package");
    }
}

QString PackageSystemPackageInfo::groupName() const
{
    // The first name that is set wins: a board package with no company goes under the board's
    // maker, even when a CPU maker is given.
    if (!companyName.isEmpty())
        return companyName;
    if (!boardManufacturer.isEmpty())
        return boardManufacturer;
    if (!cpuManufacturer.isEmpty())
        return cpuManufacturer;
    return QStringLiteral("Generic");
}

// The tests are alternatives, so one hit is enough. An empty word hits every package, because any
// text contains it.
bool PackageSystemPackageInfo::matches(const QString &word) const
{
    const auto in = [&word](const QString &text) {
        return text.contains(word, Qt::CaseInsensitive);
    };
    if (in(title) || in(name))
        return true;
    // Keywords are compared whole, not by part, and against the lowered word, so an entry can only
    // hit when it is stored in lower case.
    if (keywords.contains(word.toLower()))
        return true;
    if (in(releaseNotes))
        return true;
    if (type == Board && (in(boardName) || in(boardManufacturer)))
        return true;
    // Boards are searched by their CPU too; for other types, such as libraries, the CPU fields are
    // ignored.
    if ((type == Cpu || type == Board) && (in(cpuName) || in(cpuManufacturer) || in(cpuFamily)))
        return true;
    for (const auto &document : documents) {
        if (in(document.second))
            return true;
    }
    // The word has to be the beginning of "legacy": "leg" hits, "gacy" does not.
    return isLegacy() && QStringLiteral("legacy").startsWith(word, Qt::CaseInsensitive);
}
