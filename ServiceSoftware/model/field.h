#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qcx::model {

enum class FieldKind : uint8_t {
    Label,    // display field or caption
    TextBox,  // entry field
    ComboBox, // choice field (drop-down list)
    CheckBox, // switch
    Button,
    GroupBox,
    TabControl, // its items are the names of the pages it currently shows, in order
    TabPage,
    Panel, // the connection lamp
    ListBox,
    ProgressBar,
    Picture,
    LinkLabel,
    Window, // the main window itself; its text is the title
};

struct Color {
    uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Color, Color) = default;
};

namespace colors {
inline constexpr Color Window{255, 255, 255};  // standard entry background: valid or empty
inline constexpr Color Control{240, 240, 240}; // standard grey of labels and panels
inline constexpr Color Invalid{255, 192, 192}; // pink: an entry outside the device limits
inline constexpr Color Red{255, 0, 0};
inline constexpr Color Lime{0, 255, 0};
inline constexpr Color Orange{255, 165, 0};
inline constexpr Color Black{0, 0, 0};
inline constexpr Color Yellow{255, 255, 0};
inline constexpr Color Green{0, 128, 0};
inline constexpr Color Gray{128, 128, 128}; // device state field while no device is connected
} // namespace colors

using FieldId = uint32_t;

// Where a field stands in the grid of the group box that holds it. Rows and columns count from
// 0; a field with a row caption never stands in column 0, which is its caption's.
struct GridCell {
    // The field has the row to itself, from the left edge to the right. Several such fields on
    // one row stand side by side, left to right by their `column`.
    static constexpr int kWholeRow = -1;

    int row = -1; // -1: outside every grid (fields of pages and of the frame)
    int column = 0;
    int columnSpan = 1; // or kWholeRow

    bool inGrid() const { return row >= 0; }
    bool wholeRow() const { return columnSpan == kWholeRow; }
    friend constexpr bool operator==(const GridCell&, const GridCell&) = default;
};

// Presentation hints a window needs but the logic never changes.
namespace flags {
inline constexpr uint8_t MultiLine = 1; // text box or label spanning several lines
inline constexpr uint8_t ReadOnly = 2;  // text box the operator cannot edit
inline constexpr uint8_t Password = 4;  // text box that shows every character as '*'
inline constexpr uint8_t ActualNewColumns =
    8;                                     // group or sub-heading with "Actual" and "New" columns
inline constexpr uint8_t Static = 16;      // caption or note: its text never changes
inline constexpr uint8_t DeviceValue = 32; // shows a reading of the device
} // namespace flags

// One field of the main window, as far as the program's logic sees it.
struct Field {
    std::string name;
    FieldKind kind = FieldKind::Label;
    std::string parent; // group box, tab page or tab control that holds it; empty at top level
    std::string text;
    std::string tag; // stored text: the last value as plain text
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    Color backColor = colors::Control;
    std::vector<std::string> items;
    int selectedIndex = -1;
    int progress = 0;
    int progressMaximum = 100;
    bool progressMarquee = false; // animated without a fill level, else continuous
    std::string caption;          // row caption a window shows beside the field; empty when none
    uint8_t flags = 0;            // flags::...
    GridCell cell;                // where a window places it in its group
    std::string submitButton;     // an entry's button that Enter presses; empty when none
    // A device value whose reading is no longer live: the connection was lost after it.
    bool stale = false;
    std::string lastReading; // local time of the reading a stale value shows ("14:02:31")
    std::string hint;        // what the field means to the device: limits, unit, remote name
};

} // namespace qcx::model
