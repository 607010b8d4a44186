#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::files {

// How the text of an INI file is stored. A file that begins with a UTF-16 byte-order mark is
// read in that form and written back in it; any other file is 8-bit text, one byte per
// character (a UTF-8 byte-order mark in front of it is kept and skipped).
enum class ProfileEncoding { EightBit, Utf16Le, Utf16Be };

// An INI file in private-profile form, held as its lines so that an update changes only the
// line of the entry it writes and keeps every other byte of the file as it was. It reads what
// the profile calls of the earlier Windows program read from the same file:
// - a line ends at CR LF, LF or CR alone;
// - blanks and the control characters VT, FF, CR, LF and Ctrl-Z (0x1A) around a line, a key
//   and a value are not part of them;
// - a section header is "[" and "]" around the name; a "[" line without "]" is no header;
// - an entry is key "=" value; a line with a key alone is an entry with an empty value;
// - only the first section of a name counts; a later one of the same name is neither read nor
//   written;
// - sections and keys are compared without regard to case (ASCII letters);
// - one pair of matching quotes (" or ') around a value is not part of it.
// Values are 8-bit text; in a UTF-16 file a character beyond the 8-bit range reads as "?".
class PrivateProfile {
public:
    PrivateProfile() = default;
    // Splits file content into lines; content of any form is accepted.
    explicit PrivateProfile(std::string_view content);

    // The value of the first entry `key` in the first section named `section`, without the
    // blanks and control characters around it and without a pair of quotes around it; nothing
    // when the section or the key is missing.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    // Replaces the value of an existing entry in place, or adds the entry at the end of its
    // section, or adds the section at the end of the file. Line breaks and zero bytes in the
    // value become blanks, so a value can never add lines of its own. Returns false, changing
    // nothing, for a section or key that cannot stand in a file (empty, blanks or control
    // characters at either end, a line break, "]" in a section, "=" in a key, a key starting
    // with "[", ";" or "#").
    bool setValue(std::string_view section, std::string_view key, std::string_view value);

    // The file content in the file's own encoding: unchanged lines as read, new lines with
    // CR LF.
    std::string content() const;

    ProfileEncoding encoding() const { return encoding_; }
    bool empty() const { return lines_.empty(); }
    // Whether any line holds more than blanks and control characters.
    bool holdsText() const;

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        // Without its line ending; one 8-bit character per character of the file.
        std::string text;
        // UTF-16 files only: the line's characters as the file holds them, one per character
        // of `text`.
        std::u16string wide;
        std::string ending; // "\r\n", "\n", "\r" or "" for a last line without one
        Kind kind = Kind::Other;
        // Section: its name; Entry: its key. Both without surrounding blanks.
        size_t nameBegin = 0, nameEnd = 0;
        size_t valueBegin = 0, valueEnd = 0; // Entry only
        // The name holds a character beyond the 8-bit range, which no name asked for can equal.
        bool wideName = false;
    };
    static Line classify(std::string text, std::u16string wide, std::string ending);
    static std::string_view name(const Line& line) {
        return std::string_view(line.text).substr(line.nameBegin, line.nameEnd - line.nameBegin);
    }
    static bool named(const Line& line, Kind kind, std::string_view wanted);
    bool wideFile() const { return encoding_ != ProfileEncoding::EightBit; }
    // The index of the header of the first section named `section`.
    std::optional<size_t> findSection(std::string_view section) const;
    // The index of the first entry `key` of the section whose header is at `header`.
    std::optional<size_t> findEntry(size_t header, std::string_view key) const;
    void insertLine(size_t at, const std::string& text);
    void appendEncoded(std::string& out, std::u16string_view units) const;

    ProfileEncoding encoding_ = ProfileEncoding::EightBit;
    std::string bom_;  // the byte-order mark in front of the first line, as read
    std::string tail_; // UTF-16 only: a last byte that forms no character, kept at the end
    std::vector<Line> lines_;
};

// Case-insensitive comparison of section and key names (ASCII letters only; other bytes must
// be equal).
bool profileNamesEqual(std::string_view a, std::string_view b);

} // namespace qcx::files
