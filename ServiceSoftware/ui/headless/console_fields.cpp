/*
 * Renders fields as console text. Field kinds get short words from a fixed table. describeField
 * builds one tab-separated line per field and escapes line breaks, tabs and backslashes in caption
 * and text, so a field never spans more than one output line.
 */
#include "ui/headless/console_fields.h"

#include <array>

namespace qcx::ui {

namespace {

struct KindName {
    model::FieldKind kind;
    std::string_view name;
};

// Scanned linearly; a kind missing from the table is shown as "field".
constexpr std::array kKindNames{
    KindName{model::FieldKind::Label, "label"},
    KindName{model::FieldKind::TextBox, "entry"},
    KindName{model::FieldKind::ComboBox, "choice"},
    KindName{model::FieldKind::CheckBox, "check"},
    KindName{model::FieldKind::Button, "button"},
    KindName{model::FieldKind::GroupBox, "group"},
    KindName{model::FieldKind::TabControl, "tabs"},
    KindName{model::FieldKind::TabPage, "page"},
    KindName{model::FieldKind::Panel, "lamp"},
    KindName{model::FieldKind::ListBox, "list"},
    KindName{model::FieldKind::ProgressBar, "progress"},
    KindName{model::FieldKind::Picture, "picture"},
    KindName{model::FieldKind::LinkLabel, "link"},
    KindName{model::FieldKind::Window, "window"},
};

// The backslash is escaped too, so a literal backslash-n in a text ("\\n") stays distinct from a
// real line break ("\n").
void appendShown(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

std::string_view consoleKindName(model::FieldKind kind) {
    for (const KindName& k : kKindNames) {
        if (k.kind == kind) {
            return k.name;
        }
    }
    return "field";
}

std::string describeField(const model::Field& field) {
    // The name is written unescaped; only caption and text pass through appendShown.
    std::string line = field.name;
    line += '\t';
    line += consoleKindName(field.kind);
    line += '\t';
    line += field.enabled ? "enabled" : "disabled";
    // State flags follow without blanks, e.g. "enabled,hidden,off".
    if (!field.visible) {
        line += ",hidden";
    }
    if (field.kind == model::FieldKind::CheckBox) {
        line += field.checked ? ",on" : ",off";
    }
    if (field.kind == model::FieldKind::ComboBox) {
        // The selected index is shown as stored, so -1 when nothing is selected.
        line += ",item=" + std::to_string(field.selectedIndex);
    }
    line += '\t';
    appendShown(line, field.caption);
    line += '\t';
    appendShown(line, field.text);
    return line;
}

} // namespace qcx::ui
