// The trace: records kept in a ring of fixed size, and the recorder that writes them to a pcapng
// file (read back here by a reader of the test's own) and keeps the recent past in memory.
#include "files/pcapng.h"
#include "files/trace_recorder.h"
#include "files/trace_ring.h"
#include "support/pcapng_reader.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace qcx::files {
namespace {

using link::TraceDirection;
using link::TraceLink;
using test::readPcapng;
using test::TempFolder;

// A view of the string's bytes with no copy, so the string must outlive the span.
std::span<const uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string textOf(std::span<const uint8_t> b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Records of many sizes through a small ring: what it keeps is always the newest records that
// fit, oldest first and byte for byte, however the records wrap around the buffer's end.
TEST(TraceRing, KeepsTheNewestRecordsWholeAcrossTheWrap) {
    TraceRing ring(300);
    std::deque<std::string> expected;
    size_t used = 0;
    for (int i = 0; i < 200; ++i) {
        // Body lengths follow i * 7 % 61 and run from 0 to 60 characters, so records of many sizes
        // wrap at different offsets; for i = 9 the body is "jj".
        const std::string body(static_cast<size_t>(i * 7 % 61), static_cast<char>('a' + i % 26));
        const std::string record = std::to_string(i) + ":" + body;
        TraceRecordHeader header;
        header.nanoseconds = i;
        const std::string prefix = std::to_string(i) + ":";
        // Pushed as two parts, which the ring stores as one record, as forEach later shows.
        const std::span<const uint8_t> parts[] = {bytes(prefix), bytes(body)};
        ASSERT_TRUE(ring.push(header, parts, true));
        expected.push_back(record);
        // Each record costs its header plus its payload bytes. Dropping the oldest until the total
        // is at most 300 models eviction, and the ring's usedBytes must match this model after
        // every push.
        used += sizeof header + record.size();
        while (used > 300) {
            used -= sizeof header + expected.front().size();
            expected.pop_front();
        }
        ASSERT_EQ(ring.usedBytes(), used);
    }
    std::vector<std::string> kept;
    // forEach visits records from oldest to newest.
    ring.forEach(
        [&](const TraceRecordHeader&, std::span<const uint8_t> b) { kept.push_back(textOf(b)); });
    EXPECT_EQ(kept, std::vector<std::string>(expected.begin(), expected.end()));
}

TEST(TraceRing, WithoutEvictionAFullRingRefusesAndPopsInOrder) {
    TraceRing ring(100);
    const std::string body(30, 'x');
    const std::span<const uint8_t> parts[] = {bytes(body)};
    // Each record takes a 16-byte header and 30 bytes of body, 46 in all. With eviction off, a
    // push that does not fit is refused instead of dropping old records.
    EXPECT_TRUE(ring.push({}, parts, false));
    EXPECT_TRUE(ring.push({}, parts, false));
    EXPECT_FALSE(ring.push({}, parts, false)); // 3 x 46 bytes do not fit in 100
    const std::string huge(200, 'y');
    const std::span<const uint8_t> hugeParts[] = {bytes(huge)};
    EXPECT_FALSE(ring.push({}, hugeParts, true)); // larger than the ring: never kept
    // The refused pushes leave the two records that were already there.
    EXPECT_EQ(ring.records(), 2u);

    TraceRecordHeader header;
    std::vector<uint8_t> out;
    // Popping the oldest frees 46 bytes, so a third record fits again.
    EXPECT_TRUE(ring.pop(header, out));
    EXPECT_TRUE(ring.push({}, parts, false)); // room again, across the end of the buffer
    EXPECT_TRUE(ring.pop(header, out));
    EXPECT_TRUE(ring.pop(header, out));
    // The last pop yields the record that was pushed across the wrap, with its body intact.
    EXPECT_EQ(std::string(out.begin(), out.end()), body);
    EXPECT_FALSE(ring.pop(header, out));
    EXPECT_EQ(ring.usedBytes(), 0u);
}

// Only path and application are set; every other setting keeps its default.
TraceSettings settingsFor(const std::string& path) {
    TraceSettings settings;
    settings.path = path;
    settings.application = "test";
    return settings;
}

TEST(TraceRecorder, WritesFramesOfBothLinksWithDirectionTimeAndTheirInterfaces) {
    TempFolder folder;
    const std::string path = folder.file("t.pcapng");
    {
        TraceRecorder recorder(settingsFor(path));
        // start returns no error when the file can be written.
        ASSERT_EQ(recorder.start(), std::nullopt);
        // Each linkOpened adds an interface block and a note. Reopening the same link at a new
        // speed adds another interface.
        recorder.linkOpened(TraceLink::Usb, "bridge A1", 57600);
        recorder.frame(TraceLink::Usb, TraceDirection::Sent, bytes("%0000A1?IF1234"));
        recorder.note("Connected");
        recorder.note("Connected"); // shown again: recorded once
        recorder.linkOpened(TraceLink::Usb, "bridge A1", 1000000);
        recorder.frame(TraceLink::Usb, TraceDirection::Received, bytes("!0000A1QCXABCD"));
        // A speed of 0 leaves the "at ... bit/s" part out of the note.
        recorder.linkOpened(TraceLink::Ethernet, "192.0.2.7", 0);
        recorder.frame(TraceLink::Ethernet, TraceDirection::Sent, bytes("%0000A2?VI1234"));
    }
    const auto file = readPcapng(TempFolder::read(path));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->sections, 1u);
    // usb, ethernet, events, then one per opening.
    ASSERT_EQ(file->interfaces.size(), 6u);
    EXPECT_EQ(file->interfaces[0].name, "usb");
    EXPECT_EQ(file->interfaces[1].name, "ethernet");
    EXPECT_EQ(file->interfaces[2].linkType, pcapng::kLinkTypeText);
    for (size_t i : {0u, 1u, 3u, 4u, 5u}) {
        EXPECT_EQ(file->interfaces[i].linkType, pcapng::kLinkTypeFrames);
        // In pcapng, a time resolution of 9 means nanoseconds.
        EXPECT_EQ(file->interfaces[i].timeResolution, 9);
    }
    EXPECT_EQ(file->interfaces[3].description, "bridge A1");
    EXPECT_EQ(file->interfaces[3].speed, 57600u);
    EXPECT_EQ(file->interfaces[4].speed, 1000000u);
    EXPECT_EQ(file->interfaces[5].description, "192.0.2.7");

    struct Seen {
        uint32_t interfaceId;
        uint32_t flags;
        std::string data;
    };
    std::vector<Seen> frames;
    std::vector<std::string> notes;
    uint64_t last = 0;
    for (const auto& p : file->packets) {
        // Frames and notes share one clock and are written in the order they were recorded.
        EXPECT_GE(p.timestamp, last);
        last = p.timestamp;
        if (p.interfaceId == kNotesInterface) {
            // Each note carries its text both as packet data and as comment.
            EXPECT_EQ(p.comment, p.data);
            notes.push_back(p.data);
        } else {
            frames.push_back({p.interfaceId, p.flags, p.data});
        }
    }
    ASSERT_EQ(frames.size(), 3u);
    // Each frame goes to the interface of the latest opening of its link. The received usb frame
    // therefore goes to 4, the reopening at 1000000 bit/s.
    EXPECT_EQ(frames[0].interfaceId, 3u);
    // These are the pcapng direction flags: 2 is outbound for Sent, and 1 is inbound for Received.
    EXPECT_EQ(frames[0].flags, 2u);
    // The recorder adds a carriage return to each frame's data.
    EXPECT_EQ(frames[0].data, "%0000A1?IF1234\r");
    EXPECT_EQ(frames[1].interfaceId, 4u);
    EXPECT_EQ(frames[1].flags, 1u);
    EXPECT_EQ(frames[2].interfaceId, 5u);
    // The second "Connected" leaves no note, and each opening leaves a note naming the link, the
    // description and, when not 0, the speed.
    EXPECT_EQ(notes, (std::vector<std::string>{"usb opened: bridge A1 at 57600 bit/s", "Connected",
                                               "usb opened: bridge A1 at 1000000 bit/s",
                                               "ethernet opened: 192.0.2.7"}));
    // A nanosecond clock of this century.
    EXPECT_GT(last, 1'500'000'000ull * 1'000'000'000ull);
}

TEST(TraceRecorder, AFileThatCannotBeWrittenIsRefusedAtStart) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("sub"));
    // One path lies inside a folder that does not exist; the other is a folder itself. Both must
    // be refused by start.
    for (const std::string& path : {folder.file("missing/t.pcapng"), folder.file("sub")}) {
        TraceRecorder recorder(settingsFor(path));
        const auto error = recorder.start();
        ASSERT_TRUE(error) << path;
        EXPECT_NE(error->find("cannot write the trace file " + path), std::string::npos);
        // Recording goes on into memory.
        recorder.frame(TraceLink::Usb, TraceDirection::Sent, bytes("%0000A1?IF1234"));
        // recentCapture writes the memory ring out as a pcapng capture, so the frame is found
        // there even though the file could not be written.
        EXPECT_EQ(readPcapng(recorder.recentCapture())->packets.size(), 1u);
    }
}

