#pragma once

namespace qcx::params {

// Requests of the operator's buttons and of remote commands that the service cycle carries
// out: a handler only sets its flag; the consumer inside the cycle tests it, clears it and does
// the work, so a flag set twice before that runs once.
struct ServiceRequests {
    bool gbButton_ReadConfig_Clicked = false;  // binding pass: read everything
    bool gbButton_WriteConfig_Clicked = false; // binding pass: write the entries
    bool gbButton_Reset = false;               // device reset
};

} // namespace qcx::params
