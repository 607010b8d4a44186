/*
 * Implements the system clock on the standard library's steady and calendar clocks, and gives the
 * manual clock a broken-down local time derived from its own calendar seconds.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace qcx::platform {

int64_t SystemClock::steadyMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(int64_t ms) {
    // A zero or negative wait returns at once without sleeping.
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

int64_t SystemClock::calendarSeconds() const {
    return static_cast<int64_t>(std::time(nullptr));
}

std::tm SystemClock::localTime() const {
    std::time_t t = std::time(nullptr);
    std::tm out{};
    // localtime_r fills the caller's struct, not a shared static buffer.
    localtime_r(&t, &out);
    return out;
}

std::tm ManualClock::localTime() const {
    // Follows calendarSeconds, so each 1000 ms slept or advanced moves this local time by one
    // second.
    std::time_t t = static_cast<std::time_t>(calendarSeconds());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

} // namespace qcx::platform
