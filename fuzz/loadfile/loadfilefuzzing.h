#pragma once

#include "foundation/hexception.h"
#include "foundation/loadfile/loadfileinterface.h"

#include <QByteArray>

#include <sys/mman.h>
#include <unistd.h>

// Where the sections' bytes go, so that reading them is not optimised away.
inline volatile quint64 loadFileSink;

// Feeds the input to a reader as a file (an in-memory one, reused), then takes the sections,
// sorts them and makes them contiguous. Every failure must be an HException.
template<typename Reader>
int fuzzLoadFile(const uint8_t *data, size_t size)
{
    static const int fd = memfd_create("loadfile", 0);
    static const QByteArray name = QByteArray("/proc/self/fd/").append(QByteArray::number(fd));
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    try {
        Reader reader(name);
        LoadFileSections &sections = reader.sections();
        quint64 total = 0;
        for (int i = 0; i < sections.count(); ++i) {
            const LoadFileSectionInterface *section = sections.at(i);
            if (section->size())
                total += section->data()[section->size() - 1];
        }
        loadFileSink = total;
        reader.sortSections();
        reader.makeContiguous(0xFF);
        return 0;
    } catch (const HException &) {
        return 0;
    }
}
