#pragma once

#include "model/chart_series.h"
#include "port/front_end.h"
#include "ui/qt/action_input.h"
#include "ui/qt/core_to_window.h"
#include "ui/qt/field_mirror.h"
#include "ui/qt/main_window.h"

#include <csignal>
#include <memory>
#include <optional>
#include <string>

namespace qcx::ui::qt {

// The window as the program's front end: the program starts its core with the window's
// dialogs and chart, and the window then mirrors the core's fields through the port and hands
// it the operator's actions. Create it on the window thread after the QApplication.
class WindowFrontEnd final : public port::FrontEnd, public model::TrendSink {
public:
    // `stateFile` keeps the window's size and place between runs (none: not kept);
    // `stopSignals` close the window as closing it does, once run() has begun.
    WindowFrontEnd(std::optional<std::string> stateFile, const sigset_t& stopSignals);
    ~WindowFrontEnd() override;

    // port::FrontEnd
    model::CoreToFrontEnd& fromCore() override { return dialogs_; }
    model::TrendSink* chart() override { return this; }
    // Shows the window on the started program until it closes or a stop signal arrives.
    int run(port::FrontEndPort& port) override;

    // The steps of run() one by one, for a caller with an event loop of its own: builds the
    // window on the port (before the core starts), and stops the core once the window is done.
    void attach(port::FrontEndPort& port);
    void stop();

    // The window; once attached.
    MainWindow& window() { return *window_; }

    void addTrendSample(const model::TrendSample& sample) override; // core thread

private:
    std::optional<std::string> stateFile_;
    sigset_t stopSignals_;
    CoreToWindow dialogs_;
    FieldMirror mirror_;
    port::FrontEndPort* port_ = nullptr;
    std::unique_ptr<ActionInput> input_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace qcx::ui::qt
