/*
 * Lists every remote command with the function that carries it out and the usage and reply text
 * for the manual. The dispatcher splits a command at "|" and walks this table, calling the handler
 * of the first entry whose name equals field 0 exactly, case and blanks included; a name that
 * matches no entry gets kCommandNotSupported. All sixteen names differ, so the order decides only
 * how soon a name is found. The array's size must be raised with each new command, since more
 * initializers than its size do not compile.
 */
#pragma once

#include "remote/command_fields.h"
#include "remote/operation_handlers.h"
#include "remote/parameter_handlers.h"
#include "remote/station_handlers.h"
#include "remote/tx_message.h"

#include <array>
#include <string_view>

namespace qcx::remote {

using CommandHandler = void (*)(RemoteContext&, const CommandFields&, TxMessage&);

// The dispatcher reads only name and handler of an entry; usage and reply take no part in running
// a command.
struct CommandEntry {
    // Compared whole against field 0, so a client must send it exactly as written here, for
    // example "IsFlashReady" with no blank but "Is Connected" with one.
    std::string_view name;
    // Called without a null check, with the shared remote context, the fields with the name still
    // at index 0, and the reply under construction; the dispatcher adds nothing for the command
    // once the handler returns.
    CommandHandler handler;
    // For the manual: the command as sent, with its arguments, and what it answers.
    std::string_view usage;
    // This is prose, not a format string. The element texts quoted in it, such as OK or ERROR COM,
    // are the ones the handlers send, so a changed reply text in a handler leaves this description
    // out of date.
    std::string_view reply;
};

// The remote commands, in the order their names are compared.
inline constexpr std::array<CommandEntry, 16> kCommands{{
    {"Import Config", &TCPIF_ImportConfig, "Import Config|PATH",
     "Reads the INI file PATH into the entries and choices (as the window's Import does) and "
     "answers OK; the device gets them with the next Write Config. ERROR file does not exist, "
     "ERROR Directory does not exist, or ERROR Exception: and the reason."},
    {"Export Config", &TCPIF_ExportConfig, "Export Config|PATH",
     "Writes the device's configuration as the window shows it to the INI file PATH and "
     "answers OK, or an error as Import Config."},
    {"Write Config", &TCPIF_WriteConfig, "Write Config",
     "Asks for the entries as they stand now to be written to the device. OK, or ERROR COM "
     "without a connection. The write runs in a later service cycle, after this reply: a "
     "Wait Idle lets the commands after it see the device written."},
    {"Read Config", &TCPIF_ReadConfig, "Read Config",
     "Asks for every parameter to be read from the device again; answers as Write Config and "
     "runs after its reply too."},
    {"Reset QCX", &TCPIF_ResetQCX, "Reset QCX",
     "Asks for a device reset and answers OK. Is Connected answers Reset is pending until the "
     "device is connected again."},
    {"Is Connected", &TCPIF_IsConnected, "Is Connected",
     "OK while a device is connected and takes service commands; ERROR COM without one; Reset "
     "is pending after Reset QCX; WORNG_VERSION_CONNECTED for a device whose firmware version "
     "is not supported."},
    {"Set Parameter", &TCPIF_SetParameter, "Set Parameter|NAME|VALUE",
     "Enters VALUE for the setting NAME (see SETTING NAMES): a number in the units and the "
     "decimal mark the window shows, or a choice's item text; $3E stands for \">\". OK; Error "
     "value out of Range for a number the device would not take (the entry keeps its value); "
     "Error value not available for a choice without that item; Error Parameter not "
     "supported for an unknown NAME. The device gets it with the next Write Config."},
    {"Get Parameter", &TCPIF_GetParameter, "Get Parameter|NAME",
     "The measured value or status NAME (see MEASURED NAMES) as the window shows it, with "
     "every digit; ERROR COM when the value is not a live reading; Error Parameter not "
     "supported for an unknown NAME."},
    {"Import Calibration", &TCPIF_ImportCalibration, "Import Calibration|GROUP|Yes|No",
     "Whether Import Config takes the calibration values of GROUP (see CALIBRATION GROUPS) "
     "even from a file of another serial number (Yes) or only from one of the same (No). OK; "
     "Error Field 1 Parameter not supported or Error Field 2 Parameter not supported."},
    {"IsFlashReady", &TCPIF_IsFlashReady, "IsFlashReady",
     "Yes when the device's flash memory is ready, else No."},
    {"Read ZrComParameter", &TCPIF_ReadZrComParameter, "Read ZrComParameter|ID|INSTANCE",
     "Reads parameter number ID (decimal), instance INSTANCE, from the device at once: a float "
     "as 2.500000E-01, an integer in decimal, in the device's own units; ERROR COM when the "
     "device does not answer."},
    {"Bootloader", &TCPIF_Bootloader, "Bootloader|Start|PATH, Bootloader|Get Status",
     "Start begins a firmware update from the Intel HEX file PATH and answers OK; it runs over "
     "many service cycles. Get Status answers STATE|PERCENT|TEXT, STATE being Idle, Running, "
     "Successful or Error (TEXT then says why)."},
    // Beside the commands above, for test stations.
    {"Get Setting", &TCPIF_GetSetting, "Get Setting|NAME",
     "The device's value of the setting NAME (a name Set Parameter takes) as the window shows "
     "it, in display units with every digit, or a choice's item text: what the device holds, "
     "not what was entered. ERROR COM when the value is not a live reading; Error Parameter "
     "has no value for a name without one."},
    {"Compare Config", &TCPIF_CompareConfig, "Compare Config|PATH",
     "Holds the INI file PATH against the device: first Differences|N|ENTRIES (N settings "
     "differ, ENTRIES entries of the file were compared), then N elements KEY|DEVICE|FILE, "
     "one per setting whose value an import of the file would change. Measurements, factory "
     "settings and calibration values an import would keep are left out. ERROR COM when the "
     "device's values are not live; an error as Import Config for a file that cannot be read "
     "or holds no entry of a configuration file."},
    {"Wait Idle", &TCPIF_WaitIdle, "Wait Idle|SECONDS",
     "Waits until no requested work waits or runs (a Write Config, Read Config, Reset QCX or "
     "firmware update, asked by this or any client or by the window), at most SECONDS (0 to "
     "3600), and only then carries out the rest of the request. OK, or ERROR COM when the "
     "connection is gone; ERROR Timeout: work still pending after SECONDS s, or ERROR work not "
     "carried out: and the reason when the work was dropped; the commands after a failed wait "
     "answer ERROR not carried out: the wait before it failed."},
    {"Support Bundle", &TCPIF_SupportBundle, "Support Bundle|PATH",
     "Writes one .tar.gz at PATH for support: the versions, the command line, the exported "
     "configuration, the settings dump (while connected), the monitor log, the status history "
     "and the recent frames of the device link as a pcapng trace, with a README.txt. OK, or "
     "ERROR Exception: and the reason."},
}};

// Sent as the whole answer to a command whose name matches no entry, including an empty command
// such as the one between "<<". The request then goes on with its next command.
inline constexpr std::string_view kCommandNotSupported = "Command not supported";

} // namespace qcx::remote
