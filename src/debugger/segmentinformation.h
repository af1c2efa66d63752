#pragma once

#include <QString>
#include <QtGlobal>

// One memory segment of an executable or of a project's memory map; the linked sections of an
// executable answer the same operations.
class SegmentInformation
{
public:
    virtual ~SegmentInformation() = default;
    virtual QString name() const = 0;
    // A second name that a section must share with a segment to count as lying in it.
    virtual QString spaceName() const = 0;
    virtual quint32 start() const = 0;
    virtual quint32 size() const = 0;
    virtual quint32 used() const = 0;
};
