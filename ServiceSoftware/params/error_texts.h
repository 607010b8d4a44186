#pragma once

#include <cstdint>
#include <string_view>

namespace qcx::params {

// The description of a device error number; "..." for a number without one.
std::string_view GetErrorText(int32_t ErrorNumber);

} // namespace qcx::params
