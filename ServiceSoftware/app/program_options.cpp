#include "app/program_options.h"

namespace qcx::app {

ProgramOptions parseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions opts;
    if (!args.empty()) {
        opts.deviceArgs.push_back(args.front());
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            opts.headless = true;
        } else if (a == "--simulate") {
            opts.simulate = true;
        } else if (a == "--debug") {
            opts.debugToStderr = true;
        } else if (a == "--monitor") {
            opts.monitorOutput = true;
        } else if (a == "--console") {
            opts.console = true;
            opts.headless = true; // the console has no window to share its input with
        } else if (a == "--monitor-log") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                opts.error = "--monitor-log needs a file name";
                continue;
            }
            opts.monitorLogPath = args[++i];
        } else if (a == "--help" || a == "-h") {
            opts.showHelp = true;
        } else if (a == "--version") {
            opts.showVersion = true;
        } else if (a == "--remote-bind") {
            if (i + 1 >= args.size()) {
                opts.error = "--remote-bind needs an address";
                continue;
            }
            opts.remoteBind = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            opts.error = "unknown option " + a + " (see --help)";
        } else {
            opts.deviceArgs.push_back(a);
        }
    }
    return opts;
}

std::string programHelpText() {
    return "Usage: qcx-service [options]\n"
           "\n"
           "Device options:\n"
           "  /IP ADDRESS               connect over Ethernet to ADDRESS (host, host:port or\n"
           "                            [ipv6]:port; port 50000 when none is given)\n"
           "  /DevAddr N                device address 0..255 (255 = broadcast)\n"
           "  /LoSpeed BAUD             initial USB line speed (default 57600)\n"
           "  /HiSpeed BAUD             USB line speed after identification (default 1000000)\n"
           "  /Speed BAUD               both USB line speeds\n"
           "  /SeSoTCP_Interface PORT   open the remote control interface on PORT\n"
           "  /NoUSBDelay               shorten the USB scan and retry waits to 1 ms\n"
           "  /DummyBranchID            send a branch id query before identifying a USB device\n"
           "\n"
           "Program options:\n"
           "  --headless                run without a window; status lines go to standard\n"
           "                            output, message boxes to standard error\n"
           "  --simulate                start the bundled simulated device on a free loopback\n"
           "                            port and connect to it over Ethernet\n"
           "  --debug                   copy debug lines to standard error\n"
           "  --monitor                 headless: print the actual output current and voltage\n"
           "                            whenever they change\n"
           "  --console                 run headless and read operator commands from standard\n"
           "                            input, one per line (list, get, set, choose, check,\n"
           "                            press, help); each is answered on standard output\n"
           "  --monitor-log FILE        append every logged row of monitor values to the CSV\n"
           "                            FILE as it is taken, flushed to the disk row by row\n"
           "  --remote-bind ADDRESS     address the remote control interface listens on\n"
           "                            (default 127.0.0.1; 0.0.0.0 opens it to the network)\n"
           "  --help                    show this text\n"
           "  --version                 show the program version\n";
}

} // namespace qcx::app
