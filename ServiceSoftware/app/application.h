#pragma once

#include "app/program_options.h"
#include "app/service_core.h"
#include "ui/headless/headless_frontend.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace qcx::sim {
class SimulatorServer;
}

namespace qcx::app {

// Puts the program together: the headless front end, the core on its own thread and, on
// request, the bundled simulated device.
class Application {
public:
    Application(platform::Clock& clock, std::string programPath, ProgramOptions options,
                std::FILE* out = stdout, std::FILE* err = stderr);
    ~Application();

    // Starts the simulator (when asked) and the core thread, then loads the program on it.
    bool start();
    // Closes the program on the core thread and joins it.
    void stop();

    // Runs `task` on the core thread and waits for it; for front ends and tests.
    void runOnCore(const std::function<void(ServiceCore&)>& task);

    ServiceCore& core() { return core_; }
    sim::SimulatorServer* simulator() { return simulator_.get(); }

private:
    ProgramOptions options_;
    std::FILE* err_;
    ui::HeadlessFrontend frontend_;
    ServiceCore core_;
    std::unique_ptr<sim::SimulatorServer> simulator_;
    std::thread thread_;
};

} // namespace qcx::app
