// Closing the program while a slow device keeps a long pass busy: the core lets go after the
// exchange in flight, over either link, and the cut pass is not taken for a finished one; a
// write of the configuration under way is the exception and runs to its end first.
#include "simulator/sim_server.h"
#include "support/child_program.h"
#include "support/intel_hex.h"
#include "support/loopback_port.h"
#include "support/occurrences.h"
#include "support/simulated_program.h"
#include "support/simulator_child.h"
#include "support/wait_until.h"
#include "unit/files/temp_folder.h"
#include "unit/remote/line_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <csignal>
#include <iostream>
#include <span>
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
    test::CoreInternals parts(test::CoreInternals::coreOf(*program.app));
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

// Six changed entries, in the order a write sends them, each with a whole-number text so that
// no decimal separator of the test's locale matters.
struct ChangedEntry {
    const char* remoteName;
    const char* field;
    const char* text;
    uint32_t id;
    float onDevice;
};

constexpr ChangedEntry kChanged[] = {
    {"Operation.Nominal Output Current Values.Set Current", "textBox_PAR_QCX_NOM_CURRENT_FLASH_VAL",
     "7", 0x0001010B, 7.0f},
    {"Operation.Current Controller Settings.Kp", "textBox_PAR_QCX_PID_KP", "50", 0x00010107, 0.5f},
    {"Operation.Current Controller Settings.Ti", "textBox_PAR_QCX_PID_TI", "20", 0x00010108, 20.0f},
    {"Operation.Current Controller Settings.Td", "textBox_PAR_QCX_PID_TD", "5", 0x00010109, 5.0f},
    {"AnalogInterface.SetValue", "textBox_PAR_DAC_OUTPUT_VALUE", "3", 0x0001010F, 3.0f},
    {"Advanced.Qcx Measurement.Current Calibration.Offset", "textBox_PAR_QCX_CURRENT_CAL_A0", "2",
     0x02010011, 2.0f},
};

bool onDevice(const sim::SimDevice& device, const ChangedEntry& entry) {
    return device.parameter(entry.id, 1) == std::bit_cast<uint32_t>(entry.onDevice);
}

// The entries of `kChanged` that the device holds, by remote name.
std::vector<std::string> written(const sim::SimDevice& device) {
    std::vector<std::string> names;
    for (const ChangedEntry& entry : kChanged) {
        if (onDevice(device, entry)) {
            names.emplace_back(entry.remoteName);
        }
    }
    return names;
}

std::vector<std::string> allChanged() {
    std::vector<std::string> names;
    for (const ChangedEntry& entry : kChanged) {
        names.emplace_back(entry.remoteName);
    }
    return names;
}

// A stop signal while Write Config runs on a slow device lets the write reach its end, so
// that the device is not left half configured, and the program then exits 0; a second signal
// cuts the write, and the cut write is not answered as done.
TEST(Closing, AStopSignalLetsAWriteFinishAndASecondOneCutsIt) {
    struct Case {
        const char* name;
        // After the first signal, the entry whose arrival sends a second one; none: no second.
        std::optional<size_t> secondSignalAfter;
        const char* reply;
    };
    const Case cases[] = {
        {"one signal", std::nullopt, ">OK\r\n"},
        {"two signals", 2, ">ERROR COM\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimulatorServer simulator;
        std::string error;
        ASSERT_TRUE(simulator.start("127.0.0.1", 0, error)) << error;
        sim::SimDevice& device = simulator.device();
        test::LoopbackPort remotePort(test::LoopbackPort::Mode::Listening);
        ASSERT_NE(remotePort.port(), 0);
        remotePort.stopListening();
        test::ChildProgram service({QCX_SERVICE_BINARY, "--headless", "/IP",
                                    "127.0.0.1:" + std::to_string(simulator.port()), "/NoUSBDelay",
                                    "/SeSoTCP_Interface", std::to_string(remotePort.port())});
        test::LineClient client;
        // Served from the end of a cycle: the passes of the connection are behind it.
        ASSERT_TRUE(test::waitUntil([&] {
            return client.connect(remotePort.port()) && client.ask(">Is Connected\r") == ">OK\r\n";
        }));
        for (const ChangedEntry& entry : kChanged) {
            EXPECT_EQ(client.ask(std::string(">Set Parameter|") + entry.remoteName + "|" +
                                 entry.text + "\r"),
                      ">OK\r\n")
                << entry.remoteName;
        }
        ASSERT_EQ(written(device), std::vector<std::string>{});

        sim::SimFaults slow;
        slow.delayMs = 300;
        device.setFaults(slow);
        ASSERT_TRUE(client.send(">Write Config\r"));
        ASSERT_TRUE(test::waitUntil([&] { return onDevice(device, kChanged[0]); }));
        service.signal(SIGTERM);
        if (c.secondSignalAfter) {
            ASSERT_TRUE(test::waitUntil([&] {
                return onDevice(device, kChanged[*c.secondSignalAfter]);
            })) << "the write went on after the first signal";
            service.signal(SIGTERM);
        }
        EXPECT_EQ(client.readLine().value_or("(no reply)"), c.reply);
        const int status = service.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        service.waitFor([](const std::string&, const std::string&) { return false; },
                        std::chrono::seconds(5)); // what it printed, to its end
        EXPECT_NE(service.errors.find("closing once Write Config has ended"), std::string::npos)
            << service.errors;
        if (c.secondSignalAfter) {
            EXPECT_FALSE(onDevice(device, kChanged[std::size(kChanged) - 1]))
                << "the second signal cut the write";
        } else {
            EXPECT_EQ(written(device), allChanged());
        }
    }
}

// A stop that comes before a write has begun lets none begin: neither a write still pending
// nor one waiting behind a read that the stop cuts sends anything, and the program still stops
// after the exchange in flight.
TEST(Closing, AWriteThatHasNotBegunDoesNotBegin) {
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "behind a read" : "pending");
        test::SimulatedProgram program;
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitFor([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
        sim::SimFaults slow;
        slow.delayMs = 300;
        program.simulator.device().setFaults(slow);
        const std::string reading = " Reading Parameter\n";
        const size_t readsBefore = test::occurrences(program.printed(), reading);
        test::runWithCore(*program.app, [&](test::CoreInternals& c) {
            for (const ChangedEntry& entry : kChanged) {
                c.fields.setText(entry.field, entry.text);
            }
            if (readFirst) {
                c.button_ReadConfig_Click();
            } else {
                program.app->requestStop();
            }
            c.button_WriteConfig_Click();
        });
        if (readFirst) {
            ASSERT_TRUE(test::waitUntil(
                [&] { return test::occurrences(program.printed(), reading) > readsBefore; }));
            const uint64_t atReadStart = program.simulator.device().stats().requestsSeen;
            ASSERT_TRUE(test::waitUntil([&] {
                return program.simulator.device().stats().requestsSeen >= atReadStart + 2;
            }));
        }
        const uint64_t seenAtStop = program.simulator.device().stats().requestsSeen;
        program.app->stop();
        EXPECT_LE(program.simulator.device().stats().requestsSeen, seenAtStop + 1);
        EXPECT_EQ(written(program.simulator.device()), std::vector<std::string>{});
    }
}

} // namespace
} // namespace qcx
