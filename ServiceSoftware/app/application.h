#pragma once

#include "app/program_options.h"
#include "app/service_core.h"
#include "model/operator_interface.h"
#include "platform/clock.h"

#include <functional>
#include <string>
#include <thread>

namespace qcx::app {

// The core on its own thread: starts it, loads the program on it, hands it tasks and closes
// it. A front end gives it the operator interface and mirrors its field model.
class Application {
public:
    Application(platform::Clock& clock, std::string programPath, ProgramOptions options,
                model::OperatorInterface& operatorUi,
                platform::NameLookup nameLookup = platform::systemNameLookup());
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Starts the core thread, then loads the program on it.
    void start();
    // Closes the program on the core thread and joins it.
    void stop();

    // Runs `task` on the core thread and waits for it; for tests and start-up.
    void runOnCore(const std::function<void(ServiceCore&)>& task);
    // Queues `task` for the core thread and returns at once: how front ends hand over
    // operator actions without ever waiting on the core.
    void post(std::function<void(ServiceCore&)> task);

    ServiceCore& core() { return core_; }
    const ProgramOptions& options() const { return options_; }

private:
    ProgramOptions options_;
    ServiceCore core_;
    std::thread thread_;
};

} // namespace qcx::app
