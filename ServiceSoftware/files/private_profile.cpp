#include "files/private_profile.h"

namespace qcx::files {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

size_t skipBlanks(std::string_view s, size_t from) {
    while (from < s.size() && isBlank(s[from])) {
        ++from;
    }
    return from;
}

size_t trimEnd(std::string_view s, size_t begin, size_t end) {
    while (end > begin && isBlank(s[end - 1])) {
        --end;
    }
    return end;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool validName(std::string_view name) {
    if (name.empty() || isBlank(name.front()) || isBlank(name.back())) {
        return false;
    }
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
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
    size_t start = 0;
    while (start < content.size()) {
        // A byte-order mark that an editor put in front of the first line is not part of it.
        const size_t skip = start == 0 && content.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) {
            lines_.push_back(classify(std::string(content.substr(start)), "", skip));
            break;
        }
        size_t end = lf;
        std::string_view ending = "\n";
        if (end > start && content[end - 1] == '\r') {
            --end;
            ending = "\r\n";
        }
        lines_.push_back(
            classify(std::string(content.substr(start, end - start)), std::string(ending), skip));
        start = lf + 1;
    }
}

PrivateProfile::Line PrivateProfile::classify(std::string text, std::string ending, size_t from) {
    Line line{std::move(text), std::move(ending)};
    std::string_view s = line.text;
    size_t first = skipBlanks(s, from);
    if (first == s.size() || s[first] == ';' || s[first] == '#') {
        return line;
    }
    if (s[first] == '[') {
        size_t close = s.find(']', first + 1);
        size_t begin = skipBlanks(s, first + 1);
        size_t end = trimEnd(s, begin, close == std::string_view::npos ? s.size() : close);
        line.kind = Kind::Section;
        line.nameBegin = begin;
        line.nameEnd = end;
        return line;
    }
    size_t eq = s.find('=', first);
    if (eq == std::string_view::npos) {
        return line;
    }
    size_t keyEnd = trimEnd(s, first, eq);
    if (keyEnd == first) {
        return line;
    }
    line.kind = Kind::Entry;
    line.nameBegin = first;
    line.nameEnd = keyEnd;
    line.valueBegin = skipBlanks(s, eq + 1);
    line.valueEnd = trimEnd(s, line.valueBegin, s.size());
    return line;
}

std::optional<std::string_view> PrivateProfile::value(std::string_view section,
                                                      std::string_view key) const {
    bool inSection = false;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section) {
            inSection = profileNamesEqual(name(line), section);
        } else if (inSection && line.kind == Kind::Entry && profileNamesEqual(name(line), key)) {
            return std::string_view(line.text).substr(line.valueBegin,
                                                      line.valueEnd - line.valueBegin);
        }
    }
    return std::nullopt;
}

bool PrivateProfile::setValue(std::string_view section, std::string_view key,
                              std::string_view value) {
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

    bool inSection = false;
    for (Line& line : lines_) {
        if (line.kind == Kind::Section) {
            inSection = profileNamesEqual(name(line), section);
        } else if (inSection && line.kind == Kind::Entry && profileNamesEqual(name(line), key)) {
            // Keep the key as the file spells it and the line's own ending.
            std::string text = line.text.substr(0, line.nameEnd) + "=" + cleanValue;
            line = classify(std::move(text), std::move(line.ending));
            return true;
        }
    }

    // The new entry goes after the last non-blank line of the first section of that name, so
    // blank lines that separate it from the next section stay in front of that section.
    std::optional<size_t> insertAt;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) {
            if (insertAt) {
                break;
            }
            if (profileNamesEqual(name(line), section)) {
                insertAt = i + 1;
            }
        } else if (insertAt && line.text.find_first_not_of(" \t") != std::string::npos) {
            insertAt = i + 1;
        }
    }

    std::string entry = std::string(key) + "=" + cleanValue;
    if (insertAt) {
        insertLine(*insertAt, std::move(entry));
    } else {
        std::string header;
        header.reserve(section.size() + 2);
        header.append(1, '[').append(section).append(1, ']');
        insertLine(lines_.size(), std::move(header));
        insertLine(lines_.size(), std::move(entry));
    }
    return true;
}

void PrivateProfile::insertLine(size_t at, std::string text) {
    // A line without an ending can only be the last one; it gets one once a line follows it.
    if (at > 0 && lines_[at - 1].ending.empty()) {
        lines_[at - 1].ending = "\r\n";
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  classify(std::move(text), "\r\n"));
}

std::string PrivateProfile::content() const {
    std::string out;
    size_t total = 0;
    for (const Line& line : lines_) {
        total += line.text.size() + line.ending.size();
    }
    out.reserve(total);
    for (const Line& line : lines_) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

} // namespace qcx::files
