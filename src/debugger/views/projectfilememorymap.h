#pragma once

#include "debugger/segmentinformation.h"

// The memory map a project names in its "Memory Map File" property: an XML file whose
// MemorySegment elements give each segment's name, start and size. Relative paths are taken
// from the project's folder. A file that is missing, unreadable or damaged counts as no memory
// map.
class ProjectFileMemoryMap : public ProjectMemoryMap
{
public:
    bool
    segments(ProjectElement *project, const QString &configuration, AddressRangeList &out) override;

    // The segments of one memory map file; false when it cannot be read as XML.
    static bool readFile(const QString &path, AddressRangeList &out);
};
