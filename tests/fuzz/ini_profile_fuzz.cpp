// The INI reader and writer on arbitrary file content, 8-bit and UTF-16: reading keeps every
// byte; a UTF-16 file reads and takes a write exactly as the same text in 8 bits does; a value
// written is read back as the reading rules give it, without disturbing other entries.
#include "files/private_profile.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using qcx::files::PrivateProfile;

namespace {

enum class Form { AsIs, Utf16Le, Utf16Be, RawUtf16 };

// The 8-bit text in UTF-16 with its byte-order mark.
std::string widen(std::string_view text, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : text) {
        out += little ? c : '\0';
        out += little ? '\0' : c;
    }
    return out;
}

// What reading gives back for a written value: line breaks and zero bytes became blanks, the
// blanks and control characters around it go, and so does one pair of matching quotes.
std::string readBack(std::string_view written) {
    std::string v(written);
    for (char& c : v) {
        if (c == '\r' || c == '\n' || c == '\0') {
            c = ' ';
        }
    }
    constexpr std::string_view trimmed = " \t\n\v\f\r\x1A";
    const size_t begin = v.find_first_not_of(trimmed);
    if (begin == std::string::npos) {
        return {};
    }
    v = v.substr(begin, v.find_last_not_of(trimmed) + 1 - begin);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return v;
}

std::optional<std::string> copy(std::optional<std::string_view> v) {
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the file's form, the next ones a section, a key and a value; the
    // rest is the file's text.
    const Form form = static_cast<Form>(data[0] % 4);
    const size_t split = size < 24 ? size : 24;
    const std::string_view head = input.substr(1, split - 1);
    const std::string_view text = input.substr(split);
    const bool marked = text.starts_with("\xEF\xBB\xBF") || text.starts_with("\xFF\xFE") ||
                        text.starts_with("\xFE\xFF");
    // The 8-bit twin of a UTF-16 file, when the text reads the same in both.
    std::optional<PrivateProfile> twin;
    std::string file(text);
    if ((form == Form::Utf16Le || form == Form::Utf16Be) && !marked) {
        twin.emplace(text);
        file = widen(text, form == Form::Utf16Le);
    } else if (form == Form::RawUtf16) {
        file = "\xFF\xFE" + file;
    }

    PrivateProfile profile(file);
    if (profile.content() != file) {
        std::abort(); // reading must keep the file byte for byte
    }
    const std::string section(head.substr(0, head.size() / 3));
    const std::string key(head.substr(head.size() / 3, head.size() / 3));
    const std::string value(head.substr(2 * (head.size() / 3)));
    if (twin && (copy(profile.value(section, key)) != copy(twin->value(section, key)) ||
                 profile.holdsText() != twin->holdsText())) {
        std::abort(); // UTF-16 text must read as its 8-bit form
    }
    const auto other = copy(profile.value("SRV_PAR", "label_PAR_QCX_PID_KP"));
    const bool written = profile.setValue(section, key, value);
    if (twin && (twin->setValue(section, key, value) != written ||
                 profile.content() != widen(twin->content(), form == Form::Utf16Le))) {
        std::abort(); // a write to a UTF-16 file is the write to its 8-bit form
    }
    if (!written) {
        return 0;
    }
    const PrivateProfile reread(profile.content());
    if (copy(reread.value(section, key)) != readBack(value)) {
        std::abort(); // a written entry must be found again with its value
    }
    const bool sameEntry = qcx::files::profileNamesEqual(section, "SRV_PAR") &&
                           qcx::files::profileNamesEqual(key, "label_PAR_QCX_PID_KP");
    if (!sameEntry && copy(reread.value("SRV_PAR", "label_PAR_QCX_PID_KP")) != other) {
        std::abort(); // another entry must keep its value
    }
    return 0;
}
