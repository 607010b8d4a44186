#pragma once

#include "model/field.h"

#include <optional>
#include <span>
#include <string_view>

namespace qcx::model {

// Start state of one field: declared as data, walked once by the field model.
struct FieldDeclaration {
    std::string_view name;
    FieldKind kind;
    std::string_view parent; // holder (group box, tab page, tab control); empty at top level
    std::string_view text;   // caption or start text
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    // Items of a choice field or of a list box, separated by '\n'; a choice field whose list
    // starts with '\n' has a blank first item.
    std::string_view items = {};
    int selectedIndex = -1;
    // Row caption shown beside the field (for example "PID Kp [%/A]"); a field with a caption
    // opens a row, the fields after it without one continue that row.
    std::string_view caption = {};
    uint8_t flags = 0;                   // flags::...
    std::optional<Color> backColor = {}; // start background; empty: the kind's standard colour
    GridCell cell = {};                  // place in the grid of the group box that holds it
    std::string_view submitButton = {};  // an entry's button that Enter presses
};

// Every field of the main window, holders before what they hold, pages in their start order.
// Pages hold fields in reading order: columns left to right, each top to bottom. Fields of a
// group box stand where their grid cell says.
std::span<const FieldDeclaration> fieldLayout();

} // namespace qcx::model
