#pragma once

#include "remote/command_fields.h"
#include "remote/operation_handlers.h"
#include "remote/parameter_handlers.h"
#include "remote/tx_message.h"

#include <array>
#include <string_view>

namespace qcx::remote {

using CommandHandler = void (*)(RemoteContext&, const CommandFields&, TxMessage&);

struct CommandEntry {
    std::string_view name;
    CommandHandler handler;
};

// The remote commands, in the order their names are compared.
inline constexpr std::array<CommandEntry, 13> kCommands{{
    {"Import Config", &TCPIF_ImportConfig},
    {"Export Config", &TCPIF_ExportConfig},
    {"Write Config", &TCPIF_WriteConfig},
    {"Read Config", &TCPIF_ReadConfig},
    {"Reset QCX", &TCPIF_ResetQCX},
    {"Is Connected", &TCPIF_IsConnected},
    {"Set Parameter", &TCPIF_SetParameter},
    {"Get Parameter", &TCPIF_GetParameter},
    {"Import Calibration", &TCPIF_ImportCalibration},
    {"IsFlashReady", &TCPIF_IsFlashReady},
    {"Read ZrComParameter", &TCPIF_ReadZrComParameter},
    {"Bootloader", &TCPIF_Bootloader},
    {"Support Bundle", &TCPIF_SupportBundle},
}};

inline constexpr std::string_view kCommandNotSupported = "Command not supported";

} // namespace qcx::remote
