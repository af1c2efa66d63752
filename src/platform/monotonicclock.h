#pragma once

#include <cstdint>

namespace Platform {

// Milliseconds of the monotonic clock, which no change of the wall-clock time moves.
uint64_t monotonicMilliseconds();

// Sleeps until the monotonic clock has advanced by the given number of milliseconds, resuming
// after interrupting signals, so the sleep is never shorter than asked.
void sleepMilliseconds(uint32_t milliseconds);

} // namespace Platform
