/*
 * Gives both readers empty bodies, so the default leaves the record as it was.
 */
#include "packages/packagecontentsreader.h"

PackageContentsReader::~PackageContentsReader() = default;

void PackageContentsReader::readContents(PackageSystemPackageInfo &, const QDomNode &, bool) {}

void PackageContentsReader::readReleaseNotes(PackageSystemPackageInfo &, const QDomNode &) {}
