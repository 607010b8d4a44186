#pragma once

// Building blocks of the window layout tables. Only the layout files include this.

#include "ui/fields/field_layout.h"

#include <span>
#include <string_view>

namespace qcx::ui::layout {

using K = FieldKind;
using Name = std::string_view;

constexpr FieldSpec declared(Name name, FieldKind kind, Name parent, Name text) {
    FieldSpec s{};
    s.name = name;
    s.kind = kind;
    s.parent = parent;
    s.text = text;
    return s;
}

constexpr FieldSpec tabs(Name name, Name parent) {
    FieldSpec s = declared(name, K::TabControl, parent, "");
    s.selectedIndex = 0; // the first page is selected at start
    return s;
}

constexpr FieldSpec page(Name name, Name tabControl, Name caption) {
    return declared(name, K::TabPage, tabControl, caption);
}

constexpr FieldSpec group(Name name, Name parent, Name caption, uint8_t flags = 0) {
    FieldSpec s = declared(name, K::GroupBox, parent, caption);
    s.flags = flags;
    return s;
}

// A group with "Actual" and "New" columns: each row pairs a display field with a new value.
constexpr FieldSpec pairGroup(Name name, Name parent, Name caption) {
    return group(name, parent, caption, flags::ActualNewColumns);
}

constexpr FieldSpec hidden(FieldSpec s) {
    s.visible = false;
    return s;
}

constexpr FieldSpec disabled(FieldSpec s) {
    s.enabled = false;
    return s;
}

constexpr FieldSpec withFlags(FieldSpec s, uint8_t flags) {
    s.flags = static_cast<uint8_t>(s.flags | flags);
    return s;
}

// "Actual" column: the device's value, "?" until the first read.
constexpr FieldSpec actual(Name name, Name parent, Name caption = {}) {
    FieldSpec s = declared(name, K::Label, parent, "?");
    s.caption = caption;
    return s;
}

// Display-only group row: "NA" until the first read.
constexpr FieldSpec monitor(Name name, Name parent, Name caption) {
    FieldSpec s = declared(name, K::Label, parent, "NA");
    s.caption = caption;
    return s;
}

// A label with a given start text that the program rewrites.
constexpr FieldSpec display(Name name, Name parent, Name text, Name caption = {}) {
    FieldSpec s = declared(name, K::Label, parent, text);
    s.caption = caption;
    return s;
}

// "New" column or free entry: empty unless a start text is given.
constexpr FieldSpec entry(Name name, Name parent, Name caption = {}, Name text = {}) {
    FieldSpec s = declared(name, K::TextBox, parent, text);
    s.caption = caption;
    return s;
}

// Choice field of a binding: fixed list whose blank first item (no new value) is selected.
constexpr FieldSpec choice(Name name, Name parent, std::string_view items) {
    FieldSpec s = declared(name, K::ComboBox, parent, "");
    s.items = items;
    s.selectedIndex = 0;
    return s;
}

constexpr FieldSpec button(Name name, Name parent, Name text, bool enabled = true) {
    FieldSpec s = declared(name, K::Button, parent, text);
    s.enabled = enabled;
    return s;
}

constexpr FieldSpec check(Name name, Name parent, Name text, bool checked) {
    FieldSpec s = declared(name, K::CheckBox, parent, text);
    s.checked = checked;
    return s;
}

// Static caption or note; never written by the program.
constexpr FieldSpec note(Name name, Name parent, Name text, uint8_t flags = 0) {
    FieldSpec s = declared(name, K::Label, parent, text);
    s.flags = static_cast<uint8_t>(flags::Static | flags);
    return s;
}

inline constexpr Name kResetRequired = "*Reset required";
inline constexpr Name kImportOnlyWithEqualSerial =
    "Import calibration settings only when the serial number of the connected device is equal "
    "to the serial number stored in the .ini file";

// The window's parts in declaration order; fieldLayout() joins them.
std::span<const FieldSpec> frameLayout();
std::span<const FieldSpec> monitorLayout();
std::span<const FieldSpec> operationLayout();
std::span<const FieldSpec> temperatureLayout(); // "External Temperature" and "Analog Interfaces"
std::span<const FieldSpec> maintenanceLayout();
std::span<const FieldSpec> advancedLayout();
std::span<const FieldSpec> gpioLayout();
std::span<const FieldSpec> serviceLayout(); // "ZR", "Control" and "Debug"

} // namespace qcx::ui::layout
