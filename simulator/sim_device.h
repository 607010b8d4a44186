#pragma once

#include "simulator/sim_command.h"
#include "simulator/sim_config.h"
#include "simulator/sim_faults.h"
#include "simulator/sim_frame_decoder.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::sim {

// One answer on its way to the transport, to be sent `delay` after the request came in; or,
// with `hangUp`, the end of the connection after the answers before it.
struct SimOutgoing {
    std::string bytes;
    std::chrono::milliseconds delay{0};
    SimHangUp hangUp = SimHangUp::None;
};

// A frame the device took in (valid, for any address) or handed to its transport, with its CR.
struct SimJournalEntry {
    bool received = false;
    std::string frame;
};

// The simulated device: decodes request frames, runs the commands and produces the answer
// frames, with failure modes on request. Thread-safe; transports feed it bytes.
class SimDevice {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit SimDevice(SimConfig config = {});

    // Feeds received bytes; appends the answers they caused to `out`, in order.
    void receive(std::string_view bytes, std::vector<SimOutgoing>& out);
    // The same for a transport with a receiver of its own, so that bytes of two transports
    // never mix in one frame.
    void receive(std::string_view bytes, std::vector<SimOutgoing>& out, SimFrameDecoder& decoder);

    SimConfig config() const;
    // Replaces the configuration at once (address, texts, version, status, ...).
    void setConfig(const SimConfig& config);
    uint8_t address() const;
    void setFlashStatus(uint32_t flashStatus);

    SimFaults faults() const;
    void setFaults(const SimFaults& faults);

    SimStats stats() const;
    // Waits until `done` holds for the statistics, at most `timeout`; returns whether it did.
    bool waitForStats(const std::function<bool(const SimStats&)>& done,
                      std::chrono::milliseconds timeout) const;

    // The time source of reset silence and moving values; steady_clock unless replaced.
    void setClock(Clock clock);

    std::optional<uint32_t> parameter(uint32_t id, uint8_t instance) const;
    bool setParameter(uint32_t id, uint8_t instance, uint32_t bits);
    std::optional<std::string> text(uint16_t id, uint8_t instance) const;
    uint32_t linkSpeed() const;
    // The speed of the serial line now: the initial speed after power-up, then the speed of the
    // last "CS" executed until the line starts anew.
    uint32_t lineSpeed();
    // The serial line starts anew (the device was plugged in, or the program let go of its
    // port): back at the initial speed, unless the device keeps its speed
    // (SimConfig::keepsHighSpeed).
    void restartLine();
    uint64_t branchIdQueries() const;
    bool restarting() const;

    // Keeps every frame taken in and sent from now on (or no longer), for a test to compare
    // with what the program recorded.
    void keepJournal(bool on);
    std::vector<SimJournalEntry> journal() const;

private:
    void handleFrame(const SimRequest& request, std::vector<SimOutgoing>& out);
    void dispatch(const SimRequest& request, bool broadcast);
    void emit(std::string frame, std::chrono::milliseconds delay, std::vector<SimOutgoing>& out);
    void silenceAfterAnswer();
    void applyConfigParameters();
    void powerUp();
    void updateClock();

    mutable std::mutex mutex_;
    mutable std::condition_variable statsChanged_;
    Clock clock_;
    SimState state_;
    SimFaults faults_;
    SimStats stats_;
    SimFrameDecoder decoder_;
    std::vector<SimCommand> commands_;
    SimReply reply_;
    std::mt19937 dropRandom_;
    uint64_t answerCount_ = 0; // answers produced since the faults were set
    std::chrono::steady_clock::time_point poweredUpAt_;
    std::optional<std::chrono::steady_clock::time_point> silentUntil_;
    bool installOnPowerUp_ = false; // the silence is a boot into new firmware
    bool keepJournal_ = false;
    std::vector<SimJournalEntry> journal_;
};

} // namespace qcx::sim
