/*
 * Runs the core's single thread of work. Other threads queue tasks under the mutex and wake it,
 * and timers registered with addTimer fire on the same thread. Each pass of run() takes the tasks
 * queued at its start, then at most one due timer, and otherwise sleeps until a timer is due or a
 * task arrives. While a dialog waits, waitForDialog fires only the timers marked for dialogs.
 */
#include "app/event_loop.h"

#include <algorithm>
#include <chrono>

namespace qcx::app {

void CoreTimer::setInterval(uint32_t ms) {
    interval_ = ms;
    // A restart measures the new interval from now: a running timer changed from 500 to 200 ms at
    // time 1000 becomes due at 1200.
    if (running_) {
        start();
    }
}

void CoreTimer::start() {
    running_ = true;
    // Until addTimer gives the timer the loop's clock, its due time counts from zero. addTimer
    // restarts a running timer so that its due time uses the clock.
    due_ = (clock_ != nullptr ? clock_->steadyMs() : 0) + interval_;
}

void EventLoop::addTimer(CoreTimer& timer) {
    timer.clock_ = &clock_;
    if (timer.running_) {
        timer.start();
    }
    timers_.push_back(&timer);
}

void EventLoop::post(std::function<void()> task, TaskWeight weight) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back({std::move(task), weight});
    }
    wake_.notify_one();
}

void EventLoop::runQueuedUpTo(TaskWeight upTo) {
    while (true) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty() || tasks_.front().weight > upTo) {
                return;
            }
            task = std::move(tasks_.front().run);
            tasks_.pop_front();
        }
        // The task runs with the mutex released, so it may post further tasks or call this method
        // again.
        task();
    }
}

void EventLoop::quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
}

bool EventLoop::mayFire(const CoreTimer& timer, bool inDialog) {
    return timer.running_ && (!inDialog || (timer.runsDuringDialogs_ && !timer.firing_));
}

int64_t EventLoop::msUntilNext(bool inDialog) const {
    // The value -1 means no timer may fire, which callers take as a reason to wait only for a
    // wakeup.
    int64_t best = -1;
    const int64_t now = clock_.steadyMs();
    for (const CoreTimer* t : timers_) {
        if (!mayFire(*t, inDialog)) {
            continue;
        }
        const int64_t wait = std::max<int64_t>(0, t->due_ - now);
        if (best < 0 || wait < best) {
            best = wait;
        }
    }
    return best;
}

bool EventLoop::runOneTimer(bool inDialog) {
    const int64_t now = clock_.steadyMs();
    CoreTimer* due = nullptr;
    for (CoreTimer* t : timers_) {
        if (mayFire(*t, inDialog) && t->due_ <= now && (due == nullptr || t->due_ < due->due_)) {
            due = t;
        }
    }
    if (due == nullptr) {
        return false;
    }
    fire(*due, now);
    return true;
}

void EventLoop::fire(CoreTimer& timer, int64_t now) {
    // The next due time counts from the firing time, not the old due time: a 100 ms timer due at
    // 1000 that fires at 1030 is next due at 1130.
    timer.due_ = now + timer.interval_;
    if (timer.handler_) {
        timer.firing_ = true;
        timer.handler_();
        timer.firing_ = false;
    }
}

void EventLoop::waitForDialog(const std::function<bool()>& answered) {
    while (true) {
        uint64_t seen = 0;
        {
            // Taken before the test, so that an answer given right after it still wakes us.
            std::lock_guard lock(mutex_);
            seen = dialogWakeups_;
        }
        if (answered()) {
            return;
        }
        if (runOneTimer(true)) {
            continue;
        }
        const int64_t wait = msUntilNext(true);
        std::unique_lock lock(mutex_);
        auto woken = [&] { return dialogWakeups_ != seen; };
        if (wait < 0) {
            wake_.wait(lock, woken);
        } else if (wait > 0) {
            wake_.wait_for(lock, std::chrono::milliseconds(wait), woken);
        }
    }
}

void EventLoop::wakeDialogWait() {
    {
        std::lock_guard lock(mutex_);
        ++dialogWakeups_;
    }
    wake_.notify_all();
}

void EventLoop::run() {
    while (true) {
        size_t queued = 0;
        {
            std::unique_lock lock(mutex_);
            if (quit_) {
                return;
            }
            if (tasks_.empty()) {
                // A wait of 0 means a timer is already due, so the loop goes on without sleeping.
                const int64_t wait = msUntilNext(false);
                if (wait != 0) {
                    auto pred = [this] { return quit_ || !tasks_.empty(); };
                    if (wait < 0) {
                        wake_.wait(lock, pred);
                    } else {
                        wake_.wait_for(lock, std::chrono::milliseconds(wait), pred);
                    }
                }
                if (quit_) {
                    return;
                }
            }
            // Tasks posted while these run wait for the next pass, after a timer has had its turn.
            queued = tasks_.size();
        }
        // The tasks queued now, then a timer. Each is taken from the queue only when it runs, so
        // that a pass started by one of them can run those behind it in their order.
        for (size_t i = 0; i < queued; ++i) {
            std::function<void()> task;
            {
                std::lock_guard lock(mutex_);
                if (tasks_.empty()) {
                    break;
                }
                task = std::move(tasks_.front().run);
                tasks_.pop_front();
            }
            task();
        }
        runOneTimer(false);
    }
}

} // namespace qcx::app
