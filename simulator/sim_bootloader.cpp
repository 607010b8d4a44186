/*
 * Simulates the bootloader's download state machine. Control commands move it through activation
 * and clearing, data blocks carry it through download to verification, and status() builds the
 * status word from the phase, the stored error bits, the clock and the configured fault. The
 * caller passes every time in as `now`, so activation and verification take effect when a later
 * call's `now` passes their deadline, with no timer. Phases are compared by their order, and Idle
 * reaches nothing.
 */
#include "simulator/sim_bootloader.h"

#include <algorithm>

namespace qcx::sim {

namespace {
// Numbers taken by "?BC"; any other number sets the unspecified error bit.
constexpr uint32_t kReportStatus = 0;
constexpr uint32_t kActivate = 1;
constexpr uint32_t kClear = 2;
constexpr uint32_t kBoot = 4;
} // namespace

void SimBootloader::powerUp() {
    // The failure switches and lifetime counters are saved and restored around assigning a fresh
    // object, so only the state of the download resets.
    const SimBootFaults keptFaults = faults;
    const uint64_t keptBlocks = blocksTaken;
    const uint64_t keptBoots = boots;
    const uint64_t keptCuts = cuts;
    *this = SimBootloader();
    faults = keptFaults;
    blocksTaken = keptBlocks;
    boots = keptBoots;
    cuts = keptCuts;
}

bool SimBootloader::reached(SimBootPhase phase) const {
    return phase_ != SimBootPhase::Idle && phase_ >= phase;
}

uint32_t SimBootloader::status(const SimBootloaderConfig& config, TimePoint now) const {
    uint32_t word = errorBits_;
    if (reached(SimBootPhase::Activation) && now >= activeAt_) {
        word |= kBootActive;
    }
    if (cleared_) {
        word |= kBootCleared;
    }
    // With verifyMs 1000 and the end-of-file record at t, the image counts as verified from t +
    // 1000 ms.
    const bool verified =
        endOfFileAt_ && now >= *endOfFileAt_ + std::chrono::milliseconds(config.verifyMs);
    // A Download fault waits until blocks_ reaches errorBlock: errorBlock 3 fails from the third
    // block on. Faults of other phases apply as soon as their phase is reached.
    const bool failing =
        faults.errorBits != 0 && reached(faults.errorPhase) &&
        (faults.errorPhase != SimBootPhase::Download || blocks_ >= faults.errorBlock);
    if (failing && faults.errorPhase == SimBootPhase::Verification) {
        // A failed verification: the bits come when it ends, and the image is not verified.
        return verified ? word | faults.errorBits : word;
    }
    if (failing) {
        word |= faults.errorBits;
    }
    // Verified shows only while no error bit is set, so any fault or earlier unspecified error
    // also makes kBoot refuse.
    if (verified && (word & ~(kBootActive | kBootCleared)) == 0) {
        word |= kBootVerified;
    }
    return word;
}

SimBootloader::Answer SimBootloader::control(uint32_t number, const SimBootloaderConfig& config,
                                             TimePoint now) {
    Answer answer;
    switch (number) {
    case kReportStatus:
        break;
    case kActivate:
        powerUp();
        phase_ = SimBootPhase::Activation;
        activeAt_ = now + std::chrono::milliseconds(config.activationMs);
        break;
    case kClear:
        // A clear before activation has taken effect only sets the unspecified error bit and
        // leaves the phase as it is.
        if (!reached(SimBootPhase::Activation) || now < activeAt_) {
            errorBits_ |= kBootUnspecifiedError;
            break;
        }
        phase_ = SimBootPhase::Clearing;
        cleared_ = true;
        answer.delay = std::chrono::milliseconds(config.clearMs);
        break;
    case kBoot:
        // Boot succeeds only on a verified image. The answer's boot flag tells the command layer
        // to install and restart.
        answer.boot = (status(config, now) & kBootVerified) != 0;
        if (answer.boot) {
            ++boots;
        } else {
            errorBits_ |= kBootUnspecifiedError;
        }
        break;
    default:
        errorBits_ |= kBootUnspecifiedError;
        break;
    }
    answer.status = status(config, now);
    return answer;
}

SimBootloader::Answer SimBootloader::block(uint16_t sequence, std::string_view data,
                                           const SimBootloaderConfig& config, TimePoint now) {
    Answer answer;
    answer.delay = std::chrono::milliseconds(config.blockMs);
    // Once cut, every block goes unanswered until the next activation, whose powerUp clears cut_.
    if (cut_) {
        answer.unanswered = true;
        return answer;
    }
    // A retry with the same sequence and bytes gets the stored status back, without being counted
    // or checked again.
    if (lastSequence_ == sequence && lastBlock_ == data) {
        answer.status = lastStatus_;
        return answer;
    }
    // The cut fires on the block that would become number cutAtBlock, then disarms itself. With
    // cutAtBlock 5, the fifth new block is dropped, and a retry of it is dropped too.
    if (faults.cutAtBlock != 0 && blocks_ + 1 >= faults.cutAtBlock) {
        faults.cutAtBlock = 0;
        cut_ = true;
        ++cuts;
        answer.unanswered = true;
        answer.cut = faults.cut;
        return answer;
    }
    // Blocks sent before a clear are not checked or counted.
    if (!cleared_) {
        errorBits_ |= kBootUnspecifiedError;
    } else {
        // max keeps a Verification phase that was already reached when more blocks follow.
        phase_ = std::max(phase_, SimBootPhase::Download);
        ++blocks_;
        ++blocksTaken;
        switch (records_.check(data)) {
        case SimHexChecker::Result::Ok:
            break;
        case SimHexChecker::Result::EndOfFile:
            phase_ = SimBootPhase::Verification;
            endOfFileAt_ = now;
            break;
        case SimHexChecker::Result::Fault:
            errorBits_ |= kBootCrcError;
            break;
        }
    }
    answer.status = status(config, now);
    // Stored after the status is built, so a retry of this block gets this very answer.
    lastSequence_ = sequence;
    lastBlock_.assign(data);
    lastStatus_ = answer.status;
    return answer;
}

} // namespace qcx::sim
