#pragma once

#include "link/receive_state.h"
#include "model/field_model.h"
#include "params/limit_store.h"
#include "platform/number_format.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace qcx::params {

// What a queued record shows, each kind under its fixed number.
enum class BulkRecordKind : int32_t {
    None = 0,
    Number = 1, // a scaled number in a display field
    Choice = 2, // the item of a choice list in a display field
};

// One queued parameter of the bulk read.
struct sBulkParRecords {
    uint32_t instance = 0; // sent as its low 8 bits
    uint32_t parId = 0;
    double scaleFactor = 1;
    int32_t decimalCount = 0; // -1: general notation
    BulkRecordKind kind = BulkRecordKind::None;
    int32_t choiceOffset = 0;
};

// Reads the queued parameters with one read-many request per group of 50 and shows each
// value in its display field.
class BulkRead {
public:
    static constexpr int32_t kCapacity = 1000;
    static constexpr int32_t kGroupSize = 50;

    // `query` runs one service-channel query whose answer must hold the given number of
    // characters (true on failure); `commError` is the communication-error handler; `groupDone`,
    // when given, is told after each group has been read and shown how many records are done.
    using Query =
        std::function<bool(const uint8_t* payload, uint32_t length, uint32_t answerCharacters)>;
    BulkRead(model::FieldModel& fields, const LimitStore& limits, const platform::NumberFormat& nf,
             const link::ReceiveState& rx, Query query, std::function<void()> commError,
             std::function<void(int32_t recordsDone)> groupDone = {});

    // Both return false when the queue is full and the row is not queued.
    bool queueNumber(model::FieldId label, uint32_t Inst, uint32_t ParID, double Factor,
                     int32_t NbDeci);
    bool queueChoice(model::FieldId label, model::FieldId combo, uint32_t Inst, uint32_t ParID,
                     int32_t offset);

    void BulkParMultipleValues();

    std::span<const sBulkParRecords> queued() const {
        return std::span(BulkParRecords).first(static_cast<size_t>(BulkParIndex));
    }

    int32_t BulkParIndex = 0;

private:
    void showValue(int32_t index, uint32_t bits);

    model::FieldModel& fields_;
    const LimitStore& limits_;
    const platform::NumberFormat& nf_;
    const link::ReceiveState& rx_;
    Query query_;
    std::function<void()> commError_;
    std::function<void(int32_t)> groupDone_;

    std::array<sBulkParRecords, kCapacity> BulkParRecords{};
    std::array<model::FieldId, kCapacity> BulkParRecord_LabelValues{};
    std::array<model::FieldId, kCapacity> BulkParRecord_ComboValues{};
};

// The read-many payload of a group: "?PX", the count, then id and instance of each record.
std::string bulkRequestPayload(std::span<const sBulkParRecords> group);

} // namespace qcx::params
