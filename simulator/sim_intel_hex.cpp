/*
 * Validates a stream of Intel HEX records that arrives split into blocks. check walks the records
 * of one block, measuring each one from its count field, and record verifies the checksum and
 * applies the record's effect on the address state, which persists between calls. Once the
 * end-of-file record has been seen, every later call returns Fault.
 */
#include "simulator/sim_intel_hex.h"

#include "simulator/sim_codec.h"

#include <array>

namespace qcx::sim {

namespace {

enum RecordType : uint8_t {
    kData = 0x00,
    kEndOfFile = 0x01,
    kExtendedSegmentAddress = 0x02,
    kStartSegmentAddress = 0x03,
    kExtendedLinearAddress = 0x04,
    kStartLinearAddress = 0x05,
};

constexpr size_t kRecordOverhead = 11; // ":" count2 address4 type2 checksum2
constexpr size_t kMaxRecordData = 255;

} // namespace

SimHexChecker::Result SimHexChecker::check(std::string_view data) {
    if (data.empty() || endOfFile_) {
        return Result::Fault;
    }
    while (!data.empty()) {
        uint32_t count = 0;
        // A record needs its 11 fixed characters plus two hex digits per data byte. A block that
        // ends inside a record is a fault, so a record can never be split between blocks.
        if (data.size() < kRecordOverhead || data[0] != ':' ||
            !parseHex(data.substr(1, 2), count) || data.size() < kRecordOverhead + 2 * count) {
            return Result::Fault;
        }
        const size_t length = kRecordOverhead + 2 * count;
        if (!record(data.substr(0, length))) {
            return Result::Fault;
        }
        data.remove_prefix(length);
        // The end-of-file record must be the last thing in its block; any bytes after it make the
        // whole block a fault.
        if (endOfFile_) {
            return data.empty() ? Result::EndOfFile : Result::Fault;
        }
    }
    return Result::Ok;
}

// One record from ":" to its checksum, its length already matching its count.
bool SimHexChecker::record(std::string_view text) {
    std::array<uint8_t, 4 + kMaxRecordData + 1> bytes{};
    // Example: a record with count 0x10 is 43 characters long and yields 21 bytes: the count, two
    // address bytes, the type, 16 data bytes and the checksum.
    const size_t byteCount = (text.size() - 1) / 2;
    uint8_t sum = 0;
    for (size_t i = 0; i < byteCount; ++i) {
        uint32_t value = 0;
        if (!parseHex(text.substr(1 + 2 * i, 2), value)) {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(value);
        sum = static_cast<uint8_t>(sum + value);
    }
    // The sum of every byte, the checksum included, must be zero modulo 256.
    if (sum != 0) {
        return false;
    }
    const uint32_t count = bytes[0];
    const uint32_t offset = static_cast<uint32_t>(bytes[1]) << 8 | bytes[2];
    const auto word = [&] { return static_cast<uint32_t>(bytes[4]) << 8 | bytes[5]; };
    switch (bytes[3]) {
    case kData: {
        // With no extended address, a record with count 0x10 at offset 0x0100 covers 0x0100 to
        // 0x010F, so the next data record must start at 0x0110. The first data record may start
        // anywhere.
        const uint32_t address = upperAddress_ + offset;
        if (nextAddress_ && *nextAddress_ != address) {
            return false;
        }
        nextAddress_ = address + count;
        return true;
    }
    case kEndOfFile:
        // Only an end-of-file record without data ends the file; one that carries data is refused.
        endOfFile_ = count == 0;
        return endOfFile_;
    case kExtendedSegmentAddress:
    case kExtendedLinearAddress:
        if (count != 2) {
            return false;
        }
        // A linear base shifts its word left by 16 bits and a segment base by 4. Data records must
        // still continue at the address where the last one ended.
        upperAddress_ = bytes[3] == kExtendedLinearAddress ? word() << 16 : word() << 4;
        return true;
    case kStartSegmentAddress:
    case kStartLinearAddress:
        return count == 4;
    default:
        return false;
    }
}

} // namespace qcx::sim
