/*
 * Turns the command line into ProgramOptions. A table ties each option name to a setter that
 * stores and checks its value, and the shared option parser walks the arguments with it. Any
 * argument the table does not know goes to the device options, after the program name. After a
 * clean parse, a cross-check of the broker options runs, and its problem, if any, becomes the
 * error text. The same table, together with the device options, yields the help text.
 */
#include "app/program_options.h"

#include "app/command_line.h"
#include "platform/number_readers.h"
#include "platform/option_table.h"

#include <charconv>
#include <fstream>
#include <span>

namespace qcx::app {

namespace {

using platform::OptionValue;

using platform::store;

// The console has no window to share its input with.
bool runConsole(ProgramOptions& options, const OptionValue&) {
    // --console also turns on headless, and nothing later turns that off again.
    options.console = true;
    options.headless = true;
    return true;
}

bool setMonitorLog(ProgramOptions& options, const OptionValue& value) {
    options.monitorLogPath = value.text;
    // The path is stored even when empty, but an empty one is refused.
    return !value.text.empty();
}

bool chooseUsbDriver(ProgramOptions& options, const OptionValue& value) {
    // An unknown driver name leaves the driver kind unchanged and is refused.
    const auto kind = link::usbDriverKindNamed(value.text);
    if (kind) {
        options.usbDriver.kind = *kind;
    }
    return kind.has_value();
}

// Each one adds a port to those the USB link tries.
bool addSerialPort(ProgramOptions& options, const OptionValue& value) {
    // Ports are kept in the order given; an empty one is appended before it is refused.
    options.usbDriver.serial.extraPorts.emplace_back(value.text);
    return !value.text.empty();
}

// One program per device: only the ports it was given, never a bridge another one serves.
bool skipBridgeScan(ProgramOptions& options, const OptionValue&) {
    options.usbDriver.serial.scanBridges = false;
    return true;
}

bool setUsbDriverLibrary(ProgramOptions& options, const OptionValue& value) {
    // An empty path is stored but refused.
    options.usbDriver.library = value.text;
    return !value.text.empty();
}

// "mqtt://host" or "mqtt://host:port"; a host in brackets may hold colons ("[::1]:1883").
bool setMqttUrl(ProgramOptions& options, const OptionValue& value) {
    constexpr std::string_view scheme = "mqtt://";
    std::string_view rest = value.text;
    // The scheme must match exactly, lower case included.
    if (!rest.starts_with(scheme)) {
        return false;
    }
    rest.remove_prefix(scheme.size());
    // A single trailing slash is allowed and dropped.
    if (rest.ends_with('/')) {
        rest.remove_suffix(1);
    }
    std::string_view host = rest;
    std::string_view port;
    if (rest.starts_with('[')) {
        // For example "[::1]:1883" gives host "::1" and port "1883"; "[::1]" alone leaves the port
        // empty, so the default is used.
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return false;
            }
            port = after.substr(1);
        }
    } else if (const size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        // "host:" with nothing after the colon is refused rather than given the default port.
        if (port.empty()) {
            return false;
        }
    }
    // Refuses hosts with path, user, query or fragment marks, stray brackets or spaces.
    if (host.empty() || host.find_first_of("/@?#[] ") != std::string_view::npos) {
        return false;
    }
    unsigned number = 1883;
    if (!port.empty()) {
        // The whole port must be digits that from_chars reads: "18a3" stops early and is refused,
        // and "0" or "65536" fall outside the range.
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (error != std::errc() || end != port.data() + port.size() || number < 1 ||
            number > 65535) {
            return false;
        }
    }
    // Options change only after every check has passed, so a refused URL leaves the broker
    // disabled.
    options.mqtt.enabled = true;
    options.mqtt.host = std::string(host);
    options.mqtt.port = static_cast<uint16_t>(number);
    return true;
}

// A topic level of its own: no separator, no wildcard, nothing a shell or a dashboard trips on.
bool setMqttId(ProgramOptions& options, const OptionValue& value) {
    // Empty names and names over 64 characters are refused before any character is looked at.
    if (value.text.empty() || value.text.size() > 64) {
        return false;
    }
    for (const char c : value.text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!plain) {
            return false;
        }
    }
    options.mqtt.id = std::string(value.text);
    return true;
}

bool setMqttUser(ProgramOptions& options, const OptionValue& value) {
    // Stored even when empty, but an empty name is refused.
    options.mqtt.user = std::string(value.text);
    return !value.text.empty();
}

