/*
 * Reports the monotonic clock's resolution, cut to whole milliseconds, as the timer's minimum
 * period; requests to change the period do nothing.
 */
#include "platform/timer_resolution.h"

#include <ctime>

namespace qcx::platform {

bool timeGetDevCaps(TimerCaps& caps) {
    timespec res{};
    if (clock_getres(CLOCK_MONOTONIC, &res) != 0) {
        return false;
    }
    const long ns = res.tv_sec * 1'000'000'000L + res.tv_nsec;
    caps.periodMin = static_cast<uint32_t>(ns / 1'000'000L);
    caps.periodMax = 1000000;
    return true;
}

void timeBeginPeriod(uint32_t) {}
void timeEndPeriod(uint32_t) {}

} // namespace qcx::platform
