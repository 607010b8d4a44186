#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace qcx::sim {

// Steps of a firmware update as the device's bootloader goes through them.
enum class SimBootPhase : uint8_t { Idle, Activation, Clearing, Download, Verification };

// What a cut download does to the link.
enum class SimCut : uint8_t {
    Silence, // the block and every later one go unanswered until the next activation
    Close,   // the device closes the connection instead of answering (TCP only)
    Reset,   // the same, but with a reset: the peer's next read fails at once
};

// Failures of the bootloader.
struct SimBootFaults {
    // Error bits the status word carries once the update has reached `errorPhase` (in the
    // download from block `errorBlock` on, 1 being the first). In the verification the bits
    // come when the verification time has passed, in place of the "verified" bit.
    uint32_t errorBits = 0;
    SimBootPhase errorPhase = SimBootPhase::Verification;
    uint32_t errorBlock = 1;
    // The download is cut at this block (1 is the first; 0: off). Fires once, then clears.
    uint32_t cutAtBlock = 0;
    SimCut cut = SimCut::Silence;
};

// Failure modes of the simulated device, switchable while it runs. Counting for "every n-th"
// starts again whenever the faults are set.
struct SimFaults {
    uint32_t dropEvery = 0;       // drop every n-th answer (0: off)
    double dropProbability = 0.0; // drop each answer with this probability (0 to 1)
    uint32_t dropSeed = 1;        // seed of the drop decisions, so runs repeat
    uint32_t corruptEvery = 0;    // change one byte of every n-th answer (0: off)
    uint32_t delayMs = 0;         // hold every answer back this long
    int forcedErrorCode = -1;     // answer every addressed request with this code (-1: off)
    bool silent = false;          // answer nothing at all
    SimBootFaults boot{};
};

// What the device saw and did, for tests.
struct SimStats {
    static constexpr size_t kPayloadHistory = 32;

    uint64_t bytesReceived = 0;   // from every transport
    uint64_t requestsSeen = 0;    // valid frames for this device or the broadcast address
    uint64_t answersSent = 0;     // answers and acknowledges handed to the transport
    uint64_t framesRejected = 0;  // bad CRC, malformed header, too short or too long
    uint64_t framesForOthers = 0; // valid frames for another address
    uint64_t requestsIgnored = 0; // seen while silent (fault or reset)
    uint64_t answersDropped = 0;
    uint64_t answersCorrupted = 0;
    uint64_t resets = 0;                  // resets performed ("RS", "JB")
    uint64_t firmwareBlocks = 0;          // data blocks the bootloader took in
    uint64_t firmwareBoots = 0;           // boots into newly received firmware
    uint64_t downloadsCut = 0;            // downloads cut by the failure switch
    uint64_t speedSwitches = 0;           // "CS" broadcasts executed
    std::deque<std::string> lastPayloads; // newest last, at most kPayloadHistory
};

} // namespace qcx::sim
