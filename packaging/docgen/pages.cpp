/*
 * Builds the three ProgramPage values that the generator renders into manual pages and
 * completions. The prose is written here, while the options come from each program's own tables
 * through optionDocs and sectionsOf, so the pages follow those tables. For qcx-remote, the
 * interface reference sections and the completion words are also derived from the remote command,
 * setting-name, read-name and calibration-group tables. Each function returns a new page and
 * shares no state with the others.
 */
#include "pages.h"

#include "app/command_line.h"
#include "app/program_options.h"
#include "model/field_model.h"
#include "remote/command_table.h"
#include "remote/parameter_names.h"
#include "remote/remote_client.h"
#include "remote/remote_context.h"
#include "simulator/sim_options.h"

// The prose of the manual pages. The options are the programs' own tables.
namespace qcx::docgen {

using platform::optionDocs;

ProgramPage servicePage() {
    // Device option sections come first and the program's own option sections are appended after
    // them, giving their order on the page.
    std::vector<OptionSection> options =
        sectionsOf("DEVICE OPTIONS", optionDocs(app::deviceOptions()));
    // The range-for keeps the returned vector alive for the whole loop, so moving each section out
    // of it is valid.
    for (OptionSection& section :
         sectionsOf("PROGRAM OPTIONS", optionDocs(app::programOptions()))) {
        options.push_back(std::move(section));
    }
    // Designated initializers must follow the member order of ProgramPage. Members not named keep
    // their defaults, so this page has no list sections or argument words, and its completion
    // offers only options. The prose is escaped later by roffText, so quotes and backslashes
    // written here appear literally.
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
             "options start with \"--\". Each device option is checked at start: a value "
             "option without a value, an /IP that is no address (or names a host the name "
             "server does not know), a port outside 1 to 65535, a /DevAddr outside 0 to 255 or "
             "a speed outside 300 to 4000000 bit/s ends the program with a message naming the "
             "option.",
             "Headless, once the remote interface listens it prints \"Remote interface: "
             "listening on ADDRESS:PORT\". When the connection fails, the reason (no such file, "
             "not a serial port, permission denied, held by another program, connection "
             "refused, a name that does not resolve) is printed on standard error beside the "
             "status line, once until it changes. Started by systemd as a Type=notify service, "
             "it reports itself ready once the remote interface listens (at once without one) "
             "and each status line as the unit's status."},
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
            {{"EXIT STATUS",
              {"0 after a stop signal, 1 when the program cannot start, 2 for an option it "
               "cannot use."}},
             {"FILES",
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

namespace {

// What a name of Set Parameter and Get Setting takes, as the window shows the setting.
std::string settingKind(const model::FieldModel& fields, const remote::WriteName& name) {
    // Accepted names stand for no field, so this returns before fields.get is reached.
    if (name.target == remote::WriteTarget::Accepted) {
        return "any value, answered OK without any effect; Get Setting has no value for it";
    }
    const model::Field& field = fields.get(name.field);
    if (name.target == remote::WriteTarget::Entry) {
        // The caption comes from the display field that settingDisplayField maps the name to, not
        // from the written field itself. A caption "X" gives the suffix (\"X\"), and an empty
        // caption gives no parenthesis.
        const std::string& caption = fields.get(remote::settingDisplayField(name.field)).caption;
        return "a number, in the units and with the decimal mark the window shows" +
               (caption.empty() ? std::string() : " (\"" + caption + "\")");
    }
    // Every target other than Accepted and Entry is described as a choice, built from the field's
    // items.
    std::string items;
    for (const std::string& item : field.items) {
        // Empty items are skipped: items {"Off", "", "On"} give "one of the choice's items: Off,
        // On".
        if (!item.empty()) {
            items += (items.empty() ? "" : ", ") + item;
        }
    }
    return "one of the choice's items: " + items;
}

// The sections of the remote interface, from the tables the program answers with.
std::vector<ListSection> remoteInterfaceSections() {
    // The paragraph holds "\\r", a literal backslash and r, which roffText turns into \e so that
    // the reader sees \r.
    ListSection format{
        "MESSAGE FORMAT",
        {"A request is \">\", the commands joined by \"<\", and CR (\\r). The reply is \">\", "
         "the reply elements joined by \"<\", and CR LF, one element per command in the order "
         "of the commands (Compare Config answers more, see below). A command is its name and "
         "its arguments joined by \"|\"; names are compared exactly, case and blanks "
         "included, and an unknown one answers Command not supported. A request begins at the "
         "last \">\" before its CR: a line without \">\" is dropped and gets no reply, so "
         "a client waits for ever. Both are 7-bit ASCII.",
         "The service serves one client at a time, at the end of each of its service cycles: a "
         "request is taken in the cycle it arrives in and answered at the end of the next, "
         "after the clients that came before it. A client that keeps its connection holds the "
         "interface until it closes it.",
         "Several commands in one request cost one exchange with the service instead of one "
         "each: a test station's loop of twelve steps (Is Connected, four values, Set "
         "Parameter, Write Config, Wait Idle, Get Setting, Export Config, Compare Config) took "
         "about 2.6 s with one request per step and 0.35 s in one request on the simulated "
         "device.",
         "Set Parameter, Import Config and Import Calibration change only the entries, as an "
         "operator's typing does; the device gets them with Write Config. Write Config, Read "
         "Config, Reset QCX and Bootloader Start only ask for their work: it runs in a later "
         "service cycle, after their reply, so that a command after them in the same request "
         "still sees the device as before. Wait Idle waits for that work.",
         "Paths name files on the machine the service runs on, as the service's user sees "
         "them."},
        {}};
    ListSection commands{"COMMANDS", {}, {}};
    // There is one item per table entry, in table order, with the usage as its tag and the reply
    // as its text.
    for (const remote::CommandEntry& command : remote::kCommands) {
        commands.items.emplace_back(command.usage, command.reply);
    }
    ListSection settings{
        "SETTING NAMES",
        {"The names Set Parameter and Get Setting take, and what each takes as VALUE."},
        {}};
    // A default-constructed FieldModel supplies the items and captions; no device is involved.
    const model::FieldModel fields;
    // There is one item per write name, in the order of kWriteNames, described by settingKind.
    for (const remote::WriteName& name : remote::kWriteNames) {
        settings.items.emplace_back(name.name, settingKind(fields, name));
    }
    ListSection measured{"MEASURED NAMES",
                         {"The names Get Parameter takes: live readings of the device, answered "
                          "only while they are live, and the device status, answered at any "
                          "time."},
                         {}};
    for (const remote::ReadName& name : remote::kReadNames) {
        // A live reading gets an empty text, which leaves only its tag on the page; the other
        // names are marked as answered at any time.
        measured.items.emplace_back(name.name, name.reading ? "" : "answered at any time");
    }
    ListSection groups{"CALIBRATION GROUPS", {"The groups Import Calibration takes."}, {}};
    for (const remote::CalibrationSwitch& group : remote::kCalibrationSwitches) {
        // Groups carry no description, so only their names are listed.
        groups.items.emplace_back(group.group, "");
    }
    // The order of this list is the order of the sections on the page.
    return {format, commands, settings, measured, groups};
}

// What qcx-remote completes: each command, with its first argument where it is a name.
std::vector<std::string> remoteWords() {
    // Every word lands in a newline-separated, single-quoted list, so none may hold a quote
    // (bashCompletion throws) or a newline.
    std::vector<std::string> words;
    for (const remote::CommandEntry& command : remote::kCommands) {
        const std::string name(command.name);
        // A usage with '|' means the command takes arguments, so its word ends in '|'; as the only
        // match it gets no trailing space. A usage "Name|ARG" gives "Name|".
        const bool arguments = command.usage.find('|') != std::string_view::npos;
        words.push_back(arguments ? name + "|" : name);
    }
    for (const remote::WriteName& name : remote::kWriteNames) {
        // The Set Parameter word ends in '|' because the value follows; the Get Setting word is
        // complete as it stands.
        words.push_back("Set Parameter|" + std::string(name.name) + "|");
        words.push_back("Get Setting|" + std::string(name.name));
    }
    for (const remote::ReadName& name : remote::kReadNames) {
        words.push_back("Get Parameter|" + std::string(name.name));
    }
    for (const remote::CalibrationSwitch& group : remote::kCalibrationSwitches) {
        // Both answers are offered for each group, so typing the group name alone completes no
        // further than their shared part.
        words.push_back("Import Calibration|" + std::string(group.group) + "|Yes");
        words.push_back("Import Calibration|" + std::string(group.group) + "|No");
    }
    // These are added after the table-driven words; "Start|" leaves the file path to be typed.
    words.emplace_back("Bootloader|Start|");
    words.emplace_back("Bootloader|Get Status");
    return words;
}

} // namespace

// This is the only page with list sections and argument words, so only qcx-remote gets the
// interface reference and word completion.
ProgramPage remotePage() {
    return {
        .name = "qcx-remote",
        .summary = "send commands to the remote control interface of qcx-service",
        .synopsis = {"qcx-remote [--host HOST] --port PORT [--timeout SECONDS] [--json] "
                     "'Command|arg' ..."},
        .description =
            {"qcx-remote sends its commands as one request to the remote control interface of "
             "qcx-service(1) (opened with /SeSoTCP_Interface PORT) and prints the reply "
             "elements, one per line, in the order of the commands; with --json it prints the "
             "request and its reply as one JSON object on one line: {\"host\", \"port\", "
             "\"commands\": [...], \"replies\": [{\"text\", \"error\"}...], \"status\", "
             "\"error\" (only when no reply came), \"seconds\"}.",
             "While nothing listens on the port yet (a service still starting), it tries to "
             "connect again until --timeout has passed.",
             "The shell completion completes the command names and the names they take; quote "
             "the command, as it holds blanks.",
             "The interface below is all a client needs; a Python client for test stations, "
             "the package qcx, speaks it too."},
        .options = sectionsOf("OPTIONS", optionDocs(remote::clientOptions())),
        .lists = remoteInterfaceSections(),
        .examples =
            {{"Ask whether the device is connected:", {"qcx-remote --port 4711 'Is Connected'"}},
             {"Change a parameter, write the configuration to the device, wait for the write, "
              "and read the value back:",
              {"qcx-remote --port 4711 'Set Parameter|Operation.Current Controller "
               "Settings.Kp|2.5' 'Write Config' 'Wait Idle|30' 'Get Setting|Operation.Current "
               "Controller Settings.Kp'"}},
             {"Export the configuration to an INI file, and later compare the device with it:",
              {"qcx-remote --port 4711 'Export Config|/tmp/device.ini'",
               "qcx-remote --port 4711 'Compare Config|/tmp/device.ini'"}},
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
        .argumentWords = remoteWords(),
    };
}

// The options come from the simulator's table; with no lists or argument words, the page and its
// completion cover options and prose only.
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
