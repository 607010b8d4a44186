#pragma once

#include <cstdint>

namespace qcx::params {

inline constexpr uint8_t kLimitTypeFloat = 0;
inline constexpr uint8_t kLimitTypeInteger = 1;
inline constexpr uint8_t kLimitTypeNone = 255;

// Limit record of one parameter: minimum and maximum are the 32 bits of a float (type 0) or of
// a signed integer (type 1).
struct sParLimits {
    uint8_t type = kLimitTypeNone;
    uint32_t min = 0;
    uint32_t max = 0;
};

} // namespace qcx::params