// A bound that every few frames is reached: the newest file and the one before it stay, each
// a capture of its own within the bound, together the newest frames without a gap.
TEST(TraceRecorder, RotatesIntoTwoFilesWithinTheBound) {
    TempFolder folder;
    const std::string path = folder.file("t.pcapng");
    TraceSettings settings = settingsFor(path);
    // A bound of 2000 bytes per file, reached every few of the 200 frames.
    settings.rotateBytes = 2000;
    {
        TraceRecorder recorder(settings);
        ASSERT_EQ(recorder.start(), std::nullopt);
        for (int i = 0; i < 200; ++i) {
            // Payloads such as "%001000?IF" are numbered 1000 to 1199, so each frame can be
            // identified when read back.
            recorder.frame(TraceLink::Ethernet, TraceDirection::Sent,
                           bytes("%00" + std::to_string(1000 + i) + "?IF"));
        }
    }
    // The older file takes ".1" before the extension.
    EXPECT_EQ(olderTracePath(path), folder.file("t.1.pcapng"));
    // Only two files remain: rotation keeps the newest and the one before it, and nothing older.
    EXPECT_EQ(folder.entryCount(), 2u);
    std::vector<int> numbers;
    for (const std::string& file : {olderTracePath(path), path}) {
        const std::string content = TempFolder::read(file);
        EXPECT_LE(content.size(), 2000u);
        const auto capture = readPcapng(content);
        ASSERT_TRUE(capture) << file;
        for (const auto& p : capture->packets) {
            if (p.interfaceId != kNotesInterface) {
                // Characters 3 to 6 hold the number; subtracting 1000 gives back i.
                numbers.push_back(std::stoi(p.data.substr(3, 4)) - 1000);
            }
        }
    }
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), 199);
    for (size_t i = 1; i < numbers.size(); ++i) {
        // The numbers run without a gap from the older file into the newest and end at 199.
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
    }
    const auto newest = readPcapng(TempFolder::read(path));
    // The newest file opens with a note naming the older file by its file name alone, not its full
    // path.
    EXPECT_EQ(newest->packets.front().comment, "the trace goes on from t.1.pcapng");
}

