/*
 * Instantiates the shared load file check for the S-record reader, whose HExceptions count as
 * normal.
 */
#include "foundation/loadfile/srecordloadfile.h"

#include "loadfilefuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzLoadFile<SRecordLoadFile>(data, size);
}
