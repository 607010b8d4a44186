/*
 * Drives the headless program's remote text interface end to end. The fixture starts the program
 * with its simulated device and a remote listener on a port picked at start, waits until both the
 * device link and the listener are up, then connects a line client. A request is ">" followed by
 * commands joined by "<" and ended by "\r". Its single reply joins the answers in the same way and
 * ends with CRLF. Device state is read from the simulator, and core state through onCore, which
 * runs a lambda inside the program. The last test builds its own program against a held name
 * server.
 */
#include "support/core_internals.h"
#include "support/held_name_server.h"
#include "support/simulated_program.h"
#include "unit/files/temp_folder.h"
#include "unit/remote/line_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <thread>

namespace qcx {
namespace {

using test::LineClient;
using test::SimulatedProgram;

// A value sent for Kp is divided by 100 on its way to the device, so "40" becomes 0.4f, and the
// device's starting 0.25f reads back as 25.
constexpr uint32_t kKp = 0x00010107; // float, device limits 0 to 10, shown × 100

// The headless program with its remote interface on a free loopback port, connected to its
// own simulated device.
class RemoteInterface : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.start({"/NoUSBDelay", "/SeSoTCP_Interface", "0"}));
        // Both conditions are awaited: before the link is up, device commands answer ERROR COM,
        // and a connect before the listener opens would fail.
        ASSERT_TRUE(program.waitFor([](test::CoreInternals& c) {
            return c.conn.gbServiceComOK && c.remoteServer.listeningPort() != 0;
        }));
        // The port is read back because "0" on the command line leaves the choice of port to the
        // program.
        port =
            program.onCore([](test::CoreInternals& c) { return c.remoteServer.listeningPort(); });
        ASSERT_TRUE(client.connect(port));
    }

    SimulatedProgram program;
    LineClient client;
    uint16_t port = 0;
};

TEST_F(RemoteInterface, ARefusedValueNeverReachesTheDeviceAndAnAcceptedOneDoes) {
    const std::string kp = "Set Parameter|Operation.Current Controller Settings.Kp|";
    // 40 is within the limits, since it reaches the device as 0.4, well under 10.
    EXPECT_EQ(client.ask(">" + kp + "40\r"), ">OK\r\n");
    // Outside the limits, and a decimal comma where the format has a point: both refused,
    // and neither leaves anything behind for a later write.
    for (const char* refused : {"5000", "2,5"}) {
        // 5000 would be 50 on the device, above the limit of 10, and "2,5" does not parse as a
        // number in this format, yet both get the same answer.
        EXPECT_EQ(client.ask(">" + kp + refused + "\r"), ">Error value out of Range\r\n");
        // The entry must still hold "40" on the plain window color, which shows that a refused
        // value neither replaces the text nor marks the field.
        EXPECT_EQ(program.onCore([](test::CoreInternals& c) {
            const model::Field& entry = c.fields.get("textBox_PAR_QCX_PID_KP");
            return std::pair(entry.text, entry.backColor);
        }),
                  std::pair(std::string("40"), model::colors::Window))
            << refused << ": the entry keeps the value accepted before";
    }
    // Set Parameter only changes the entry, so the device keeps its starting 0.25f until a Write
    // Config.
    EXPECT_EQ(program.simulator.device().parameter(kKp, 1), std::bit_cast<uint32_t>(0.25f))
        << "nothing is sent before Write Config";

    EXPECT_EQ(client.ask(">Write Config\r"), ">OK\r\n");
    EXPECT_EQ(program.simulator.device().parameter(kKp, 1), std::bit_cast<uint32_t>(0.4f));

    // Three commands in one request give three answers, in order, joined by "<".
    EXPECT_EQ(client.ask(">" + kp + "50<Write Config<Is Connected\r"), ">OK<OK<OK\r\n");
    EXPECT_EQ(program.simulator.device().parameter(kKp, 1), std::bit_cast<uint32_t>(0.5f));
    // The refused 99999 leaves the entry at 50, so the Write Config that follows still answers OK
    // and the device stays at 0.5f.
    EXPECT_EQ(client.ask(">" + kp + "99999<Write Config\r"), ">Error value out of Range<OK\r\n");
    EXPECT_EQ(program.simulator.device().parameter(kKp, 1), std::bit_cast<uint32_t>(0.5f))
        << "a write after a refused value sends nothing for it";
    EXPECT_EQ(client.ask(">Read Config\r"), ">OK\r\n");
}

