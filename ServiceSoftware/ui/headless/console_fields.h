#pragma once

#include "model/field.h"

#include <string>
#include <string_view>

namespace qcx::ui {

// The console's word for a field kind ("entry", "button", ...).
std::string_view consoleKindName(model::FieldKind kind);

// One field as the console shows it, tab-separated: name, kind, state, caption, text. The state
// is "enabled" or "disabled", then ",hidden" for a hidden field, ",on" or ",off" for a check
// box and ",item=K" for a choice field. Line breaks and tabs in texts are shown as \n, \r, \t.
std::string describeField(const model::Field& field);

} // namespace qcx::ui
