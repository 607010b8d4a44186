#pragma once

#include <span>
#include <string_view>

namespace qcx::model {

// Where a page's content breaks into its next column: each name is a field that heads a new
// column (left to right) on the page or inner page that holds it. Pages not named keep one
// column. Reading order stays the declaration order of the layout.
std::span<const std::string_view> columnStarts();

// "Actual" over the column of a group box that shows the device's values and "New" over the
// column of the new values. They name these columns for the rows below them, down to the
// group's next headings.
struct ColumnHeadings {
    std::string_view group;
    int row;
    int actualColumn;
    int newColumn;
};

// The headings of every group box, in declaration order.
std::span<const ColumnHeadings> columnHeadings();

} // namespace qcx::model
