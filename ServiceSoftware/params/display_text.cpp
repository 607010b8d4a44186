/*
 * Checks a device display string for well-formed placeholders and converts text between the
 * device's one-byte Latin-1 form and UTF-8. check_DisplayString finds each opening brace and reads
 * its numbers with a scanner that mimics the C library's formatted scan. It then looks for the
 * closing brace and tests the digit limits. The two converters stand apart from the check.
 */
#include "params/display_text.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace qcx::params {

namespace {

// Reads "%u;%u;%u;%u;%u;%c" from bytes[pos, end) the way the C library's formatted scan does
// (leading blanks and a sign before each number, exact ';' separators, stop at the first
// mismatch), without reading past `end`. Returns the number of items read.
class PlaceholderScanner {
public:
    PlaceholderScanner(std::span<const uint8_t> bytes, size_t pos, size_t end)
        : bytes_(bytes), pos_(pos), end_(end) {}

    int scan(uint32_t (&numbers)[5]) {
        int items = 0;
        for (int k = 0; k < 5; ++k) {
            // Separators match exactly with no blank skipping, so a blank before a semicolon ends
            // the scan.
            if (k > 0 && !literal(';')) {
                return items;
            }
            auto n = unsignedNumber();
            if (!n) {
                return items;
            }
            numbers[k] = *n;
            ++items;
        }
        // A string ending right after the fifth number's semicolon yields 5 items, not 6.
        if (!literal(';') || pos_ >= end_) {
            return items;
        }
        ++pos_; // %c takes any one character
        return items + 1;
    }

private:
    bool literal(char c) {
        if (pos_ < end_ && bytes_[pos_] == static_cast<uint8_t>(c)) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::optional<uint32_t> unsignedNumber() {
        while (pos_ < end_ &&
               (bytes_[pos_] == ' ' || (bytes_[pos_] >= '\t' && bytes_[pos_] <= '\r'))) {
            ++pos_;
        }
        bool negative = false;
        if (pos_ < end_ && (bytes_[pos_] == '+' || bytes_[pos_] == '-')) {
            negative = bytes_[pos_] == '-';
            ++pos_;
        }
        uint64_t value = 0;
        bool any = false;
        bool saturated = false;
        while (pos_ < end_ && bytes_[pos_] >= '0' && bytes_[pos_] <= '9') {
            const uint64_t digit = bytes_[pos_] - '0';
            if (value > (UINT64_MAX - digit) / 10) {
                saturated = true;
            } else {
                value = value * 10 + digit;
            }
            any = true;
            ++pos_;
        }
        if (!any) {
            return std::nullopt;
        }
        // An overflowing number becomes all ones whatever its sign, and -1 wraps, so both read as
        // 4294967295 once cut to 32 bits.
        if (saturated) {
            value = UINT64_MAX;
        } else if (negative) {
            value = ~value + 1; // unsigned conversions wrap a negative number
        }
        return static_cast<uint32_t>(value);
    }

    std::span<const uint8_t> bytes_;
    size_t pos_;
    size_t end_;
};

constexpr size_t kLastClosingBraceIndex = 99;
constexpr uint32_t kMaxFractionalDigits = 6;
constexpr uint32_t kMaxDigits = 13;

bool startsWith(std::span<const uint8_t> bytes, size_t length, std::string_view prefix) {
    return length >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

} // namespace

bool check_DisplayString(std::span<const uint8_t> zrComDispString, int32_t maxLength) {
    const size_t length =
        std::min(zrComDispString.size(), static_cast<size_t>(std::max(maxLength, 0)));
    // Strings starting with either error marker are accepted at once without looking at their
    // braces; the function returns true when it finds an error.
    if (startsWith(zrComDispString, length, "{ERRMSG}") ||
        startsWith(zrComDispString, length, "{ERRINF}")) {
        return false;
    }
    bool error = false;
    uint32_t fractionalDigits = 0;
    uint32_t digits = 0;
    for (size_t i = 0; i < length; ++i) {
        if (zrComDispString[i] != '{') {
            continue;
        }
        // When fewer than three or four items are read, the digit counts keep the previous
        // placeholder's values, and those are what the limits below test.
        uint32_t numbers[5] = {0, 0, fractionalDigits, digits, 0};
        const int items = PlaceholderScanner(zrComDispString, i + 1, length).scan(numbers);
        // Only 4 or 6 items are well formed; for {1;2;3;4} the scan reads 4 and stops at the
        // brace, giving 3 fractional digits and 4 digits.
        if (items != 4 && items != 6) {
            error = true;
        }
        if (items >= 3) {
            fractionalDigits = numbers[2];
        }
        if (items >= 4) {
            digits = numbers[3];
        }
        // The search starts two characters after the opening brace and never passes index 99, so a
        // placeholder closing later counts as unclosed.
        const size_t searchEnd = std::min(length, kLastClosingBraceIndex + 1);
        size_t j = i + 2;
        bool closed = false;
        for (; j < searchEnd; ++j) {
            if (zrComDispString[j] == '{') {
                error = true;
            }
            if (zrComDispString[j] == '}') {
                closed = true;
                break;
            }
        }
        if (!closed) {
            error = true;
        }
        if (fractionalDigits > kMaxFractionalDigits || digits > kMaxDigits) {
            error = true;
        }
        // j is the closing brace or the search end, and the loop's increment moves past it; after
        // {1;2;3;4} the scan resumes at index 9.
        i = std::max(i, j); // go on after the closing brace, or where the search ended
    }
    return error;
}

std::string latin1ToUtf8(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (uint8_t b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            // Bytes 0x80 to 0xFF become a C2 or C3 lead plus one byte; for example, 0xE9 becomes
            // C3 A9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

DeviceText utf8ToLatin1(std::string_view text) {
    DeviceText out;
    out.bytes.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t extra = 0;
        uint32_t code = lead;
        uint32_t smallest = 0; // overlong forms are not UTF-8
        bool malformed = false;
        if (lead < 0x80) {
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0Fu;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07u;
            smallest = 0x10000;
        } else {
            malformed = true;
        }
        // A sequence cut short by the end of the text is malformed.
        if (extra >= text.size() - i) {
            malformed = true;
        }
        for (size_t k = 1; !malformed && k <= extra; ++k) {
            const auto c = static_cast<uint8_t>(text[i + k]);
            malformed = (c & 0xC0) != 0x80;
            code = (code << 6) | (c & 0x3Fu);
        }
        // Code points above 0xFF have no Latin-1 byte: the euro sign E2 82 AC decodes to 0x20AC
        // and becomes a 0 byte that marks the result invalid.
        if (malformed || code < smallest || code > 0xFF) {
            out.valid = false;
            out.bytes.push_back(0);
        } else {
            out.bytes.push_back(static_cast<uint8_t>(code));
        }
        // A malformed byte is replaced and skipped alone, so decoding resumes at the next byte.
        i += malformed ? 1 : extra + 1;
    }
    return out;
}

namespace {} // namespace

} // namespace qcx::params
