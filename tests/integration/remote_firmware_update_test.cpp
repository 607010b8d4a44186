// A test station's firmware update through the remote interface of the running program.
#include "integration/firmware_update_fixture.h"
#include "support/core_internals.h"
#include "support/intel_hex.h"
#include "support/simulated_program.h"
#include "unit/files/temp_folder.h"
#include "unit/remote/line_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qcx {
namespace {

int percentOf(const std::string& reply) {
    const size_t first = reply.find('|');
    return std::stoi(reply.substr(first + 1, reply.find('|', first + 1) - first - 1));
}

// The program with its remote interface on a free port and a firmware file, and a test
// station's client of it.
class RemoteFirmwareUpdate : public ::testing::Test {
protected:
    // Starts the program with `deviceArgs` (and the remote interface) and connects the client.
    void start(app::ProgramOptions options) {
        options.deviceArgs.insert(options.deviceArgs.end(), {"/SeSoTCP_Interface", "0"});
        program.startWith(std::move(options));
        ASSERT_TRUE(program.waitFor([](test::CoreInternals& c) {
            return c.conn.gbServiceComOK && c.remoteServer.listeningPort() != 0;
        }));
        program.onCore([&](test::CoreInternals& c) {
            c.backup.setFolder(folder.file("backups"));
            return 0;
        });
        test::TempFolder::write(hex, test::toIntelHex(test::randomImage(32 * 1024, 2)));
        ASSERT_TRUE(client.connect(
            program.onCore([](test::CoreInternals& c) { return c.remoteServer.listeningPort(); })));
    }

    // Starts an update and polls its status to the end: Running with a rising percent, then
    // Successful at 100.
    void updateToSuccess() {
        EXPECT_EQ(client.ask(">Bootloader|Get Status\r"), ">Idle|0|\r\n");
        EXPECT_EQ(client.ask(">Bootloader|Start|" + hex + "\r"), ">OK\r\n");
        std::vector<int> running;
        std::string reply;
        ASSERT_TRUE(test::waitUntil([&] {
            reply = client.ask(">Bootloader|Get Status\r");
            if (reply.starts_with(">Running|")) {
                running.push_back(percentOf(reply.substr(1)));
            }
            return !reply.starts_with(">Running|");
        }));
        EXPECT_EQ(reply, ">Successful|100|\r\n");
        ASSERT_FALSE(running.empty());
        EXPECT_TRUE(std::is_sorted(running.begin(), running.end()));
        EXPECT_LT(running.front(), 100);
        EXPECT_EQ(program.simulator.device().stats().firmwareBoots, 1u);
    }

    // The device restarts with its new firmware: silent for a while, then answering the
    // program again. Whether the silence cost the connection depends on which request met it.
    void expectDeviceBack() {
        sim::SimDevice& device = program.simulator.device();
        ASSERT_TRUE(test::waitUntil([&] { return device.stats().requestsIgnored > 0; }));
        ASSERT_TRUE(test::waitUntil([&] { return !device.restarting(); }));
        const uint64_t answered = device.stats().answersSent;
        ASSERT_TRUE(test::waitUntil([&] {
            return client.ask(">Is Connected\r") == ">OK\r\n" &&
                   device.stats().answersSent > answered;
        }));
    }

    test::SimulatedProgram program{test::quickBootloader()};
    test::TempFolder folder;
    const std::string hex = folder.file("fw.hex");
    test::LineClient client;
};

TEST_F(RemoteFirmwareUpdate, OverEthernetGoesRunningToSuccessfulAndTheDeviceComesBack) {
    app::ProgramOptions options;
    options.deviceArgs = {"qcx-service", "/NoUSBDelay", "/IP",
                          "127.0.0.1:" + std::to_string(program.simulator.port())};
    start(std::move(options));
    updateToSuccess();
    expectDeviceBack();
    EXPECT_EQ(program.simulator.device().config().version, 118);
}

TEST_F(RemoteFirmwareUpdate, OverTheUsbLinkTheSameWay) {
    std::string error;
    ASSERT_TRUE(program.simulator.startPty(error)) << error;
    app::ProgramOptions options;
    options.deviceArgs = {"qcx-service", "/NoUSBDelay"};
    options.usbDriver.serial.roots.sysfs.clear(); // no real bridge, only the simulated device
    options.usbDriver.serial.extraPorts = {program.simulator.ptyPath()};
    start(std::move(options));
    updateToSuccess();
    expectDeviceBack(); // its line starts again at the initial speed
}

} // namespace
} // namespace qcx
