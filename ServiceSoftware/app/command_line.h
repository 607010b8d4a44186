#pragma once

#include "platform/host_resolver.h"
#include "platform/option_table.h"

#include <cstdint>
#include <functional>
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

// What the system says of a host name (platform::askHostName in the program).
using HostNameCheck =
    std::function<platform::NameAnswer(const std::string& host, std::string& reason)>;

// The values a device option may take at start, where the program refuses what the device
// could not use rather than running on with it.
inline constexpr uint32_t kLowestLineSpeed = 300;
inline constexpr uint32_t kHighestLineSpeed = 4000000;

// Checks every device option of the argument list (program path first) before the program
// starts: each value option needs a value (not another option), "/IP" an address with a port
// from 1 to 65535 whose host is a numeric address or a name the system does not deny,
// "/DevAddr" 0..255, the speeds kLowestLineSpeed..kHighestLineSpeed bit/s, and
// "/SeSoTCP_Interface" a port from 1 to 65535. An argument that starts with "/" and is no
// device option is refused too. Empty when all is well, else one line naming the option.
std::string checkDeviceOptions(const std::vector<std::string>& args,
                               const HostNameCheck& checkHost);

// The device options ("/IP", ...) in the order of the tests.
std::span<const platform::OptionRow<CommandLine>> deviceOptions();

} // namespace qcx::app
