#pragma once

#include "app/program_options.h"

#include <csignal>
#include <string>

namespace qcx::ui {

// Runs the program without a window until one of `stopSignals` arrives: status lines on
// standard output, message boxes on standard error, and with options.console operator
// commands from standard input. Returns the exit code. The caller has blocked the signals in
// every thread.
int runHeadlessProgram(std::string programPath, app::ProgramOptions options,
                       const sigset_t& stopSignals);

} // namespace qcx::ui
