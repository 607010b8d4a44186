#pragma once

// Building blocks of the window layout tables. Only the layout files include this.

#include "model/field_layout.h"

#include <span>
#include <string_view>

namespace qcx::model::layout {

using K = FieldKind;
using Name = std::string_view;

constexpr FieldDeclaration declared(Name name, FieldKind kind, Name parent, Name text) {
    FieldDeclaration s{};
    s.name = name;
    s.kind = kind;
    s.parent = parent;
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

constexpr FieldDeclaration group(Name name, Name parent, Name caption, uint8_t flags = 0) {
    FieldDeclaration s = declared(name, K::GroupBox, parent, caption);
    s.flags = flags;
    return s;
}

// A group with "Actual" and "New" columns: each row pairs a display field with a new value.
constexpr FieldDeclaration pairGroup(Name name, Name parent, Name caption) {
    return group(name, parent, caption, flags::ActualNewColumns);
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

// A label with a given start text that the program rewrites.
constexpr FieldDeclaration display(Name name, Name parent, Name text, Name caption = {}) {
    FieldDeclaration s = declared(name, K::Label, parent, text);
    s.caption = caption;
    return s;
}

// "Actual" column: the device's value, "?" until the first read.
constexpr FieldDeclaration actual(Name name, Name parent, Name caption = {}) {
    return display(name, parent, "?", caption);
}

// Display-only group row: "NA" until the first read.
constexpr FieldDeclaration monitor(Name name, Name parent, Name caption) {
    return display(name, parent, "NA", caption);
}

// "New" column or free entry: empty unless a start text is given.
constexpr FieldDeclaration entry(Name name, Name parent, Name caption = {}, Name text = {}) {
    FieldDeclaration s = declared(name, K::TextBox, parent, text);
    s.caption = caption;
    return s;
}

// Choice field of a binding: fixed list whose blank first item (no new value) is selected.
constexpr FieldDeclaration choice(Name name, Name parent, std::string_view items) {
    FieldDeclaration s = declared(name, K::ComboBox, parent, "");
    s.items = items;
    s.selectedIndex = 0;
    return s;
}

constexpr FieldDeclaration button(Name name, Name parent, Name text, bool enabled = true) {
    FieldDeclaration s = declared(name, K::Button, parent, text);
    s.enabled = enabled;
    return s;
}

constexpr FieldDeclaration check(Name name, Name parent, Name text, bool checked) {
    FieldDeclaration s = declared(name, K::CheckBox, parent, text);
    s.checked = checked;
    return s;
}

// Static caption or note; never written by the program.
constexpr FieldDeclaration note(Name name, Name parent, Name text, uint8_t flags = 0) {
    FieldDeclaration s = declared(name, K::Label, parent, text);
    s.flags = static_cast<uint8_t>(flags::Static | flags);
    return s;
}

inline constexpr Name kResetRequired = "*Reset required";
inline constexpr Name kImportOnlyWithEqualSerial =
    "Import calibration settings only when the serial number of the connected device is equal "
    "to the serial number stored in the .ini file";

// The window's parts in declaration order; fieldLayout() joins them.
std::span<const FieldDeclaration> frameLayout();
std::span<const FieldDeclaration> monitorLayout();
std::span<const FieldDeclaration> operationLayout();
std::span<const FieldDeclaration>
temperatureLayout(); // "External Temperature" and "Analog Interfaces"
std::span<const FieldDeclaration> maintenanceLayout();
std::span<const FieldDeclaration> advancedLayout();
std::span<const FieldDeclaration> gpioLayout();
std::span<const FieldDeclaration> serviceLayout(); // "ZR", "Control" and "Debug"

} // namespace qcx::model::layout
