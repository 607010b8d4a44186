// Work asked of the device that waits for the link: it belongs to the unit it was asked of, and
// a write sends the entries as they stood when it was asked for.

#include "support/core_internals.h"
#include "support/simulated_program.h"
#include "unit/remote/line_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <future>
#include <memory>

namespace qcx {
namespace {

using test::LineClient;
using test::SimulatedProgram;

constexpr uint32_t kKp = 0x00010107;     // float, device limits 0 to 10, shown × 100
constexpr uint32_t kSerial = 0x02010001; // the hardware serial number
const std::string kSetKp = "Set Parameter|Operation.Current Controller Settings.Kp|";

// Runs `task` on the core thread as operator input of `weight`, which a long pass lets run
// between its steps, and waits until it has run.
bool runInput(SimulatedProgram& program, app::TaskWeight weight,
              const std::function<void()>& task) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    program.app->postInput(weight, [task, done] {
        task();
        done->set_value();
    });
    return ran.wait_for(test::kEventWait) == std::future_status::ready;
}

// Whether a pass that reads from the device runs now.
bool readRunning(SimulatedProgram& program, test::CoreInternals& core) {
    bool reading = false;
    runInput(program, app::TaskWeight::View,
             [&] { reading = core.fields.text("label_PassProgress").starts_with("Reading"); });
    return reading;
}

// The headless program with its remote interface, on a simulated device that a test can
// silence (the link is lost) and give the identity of another unit meanwhile.
class PendingWork : public ::testing::Test {
protected:
    // Starts with the device answering, or silent from the start when `silent`.
    void startProgram(bool silent = false) {
        if (silent) {
            silence(true);
        }
        ASSERT_TRUE(program.start({"/NoUSBDelay", "/SeSoTCP_Interface", "0"}));
        ASSERT_TRUE(program.waitFor([&](test::CoreInternals& c) {
            return (silent || c.conn.gbServiceComOK) && c.remoteServer.listeningPort() != 0;
        }));
        port =
            program.onCore([](test::CoreInternals& c) { return c.remoteServer.listeningPort(); });
        ASSERT_TRUE(client.connect(port));
    }
    void silence(bool on) {
        sim::SimFaults faults;
        faults.silent = on;
        program.simulator.device().setFaults(faults);
    }
    // The device stops answering and the program notices.
    void loseLink() {
        silence(true);
        ASSERT_TRUE(program.waitFor([](test::CoreInternals& c) { return !c.conn.gbServiceComOK; }));
    }
    // Another unit takes the place of the device: another unique id and serial number.
    void swapUnit() {
        sim::SimConfig other;
        other.uniqueId = {0x0099, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555};
        program.simulator.device().setConfig(other);
        program.simulator.device().setParameter(kSerial, 1, 4711);
    }
    bool waitForConnection() {
        return program.waitFor([](test::CoreInternals& c) {
            return c.conn.gbServiceComOK && c.cycle.cyclesRun > 0 &&
                   !c.requests.gbButton_WriteConfig_Clicked && !c.requests.gbButton_Reset &&
                   !c.requests.gbButton_ReadConfig_Clicked;
        });
    }
    uint32_t deviceKp() { return program.simulator.device().parameter(kKp, 1).value_or(0); }

