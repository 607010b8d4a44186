/*
 * Implements the untemplated parts of the option table: checking a value text against a row's kind
 * and range, wording what a value must be, and laying out one option's usage lines. parseOptions
 * fills an OptionValue through readOptionValue before handing it to the row's effect, and
 * optionUsage calls appendUsage once for each documented option.
 */
#include "platform/option_table.h"

#include "platform/number_readers.h"

#include <cstdio>

namespace qcx::platform {

namespace {

std::string numberText(double value) {
    char buffer[32];
    // %.15g prints a range bound without trailing zeros, so 65535.0 shows as 65535 and 0.5 as 0.5.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

bool inRange(double value, OptionRange range) {
    return value >= range.minimum && value <= range.maximum;
}

} // namespace

bool readOptionValue(OptionKind kind, OptionRange range, std::string_view text,
                     OptionValue& value) {
    // The text is kept for every kind, so Text rows read it and a refused value can be named in
    // the message.
    value.text = text;
    switch (kind) {
    case OptionKind::Switch:
    case OptionKind::Text:
        return true;
    case OptionKind::Integer: {
        const auto number = parsePlainInteger(text);
        // Integer bounds are compared as doubles; with range {1, 65535}, "1" passes and "0" or
        // "65536" fails.
        if (!number || !inRange(static_cast<double>(*number), range)) {
            return false;
        }
        value.integer = *number;
        return true;
    }
    case OptionKind::Real: {
        const auto number = parsePlainDouble(text);
        if (!number || !inRange(*number, range)) {
            return false;
        }
        value.real = *number;
        return true;
    }
    }
    return false;
}

std::string describeExpected(OptionKind kind, OptionRange range, std::string_view expected,
                             std::string_view valueName) {
    if (!expected.empty()) {
        return std::string(expected);
    }
    if (kind == OptionKind::Integer || kind == OptionKind::Real) {
        return numberText(range.minimum) + " to " + numberText(range.maximum);
    }
    return std::string(valueName);
}

void appendUsage(std::string& out, std::string_view name, std::string_view valueName,
                 std::string_view help, size_t column) {
    std::string line = "  ";
    line.append(name);
    if (!valueName.empty()) {
        line.append(" ").append(valueName);
    }
    // The help text starts at the column, on a line of its own when the name reaches it.
    if (line.size() + 1 > column) {
        out.append(line).append("\n");
        line.clear();
    }
    // Pads the name to the column, or builds a line of blanks when the name was written alone.
    line.resize(column, ' ');
    size_t start = 0;
    while (true) {
        const size_t end = help.find('\n', start);
        // On the last piece end is npos, so substr takes the rest of the help; each later piece
        // starts on a fresh line of blanks.
        out.append(line).append(help.substr(start, end - start)).append("\n");
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
        line.assign(column, ' ');
    }
}

} // namespace qcx::platform
