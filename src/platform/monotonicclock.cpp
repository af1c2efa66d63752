/*
 * Reads the kernel's monotonic clock and sleeps against it; the sleep first turns its duration
 * into a deadline on that same clock.
 */
#include "platform/monotonicclock.h"

#include <cerrno>
#include <ctime>

namespace Platform {

uint64_t monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

void sleepMilliseconds(uint32_t milliseconds)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000u;
    deadline.tv_nsec += long(milliseconds % 1000u) * 1000000L;
    // Nanoseconds must stay below one second: 1500 ms begun at 700000000 ns makes 1200000000,
    // carried into 200000000.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
    // An absolute deadline keeps the sleep exact across interruptions.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace Platform
