#pragma once

#include "foundation/archive/packagearchive.h"

#include <QString>

// The installed symbol files: a package archive behind a header of its own that names the
// build the symbols belong to.
class SymbolArchive : public PackageArchive
{
public:
    SymbolArchive();
    ~SymbolArchive() override;

    // The archive member that holds the symbol file of a module with the given debug file
    // and debug identifier: "<debug file>/<identifier>/<debug file without .pdb>.sym", with
    // the debug file taken without its folders.
    static QString entryName(const QString &debugFile, const QString &identifier);

    // The text read after the header; empty until an archive is read.
    QString buildDescription;

protected:
    void writeUserHeader(FILE *file) override;
    void readUserHeader(FILE *file) override;
};
