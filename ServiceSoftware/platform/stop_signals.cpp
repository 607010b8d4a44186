/*
 * Blocks the two stop signals for the whole process and runs a watcher thread that takes them with
 * sigwait, calling a handler for each one. The destructor raises the ending flag, wakes the thread
 * with one of its own signals, then joins it.
 */
#include "platform/stop_signals.h"

#include <pthread.h>

namespace qcx::platform {

sigset_t blockStopSignals() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return stopSignals;
}

StopSignalWatch::StopSignalWatch(const sigset_t& signals, std::function<void()> onSignal)
    : signals_(signals) {
    thread_ = std::thread([this, onSignal = std::move(onSignal)] {
        int signal = 0;
        // The flag is tested after each wake, so the signal the destructor sends ends the loop
        // without running onSignal.
        while (sigwait(&signals_, &signal) == 0 && !ending_.load()) {
            onSignal();
        }
    });
}

StopSignalWatch::~StopSignalWatch() {
    ending_.store(true);
    // One of the signals, sent to the watching thread alone, ends its wait.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&signals_, signal) == 1) {
            pthread_kill(thread_.native_handle(), signal);
            break;
        }
    }
    thread_.join();
}

} // namespace qcx::platform
