#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace qcx::soak {

// Longest wait for anything the program owes an answer to. A remote request takes two service
// cycles, and two more for each client before it that sent one; while the device answers just
// within the Ethernet link's 3 s an idle cycle (a handful of exchanges) lasts about 11 s.
inline constexpr std::chrono::seconds kAnswerLimit{120};

// One link under soak: the program over it against a simulated device of its own.
struct LaneSetup {
    std::string name; // "Ethernet" or "USB"
    bool usb = false;
    std::chrono::seconds duration{60};
    uint64_t seed = 1;
    std::string servicePath; // the program
    std::string folder;      // for the firmware file, exports and the line's link
    long memorySlackMiB = 8; // how far above 10 % growth resident memory may still be flat
};

// What the lane saw. Every entry of `violations` is one broken property.
struct LaneFigures {
    std::string name;
    bool usb = false;
    uint64_t actions = 0;
    uint64_t faults = 0;
    uint64_t faultsKeepingHighSpeed = 0; // USB: faults met by a device that keeps the high speed
    uint64_t remoteRequests = 0;
    uint64_t remoteCommands = 0;
    double slowestReplySeconds = 0; // of the remote requests the soak asks
    uint64_t junkClients = 0;
    uint64_t consoleCommands = 0;
    uint64_t consoleErrors = 0; // answers "error: ..." (some are expected: faults, bad paths)
    uint64_t updates = 0;
    uint64_t updatesCut = 0;
    uint64_t updatesSuccessful = 0;
    uint64_t recoveries = 0;
    double worstRecoverySeconds = 0;
    long rssStartKiB = -1;
    long rssEndKiB = -1;
    long fdsStart = -1;
    long fdsEnd = -1;
    double exitSeconds = 0;
    std::vector<std::string> violations;
};

LaneFigures runLane(const LaneSetup& setup);

} // namespace qcx::soak
