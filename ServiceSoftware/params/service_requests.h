#pragma once

#include "params/entry_snapshot.h"

#include <cstdint>
#include <optional>

namespace qcx::params {

// Requests of the operator's buttons and of remote commands that the service cycle carries
// out: a handler only sets its flag; the consumer inside the cycle tests it, clears it and does
// the work, so a flag set twice before that runs once. Every request is raised through the
// functions below, which count the raises: whoever asked can tell whether somebody else asked
// for the same work since, and so whether the request is still its own to take back.
struct ServiceRequests {
    bool gbButton_ReadConfig_Clicked = false;  // binding pass: read everything
    bool gbButton_WriteConfig_Clicked = false; // binding pass: write the entries
    bool gbButton_Reset = false;               // device reset
    // The entries the pending write sends, as they stood at the latest request.
    std::optional<EntrySnapshot> writeEntries;

    uint64_t readConfigRaises = 0;
    uint64_t writeConfigRaises = 0;
    uint64_t resetRaises = 0;

    void requestReadConfig() {
        gbButton_ReadConfig_Clicked = true;
        ++readConfigRaises;
    }
    void requestWriteConfig(EntrySnapshot entries) {
        gbButton_WriteConfig_Clicked = true;
        writeEntries = std::move(entries);
        ++writeConfigRaises;
    }
    void requestReset() {
        gbButton_Reset = true;
        ++resetRaises;
    }
    // The write's entries, handed over once when the cycle carries the write out.
    std::optional<EntrySnapshot> takeWriteEntries() {
        std::optional<EntrySnapshot> entries = std::move(writeEntries);
        writeEntries.reset();
        return entries;
    }
};

} // namespace qcx::params
