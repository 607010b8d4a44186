#pragma once

#include "model/field_model.h"
#include "params/limit_store.h"
#include "platform/number_format.h"

#include <optional>
#include <string>
#include <vector>

namespace qcx::app {

// Publishes in each bound field's hint what it means to the device: the limits the device
// reported, with the unit of its caption, the name the remote interface knows it by, and for a
// non-empty entry what Write Config will send ("will be written as 2.5 A"), whether it was
// clamped to a limit, or that the text is not a number and nothing will be sent.
class FieldHints {
public:
    FieldHints(model::FieldModel& fields, const params::LimitStore& limits,
               const platform::NumberFormat& nf);

    // Brings the hints up to date with the limits read and the entries typed so far.
    void refresh();

private:
    struct NumberRow {
        model::FieldId display;
        model::FieldId entry; // == display for a row without an entry
        uint32_t parId;
        uint8_t inst;
        double factor;
        std::string unit;
        std::string displayName; // remote names, empty when none
        std::string entryName;
        // What the hints were last built from.
        params::sParLimits limits{};
        std::string entryText;
        model::Color entryColor{};
        bool built = false;
    };

    void build(NumberRow& row);
    // What Write Config makes of the entry's text; empty for an empty entry.
    std::string entryLine(const NumberRow& row, const std::string& unit) const;

    model::FieldModel& fields_;
    const params::LimitStore& limits_;
    const platform::NumberFormat& nf_;
    std::vector<NumberRow> rows_;
    std::optional<uint64_t> limitsSeen_; // the limit store's revision the rows hold
};

} // namespace qcx::app
