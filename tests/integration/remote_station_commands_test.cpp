/*
 * Tests the remote station commands Get Setting, Compare Config and Wait Idle against the headless
 * program and its simulated device. The fixture starts the program on a free remote port, waits
 * for the device link and the listener, and connects a line client. silenceDevice() turns on the
 * simulator's silent fault and then waits until the program has lost the link. The tests show that
 * these commands answer from the device rather than from the window's entries, that Wait Idle
 * holds back the rest of a request until pending work is done, and what each command answers to
 * missing or bad input.
 */
#include "remote/parameter_names.h"
#include "support/core_internals.h"
#include "support/simulated_program.h"
#include "support/wait_until.h"
#include "unit/files/temp_folder.h"
#include "unit/remote/line_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

namespace qcx::station_commands {
namespace {

using test::LineClient;
using test::SimulatedProgram;

// The device starts at 0.25f, which Get Setting and exported files show as 25. After "40" is
// written it holds 0.4f.
constexpr uint32_t kKp = 0x00010107; // float, device limits 0 to 10, shown × 100
const std::string kKpName = "Operation.Current Controller Settings.Kp";

// The headless program with its remote interface on a free loopback port, connected to its
// own simulated device.
class StationCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.start({"/NoUSBDelay", "/SeSoTCP_Interface", "0"}));
        ASSERT_TRUE(program.waitFor([](test::CoreInternals& c) {
            return c.conn.gbServiceComOK && c.remoteServer.listeningPort() != 0;
        }));
        ASSERT_TRUE(client.connect(
            program.onCore([](test::CoreInternals& c) { return c.remoteServer.listeningPort(); })));
    }

    void silenceDevice() {
        // The current fault set is copied and only silent is changed, so any other fault the
        // simulator has stays as it was.
        auto faults = program.simulator.device().faults();
        faults.silent = true;
        program.simulator.device().setFaults(faults);
        // Waiting for the lost link ensures that the next requests meet a dead device rather than
        // one that is still answering.
        ASSERT_TRUE(program.waitFor([](test::CoreInternals& c) { return !c.conn.gbServiceComOK; }));
    }

    SimulatedProgram program;
    LineClient client;
    test::TempFolder folder;
};

TEST_F(StationCommands, GetSettingAnswersTheDevicesValueNotTheEntry) {
    // The entry takes the new value at once; the device has it only after the write, and the
    // wait lets the rest of the request see the write done.
    EXPECT_EQ(client.ask(">Set Parameter|" + kKpName + "|40<Get Setting|" + kKpName + "\r"),
              ">OK<25\r\n");
    const std::string ini = folder.file("after.ini");
    // Wait Idle|60 allows up to 60 seconds for the write, so the Get Setting after it already
    // reads 40.
    EXPECT_EQ(client.ask(">Write Config<Wait Idle|60<Get Setting|" + kKpName + "<Export Config|" +
                         ini + "\r"),
              ">OK<OK<40<OK\r\n");
    EXPECT_EQ(program.simulator.device().parameter(kKp, 1), std::bit_cast<uint32_t>(0.4f));
    // The exported label field carries the device's value, which is why it shows 40 once the write
    // is done.
    EXPECT_NE(test::TempFolder::read(ini).find("label_PAR_QCX_PID_KP=40"), std::string::npos)
        << test::TempFolder::read(ini);
    // With nothing pending, even a zero-second wait answers OK.
    EXPECT_EQ(client.ask(">Wait Idle|0\r"), ">OK\r\n") << "nothing pending: answered at once";
}

TEST_F(StationCommands, GetSettingKnowsEveryNameSetParameterTakes) {
    // Names that Set Parameter only accepts have no value to read back. Every other name must
    // answer more than the three characters of ">" and CRLF, and no error.
    for (const remote::WriteName& name : remote::kWriteNames) {
        const std::string reply = client.ask(">Get Setting|" + std::string(name.name) + "\r");
        if (name.target == remote::WriteTarget::Accepted) {
            EXPECT_EQ(reply, ">Error Parameter has no value\r\n") << name.name;
        } else {
            EXPECT_TRUE(reply.size() > 3 && !reply.starts_with(">Error") &&
                        !reply.starts_with(">ERROR"))
                << name.name << ": " << reply;
        }
    }
    // A missing name, a wrongly cased name ("kp" against "Kp") and a measured value are each
    // refused with their own message.
    const std::pair<std::string, std::string> refused[] = {
        {"Get Setting", ">ERROR Exception: field 1 (parameter name) is missing\r\n"},
        {"Get Setting|Operation.Current Controller Settings.kp",
         ">Error Parameter not supported\r\n"},
        // A measured value is read with Get Parameter, not as a setting.
        {"Get Setting|Device Status", ">Error Parameter not supported\r\n"},
    };
    for (const auto& [request, expected] : refused) {
        EXPECT_EQ(client.ask(">" + request + "\r"), expected) << request;
    }
}

