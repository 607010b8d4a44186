/*
 * Queues number and choice parameters into three parallel arrays of 1000 entries, all indexed by
 * BulkParIndex. BulkParMultipleValues then reads them from the device in groups of 50, one
 * read-many query per group. Each group's answer is decoded from the receive state right after its
 * own query and written into the bound display fields.
 */
#include "params/bulk_read.h"

#include "link/hex.h"
#include "params/value_codec.h"

#include <algorithm>

namespace qcx::params {

BulkRead::BulkRead(model::FieldModel& fields, const LimitStore& limits,
                   const platform::NumberFormat& nf, const link::ReceiveState& rx, Query query,
                   std::function<void()> commError,
                   std::function<void(int32_t recordsDone)> groupDone)
    : fields_(fields), limits_(limits), nf_(nf), rx_(rx), query_(std::move(query)),
      commError_(std::move(commError)), groupDone_(std::move(groupDone)) {}

bool BulkRead::queueNumber(model::FieldId label, uint32_t Inst, uint32_t ParID, double Factor,
                           int32_t NbDeci) {
    // BulkParIndex is public, so both ends are checked: a negative or full index queues nothing
    // instead of writing outside the arrays.
    if (BulkParIndex < 0 || BulkParIndex >= kCapacity) {
        return false;
    }
    sBulkParRecords& r = BulkParRecords[static_cast<size_t>(BulkParIndex)];
    r.instance = Inst;
    r.parId = ParID;
    r.scaleFactor = Factor;
    r.decimalCount = NbDeci;
    r.kind = BulkRecordKind::Number;
    BulkParRecord_LabelValues[static_cast<size_t>(BulkParIndex)] = label;
    ++BulkParIndex;
    return true;
}

bool BulkRead::queueChoice(model::FieldId label, model::FieldId combo, uint32_t Inst,
                           uint32_t ParID, int32_t offset) {
    if (BulkParIndex < 0 || BulkParIndex >= kCapacity) {
        return false;
    }
    sBulkParRecords& r = BulkParRecords[static_cast<size_t>(BulkParIndex)];
    r.instance = Inst;
    r.parId = ParID;
    r.kind = BulkRecordKind::Choice;
    r.choiceOffset = offset;
    BulkParRecord_LabelValues[static_cast<size_t>(BulkParIndex)] = label;
    // The choice field is kept at the same index so showValue can look up its item list when the
    // answer arrives.
    BulkParRecord_ComboValues[static_cast<size_t>(BulkParIndex)] = combo;
    ++BulkParIndex;
    return true;
}

std::string bulkRequestPayload(std::span<const sBulkParRecords> group) {
    // Five header characters plus ten per record; a full group of 50 gives 5 + 500 = 505
    // characters.
    std::string payload(5 + 10 * group.size(), '\0');
    auto* out = reinterpret_cast<uint8_t*>(payload.data());
    out[0] = '?';
    out[1] = 'P';
    out[2] = 'X';
    // The count fills positions 3 and 4; each record then takes eight characters of id and two of
    // instance, so only the instance's low 8 bits are sent.
    link::AddUcHex(out + 3, static_cast<uint8_t>(group.size()));
    out += 5;
    for (const sBulkParRecords& r : group) {
        link::AddUlHex(out, r.parId);
        link::AddUcHex(out + 8, static_cast<uint8_t>(r.instance));
        out += 10;
    }
    return payload;
}

void BulkRead::BulkParMultipleValues() {
    // With 120 queued records, the groups start at 0, 50 and 100 and hold 50, 50 and 20 records.
    const int32_t total = std::clamp(BulkParIndex, 0, kCapacity);
    for (int32_t first = 0; first < total; first += kGroupSize) {
        const int32_t count = std::min(kGroupSize, total - first);
        const auto group = std::span(BulkParRecords)
                               .subspan(static_cast<size_t>(first), static_cast<size_t>(count));
        const std::string payload = bulkRequestPayload(group);
        // The answer must hold a value for every record of the group.
        if (query_(reinterpret_cast<const uint8_t*>(payload.data()),
                   static_cast<uint32_t>(payload.size()), static_cast<uint32_t>(8 * count))) {
            // Groups already read stay shown; later groups are not attempted.
            commError_();
            return;
        }
        for (int32_t k = 0; k < count; ++k) {
            // Value k of the group is the eight hex characters at offset 8k of the answer, in the
            // order the records were sent.
            showValue(first + k, link::HexToUl(rx_.USB_FrameData + 8 * k));
        }
        if (groupDone_) {
            // Reports the running total: 50, 100, then 120 in the example above.
            groupDone_(first + count);
        }
    }
}

void BulkRead::showValue(int32_t index, uint32_t bits) {
    const sBulkParRecords& r = BulkParRecords[static_cast<size_t>(index)];
    const model::FieldId label = BulkParRecord_LabelValues[static_cast<size_t>(index)];
    if (r.kind == BulkRecordKind::Number) {
        const sParLimits limits =
            limits_.PAR_LimitStoreGetLimit(r.parId, static_cast<uint8_t>(r.instance));
        const DisplayValue shown = bulkNumberText(bits, r.scaleFactor, r.decimalCount, limits, nf_);
        fields_.setText(label, shown.text);
        fields_.setTag(label, shown.tag);
    } else if (r.kind == BulkRecordKind::Choice) {
        const model::Field& combo =
            fields_.get(BulkParRecord_ComboValues[static_cast<size_t>(index)]);
        const auto item =
            choiceItemIndex(static_cast<int32_t>(bits), r.choiceOffset, combo.items.size());
        fields_.setText(label, item ? std::string_view(combo.items[*item]) : "ERROR!");
    }
}

} // namespace qcx::params
