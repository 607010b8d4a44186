#include "pages.h"

#include "app/command_line.h"
#include "app/program_options.h"
#include "remote/remote_client.h"
#include "simulator/sim_options.h"

// The prose of the manual pages. The options are the programs' own tables.
namespace qcx::docgen {

using platform::optionDocs;

ProgramPage servicePage() {
    std::vector<OptionSection> options =
        sectionsOf("DEVICE OPTIONS", optionDocs(app::deviceOptions()));
    for (OptionSection& section :
         sectionsOf("PROGRAM OPTIONS", optionDocs(app::programOptions()))) {
        options.push_back(std::move(section));
    }
    return {
        .name = "qcx-service",
        .summary = "service program for QCX-720x laser diode drivers",
        .synopsis = {"qcx-service [options]"},
        .description =
            {"qcx-service connects to one QCX-720x laser diode driver over a USB serial bridge "
             "or Ethernet, shows its live measurements, reads and changes its configuration "
             "parameters, copies configurations through INI files and updates its firmware. A "
             "TCP text interface (/SeSoTCP_Interface) lets test-station scripts drive all of it "
             "with qcx-remote(1).",
             "It opens its window when a display is available; with --headless (or without a "
             "display) it runs on the console and prints one line per status change on standard "
             "output.",
             "Without /IP it looks for the device on USB: every /dev/ttyUSB* port of the bridge "
             "(USB vendor id 0403) in port order, then each port named with --serial-port (with "
             "--no-bridge-scan only those). A port another program holds is skipped.",
             "The device options keep their spelling with a leading \"/\"; the program's own "
             "options start with \"--\"."},
        .options = std::move(options),
        .examples = {{"Connect to a device over Ethernet (port 50000 unless given):",
                      {"qcx-service /IP 192.0.2.10"}},
                     {"Run on the bundled simulated device, without a window:",
                      {"qcx-service --simulate --headless"}},
                     {"Also open the remote control interface on 127.0.0.1:4711 and drive it:",
                      {"qcx-service --simulate --headless /SeSoTCP_Interface 4711",
                       "qcx-remote --port 4711 'Set Parameter|Operation.Current Controller "
                       "Settings.Kp|2.5' 'Write Config'",
                       "qcx-remote --port 4711 'Export Config|/tmp/device.ini'"}},
                     {"Read operator commands from standard input:",
                      {"qcx-service --simulate --headless --console",
                       "press button_create_zrparFile /tmp/device.zrpar"}},
                     {"Trace every frame of both links to a pcapng file (at most 100 MB, the file "
                      "before kept too) and read it with the dissector the package installs:",
                      {"qcx-service --headless --trace /tmp/link.pcapng --trace-size 100",
                       "tshark -r /tmp/link.pcapng -Y 'qcx.command == \"PS\"'"}},
                     {"Write the support bundle for a case (console command, or remote command):",
                      {"support /tmp/case.tar.gz",
                       "qcx-remote --port 4711 'Support Bundle|/tmp/case.tar.gz'"}},
                     {"Serve one device of several, named by its stable name:",
                      {"qcx-service --headless --no-bridge-scan --serial-port "
                       "/dev/serial/by-id/usb-BRIDGE_A1-if00-port0 /SeSoTCP_Interface 4711"}},
                     {"A test station with two devices: two instances under systemd, their "
                      "options (each with its own --serial-port and /SeSoTCP_Interface port) in "
                      "/etc/qcx-service/left.conf and /etc/qcx-service/right.conf:",
                      {"sudo systemctl enable --now qcx-service@left qcx-service@right",
                       "journalctl -u qcx-service@left -f"}}},
        .more =
            {{"FILES",
              {"/etc/qcx-service/INSTANCE.conf: the options of the service instance "
               "qcx-service@INSTANCE, as a line QCX_OPTIONS=... (see "
               "/usr/share/doc/qcx-service/examples/instance.conf).",
               "$XDG_CONFIG_HOME/qcx-service/settings.conf (else "
               "~/.config/qcx-service/settings.conf): settings such as the login pass word "
               "(login_password = ...).",
               "$XDG_STATE_HOME/qcx-service/backups/ (else ~/.local/state/qcx-service/backups/): "
               "the configuration saved before every firmware update.",
               "/usr/lib/MULTIARCH/wireshark/plugins/qcx.lua: the Wireshark dissector of the "
               "trace files (protocol qcx)."}},
             {"SIGNALS",
              {"SIGINT and SIGTERM end the program, with exit status 0, after the device "
               "exchange in flight. A Write Config under way runs to its end first (a set the "
               "device refuses or does not answer still ends it), so that the device is not "
               "left with part of the new configuration; a second SIGINT or SIGTERM ends it at "
               "once, cutting the write."}}},
        .seeAlso = {"qcx-remote(1)", "qcx-sim(1)", "systemctl(1)"},
    };
}

ProgramPage remotePage() {
    return {
        .name = "qcx-remote",
        .summary = "send commands to the remote control interface of qcx-service",
        .synopsis = {"qcx-remote [--host HOST] --port PORT [--timeout SECONDS] 'Command|arg' ..."},
        .description =
            {"qcx-remote sends its commands as one request to the remote control interface of "
             "qcx-service(1) (opened with /SeSoTCP_Interface PORT) and prints the reply "
             "elements, one per line, in the order of the commands."},
        .options = sectionsOf("OPTIONS", optionDocs(remote::clientOptions())),
        .examples =
            {{"Ask whether the device is connected:", {"qcx-remote --port 4711 'Is Connected'"}},
             {"Change a parameter and write the configuration to the device:",
              {"qcx-remote --port 4711 'Set Parameter|Operation.Current Controller "
               "Settings.Kp|2.5' 'Write Config'"}},
             {"Export the configuration to an INI file:",
              {"qcx-remote --port 4711 'Export Config|/tmp/device.ini'"}},
             {"Start a firmware update, then poll its status until it answers Successful or "
              "Error:",
              {"qcx-remote --port 4711 'Bootloader|Start|/path/fw.hex'",
               "qcx-remote --port 4711 'Bootloader|Get Status'"}}},
        .more = {{"EXIT STATUS",
                  {"0 when every element succeeded; 1 when an element reports an error (it "
                   "starts with \"ERROR\", \"Error\", \"Command not supported\", \"SeSo "
                   "Exception: \" or \"Unknown sub command: \", or is WORNG_VERSION_CONNECTED); "
                   "2 for bad arguments; 3 when the connection or the reply did not come in "
                   "time."}}},
        .seeAlso = {"qcx-service(1)"},
    };
}

ProgramPage simulatorPage() {
    return {
        .name = "qcx-sim",
        .summary = "simulated QCX-720x laser diode driver",
        .synopsis = {"qcx-sim [options]"},
        .description =
            {"qcx-sim plays one QCX-720x laser diode driver on a TCP socket (the Ethernet path) "
             "and on a pseudo-terminal (the serial line of the USB bridge), and injects faults "
             "on request.",
             "It prints \"listening on HOST:PORT\" (the real port when 0 was asked) and "
             "\"pseudo-terminal PATH\", then runs until SIGINT or SIGTERM."},
        .options = sectionsOf("OPTIONS", optionDocs(sim::simOptionTable())),
        .examples = {{"Listen on any free port:", {"qcx-sim --listen 127.0.0.1:0"}},
                     {"Connect the service program to it over its pseudo-terminal:",
                      {"qcx-service --headless --serial-port /dev/pts/N"}}},
        .more = {{"EXIT STATUS",
                  {"0 after SIGINT or SIGTERM; 1 when the socket cannot be opened; 2 for bad "
                   "arguments."}}},
        .seeAlso = {"qcx-service(1)"},
    };
}

} // namespace qcx::docgen
