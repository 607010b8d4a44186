#pragma once

#include <cstdint>
#include <ctime>

namespace qcx::platform {

// Time source of the core. Injected so that waits and timers can be tested without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since an arbitrary start.
    virtual int64_t steadyMs() const = 0;
    virtual void sleepMs(int64_t ms) = 0;
    // Calendar time in seconds since the epoch.
    virtual int64_t calendarSeconds() const = 0;
    // Local wall-clock time, broken down.
    virtual std::tm localTime() const = 0;
};

class SystemClock final : public Clock {
public:
    int64_t steadyMs() const override;
    void sleepMs(int64_t ms) override;
    int64_t calendarSeconds() const override;
    std::tm localTime() const override;
};

// A clock whose time moves only when slept on or advanced; for tests.
class ManualClock final : public Clock {
public:
    int64_t steadyMs() const override { return now_; }
    void sleepMs(int64_t ms) override { now_ += ms > 0 ? ms : 0; }
    int64_t calendarSeconds() const override { return calendar_ + now_ / 1000; }
    std::tm localTime() const override;
    void advance(int64_t ms) { now_ += ms; }
    void setCalendarSeconds(int64_t s) { calendar_ = s; }

private:
    int64_t now_ = 0;
    int64_t calendar_ = 1'700'000'000;
};

} // namespace qcx::platform
