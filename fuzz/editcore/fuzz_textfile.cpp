/*
 * Runs the input through every codec mode of the round trip check and aborts with the fault's text
 * if one is reported.
 */
#include "textfilefuzzing.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString fault = TextFileFuzzing::roundTripFault(bytes);
    if (!fault.isEmpty())
        qFatal("%s", qPrintable(fault));
    return 0;
}
