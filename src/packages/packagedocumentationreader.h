#pragma once

#include "packages/packagecontentsreader.h"

#include <QString>

class QDomNode;

// Reads what a package description documents: its files, links, groups of files,
// documentation sections, release notes, supported targets and trademarks, into the HTML rows
// and pages the package information pages show. Every documented file of an installed package
// is announced through the package service's documentedFileInstalled().
//
// Everything in a description may come from the package server, and the pages are shown in a
// view that can run commands: texts are escaped, and the markup of documentation sections and
// release notes keeps only plain formatting and links (packageMarkup).
class PackageDocumentationReader : public PackageContentsReader
{
public:
    void readContents(PackageSystemPackageInfo &record,
                      const QDomNode &firstChild,
                      bool installed) override;
    void readReleaseNotes(PackageSystemPackageInfo &record, const QDomNode &firstChild) override;
};

// A link row of a documentation group: the address and the text are given as HTML (escaped).
QString packageLinkRow(const QString &addressHtml, const QString &textHtml);

// A package's description as the pages show it. The description is HTML, from the package
// server or made up by the reader around escaped names; it keeps the same plain formatting
// and links as a documentation section. A description that is not well-formed markup is
// shown as its text.
QString packageDescriptionHtml(const QString &description);
