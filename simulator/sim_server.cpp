#include "simulator/sim_server.h"

namespace qcx::sim {

struct SimulatorServer::Impl {};

SimulatorServer::SimulatorServer() : impl_(std::make_unique<Impl>()) {}
SimulatorServer::~SimulatorServer() = default;

bool SimulatorServer::start(const std::string&, uint16_t, std::string& error) {
    error = "not available";
    return false;
}

uint16_t SimulatorServer::port() const { return 0; }
void SimulatorServer::stop() {}
SimDevice& SimulatorServer::device() { return *reinterpret_cast<SimDevice*>(impl_.get()); }

} // namespace qcx::sim
