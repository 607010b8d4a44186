#pragma once

#include <algorithm>
#include <chrono>

#include <time.h>

namespace qcx::sim {

// A wait as ppoll() takes it, to the nanosecond; a wait that has run out is none.
inline timespec pollWait(std::chrono::steady_clock::duration wait) {
    const auto nanos = std::max(std::chrono::nanoseconds(0),
                                std::chrono::duration_cast<std::chrono::nanoseconds>(wait));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(nanos);
    return timespec{static_cast<time_t>(seconds.count()),
                    static_cast<long>((nanos - seconds).count())};
}

} // namespace qcx::sim
