#pragma once

#include "app/application.h"
#include "app/chart_feed.h"
#include "simulator/sim_server.h"
#include "ui/launch/program_launch.h"
#include "ui/qt/action_input.h"
#include "ui/qt/core_to_window.h"
#include "ui/qt/field_mirror.h"
#include "ui/qt/main_window.h"

#include <csignal>
#include <memory>

namespace qcx::ui::qt {

// Puts the windowed program together: the core on its own thread and the window on the
// calling thread, joined through the front-end port by the field mirror, the operator inputs
// and the dialogs. Create it on the window thread after the QApplication.
class WindowProgram final : public model::TrendSink {
public:
    // With options.simulate or options.simulateUsb, the bundled simulated device runs in the
    // program and the program connects to it.
    WindowProgram(platform::Clock& clock, std::string programPath, app::ProgramOptions options);
    ~WindowProgram() override;

    // Why the program could not start (the simulated device, an unknown field name); empty
    // when it can.
    const std::string& startError() const { return launched_.error; }
    // Starts the core; false when the program could not be put together.
    bool start();
    // Stops the core; the window stays until the program object goes.
    void stop();

    // The window; only of a program that could start.
    MainWindow& window() { return *window_; }
    // The front-end port the window is joined to; only of a program that could start.
    app::FrontEndPort& port() { return *launched_.application; }
    // The core behind the port, for tests that call its parts directly; the window never does.
    app::ServiceCore& coreForTests() { return launched_.application->core(); }
    sim::SimulatorServer* simulator() { return launched_.simulator.get(); }

    void addTrendSample(const model::TrendSample& sample) override; // core thread

private:
    CoreToWindow dialogs_;
    FieldMirror mirror_;
    LaunchedProgram launched_;
    std::unique_ptr<ActionInput> input_;
    std::unique_ptr<MainWindow> window_;
};

// Runs the program with its window until the window closes or one of `stopSignals` arrives;
// returns the exit code. The caller has blocked those signals in every thread.
int runWindowProgram(int argc, char** argv, platform::Clock& clock, std::string programPath,
                     app::ProgramOptions options, const sigset_t& stopSignals);

} // namespace qcx::ui::qt
