#pragma once

#include "platform/option_table.h"
#include "simulator/sim_config.h"
#include "simulator/sim_faults.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qcx::sim {

// The command line of qcx-sim.
struct SimOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 50000;
    SimConfig config;
    SimFaults faults;
    bool pty = true; // also serve on a pseudo-terminal
    bool help = false;
};

// Parses the arguments after the program name; on failure returns false with a message.
bool parseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);

std::string simUsage();
// The options of qcx-sim, in the order of the usage.
std::span<const platform::OptionRow<SimOptions>> simOptionTable();

} // namespace qcx::sim
