/*
 * Rounds half upward to 0..8 decimals: scale by a tabled power of ten, floor after adding a half,
 * scale back.
 */
#include "platform/round.h"

#include <algorithm>
#include <cmath>

namespace qcx::platform {

double Round(double Zahl, int32_t Stellen) {
    static constexpr double kPowers[] = {1.0,      10.0,      100.0,      1000.0,     10000.0,
                                         100000.0, 1000000.0, 10000000.0, 100000000.0};
    // Out-of-range counts clamp, so 12 decimals use 1e8 and -3 use 1.
    const double factor = kPowers[std::clamp(Stellen, 0, 8)];
    return std::floor(Zahl * factor + 0.5) / factor;
}

} // namespace qcx::platform
