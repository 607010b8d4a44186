#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qcx::app {

// The program's own settings that outlive a run, read from
// $XDG_CONFIG_HOME/qcx-service/settings.conf ($HOME/.config when XDG_CONFIG_HOME is unset).
// Lines are "key = value"; blank lines and lines starting with '#' are ignored.
struct OperatorSettings {
    static constexpr std::string_view kDefaultPassWord = "tovik";
    std::string loginPassWord{kDefaultPassWord};
};

// Parses the text of a settings file; unknown keys and malformed lines are ignored.
OperatorSettings parseOperatorSettings(std::string_view text);

// The settings file's path from the two environment values; nothing when neither is usable.
std::optional<std::string> operatorSettingsPath(const char* xdgConfigHome, const char* home);

// The window's own file beside this user's settings file: its size and place; nothing when
// the user has no configuration folder.
std::optional<std::string> windowStatePath();

// Reads the settings file of this user; the defaults when it is missing or unreadable.
OperatorSettings loadOperatorSettings();

} // namespace qcx::app
