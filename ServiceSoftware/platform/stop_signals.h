#pragma once

#include <csignal>

namespace qcx::platform {

// Blocks SIGINT and SIGTERM in the calling thread, and so in every thread it starts afterwards,
// and returns them as a set for sigwait or signalfd. Call it before any thread starts. Both
// signals get their default action back first: a shell starts background jobs with SIGINT
// ignored, and an ignored signal never reaches sigwait.
sigset_t blockStopSignals();

} // namespace qcx::platform
