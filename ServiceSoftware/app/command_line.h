#pragma once

#include "platform/option_table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qcx::app {

// What the program's own command-line options ask for; later values win.
struct CommandLine {
    std::optional<std::string> ethernetAddress; // "/IP": also selects Ethernet
    std::optional<std::string> deviceAddress;   // "/DevAddr"
    std::optional<std::string> initialSpeed;    // "/LoSpeed", "/Speed"
    std::optional<std::string> highSpeed;       // "/HiSpeed", "/Speed"
    bool noUsbDelay = false;                    // "/NoUSBDelay"
    bool dummyBranchId = false;                 // "/DummyBranchID"
    bool remoteEnabled = false;                 // "/SeSoTCP_Interface"
    int32_t remotePort = 0;
};

// Parses the full argument list (program path first). Options are case-sensitive and whole;
// at each position the options are tested in a fixed order, and an option that takes a value
// moves on to that value, on which the remaining tests are then made. Errors end the tests of
// their position silently.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The device options ("/IP", ...) in the order of the tests.
std::span<const platform::OptionRow<CommandLine>> deviceOptions();

} // namespace qcx::app
