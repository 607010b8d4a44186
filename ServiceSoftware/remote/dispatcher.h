#pragma once

#include "remote/tx_message.h"

#include <string_view>

namespace qcx::remote {
struct RemoteContext;
}

namespace qcx::remote {

// Carries out one request (the text between ">" and CR): every command separated by "<", in
// order, each answering one element of `tx`.
void ProcessMessage(RemoteContext& context, std::string_view RxMessage, TxMessage& tx);

} // namespace qcx::remote
