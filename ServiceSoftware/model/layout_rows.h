#pragma once

// Building blocks of the window layout tables. Only the layout files include this.

#include "model/field_layout.h"
#include "model/layout_columns.h"

#include <span>
#include <string_view>

namespace qcx::model::layout {

using K = FieldKind;
using Name = std::string_view;

// Where a declared field goes: its holder and, in a group box, its cell of the group's grid,
// written {group, row, column} or {group, row, column, columnSpan}.
struct Place {
    Name holder;
    GridCell cell = {};

    constexpr Place(Name holderName) : holder(holderName) {}
    constexpr Place(const char* holderName) : holder(holderName) {}
    constexpr Place(Name group, int row, int column, int columnSpan = 1)
        : holder(group), cell{row, column, columnSpan} {}
};

// A row of a group's grid to itself; fields that share one stand side by side by `order`.
constexpr Place wholeRow(Name group, int row, int order = 0) {
    return Place(group, row, order, GridCell::kWholeRow);
}

// "Actual" and "New" over columns 1 and 2, the usual pair right of the row captions.
constexpr ColumnHeadings actualNew(Name group, int row = 0) {
    return {group, row, 1, 2};
}

constexpr FieldDeclaration declared(Name name, FieldKind kind, Place at, Name text) {
    FieldDeclaration s{};
    s.name = name;
    s.kind = kind;
    s.parent = at.holder;
    s.cell = at.cell;
    s.text = text;
    return s;
}

constexpr FieldDeclaration tabs(Name name, Name parent) {
    FieldDeclaration s = declared(name, K::TabControl, parent, "");
    s.selectedIndex = 0; // the first page is selected at start
    return s;
}

constexpr FieldDeclaration page(Name name, Name tabControl, Name caption) {
    return declared(name, K::TabPage, tabControl, caption);
}

constexpr FieldDeclaration group(Name name, Place at, Name caption, uint8_t flags = 0) {
    FieldDeclaration s = declared(name, K::GroupBox, at, caption);
    s.flags = flags;
    return s;
}

// A group with "Actual" and "New" columns: each row pairs a display field with a new value.
constexpr FieldDeclaration pairGroup(Name name, Place at, Name caption) {
    return group(name, at, caption, flags::ActualNewColumns);
}

constexpr FieldDeclaration hidden(FieldDeclaration s) {
    s.visible = false;
    return s;
}

constexpr FieldDeclaration disabled(FieldDeclaration s) {
    s.enabled = false;
    return s;
}

constexpr FieldDeclaration withFlags(FieldDeclaration s, uint8_t flags) {
    s.flags = static_cast<uint8_t>(s.flags | flags);
    return s;
}

// An entry in which Enter presses `button`, as clicking it would.
constexpr FieldDeclaration submitting(FieldDeclaration s, Name button) {
    s.submitButton = button;
    return s;
}

// A label with a given start text that the program rewrites.
constexpr FieldDeclaration display(Name name, Place at, Name text, Name caption = {}) {
    FieldDeclaration s = declared(name, K::Label, at, text);
    s.caption = caption;
    return s;
}

// "Actual" column: the device's value, "?" until the first read.
constexpr FieldDeclaration actual(Name name, Place at, Name caption = {}) {
    FieldDeclaration s = display(name, at, "?", caption);
    s.flags = flags::DeviceValue;
    return s;
}

// Display-only group row: "NA" until the first read.
constexpr FieldDeclaration monitor(Name name, Place at, Name caption) {
    FieldDeclaration s = display(name, at, "NA", caption);
    s.flags = flags::DeviceValue;
    return s;
}

// A display field the device's readings write, with its start text.
constexpr FieldDeclaration reading(Name name, Place at, Name text, Name caption = {}) {
    return withFlags(display(name, at, text, caption), flags::DeviceValue);
}

// "New" column or free entry: empty unless a start text is given.
constexpr FieldDeclaration entry(Name name, Place at, Name caption = {}, Name text = {}) {
    FieldDeclaration s = declared(name, K::TextBox, at, text);
    s.caption = caption;
    return s;
}

// Choice field of a binding: fixed list whose blank first item (no new value) is selected.
constexpr FieldDeclaration choice(Name name, Place at, std::string_view items) {
    FieldDeclaration s = declared(name, K::ComboBox, at, "");
    s.items = items;
    s.selectedIndex = 0;
    return s;
}

constexpr FieldDeclaration button(Name name, Place at, Name text, bool enabled = true) {
    FieldDeclaration s = declared(name, K::Button, at, text);
    s.enabled = enabled;
    return s;
}

constexpr FieldDeclaration check(Name name, Place at, Name text, bool checked) {
    FieldDeclaration s = declared(name, K::CheckBox, at, text);
    s.checked = checked;
    return s;
}

// Static caption or note; never written by the program.
constexpr FieldDeclaration note(Name name, Place at, Name text, uint8_t flags = 0) {
    FieldDeclaration s = declared(name, K::Label, at, text);
    s.flags = static_cast<uint8_t>(flags::Static | flags);
    return s;
}

inline constexpr Name kResetRequired = "*Reset required";
inline constexpr Name kImportOnlyWithEqualSerial =
    "Import calibration settings only when the serial number of the connected device is equal "
    "to the serial number stored in the .ini file";

// One part of the window: its fields and the column headings of its groups.
struct LayoutPart {
    std::span<const FieldDeclaration> fields;
    std::span<const ColumnHeadings> headings = {};
};

// The window's parts in declaration order; fieldLayout() and columnHeadings() join them.
LayoutPart frameLayout();
LayoutPart monitorLayout();
LayoutPart operationLayout();
LayoutPart temperatureLayout(); // "External Temperature" and "Analog Interfaces"
LayoutPart maintenanceLayout();
LayoutPart advancedLayout();
LayoutPart gpioLayout();
LayoutPart serviceLayout(); // "ZR", "Control" and "Debug"

} // namespace qcx::model::layout
