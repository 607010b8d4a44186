#pragma once

#include <cstdint>
#include <string>

namespace qcx::files {

// One line of a settings dump: parameter id (8 hex digits), instance (2), raw value (8) and seal
// (8), upper case, then CR LF.
inline constexpr size_t kDumpRecordLength = 26;
inline constexpr size_t kDumpLineLength = kDumpRecordLength + 2;

void appendDumpRecord(std::string& out, uint32_t ParID, uint8_t Inst, uint32_t Value,
                      uint32_t seal);

} // namespace qcx::files
