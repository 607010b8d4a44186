/*
 * Builds a .tar.gz in memory. tar lays out each entry as a 512-byte ustar header, its content and
 * zero padding, then ends with two zero blocks. tarGz wraps that in a gzip member whose deflate
 * stream is cut into stored blocks, then adds the CRC-32 and length of the tar. Example: one
 * 700-byte entry makes 512 + 700 + 324 + 1024 = 2560 tar bytes, which is one stored block.
 */
#include "files/tar_gz.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace qcx::files {

namespace {

constexpr size_t kBlock = 512;
// The largest stored block, since its length field has 16 bits.
constexpr size_t kStoredBlock = 65535;

// Built at compile time, bit by bit with the lowest bit first, for the byte-at-a-time crc32 below.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}();

// `width` - 1 octal digits, leading zeros, and a NUL (a value too large keeps its low digits).
void octal(char* field, size_t width, uint64_t value) {
    field[width - 1] = '\0';
    for (size_t i = width - 1; i > 0; --i) {
        field[i - 1] = static_cast<char>('0' + (value & 7));
        value >>= 3;
    }
}

// Little-endian, as gzip stores its numbers.
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

std::string tar(std::span<const ArchiveEntry> entries, int64_t mtime) {
    std::string out;
    for (const ArchiveEntry& entry : entries) {
        std::array<char, kBlock> header{};
        // The name field is 100 bytes. At most 99 are copied, so a NUL always ends it.
        std::memcpy(header.data(), entry.name.data(), std::min<size_t>(entry.name.size(), 99));
        octal(header.data() + 100, 8, 0644);
        octal(header.data() + 108, 8, 0);
        octal(header.data() + 116, 8, 0);
        octal(header.data() + 124, 12, entry.content.size());
        octal(header.data() + 136, 12, static_cast<uint64_t>(std::max<int64_t>(mtime, 0)));
        header[156] = '0';
        std::memcpy(header.data() + 257, "ustar", 6);
        std::memcpy(header.data() + 263, "00", 2);
        // The checksum is summed with its own field taken as eight spaces. It is then written as
        // six octal digits, a NUL and a space.
        std::memset(header.data() + 148, ' ', 8);
        unsigned sum = 0;
        for (char c : header) {
            sum += static_cast<unsigned char>(c);
        }
        octal(header.data() + 148, 7, sum);
        header[155] = ' ';
        out.append(header.data(), header.size());
        out.append(entry.content);
        // Pads to a whole block: 700 bytes get 324 zeros, and 1024 bytes get none because of the
        // outer modulo.
        out.append((kBlock - entry.content.size() % kBlock) % kBlock, '\0');
    }
    out.append(2 * kBlock, '\0');
    return out;
}

} // namespace

uint32_t crc32(std::string_view data) {
    uint32_t c = 0xFFFFFFFFU;
    for (char ch : data) {
        c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFU;
}

std::string tarGz(std::span<const ArchiveEntry> entries, int64_t mtime) {
    const std::string plain = tar(entries, mtime);
    // Magic bytes, deflate as the method, and no flags.
    std::string out = {'\x1f', '\x8b', 8, 0};
    put32(out, static_cast<uint32_t>(std::max<int64_t>(mtime, 0)));
    out.push_back(0);
    out.push_back(3); // written on a Unix system
    // The tar always has at least its two end blocks, so the loop always runs and its last block
    // carries the final flag.
    for (size_t at = 0; at < plain.size(); at += kStoredBlock) {
        const size_t n = std::min(kStoredBlock, plain.size() - at);
        // Each stored block is a header byte, then its length and that length's complement, both
        // little-endian.
        out.push_back(at + n == plain.size() ? 1 : 0); // the last block, stored
        const auto length = static_cast<uint16_t>(n);
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(plain, at, n);
    }
    put32(out, crc32(plain));
    // gzip keeps the size modulo 2^32.
    put32(out, static_cast<uint32_t>(plain.size()));
    return out;
}

} // namespace qcx::files
