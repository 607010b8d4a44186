/*
 * Parses a pcapng byte string back into sections, interfaces and packets, so tests can check a
 * written capture without relying on the program's own writer. readPcapng walks the blocks in
 * order, checking each block's two length copies. Section headers reset the interface list, and
 * interface description blocks append to it. Enhanced packet blocks must name an interface already
 * present in the current section. detail::readOptions decodes the option lists of both interface
 * and packet blocks.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qcx::test {

// What a test reads back of a pcapng file: its interfaces and packets, walked block by block
// the way a capture reader does, independently of the program's writer.
struct PcapngInterface {
    uint16_t linkType = 0;
    std::string name;
    std::string description;
    uint64_t speed = 0;
    // Stays 6 when the block carries no if_tsresol option, matching the pcapng default of
    // microsecond resolution.
    uint8_t timeResolution = 6;
};

struct PcapngPacket {
    uint32_t interfaceId = 0;
    // Formed from the block's high 32-bit word followed by its low word.
    uint64_t timestamp = 0;
    uint32_t flags = 0; // epb_flags; 1 inbound, 2 outbound
    std::string data;
    std::string comment;
};

struct PcapngFile {
    size_t sections = 0;
    std::vector<PcapngInterface> interfaces; // of the last section
    std::vector<PcapngPacket> packets;       // of every section
};

namespace detail {
// Little-endian read of four bytes; the caller must ensure that at + 3 is inside b.
inline uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
inline uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}
// Calls take(code, value) for each option from `at` to `end`.
template <typename Take> void readOptions(const std::string& b, size_t at, size_t end, Take take) {
    while (at + 4 <= end) {
        const uint16_t code = le16(b, at);
        const uint16_t length = le16(b, at + 2);
        // Code 0 ends the option list, and an option running past end stops the walk without
        // failing the file.
        if (code == 0 || at + 4 + length > end) {
            return;
        }
        take(code, b.substr(at + 4, length));
        // Option values are padded to four bytes: a 5-byte value advances at by 4 + 8 = 12.
        at += 4 + ((length + 3u) & ~3u);
    }
}
} // namespace detail

// The file's blocks, or nothing when a block is not whole or its lengths disagree.
inline std::optional<PcapngFile> readPcapng(const std::string& b) {
    using detail::le16;
    using detail::le32;
    PcapngFile file;
    size_t at = 0;
    while (at < b.size()) {
        // A block needs at least its type, its leading length and its trailing length, which is 12
        // bytes.
        if (b.size() - at < 12) {
            return std::nullopt;
        }
        const uint32_t type = le32(b, at);
        const uint32_t length = le32(b, at + 4);
        // The length must be a multiple of four, must fit in what remains, and must equal the copy
        // stored in the block's last four bytes.
        if (length < 12 || length % 4 != 0 || length > b.size() - at ||
            le32(b, at + length - 4) != length) {
            return std::nullopt;
        }
        // end is where the trailing length starts, so options are never read from it.
        const size_t end = at + length - 4;
        if (type == 0x0A0D0D0A) {
            // Only the little-endian byte-order magic is accepted; a big-endian section reads as a
            // different value and fails.
            if (le32(b, at + 8) != 0x1A2B3C4D) {
                return std::nullopt;
            }
            ++file.sections;
            // Interface IDs count from zero within each section, so the previous section's
            // interfaces no longer apply.
            file.interfaces.clear();
        } else if (type == 1) {
            PcapngInterface interface;
            interface.linkType = le16(b, at + 8);
            // Options start after type, length, link type (2), reserved (2) and snap length (4),
            // which is offset 16.
            detail::readOptions(b, at + 16, end, [&](uint16_t code, const std::string& value) {
                if (code == 2) {
                    interface.name = value;
                } else if (code == 3) {
                    interface.description = value;
                } else if (code == 8 && value.size() == 8) {
                    interface.speed = le32(value, 0) | uint64_t{le32(value, 4)} << 32;
                } else if (code == 9 && value.size() == 1) {
                    interface.timeResolution = static_cast<uint8_t>(value[0]);
                }
            });
            file.interfaces.push_back(interface);
        } else if (type == 6) {
            PcapngPacket packet;
            packet.interfaceId = le32(b, at + 8);
            // A packet before any section header, or one naming an interface not yet described,
            // makes the whole file invalid.
            if (file.sections == 0 || packet.interfaceId >= file.interfaces.size()) {
                return std::nullopt;
            }
            packet.timestamp = uint64_t{le32(b, at + 12)} << 32 | le32(b, at + 16);
            const uint32_t captured = le32(b, at + 20);
            // The fixed part of the packet block is 28 bytes: type, length, interface, two
            // timestamp words, and captured and original lengths.
            if (at + 28 + captured > end) {
                return std::nullopt;
            }
            packet.data = b.substr(at + 28, captured);
            // Packet options follow the captured data padded to four bytes; for example, 5 bytes
            // of data put the options at offset 28 + 8.
            detail::readOptions(b, at + 28 + ((captured + 3u) & ~3u), end,
                                [&](uint16_t code, const std::string& value) {
                                    if (code == 2 && value.size() == 4) {
                                        packet.flags = le32(value, 0);
                                    } else if (code == 1) {
                                        packet.comment = value;
                                    }
                                });
            file.packets.push_back(packet);
        }
        // Blocks of any other type are skipped by their length.
        at += length;
    }
    return file;
}

} // namespace qcx::test
