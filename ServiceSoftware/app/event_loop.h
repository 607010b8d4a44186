#pragma once

#include "platform/clock.h"
#include "port/task_weight.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qcx::app {

class EventLoop;

using port::TaskWeight;

// A timer on the core's event loop: fires its handler every interval while running.
class CoreTimer {
public:
    CoreTimer(std::string name, uint32_t intervalMs)
        : name_(std::move(name)), interval_(intervalMs) {}

    const std::string& name() const { return name_; }
    uint32_t interval() const { return interval_; }
    bool running() const { return running_; }

    // Changing the interval of a running timer restarts its period, as a window timer does.
    void setInterval(uint32_t ms);
    void start();
    void stop() { running_ = false; }
    void setRunning(bool on) { on ? start() : stop(); }

    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }
    // A timer that keeps firing while the core waits for the operator to answer a dialog, as
    // a window timer goes on ticking under a modal message box.
    void setRunsDuringDialogs(bool on) { runsDuringDialogs_ = on; }

private:
    friend class EventLoop;

    std::string name_;
    uint32_t interval_;
    bool running_ = false;
    bool runsDuringDialogs_ = false;
    bool firing_ = false; // its handler is on the stack: a nested wait does not fire it again
    int64_t due_ = 0;
    std::function<void()> handler_;
    const platform::Clock* clock_ = nullptr;
};

// The core's own thread of work: posted tasks and timers, nothing else. All logic runs here.
class EventLoop {
public:
    explicit EventLoop(const platform::Clock& clock) : clock_(clock) {}

    void addTimer(CoreTimer& timer);
    // Thread-safe: queues a task for the loop's thread.
    void post(std::function<void()> task, TaskWeight weight = TaskWeight::Any);
    // Runs until quit() is called. Tasks run before due timers.
    void run();
    // Thread-safe.
    void quit();

    // On the loop's thread, while a dialog waits for the operator: fires the due timers that
    // run during dialogs, and nothing else, until `answered` holds. `answered` is tested at
    // the start and after every wakeDialogWait().
    void waitForDialog(const std::function<bool()>& answered);
    // Thread-safe: makes a waiting waitForDialog test its condition again.
    void wakeDialogWait();

    // On the loop's thread, between two transactions of a long pass: runs the queued tasks,
    // oldest first, while each weighs no more than `upTo`. The first heavier one and all behind
    // it wait, so that tasks still run in the order they were posted.
    void runQueuedUpTo(TaskWeight upTo);

private:
    // Any running timer may fire; while a dialog waits, only one that runs during dialogs and
    // whose handler is not already on the stack.
    static bool mayFire(const CoreTimer& timer, bool inDialog);
    int64_t msUntilNext(bool inDialog) const;
    // Fires the earliest due timer that may fire; false when none is due.
    bool runOneTimer(bool inDialog);
    void fire(CoreTimer& timer, int64_t now);

    const platform::Clock& clock_;
    std::vector<CoreTimer*> timers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    struct Task {
        std::function<void()> run;
        TaskWeight weight;
    };
    std::deque<Task> tasks_;
    bool quit_ = false;
    uint64_t dialogWakeups_ = 0;
};

} // namespace qcx::app
