/*
 * Feeds the input to the Intel HEX reader; only an HException may end it early.
 */
#include "foundation/loadfile/intelhexloadfile.h"

#include "loadfilefuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzLoadFile<IntelHexLoadFile>(data, size);
}
