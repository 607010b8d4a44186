#pragma once

#include "remote/command_fields.h"
#include "remote/tx_message.h"

namespace qcx::remote {
struct RemoteContext;
}

// Remote access to device values by name ("Set Parameter", "Get Parameter"), by number
// ("Read ZrComParameter") and the calibration-import switches ("Import Calibration").
// Each handler answers exactly one reply element.
namespace qcx::remote {

void TCPIF_SetParameter(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
void TCPIF_GetParameter(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
void TCPIF_ReadZrComParameter(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
void TCPIF_ImportCalibration(RemoteContext& context, const CommandFields& fields, TxMessage& tx);

} // namespace qcx::remote