// The password is the file's first line, read now, so that a file that cannot be read ends the
// program before it starts.
bool setMqttPasswordFile(ProgramOptions& options, const OptionValue& value) {
    std::ifstream file{std::string(value.text)};
    std::string line;
    // A file that cannot be opened, or has no line at all, is refused.
    if (!file || !std::getline(file, line)) {
        return false;
    }
    // A file saved with CRLF line ends gives the same password as one with LF.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    options.mqtt.passwordFile = std::string(value.text);
    options.mqtt.password = std::move(line);
    // An empty first line is stored and then refused.
    return !options.mqtt.password.empty();
}

// The options that only make sense with a broker to talk to; empty when all is well.
std::string mqttProblem(const ProgramOptions& options) {
    const MqttOptions& m = options.mqtt;
    if (!m.enabled) {
        // The interval counts only when it differs from the default, so an explicit
        // --mqtt-interval equal to the default passes without --mqtt.
        const bool detail = !m.id.empty() || !m.user.empty() || !m.passwordFile.empty() ||
                            m.commands || m.intervalMs != MqttOptions{}.intervalMs;
        return detail ? "the --mqtt-... options need --mqtt URL" : std::string();
    }
    if (!m.passwordFile.empty() && m.user.empty()) {
        return "--mqtt-password-file needs --mqtt-user";
    }
    return {};
}

bool setTraceFile(ProgramOptions& options, const OptionValue& value) {
    options.trace.path = value.text;
    return !value.text.empty();
}

bool setTraceSize(ProgramOptions& options, const OptionValue& value) {
    // The function does no check of its own; the bounds in its row are all that limit it. For
    // example 5 gives 5 × 1024 × 1024 = 5242880 bytes.
    options.trace.rotateBytes = static_cast<uint64_t>(value.integer) * 1024 * 1024;
    return true;
}

// Bytes, or KiB and MiB with a K or M after the number; at most 256 MiB.
bool setTraceRing(ProgramOptions& options, const OptionValue& value) {
    std::string_view text = value.text;
    uint64_t unit = 1;
    // For example "512K" gives unit 1024, and the number text "512" once the suffix is removed.
    if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) {
        unit = 1024;
    } else if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) {
        unit = 1024 * 1024;
    }
    if (unit != 1) {
        text.remove_suffix(1);
    }
    // Refuses signs, blanks and a bare suffix such as "K", which is empty once its letter is
    // removed.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
    const auto number = platform::parsePlainInteger<uint32_t>(text);
    // The product is taken in 64 bits, so a large number cannot wrap. "256M" is 268435456 bytes,
    // exactly the bound, and is taken; "257M" is refused.
    if (!digits || !number || *number * unit > 256ULL * 1024 * 1024) {
        return false;
    }
    // "0" gives a ring of zero bytes, which the help text says keeps none.
    options.trace.ringBytes = static_cast<size_t>(*number * unit);
    return true;
}

using Row = platform::OptionRow<ProgramOptions>;

