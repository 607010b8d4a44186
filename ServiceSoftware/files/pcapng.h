#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The blocks of a pcapng capture file, written little-endian: a section header, interface
// descriptions and enhanced packet blocks. Each function appends one whole block.
namespace qcx::files::pcapng {

// The link type of frames in a format of the program's own (LINKTYPE_USER0) and of text lines
// (LINKTYPE_USER1).
inline constexpr uint16_t kLinkTypeFrames = 147;
inline constexpr uint16_t kLinkTypeText = 148;
// Texts in an option are cut to this many bytes.
inline constexpr size_t kMaxOptionText = 4000;

enum class Direction : uint8_t { Unknown = 0, Inbound = 1, Outbound = 2 };

struct Interface {
    uint16_t linkType = kLinkTypeFrames;
    std::string_view name;        // if_name
    std::string_view description; // if_description; none when empty
    uint64_t bitsPerSecond = 0;   // if_speed; none when 0
};

struct Packet {
    uint32_t interfaceId = 0;
    int64_t nanoseconds = 0; // since the epoch; the interfaces' time resolution is 1 ns
    Direction direction = Direction::Unknown;
    std::span<const uint8_t> data;
    std::string_view comment; // opt_comment; none when empty
};

void appendSectionHeader(std::string& out, std::string_view application);
void appendInterface(std::string& out, const Interface& interface);
void appendPacket(std::string& out, const Packet& packet);

// Whether `bytes` is a sequence of whole blocks whose lengths agree at both ends, starting with
// a section header; what a reader needs to walk a file written by the functions above.
bool wholeBlocks(std::span<const uint8_t> bytes);

} // namespace qcx::files::pcapng
