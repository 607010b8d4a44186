/*
 * Builds the program in two steps. The simulated device starts first, because it may rewrite the
 * options to point at itself. The core is then made from those options and from the front end's
 * dialogs and chart. The destructor undoes the steps in reverse order.
 */
#include "ui/launch/program_launch.h"

#include "app/operator_settings.h"
#include "ui/launch/simulated_device.h"

#include <exception>

namespace qcx::ui {

LaunchedProgram::~LaunchedProgram() {
    application.reset();
    if (simulator) {
        simulator->stop();
    }
}

LaunchedProgram launchProgram(platform::Clock& clock, std::string programPath,
                              app::ProgramOptions options, port::FrontEnd& frontEnd) {
    LaunchedProgram launched;
    // Must run before the core is made: it adds the device arguments or the USB port that the core
    // then reads from the options.
    SimulatedDevice simulated = startSimulatedDevice(options);
    if (!simulated.error.empty()) {
        launched.error = "cannot start the simulated device: " + simulated.error;
        return launched;
    }
    launched.simulator = std::move(simulated.server);
    try {
        launched.application = std::make_unique<app::Application>(
            clock, std::move(programPath), std::move(options), frontEnd.fromCore(),
            platform::systemNameLookup(),
            app::FrontEndLinks{frontEnd.chart(), app::loadOperatorSettings().loginPassWord});
    } catch (const std::exception& e) {
        // A window field that the program names but the layout lacks.
        launched.error = std::string("cannot start: ") + e.what();
        return launched;
    }
    return launched;
}

} // namespace qcx::ui
