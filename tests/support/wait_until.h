#pragma once

// Waiting for an event in a test: the condition is polled, and the deadline only guards
// against a test that would otherwise hang; it never decides a result on a working machine.

#include <chrono>
#include <functional>
#include <thread>

namespace qcx::test {

inline constexpr auto kEventWait = std::chrono::seconds(30);

// Repeats `step` until `done` holds; false when the deadline passes first.
inline bool stepUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      std::chrono::milliseconds wait = kEventWait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits until `done` holds, for conditions that other threads make true.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds wait = kEventWait) {
    return stepUntil(
        done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }, wait);
}

} // namespace qcx::test
