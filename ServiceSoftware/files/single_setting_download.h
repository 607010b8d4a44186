#pragma once

#include "model/core_to_front_end.h"
#include "model/field_model.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::files {

// Sends one line of a settings dump to the device ("?SD" and the line, on the control channel)
// and shows the device's verdict: accepted, seal wrong, or not understood.
class SingleSettingDownload {
public:
    // Sends a control-channel query; the answer's payload, or nothing when the exchange failed
    // or the answer is empty.
    using ControlQuery = std::function<std::optional<std::string>(std::string_view payload)>;

    // Resolves its field; an unknown name throws std::out_of_range.
    SingleSettingDownload(model::FieldModel& fields, model::CoreToFrontEnd& toFrontEnd,
                          ControlQuery controlQuery, std::function<void()> commError);

    // Served by the control-channel step of the service cycle. True when the exchange failed
    // (the communication-error handling has then run).
    bool Send_zrpar_FileString();

    // At most this many characters are sent.
    static constexpr size_t kMaxLineCharacters = 80;

private:
    model::FieldModel& fields_;
    model::CoreToFrontEnd& toFrontEnd_;
    ControlQuery controlQuery_;
    std::function<void()> commError_;
    model::FieldId line_;
};

// The payload "?SD" and the line, one byte per character: the low 8 bits of its code (a byte that
// is not UTF-8 stays as it is). Nothing when the line has more than `maxCharacters` characters.
std::optional<std::string> singleSettingPayload(std::string_view line, size_t maxCharacters);

} // namespace qcx::files
