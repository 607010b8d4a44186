#pragma once

#include "files/trace_ring.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qcx::files {

// Where a link reaches its device, as the latest record of its opening said.
struct TraceLinkView {
    std::string where;
    uint64_t bitsPerSecond = 0;
};

// Interface numbers of a section as it begins: one per link, then the notes.
inline constexpr uint32_t kUsbInterface = 0;
inline constexpr uint32_t kEthernetInterface = 1;
inline constexpr uint32_t kNotesInterface = 2;

// Turns trace records into the blocks of one pcapng section: the section header, an interface
// per link and one for the notes (text lines), then a block per record. A link that opens again
// gets an interface of its own that describes it, for the frames that follow.
class TraceSection {
public:
    explicit TraceSection(std::string application) : application_(std::move(application)) {}

    // Starts a section (again), describing each link as it was last seen.
    void begin(std::string& out);
    void append(std::string& out, const TraceRecordHeader& header, std::span<const uint8_t> bytes);
    // A note as its own record would give it.
    void appendNote(std::string& out, int64_t nanoseconds, std::string_view text);

    const std::array<TraceLinkView, 2>& links() const { return links_; }
    void setLinks(const std::array<TraceLinkView, 2>& links) { links_ = links; }

private:
    void appendLinkInterface(std::string& out, uint8_t link);

    std::string application_;
    std::array<TraceLinkView, 2> links_;
    std::array<uint32_t, 2> interfaces_{kUsbInterface, kEthernetInterface};
    uint32_t nextInterface_ = 0;
};

// Reads a record of a link's opening.
TraceLinkView linkViewOf(std::span<const uint8_t> bytes);

} // namespace qcx::files
