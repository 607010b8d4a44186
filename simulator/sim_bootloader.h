#pragma once

#include "simulator/sim_config.h"
#include "simulator/sim_faults.h"
#include "simulator/sim_intel_hex.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::sim {

// Bits of the bootloader's status word.
enum SimBootStatus : uint32_t {
    kBootActive = 0x1,
    kBootCleared = 0x2,
    kBootVerified = 0x4,
    kBootUnspecifiedError = 0x8,
    kBootCrcError = 0x10,
};

// The device's bootloader: activated, its update memory cleared, the image received in blocks
// of Intel HEX records and checked, verified after the end-of-file record, then booted.
class SimBootloader {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Answer {
        uint32_t status = 0;
        std::chrono::milliseconds delay{0};
        bool unanswered = false;      // the download was cut: no answer
        SimCut cut = SimCut::Silence; // how an unanswered block ends the connection
        bool boot = false;            // install the image and restart once the answer is out
    };

    // Control command `number` ("?BC").
    Answer control(uint32_t number, const SimBootloaderConfig& config, TimePoint now);
    // One data block ("?BS") of `data`, sent with `sequence`. A block sent again with the same
    // sequence number (a retry after a lost answer) is answered again, not stored twice.
    Answer block(uint16_t sequence, std::string_view data, const SimBootloaderConfig& config,
                 TimePoint now);
    // Back to the state after power-up; failure switches stay.
    void powerUp();

    SimBootFaults faults;
    uint64_t blocksTaken = 0; // over the device's life
    uint64_t boots = 0;
    uint64_t cuts = 0;

private:
    uint32_t status(const SimBootloaderConfig& config, TimePoint now) const;
    bool reached(SimBootPhase phase) const;

    SimBootPhase phase_ = SimBootPhase::Idle;
    TimePoint activeAt_{};
    bool cleared_ = false;
    std::optional<TimePoint> endOfFileAt_;
    uint32_t blocks_ = 0;    // blocks of this download
    uint32_t errorBits_ = 0; // faults found in what was received, until the next activation
    bool cut_ = false;       // blocks go unanswered until the next activation
    SimHexChecker records_;
    std::optional<uint16_t> lastSequence_;
    std::string lastBlock_;
    uint32_t lastStatus_ = 0;
};

} // namespace qcx::sim
