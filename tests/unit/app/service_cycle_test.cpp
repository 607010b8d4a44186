// The service cycle against the simulated device on a loopback port, driven by the test.
#include "app/service_core.h"
#include "platform/clock.h"
#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/recording_operator.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

namespace qcx::app {
namespace {

class ServiceCycle : public testing::Test {
protected:
    // Stopping the simulator in the destructor body means it stops while the core, which is still
    // connected to it, still exists.
    ~ServiceCycle() override { sim.stop(); }

    void load() {
        std::string error;
        // Port 0 lets the system choose a free port; sim.port() then reports the port that was
        // bound, and that port is passed to the core as "/IP host:port".
        ASSERT_TRUE(sim.start("127.0.0.1", 0, error)) << error;
        core.Form1_Load({"qcx-service", "/IP", "127.0.0.1:" + std::to_string(sim.port())});
    }
    // Runs service cycles until the device is connected for service.
    bool cycleUntilConnected() {
        // Each step runs one service cycle, and connecting takes several of them; the result is
        // whatever test::stepUntil reports for the flag.
        return test::stepUntil([this] { return core.conn.gbServiceComOK; },
                               [this] { core.cycle.CommunicationManagement(); });
    }
    void failEveryRequest() {
        // The current faults are copied, one field is changed and the copy is stored back, so any
        // other fault setting stays in place.
        auto faults = sim.device().faults();
        faults.forcedErrorCode = 5;
        sim.device().setFaults(faults);
    }

    // Members are built in the order they are declared, so clock and op exist before serviceCore
    // receives them, and serviceCore exists before core wraps it.
    platform::SystemClock clock;
    test::RecordingOperator op;
    app::ServiceCore serviceCore{clock, op, "qcx-service"};
    test::CoreInternals core{serviceCore};
    sim::SimulatorServer sim;
};

TEST_F(ServiceCycle, FlashStatusDecidesWhetherTheResetButtonIsEnabled) {
    load();
    ASSERT_TRUE(cycleUntilConnected());
    sim.device().setFlashStatus(1);
    core.cycle.CommunicationManagement();
    EXPECT_FALSE(core.fields.enabled("button_Reset"));
    sim.device().setFlashStatus(2);
    core.cycle.CommunicationManagement();
    EXPECT_TRUE(core.fields.enabled("button_Reset"));

    // A failed read leaves the button as it was.
    sim.device().setFlashStatus(1);
    // This cycle first clears the button again with status 1, so that the failing cycle that
    // follows has a known state to keep.
    core.cycle.CommunicationManagement();
    failEveryRequest();
    core.cycle.CommunicationManagement();
    EXPECT_FALSE(core.conn.gbServiceComOK);
    EXPECT_FALSE(core.fields.enabled("button_Reset"));
}

TEST_F(ServiceCycle, ConfigurationRequestWaitsForAConnectionAndRunsOnce) {
    load();
    core.button_ReadConfig_Click();
    // A second click only sets the same flag again, so the request runs once.
    core.button_ReadConfig_Click();
    core.cycle.CommunicationManagement(); // starts connecting; no service yet
    ASSERT_FALSE(core.conn.gbServiceComOK);
    // The flag stays set because the request waits until service is connected.
    EXPECT_TRUE(core.requests.gbButton_ReadConfig_Clicked);

    ASSERT_TRUE(cycleUntilConnected());
    EXPECT_FALSE(core.requests.gbButton_ReadConfig_Clicked);
    // No message box was shown, so the read ran without an error.
    EXPECT_TRUE(op.boxes.empty());
}

TEST_F(ServiceCycle, FailedConfigurationRequestsAreReported) {
    const std::pair<void (test::CoreInternals::*)(), const char*> cases[] = {
        {&test::CoreInternals::button_ReadConfig_Click, "Read Configuration Error"},
        {&test::CoreInternals::button_WriteConfig_Click, "Write Configuration Error"},
    };
    load();
    for (const auto& [press, text] : cases) {
        // Clearing the faults left by the previous case lets the core connect again.
        sim.device().setFaults({});
        ASSERT_TRUE(cycleUntilConnected()) << text;
        // Clearing the boxes here means only the box from this case is counted.
        op.boxes.clear();
        failEveryRequest();
        (core.*press)();
        core.cycle.CommunicationManagement();
        ASSERT_EQ(op.boxes.size(), 1u) << text;
        EXPECT_EQ(op.boxes[0].first, "Error");
        EXPECT_EQ(op.boxes[0].second, text);
        // A failed configuration request also drops the FTDI connection flag.
        EXPECT_FALSE(core.conn.FTDI_Connected);
    }
}

TEST_F(ServiceCycle, ConfigurationButtonsFollowTheConnection) {
    struct Rule {
        std::string_view button;
        bool whileConnected;
        bool afterTheConnectionIsLost;
    };
    // "Read Config" and "Send String" follow the service connection in every cycle; "Export
    // Config" and "Create File" stay enabled once a device has been connected.
    const Rule rules[] = {
        {"button_ReadConfig", true, false},        {"button_WriteConfig", true, false},
        {"button_Send_zrpar_String", true, false}, {"button_ExportConfig", true, true},
        {"button_create_zrparFile", true, true},
    };
    load();
    ASSERT_TRUE(cycleUntilConnected());
    // As with the lost connection below, the buttons are set one cycle after the connection state
    // changes, so one more cycle runs before they are checked.
    core.cycle.CommunicationManagement();
    for (const Rule& r : rules) {
        EXPECT_EQ(core.fields.enabled(r.button), r.whileConnected) << r.button;
    }
    failEveryRequest();
    core.cycle.CommunicationManagement();
    ASSERT_FALSE(core.conn.gbServiceComOK);
    core.cycle.CommunicationManagement(); // the next cycle sees the lost connection
    for (const Rule& r : rules) {
        EXPECT_EQ(core.fields.enabled(r.button), r.afterTheConnectionIsLost) << r.button;
    }
}

} // namespace
} // namespace qcx::app
