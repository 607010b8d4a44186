#include "files/ini_text.h"

#include <cstdio>

namespace qcx::files {

namespace {

// Decodes one UTF-8 character at `s[i]`; gives its code and length, or nothing for bytes that
// do not form a valid character (overlong forms and surrogates included).
std::optional<std::pair<char32_t, size_t>> decodeUtf8(std::string_view s, size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        return std::pair<char32_t, size_t>{b0, 1};
    }
    // Lead byte pattern, payload bits of the lead byte, length, smallest code of that length.
    struct Form {
        unsigned char mask, pattern, payload;
        size_t len;
        char32_t min;
    };
    static constexpr Form forms[] = {
        {0xE0, 0xC0, 0x1F, 2, 0x80}, {0xF0, 0xE0, 0x0F, 3, 0x800}, {0xF8, 0xF0, 0x07, 4, 0x10000}};
    const Form* form = nullptr;
    for (const Form& f : forms) {
        if ((b0 & f.mask) == f.pattern) {
            form = &f;
        }
    }
    if (form == nullptr) {
        return std::nullopt;
    }
    const size_t len = form->len;
    const char32_t min = form->min;
    char32_t cp = b0 & form->payload;
    if (i + len > s.size()) {
        return std::nullopt;
    }
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    return std::pair<char32_t, size_t>{cp, len};
}

} // namespace

std::string toFileText(std::string_view windowText) {
    std::string out;
    out.reserve(windowText.size());
    for (size_t i = 0; i < windowText.size();) {
        auto ch = decodeUtf8(windowText, i);
        if (!ch) {
            out += windowText[i];
            ++i;
            continue;
        }
        out += ch->first <= 0xFF ? static_cast<char>(ch->first) : '?';
        i += ch->second;
    }
    return out;
}

std::string fromFileText(std::string_view fileText) {
    std::string out;
    out.reserve(fileText.size());
    for (char c : fileText) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        auto ch = decodeUtf8(text, i);
        i += ch ? ch->second : 1; // a byte that is not UTF-8 is an 8-bit character itself
    }
    return count;
}

std::optional<std::string> iniPathRefusal(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) {
        return std::string("The file path holds a zero byte.");
    }
    for (size_t i = 0; i < path.size();) {
        auto ch = decodeUtf8(path, i);
        if (!ch) {
            ++i;
            continue;
        }
        if (ch->first > 0xFF) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch->first));
            return "The file path holds a character beyond the 8-bit range (" + std::string(code) +
                   "); choose a path of 8-bit characters.";
        }
        i += ch->second;
    }
    // Each character takes one byte of the path buffer, however many its UTF-8 form takes.
    const size_t length = characterCount(path);
    if (length >= kIniPathCapacity) {
        return "The file path is too long: " + std::to_string(length) + " characters, at most " +
               std::to_string(kIniPathCapacity - 1) + " are possible.";
    }
    return std::nullopt;
}

} // namespace qcx::files
