#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::files {

// An INI file in private-profile form, held as its lines so that an update changes only the
// line of the entry it writes and keeps every other byte of the file as it was. Sections and
// keys are compared without regard to case (ASCII letters); the text is 8-bit and new lines
// end with CR LF.
class PrivateProfile {
public:
    PrivateProfile() = default;
    // Splits file content into lines; content of any form is accepted.
    explicit PrivateProfile(std::string_view content);

    // The value of the first entry `key` in a section named `section`, without the blanks
    // around it; nothing when the section or the key is missing.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    // Replaces the value of an existing entry in place, or adds the entry at the end of its
    // section, or adds the section at the end of the file. Line breaks and zero bytes in the
    // value become blanks, so a value can never add lines of its own. Returns false, changing
    // nothing, for a section or key that cannot stand in a file (empty, blanks at either end, a
    // line break, "]" in a section, "=" in a key, a key starting with "[", ";" or "#").
    bool setValue(std::string_view section, std::string_view key, std::string_view value);

    // The file content: unchanged lines as read, new lines with CR LF.
    std::string content() const;

    bool empty() const { return lines_.empty(); }

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        std::string text;   // without its line ending
        std::string ending; // "\r\n", "\n" or "" for a last line without one
        Kind kind = Kind::Other;
        // Section: its name; Entry: its key. Both without surrounding blanks.
        size_t nameBegin = 0, nameEnd = 0;
        size_t valueBegin = 0, valueEnd = 0; // Entry only
    };
    static Line classify(std::string text, std::string ending, size_t from = 0);
    static std::string_view name(const Line& line) {
        return std::string_view(line.text).substr(line.nameBegin, line.nameEnd - line.nameBegin);
    }
    void insertLine(size_t at, std::string text);

    std::vector<Line> lines_;
};

// Case-insensitive comparison of section and key names (ASCII letters only; other bytes must
// be equal).
bool profileNamesEqual(std::string_view a, std::string_view b);

} // namespace qcx::files
