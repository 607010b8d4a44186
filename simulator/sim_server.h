#pragma once

#include "simulator/sim_pty_port.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qcx::sim {

class SimDevice;

// The simulated device on a real TCP server socket.
class SimulatorServer {
public:
    SimulatorServer();
    ~SimulatorServer();
    SimulatorServer(const SimulatorServer&) = delete;
    SimulatorServer& operator=(const SimulatorServer&) = delete;

    // Listens on host:port (port 0 picks a free one) and serves in a thread of its own.
    bool start(const std::string& host, uint16_t port, std::string& error);
    uint16_t port() const;
    // Also serves the device on a pseudo-terminal (the serial path); its path while it runs.
    bool startPty(std::string& error);
    std::string ptyPath() const;
    SimLineStats ptyStats() const;
    // Closes the pseudo-terminal alone, as a device that is unplugged; startPty() plugs it in
    // again (its line starts anew, SimConfig::keepsHighSpeed).
    void stopPty();
    // Stops the socket and the pseudo-terminal.
    void stop();
    SimDevice& device();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qcx::sim
