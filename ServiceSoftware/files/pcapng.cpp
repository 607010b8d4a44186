/*
 * Builds pcapng capture data by appending little-endian blocks to a caller's string. Block
 * reserves each block's length and fills it in at both ends once the body and its options are
 * written. Options are code, length and value padded to four bytes, closed by an end-of-options
 * marker. wholeBlocks walks a buffer by these lengths to check that every block is whole.
 */
#include "files/pcapng.h"

#include <algorithm>

namespace qcx::files::pcapng {

namespace {

constexpr uint32_t kSectionHeaderType = 0x0A0D0D0A;
constexpr uint32_t kInterfaceType = 1;
constexpr uint32_t kEnhancedPacketType = 6;
constexpr uint32_t kByteOrderMagic = 0x1A2B3C4D;
constexpr uint16_t kEndOfOptions = 0;
constexpr uint16_t kComment = 1;
constexpr uint16_t kShbUserApplication = 4;
constexpr uint16_t kIfName = 2;
constexpr uint16_t kIfDescription = 3;
constexpr uint16_t kIfSpeed = 8;
constexpr uint16_t kIfTimeResolution = 9;
constexpr uint16_t kEpbFlags = 2;
constexpr uint8_t kNanoseconds = 9;

// Least significant byte first, so 0x1234 is written as 34 12.
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

void put64(std::string& out, uint64_t v) {
    put32(out, static_cast<uint32_t>(v & 0xFFFFFFFF));
    put32(out, static_cast<uint32_t>(v >> 32));
}

// Pads the whole string to a multiple of four. This matches the block's own alignment only because
// every block starts at a 4-aligned end.
void pad(std::string& out) {
    while (out.size() % 4 != 0) {
        out.push_back('\0');
    }
}

void option(std::string& out, uint16_t code, std::string_view value) {
    // The value is cut before its length is written, so the 16-bit length field fits and matches
    // the bytes appended.
    value = value.substr(0, kMaxOptionText);
    put16(out, code);
    put16(out, static_cast<uint16_t>(value.size()));
    out.append(value);
    pad(out);
}

void textOption(std::string& out, uint16_t code, std::string_view value) {
    if (!value.empty()) {
        option(out, code, value);
    }
}

void endOptions(std::string& out) {
    put16(out, kEndOfOptions);
    put16(out, 0);
}

// Starts a block at the (4-aligned) end of `out`; finish() writes its length at both ends.
class Block {
public:
    Block(std::string& out, uint32_t type) : out_(out), start_(out.size()) {
        put32(out_, type);
        put32(out_, 0);
    }
    void finish() {
        // The length counts the 8-byte header, the body and the 4-byte trailing length about to be
        // written. A section header without an application option is 28 + 4 = 32 bytes.
        const auto length = static_cast<uint32_t>(out_.size() - start_ + 4);
        put32(out_, length);
        for (size_t i = 0; i < 4; ++i) {
            out_[start_ + 4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
        }
    }

private:
    std::string& out_;
    size_t start_;
};

uint32_t read32(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

void appendSectionHeader(std::string& out, std::string_view application) {
    Block block(out, kSectionHeaderType);
    put32(out, kByteOrderMagic);
    put16(out, 1);
    put16(out, 0);
    put64(out, ~uint64_t{0}); // section length not given
    textOption(out, kShbUserApplication, application);
    endOptions(out);
    block.finish();
}

void appendInterface(std::string& out, const Interface& interface) {
    Block block(out, kInterfaceType);
    put16(out, interface.linkType);
    put16(out, 0);
    put32(out, 0); // no snapshot length
    textOption(out, kIfName, interface.name);
    textOption(out, kIfDescription, interface.description);
    if (interface.bitsPerSecond != 0) {
        put16(out, kIfSpeed);
        put16(out, 8);
        put64(out, interface.bitsPerSecond);
    }
    put16(out, kIfTimeResolution);
    put16(out, 1);
    // A time resolution of 9 means 10^-9 seconds per tick, and pad adds three zero bytes after the
    // one-byte value.
    out.push_back(static_cast<char>(kNanoseconds));
    pad(out);
    endOptions(out);
    block.finish();
}

void appendPacket(std::string& out, const Packet& packet) {
    Block block(out, kEnhancedPacketType);
    put32(out, packet.interfaceId);
    // A time before the epoch is written as 0. The 64-bit count is stored high word first, as
    // pcapng expects.
    const auto ns = static_cast<uint64_t>(std::max<int64_t>(packet.nanoseconds, 0));
    put32(out, static_cast<uint32_t>(ns >> 32));
    put32(out, static_cast<uint32_t>(ns & 0xFFFFFFFF));
    put32(out, static_cast<uint32_t>(packet.data.size()));
    put32(out, static_cast<uint32_t>(packet.data.size()));
    out.append(reinterpret_cast<const char*>(packet.data.data()), packet.data.size());
    pad(out);
    if (packet.direction != Direction::Unknown) {
        put16(out, kEpbFlags);
        // The direction goes in the two low bits of the flags word: 1 for inbound, 2 for outbound.
        put16(out, 4);
        put32(out, static_cast<uint32_t>(packet.direction));
    }
    textOption(out, kComment, packet.comment);
    endOptions(out);
    block.finish();
}

bool wholeBlocks(std::span<const uint8_t> bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // Fewer than 12 bytes left cannot hold a type, a length and a trailing length.
        if (bytes.size() - at < 12) {
            return false;
        }
        const uint32_t type = read32(bytes, at);
        const uint32_t length = read32(bytes, at + 4);
        // The length is checked before the trailing copy is read, which keeps read32 inside the
        // buffer. A 32-byte block followed by 5 stray bytes fails at the check above.
        if ((at == 0 && type != kSectionHeaderType) || length < 12 || length % 4 != 0 ||
            length > bytes.size() - at || read32(bytes, at + length - 4) != length) {
            return false;
        }
        at += length;
    }
    // An empty buffer holds no section header and is rejected.
    return at != 0;
}

} // namespace qcx::files::pcapng
