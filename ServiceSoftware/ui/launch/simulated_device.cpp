/*
 * Starts at most one simulated device. With --simulate-usb it is a pseudo-terminal, whether or not
 * --simulate is also set; otherwise it is a server on loopback. It then rewrites the options so
 * the core finds it.
 */
#include "ui/launch/simulated_device.h"

namespace qcx::ui {

SimulatedDevice startSimulatedDevice(app::ProgramOptions& options) {
    SimulatedDevice started;
    if (!options.simulate && !options.simulateUsb) {
        return started;
    }
    auto server = std::make_unique<sim::SimulatorServer>();
    if (options.simulateUsb) {
        // On failure the server is dropped here and only the error comes back, with the options
        // left unchanged.
        if (!server->startPty(started.error)) {
            return started;
        }
        options.usbDriver.kind = link::UsbDriverKind::Serial;
        options.usbDriver.serial.roots.sysfs.clear(); // no bridge of the machine is listed
        options.usbDriver.serial.extraPorts = {server->ptyPath()};
    } else {
        // Port 0 lets the system choose a free port, so two simulated runs do not clash.
        if (!server->start("127.0.0.1", 0, started.error)) {
            return started;
        }
        options.deviceArgs.emplace_back("/IP");
        options.deviceArgs.emplace_back("127.0.0.1:" + std::to_string(server->port()));
    }
    started.server = std::move(server);
    return started;
}

} // namespace qcx::ui
