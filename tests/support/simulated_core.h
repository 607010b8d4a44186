#pragma once

// A program core on the test's own thread, optionally connected over Ethernet to a simulated
// device on a loopback port. The test drives the service cycle itself.

#include "app/service_core.h"
#include "model/core_to_front_end.h"
#include "platform/clock.h"
#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/null_operator.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qcx::test {

class SimulatedCore {
public:
    SimulatedCore() : serviceCore(clock, ui, "/opt/qcx/qcx-service"), core(serviceCore) {}
    ~SimulatedCore() { sim.stop(); }

    // Starts the simulated device and connects the core to it.
    void connect(std::vector<std::string> extraArgs = {}) {
        std::string error;
        ASSERT_TRUE(sim.start("127.0.0.1", 0, error)) << error;
        std::vector<std::string> args = {"qcx-service", "/IP",
                                         "127.0.0.1:" + std::to_string(sim.port())};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        core.Form1_Load(args);
        ASSERT_TRUE(waitConnected()) << core.fields.text("label_status");
    }

    bool waitConnected() {
        return stepUntil([this] { return core.conn.gbServiceComOK; },
                         [this] { core.cycle.CommunicationManagement(); });
    }

    platform::SystemClock clock;
    test::NullOperator ui;
    app::ServiceCore serviceCore;
    CoreInternals core;
    sim::SimulatorServer sim;
};

} // namespace qcx::test