TEST_F(StationCommands, CompareConfigListsOnlyWhatAnImportWouldChange) {
    const std::string golden = folder.file("golden.ini");
    ASSERT_EQ(client.ask(">Export Config|" + golden + "\r"), ">OK\r\n");
    // The live measurements in the file differ from the device's by now; they are no setting.
    const std::string none = ">Differences|0|";
    const std::string same = client.ask(">Compare Config|" + golden + "\r");
    ASSERT_TRUE(same.starts_with(none) && same.ends_with("\r\n")) << same;
    // The prefix and the final CRLF are stripped, leaving the count of compared entries: for
    // example ">Differences|0|150\r\n" gives "150".
    const std::string entries = same.substr(none.size(), same.size() - 2 - none.size());
    EXPECT_GT(std::stoi(entries), 100) << "every setting of the file is compared";

    EXPECT_EQ(client.ask(">Set Parameter|" + kKpName + "|40<Write Config<Wait Idle|60\r"),
              ">OK<OK<OK\r\n");
    // The difference count rises to 1 while the compared count stays the same. The one difference
    // names the field, giving the device's 40 before the file's 25.
    EXPECT_EQ(client.ask(">Compare Config|" + golden + "<Is Connected\r"),
              ">Differences|1|" + entries + "<label_PAR_QCX_PID_KP|40|25<OK\r\n");

    // A well-formed ini file with none of the configuration's sections must be refused rather than
    // reported as having no differences.
    test::TempFolder::write(folder.file("other.ini"), "[Elsewhere]\r\nkey=1\r\n");
    const std::pair<std::string, std::string> refused[] = {
        {"Compare Config", ">ERROR Exception: field 1 (path) is missing\r\n"},
        {"Compare Config|" + folder.file("none.ini"), ">ERROR file does not exist\r\n"},
        {"Compare Config|" + folder.file("other.ini"),
         ">ERROR The file " + folder.file("other.ini") +
             " holds none of the entries of a configuration file.\r\n"},
    };
    for (const auto& [request, expected] : refused) {
        EXPECT_EQ(client.ask(">" + request + "\r"), expected) << request;
    }
}

TEST_F(StationCommands, WithoutALiveDeviceNothingIsAnsweredAsLiveAndTheWaitRunsOut) {
    const std::string golden = folder.file("golden.ini");
    ASSERT_EQ(client.ask(">Export Config|" + golden + "\r"), ">OK\r\n");
    silenceDevice();
    // Neither command falls back to stored entries: both answer ERROR COM once the device is
    // silent.
    EXPECT_EQ(client.ask(">Get Setting|" + kKpName + "<Compare Config|" + golden + "\r"),
              ">ERROR COM<ERROR COM\r\n");

    // The write waits for a device; what comes after the wait counted on it and is not done.
    const std::string ini = folder.file("after.ini");
    // Write Config answers ERROR COM but stays pending, so the one-second wait runs out. Every
    // command after a failed wait is skipped, so no export file is written.
    EXPECT_EQ(client.ask(">Write Config<Wait Idle|1<Export Config|" + ini + "<Is Connected\r"),
              ">ERROR COM<ERROR Timeout: work still pending after 1 s"
              "<ERROR not carried out: the wait before it failed"
              "<ERROR not carried out: the wait before it failed\r\n");
    EXPECT_FALSE(std::filesystem::exists(ini));
    // Seconds must be a whole number from 0 to 3600, so 3601 is refused, as is a missing field.
    EXPECT_EQ(client.ask(">Wait Idle|abc<Wait Idle|3601<Wait Idle\r"),
              ">ERROR Exception: field 1 (seconds) is not a whole number from 0 to 3600: 'abc'"
              "<ERROR Exception: field 1 (seconds) is not a whole number from 0 to 3600: '3601'"
              "<ERROR Exception: field 1 (seconds) is missing\r\n");

    // The device comes back: the write waiting for it runs, and the wait ends with it.
    auto faults = program.simulator.device().faults();
    faults.silent = false;
    program.simulator.device().setFaults(faults);
    // The longer client timeout leaves time for the link to come back before the 60-second wait
    // and the pending write finish.
    EXPECT_EQ(client.ask(">Wait Idle|60<Is Connected\r", 90000), ">OK<OK\r\n");
}

} // namespace
} // namespace qcx::station_commands
