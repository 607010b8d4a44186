#include "app/program_options.h"

#include "app/command_line.h"
#include "platform/number_readers.h"
#include "platform/option_table.h"

#include <span>

namespace qcx::app {

namespace {

using platform::OptionValue;

using platform::store;

// The console has no window to share its input with.
bool runConsole(ProgramOptions& options, const OptionValue&) {
    options.console = true;
    options.headless = true;
    return true;
}

bool setMonitorLog(ProgramOptions& options, const OptionValue& value) {
    options.monitorLogPath = value.text;
    return !value.text.empty();
}

bool chooseUsbDriver(ProgramOptions& options, const OptionValue& value) {
    const auto kind = link::usbDriverKindNamed(value.text);
    if (kind) {
        options.usbDriver.kind = *kind;
    }
    return kind.has_value();
}

// Each one adds a port to those the USB link tries.
bool addSerialPort(ProgramOptions& options, const OptionValue& value) {
    options.usbDriver.serial.extraPorts.emplace_back(value.text);
    return !value.text.empty();
}

// One program per device: only the ports it was given, never a bridge another one serves.
bool skipBridgeScan(ProgramOptions& options, const OptionValue&) {
    options.usbDriver.serial.scanBridges = false;
    return true;
}

bool setUsbDriverLibrary(ProgramOptions& options, const OptionValue& value) {
    options.usbDriver.library = value.text;
    return !value.text.empty();
}

bool setTraceFile(ProgramOptions& options, const OptionValue& value) {
    options.trace.path = value.text;
    return !value.text.empty();
}

bool setTraceSize(ProgramOptions& options, const OptionValue& value) {
    options.trace.rotateBytes = static_cast<uint64_t>(value.integer) * 1024 * 1024;
    return true;
}

// Bytes, or KiB and MiB with a K or M after the number; at most 256 MiB.
bool setTraceRing(ProgramOptions& options, const OptionValue& value) {
    std::string_view text = value.text;
    uint64_t unit = 1;
    if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) {
        unit = 1024;
    } else if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) {
        unit = 1024 * 1024;
    }
    if (unit != 1) {
        text.remove_suffix(1);
    }
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
    const auto number = platform::parsePlainInteger<uint32_t>(text);
    if (!digits || !number || *number * unit > 256ULL * 1024 * 1024) {
        return false;
    }
    options.trace.ringBytes = static_cast<size_t>(*number * unit);
    return true;
}

using Row = platform::OptionRow<ProgramOptions>;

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
    Row::flag("--help", store<&ProgramOptions::showHelp>, "show this text"),
    Row::flag("-h", store<&ProgramOptions::showHelp>, {}),
    Row::flag("--version", store<&ProgramOptions::showVersion>, "show the program version"),
};

constexpr size_t kHelpColumn = 28;

} // namespace

std::span<const platform::OptionRow<ProgramOptions>> programOptions() {
    return kProgramOptions;
}

ProgramOptions parseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions opts;
    if (args.empty()) {
        return opts;
    }
    opts.deviceArgs.push_back(args.front());
    // Every argument that is no program option is left to the device options.
    const auto outcome = platform::parseOptions<ProgramOptions>(
        kProgramOptions, std::span(args).subspan(1), opts, [&opts](std::string_view argument) {
            opts.deviceArgs.emplace_back(argument);
            return true;
        });
    opts.error = platform::describeOptionProblem(outcome);
    return opts;
}

std::string programHelpText() {
    return "Usage: qcx-service [options]\n"
           "\n"
           "Device options:\n" +
           platform::optionUsage<CommandLine>(deviceOptions(), kHelpColumn) +
           "\n"
           "Program options:\n" +
           platform::optionUsage<ProgramOptions>(kProgramOptions, kHelpColumn);
}

} // namespace qcx::app
