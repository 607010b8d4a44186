/*
 * Checks and parses the program's device options from one table, kDeviceOptions, whose rows give
 * each option's name, value kind, store function and help text. parseCommandLine tests each
 * argument against the rows in table order and applies matches to a CommandLine.
 * checkDeviceOptions walks the same rows before start and refuses bad values, asking the given
 * host check about names. deviceOptions exposes the table itself.
 */
#include "app/command_line.h"

#include "platform/number_readers.h"
#include "platform/tcp_client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>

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
              "initial USB line speed, 300 to 4000000 bit/s\n"
              "(default 57600)"),
    Row::text("/HiSpeed", "BAUD", store<&CommandLine::highSpeed>,
              "USB line speed after identification, 300 to\n"
              "4000000 bit/s (default 1000000)"),
    Row::text("/Speed", "BAUD", setSpeeds, "both USB line speeds"),
    Row::text("/SeSoTCP_Interface", "PORT", enableRemote,
              "open the remote control interface on PORT\n"
              "(1 to 65535)"),
    Row::flag("/NoUSBDelay", store<&CommandLine::noUsbDelay>,
              "shorten the USB scan and retry waits to 1 ms"),
    Row::flag("/DummyBranchID", store<&CommandLine::dummyBranchId>,
              "send a branch id query before identifying a USB device"),
};

// The default port of "/IP"; only its range matters here.
constexpr uint16_t kAnyPort = 1;

bool isDeviceOption(std::string_view argument) {
    return std::any_of(std::begin(kDeviceOptions), std::end(kDeviceOptions),
                       [argument](const Row& row) { return row.name == argument; });
}

// A host of digits and dots only is meant as an IPv4 address, never as a name.
bool looksLikeIpv4(const std::string& host) {
    return host.find_first_not_of("0123456789.") == std::string::npos;
}

// Empty when `text` is an address the Ethernet link can use; else why not.
std::string checkAddress(const std::string& text, const HostNameCheck& checkHost) {
    std::string host;
    uint16_t port = 0;
    // kAnyPort only lets a host without a port pass the split; the port is then dropped, since
    // only the host is checked below.
    if (!platform::splitHostPort(text, kAnyPort, host, port)) {
        return "is no address (host, host:port or [ipv6]:port with a port from 1 to 65535)";
    }
    // Sized for an IPv6 address, so the same buffer serves both inet_pton calls.
    std::array<unsigned char, sizeof(in6_addr)> numeric{};
    if (inet_pton(AF_INET, host.c_str(), numeric.data()) == 1 ||
        inet_pton(AF_INET6, host.c_str(), numeric.data()) == 1) {
        return {};
    }
    if (looksLikeIpv4(host) || host.find(':') != std::string::npos) {
        return "is no valid IP address";
    }
    std::string reason;
    // Without a checker every name passes. With one, only an Unknown answer refuses the name; any
    // other answer lets it through.
    if (checkHost && checkHost(host, reason) == platform::NameAnswer::Unknown) {
        return "names no known host (" + reason + ")";
    }
    return {};
}

template <std::integral T>
std::string checkRange(const std::string& text, T lowest, T highest, std::string_view what) {
    // Parsing into int64_t lets negative and oversized text be compared without wrapping. For
    // example, "-1" as a speed fails the lowest-value test instead of becoming a huge unsigned
    // number.
    const auto value = platform::parsePlainInteger<int64_t>(text);
    if (!value || *value < lowest || *value > highest) {
        return "is no " + std::string(what) + " from " + std::to_string(lowest) + " to " +
               std::to_string(highest);
    }
    return {};
}

// Empty when `value` suits `option`; else why not.
std::string checkValue(std::string_view option, const std::string& value,
                       const HostNameCheck& checkHost) {
    if (option == "/IP") {
        return checkAddress(value, checkHost);
    }
    if (option == "/DevAddr") {
        return checkRange<int32_t>(value, 0, 255, "device address");
    }
    if (option == "/SeSoTCP_Interface") {
        return checkRange<int32_t>(value, 1, 65535, "port");
    }
    // Only the speed options reach this point: switches never get here, and the other value
    // options returned above.
    return checkRange<uint32_t>(value, kLowestLineSpeed, kHighestLineSpeed, "line speed (bit/s)");
}

} // namespace

std::string checkDeviceOptions(const std::vector<std::string>& args,
                               const HostNameCheck& checkHost) {
    // Starts at 1 to skip the program path.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& argument = args[i];
        const auto row = std::find_if(std::begin(kDeviceOptions), std::end(kDeviceOptions),
                                      [&](const Row& r) { return r.name == argument; });
        if (row == std::end(kDeviceOptions)) {
            // Arguments without a leading slash pass unchecked; consumed values never reach this
            // test, because of the ++i below.
            if (argument.starts_with('/')) {
                return "unknown option " + argument;
            }
            continue; // left to the front end
        }
        if (row->kind == OptionKind::Switch) {
            continue;
        }
        const std::string needs = argument + " needs a value (" + std::string(row->valueName) + ")";
        // A following device option counts as a missing value. For example, "/IP /DevAddr 5" gives
        // "/IP needs a value (ADDRESS)".
        if (i + 1 >= args.size() || isDeviceOption(args[i + 1])) {
            return needs;
        }
        // ++i consumes the value, so the loop does not test it again as an argument of its own.
        const std::string& value = args[++i];
        const std::string problem = checkValue(argument, value, checkHost);
        if (!problem.empty()) {
            return argument + " " + value + ": " + problem;
        }
    }
    return {};
}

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
                // A value option at the end of the list is ignored, and break skips the remaining
                // rows for it.
                if (i + 1 >= args.size()) {
                    break;
                }
                // For example, "/Speed /NoUSBDelay" stores "/NoUSBDelay" as both speeds. The later
                // "/NoUSBDelay" row then matches that same argument, so noUsbDelay is set too.
                ++i; // the remaining tests are made on the value
            }
            if (!option.apply(out, OptionValue{args[i]})) {
                // A refused value, such as a port that is no number, ends the rows for this
                // position; the outer loop still goes on to the next argument.
                break;
            }
        }
    }
    return out;
}

} // namespace qcx::app
