#pragma once

// What the project explorer reads of the build outputs, behind Service<>: by default no section
// sizes; the start-up registers the ELF section reader, and tests register stubs. GUI thread
// only.

#include <QString>
#include <QtGlobal>

namespace ExplorerServices {

// The three sizes of a built file, in bytes.
struct SectionSizes
{
    qint32 code = 0;
    qint32 data = 0;
    qint32 readOnly = 0;
};

// Reads the code, data and read-only data sizes of a built file. By default nothing can be read.
class SectionSizeReader
{
public:
    virtual ~SectionSizeReader();
    // False when the file cannot be read as a built file.
    virtual bool read(const QString &path, SectionSizes &sizes);
};

} // namespace ExplorerServices
