#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qcx::files {

// One file of an archive.
struct ArchiveEntry {
    std::string name; // a relative path of at most 99 characters
    std::string content;
};

// The entries as a POSIX (ustar) tar archive in gzip form, every file with mode 0644 and the
// time `mtime`. The deflate data is stored, not compressed: any gzip reader takes it, and the
// program needs no compression library.
std::string tarGz(std::span<const ArchiveEntry> entries, int64_t mtime);

// CRC-32 (ISO-HDLC), as gzip checks its content with.
uint32_t crc32(std::string_view data);

} // namespace qcx::files
