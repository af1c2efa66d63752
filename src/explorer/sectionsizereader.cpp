/*
 * Supplies the fallback reader, which zeroes the caller's sizes and reports failure.
 */
#include "explorer/sectionsizereader.h"

namespace ExplorerServices {

SectionSizeReader::~SectionSizeReader() = default;

bool SectionSizeReader::read(const QString &path, SectionSizes &sizes)
{
    Q_UNUSED(path)
    sizes = SectionSizes();
    return false;
}

} // namespace ExplorerServices
