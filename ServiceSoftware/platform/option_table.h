#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Command-line options declared as a table: one row per option, from which a program both
// reads its arguments and prints its usage, so that adding an option is adding a row.
namespace qcx::platform {

enum class OptionKind : uint8_t {
    Switch,  // takes no value
    Text,    // the next argument as it stands
    Integer, // the next argument as a plain integer within the row's range
    Real,    // the next argument as a plain real number ("." decimals) within the row's range
};

struct OptionRange {
    double minimum = 0;
    double maximum = 0;
};

// The value given to an option.
struct OptionValue {
    std::string_view text;
    int64_t integer = 0; // Integer: within the row's range
    double real = 0;     // Real: within the row's range
};

template <typename Options> struct OptionRow {
    using Effect = bool (*)(Options&, const OptionValue&);

    std::string_view name; // "--port"; a row without a name is a heading line of the usage
    OptionKind kind = OptionKind::Switch;
    std::string_view valueName = {}; // "PORT", as the usage shows it
    OptionRange range = {};          // Integer and Real
    // Stores the value in the options; false when a text cannot be used.
    Effect apply = nullptr;
    // The usage text; "\n" starts a continuation line. A row without one is left out of the
    // usage (another name of an option, such as "-h").
    std::string_view help = {};
    // What a value must be, for messages ("a port number from 1 to 65535"); the range or the
    // value name when empty.
    std::string_view expected = {};

    static constexpr OptionRow flag(std::string_view name, Effect apply, std::string_view help) {
        return {name, OptionKind::Switch, {}, {}, apply, help};
    }
    static constexpr OptionRow text(std::string_view name, std::string_view valueName, Effect apply,
                                    std::string_view help, std::string_view expected = {}) {
        return {name, OptionKind::Text, valueName, {}, apply, help, expected};
    }
    static constexpr OptionRow integer(std::string_view name, std::string_view valueName,
                                       OptionRange range, Effect apply, std::string_view help,
                                       std::string_view expected = {}) {
        return {name, OptionKind::Integer, valueName, range, apply, help, expected};
    }
    static constexpr OptionRow real(std::string_view name, std::string_view valueName,
                                    OptionRange range, Effect apply, std::string_view help,
                                    std::string_view expected = {}) {
        return {name, OptionKind::Real, valueName, range, apply, help, expected};
    }
    static constexpr OptionRow heading(std::string_view text) {
        return {{}, OptionKind::Switch, {}, {}, nullptr, text};
    }
};

namespace detail {
template <typename> struct MemberPointer;
template <typename Class, typename Member> struct MemberPointer<Member Class::*> {
    using Object = Class;
};
template <auto member> using ObjectOf = typename MemberPointer<decltype(member)>::Object;

template <auto first, auto... rest> auto& memberAt(ObjectOf<first>& object) {
    if constexpr (sizeof...(rest) == 0) {
        return object.*first;
    } else {
        return memberAt<rest...>(object.*first);
    }
}
} // namespace detail

// The effect of a row that stores its value in a member of the options, or in a member of a
// member (store<&Options::config, &Config::address>): a switch sets a bool to true, a number
// is stored as the member's type, a text as it stands.
template <auto first, auto... rest>
bool store(detail::ObjectOf<first>& options, const OptionValue& value) {
    auto& target = detail::memberAt<first, rest...>(options);
    using Target = std::remove_reference_t<decltype(target)>;
    if constexpr (std::is_same_v<Target, bool>) {
        target = true;
    } else if constexpr (std::is_integral_v<Target>) {
        target = static_cast<Target>(value.integer);
    } else if constexpr (std::is_floating_point_v<Target>) {
        target = static_cast<Target>(value.real);
    } else {
        target = Target(value.text);
    }
    return true;
}

enum class OptionProblem : uint8_t {
    None,
    UnknownOption,   // an argument starting with "--" that names no option
    MissingValue,    // an option that takes a value stands last
    InvalidValue,    // the value is out of range, no number, or refused by the option
    RefusedArgument, // an argument that is no option was refused by the program
};

// The first problem met, if any.
template <typename Options> struct OptionOutcome {
    OptionProblem problem = OptionProblem::None;
    std::string_view argument = {};          // the argument at fault
    const OptionRow<Options>* row = nullptr; // its option, for a missing or invalid value
    std::string_view value = {};             // the invalid value
};

// Reads `text` as a value of `kind` within `range`; false when it is none.
bool readOptionValue(OptionKind kind, OptionRange range, std::string_view text, OptionValue& value);
// "0 to 254" for a range, else `valueName`: what a value must be when nothing else is said.
std::string describeExpected(OptionKind kind, OptionRange range, std::string_view expected,
                             std::string_view valueName);
// One option's lines of the usage, its help text starting at `column`.
void appendUsage(std::string& out, std::string_view name, std::string_view valueName,
                 std::string_view help, size_t column);

template <typename Options> std::string describeExpected(const OptionRow<Options>& row) {
    return describeExpected(row.kind, row.range, row.expected, row.valueName);
}

// Walks every argument: one that names a row applies that option (with the next argument as
// its value, if it takes one); any other goes to `takeArgument` (bool(std::string_view)),
// which returns false to refuse it, except that an unknown "--" argument is a problem of its
// own. Reports the first problem; the arguments after it are still read.
template <typename Options, typename TakeArgument>
OptionOutcome<Options> parseOptions(std::span<const OptionRow<Options>> table,
                                    std::span<const std::string> args, Options& options,
                                    TakeArgument&& takeArgument) {
    OptionOutcome<Options> first;
    auto report = [&first](OptionOutcome<Options> outcome) {
        if (first.problem == OptionProblem::None) {
            first = outcome;
        }
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view argument = args[i];
        const OptionRow<Options>* row = nullptr;
        for (const OptionRow<Options>& candidate : table) {
            if (!candidate.name.empty() && candidate.name == argument) {
                row = &candidate;
                break;
            }
        }
        if (row == nullptr) {
            if (argument.starts_with("--")) {
                report({OptionProblem::UnknownOption, argument});
            } else if (!takeArgument(argument)) {
                report({OptionProblem::RefusedArgument, argument});
            }
            continue;
        }
        OptionValue value;
        if (row->kind != OptionKind::Switch) {
            if (i + 1 >= args.size()) {
                report({OptionProblem::MissingValue, argument, row});
                continue;
            }
            const std::string_view text = args[++i];
            if (!readOptionValue(row->kind, row->range, text, value)) {
                report({OptionProblem::InvalidValue, argument, row, text});
                continue;
            }
        }
        if (!row->apply(options, value)) {
            report({OptionProblem::InvalidValue, argument, row, value.text});
        }
    }
    return first;
}

// The problem in the words "--port needs a port number from 1 to 65535" or "unknown option --x
// (see --help)"; empty when there is none.
template <typename Options>
std::string describeOptionProblem(const OptionOutcome<Options>& outcome) {
    const std::string argument(outcome.argument);
    switch (outcome.problem) {
    case OptionProblem::None:
        return {};
    case OptionProblem::UnknownOption:
        return "unknown option " + argument + " (see --help)";
    case OptionProblem::RefusedArgument:
        return "unexpected argument " + argument + " (see --help)";
    case OptionProblem::MissingValue:
    case OptionProblem::InvalidValue:
        return argument + " needs " + describeExpected(*outcome.row);
    }
    return {};
}

// A line of the usage, whatever options its table fills: a heading (no name) or an option
// with its help text. The manual pages and the shell completions are written from these, so
// that they show exactly what the usage shows.
struct OptionDoc {
    std::string_view name;
    OptionKind kind = OptionKind::Switch;
    std::string_view valueName;
    std::string_view help;
};

// The lines of the usage in table order; another name of an option (a row without help) is
// left out.
template <typename Options>
std::vector<OptionDoc> optionDocs(std::span<const OptionRow<Options>> table) {
    std::vector<OptionDoc> docs;
    for (const OptionRow<Options>& row : table) {
        if (row.name.empty() || !row.help.empty()) {
            docs.push_back({row.name, row.kind, row.valueName, row.help});
        }
    }
    return docs;
}

// The usage lines of a table, the help texts starting at `column`.
template <typename Options>
std::string optionUsage(std::span<const OptionRow<Options>> table, size_t column) {
    std::string out;
    for (const OptionDoc& doc : optionDocs(table)) {
        if (doc.name.empty()) {
            out.append(doc.help).append("\n");
        } else {
            appendUsage(out, doc.name, doc.valueName, doc.help, column);
        }
    }
    return out;
}

} // namespace qcx::platform
