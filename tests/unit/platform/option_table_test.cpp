/*
 * Checks the table-driven option parser with a small Settings record that is filled from a table
 * of rows: flags, a text option with its own setter, an integer and a real option with ranges, a
 * heading and an alias. parse runs a list of arguments through kTable with a callback that
 * collects every other argument and refuses any that starts with "-". The tests cover applying
 * each kind of value, the first reported problem with its message, and the aligned usage text
 * built from the same table.
 */
#include "platform/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::platform {
namespace {

struct Settings {
    bool verbose = false;
    std::string name;
    int64_t count = 0;
    double ratio = 0;
    std::vector<std::string> files;
};

// A setter returns whether the value is accepted; it stores the text first, so an empty name is
// kept in Settings and still reported as InvalidValue.
bool setName(Settings& s, const OptionValue& v) {
    s.name = v.text;
    return !v.text.empty();
}

using Row = OptionRow<Settings>;

// Row order is also usage order; the "-v" alias has no help text and is absent from the expected
// usage output, and the integer range is written as doubles that the message prints as -5 to
// 4294967295.
constexpr Row kTable[] = {
    Row::flag("--verbose", store<&Settings::verbose>, "say more"),
    Row::flag("-v", store<&Settings::verbose>, {}),
    Row::text("--name", "NAME", setName, "what to call it", "a name"),
    Row::heading("Limits:"),
    Row::integer("--count", "N", {-5, 4294967295.0}, store<&Settings::count>,
                 "how many\n(default 0)"),
    Row::real("--a-rather-long-option-name", "RATIO", {0, 1}, store<&Settings::ratio>, "a share"),
};

struct Parsed {
    Settings settings;
    OptionOutcome<Settings> outcome;
};

// The callback records every argument it is given, then refuses any that starts with "-"; this is
// how "-x" becomes RefusedArgument in the problem test.
Parsed parse(const std::vector<std::string>& args) {
    Parsed p;
    p.outcome = parseOptions<Settings>(kTable, args, p.settings, [&p](std::string_view file) {
        p.settings.files.emplace_back(file);
        return !file.starts_with("-");
    });
    return p;
}

TEST(OptionTable, AppliesEveryKindOfValueAndPassesOtherArguments) {
    // "--name" takes the next argument, "--count", as its text, so only the second "--count" sets
    // the count, to its upper bound 4294967295.
    const Parsed p = parse({"a.txt", "-v", "--name", "--count", "--count", "4294967295",
                            "--a-rather-long-option-name", "0.25", "b.txt"});
    EXPECT_EQ(p.outcome.problem, OptionProblem::None);
    EXPECT_TRUE(p.settings.verbose);
    EXPECT_EQ(p.settings.name, "--count"); // a value is taken as it stands
    EXPECT_EQ(p.settings.count, 4294967295);
    EXPECT_EQ(p.settings.ratio, 0.25);
    EXPECT_EQ(p.settings.files, (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(OptionTable, ReportsTheFirstProblemAndStillReadsTheRest) {
    // "1.0" is refused for the integer option although it is whole, and "nan" for the real option;
    // a "--name" with no argument after it reports the same message as an empty name, with an
    // empty value.
    const struct {
        std::vector<std::string> args;
        OptionProblem problem;
        const char* argument;
        const char* value;
        const char* message;
    } cases[] = {
        {{"--count", "-6"},
         OptionProblem::InvalidValue,
         "--count",
         "-6",
         "--count needs -5 to 4294967295"},
        {{"--count", "4294967296"},
         OptionProblem::InvalidValue,
         "--count",
         "4294967296",
         "--count needs -5 to 4294967295"},
        {{"--count", "1.0"},
         OptionProblem::InvalidValue,
         "--count",
         "1.0",
         "--count needs -5 to 4294967295"},
        {{"--a-rather-long-option-name", "1.5"},
         OptionProblem::InvalidValue,
         "--a-rather-long-option-name",
         "1.5",
         "--a-rather-long-option-name needs 0 to 1"},
        {{"--a-rather-long-option-name", "nan"},
         OptionProblem::InvalidValue,
         "--a-rather-long-option-name",
         "nan",
         "--a-rather-long-option-name needs 0 to 1"},
        {{"--name", ""}, OptionProblem::InvalidValue, "--name", "", "--name needs a name"},
        {{"--verbose", "--name"}, OptionProblem::MissingValue, "--name", "", "--name needs a name"},
        {{"--quiet", "--count", "x"},
         OptionProblem::UnknownOption,
         "--quiet",
         "",
         "unknown option --quiet (see --help)"},
        {{"-x", "--quiet"},
         OptionProblem::RefusedArgument,
         "-x",
         "",
         "unexpected argument -x (see --help)"},
        {{"Limits:"}, OptionProblem::None, "", "", ""}, // a heading is no option
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case parses into fresh Settings, so no case sees the state left by another.
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.outcome.problem, c.problem);
        EXPECT_EQ(p.outcome.argument, c.argument);
        EXPECT_EQ(p.outcome.value, c.value);
        EXPECT_EQ(describeOptionProblem(p.outcome), c.message);
    }
    // What follows a problem is still read.
    EXPECT_TRUE(parse({"--quiet", "--verbose"}).settings.verbose);
}

TEST(OptionTable, UsageAlignsHelpTextsAndLeavesOutAliases) {
    // With a help column of 16, each option is indented by two spaces and padded to the column; an
    // option too long for it ends its line and its help starts on the next line at the column, as
    // does each line after a "\n" in a help text.
    EXPECT_EQ(optionUsage<Settings>(kTable, 16), "  --verbose     say more\n"
                                                 "  --name NAME   what to call it\n"
                                                 "Limits:\n"
                                                 "  --count N     how many\n"
                                                 "                (default 0)\n"
                                                 "  --a-rather-long-option-name RATIO\n"
                                                 "                a share\n");
}

} // namespace
} // namespace qcx::platform
