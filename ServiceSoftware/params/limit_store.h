#pragma once

#include "model/core_to_front_end.h"
#include "params/par_limits.h"

#include <array>
#include <cstdint>

namespace qcx::params {

class ServiceCommands;

// Store entry: the limits the device reported for one (id, instance) pair.
struct sParLimitsStore {
    uint32_t ParID = 0;
    uint8_t Inst = 0;
    sParLimits Limit;
};

// The limits of every number parameter asked about since the program started. Entries are
// taken from index 0 upward and never given back; one entry per (id, instance) pair.
class LimitStore {
public:
    static constexpr uint32_t kCapacity = 1000;

    explicit LimitStore(model::CoreToFrontEnd& toFrontEnd) : toFrontEnd_(toFrontEnd) {}

    void PAR_LimitStoreInitialize();
    void PAR_LimitStoreSaveNewLimit(uint32_t ParID, uint8_t Inst, sParLimits Limit);
    // Type 255 when the pair is not in the store.
    sParLimits PAR_LimitStoreGetLimit(uint32_t ParID, uint8_t Inst) const;
    // Reads the limits from the device and stores them, a failed read as type 255.
    void PAR_ReadLimitAndStore(ServiceCommands& commands, uint32_t ParID, int32_t Inst);

    uint32_t LimitStoreCtr = 0;
    // Counts the limits saved, so that a reader can tell cheaply whether any changed.
    uint64_t revision() const { return revision_; }

private:
    model::CoreToFrontEnd& toFrontEnd_;
    uint64_t revision_ = 0;
    std::array<sParLimitsStore, kCapacity> ParLimitsStore{};
};

} // namespace qcx::params
