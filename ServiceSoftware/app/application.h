#pragma once

#include "app/program_options.h"
#include "app/service_core.h"
#include "model/chart_series.h"
#include "model/core_to_front_end.h"
#include "model/setting_search.h"
#include "platform/clock.h"
#include "port/front_end_port.h"

#include <functional>
#include <string>
#include <thread>

namespace qcx::test {
struct CoreInternals;
} // namespace qcx::test

namespace qcx::app {

// What a front end gives the core it starts besides the operator's dialogs.
struct FrontEndLinks {
    // With a sink, the trend chart's samples go there on every tick of the chart timer.
    model::TrendSink* chart = nullptr;
    std::string loginPassWord = std::string(OperatorSettings::kDefaultPassWord);
};

// The program's one core on its own thread: starts it, loads the program on it, hands it tasks
// and closes it. A front end reaches it only through the port.
class Application final : public port::FrontEndPort {
public:
    Application(platform::Clock& clock, std::string programPath, ProgramOptions options,
                model::CoreToFrontEnd& toFrontEnd,
                platform::NameLookup nameLookup = platform::systemNameLookup(),
                FrontEndLinks links = {});
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // port::FrontEndPort
    model::FieldModel& fields() override { return core_.fields(); }
    port::OperatorActions& actions() override { return core_.actions(); }
    const model::RemoteNames& remoteNames() const override { return remoteNames_; }
    void start() override;
    bool requestStop() override;
    void requestStopNow() override;
    void stop() override;
    void post(std::function<void()> task) override;
    void postInput(port::TaskWeight weight, std::function<void()> task) override;
    void runOnCore(const std::function<void()>& task) override;
    void waitForDialog(const std::function<bool()>& answered) override;
    void wakeDialogWait() override;

private:
    // Tests of the whole program look at the core's parts (see test::CoreInternals).
    friend struct test::CoreInternals;

    ProgramOptions options_;
    ServiceCore core_;
    const model::RemoteNames remoteNames_;
    std::thread thread_;
};

} // namespace qcx::app
