#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qcx::params {

enum class RowKind : uint8_t {
    Number, // PAR_TextB: scaled number, display field and optional entry field
    Choice, // PAR_Combo: display field and choice field
    Text,   // PAR_String: display text of the device's character display
};

// One bound parameter. Field names are resolved once against the window-field model.
struct BindingRow {
    RowKind kind;
    uint8_t inst;
    uint32_t id;              // 16-bit text id for text rows
    std::string_view display; // display field; also the INI key
    std::string_view entry;   // entry or choice field; empty for a monitor-only row
    double factor;            // number rows: display value = device value x factor
    int32_t decimalsOrOffset; // number rows: decimals (-1 general); choice rows: offset
};

// A run of calibration rows that an import skips when the serial numbers differ and its
// switch is on.
struct CalibrationGroup {
    size_t first; // index into the table (0-based)
    size_t count;
    std::string_view guardSwitch;
};

struct AccessibleName {
    std::string_view display;
    std::string_view name;
};

// All rows in pass order: number and choice rows interleaved, the text rows last.
std::span<const BindingRow> bindingTable();
// The number and choice rows, then the text rows.
std::span<const BindingRow> bindingNumberAndChoiceRows();
std::span<const BindingRow> bindingTextRows();

std::span<const CalibrationGroup> calibrationGroups();
// The factory rows of the ZR tab, never imported (0-based first index and count).
inline constexpr size_t kFactoryFirstRow = 161;
inline constexpr size_t kFactoryRowCount = 9;

std::span<const AccessibleName> accessibleNames();
// The accessible name of a display field; empty when it has none.
std::string_view accessibleName(std::string_view display);

} // namespace qcx::params
