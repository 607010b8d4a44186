#include "remote/command_table.h"
#include "remote/parameter_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qcx::remote {
namespace {

// The README's section "Remote interface" lists the commands and the names of the program's
// tables by hand: the lists must not drift from what the program answers.
class ReadmeRemoteSection : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(QCX_SOURCE_DIR) + "/README.md");
        ASSERT_TRUE(in) << "README.md not found";
        std::ostringstream text;
        text << in.rdbuf();
        readme = text.str();
    }

    // The lines of the part that begins with the heading `title` and ends at the next heading.
    std::vector<std::string> part(const std::string& title) const {
        std::vector<std::string> lines;
        const size_t start = readme.find("\n" + title + "\n");
        if (start == std::string::npos) {
            return lines;
        }
        std::istringstream in(readme.substr(start + title.size() + 2));
        for (std::string line; std::getline(in, line) && !line.starts_with("#");) {
            lines.push_back(line);
        }
        return lines;
    }

    // The first `...` of each list item of the part.
    std::vector<std::string> listed(const std::string& title) const {
        std::vector<std::string> names;
        for (const std::string& line : part(title)) {
            if (line.starts_with("- `")) {
                names.push_back(line.substr(3, line.find('`', 3) - 3));
            }
        }
        return names;
    }

    std::string readme;
};

TEST_F(ReadmeRemoteSection, ListsTheNamesOfTheProgramsTablesInTheirOrder) {
    std::vector<std::string> writes;
    for (const WriteName& name : kWriteNames) {
        writes.emplace_back(name.name);
    }
    EXPECT_EQ(listed("#### Setting names"), writes);
    std::vector<std::string> reads;
    for (const ReadName& name : kReadNames) {
        reads.emplace_back(name.name);
    }
    EXPECT_EQ(listed("#### Measured names"), reads);
    std::vector<std::string> groups;
    for (const CalibrationSwitch& group : kCalibrationSwitches) {
        groups.emplace_back(group.group);
    }
    EXPECT_EQ(listed("#### Calibration groups"), groups);
}

TEST_F(ReadmeRemoteSection, ItsTableHasARowForEveryCommand) {
    std::string table;
    for (const std::string& line : part("#### Commands")) {
        if (line.starts_with("| `")) {
            table += line.substr(0, line.find(" | ", 2)) + "\n";
        }
    }
    for (const CommandEntry& command : kCommands) {
        const std::string name(command.name);
        EXPECT_TRUE(table.find("`" + name + "`") != std::string::npos ||
                    table.find("`" + name + "\\|") != std::string::npos)
            << name << " has no row in:\n"
            << table;
    }
}

} // namespace
} // namespace qcx::remote
