// The program's own options for the console and the live monitor log.
#include "app/program_options.h"

#include <gtest/gtest.h>

namespace qcx::app {
namespace {

TEST(ProgramOptions, ConsoleRunsHeadlessAndTheMonitorLogNeedsAFile) {
    const ProgramOptions console =
        parseProgramOptions({"qcx-service", "--console", "--monitor-log", "/tmp/live.csv"});
    EXPECT_TRUE(console.console);
    EXPECT_TRUE(console.headless);
    EXPECT_EQ(console.monitorLogPath, "/tmp/live.csv");
    EXPECT_EQ(console.error, "");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"qcx-service", "--monitor-log"},
          std::vector<std::string>{"qcx-service", "--monitor-log", ""}}) {
        EXPECT_EQ(parseProgramOptions(args).error, "--monitor-log needs a file name");
    }
}

} // namespace
} // namespace qcx::app
