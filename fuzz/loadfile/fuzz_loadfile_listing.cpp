/*
 * Runs the shared load file check, section reads and merging included, on HexLoadFile.
 */
#include "foundation/loadfile/hexloadfile.h"

#include "loadfilefuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzLoadFile<HexLoadFile>(data, size);
}
