/*
 * Parses INI text into Line records, each classified as a section header, an entry or another
 * line, with the offsets of its name and value. The constructor picks the encoding from a
 * byte-order mark, decodes UTF-16 into units and splits lines. value and setValue find lines
 * through findSection and findEntry, and setValue rewrites or inserts lines through classify and
 * insertLine. In UTF-16 files each Line keeps its units in wide and a narrowed copy with the same
 * indexes in text, and content writes wide back.
 */
#include "files/private_profile.h"

namespace qcx::files {

namespace {

// What surrounds lines, keys and values without being part of them.
constexpr std::string_view kTrimmed = " \t\n\v\f\r\x1A";

bool isTrimmed(char c) {
    return kTrimmed.find(c) != std::string_view::npos;
}

// Returns the first index at or after `from` that is not trimmed, or the size when there is none.
size_t skipTrimmed(std::string_view s, size_t from) {
    while (from < s.size() && isTrimmed(s[from])) {
        ++from;
    }
    return from;
}

// Moves `end` back over trimmed characters but never below `begin`. For "key " with begin 0 and
// end 4 it returns 3.
size_t trimEnd(std::string_view s, size_t begin, size_t end) {
    while (end > begin && isTrimmed(s[end - 1])) {
        --end;
    }
    return end;
}

bool hasText(std::string_view s) {
    return s.find_first_not_of(kTrimmed) != std::string_view::npos;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool validName(std::string_view name) {
    // A name with trimmed characters at either end would read back shorter, since classify trims
    // them.
    if (name.empty() || isTrimmed(name.front()) || isTrimmed(name.back())) {
        return false;
    }
    // The explicit length keeps the zero byte in the set; the literal alone would stop before it.
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Calls `emit(line, ending)` for each line of `s`; a line ends at CR LF, LF or CR alone.
template <class Text, class Emit> void splitLines(Text s, Emit emit) {
    size_t start = 0;
    while (start < s.size()) {
        size_t end = start;
        while (end < s.size() && s[end] != '\r' && s[end] != '\n') {
            ++end;
        }
        std::string_view ending;
        // CR LF counts as one ending only when the LF is there. "a\r\nb" gives "a" with CR LF,
        // then "b" with no ending. Text that ends in a line break gives no empty last line.
        if (end < s.size()) {
            const bool crLf = s[end] == '\r' && end + 1 < s.size() && s[end + 1] == '\n';
            ending = crLf ? "\r\n" : s[end] == '\r' ? "\r" : "\n";
        }
        emit(s.substr(start, end - start), ending);
        start = end + ending.size();
    }
}

// UTF-16 characters as 8-bit text; one beyond the 8-bit range becomes "?".
std::string narrow(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (char16_t u : units) {
        // One byte per unit keeps offsets in the narrowed text equal to those in the wide units.
        out += u <= 0xFF ? static_cast<char>(u) : '?';
    }
    return out;
}

std::u16string widen(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) {
        // The byte goes through unsigned char, so 0xE9 becomes unit 0x00E9 rather than a
        // sign-extended value.
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return out;
}

} // namespace

bool profileNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

PrivateProfile::PrivateProfile(std::string_view content) {
    if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
        const bool little = content[0] == '\xFF';
        encoding_ = little ? ProfileEncoding::Utf16Le : ProfileEncoding::Utf16Be;
        bom_ = content.substr(0, 2);
        const std::string_view body = content.substr(2);
        std::u16string units;
        units.reserve(body.size() / 2);
        for (size_t i = 0; i + 1 < body.size(); i += 2) {
            const auto first = static_cast<unsigned char>(body[i]);
            const auto second = static_cast<unsigned char>(body[i + 1]);
            // The bytes 41 00 make unit 0x0041 in a little-endian file; 00 41 make it in a
            // big-endian one.
            units += static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
        }
        // An odd last byte forms no unit. Keeping it in tail_ lets content() write it back.
        if (body.size() % 2 != 0) {
            tail_ = body.substr(body.size() - 1);
        }
        splitLines(
            std::u16string_view(units), [this](std::u16string_view line, std::string_view ending) {
                lines_.push_back(classify(narrow(line), std::u16string(line), std::string(ending)));
            });
        return;
    }
    // A UTF-8 byte-order mark that an editor put in front of the first line is not part of it.
    if (content.starts_with("\xEF\xBB\xBF")) {
        bom_ = content.substr(0, 3);
        content.remove_prefix(3);
    }
    splitLines(content, [this](std::string_view line, std::string_view ending) {
        lines_.push_back(classify(std::string(line), {}, std::string(ending)));
    });
}

PrivateProfile::Line PrivateProfile::classify(std::string text, std::u16string wide,
                                              std::string ending) {
    Line line{std::move(text), std::move(wide), std::move(ending)};
    std::string_view s = line.text;
    size_t first = skipTrimmed(s, 0);
    // Blank lines and lines starting with ';' or '#' stay Other and are never matched.
    if (first == s.size() || s[first] == ';' || s[first] == '#') {
        return line;
    }
    // Text after the first ']' is ignored, so "[ Net ] x" names the section "Net".
    const size_t close = s[first] == '[' ? s.find(']', first + 1) : std::string_view::npos;
    if (close != std::string_view::npos) {
        line.kind = Kind::Section;
        line.nameBegin = skipTrimmed(s, first + 1);
        line.nameEnd = trimEnd(s, line.nameBegin, close);
    } else {
        // A "[" line without "]" is no header: like any other line it is an entry.
        const size_t eq = s.find('=', first);
        // The key ends at the first '=', so "a = b = c" has key "a" and value "b = c".
        const size_t keyEnd = trimEnd(s, first, eq == std::string_view::npos ? s.size() : eq);
        // A line such as "=x" has no key and stays Other.
        if (keyEnd == first) {
            return line;
        }
        line.kind = Kind::Entry;
        line.nameBegin = first;
        line.nameEnd = keyEnd;
        // A key alone is an entry with an empty value.
        line.valueBegin = eq == std::string_view::npos ? s.size() : skipTrimmed(s, eq + 1);
        line.valueEnd = trimEnd(s, line.valueBegin, s.size());
    }
    for (size_t i = line.nameBegin; i < line.nameEnd && i < line.wide.size(); ++i) {
        line.wideName = line.wideName || line.wide[i] > 0xFF;
    }
    return line;
}

bool PrivateProfile::named(const Line& line, Kind kind, std::string_view wanted) {
    return line.kind == kind && !line.wideName && profileNamesEqual(name(line), wanted);
}

std::optional<size_t> PrivateProfile::findSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (named(lines_[i], Kind::Section, section)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> PrivateProfile::findEntry(size_t header, std::string_view key) const {
    // The scan stops at the next header. Keys of a later section, even a later one of the same
    // name, are never found.
    for (size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
        if (named(lines_[i], Kind::Entry, key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> PrivateProfile::value(std::string_view section,
                                                      std::string_view key) const {
    const std::optional<size_t> header = findSection(section);
    const std::optional<size_t> at = header ? findEntry(*header, key) : std::nullopt;
    if (!at) {
        return std::nullopt;
    }
    const Line& line = lines_[*at];
    std::string_view v =
        std::string_view(line.text).substr(line.valueBegin, line.valueEnd - line.valueBegin);
    // Quotes are removed only when both ends hold the same one. "'abc'" gives abc, while a lone
    // quote or a mismatched pair stays.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return v;
}

bool PrivateProfile::holdsText() const {
    for (const Line& line : lines_) {
        if (hasText(line.text)) {
            return true;
        }
    }
    return false;
}

bool PrivateProfile::setValue(std::string_view section, std::string_view key,
                              std::string_view value) {
    // These checks keep a written line reading back as the same entry: a key starting with ';' or
    // '#' would read as a comment, and one starting with '[' could read as a header. validName
    // runs first, so front() never sees an empty name.
    if (!validName(section) || section.find(']') != std::string_view::npos || !validName(key) ||
        key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';' ||
        key.front() == '#') {
        return false;
    }
    std::string cleanValue(value);
    for (char& c : cleanValue) {
        if (c == '\r' || c == '\n' || c == '\0') {
            c = ' ';
        }
    }
    std::string entry = std::string(key) + "=" + cleanValue;

    const std::optional<size_t> header = findSection(section);
    if (!header) {
        std::string headerLine;
        headerLine.reserve(section.size() + 2);
        headerLine.append(1, '[').append(section).append(1, ']');
        // insertLine gives the former last line an ending before the header follows it.
        insertLine(lines_.size(), headerLine);
        insertLine(lines_.size(), entry);
        return true;
    }
    if (const std::optional<size_t> at = findEntry(*header, key)) {
        // Keep the key as the file spells it and the line's own ending.
        Line& line = lines_[*at];
        const std::string rest = "=" + cleanValue;
        if (wideFile()) {
            // nameEnd indexes wide as well, since text and wide align one to one. The old value
            // and anything after it are dropped, and classify recomputes the offsets.
            std::u16string wide = line.wide.substr(0, line.nameEnd) + widen(rest);
            line = classify(narrow(wide), std::move(wide), std::move(line.ending));
        } else {
            line = classify(line.text.substr(0, line.nameEnd) + rest, {}, std::move(line.ending));
        }
        return true;
    }
    // The new entry goes after the last line with text of the section, so blank lines that
    // separate it from the next section stay in front of that section.
    size_t insertAt = *header + 1;
    // With the header at 0, entries at 1 and 2, a blank line at 3 and the next header at 4,
    // insertAt ends at 3.
    for (size_t i = *header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
        if (hasText(lines_[i].text)) {
            insertAt = i + 1;
        }
    }
    insertLine(insertAt, entry);
    return true;
}

void PrivateProfile::insertLine(size_t at, const std::string& text) {
    // A line without an ending can only be the last one; it gets one once a line follows it.
    if (at > 0 && lines_[at - 1].ending.empty()) {
        lines_[at - 1].ending = "\r\n";
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  classify(text, wideFile() ? widen(text) : std::u16string(), "\r\n"));
}

void PrivateProfile::appendEncoded(std::string& out, std::u16string_view units) const {
    const bool little = encoding_ == ProfileEncoding::Utf16Le;
    for (char16_t u : units) {
        // Unit 0x00E9 is written E9 00 in a little-endian file and 00 E9 in a big-endian one.
        const auto low = static_cast<char>(u & 0xFF);
        const auto high = static_cast<char>(u >> 8);
        out += little ? low : high;
        out += little ? high : low;
    }
}

std::string PrivateProfile::content() const {
    std::string out = bom_;
    size_t total = 0;
    for (const Line& line : lines_) {
        total += line.text.size() + line.ending.size();
    }
    out.reserve(bom_.size() + (wideFile() ? 2 * total : total) + tail_.size());
    for (const Line& line : lines_) {
        if (wideFile()) {
            // Writing wide rather than text means characters beyond the 8-bit range, which read as
            // '?', are written back unchanged.
            appendEncoded(out, line.wide);
            appendEncoded(out, widen(line.ending));
        } else {
            out += line.text;
            out += line.ending;
        }
    }
    out += tail_;
    return out;
}

} // namespace qcx::files
