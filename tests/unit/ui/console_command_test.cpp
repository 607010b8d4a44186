// The operator console's line parser and the splitter that cuts standard input into lines.
#include "ui/headless/console_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::ui {
namespace {

// Surrounding spaces and a trailing CR are dropped, and a tab separates like a space. The argument
// keeps its inner spaces as given. compare and support take the whole rest of the line as a path
// with no field. Blank lines and "#" comments parse as None without error.
TEST(ConsoleCommand, ParsesEachCommandForm) {
    struct Case {
        std::string line;
        ConsoleVerb verb;
        std::string field;
        std::string argument;
        bool on = false;
    };
    const Case cases[] = {
        {"list", ConsoleVerb::List, "", ""},
        {"  list label_PAR_  \r", ConsoleVerb::List, "label_PAR_", ""},
        {"get textBox_PramID", ConsoleVerb::Get, "textBox_PramID", ""},
        {"set textBox_ParValue 12,5", ConsoleVerb::Set, "textBox_ParValue", "12,5"},
        {"set textBox_Send_zrpar_FileString", ConsoleVerb::Set, "textBox_Send_zrpar_FileString",
         ""},
        {"set\ttextBox_A  two  words", ConsoleVerb::Set, "textBox_A", "two  words"},
        {"choose comboBox_X Channel 3", ConsoleVerb::Choose, "comboBox_X", "Channel 3"},
        {"check checkBox_ExportAllValuesToCSV on", ConsoleVerb::Check,
         "checkBox_ExportAllValuesToCSV", "", true},
        {"check checkBox_ExportAllValuesToCSV off", ConsoleVerb::Check,
         "checkBox_ExportAllValuesToCSV", "", false},
        {"press button_create_zrparFile /tmp/my dump.zrpar", ConsoleVerb::Press,
         "button_create_zrparFile", "/tmp/my dump.zrpar"},
        {"press button_ClearMonitorData", ConsoleVerb::Press, "button_ClearMonitorData", ""},
        {"compare /tmp/a b.ini", ConsoleVerb::Compare, "", "/tmp/a b.ini"},
        {"support /tmp/case 17.tar.gz", ConsoleVerb::Support, "", "/tmp/case 17.tar.gz"},
        {"help", ConsoleVerb::Help, "", ""},
        {"", ConsoleVerb::None, "", ""},
        {"   # a comment", ConsoleVerb::None, "", ""},
    };
    for (const Case& c : cases) {
        const ConsoleParse p = parseConsoleLine(c.line);
        // ASSERT stops at the first case that does not parse, so later fields are never read from
        // a failed parse.
        ASSERT_TRUE(p.ok()) << c.line << ": " << p.error;
        EXPECT_EQ(p.command.verb, c.verb) << c.line;
        EXPECT_EQ(p.command.field, c.field) << c.line;
        EXPECT_EQ(p.command.argument, c.argument) << c.line;
        EXPECT_EQ(p.command.on, c.on) << c.line;
    }
}

// Verbs are case-sensitive, so "LIST" is unknown. get, list and help refuse extra words, and check
// accepts only on or off. The length case is kMaxConsoleLine + 4 characters and is refused for its
// length.
TEST(ConsoleCommand, RefusesMalformedLinesWithAReason) {
    struct Case {
        std::string line;
        std::string errorPart;
    };
    const Case cases[] = {
        {"frobnicate x", "unknown command \"frobnicate\""},
        {"LIST", "unknown command"},
        {"get", "usage: get FIELD"},
        {"get a b", "usage: get FIELD"},
        {"list a b", "usage: list"},
        {"set", "usage: set"},
        {"choose", "usage: choose"},
        {"press", "usage: press"},
        {"check checkBox_X", "usage: check FIELD on|off"},
        {"check checkBox_X yes", "usage: check"},
        {"help me", "usage: help"},
        {"compare", "usage: compare PATH"},
        {"support", "usage: support PATH"},
        {"get " + std::string(kMaxConsoleLine, 'x'), "longer than"},
    };
    for (const Case& c : cases) {
        const ConsoleParse p = parseConsoleLine(c.line);
        EXPECT_FALSE(p.ok()) << c.line;
        EXPECT_NE(p.error.find(c.errorPart), std::string::npos) << c.line << ": " << p.error;
    }
}

// Feeds the chunks in order and checks after each one that no more than kMaxConsoleLine + 1 bytes
// are held. finish then delivers any last line without a line end.
std::vector<ConsoleLineSplitter::Line> split(const std::vector<std::string>& chunks) {
    ConsoleLineSplitter splitter;
    std::vector<ConsoleLineSplitter::Line> lines;
    for (const std::string& chunk : chunks) {
        splitter.feed(chunk, lines);
        EXPECT_LE(splitter.held(), kMaxConsoleLine + 1);
    }
    splitter.finish(lines);
    return lines;
}

TEST(ConsoleLineSplitter, JoinsChunksAndEndsLinesWithOrWithoutCarriageReturn) {
    // "get a" ends with CR LF across a chunk boundary, "\n\n" yields one empty line, and "lis" +
    // "t" join into "list".
    const auto lines = split({"get a", "\r\nset b 1\n\nlis", "t"});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "get a");
    EXPECT_EQ(lines[1].text, "set b 1");
    EXPECT_EQ(lines[2].text, "");
    EXPECT_EQ(lines[3].text, "list"); // the last line needs no line end
    for (const auto& line : lines) {
        EXPECT_FALSE(line.tooLong);
    }
}

TEST(ConsoleLineSplitter, DropsAnOverlongLineOnceAndKeepsTheNext) {
    const std::string longest(kMaxConsoleLine, 'a');
    // The b's, "bb" and the c's carry no line end between them, so they form one overlong line of
    // 4 × kMaxConsoleLine + 2 bytes. It is reported once, as lines[1]. The line of exactly
    // kMaxConsoleLine bytes passes, while kMaxConsoleLine + 1 d's are flagged when the input ends.
    const auto lines = split({longest + "\r\n", std::string(kMaxConsoleLine, 'b'), "bb",
                              std::string(3 * kMaxConsoleLine, 'c'), "\nget x\n",
                              std::string(kMaxConsoleLine + 1, 'd')});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, longest);
    EXPECT_FALSE(lines[0].tooLong);
    EXPECT_TRUE(lines[1].tooLong);
    EXPECT_EQ(lines[2].text, "get x");
    EXPECT_TRUE(lines[3].tooLong); // cut off by the end of input
}

} // namespace
} // namespace qcx::ui
