/*
 * Checks how the program connects to the simulated device, running in this process through
 * SimulatedProgram and reading the core's state through onCore. Each case sets one condition: a
 * silent device, a wrong identification, a firmware version outside the accepted range, an address
 * that cannot be parsed, or a port that refuses connections. It then waits for the exact status
 * text and checks the panel colour and the connection flags. The last test starts the real binary
 * headless as a child process, reads its standard output through a pipe, and ends it with SIGTERM.
 */
#include "support/core_internals.h"
#include "support/loopback_port.h"
#include "support/simulated_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qcx {
namespace {

using test::SimulatedProgram;

// A healthy connection sets the service flag, turns the panel lime, shows the simulator's unique
// id and enables the export button.
TEST(Connection, ConnectsToTheSimulatedDevice) {
    SimulatedProgram program;
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForStatus("Connected"));
    EXPECT_TRUE(program.onCore([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
    EXPECT_EQ(program.onCore(
                  [](test::CoreInternals& c) { return c.fields.get("panel_connect").backColor; }),
              model::colors::Lime);
    EXPECT_EQ(
        program.onCore([](test::CoreInternals& c) { return c.fields.text("label_UniqueId"); }),
        "0012-ABCD-0034-EF56-0078-AB9C");
    EXPECT_TRUE(program.onCore(
        [](test::CoreInternals& c) { return c.fields.enabled("button_ExportConfig"); }));
}

TEST(Connection, LostDeviceIsReportedAndReconnected) {
    SimulatedProgram program;
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForStatus("Connected"));

    // The current faults are copied, changed and set back, so any other fault settings stay as
    // they were.
    auto faults = program.simulator.device().faults();
    faults.silent = true;
    program.simulator.device().setFaults(faults);
    // A device that stops answering must turn the status to a communication error and the panel
    // red, and the program must reconnect once answers return, without a restart.
    ASSERT_TRUE(program.waitForStatus("Communication error with Device"));
    EXPECT_EQ(program.onCore(
                  [](test::CoreInternals& c) { return c.fields.get("panel_connect").backColor; }),
              model::colors::Red);
    EXPECT_FALSE(program.onCore([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));

    faults.silent = false;
    program.simulator.device().setFaults(faults);
    ASSERT_TRUE(program.waitForStatus("Connected"));
    EXPECT_TRUE(program.onCore([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
}

TEST(Connection, WrongIdentificationGivesRepeatingBlackStatus) {
    sim::SimConfig config;
    config.identification = "SOMETHING-ELSE G2   ";
    SimulatedProgram program(config);
    ASSERT_TRUE(program.start());
    // The status quotes the received and the expected identification with their trailing spaces,
    // so the comparison is exact.
    const std::string expected = "The Firmware Identification String is not correct! "
                                 "SOMETHING-ELSE G2    | Expected: 5917-QCX-720X G1    ";
    ASSERT_TRUE(program.waitForStatus(expected));
    EXPECT_EQ(program.onCore(
                  [](test::CoreInternals& c) { return c.fields.get("panel_connect").backColor; }),
              model::colors::Black);
    // The identification is asked again in every following cycle.
    ASSERT_TRUE(
        program.waitFor([&](test::CoreInternals&) { return program.recentRequests("?IF") >= 3; }));
    EXPECT_EQ(program.onCore([](test::CoreInternals& c) { return c.fields.text("label_status"); }),
              expected);
    EXPECT_FALSE(program.onCore([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
}

// Version 109 appears as "V 1.09"; being below the range lets only the bootloader link count, so
// the panel is orange and the Ethernet state is UpdateOnly.
TEST(Connection, OldFirmwareAllowsOnlyTheUpdate) {
    sim::SimConfig config;
    config.version = 109;
    SimulatedProgram program(config);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForStatus(
        "The Device Firmware V 1.09 is too old. Please update the Device Firmware by using this "
        "Software or use an older Service Software version!"));
    EXPECT_EQ(program.onCore(
                  [](test::CoreInternals& c) { return c.fields.get("panel_connect").backColor; }),
              model::colors::Orange);
    EXPECT_TRUE(program.onCore([](test::CoreInternals& c) { return c.conn.gbBootloaderComOK; }));
    EXPECT_FALSE(program.onCore([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
    EXPECT_EQ(program.onCore([](test::CoreInternals& c) { return c.eth.stateConnection; }),
              link::EthState::UpdateOnly);
}

// A version above the range is refused outright, unlike an old one: black status, no service link,
// no wrong-version connection, and "?VI" is asked again in each cycle.
TEST(Connection, NewFirmwareGivesRepeatingBlackStatus) {
    sim::SimConfig config;
    config.version = 120;
    SimulatedProgram program(config);
    ASSERT_TRUE(program.start());
    const std::string expected = "The Device Firmware V 1.20 is too new. Please use an newer "
                                 "Service Software version!";
    ASSERT_TRUE(program.waitForStatus(expected));
    EXPECT_EQ(program.onCore(
                  [](test::CoreInternals& c) { return c.fields.get("panel_connect").backColor; }),
              model::colors::Black);
    ASSERT_TRUE(
        program.waitFor([&](test::CoreInternals&) { return program.recentRequests("?VI") >= 3; }));
    EXPECT_FALSE(program.onCore([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
    EXPECT_FALSE(
        program.onCore([](test::CoreInternals& c) { return c.conn.gbWrongVersionConnected; }));
}

// 110 and 119 are the lowest and highest accepted versions; 109 and 120 are rejected in the tests
// above.
TEST(Connection, AcceptedVersionBoundaries) {
    for (uint16_t version : {110, 119}) {
        sim::SimConfig config;
        config.version = version;
        SimulatedProgram program(config);
        ASSERT_TRUE(program.start());
        EXPECT_TRUE(program.waitForStatus("Connected")) << version;
    }
}

// The unclosed bracket makes the address unparsable, which must end in the data link error and not
// in a connection attempt.
TEST(Connection, UnusableAddressReportsDataLinkError) {
    SimulatedProgram program;
    app::ProgramOptions options;
    options.deviceArgs = {"qcx-service", "/IP", "[::1"};
    program.startWith(options);
    EXPECT_TRUE(program.waitForStatus("Device DataLink Error"));
}

// A port that refuses connections must leave the program cycling through WaitForConnection, with
// the status text compared exactly and the USB flag off.
TEST(Connection, RefusedConnectionKeepsTrying) {
    const test::LoopbackPort refusing(test::LoopbackPort::Mode::Refusing);
    const uint16_t port = refusing.port();
    ASSERT_NE(port, 0);

    SimulatedProgram program;
    app::ProgramOptions options;
    options.deviceArgs = {"qcx-service", "/IP", "127.0.0.1:" + std::to_string(port)};
    program.startWith(options);
    // Each attempt waits out its connection timeout, then starts a new one.
    ASSERT_TRUE(program.waitFor([](test::CoreInternals& c) {
        return c.eth.stateConnection == link::EthState::WaitForConnection;
    }));
    EXPECT_EQ(program.onCore([](test::CoreInternals& c) { return c.fields.text("label_status"); }),
              "Connecting Ehernet: ...");
    EXPECT_FALSE(program.onCore([](test::CoreInternals& c) { return c.conn.FTDI_Connected; }));
}

// The program itself, as an operator starts it: headless on the simulated device. It prints
// a line per status change and stops cleanly on SIGTERM.
TEST(Connection, HeadlessProgramReachesConnected) {
    // The child's standard output goes to the write end of a pipe; the parent closes its copy of
    // the write end, so a read returns 0 once the child has exited.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string binary = QCX_SERVICE_BINARY;
    std::string simulate = "--simulate";
    std::string headless = "--headless";
    // posix_spawn takes mutable char pointers, hence the data() of local strings; the child
    // inherits this process's environment.
    char* argv[] = {binary.data(), simulate.data(), headless.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // Reads what the program prints until it reports the connection or ends its output.
    std::string output;
    bool ended = false;
    // A zero timeout in poll keeps each check from blocking; a read of 0 or less marks the end of
    // the output, and nothing is appended then. The result is not used, since the connection is
    // checked afterwards.
    test::waitUntil([&] {
        pollfd p{out[0], POLLIN, 0};
        if (!ended && ::poll(&p, 1, 0) > 0) {
            char buffer[512];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            ended = n <= 0;
            output.append(buffer, n > 0 ? static_cast<size_t>(n) : 0);
        }
        return ended || output.find(" Connected\n") != std::string::npos;
    });
    const bool connected = output.find(" Connected\n") != std::string::npos;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    EXPECT_TRUE(connected) << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
} // namespace qcx
