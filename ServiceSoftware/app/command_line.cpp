#include "app/command_line.h"

#include "platform/number_readers.h"

namespace qcx::app {

namespace {

using platform::OptionKind;
using platform::OptionValue;

// Both speeds at once.
bool setSpeeds(CommandLine& line, const OptionValue& value) {
    line.initialSpeed = value.text;
    line.highSpeed = value.text;
    return true;
}

// The interface is enabled even when the port is no number; the port then stays as it was and
// the tests of the position end.
bool enableRemote(CommandLine& line, const OptionValue& value) {
    line.remoteEnabled = true;
    const auto port = platform::parsePlainInteger<uint16_t>(value.text);
    if (port) {
        line.remotePort = *port;
    }
    return port.has_value();
}

using platform::store;

using Row = platform::OptionRow<CommandLine>;

// The order of the rows is the order of the tests made at each argument.
constexpr Row kDeviceOptions[] = {
    Row::text("/IP", "ADDRESS", store<&CommandLine::ethernetAddress>,
              "connect over Ethernet to ADDRESS (host, host:port or\n"
              "[ipv6]:port; port 50000 when none is given)"),
    Row::text("/DevAddr", "N", store<&CommandLine::deviceAddress>,
              "device address 0..255 (255 = broadcast)"),
    Row::text("/LoSpeed", "BAUD", store<&CommandLine::initialSpeed>,
              "initial USB line speed (default 57600)"),
    Row::text("/HiSpeed", "BAUD", store<&CommandLine::highSpeed>,
              "USB line speed after identification (default 1000000)"),
    Row::text("/Speed", "BAUD", setSpeeds, "both USB line speeds"),
    Row::text("/SeSoTCP_Interface", "PORT", enableRemote,
              "open the remote control interface on PORT"),
    Row::flag("/NoUSBDelay", store<&CommandLine::noUsbDelay>,
              "shorten the USB scan and retry waits to 1 ms"),
    Row::flag("/DummyBranchID", store<&CommandLine::dummyBranchId>,
              "send a branch id query before identifying a USB device"),
};

} // namespace

std::span<const platform::OptionRow<CommandLine>> deviceOptions() {
    return kDeviceOptions;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine out;
    for (size_t i = 0; i < args.size(); ++i) {
        for (const auto& option : kDeviceOptions) {
            if (args[i] != option.name) {
                continue;
            }
            if (option.kind != OptionKind::Switch) {
                if (i + 1 >= args.size()) {
                    break;
                }
                ++i; // the remaining tests are made on the value
            }
            if (!option.apply(out, OptionValue{args[i]})) {
                break;
            }
        }
    }
    return out;
}

} // namespace qcx::app
