#pragma once

#include "files/trace_recorder.h"
#include "link/usb/usb_driver_choice.h"
#include "platform/option_table.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qcx::app {

// The station's link to a message broker (--mqtt...).
struct MqttOptions {
    bool enabled = false; // --mqtt was given
    std::string host;
    uint16_t port = 1883;
    std::string id; // the station's name in topics; empty: the host name
    std::string user;
    std::string passwordFile;
    std::string password; // read from passwordFile; never from the command line
    bool commands = false;
    int intervalMs = 100;
};

// Options of this program beyond the device options that start with "/".
struct ProgramOptions {
    bool headless = false;
    bool simulate = false;    // start the bundled simulated device and connect to it
    bool simulateUsb = false; // the same, reached over USB through its pseudo-terminal
    bool debugToStderr = false;
    // Headless: print the output values once per cycle that changed them.
    bool monitorOutput = false;
    // Headless: operator commands from standard input.
    bool console = false;
    // Append every logged monitor row to this CSV file.
    std::string monitorLogPath;
    bool showHelp = false;
    bool showVersion = false;
    std::string remoteBind = "127.0.0.1";
    MqttOptions mqtt;
    link::UsbDriverSettings usbDriver;   // --usb-driver, --serial-port, --usb-driver-library
    files::TraceSettings trace;          // --trace, --trace-size, --trace-ring
    std::vector<std::string> deviceArgs; // program path first, then every other argument
    std::string error;                   // set when an argument is not understood
};

ProgramOptions parseProgramOptions(const std::vector<std::string>& args);
std::string programHelpText();
// The program's own options ("--..."), in the order of the usage.
std::span<const platform::OptionRow<ProgramOptions>> programOptions();

} // namespace qcx::app
