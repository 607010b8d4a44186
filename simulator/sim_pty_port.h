#pragma once

#include <string>
#include <thread>

namespace qcx::sim {

class SimDevice;

// The device on a pseudo-terminal, standing in for the serial line of a USB bridge. The
// terminal is raw (no echo, no line-end translation); a client opens path().
class SimPtyPort {
public:
    explicit SimPtyPort(SimDevice& device);
    ~SimPtyPort();
    SimPtyPort(const SimPtyPort&) = delete;
    SimPtyPort& operator=(const SimPtyPort&) = delete;

    bool start(std::string& error);
    void stop();
    const std::string& path() const { return path_; }

private:
    void run();

    SimDevice& device_;
    int masterFd_ = -1;
    int holdFd_ = -1; // our own handle on the terminal side, so clients may come and go
    int wakeFd_ = -1;
    std::string path_;
    std::thread thread_;
};

} // namespace qcx::sim
