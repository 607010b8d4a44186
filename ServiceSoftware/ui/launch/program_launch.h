#pragma once

#include "app/application.h"
#include "app/program_options.h"
#include "platform/clock.h"
#include "port/front_end.h"
#include "port/front_end_port.h"
#include "simulator/sim_server.h"

#include <memory>
#include <string>

namespace qcx::ui {

// The program's one core as the program starts it for its front end: the simulated device the
// options ask for, the core with the operator's pass word, not started yet.
struct LaunchedProgram {
    LaunchedProgram() = default;
    LaunchedProgram(LaunchedProgram&&) = default;
    LaunchedProgram& operator=(LaunchedProgram&&) = default;
    // The core stops before the simulated device it may be connected to.
    ~LaunchedProgram();

    std::unique_ptr<sim::SimulatorServer> simulator;
    std::unique_ptr<app::Application> application; // none when `error` says why
    std::string error;

    port::FrontEndPort& port() { return *application; }
};

// The one start-up path of the program, whatever front end runs it: the core reports to the
// front end's dialogs and chart. A simulated device that cannot start, or a window field that
// the program names but the layout lacks, leaves no application and a message.
LaunchedProgram launchProgram(platform::Clock& clock, std::string programPath,
                              app::ProgramOptions options, port::FrontEnd& frontEnd);

} // namespace qcx::ui
