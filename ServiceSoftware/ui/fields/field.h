#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qcx::ui {

enum class FieldKind : uint8_t {
    Label,       // display field or caption
    TextBox,     // entry field
    ComboBox,    // choice field (drop-down list)
    CheckBox,    // switch
    Button,
    GroupBox,
    TabControl,  // its items are the names of the pages it currently shows, in order
    TabPage,
    Panel,       // the connection lamp
    ListBox,
    ProgressBar,
    Picture,
    LinkLabel,
    Window,      // the main window itself; its text is the title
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
} // namespace colors

using FieldId = uint32_t;

// One field of the main window, as far as the program's logic sees it.
struct Field {
    std::string name;
    FieldKind kind = FieldKind::Label;
    std::string parent;  // group box, tab page or tab control that holds it; empty at top level
    std::string text;
    std::string tag;     // stored text: the last value as plain text
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    Color backColor = colors::Control;
    std::vector<std::string> items;
    int selectedIndex = -1;
    int progress = 0;
};

} // namespace qcx::ui
