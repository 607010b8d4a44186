#pragma once

#include <cstdint>

namespace qcx::platform {

// The program's seeded pseudo-random generator: a linear congruential generator with a 32-bit
// state that hands out 15-bit values, as a C runtime's rand() does. Owned by the application;
// the first value can be drawn before any seed.
class PseudoRandom {
public:
    void seed(uint32_t s) { state_ = s; }
    // Next value in 0 .. 0x7FFF.
    int32_t next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int32_t>((state_ >> 16) & 0x7FFFu);
    }

private:
    uint32_t state_ = 1;
};

} // namespace qcx::platform
