#pragma once

#include "simulator/sim_command.h"

#include <vector>

namespace qcx::sim {

// Every command the device knows. A new command file adds its table here.
std::vector<SimCommand> simCommandCatalog();

} // namespace qcx::sim
