#pragma once

#include "app/chart_feed.h"
#include "app/front_end_port.h"
#include "app/login.h"
#include "app/program_options.h"
#include "app/service_core.h"
#include "model/core_to_front_end.h"
#include "platform/clock.h"

#include <functional>
#include <string>
#include <thread>

namespace qcx::app {

// The core on its own thread: starts it, loads the program on it, hands it tasks and closes
// it. A front end reaches it only through the port; tests of the whole program may also reach
// the core itself.
class Application final : public FrontEndPort {
public:
    // With `chart`, the trend chart's samples go there on every tick of the chart timer.
    Application(platform::Clock& clock, std::string programPath, ProgramOptions options,
                model::CoreToFrontEnd& operatorUi,
                platform::NameLookup nameLookup = platform::systemNameLookup(),
                model::TrendSink* chart = nullptr);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // FrontEndPort
    model::FieldModel& fields() override { return core_.fields(); }
    FrontEndToCore& actions() override { return core_.actions(); }
    EventLoop& loop() override { return core_.loop(); }
    void start() override;
    bool requestStop() override;
    void requestStopNow() override;
    void stop() override;
    void post(std::function<void()> task) override;
    void runOnCore(const std::function<void()>& task) override;

    // Runs `task` with the whole core on the core thread and waits for it; for tests.
    void runOnCore(const std::function<void(ServiceCore&)>& task);

    // The login, whose pass word the start-up sets before the core thread starts.
    Login& login() { return core_.login(); }
    // The whole core, for tests of the whole program.
    ServiceCore& core() { return core_; }
    const ProgramOptions& options() const { return options_; }

private:
    ProgramOptions options_;
    ServiceCore core_;
    std::thread thread_;
};

} // namespace qcx::app
