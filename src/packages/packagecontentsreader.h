#pragma once

class PackageSystemPackageInfo;
class QDomNode;

// The readers of a package description's body, which the description reader calls for each
// package element it takes: the contents (documentation groups, documents, keywords,
// trademarks) and the release notes of the first "history" element. The package
// documentation layer derives from this and registers its reader through
// Service<PackageContentsReader>; the default reads nothing.
class PackageContentsReader
{
public:
    virtual ~PackageContentsReader();

    // Walks the body that starts at firstChild (the package element's first child); the
    // record's documentation groups and documents are empty when it is called.
    virtual void
    readContents(PackageSystemPackageInfo &record, const QDomNode &firstChild, bool installed);
    // Rebuilds the release notes from the history that starts at firstChild (the first
    // "history" element's first child).
    virtual void readReleaseNotes(PackageSystemPackageInfo &record, const QDomNode &firstChild);
};
