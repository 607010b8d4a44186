#pragma once

#include <sched.h>

namespace qcx::bench {

// Puts the process, and every thread it starts afterwards, on one processor, so that the
// measurement and the bound it is compared with see the same thread placement; on a virtual
// machine, waking a thread on another idle processor alone can cost more than an exchange.
inline void runOnOneProcessor() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);
}

} // namespace qcx::bench
