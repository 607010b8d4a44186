#pragma once

#include "app/program_options.h"
#include "simulator/sim_server.h"

#include <memory>
#include <string>

namespace qcx::ui {

// The bundled simulated device that `--simulate` or `--simulate-usb` asks for.
struct SimulatedDevice {
    std::unique_ptr<sim::SimulatorServer> server; // none when none was asked for or it failed
    std::string error;                            // why it could not start; empty otherwise
};

// Starts the simulated device the options ask for and points the device options at it: on a
// free loopback port reached over Ethernet, or on a pseudo-terminal that is then the only port
// the USB link lists.
SimulatedDevice startSimulatedDevice(app::ProgramOptions& options);

} // namespace qcx::ui
