#pragma once

#include <cstdint>

namespace qcx::platform {

// Rounds to `Stellen` decimals (0..8), halves upward: floor(Zahl * 10^Stellen + 0.5) / 10^Stellen.
double Round(double Zahl, int32_t Stellen);

} // namespace qcx::platform
