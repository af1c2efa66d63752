#pragma once

// Internal contracts: a state the code relies on and that no input should be able to break (a
// service that must be registered, an index that must be in range). A failed contract writes a
// trace line naming it; the sanitizer build (AMBREL_FATAL_CONTRACTS) then aborts, so that tests
// find it, while a user's program carries on with the safe fallback the caller provides.
void ambrelContractFailed(const char *condition, const char *what, const char *file, int line);

// Checks condition; on failure reports it and evaluates to false, so that callers can write
// `if (!AMBREL_EXPECT(ptr, "editor's document")) return;`.
#define AMBREL_EXPECT(condition, what) \
    ((condition) ? true : (ambrelContractFailed(#condition, (what), __FILE__, __LINE__), false))
