#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::remote {

// The fields of one command, split at "|"; field 0 is the command name.
using CommandFields = std::vector<std::string_view>;

// Splits at every occurrence of `separator`; empty pieces count.
std::vector<std::string_view> splitAt(std::string_view text, char separator);

// Field `index`, or nothing when the command has fewer fields.
inline std::optional<std::string_view> commandField(const CommandFields& fields, size_t index) {
    if (index < fields.size()) {
        return fields[index];
    }
    return std::nullopt;
}

// Lead-in of the replies of a handler that could not carry out its command.
inline constexpr std::string_view kExceptionPrefix = "ERROR Exception: ";

// A message made fit for a reply element: line breaks become blanks, and the markers that
// would split the element or open a request become "?".
std::string replyText(std::string_view message);

// "ERROR Exception: field N (what) is missing", or under another lead-in `prefix`.
std::string missingFieldReply(size_t index, std::string_view what,
                              std::string_view prefix = kExceptionPrefix);

} // namespace qcx::remote
