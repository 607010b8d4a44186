#pragma once

#include "link/receive_state.h"
#include "params/limit_store.h"
#include "platform/number_format.h"
#include "ui/fields/field_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace qcx::params {

inline constexpr int32_t kBulkKindNumber = 1;
inline constexpr int32_t kBulkKindChoice = 2;

// One queued parameter of the bulk read.
struct sBulkParRecords {
    uint32_t instance = 0; // sent as its low 8 bits
    uint32_t parId = 0;
    double scaleFactor = 1;
    int32_t decimalCount = 0; // -1: general notation
    int32_t kind = 0;         // kBulkKindNumber or kBulkKindChoice
    int32_t choiceOffset = 0;
};

// Reads the queued parameters with one read-many request per group of 50 and shows each
// value in its display field.
class BulkRead {
public:
    static constexpr int32_t kCapacity = 1000;
    static constexpr int32_t kGroupSize = 50;

    // `query` runs one service-channel query (true on failure); `commError` is the
    // communication-error handler.
    BulkRead(ui::FieldModel& fields, const LimitStore& limits, const platform::NumberFormat& nf,
             const link::ReceiveState& rx, std::function<bool(const uint8_t*, uint32_t)> query,
             std::function<void()> commError);

    // Both return false when the queue is full and the row is not queued.
    bool queueNumber(ui::FieldId label, uint32_t Inst, uint32_t ParID, double Factor,
                     int32_t NbDeci);
    bool queueChoice(ui::FieldId label, ui::FieldId combo, uint32_t Inst, uint32_t ParID,
                     int32_t offset);

    void BulkParMultipleValues();

    std::span<const sBulkParRecords> queued() const {
        return std::span(BulkParRecords).first(static_cast<size_t>(BulkParIndex));
    }

    int32_t BulkParIndex = 0;

private:
    void showValue(int32_t index, uint32_t bits);

    ui::FieldModel& fields_;
    const LimitStore& limits_;
    const platform::NumberFormat& nf_;
    const link::ReceiveState& rx_;
    std::function<bool(const uint8_t*, uint32_t)> query_;
    std::function<void()> commError_;

    std::array<sBulkParRecords, kCapacity> BulkParRecords{};
    std::array<ui::FieldId, kCapacity> BulkParRecord_LabelValues{};
    std::array<ui::FieldId, kCapacity> BulkParRecord_ComboValues{};
};

// The read-many payload of a group: "?PX", the count, then id and instance of each record.
std::string bulkRequestPayload(std::span<const sBulkParRecords> group);

} // namespace qcx::params
