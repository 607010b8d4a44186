#pragma once

#include "link/receive_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qcx::link {

// The firmware identification text the device must answer to "?IF" (20 characters).
inline constexpr std::string_view kIdentificationText = "5917-QCX-720X G1    ";
// Firmware versions (in hundredths) accepted for service.
inline constexpr uint32_t kMinServiceVersion = 110;
inline constexpr uint32_t kMaxServiceVersion = 119;
// The "?VI" answer: version and build number, four hexadecimal digits each.
inline constexpr uint32_t kVersionAnswerLength = 8;

// The payload of the last data answer as text.
std::string answerText(const ReceiveState& rx);
std::string versionTooOldText(uint32_t version);
std::string versionTooNewText(uint32_t version);

} // namespace qcx::link
