// The simulated serial wire: ten bit times per byte at the sender's speed, bursts in order,
// garbage for a receiver at another speed.
#include "simulator/sim_serial_wire.h"

#include <gtest/gtest.h>

namespace qcx::sim {
namespace {

using namespace std::chrono_literals;
using TimePoint = SimSerialWire::TimePoint;

// A fixed start time; every expected arrival below is an offset from it.
const TimePoint t0{std::chrono::seconds(100)};

TEST(SimSerialWire, BytesArriveAfterTenBitTimesEach) {
    SimSerialWire wire;
    // At 10 bits per byte, one byte at 57600 baud takes 10/57600 s = 173.6 us, and 15 bytes take
    // 2604.2 us.
    wire.send("%000002?VI66AD\r", 57600, t0); // 15 bytes: 2.604 ms
    std::string out;
    // receive returns how many bytes it delivered: none before the first byte is complete.
    EXPECT_EQ(wire.receive(t0 + 173us, 57600, out), 0u);
    EXPECT_EQ(out, "") << "the first byte is not complete before 173.6 us";
    wire.receive(t0 + 174us, 57600, out);
    EXPECT_EQ(out, "%");
    // At 2603 us, 14 bytes have ended (14 × 173.6 = 2430.6 us), while the CR ends at 2604.2 us.
    wire.receive(t0 + 2603us, 57600, out);
    EXPECT_EQ(out, "%000002?VI66AD") << "the last byte is still on its way";
    // The argument caps how many bytes the next chunk may hold. Here the 64-byte chunk ends with
    // the single remaining byte.
    EXPECT_EQ(wire.nextArrival(64), t0 + serialWireTime(15, 57600));
    wire.receive(t0 + 2605us, 57600, out);
    EXPECT_EQ(out, "%000002?VI66AD\r");
    EXPECT_EQ(wire.size(), 0u);
    EXPECT_FALSE(wire.nextArrival(64));

    // 20 bytes are 200 bits, or 200 us at 1 Mbaud; 5760 bytes are 57600 bits, or 1 s at 57600
    // baud.
    EXPECT_EQ(serialWireTime(20, 1'000'000), 200us);
    EXPECT_EQ(serialWireTime(5760, 57600), 1s);
}

TEST(SimSerialWire, BurstsQueueBehindEachOtherAndKeepTheirSpeed) {
    SimSerialWire wire;
    wire.send("AB", 1'000'000, t0);      // arrives 10 us and 20 us after t0
    wire.send("CD", 100'000, t0);        // starts when AB has left: 120 us, 220 us
    wire.send("E", 1'000'000, t0 + 1ms); // starts late: 1010 us
    // CD is queued right behind AB, but a chunk still stops at the end of its own burst, so up to
    // 64 bytes end at 20 us.
    EXPECT_EQ(wire.nextArrival(64), t0 + 20us) << "a chunk ends with its burst";
    EXPECT_EQ(wire.nextArrival(1), t0 + 10us);
    std::string out;
    // At 119 us only AB has fully arrived; C ends at 120 us.
    wire.receive(t0 + 119us, 1'000'000, out);
    EXPECT_EQ(out, "AB");
    EXPECT_EQ(wire.nextArrival(64), t0 + 220us);
    out.clear();
    wire.receive(t0 + 1009us, 100'000, out);
    EXPECT_EQ(out, "CD");
    out.clear();
    wire.receive(t0 + 1010us, 1'000'000, out);
    EXPECT_EQ(out, "E");
}

TEST(SimSerialWire, ReceiverAtAnotherSpeedReadsNoFrameCharacters) {
    SimSerialWire wire;
    const std::string frame = "!00000200730001BA4E\r%#";
    wire.send(frame, 57600, t0);
    std::string out;
    // The return value counts the garbage characters as well: one per byte sent.
    EXPECT_EQ(wire.receive(t0 + 1s, 1'000'000, out), frame.size());
    ASSERT_EQ(out.size(), frame.size()) << "one character read per character sent";
    for (char c : out) {
        EXPECT_NE(c & 0x80, 0) << "garbage never reads as a frame character";
    }
    EXPECT_NE(out, frame);
}

// A year-long gap before reading must still deliver all 1000 bytes at once.
TEST(SimSerialWire, LongPauseBeforeReceivingTakesEverything) {
    SimSerialWire wire;
    wire.send(std::string(1000, 'x'), 4'000'000, t0);
    std::string out;
    wire.receive(t0 + std::chrono::hours(24 * 365), 4'000'000, out);
    EXPECT_EQ(out.size(), 1000u);
}

} // namespace
} // namespace qcx::sim
