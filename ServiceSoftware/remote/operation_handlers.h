#pragma once

#include "remote/command_fields.h"
#include "remote/tx_message.h"

namespace qcx::remote {
struct RemoteContext;
}

// Remote device operations: INI import and export at once, and the requests that the service
// cycle carries out (configuration read and write, reset, firmware update), connection and
// flash state.
namespace qcx::remote {

void TCPIF_ImportConfig(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
void TCPIF_ExportConfig(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
// "Support Bundle|PATH": the support bundle as one .tar.gz at PATH.
void TCPIF_SupportBundle(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
void TCPIF_WriteConfig(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
void TCPIF_ReadConfig(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
void TCPIF_ResetQCX(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
void TCPIF_IsConnected(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
void TCPIF_IsFlashReady(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
// The firmware update: "Start" with a path, "Get Status".
void TCPIF_Bootloader(RemoteContext& context, const CommandFields& fields, TxMessage& tx);

} // namespace qcx::remote