TEST(TraceRecorder, AFullQueueDropsAndTheFileSaysHowMany) {
    TempFolder folder;
    const std::string path = folder.file("t.pcapng");
    TraceSettings settings = settingsFor(path);
    settings.queueBytes = 8; // no record fits
    {
        TraceRecorder recorder(settings);
        ASSERT_EQ(recorder.start(), std::nullopt);
        for (int i = 0; i < 5; ++i) {
            recorder.frame(TraceLink::Usb, TraceDirection::Sent, bytes("%0000A1?IF1234"));
        }
        // All five frames are counted as dropped from the queue to the file.
        EXPECT_EQ(recorder.droppedRecords(), 5u);
        // The ring in memory still has them all.
        EXPECT_EQ(readPcapng(recorder.recentCapture())->packets.size(), 5u);
    }
    const auto file = readPcapng(TempFolder::read(path));
    ASSERT_TRUE(file);
    // One note, or more when the writer woke between the drops: together they count them all.
    int noted = 0;
    for (const auto& p : file->packets) {
        EXPECT_EQ(p.interfaceId, kNotesInterface);
        const std::string rest = " records were not traced: the queue to the trace file was full";
        // The comment is the count, a space and a fixed text; stoi below reads the leading count.
        ASSERT_EQ(p.comment.substr(p.comment.find(' ')), rest);
        noted += std::stoi(p.comment);
    }
    EXPECT_EQ(noted, 5);
}

