// Closing the program while a slow device keeps a long pass busy: the core lets go after the
// exchange in flight, over either link, and the cut pass is not taken for a finished one.
#include "support/child_program.h"
#include "support/intel_hex.h"
#include "support/occurrences.h"
#include "support/simulated_program.h"
#include "support/simulator_child.h"
#include "support/wait_until.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <sys/wait.h>

namespace qcx {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct SlowLink {
    const char* name;
    bool usb;
    uint32_t answerDelayMs; // a USB answer must come within the link's 300 ms to count
};

constexpr SlowLink kSlowLinks[] = {{"Ethernet", false, 2000}, {"USB", true, 250}};

// Starts the program in this process on the simulated device, over the link of the case.
void startOver(test::SimulatedProgram& program, const SlowLink& link) {
    if (!link.usb) {
        ASSERT_TRUE(program.start());
        return;
    }
    std::string error;
    ASSERT_TRUE(program.simulator.startPty(error)) << error;
    app::ProgramOptions options;
    options.deviceArgs = {"qcx-service", "/NoUSBDelay"};
    options.usbDriver.kind = link::UsbDriverKind::Serial;
    options.usbDriver.serial.roots.sysfs.clear();
    options.usbDriver.serial.extraPorts = {program.simulator.ptyPath()};
    program.startWith(options);
}

TEST(Closing, StopsAfterTheExchangeInFlightOfAFullRead) {
    for (const SlowLink& link : kSlowLinks) {
        SCOPED_TRACE(link.name);
        test::SimulatedProgram program;
        startOver(program, link);
        // The core is busy in its passes from time to time: its output is watched, not the core.
        ASSERT_TRUE(test::waitUntil([&] {
            return program.printed().find(" Connected\n") != std::string::npos;
        })) << program.printed();
        const std::string reading = " Reading Parameter\n";
        size_t readsBefore = 0;
        test::runWithCore(*program.app, [&](test::CoreInternals& core) {
            readsBefore = test::occurrences(program.printed(), reading);
            core.button_ReadConfig_Click();
        });
        sim::SimFaults slow;
        slow.delayMs = link.answerDelayMs;
        program.simulator.device().setFaults(slow);
        // The read runs on the slow device.
        ASSERT_TRUE(test::waitUntil(
            [&] { return test::occurrences(program.printed(), reading) > readsBefore; }));
        const uint64_t atReadStart = program.simulator.device().stats().requestsSeen;
        ASSERT_TRUE(test::waitUntil(
            [&] { return program.simulator.device().stats().requestsSeen >= atReadStart + 2; }));

        const uint64_t seenAtStop = program.simulator.device().stats().requestsSeen;
        const auto start = Clock::now();
        program.app->stop();
        const double took = secondsSince(start);
        // The one in flight was seen already; one more may have been sent while stopping began.
        EXPECT_LE(program.simulator.device().stats().requestsSeen, seenAtStop + 1);
        EXPECT_NE(program.printed().find("Error: Read Configuration Error"), std::string::npos)
            << program.printed();
        std::cout << "[ figures  ] " << link.name << ": stopped " << took << " s after the request"
                  << " (answers take " << link.answerDelayMs << " ms)\n";
    }
}

// Closing while a firmware update downloads ends the update as a failed one: nobody may take
// the cut update for one that ran to its end or for one still running.
TEST(Closing, AnUpdateInProgressEndsAsAFailedOne) {
    sim::SimConfig config;
    config.bootloader.activationMs = 20;
    config.bootloader.clearMs = 20;
    config.bootloader.blockMs = 20; // a download of many blocks that takes its time
    test::SimulatedProgram program(config);
    test::TempFolder folder;
    const std::string hex = folder.file("fw.hex");
    test::TempFolder::write(hex, test::toIntelHex(test::randomImage(64 * 1024, 3)));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitFor([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
    test::runWithCore(*program.app, [&](test::CoreInternals& c) {
        c.backup.setFolder(folder.file("backups"));
        c.fields.setText("textBox_BootloaderPath", hex);
        c.bootloader.button_UpdateDevice_Click();
    });
    ASSERT_TRUE(program.simulator.device().waitForStats(
        [](const sim::SimStats& s) { return s.firmwareBlocks >= 3; }, test::kEventWait));

    program.app->stop();
    test::CoreInternals parts(program.app->core());
    const firmware::Bootloader& bootloader = parts.bootloader;
    EXPECT_EQ(bootloader.BootloaderSeSoTcpStatus, firmware::BootloaderSeSoTcpStatuses::Error);
    EXPECT_FALSE(bootloader.gbButton_Bootloader);
    EXPECT_EQ(program.simulator.device().stats().firmwareBoots, 0u);
    EXPECT_NE(program.printed().find("Bootloader Error: Firmware Update Error"), std::string::npos)
        << program.printed();
}

// The program as an operator runs it: SIGTERM while the device answers slowly ends it, with
// exit code 0, within the bound the answer timeout sets.
TEST(Closing, AStopSignalEndsTheProcessWithinOneAnswer) {
    struct Case {
        const char* name;
        bool usb;
        uint32_t answerDelayMs;
        const char* busyLine; // the status line after which the program is busy with the device
    };
    const Case cases[] = {
        // The first passes after the connection take minutes at this pace.
        {"Ethernet", false, 2000, " Connected\n"},
        // Over USB the identification waits 100 ms for its answer.
        {"USB", true, 60, " Connected\n"},
        {"USB, answers too late to connect", true, 2000, " Scanning USB: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SimulatorChild simulator({"--delay", std::to_string(c.answerDelayMs)});
        ASSERT_FALSE(simulator.ptyPath().empty());
        std::vector<std::string> command{QCX_SERVICE_BINARY, "--headless"};
        if (c.usb) {
            command.insert(command.end(), {"--serial-port", simulator.ptyPath(), "/NoUSBDelay"});
        } else {
            command.insert(command.end(), {"/IP", "127.0.0.1:" + std::to_string(simulator.port())});
        }
        test::ChildProgram service(command);
        ASSERT_TRUE(service.waitForOutput(c.busyLine)) << service.output << service.errors;

        const auto start = Clock::now();
        const int status = service.stop();
        const double took = secondsSince(start);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_LT(took, 3.5);
        std::cout << "[ figures  ] " << c.name << ": process ended " << took
                  << " s after SIGTERM (answers take " << c.answerDelayMs << " ms)\n";
    }
}

} // namespace
} // namespace qcx
