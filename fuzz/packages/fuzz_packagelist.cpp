// Bytes as a package description or an available package list: read as installed and as
// offered packages with and without the compatibility check, then every question the list
// answers over its links is asked.
#include "packages/packagesystempackagelist.h"
#include "packages/xmldocumentreader.h"

#include <QByteArray>
#include <QDomDocument>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QDomDocument document;
    if (!readXmlDocument(bytes, &document, XmlReadLimits(), nullptr))
        return 0;
    PackageSystemPackageList list;
    list.readPackages(document, true, size % 2 == 0, true);
    list.readPackages(document, false, size % 3 == 0, true);
    list.missingPackages();
    for (PackageSystemPackageInfo *record : list.byName()) {
        PackageInfoSet set;
        record->collectDependencies(set);
        record->collectDependents(set);
        record->supportedReleases.toString();
        if (record->installedVersion.toString() != record->installedVersion.toString())
            __builtin_trap();
        for (PackageSystemPackageInfo *dependency : record->dependencies) {
            if (!dependency->dependents.contains(record->name))
                __builtin_trap(); // links come in pairs
        }
    }
    if (list.byName().size() != list.byTitle().size())
        __builtin_trap();
    return 0;
}
