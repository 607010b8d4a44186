#pragma once

// The parts of the program a USB link works with, around one driver, for tests that drive the
// link themselves.

#include "link/connection_state.h"
#include "link/link_options.h"
#include "link/receive_state.h"
#include "link/transactions.h"
#include "link/usb/ft_driver.h"
#include "link/usb/usb_link.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/pseudo_random.h"
#include "support/recording_link_host.h"
#include "unit/link/scripted_channel.h"

#include <string>

namespace qcx::link {

// Driver diagnostics that the test does not look at.
class IgnoredDiagnostics final : public FtDiagnostics {
public:
    void debug(const std::string&) override {}
    void advise(const std::string&) override {}
    void portProblem(const std::string&) override {}
};

struct UsbLinkStack {
    UsbLinkStack(FtDriver& driver, FtInputWaiter* waiter)
        : usb({conn, rx, tx, clock, host, random, numberFormat, options}, driver, waiter) {}

    ConnectionState conn;
    ReceiveState rx;
    test::RecordingLinkHost host;
    platform::SystemClock clock;
    platform::PseudoRandom random;
    platform::NumberFormat numberFormat = platform::NumberFormat::invariant();
    LinkOptions options{.SeSoTCP_NoUSBDelay = true, .QueryDummyBranchId = false};
    testing::SilentChannel eth;
    Transactions tx{conn, rx, usb, eth, host, [this](int64_t ms) { clock.sleepMs(ms); }};
    UsbLink usb;
};

} // namespace qcx::link
