/*
 * Writes trace records as the blocks of a pcapng section. begin writes the section header, one
 * interface for each of the two links (from the link views last seen), then the notes interface.
 * append then turns each record into a packet, a note, or a new interface for a link that opened.
 * interfaces_ maps each link to the interface its frames refer to, and nextInterface_ numbers
 * interfaces in the order they are written, so begin must run before append in each section.
 */
#include "files/trace_section.h"

#include "files/pcapng.h"

#include <cstring>

namespace qcx::files {

namespace {
// The interface name of each link, indexed by link number; only 0 and 1 exist.
constexpr std::string_view kLinkNames[] = {"usb", "ethernet"};
} // namespace

// The first 8 bytes are copied as the line speed in host byte order, and the rest become the text
// of where the link reaches. A record shorter than 8 bytes gives an empty view with speed 0.
TraceLinkView linkViewOf(std::span<const uint8_t> bytes) {
    TraceLinkView view;
    if (bytes.size() >= sizeof view.bitsPerSecond) {
        std::memcpy(&view.bitsPerSecond, bytes.data(), sizeof view.bitsPerSecond);
        bytes = bytes.subspan(sizeof view.bitsPerSecond);
        view.where.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return view;
}

void TraceSection::appendLinkInterface(std::string& out, uint8_t link) {
    const TraceLinkView& view = links_[link];
    pcapng::appendInterface(
        out, {pcapng::kLinkTypeFrames, kLinkNames[link], view.where, view.bitsPerSecond});
    // Numbers follow the order of the interface blocks, so this link's later frames refer to the
    // block just appended.
    interfaces_[link] = nextInterface_++;
}

void TraceSection::begin(std::string& out) {
    // Restarting at 0 gives links 0 and 1 the interfaces 0 and 1 again, matching kUsbInterface and
    // kEthernetInterface.
    nextInterface_ = 0;
    pcapng::appendSectionHeader(out, application_);
    appendLinkInterface(out, 0);
    appendLinkInterface(out, 1);
    pcapng::appendInterface(out,
                            {pcapng::kLinkTypeText, "events", "status and connection events", 0});
    // Counting the notes interface (number 2) keeps a link that opens again from reusing that
    // number: the first one gets 3.
    ++nextInterface_;
}

void TraceSection::appendNote(std::string& out, int64_t nanoseconds, std::string_view text) {
    pcapng::appendPacket(
        out, {kNotesInterface, nanoseconds, pcapng::Direction::Unknown,
              std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), text});
}

void TraceSection::append(std::string& out, const TraceRecordHeader& header,
                          std::span<const uint8_t> bytes) {
    // A link number outside links_ falls back to link 0, so the arrays are never indexed past
    // their end.
    const uint8_t link = header.link < links_.size() ? header.link : 0;
    switch (header.kind) {
    case TraceKind::Sent:
    case TraceKind::Received:
        pcapng::appendPacket(out, {interfaces_[link],
                                   header.nanoseconds,
                                   header.kind == TraceKind::Sent ? pcapng::Direction::Outbound
                                                                  : pcapng::Direction::Inbound,
                                   bytes,
                                   {}});
        break;
    case TraceKind::Note:
        appendNote(out, header.nanoseconds,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        break;
    case TraceKind::LinkOpened: {
        // The view is stored before the interface is appended, so the new block describes this
        // opening and a later begin sees the link as it last was.
        links_[link] = linkViewOf(bytes);
        appendLinkInterface(out, link);
        const TraceLinkView& view = links_[link];
        std::string text = std::string(kLinkNames[link]) + " opened: " + view.where;
        // A speed of 0, as from a record shorter than 8 bytes, is left out of the note.
        if (view.bitsPerSecond != 0) {
            text += " at " + std::to_string(view.bitsPerSecond) + " bit/s";
        }
        appendNote(out, header.nanoseconds, text);
        break;
    }
    }
}

} // namespace qcx::files
