#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace qcx::platform {

// Blocks SIGINT and SIGTERM in the calling thread, and so in every thread it starts afterwards,
// and returns them as a set for sigwait or signalfd. Call it before any thread starts. Both
// signals get their default action back first: a shell starts background jobs with SIGINT
// ignored, and an ignored signal never reaches sigwait.
sigset_t blockStopSignals();

// While it exists, every stop signal that arrives runs `onSignal` on a thread of its own: how a
// closing program hears a second signal while it waits for its work to end. The signals are
// blocked in every thread, and nothing else waits for them meanwhile.
class StopSignalWatch {
public:
    StopSignalWatch(const sigset_t& signals, std::function<void()> onSignal);
    ~StopSignalWatch();
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;

private:
    sigset_t signals_;
    std::atomic<bool> ending_{false};
    std::thread thread_;
};

} // namespace qcx::platform
