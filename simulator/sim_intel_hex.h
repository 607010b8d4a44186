#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qcx::sim {

// Checks Intel HEX records as the bootloader receives them: whole records, one after the
// other without line ends, over any number of blocks. Every record must be well formed, carry
// a matching checksum, and a data record must start where the one before it ended.
class SimHexChecker {
public:
    enum class Result {
        Ok,        // every record checked out; more may follow
        EndOfFile, // the end-of-file record came, as the last record of the data
        Fault,     // a malformed record, a wrong checksum or an address gap
    };

    Result check(std::string_view data);
    bool endOfFile() const { return endOfFile_; }

private:
    bool record(std::string_view text);

    uint32_t upperAddress_ = 0;
    std::optional<uint32_t> nextAddress_;
    bool endOfFile_ = false;
};

} // namespace qcx::sim
