#pragma once

namespace qcx::link {

// Command-line switches of the links; fixed once the program has started.
struct LinkOptions {
    bool SeSoTCP_NoUSBDelay = false; // the USB waits shrink to 1 ms
    bool QueryDummyBranchId = false; // the USB link sends "?BI" before identifying
};

} // namespace qcx::link
