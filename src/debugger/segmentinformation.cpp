/*
 * Gathers the memory segments of an executable into one sorted list and formats address ranges for
 * display. Three sources are tried in turn, a later one only while the earlier ones gave nothing:
 * the segments the executable names, the project's memory map, the loaded parts of the image. What
 * they give is merged with what the caller's list already held, then sorted and thinned out.
 */
#include "debugger/segmentinformation.h"

#include "debugger/addressrangelist.h"
#include "debugger/executablefile.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"

#include <algorithm>

ProjectMemoryMap::~ProjectMemoryMap() = default;

bool ProjectMemoryMap::segments(ProjectElement *project,
                                const QString &configuration,
                                AddressRangeList &out)
{
    Q_UNUSED(project)
    Q_UNUSED(configuration)
    Q_UNUSED(out)
    return false;
}

bool collectSegmentInformation(ExecutableFile *executable,
                               ProjectElement *project,
                               const QString &configuration,
                               SegmentInformationList &segments)
{
    if (!executable)
        return false;
    SegmentInformationList named;
    executable->segments(named);
    if (named.empty()) {
        AddressRangeList map;
        if (Service<ProjectMemoryMap>::get().segments(project, configuration, map)) {
            for (int i = 0; i < map.count(); ++i) {
                const AddressRange &r = map.at(i);
                // The end of a range is its last address, hence the 1: 20000000 to 20007fff is
                // 8000 bytes, in hexadecimal.
                named.push_back(std::make_unique<SegmentInformation>(QString::fromLocal8Bit(r.name),
                                                                     QString(),
                                                                     r.start,
                                                                     r.end - r.start + 1,
                                                                     0));
            }
        }
    }
    // Without either, the parts of the image that are loaded show where the program lies.
    if (named.empty())
        executable->loadSegments(named);
    for (auto &segment : named)
        segments.push_back(std::move(segment));
    // Entries the caller passed in take part too; being first in the list, they win over new ones
    // of equal start and size because the sort is stable.
    std::stable_sort(segments.begin(),
                     segments.end(),
                     [](const std::unique_ptr<SegmentInformation> &a,
                        const std::unique_ptr<SegmentInformation> &b) {
                         if (a->start() != b->start())
                             return a->start() < b->start();
                         return a->size() < b->size();
                     });
    // Of the segments that start at one address only the smallest, now the first, stays.
    SegmentInformationList kept;
    for (auto &segment : segments) {
        // Compares with the last kept segment, because a kept one has been moved out of segments
        // and left null there.
        if (!kept.empty() && kept.back()->start() == segment->start())
            continue;
        kept.push_back(std::move(segment));
    }
    segments = std::move(kept);
    return true;
}

QString formatAddressRange(quint32 start, quint32 size)
{
    QString text = QString::asprintf(addressFormat(), start);
    if (size)
        text += QLatin1Char('-') + QString::asprintf(addressFormat(), quint32(start + size - 1));
    return text;
}
