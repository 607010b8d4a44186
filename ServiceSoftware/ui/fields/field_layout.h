#pragma once

#include "ui/fields/field.h"

#include <span>
#include <string_view>

namespace qcx::ui {

// Start state of one field: declared as data, walked once by the field model.
struct FieldSpec {
    std::string_view name;
    FieldKind kind;
    std::string_view parent;   // holder (group box, tab page, tab control); empty at top level
    std::string_view text;     // caption or start text
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    // Items of a choice field or of a list box, separated by '\n'; a choice field whose list
    // starts with '\n' has a blank first item.
    std::string_view items = {};
    int selectedIndex = -1;
};

// Every field of the main window, holders before what they hold, pages in their start order.
std::span<const FieldSpec> fieldLayout();

} // namespace qcx::ui
