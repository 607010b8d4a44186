#pragma once

#include <cstdint>

namespace qcx::platform {

struct TimerCaps {
    uint32_t periodMin = 1;
    uint32_t periodMax = 1000000;
};

// The system timer resolution. Linux timers already run at a fine resolution, so raising and
// lowering it only records the request.
bool timeGetDevCaps(TimerCaps& caps);
void timeBeginPeriod(uint32_t ms);
void timeEndPeriod(uint32_t ms);

} // namespace qcx::platform
