#pragma once

#include "app/application.h"
#include "app/chart_feed.h"
#include "simulator/sim_server.h"
#include "ui/qt/action_input.h"
#include "ui/qt/field_mirror.h"
#include "ui/qt/main_window.h"
#include "ui/qt/operator_dialogs.h"

#include <csignal>
#include <memory>

namespace qcx::ui::qt {

// Puts the windowed program together: the core on its own thread and the window on the
// calling thread, joined by the field mirror, the operator inputs and the dialogs. Create it
// on the window thread after the QApplication.
class WindowProgram final : public app::TrendSink {
public:
    // With options.simulate or options.simulateUsb, the bundled simulated device runs in the
    // program and the program connects to it.
    WindowProgram(platform::Clock& clock, std::string programPath, app::ProgramOptions options);
    ~WindowProgram() override;

    // Starts the core; false when the simulated device that was asked for could not start.
    bool start();
    // Stops the core; the window stays until the program object goes.
    void stop();

    MainWindow& window() { return *window_; }
    app::Application& application() { return application_; }
    sim::SimulatorServer* simulator() { return simulator_.get(); }

    void addTrendSample(const app::TrendSample& sample) override; // core thread

private:
    std::unique_ptr<sim::SimulatorServer> simulator_;
    bool simulatorFailed_ = false;
    OperatorDialogs dialogs_;
    FieldMirror mirror_;
    app::Application application_;
    app::ChartFeed chartFeed_;
    std::unique_ptr<ActionInput> input_;
    std::unique_ptr<MainWindow> window_;
};

// Whether a window can be shown here: a display, or a platform chosen for Qt explicitly.
bool windowAvailable();

// Runs the program with its window until the window closes or one of `stopSignals` arrives;
// returns the exit code. The caller has blocked those signals in every thread.
int runWindowProgram(int argc, char** argv, platform::Clock& clock, std::string programPath,
                     app::ProgramOptions options, const sigset_t& stopSignals);

} // namespace qcx::ui::qt
