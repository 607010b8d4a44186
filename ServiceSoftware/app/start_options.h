#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qcx::app {

// Switches the command line sets and nothing else changes.
struct StartOptions {
    bool SeSoTCP_NoUSBDelay = false;
    bool QueryDummyBranchId = false;
    bool SeSoTCP_Enabled = false;
    int32_t SeSoTCP_Port = 0;
    std::string remoteBindAddress = "127.0.0.1"; // where the remote interface listens
};

} // namespace qcx::app
