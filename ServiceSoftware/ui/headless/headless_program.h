#pragma once

#include "app/program_options.h"
#include "platform/clock.h"
#include "port/front_end.h"
#include "ui/headless/headless_frontend.h"

#include <csignal>

namespace qcx::ui {

// The program without a window, until one of the stop signals arrives: status lines on
// standard output, message boxes on standard error, and with options.console operator commands
// from standard input. The caller has blocked the signals in every thread.
class HeadlessProgram final : public port::FrontEnd {
public:
    HeadlessProgram(const platform::Clock& clock, const app::ProgramOptions& options,
                    const sigset_t& stopSignals);

    model::CoreToFrontEnd& fromCore() override { return frontend_; }
    int run(port::FrontEndPort& port) override;

private:
    HeadlessFrontend frontend_;
    bool withConsole_;
    bool withRemote_; // the remote interface was asked for: ready once it listens
    sigset_t stopSignals_;
};

} // namespace qcx::ui
