#pragma once

#include <QString>

class PackageSystemPackageList;

// The generated package page to show after packages were installed or removed, for the page
// the web browser shows: the same page made again from the records, or, where it offers to
// install a package that is installed by now, that package's own page. Empty when the address
// is no package page.
QString packagePageAfterChange(const QString &shownAddress,
                               const PackageSystemPackageList &packages);
