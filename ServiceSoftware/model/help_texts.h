#pragma once

#include <span>
#include <string_view>

namespace qcx::model {

// The instructions of the display's format strings, line by line, as the help window lists
// them.
std::span<const std::string_view> displayFormatHelpLines();

} // namespace qcx::model
