#pragma once

#include "link/connection_state.h"
#include "link/frame_tap.h"
#include "link/link_host.h"
#include "link/link_options.h"
#include "link/receive_state.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/pseudo_random.h"

namespace qcx::link {

class Transactions;

// What a link needs of the program, the same for every link: the shared connection and receive
// state, the transactions it serves, the clock, the host it reports to, and the options and
// helpers a link may read when it connects, and the tap that sees every frame.
struct LinkContext {
    ConnectionState& conn;
    ReceiveState& rx;
    Transactions& tx;
    platform::Clock& clock;
    LinkHost& host;
    platform::PseudoRandom& random;
    const platform::NumberFormat& numberFormat;
    const LinkOptions& options;
    FrameTap& tap = noFrameTap();
};

} // namespace qcx::link