TEST_F(RemoteInterface, EveryCommandIsAnswered) {
    test::TempFolder folder;
    const std::string ini = folder.file("copy.ini");
    // IsFlashReady answers Yes rather than OK, so each command's reply form is checked on its own.
    EXPECT_EQ(client.ask(">Is Connected<IsFlashReady\r"), ">OK<Yes\r\n");
    EXPECT_EQ(client.ask(">Export Config|" + ini + "\r"), ">OK\r\n");
    // The export must hold the [SRV_PAR] section header with CRLF line ends.
    EXPECT_NE(test::TempFolder::read(ini).find("[SRV_PAR]\r\n"), std::string::npos);
    EXPECT_EQ(client.ask(">Import Config|" + ini + "\r"), ">OK\r\n");
    EXPECT_EQ(client.ask(">Import Config|" + folder.file("none.ini") + "\r"),
              ">ERROR file does not exist\r\n");
    EXPECT_EQ(client.ask(">Import Calibration|Ext Temp|Yes\r"), ">OK\r\n");
    // 0x00010107 & 0xFFFF is 0x0107, or 263, the id the read command takes. The float reply is
    // written with six decimals in exponent form, so 0.25 becomes 2.500000E-01.
    EXPECT_EQ(client.ask(">Read ZrComParameter|" + std::to_string(kKp & 0xFFFF) + "|1\r"),
              ">2.500000E-01\r\n");

    // The serial number is taken from the label's tag, not its text, and must match what Get
    // Parameter answers.
    const std::string serial = program.onCore(
        [](test::CoreInternals& c) { return c.fields.get("labelM_PAR_VER_HW_SERNR").tag; });
    EXPECT_FALSE(serial.empty());
    EXPECT_EQ(client.ask(">Get Parameter|Monitor.Firmware and Hardware Versions.Serial Number\r"),
              ">" + serial + "\r\n");
    EXPECT_EQ(client.ask(">Bootloader|Get Status\r"), ">Idle|0|\r\n");
}

TEST_F(RemoteInterface, AResetIsPendingUntilTheDeviceIsConnectedAgain) {
    EXPECT_EQ(client.ask(">Reset QCX\r"), ">OK\r\n");
    std::vector<std::string> answers;
    // Each distinct answer is recorded once, in order. Demanding more than one entry keeps an OK
    // seen before the reset takes effect from ending the wait early.
    test::waitUntil([&] {
        const std::string answer = client.ask(">Is Connected\r");
        if (answers.empty() || answers.back() != answer) {
            answers.push_back(answer);
        }
        return answer == ">OK\r\n" && answers.size() > 1;
    });
    ASSERT_GE(answers.size(), 2u);
    EXPECT_EQ(answers.front(), ">Reset is pending\r\n");
    EXPECT_EQ(answers.back(), ">OK\r\n");
    for (const std::string& answer : answers) {
        // Between pending and OK, the only answer allowed is ERROR COM while the link is down.
        EXPECT_TRUE(answer == ">Reset is pending\r\n" || answer == ">ERROR COM\r\n" ||
                    answer == ">OK\r\n")
            << answer;
    }
    // Exactly one reset reaches the simulated device, although Is Connected was asked many times
    // meanwhile.
    EXPECT_EQ(program.simulator.device().stats().resets, 1u);
}

TEST_F(RemoteInterface, ASecondClientIsServedAfterTheFirstDisconnects) {
    EXPECT_EQ(client.ask(">Is Connected\r"), ">OK\r\n");
    LineClient second;
    // The second client connects while the first is still open. Its request is answered only after
    // the first closes, and value_or turns no reply into a readable failure.
    ASSERT_TRUE(second.connect(port));
    ASSERT_TRUE(second.send(">IsFlashReady\r"));
    client.close();
    EXPECT_EQ(second.readLine().value_or("(no reply)"), ">Yes\r\n");
}

TEST_F(RemoteInterface, AMegabyteWithoutCrDoesNotStopTheServer) {
    // The unterminated megabyte must not stall the listener: a terminated request sent afterwards
    // is still answered OK, and the device link stays up.
    ASSERT_TRUE(client.send(std::string(1024 * 1024, 'x'), 60000));
    EXPECT_EQ(client.ask(">Is Connected\r", 60000), ">OK\r\n");
    EXPECT_TRUE(program.onCore([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
}

TEST(RemoteInterfaceWhileLookingUp, AnswersEveryRequestWhileTheNameServerIsSilent) {
    // The device is named by a host name whose name server does not answer while the requests
    // come: each reply arriving before the name server has answered shows that no cycle waits
    // for the lookup. (A reply follows its request after two cycles, a second at the
    // connecting link's interval of 500 ms.)
    test::HeldNameServer names;
    SimulatedProgram program;
    app::ProgramOptions options;
    // The device is given by a host name, so its address must come from the held name server.
    options.deviceArgs = {"qcx-service", "/IP", "device.example", "/SeSoTCP_Interface", "0"};
    program.startWith(options, names.lookup());
    ASSERT_TRUE(program.waitFor(
        [](test::CoreInternals& c) { return c.remoteServer.listeningPort() != 0; }));
    // The client connects only after the single lookup has been asked, so every request falls
    // while that lookup is still unanswered.
    ASSERT_TRUE(test::waitUntil([&] { return names.asked() == 1; }));
    LineClient client;
    ASSERT_TRUE(client.connect(
        program.onCore([](test::CoreInternals& c) { return c.remoteServer.listeningPort(); })));
    for (int request = 0; request < 3; ++request) {
        // With no device link, Is Connected answers ERROR COM, while IsFlashReady still answers
        // Yes.
        EXPECT_EQ(client.ask(">Is Connected<IsFlashReady\r"), ">ERROR COM<Yes\r\n");
    }
    EXPECT_FALSE(names.heldTooLong());
    EXPECT_EQ(names.asked(), 1) << "a new attempt waits for the lookup that is still running";
}

} // namespace
} // namespace qcx