    SimulatedProgram program;
    LineClient client;
    uint16_t port = 0;
};

TEST_F(PendingWork, WorkAskedOfOneUnitNeverReachesTheNext) {
    startProgram();
    const uint64_t resetsBefore = program.simulator.device().stats().resets;
    EXPECT_EQ(client.ask(">" + kSetKp + "40\r"), ">OK\r\n");
    loseLink();
    EXPECT_EQ(client.ask(">Write Config<Reset QCX\r"), ">ERROR COM<OK\r\n");

    swapUnit();
    silence(false);
    ASSERT_TRUE(waitForConnection());
    EXPECT_EQ(deviceKp(), std::bit_cast<uint32_t>(0.25f)) << "the other unit's Kp is untouched";
    EXPECT_EQ(program.simulator.device().stats().resets, resetsBefore) << "and it is not reset";
    const std::string printed = program.printed();
    EXPECT_NE(printed.find("Pending Write Config dropped: another device (serial 4711) was "
                           "connected"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Pending Reset dropped: another device (serial 4711)"),
              std::string::npos)
        << printed;
    EXPECT_EQ(program.onCore(
                  [](test::CoreInternals& c) { return c.fields.text("textBox_PAR_QCX_PID_KP"); }),
              "40")
        << "the entry stays as the operator left it; only the request went";
}

TEST_F(PendingWork, WorkForTheUnitThatComesBackIsCarriedOut) {
    startProgram();
    EXPECT_EQ(client.ask(">" + kSetKp + "40\r"), ">OK\r\n");
    loseLink();
    EXPECT_EQ(client.ask(">Write Config\r"), ">ERROR COM\r\n");
    silence(false);
    ASSERT_TRUE(waitForConnection());
    EXPECT_EQ(deviceKp(), std::bit_cast<uint32_t>(0.4f));
    EXPECT_EQ(program.printed().find("dropped"), std::string::npos) << program.printed();
}

TEST_F(PendingWork, AWriteWaitingForTheLinkSendsWhatStoodAtItsRequest) {
    startProgram();
    EXPECT_EQ(client.ask(">" + kSetKp + "30\r"), ">OK\r\n");
    loseLink();
    EXPECT_EQ(client.ask(">Write Config\r"), ">ERROR COM\r\n");
    sim::SimFaults slow;
    slow.delayMs = 20;
    program.simulator.device().setFaults(slow);
    // Typing during the read that follows the connection, before the waiting write runs.
    test::CoreInternals core(test::CoreInternals::coreOf(*program.app));
    ASSERT_TRUE(test::waitUntil([&] { return readRunning(program, core); }));
    ASSERT_TRUE(runInput(program, app::TaskWeight::Edit, [&core] {
        core.actions.type(core.fields.id("textBox_PAR_QCX_PID_KP"), "412");
    }));
    ASSERT_TRUE(waitForConnection()) << program.printed();
    EXPECT_EQ(deviceKp(), std::bit_cast<uint32_t>(0.3f));
}

TEST_F(PendingWork, WorkAskedBeforeAnyUnitWasKnownIsDropped) {
    startProgram(/*silent=*/true);
    EXPECT_EQ(client.ask(">" + kSetKp + "40<Write Config<Reset QCX\r"), ">OK<ERROR COM<OK\r\n");
    const uint64_t resetsBefore = program.simulator.device().stats().resets;
    silence(false);
    ASSERT_TRUE(waitForConnection());
    EXPECT_EQ(program.simulator.device().stats().resets, resetsBefore);
    EXPECT_EQ(deviceKp(), std::bit_cast<uint32_t>(0.25f));
    for (const char* work : {"Write Config", "Reset"}) {
        EXPECT_NE(program.printed().find(std::string("Pending ") + work +
                                         " dropped: no device was known when it was requested"),
                  std::string::npos)
            << program.printed();
    }
}

TEST_F(PendingWork, StaleReadingsAreNoSuccess) {
    startProgram();
    const std::string current =
        "Get Parameter|Monitor.Output Stage Monitoring.Actual Output Current";
    const std::string live = client.ask(">" + current + "\r");
    EXPECT_NE(live, ">\r\n");
    EXPECT_NE(live, ">ERROR COM\r\n");
    loseLink();
    EXPECT_EQ(client.ask(">" + current + "<Get Parameter|Device Status\r"), ">ERROR COM<\r\n")
        << "the device status says there is none; the old reading is not answered";
    silence(false);
    ASSERT_TRUE(waitForConnection());
    EXPECT_TRUE(
        test::waitUntil([&] { return client.ask(">" + current + "\r") != ">ERROR COM\r\n"; }));
}

// A slow device, so that the operator's typing arrives between the steps of a long pass.
class WriteSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitFor(
            [](test::CoreInternals& c) { return c.conn.gbServiceComOK && c.cycle.cyclesRun > 1; }));
        core = std::make_unique<test::CoreInternals>(test::CoreInternals::coreOf(*program.app));
    }
    void slowDown() {
        sim::SimFaults faults;
        faults.delayMs = 100;
        program.simulator.device().setFaults(faults);
    }
    void input(app::TaskWeight weight, const std::function<void()>& task) {
        ASSERT_TRUE(runInput(program, weight, task));
    }
    void type(const char* entry, const char* text) {
        core->actions.type(core->fields.id(entry), text);
    }
    bool readRunning() { return qcx::readRunning(program, *core); }
    uint32_t deviceKp() { return program.simulator.device().parameter(kKp, 1).value_or(0); }
    bool passesDone() {
        return program.waitFor([](test::CoreInternals& c) {
            return !c.requests.gbButton_ReadConfig_Clicked &&
                   !c.requests.gbButton_WriteConfig_Clicked &&
                   c.fields.text("label_PassProgress").empty();
        });
    }

    SimulatedProgram program;
    std::unique_ptr<test::CoreInternals> core;
};

TEST_F(WriteSnapshot, KeystrokesDuringAReadNeverReachAWriteAskedBeforeThem) {
    input(app::TaskWeight::Any, [this] { type("textBox_PAR_QCX_PID_KP", "30"); });
    slowDown();
    // Read Config and Write Config asked for together: both run in the next cycle.
    input(app::TaskWeight::Any, [this] {
        core->button_ReadConfig_Click();
        core->button_WriteConfig_Click();
    });
    ASSERT_TRUE(test::waitUntil([&] { return readRunning(); }));
    for (const char* typed : {"4", "41", "412"}) {
        input(app::TaskWeight::Edit, [&] { type("textBox_PAR_QCX_PID_KP", typed); });
    }
    ASSERT_TRUE(passesDone());
    EXPECT_EQ(deviceKp(), std::bit_cast<uint32_t>(0.3f)) << "what stood at the press is written";
    EXPECT_EQ(program.onCore(
                  [](test::CoreInternals& c) { return c.fields.text("textBox_PAR_QCX_PID_KP"); }),
              "412")
        << "what was typed after the press stays for the next write";
}

TEST_F(WriteSnapshot, AWriteAskedWithEmptyEntriesSendsNothingTypedLater) {
    slowDown();
    input(app::TaskWeight::Any, [this] {
        core->button_ReadConfig_Click();
        core->button_WriteConfig_Click();
    });
    ASSERT_TRUE(test::waitUntil([&] { return readRunning(); }));
    input(app::TaskWeight::Edit, [&] { type("textBox_PAR_QCX_PID_KP", "41"); });
    ASSERT_TRUE(passesDone());
    EXPECT_EQ(deviceKp(), std::bit_cast<uint32_t>(0.25f));
}

} // namespace
} // namespace qcx
