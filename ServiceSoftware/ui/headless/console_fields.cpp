#include "ui/headless/console_fields.h"

#include <array>

namespace qcx::ui {

namespace {

struct KindName {
    FieldKind kind;
    std::string_view name;
};

constexpr std::array kKindNames{
    KindName{FieldKind::Label, "label"},          KindName{FieldKind::TextBox, "entry"},
    KindName{FieldKind::ComboBox, "choice"},      KindName{FieldKind::CheckBox, "check"},
    KindName{FieldKind::Button, "button"},        KindName{FieldKind::GroupBox, "group"},
    KindName{FieldKind::TabControl, "tabs"},      KindName{FieldKind::TabPage, "page"},
    KindName{FieldKind::Panel, "lamp"},           KindName{FieldKind::ListBox, "list"},
    KindName{FieldKind::ProgressBar, "progress"}, KindName{FieldKind::Picture, "picture"},
    KindName{FieldKind::LinkLabel, "link"},       KindName{FieldKind::Window, "window"},
};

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

std::string_view consoleKindName(FieldKind kind) {
    for (const KindName& k : kKindNames) {
        if (k.kind == kind) {
            return k.name;
        }
    }
    return "field";
}

std::string describeField(const Field& field) {
    std::string line = field.name;
    line += '\t';
    line += consoleKindName(field.kind);
    line += '\t';
    line += field.enabled ? "enabled" : "disabled";
    if (!field.visible) {
        line += ",hidden";
    }
    if (field.kind == FieldKind::CheckBox) {
        line += field.checked ? ",on" : ",off";
    }
    if (field.kind == FieldKind::ComboBox) {
        line += ",item=" + std::to_string(field.selectedIndex);
    }
    line += '\t';
    appendShown(line, field.caption);
    line += '\t';
    appendShown(line, field.text);
    return line;
}

} // namespace qcx::ui
