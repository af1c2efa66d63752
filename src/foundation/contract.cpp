/*
 * Writes the trace line before any abort, so the report names the failed condition first; a null
 * what prints as empty text.
 */
#include "foundation/contract.h"

#include "foundation/trace.h"

#include <cstdlib>

void ambrelContractFailed(const char *condition, const char *what, const char *file, int line)
{
    traceMessage("contract", 1, "%s (%s) failed at %s:%d", what ? what : "", condition, file, line);
#ifdef AMBREL_FATAL_CONTRACTS
    std::abort();
#endif
}
