#pragma once

#include <string>

namespace qcx::platform {

// The folder for state a program keeps for the user between runs: $XDG_STATE_HOME when it
// holds an absolute path, else ~/.local/state; empty when neither can be found.
std::string userStateFolder();

} // namespace qcx::platform
