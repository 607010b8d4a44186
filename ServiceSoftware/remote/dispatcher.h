#pragma once

#include "remote/tx_message.h"

#include <optional>
#include <string_view>

namespace qcx::remote {
struct RemoteContext;
}

namespace qcx::remote {

// Carries out one request (the text between ">" and CR): every command separated by "<", in
// order, each answering its elements in `tx`. A command that asks the rest of the request to
// wait (context.waitIdleMs) ends the call: the commands after it are returned, to be passed
// in again once the wait is over. Nothing is returned when no command is left.
std::optional<std::string_view> ProcessMessage(RemoteContext& context, std::string_view RxMessage,
                                               TxMessage& tx);

} // namespace qcx::remote
