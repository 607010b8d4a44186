/*
 * Formats one settings-dump record as a fixed-length text line and appends it to a string.
 */
#include "files/dump_record.h"

#include "link/hex.h"

#include <array>

namespace qcx::files {

void appendDumpRecord(std::string& out, uint32_t ParID, uint8_t Inst, uint32_t Value,
                      uint32_t seal) {
    // The offsets 0, 8, 10 and 18 follow the field widths 8, 2, 8 and 8. Bytes 26 and 27 close the
    // line, so all 28 bytes of kDumpLineLength are appended.
    std::array<uint8_t, kDumpLineLength> line{};
    link::AddUlHex(line.data(), ParID);
    link::AddUcHex(line.data() + 8, Inst);
    link::AddUlHex(line.data() + 10, Value);
    link::AddUlHex(line.data() + 18, seal);
    line[26] = '\r';
    line[27] = '\n';
    out.append(reinterpret_cast<const char*>(line.data()), line.size());
}

} // namespace qcx::files