TEST(TraceRecorder, TheRecentPastIsTheNewestFramesThatFitTheRing) {
    // No path is set and start is never called, so the recorder keeps frames in memory only.
    TraceSettings settings;
    settings.ringBytes = 1000;
    TraceRecorder recorder(settings);
    recorder.linkOpened(TraceLink::Ethernet, "192.0.2.7", 0);
    for (int i = 0; i < 100; ++i) {
        // Each payload, such as "!001000OK" plus the added carriage return, is 10 bytes.
        recorder.frame(TraceLink::Ethernet, TraceDirection::Received,
                       bytes("!00" + std::to_string(1000 + i) + "OK"));
    }
    const auto capture = readPcapng(recorder.recentCapture());
    ASSERT_TRUE(capture);
    // Each record takes 16 + 10 bytes: the newest 38 fit.
    ASSERT_EQ(capture->packets.size(), 38u);
    // The newest frame, number 1099, is the last one kept.
    EXPECT_EQ(capture->packets.back().data, "!001099OK\r");
    // The recent capture keeps the interface description given by linkOpened.
    EXPECT_EQ(capture->interfaces[kEthernetInterface].description, "192.0.2.7");

    TraceSettings none;
    // A ring of 0 bytes keeps nothing, yet recentCapture still gives a readable capture with no
    // packets.
    none.ringBytes = 0;
    TraceRecorder without(none);
    without.frame(TraceLink::Usb, TraceDirection::Sent, bytes("%0000A1?IF1234"));
    EXPECT_TRUE(readPcapng(without.recentCapture())->packets.empty());
}

TEST(Pcapng, WholeBlocksAreWhatAReaderCanWalk) {
    std::string out;
    // A section header, one interface and one packet of 11 bytes, a length that needs padding up
    // to the 4-byte boundary that pcapng blocks use.
    pcapng::appendSectionHeader(out, "app");
    pcapng::appendInterface(out, {pcapng::kLinkTypeFrames, "usb", "a port", 9600});
    const std::string data = "!0001ABCDE\r";
    pcapng::appendPacket(out, {0, 5, pcapng::Direction::Inbound, bytes(data), "odd length"});
    const auto whole = std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size());
    EXPECT_TRUE(pcapng::wholeBlocks(whole));
    EXPECT_TRUE(readPcapng(out));
    // Cutting 1 byte, the last 4 bytes (the closing length of the last block), or all but the
    // first 4 bytes leaves an incomplete block. Both the check and the reader refuse it.
    for (size_t cut : {size_t{1}, size_t{4}, out.size() - 4}) {
        EXPECT_FALSE(pcapng::wholeBlocks(whole.first(out.size() - cut))) << cut;
        EXPECT_FALSE(readPcapng(out.substr(0, out.size() - cut))) << cut;
    }
}

} // namespace
} // namespace qcx::files
