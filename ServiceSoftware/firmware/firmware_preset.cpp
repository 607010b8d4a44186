/*
 * Finds the firmware file for the start-up preset by trying folders relative to the program's
 * folder in a fixed order. Each existing folder becomes the dialog folder in turn. The search
 * stops at the first folder holding a matching regular file, taking the lowest name, so the dialog
 * folder ends as that folder or, without a match, the last existing one. An empty program folder
 * yields an empty preset.
 */
#include "firmware/firmware_preset.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace qcx::firmware {

namespace {

namespace fs = std::filesystem;

struct PresetAttempt {
    std::string_view relativeFolder; // from the program's folder
    std::string_view suffix;         // the name pattern "*" + suffix, letter case ignored
};

// Tried in this order; the last folder accepts only names ending in "Y.hex", ignoring case.
constexpr std::array kAttempts{
    PresetAttempt{"../Additionals", ".hex"},
    PresetAttempt{".", ".hex"},
    PresetAttempt{"../share/qcx-service/firmware", "Y.hex"},
};

// Lowers ASCII letters only, whatever the locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool endsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(),
                      [](char a, char b) { return lower(a) == lower(b); });
}

// The first regular file of `folder` whose name matches, in name order.
std::optional<fs::path> firstMatchingFile(const fs::path& folder, std::string_view suffix) {
    std::error_code ec;
    std::vector<std::string> names;
    // increment(ec) is used instead of ++ so that a failed step ends the loop through ec rather
    // than throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        // A failed type check counts as not a regular file; typeError is never reported.
        if (endsWithIgnoringCase(name, suffix) && it->is_regular_file(typeError)) {
            names.push_back(name);
        }
    }
    // A listing that fails partway gives no match, even if names were already collected.
    if (ec || names.empty()) {
        return std::nullopt;
    }
    // Strings compare byte by byte, so "B.hex" comes before "a.hex".
    return folder / *std::min_element(names.begin(), names.end());
}

} // namespace

FirmwarePreset findPresetFirmware(const std::string& programFolder) {
    FirmwarePreset preset;
    if (programFolder.empty()) {
        return preset;
    }
    for (const PresetAttempt& attempt : kAttempts) {
        fs::path folder = (fs::path(programFolder) / attempt.relativeFolder).lexically_normal();
        if (!folder.has_filename() && folder.has_relative_path()) {
            folder = folder.parent_path(); // "/opt/qcx/bin/" names the same folder as ".../bin"
        }
        std::error_code ec;
        // A missing folder, or one whose type cannot be read, is skipped without changing the
        // dialog folder.
        if (!fs::is_directory(folder, ec)) {
            continue;
        }
        preset.dialogFolder = folder.string();
        if (const auto file = firstMatchingFile(folder, attempt.suffix)) {
            preset.path = file->string();
            return preset;
        }
    }
    return preset;
}

} // namespace qcx::firmware
