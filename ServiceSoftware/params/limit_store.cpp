#include "params/limit_store.h"

#include "params/service_commands.h"

#include <algorithm>
#include <span>

namespace qcx::params {

void LimitStore::PAR_LimitStoreInitialize() {
    ++revision_;
    for (sParLimitsStore& entry : ParLimitsStore) {
        entry.ParID = 0;
    }
}

void LimitStore::PAR_LimitStoreSaveNewLimit(uint32_t ParID, uint8_t Inst, sParLimits Limit) {
    ++revision_;
    bool stored = false;
    for (sParLimitsStore& entry : ParLimitsStore) {
        if (entry.ParID == ParID && entry.Inst == Inst) {
            entry.Limit = Limit;
            stored = true;
            break;
        }
    }
    if (!stored && LimitStoreCtr < kCapacity) {
        ParLimitsStore[LimitStoreCtr] = sParLimitsStore{ParID, Inst, Limit};
        ++LimitStoreCtr;
    }
    if (LimitStoreCtr >= kCapacity) {
        toFrontEnd_.messageBox("Error", "Read Configuration Error", model::MessageIcon::Error);
    }
}

sParLimits LimitStore::PAR_LimitStoreGetLimit(uint32_t ParID, uint8_t Inst) const {
    // Entries from LimitStoreCtr on were never written and answer like a missing pair, so the
    // scan may stop there; it runs for every number row of every pass.
    const auto used = std::span(ParLimitsStore).first(std::min(LimitStoreCtr, kCapacity));
    for (const sParLimitsStore& entry : used) {
        if (entry.ParID == ParID && entry.Inst == Inst) {
            return entry.Limit;
        }
    }
    return sParLimits{};
}

void LimitStore::PAR_ReadLimitAndStore(ServiceCommands& commands, uint32_t ParID, int32_t Inst) {
    const auto inst = static_cast<uint8_t>(Inst);
    PAR_LimitStoreSaveNewLimit(ParID, inst, commands.PAR_GetLimit(ParID, inst));
}

} // namespace qcx::params
