#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace qcx::sim {

class SimDevice;

// What went over the serial line, for tests and benchmarks.
struct SimLineStats {
    uint64_t bytesToDevice = 0;
    uint64_t bytesToProgram = 0;
    uint64_t bytesGarbled = 0; // read at another speed than they were sent at, both directions
    // Time the device spent on the bytes it received (decoding, running commands, answering).
    std::chrono::nanoseconds deviceTime{0};
};

// The device on a pseudo-terminal, standing in for the serial line of a USB bridge. The line
// behaves like a wire: bytes take ten bit times each at the sender's speed, the device starts
// at its initial speed and changes speed when it executes a "CS" broadcast, and the speed the
// program sets on its end of the terminal is the speed it sends and receives at; bytes sent at
// another speed than the receiver's arrive garbled. The terminal is raw; a client opens path().
class SimPtyPort {
public:
    explicit SimPtyPort(SimDevice& device);
    ~SimPtyPort();
    SimPtyPort(const SimPtyPort&) = delete;
    SimPtyPort& operator=(const SimPtyPort&) = delete;

    // Opens a new terminal, as when the device is plugged in: its line starts anew (at the
    // initial speed, unless SimConfig::keepsHighSpeed). So it does whenever the last program
    // that has the terminal open closes it.
    bool start(std::string& error);
    // Closes the terminal, as a device that is unplugged; start() plugs it in again.
    void stop();
    const std::string& path() const { return path_; }
    SimLineStats stats() const;

private:
    void run();
    // Counts the opens and closes of the terminal by others; the line starts anew when the
    // last one lets go.
    void followClients();

    SimDevice& device_;
    int masterFd_ = -1;
    int holdFd_ = -1; // our own handle on the terminal side, so clients may come and go
    int wakeFd_ = -1;
    int clientsFd_ = -1; // inotify: others opening and closing the terminal
    int clients_ = 0;    // how many have it open; only the port's thread touches it
    std::string path_;
    std::thread thread_;
    std::atomic<uint64_t> bytesToDevice_{0};
    std::atomic<uint64_t> bytesToProgram_{0};
    std::atomic<uint64_t> bytesGarbled_{0};
    std::atomic<int64_t> deviceNanos_{0};
};

} // namespace qcx::sim