// Each row names the option, the setter that takes its value and its help text; text rows add a
// hint at what is accepted, and integer rows add the allowed range. The rows' order is the order
// of the help text.
constexpr Row kProgramOptions[] = {
    Row::flag("--headless", store<&ProgramOptions::headless>,
              "run without a window; status lines go to standard\n"
              "output, message boxes to standard error"),
    Row::flag("--simulate", store<&ProgramOptions::simulate>,
              "start the bundled simulated device on a free loopback\n"
              "port and connect to it over Ethernet"),
    Row::flag("--simulate-usb", store<&ProgramOptions::simulateUsb>,
              "start the bundled simulated device on a pseudo-terminal\n"
              "and connect to it over USB (serial driver)"),
    Row::text("--usb-driver", "DRIVER", chooseUsbDriver,
              "how USB bridges are reached: serial (the kernel's\n"
              "serial driver, the default) or d2xx (the vendor's\n"
              "library)",
              "serial or d2xx"),
    Row::text("--serial-port", "PATH", addSerialPort,
              "also try this serial port after the bridges found;\n"
              "may be given more than once (serial driver)",
              "a path"),
    Row::flag("--no-bridge-scan", skipBridgeScan,
              "try only the ports given with --serial-port, not every\n"
              "bridge found (one program per device)"),
    Row::text("--usb-driver-library", "PATH", setUsbDriverLibrary,
              "the vendor's library for --usb-driver d2xx\n"
              "(default libftd2xx.so, found as the loader finds it)",
              "a path"),
    Row::flag("--debug", store<&ProgramOptions::debugToStderr>,
              "copy debug lines to standard error"),
    Row::flag("--monitor", store<&ProgramOptions::monitorOutput>,
              "headless: print the actual output current and voltage\n"
              "once per service cycle in which they changed"),
    Row::flag("--console", runConsole,
              "run headless and read operator commands from standard\n"
              "input, one per line (list, get, set, choose, check,\n"
              "press, help); each is answered on standard output"),
    Row::text("--monitor-log", "FILE", setMonitorLog,
              "append every logged row of monitor values to the CSV\n"
              "FILE as it is taken, flushed to the disk row by row",
              "a file name"),
    Row::text("--trace", "FILE", setTraceFile,
              "write every frame of both links to the pcapng FILE\n"
              "(Wireshark decodes it with the dissector qcx.lua)",
              "a file name"),
    Row::integer("--trace-size", "MB", {1, 1'000'000}, setTraceSize,
                 "start a new trace file once it would pass MB\n"
                 "megabytes; the last two files are kept"),
    Row::text("--trace-ring", "SIZE", setTraceRing,
              "the recent frames kept in memory for a support\n"
              "bundle: bytes, or K or M after the number\n"
              "(default 2M; 0 keeps none)",
              "a size such as 2M, 512K or 0 (at most 256M)"),
    Row::text("--remote-bind", "ADDRESS", store<&ProgramOptions::remoteBind>,
              "address the remote control interface listens on\n"
              "(default 127.0.0.1; 0.0.0.0 opens it to the network)",
              "an address"),
    Row::text("--mqtt", "URL", setMqttUrl,
              "publish the station's state and monitor values to the\n"
              "message broker at URL (mqtt://host:port) under\n"
              "qcx/NAME/",
              "a broker address mqtt://host[:port]"),
    Row::text("--mqtt-id", "NAME", setMqttId,
              "the station's NAME in the broker's topics (default:\n"
              "the host name)",
              "a name of letters, digits, '-', '_' and '.'"),
    Row::text("--mqtt-user", "USER", setMqttUser, "the user name the broker knows the station by",
              "a user name"),
    Row::text("--mqtt-password-file", "FILE", setMqttPasswordFile,
              "the broker password: the first line of FILE",
              "a readable file whose first line is the password"),
    Row::flag("--mqtt-commands", store<&ProgramOptions::mqtt, &MqttOptions::commands>,
              "reserved for taking remote commands from\n"
              "qcx/NAME/cmd; this version takes none"),
    Row::integer("--mqtt-interval", "MS", {100, 3600000},
                 store<&ProgramOptions::mqtt, &MqttOptions::intervalMs>,
                 "publish the monitor values at most every MS\n"
                 "milliseconds (default 100)"),
    Row::flag("--help", store<&ProgramOptions::showHelp>, "show this text"),
    Row::flag("-h", store<&ProgramOptions::showHelp>, {}),
    Row::flag("--version", store<&ProgramOptions::showVersion>, "show the program version"),
};

// The help column shared by the device and program tables, so both sections of the help line up.
constexpr size_t kHelpColumn = 28;

} // namespace

std::span<const platform::OptionRow<ProgramOptions>> programOptions() {
    return kProgramOptions;
}

ProgramOptions parseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions opts;
    // With no arguments at all there is no program name to pass on: the defaults return with no
    // error.
    if (args.empty()) {
        return opts;
    }
    // The program name goes first, so the device options get an argv-like list.
    opts.deviceArgs.push_back(args.front());
    // Every argument that is no program option is left to the device options.
    const auto outcome = platform::parseOptions<ProgramOptions>(
        kProgramOptions, std::span(args).subspan(1), opts, [&opts](std::string_view argument) {
            // Always true, so no argument is left unknown: everything the table lacks becomes a
            // device argument.
            opts.deviceArgs.emplace_back(argument);
            return true;
        });
    opts.error = platform::describeOptionProblem(outcome);
    if (opts.error.empty()) {
        // The broker cross-check runs only when the parse found no problem, so only one error is
        // reported.
        opts.error = mqttProblem(opts);
    }
    return opts;
}

std::string programHelpText() {
    // The device options are listed before the program options, each under its own heading.
    return "Usage: qcx-service [options]\n"
           "\n"
           "Device options:\n" +
           platform::optionUsage<CommandLine>(deviceOptions(), kHelpColumn) +
           "\n"
           "Program options:\n" +
           platform::optionUsage<ProgramOptions>(kProgramOptions, kHelpColumn);
}

} // namespace qcx::app
