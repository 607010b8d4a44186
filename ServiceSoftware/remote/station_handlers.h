#pragma once

#include "remote/command_fields.h"
#include "remote/tx_message.h"

#include <cstdint>

namespace qcx::remote {
struct RemoteContext;
}

// Remote commands a test station scripts with, beside the commands of the original interface:
// a setting read back by its write name, a configuration file held against the device, and a
// wait for the work requested before.
namespace qcx::remote {

// "Get Setting|NAME": the device's value of the setting "Set Parameter|NAME" writes, as the
// window shows it.
void TCPIF_GetSetting(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
// "Compare Config|PATH": "Differences|N|ENTRIES", then one element "KEY|DEVICE|FILE" for each
// of the N settings whose value an import of the file would change.
void TCPIF_CompareConfig(RemoteContext& context, const CommandFields& fields, TxMessage& tx);
// "Wait Idle|SECONDS": the rest of the request runs once no requested work waits or runs.
void TCPIF_WaitIdle(RemoteContext& context, const CommandFields& fields, TxMessage& tx);

// The longest wait "Wait Idle" takes.
inline constexpr uint32_t kWaitIdleMaxSeconds = 3600;

} // namespace qcx::remote
