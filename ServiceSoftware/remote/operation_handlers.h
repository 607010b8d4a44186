#pragma once

#include "remote/command_fields.h"
#include "remote/tx_message.h"

namespace qcx::app {
class ServiceCore;
}

// Remote device operations: INI import and export at once, and the requests that the service
// cycle carries out (configuration read and write, reset), connection and flash state.
namespace qcx::remote {

void TCPIF_ImportConfig(app::ServiceCore& core, const CommandFields& fields, TxMessage& tx);
void TCPIF_ExportConfig(app::ServiceCore& core, const CommandFields& fields, TxMessage& tx);
void TCPIF_WriteConfig(app::ServiceCore& core, const CommandFields& fields, TxMessage& tx);
void TCPIF_ReadConfig(app::ServiceCore& core, const CommandFields& fields, TxMessage& tx);
void TCPIF_ResetQCX(app::ServiceCore& core, const CommandFields& fields, TxMessage& tx);
void TCPIF_IsConnected(app::ServiceCore& core, const CommandFields& fields, TxMessage& tx);
void TCPIF_IsFlashReady(app::ServiceCore& core, const CommandFields& fields, TxMessage& tx);
// The firmware update is not offered remotely by this program: answered as an unknown command.
void TCPIF_Bootloader(app::ServiceCore& core, const CommandFields& fields, TxMessage& tx);

} // namespace qcx::remote
