/*
 * Hands the bytes to TIHexLoadFile through the shared in-memory file check; an HException is an
 * accepted result.
 */
#include "foundation/loadfile/tihexloadfile.h"

#include "loadfilefuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzLoadFile<TIHexLoadFile>(data, size);
}
