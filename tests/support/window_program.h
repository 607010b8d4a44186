#pragma once

// The windowed program as qcx-service puts it together, on the calling (window) thread, for the
// window's tests and benchmark: the window front end, and the program's core started for it.

#include "app/operator_settings.h"
#include "app/program_options.h"
#include "platform/clock.h"
#include "support/core_internals.h"
#include "ui/launch/program_launch.h"
#include "ui/qt/main_window.h"
#include "ui/qt/window_front_end.h"

#include <csignal>
#include <string>

namespace qcx::test {

class WindowProgram {
public:
    // With options.simulate or options.simulateUsb, the bundled simulated device runs in the
    // program. Create it after the QApplication.
    WindowProgram(platform::Clock& clock, std::string programPath, app::ProgramOptions options)
        : frontEnd_(app::windowStatePath(), noSignals()),
          launched_(
              ui::launchProgram(clock, std::move(programPath), std::move(options), frontEnd_)) {
        if (launched_.application) {
            frontEnd_.attach(launched_.port());
        }
    }
    ~WindowProgram() { stop(); }

    const std::string& startError() const { return launched_.error; }
    bool start() {
        if (!launched_.application) {
            return false;
        }
        launched_.port().start();
        return true;
    }
    void stop() {
        frontEnd_.stop();
        if (launched_.simulator) {
            launched_.simulator->stop();
        }
    }

    ui::qt::MainWindow& window() { return frontEnd_.window(); }
    // The front end as the core sees it: what the core hands the window goes through here.
    ui::qt::WindowFrontEnd& frontEnd() { return frontEnd_; }
    port::FrontEndPort& port() { return launched_.port(); }
    // The core behind the port, for tests that look at its parts; the window never does.
    app::ServiceCore& coreForTests() { return CoreInternals::coreOf(*launched_.application); }
    sim::SimulatorServer* simulator() { return launched_.simulator.get(); }

private:
    static sigset_t noSignals() {
        sigset_t none;
        sigemptyset(&none);
        return none;
    }

    ui::qt::WindowFrontEnd frontEnd_;
    ui::LaunchedProgram launched_;
};

} // namespace qcx::test
