#pragma once

#include "app/application.h"
#include "app/chart_feed.h"
#include "app/front_end_port.h"
#include "app/program_options.h"
#include "model/core_to_front_end.h"
#include "platform/clock.h"
#include "simulator/sim_server.h"

#include <memory>
#include <string>

namespace qcx::ui {

// The program as a front end starts it: the simulated device the options ask for, the core
// with the operator's pass word, not started yet.
struct LaunchedProgram {
    LaunchedProgram() = default;
    LaunchedProgram(LaunchedProgram&&) = default;
    LaunchedProgram& operator=(LaunchedProgram&&) = default;
    // The core stops before the simulated device it may be connected to.
    ~LaunchedProgram();

    std::unique_ptr<sim::SimulatorServer> simulator;
    std::unique_ptr<app::Application> application; // none when `error` says why
    std::string error;

    app::FrontEndPort& port() { return *application; }
};

// The one start-up path of both front ends. A simulated device that cannot start, or a window
// field that the program names but the layout lacks, leaves no application and a message.
LaunchedProgram launchProgram(platform::Clock& clock, std::string programPath,
                              app::ProgramOptions options, model::CoreToFrontEnd& operatorUi,
                              model::TrendSink* chart = nullptr);

} // namespace qcx::ui
