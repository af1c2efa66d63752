#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class AddressRangeList;
class ExecutableFile;
class ProjectElement;

// One memory segment of an executable or of a project's memory map; the linked sections of an
// executable answer the same operations. Readers of executables derive from it; a segment of a
// project's memory map is a plain record.
class SegmentInformation
{
public:
    SegmentInformation() = default;
    SegmentInformation(const QString &name,
                       const QString &spaceName,
                       quint32 start,
                       quint32 size,
                       quint32 used)
        : m_name(name)
        , m_spaceName(spaceName)
        , m_start(start)
        , m_size(size)
        , m_used(used)
    {}
    virtual ~SegmentInformation() = default;

    virtual QString name() const { return m_name; }
    // A second name that a section must share with a segment to count as lying in it; empty
    // for segments of a project's memory map.
    virtual QString spaceName() const { return m_spaceName; }
    virtual quint32 start() const { return m_start; }
    virtual quint32 size() const { return m_size; }
    // The used byte count recorded with the segment; 0 for a project's memory map.
    virtual quint32 used() const { return m_used; }

private:
    QString m_name;
    QString m_spaceName;
    quint32 m_start = 0;
    quint32 m_size = 0;
    quint32 m_used = 0;
};

using SegmentInformationList = std::vector<std::unique_ptr<SegmentInformation>>;

// The project system's memory map of a project: one named range per segment of the memory map
// the project uses in a configuration. The default knows no memory map.
class ProjectMemoryMap
{
public:
    virtual ~ProjectMemoryMap();
    // Adds the segments to out; false when the project has no memory map.
    virtual bool
    segments(ProjectElement *project, const QString &configuration, AddressRangeList &out);
};

// The memory segments of an executable: those it names, else those of the project's memory map
// in the configuration (Service<ProjectMemoryMap>), else its loaded parts. They are appended to
// segments, sorted by start and then size, and of segments that share a start only the smallest
// stays. False without an executable.
bool collectSegmentInformation(ExecutableFile *executable,
                               ProjectElement *project,
                               const QString &configuration,
                               SegmentInformationList &segments);

// "20000000-20007fff": the start in the target address format and, for a size above 0, the
// last address of the range.
QString formatAddressRange(quint32 start, quint32 size);
