// The program's own options and the device options they leave to the command line.
#include "app/command_line.h"
#include "app/program_options.h"

#include <gtest/gtest.h>

namespace qcx::app {
namespace {

TEST(ProgramOptions, LeavesTheDeviceOptionsInTheirOrderToTheCommandLine) {
    const ProgramOptions o = parseProgramOptions({"qcx-service", "/IP", "192.0.2.1", "--simulate",
                                                  "--remote-bind", "0.0.0.0", "/DevAddr", "3"});
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.simulate);
    EXPECT_EQ(o.remoteBind, "0.0.0.0");
    EXPECT_EQ(o.deviceArgs,
              (std::vector<std::string>{"qcx-service", "/IP", "192.0.2.1", "/DevAddr", "3"}));
    const CommandLine cl = parseCommandLine(o.deviceArgs);
    EXPECT_EQ(cl.ethernetAddress, "192.0.2.1");
    EXPECT_EQ(cl.deviceAddress, "3");
}

TEST(ProgramOptions, RefusesWhatItDoesNotKnowButStillSeesHelp) {
    EXPECT_EQ(parseProgramOptions({"p", "--remote-bind"}).error, "--remote-bind needs an address");
    const ProgramOptions o = parseProgramOptions({"p", "--verbose", "-h"});
    EXPECT_EQ(o.error, "unknown option --verbose (see --help)");
    EXPECT_TRUE(o.showHelp);
}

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
