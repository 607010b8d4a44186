#pragma once

#include <span>
#include <string_view>

namespace qcx::model {

// Where a page's content breaks into its next column: each name is a field that heads a new
// column (left to right) on the page or inner page that holds it. Pages not named keep one
// column. Reading order stays the declaration order of the layout.
std::span<const std::string_view> columnStarts();

} // namespace qcx::model
