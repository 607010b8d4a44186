/*
 * Drives the request and answer transactions over two scripted channels, one for USB and one for
 * Ethernet, and checks what each entry point sends, how it reads answers and what it reports to
 * the recording host. Both channels feed one receive state and one manual clock. Each test scripts
 * the device through a channel's respond callback, which turns every sent frame into timed
 * answers. The transaction polls the channel and leaves the matching answer in the receive state.
 * The fixture opens the link on USB to address 3 and starts the sequence counter at 100, so the
 * first transaction sends 101; a test picks Ethernet by setting ConETH.
 */
#include "link/transactions.h"

#include "support/recording_link_host.h"
#include "unit/link/scripted_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::link {
namespace {

using qcx::testing::ackAnswer;
using qcx::testing::dataAnswer;
using qcx::testing::ScriptedChannel;
using qcx::testing::SentFrame;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Answers = std::vector<ScriptedChannel::Answer>;

// Views a string literal as the byte pointer the entry points take; each call passes the length
// separately, so the terminating NUL is never sent.
const uint8_t* asBytes(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// Transactions on both scripted channels, the link open on USB to device address 3.
class TransactionsTest : public ::testing::Test {
protected:
    // Without FTDI_Connected every entry point fails at once. ServiceSWAddress 3 is where
    // non-broadcast requests go, whatever address the test passes.
    TransactionsTest() {
        state.FTDI_Connected = true;
        state.ServiceSWAddress = 3;
        // Starting at 100 makes the first transaction use 101, so a second increment shows up as
        // 102.
        tx.communicationSequenceNumber = 100;
    }

    // The device answers every request with `payload`.
    void answerWith(ScriptedChannel& channel, std::string payload) {
        // The lambda holds its own copy of payload, so the answer outlives this call. Each answer
        // echoes the request's address and sequence number, so it always matches.
        channel.respond = [payload](const SentFrame& s) {
            return Answers{{dataAnswer(s.adress, s.sequence, payload)}};
        };
    }
    // Answers with an acknowledge that carries the request's CRC, which is what a set checks; a
    // query ignores it.
    void acknowledge(ScriptedChannel& channel) {
        channel.respond = [](const SentFrame& s) {
            return Answers{{ackAnswer(s.adress, s.sequence, s.crc)}};
        };
    }

    // Only the sleep callback and the channels' waits advance this clock, so elapsed milliseconds
    // can be read back without real waiting.
    platform::ManualClock clock;
    ConnectionState state;
    ReceiveState rx;
    // Both channels write into the same rx; the last argument marks the Ethernet one.
    ScriptedChannel usb{rx, clock, false};
    ScriptedChannel eth{rx, clock, true};
    test::RecordingLinkHost host;
    // The sleep function given to Transactions only advances the manual clock.
    Transactions tx{state, rx, usb, eth, host, [this](int64_t ms) { clock.sleepMs(ms); }};
};

// With the link closed, every query returns true and every set returns 1, whatever the address,
// link or payload. Nothing is sent, no sequence number is used and nothing is logged.
TEST_F(TransactionsTest, EveryEntryPointIsGatedByTheOpenLink) {
    state.FTDI_Connected = false;
    const uint8_t* p = asBytes("?DS");
    EXPECT_TRUE(tx.BL_Query(0, 3, p));
    EXPECT_TRUE(tx.ZR_Query(0, 3, p));
    EXPECT_EQ(tx.ZR_Set(0, 3, p), 1);
    EXPECT_TRUE(tx.Service_Query(0, 3, p));
    EXPECT_EQ(tx.Service_Set(0, 3, p), 1);
    EXPECT_EQ(tx.Service_Set(255, 3, p), 1);
    EXPECT_TRUE(tx.Control_Query(0, 3, p));
    EXPECT_EQ(tx.Control_Set(0, 3, p), 1);
    state.ConETH = true;
    EXPECT_TRUE(tx.Service_Query(0, 3, p));
    EXPECT_EQ(tx.Service_Set(0, 3, p), 1);
    EXPECT_THAT(usb.sent, IsEmpty());
    EXPECT_THAT(eth.sent, IsEmpty());
    // An unchanged 100 shows the gate comes before a sequence number is taken.
    EXPECT_EQ(tx.communicationSequenceNumber, 100);
    EXPECT_THAT(host.debug, IsEmpty());
}

TEST_F(TransactionsTest, QueryGoesToTheConfiguredAddressAndLeavesTheAnswerInTheReceiveState) {
    answerWith(usb, "0000002A");
    EXPECT_FALSE(tx.Service_Query(7, 3, asBytes("?PR")));
    ASSERT_EQ(usb.sent.size(), 1u);
    // "%" is the request type, "03" the configured address rather than 7, and "0065" is 101 in
    // hex.
    EXPECT_EQ(usb.sent[0].frame.substr(0, 7), "%030065");
    EXPECT_EQ(usb.sent[0].payload, "?PR");
    EXPECT_STREQ(rx.USB_FrameData, "0000002A");
    EXPECT_FALSE(rx.USB_FrameReceived) << "the transaction consumes the answer";
    EXPECT_THAT(host.debug, IsEmpty());
}

TEST_F(TransactionsTest, SetAddressRulesOnlyBroadcastPassesThrough) {
    acknowledge(usb);
    // Address 7 is replaced by the configured 3; only 255 passes through, as the broadcast
    // address.
    EXPECT_EQ(tx.Service_Set(7, 2, asBytes("RS")), 0);
    EXPECT_EQ(tx.Service_Set(255, 2, asBytes("RS")), 0);
    ASSERT_EQ(usb.sent.size(), 2u);
    EXPECT_EQ(usb.sent[0].adress, 3);
    EXPECT_EQ(usb.sent[1].adress, 255);
}

TEST_F(TransactionsTest, UsbAnswerInTheSecondAttemptIsAcceptedUnderTheSameSequenceNumber) {
    int requests = 0;
    // The first answer comes 350 ms after the request, past the 300 ms attempt, so it arrives
    // during the retry. Both frames carry 101 and are identical, so the late answer still matches.
    usb.respond = [&](const SentFrame& s) {
        // The device answers the first request too late, within the second attempt.
        return ++requests == 1 ? Answers{{dataAnswer(s.adress, s.sequence, "42"), 350}} : Answers{};
    };
    EXPECT_FALSE(tx.Service_Query(0, 3, asBytes("?DS")));
    ASSERT_EQ(usb.sent.size(), 2u);
    EXPECT_EQ(usb.sent[0].sequence, 101);
    EXPECT_EQ(usb.sent[1].sequence, 101);
    EXPECT_EQ(usb.sent[1].frame, usb.sent[0].frame);
    // Timeout class 0 gives 300 polls of 1 ms, so the retry leaves at 300 ms.
    EXPECT_EQ(usb.sent[1].sentAt, 300) << "an attempt is FTDI_QueryTimeout polls of 1 ms";
    EXPECT_THAT(host.debug, ElementsAre("Query Timeout!"));
    EXPECT_STREQ(rx.USB_FrameData, "42");
}

// Three attempts of 300 one-millisecond polls give 900 ms and 900 receive calls, with one timeout
// line per attempt.
TEST_F(TransactionsTest, UsbSilentDeviceUsesEveryAttempt) {
    EXPECT_TRUE(tx.Service_Query(0, 3, asBytes("?DS")));
    EXPECT_EQ(usb.sent.size(), 3u);
    EXPECT_EQ(clock.steadyMs(), 900);
    EXPECT_EQ(usb.receiveCalls, 900);
    EXPECT_THAT(host.debug, ElementsAre("Query Timeout!", "Query Timeout!", "Query Timeout!"));

    host.debug.clear();
    // The set takes the next number, 102, and keeps it for all three of its attempts.
    EXPECT_EQ(tx.Service_Set(0, 2, asBytes("RS")), 1);
    EXPECT_EQ(usb.sent.size(), 6u);
    EXPECT_EQ(usb.sent[3].sequence, 102);
    EXPECT_EQ(usb.sent[5].sequence, 102);
    EXPECT_THAT(host.debug, ElementsAre("Set Timeout!", "Set Timeout!", "Set Timeout!"));
}

TEST_F(TransactionsTest, UsbResetPendingEndsAfterTheFirstTimedOutAttempt) {
    // With a reset pending on USB, the first timed-out attempt ends the transaction instead of
    // retrying. Each call sends one frame and logs the exit after its timeout.
    state.SeSoTCP_ResetIsPending = true;
    EXPECT_TRUE(tx.Service_Query(0, 3, asBytes("?IF")));
    EXPECT_EQ(tx.Service_Set(0, 2, asBytes("RS")), 1);
    EXPECT_EQ(usb.sent.size(), 2u);
    EXPECT_THAT(host.debug, ElementsAre("Query Timeout!", "Reset Requested exit!", "Set Timeout!",
                                        "Reset Requested exit!"));
}

TEST_F(TransactionsTest, UsbQueryIgnoresForeignAnswersAndTakesTheMatchingOne) {
    usb.respond = [](const SentFrame& s) {
        // The answers arrive in order. The wrong sequence and the wrong address are logged and
        // skipped. The acknowledge is passed over without a log line. Polling goes on until MINE.
        return Answers{{dataAnswer(s.adress, static_cast<uint16_t>(s.sequence - 1), "OLD")},
                       {dataAnswer(9, s.sequence, "OTHER")},
                       {ackAnswer(s.adress, s.sequence, s.crc)},
                       {dataAnswer(s.adress, s.sequence, "MINE")}};
    };
    EXPECT_FALSE(tx.Service_Query(0, 3, asBytes("?DS")));
    EXPECT_STREQ(rx.USB_FrameData, "MINE");
    EXPECT_THAT(host.debug, ElementsAre("Wrong Sequence Nr", "Wrong Address Nr"));
    EXPECT_TRUE(rx.USB_AckReceived) << "a query leaves acknowledges alone";
}

TEST_F(TransactionsTest, UsbSetChecksAcknowledgesAgainstTheRequest) {
    usb.respond = [](const SentFrame& s) {
        // Each bad acknowledge logs its own reason: foreign address, next sequence, CRC with its
        // low bit flipped. Polling goes on after each. A data answer during a set is skipped
        // silently, and the last acknowledge succeeds within the first attempt.
        return Answers{{ackAnswer(9, s.sequence, s.crc)},
                       {ackAnswer(s.adress, static_cast<uint16_t>(s.sequence + 1), s.crc)},
                       {ackAnswer(s.adress, s.sequence, static_cast<uint16_t>(s.crc ^ 1))},
                       {dataAnswer(s.adress, s.sequence, "00")}, // not an error: ignored
                       {ackAnswer(s.adress, s.sequence, s.crc)}};
    };
    EXPECT_EQ(tx.Service_Set(0, 2, asBytes("RS")), 0);
    EXPECT_EQ(usb.sent.size(), 1u);
    EXPECT_THAT(host.debug, ElementsAre("Wrong Address", "Wrong Sequence Nr", "Wrong CRC"));
}

TEST_F(TransactionsTest, ErrorAnswerFailsQueryAndSetOnBothLinks) {
    // An answer starting with "+" is an error. The digits after the plus give the logged code, so
    // "05" logs 5. The query returns true, the set returns 2 rather than the timeout's 1, and
    // nothing is resent, on either link.
    for (bool ethernet : {false, true}) {
        state.ConETH = ethernet;
        ScriptedChannel& channel = ethernet ? eth : usb;
        answerWith(channel, "+05 trailing text");
        host.debug.clear();
        EXPECT_TRUE(tx.Service_Query(0, 3, asBytes("?DS"))) << ethernet;
        EXPECT_EQ(tx.Service_Set(0, 2, asBytes("RS")), 2) << ethernet;
        EXPECT_THAT(host.debug, ElementsAre("Error Code: 5", "Error Code: 5")) << ethernet;
        EXPECT_EQ(channel.sent.size(), 2u) << "an error answer is not retried";
    }
}

TEST_F(TransactionsTest, ErrorAnswerWithoutItsDigitsReadsOnlyWhatArrived) {
    // The first answer leaves "5E" behind the "+" in the frame buffer. The bare "+" that follows
    // must log code 0, so the code is read only from the bytes of the current answer.
    answerWith(usb, "+5E"); // fills the stale bytes after a shorter answer
    tx.Service_Query(0, 3, asBytes("?DS"));
    answerWith(usb, "+");
    EXPECT_TRUE(tx.Service_Query(0, 3, asBytes("?DS")));
    EXPECT_EQ(host.debug.back(), "Error Code: 0");
}

TEST_F(TransactionsTest, UsbBroadcastSetWaitsForTheBusAndReadsNothing) {
    acknowledge(usb);
    // A USB broadcast reads no answer: it waits 60 ms here, polls zero times and returns 0 without
    // an acknowledge.
    EXPECT_EQ(tx.Service_Set(255, 10, asBytes("CS000F4240")), 0);
    EXPECT_EQ(clock.steadyMs(), 60);
    EXPECT_EQ(usb.receiveCalls, 0);
    EXPECT_EQ(usb.sent.size(), 1u);
    EXPECT_THAT(host.debug, IsEmpty());
}

TEST_F(TransactionsTest, EthernetMakesOneAttemptWithTheReceiveTimeoutSetFirst) {
    state.ConETH = true;
    // Class 2 first sets the Ethernet receive timeout to 32000 ms, logged before the send. With no
    // answer, the broadcast fails with 1 after its one attempt, unlike on USB.
    tx.CommSetTimeout(2);
    EXPECT_EQ(tx.Service_Set(255, 10, asBytes("CS000F4240")), 1);
    EXPECT_EQ(clock.steadyMs(), 32000);
    EXPECT_THAT(eth.calls, ElementsAre("timeout 32000", "send"));
    ASSERT_EQ(eth.sent.size(), 1u);
    EXPECT_EQ(eth.sent[0].adress, 255);
    EXPECT_THAT(host.debug, ElementsAre("Set Timeout!"));

    host.debug.clear();
    state.SeSoTCP_ResetIsPending = true; // not consulted on Ethernet
    // The query also makes a single attempt despite the pending reset, and USB stays untouched.
    EXPECT_TRUE(tx.Service_Query(0, 3, asBytes("?DS")));
    EXPECT_EQ(eth.sent.size(), 2u);
    EXPECT_THAT(host.debug, ElementsAre("Query Timeout!"));
    EXPECT_THAT(usb.sent, IsEmpty());
}

TEST_F(TransactionsTest, EthernetForeignAnswersFailTheOneAttempt) {
    state.ConETH = true;
    // On Ethernet, one mismatched answer ends the only attempt. The reason is logged, then the
    // timeout, and the call fails.
    eth.respond = [](const SentFrame& s) {
        return Answers{{dataAnswer(s.adress, static_cast<uint16_t>(s.sequence + 1), "00")}};
    };
    EXPECT_TRUE(tx.Service_Query(0, 3, asBytes("?DS")));
    eth.respond = [](const SentFrame& s) { return Answers{{dataAnswer(8, s.sequence, "00")}}; };
    EXPECT_TRUE(tx.Service_Query(0, 3, asBytes("?DS")));
    eth.respond = [](const SentFrame& s) {
        return Answers{{ackAnswer(s.adress, s.sequence, static_cast<uint16_t>(s.crc + 1))}};
    };
    EXPECT_EQ(tx.Service_Set(0, 2, asBytes("RS")), 1);
    EXPECT_THAT(host.debug, ElementsAre("Wrong Sequence Nr", "Query Timeout!", "Wrong Address Nr",
                                        "Query Timeout!", "Wrong CRC", "Set Timeout!"));
    // Matching replies then succeed. An Ethernet answer also lands in USB_FrameData.
    acknowledge(eth);
    EXPECT_EQ(tx.Service_Set(0, 2, asBytes("RS")), 0);
    answerWith(eth, "0070");
    EXPECT_FALSE(tx.Service_Query(0, 3, asBytes("?VI")));
    EXPECT_STREQ(rx.USB_FrameData, "0070");
}

// Closing lets a write of the configuration that began before it run to its end, and nothing
// else: what the device still receives for each order of the stop and the pass.
TEST_F(TransactionsTest, AStopLetsOnlyAWriteBegunBeforeItFinish) {
    // BeforePass stops before the FinishingWrite exists, DuringPass while it is alive, and
    // DuringPassThenAtOnce also calls requestStopNow.
    enum class Stop { BeforePass, DuringPass, DuringPassThenAtOnce };
    struct Case {
        const char* name;
        bool isWrite;
        Stop stop;
        bool setSent;
    };
    const Case cases[] = {
        {"write, stop before it", true, Stop::BeforePass, false},
        {"write, stop during it", true, Stop::DuringPass, true},
        {"write, stop during it and then at once", true, Stop::DuringPassThenAtOnce, false},
        {"another pass, stop during it", false, Stop::DuringPass, false},
    };
    acknowledge(usb);
    const uint8_t* set = asBytes("!PR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Transactions for each case, so a stop never carries over from an earlier case;
        // its sleep does nothing.
        Transactions closing{state, rx, usb, eth, host, [](int64_t) {}};
        usb.sent.clear();
        if (c.stop == Stop::BeforePass) {
            EXPECT_FALSE(closing.requestStop());
        }
        {
            // While this object lives, a stop requested during a write returns true and sets still
            // go out until the scope ends; for another pass it returns false and nothing is sent.
            const Transactions::FinishingWrite pass(closing, c.isWrite);
            if (c.stop != Stop::BeforePass) {
                EXPECT_EQ(closing.requestStop(), c.isWrite) << "whether a write is let finish";
            }
            if (c.stop == Stop::DuringPassThenAtOnce) {
                // requestStopNow withdraws that allowance, so the set inside the pass is not sent.
                closing.requestStopNow();
            }
            EXPECT_EQ(closing.Service_Set(0, 3, set) == 0, c.setSent);
        }
        // Once the pass ends, the stop blocks every set, which fails with 1.
        EXPECT_EQ(closing.Service_Set(0, 3, set), 1) << "after the pass nothing is sent";
        EXPECT_EQ(usb.sent.size(), c.setSent ? 1u : 0u);
    }
}

TEST_F(TransactionsTest, SequenceNumberAdvancesOncePerTransactionAndWraps) {
    // Numbers are 16-bit: 65534 becomes 65535, then wraps to 0, written as "0000" at frame offset
    // 3. SendUsbBroadcast takes the next number, 1, and sends to 255.
    tx.communicationSequenceNumber = 65534;
    answerWith(usb, "00");
    tx.Service_Query(0, 3, asBytes("?DS"));
    tx.Service_Query(0, 3, asBytes("?DS"));
    tx.SendUsbBroadcast('#', 2, asBytes("SA"));
    ASSERT_EQ(usb.sent.size(), 3u);
    EXPECT_EQ(usb.sent[0].sequence, 65535);
    EXPECT_EQ(usb.sent[1].sequence, 0);
    EXPECT_EQ(usb.sent[1].frame.substr(3, 4), "0000");
    EXPECT_EQ(usb.sent[2].sequence, 1) << "a broadcast outside a transaction takes a number too";
    EXPECT_EQ(usb.sent[2].adress, 255);
}

TEST_F(TransactionsTest, DisabledServiceCommunicationUsesTheControlChannel) {
    // With service communication disabled on the host, BL_Query and ZR_Set go out as type "#" to
    // the configured address 3, even when 255 is passed. Enabled again, ZR_Set goes out as "%".
    host.serviceComDisabled = true;
    answerWith(usb, "00");
    EXPECT_FALSE(tx.BL_Query(9, 3, asBytes("?BC")));
    acknowledge(usb);
    EXPECT_EQ(tx.ZR_Set(255, 2, asBytes("JB")), 0) << "a control set goes to the device, not 255";
    host.serviceComDisabled = false;
    EXPECT_EQ(tx.ZR_Set(0, 2, asBytes("JB")), 0);
    ASSERT_EQ(usb.sent.size(), 3u);
    EXPECT_EQ(usb.sent[0].typ, '#');
    EXPECT_EQ(usb.sent[0].adress, 3);
    EXPECT_EQ(usb.sent[1].typ, '#');
    EXPECT_EQ(usb.sent[1].adress, 3);
    EXPECT_EQ(usb.sent[2].typ, '%');
}

// How long one attempt waits for a device that never answers, on USB and on Ethernet.
struct AttemptWaits {
    // Compared as a pair so one EXPECT_EQ checks both links; operator<< prints both values when a
    // case fails.
    int64_t usbMs;
    int64_t ethMs;
    bool operator==(const AttemptWaits&) const = default;
};

std::ostream& operator<<(std::ostream& out, const AttemptWaits& w) {
    return out << "USB " << w.usbMs << " ms, Ethernet " << w.ethMs << " ms";
}

class TimeoutClassTest : public TransactionsTest {
protected:
    // Runs one silent query on each link and divides the elapsed time by the frames sent. This
    // gives the wait per attempt, though USB tries three times and Ethernet once: class 0 on USB
    // takes 900 ms over 3 frames, which gives 300.
    AttemptWaits silentAttempt() {
        AttemptWaits waits{};
        for (bool ethernet : {false, true}) {
            state.ConETH = ethernet;
            const int64_t start = clock.steadyMs();
            const size_t sentBefore = (ethernet ? eth : usb).sent.size();
            EXPECT_TRUE(tx.Service_Query(0, 3, asBytes("?DS")));
            const size_t attempts = (ethernet ? eth : usb).sent.size() - sentBefore;
            (ethernet ? waits.ethMs : waits.usbMs) =
                (clock.steadyMs() - start) / static_cast<int64_t>(attempts);
        }
        return waits;
    }
};

// Class 0 is polled 300 times of 1 ms on USB, class 1 100 times, class 2 10000 times. Ethernet
// waits 3000 ms except in class 2, where it waits 32000 ms.
TEST_F(TimeoutClassTest, EachClassGivesItsWaits) {
    const struct {
        STimeout timeout;
        AttemptWaits waits;
    } cases[] = {
        {0, {300, 3000}},    // normal operation
        {1, {100, 3000}},    // identification and reset
        {2, {10000, 32000}}, // the device clearing its update memory
    };
    for (const auto& c : cases) {
        tx.CommSetTimeout(c.timeout);
        EXPECT_EQ(silentAttempt(), c.waits) << "class " << c.timeout;
    }
    EXPECT_THAT(host.internalErrors, IsEmpty());
}

TEST_F(TimeoutClassTest, AnUnknownClassIsReportedAndChangesNoWait) {
    // Setting class 1 first shows that a rejected value leaves the earlier class in place.
    tx.CommSetTimeout(1);
    // Both 3 and -1 report an internal error and keep class 1, so the waits stay at 100 and 3000
    // ms.
    for (STimeout bad : {3, -1}) {
        tx.CommSetTimeout(bad);
        EXPECT_EQ(silentAttempt(), (AttemptWaits{100, 3000})) << bad;
    }
    EXPECT_THAT(host.internalErrors, ElementsAre("CommSetTimeout: unexpected case!",
                                                 "CommSetTimeout: unexpected case!"));
}

// The one check of the answer's length: a query names what its caller reads, and an answer
// shorter than that fails the query on either link, so no caller reads an earlier answer.
TEST_F(TransactionsTest, AnAnswerShorterThanWhatIsReadFailsTheQuery) {
    for (bool ethernet : {false, true}) {
        state.ConETH = ethernet;
        ScriptedChannel& channel = ethernet ? eth : usb;
        // "0070" is 4 characters. Asking for 4 succeeds, while asking for 8 or 5 fails with a
        // debug line naming both lengths. The communication-error counter stays 0.
        answerWith(channel, "0070");
        host.debug.clear();
        EXPECT_FALSE(tx.Service_Query(0, 3, asBytes("?VI"), 4)) << ethernet;
        EXPECT_TRUE(tx.Service_Query(0, 3, asBytes("?VI"), 8)) << ethernet;
        EXPECT_TRUE(tx.Control_Query(0, 3, asBytes("?VR"), 5)) << ethernet;
        EXPECT_THAT(host.debug, ElementsAre("Answer too short: 4 of 8 characters",
                                            "Answer too short: 4 of 5 characters"))
            << ethernet;
        EXPECT_EQ(host.commErrors, 0) << "the caller runs the communication-error handler";
    }
    // The short answer fails without a retry, even on USB: one more frame for one query.
    const size_t sent = usb.sent.size();
    state.ConETH = false;
    EXPECT_TRUE(tx.Service_Query(0, 3, asBytes("?VI"), 8));
    EXPECT_EQ(usb.sent.size(), sent + 1) << "a short answer is not tried again";
}

TEST_F(TransactionsTest, UsbPollsWaitForInputBetweenPollsNotBlindly) {
    usb.respond = [](const SentFrame& s) {
        // The answer becomes readable after 5 ms. Five waits and six receive calls (one per wait,
        // plus the one that finds it) show each poll waits on the channel rather than sleeping
        // blindly, and the clock stops at 5.
        return Answers{{dataAnswer(s.adress, s.sequence, "00"), 5}};
    };
    EXPECT_FALSE(tx.Service_Query(0, 3, asBytes("?DS")));
    EXPECT_EQ(usb.waits, 5);
    EXPECT_EQ(usb.receiveCalls, 6);
    EXPECT_EQ(clock.steadyMs(), 5);
}

} // namespace
} // namespace qcx::link
