/*
 * Reads this user's settings file. The path comes from XDG_CONFIG_HOME or HOME, the file is read
 * up to a size bound, and its lines are parsed as key and value, of which only the login pass word
 * key is used. A missing path or an unreadable file gives the defaults. The window-state file's
 * path is derived beside the settings file.
 */
#include "app/operator_settings.h"

#include <cstdlib>
#include <fstream>

namespace qcx::app {

namespace {

// Reads stop here, so a longer file is parsed from its first 64 KiB only, and a line cut at that
// edge is parsed as it stands.
constexpr size_t kLargestSettingsFile = 64 * 1024;

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view kBlank = " \t\r";
    const size_t first = s.find_first_not_of(kBlank);
    if (first == std::string_view::npos) {
        return {};
    }
    // For example "  a b \r" gives "a b"; a line of blanks alone gives an empty view.
    return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

} // namespace

OperatorSettings parseOperatorSettings(std::string_view text) {
    OperatorSettings settings;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without a newline is still parsed, after which the remaining text is empty
        // and the loop ends.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        // An empty pass word would let an empty entry log in: keep the default instead.
        if (key == "login_password" && !value.empty()) {
            settings.loginPassWord.assign(value);
        }
    }
    return settings;
}

std::optional<std::string> operatorSettingsPath(const char* xdgConfigHome, const char* home) {
    // XDG base directories that are relative paths are to be ignored.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        return std::string(xdgConfigHome) + "/qcx-service/settings.conf";
    }
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config/qcx-service/settings.conf";
    }
    return std::nullopt;
}

std::optional<std::string> windowStatePath() {
    const auto settings = operatorSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!settings) {
        return std::nullopt;
    }
    // For example "/h/.config/qcx-service/settings.conf" gives
    // "/h/.config/qcx-service/window.conf".
    return settings->substr(0, settings->find_last_of('/') + 1) + "window.conf";
}

OperatorSettings loadOperatorSettings() {
    const auto path = operatorSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!path) {
        return {};
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string text(kLargestSettingsFile, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount is the number of bytes actually read, so a short file shrinks the buffer to its own
    // size.
    text.resize(static_cast<size_t>(in.gcount()));
    return parseOperatorSettings(text);
}

} // namespace qcx::app
