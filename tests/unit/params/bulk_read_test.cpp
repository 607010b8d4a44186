/*
 * Tests BulkRead against a fake transaction that records each request and the answer length it
 * asks for, then copies the next scripted answer into a real ReceiveState. Records are queued with
 * queueNumber or queueChoice, and BulkParMultipleValues then sends them in groups and writes each
 * decoded value into its field. A transaction returning true counts as a failure and is reported
 * through the comm-error callback. The failure tests check that one failure stops the read and
 * leaves later fields as they were.
 */
#include "params/bulk_read.h"

#include "support/null_operator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace qcx::params {
namespace {

// Eight upper-case hex digits, the form requests and answers use for ids and values; buf holds the
// eight digits plus the terminator.
std::string hex8(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// The bulk read against a scripted answer per request; the receive state is the real one.
class BulkReadTest : public ::testing::Test {
protected:
    BulkReadTest()
        : bulk(
              fields, limits, nf, rx,
              [this](const uint8_t* payload, uint32_t length, uint32_t answerCharacters) {
                  requests.emplace_back(reinterpret_cast<const char*>(payload), length);
                  wanted.push_back(answerCharacters);
                  // With no scripted answer left the request fails, which is how a test leaves a
                  // later group unanswered.
                  if (answers.empty()) {
                      return true;
                  }
                  const std::string answer = answers.front();
                  answers.pop_front();
                  if (answer.size() < answerCharacters) {
                      return true; // as the transaction treats a short answer
                  }
                  // The answer is stored with its terminating zero and its length, so
                  // USB_FrameData must be larger than the longest scripted answer.
                  std::memcpy(rx.USB_FrameData, answer.data(), answer.size());
                  rx.USB_FrameData[answer.size()] = '\0';
                  rx.USB_FrameLength = static_cast<uint32_t>(answer.size());
                  return false;
              },
              [this] { ++commErrors; }) {}

    model::FieldId id(const char* name) { return fields.id(name); }
    const std::string& text(const char* name) { return fields.get(name).text; }

    model::FieldModel fields;
    test::NullOperator host;
    LimitStore limits{host};
    platform::NumberFormat nf{'.', ','};
    link::ReceiveState rx;
    std::vector<std::string> requests;
    std::vector<uint32_t> wanted; // the answer length each request asks for
    std::deque<std::string> answers;
    int commErrors = 0;
    BulkRead bulk;
};

// 51 records make one group of 50 and one of 1. A request is "?PX", two hex digits of count, then
// 8 id digits and 2 instance digits per record: 3 + 2 + 50 × 10 = 505. The answer carries 8 digits
// per record, 400 for the first group. The second request holds record 50, id 0x01010032.
TEST_F(BulkReadTest, SplitsTheQueueIntoGroupsOfFifty) {
    for (uint32_t i = 0; i < 51; ++i) {
        bulk.queueNumber(id("label_PAR_QCX_CURRENT_ACT_AVG"), 257, 0x01010000 + i, 1, 0);
    }
    answers = {std::string(400, '0'), std::string(8, '0')};
    bulk.BulkParMultipleValues();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].size(), 505u);
    EXPECT_EQ(requests[0].substr(0, 15), "?PX320101000001")
        << "count 50 in hex, instance low 8 bits";
    EXPECT_EQ(requests[1], "?PX01" + hex8(0x01010032) + "01");
    EXPECT_EQ(commErrors, 0);
}

// With nothing queued there is no group to send, so the transaction is never called.
TEST_F(BulkReadTest, AnEmptyQueueSendsNothing) {
    bulk.BulkParMultipleValues();
    EXPECT_TRUE(requests.empty());
}

// Integer limits read the answer as signed, so FFFFFFFF shows "-1". Float limits read the bits as
// a float: the text shows the queued two decimals, "12.50", while the tag keeps the plain form,
// "12.5". The answer 7FC00000 shows "NA" with an empty tag, and a record whose limits were never
// read shows "Typ Err".
TEST_F(BulkReadTest, ShowsNumbersByTheirLimitType) {
    limits.PAR_LimitStoreSaveNewLimit(0x01010020, 1, {kLimitTypeInteger, 0, 255});
    limits.PAR_LimitStoreSaveNewLimit(0x010100F0, 1, {kLimitTypeFloat, 0, 0x41F00000});
    limits.PAR_LimitStoreSaveNewLimit(0x010100F1, 1, {kLimitTypeFloat, 0, 0x42700000});
    bulk.queueNumber(id("label_CurrentErrorNumber"), 1, 0x01010020, 1, 0);
    bulk.queueNumber(id("label_PAR_QCX_CURRENT_ACT_AVG"), 1, 0x010100F0, 1, 2);
    bulk.queueNumber(id("label_PAR_QCX_VOLTAGE_ACT_AVG"), 1, 0x010100F1, 1, 2);
    bulk.queueNumber(id("label_PAR_M12V"), 1, 0x01010002, 1, 2); // limits never read
    answers = {"FFFFFFFF" + hex8(std::bit_cast<uint32_t>(12.5f)) + "7FC00000" + "00000001"};
    bulk.BulkParMultipleValues();
    EXPECT_EQ(text("label_CurrentErrorNumber"), "-1");
    EXPECT_EQ(fields.get("label_CurrentErrorNumber").tag, "-1");
    EXPECT_EQ(text("label_PAR_QCX_CURRENT_ACT_AVG"), "12.50");
    EXPECT_EQ(fields.get("label_PAR_QCX_CURRENT_ACT_AVG").tag, "12.5");
    EXPECT_EQ(text("label_PAR_QCX_VOLTAGE_ACT_AVG"), "NA");
    EXPECT_EQ(fields.get("label_PAR_QCX_VOLTAGE_ACT_AVG").tag, "");
    EXPECT_EQ(text("label_PAR_M12V"), "Typ Err");
}

// A choice shows the text of the item at value minus offset plus one and leaves the combo's
// selection alone. Value 2 with offset 0 shows item 3, "Volatile"; value 3 with offset 1 shows
// "Channel 3"; value 2 on label_PAR_QCX_NOM_CURRENT_SOURCE shows "ERROR!".
TEST_F(BulkReadTest, ShowsChoicesAsItemTextsWithoutTouchingTheSelection) {
    const model::FieldId combo = id("comboBox_PAR_QCX_ENABLE_SOURCE"); // Static OFF .. GPIO
    const model::FieldId channel = id("comboBox_PAR_GPIO_CHANNEL3");   // offset 1
    fields.setSelectedIndex(combo, 1);
    bulk.queueChoice(id("label_PAR_QCX_ENABLE_SOURCE"), combo, 1, 0x00010106, 0);
    bulk.queueChoice(id("label_PAR_GPIO_CHANNEL3"), channel, 3, 0x000A00F5, 1);
    bulk.queueChoice(id("label_PAR_QCX_NOM_CURRENT_SOURCE"),
                     id("comboBox_PAR_QCX_NOM_CURRENT_SOURCE"), 1, 0x0001010A, 0);
    answers = {"00000002"
               "00000003"
               "00000002"};
    bulk.BulkParMultipleValues();
    EXPECT_EQ(text("label_PAR_QCX_ENABLE_SOURCE"), "Volatile");
    EXPECT_EQ(text("label_PAR_GPIO_CHANNEL3"), "Channel 3");
    EXPECT_EQ(text("label_PAR_QCX_NOM_CURRENT_SOURCE"), "ERROR!");
    EXPECT_EQ(fields.get(combo).selectedIndex, 1);

    // The queue is emptied by hand so that the second read sends only the record queued next.
    bulk.BulkParIndex = 0;
    bulk.queueChoice(id("label_PAR_QCX_ENABLE_SOURCE"), combo, 1, 0x00010106, 0);
    answers = {"FFFFFFFF"};
    bulk.BulkParMultipleValues();
    EXPECT_EQ(text("label_PAR_QCX_ENABLE_SOURCE"), "") << "value -1 is the blank item";
}

// The 171 records make four groups. The first answer ends in 7, the value of the group's last
// record, so label_PAR_MPWR shows "7". The second request gets no answer and counts one comm
// error, which ends the read: groups three and four are never sent, and label_PAR_M12V keeps "?".
TEST_F(BulkReadTest, AFailedGroupStopsTheReadAndLeavesLaterFields) {
    limits.PAR_LimitStoreSaveNewLimit(0x01010001, 1, {kLimitTypeInteger, 0, 100});
    for (int i = 0; i < 50; ++i) {
        bulk.queueNumber(id("label_PAR_MPWR"), 1, 0x01010001, 1, 0);
    }
    for (int i = 0; i < 121; ++i) {
        bulk.queueNumber(id("label_PAR_M12V"), 1, 0x01010001, 1, 0);
    }
    fields.setText("label_PAR_M12V", "?");
    answers = {std::string(399, '0') + "7"}; // the second request gets no answer
    bulk.BulkParMultipleValues();
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(commErrors, 1);
    EXPECT_EQ(text("label_PAR_MPWR"), "7");
    EXPECT_EQ(text("label_PAR_M12V"), "?");
}

// The 52 records make a group of 50 and a group of 2. The fake refuses the 15-character answer to
// the first request, which wants 400, as a failure, so the stale '1' bytes in the buffer are never
// decoded and both labels keep "?".
TEST_F(BulkReadTest, AShortAnswerIsAFailureNotAReadOfOldBytes) {
    limits.PAR_LimitStoreSaveNewLimit(0x01010001, 1, {kLimitTypeInteger, 0, 100});
    // Bytes of an earlier, longer answer still stand in the buffer.
    std::memset(rx.USB_FrameData, '1', 80);
    fields.setText("label_PAR_MPWR", "?");
    fields.setText("label_PAR_M12V", "?");
    bulk.queueNumber(id("label_PAR_MPWR"), 1, 0x01010001, 1, 0);
    bulk.queueNumber(id("label_PAR_M12V"), 1, 0x01010001, 1, 0);
    for (int i = 0; i < 50; ++i) {
        bulk.queueNumber(id("label_PAR_M5V"), 1, 0x01010001, 1, 0);
    }
    answers = {"0000000A0000000"}; // 15 digits for 50 x 8 wanted
    bulk.BulkParMultipleValues();
    EXPECT_EQ(wanted, std::vector<uint32_t>{400}) << "8 digits for every record of the group";
    EXPECT_EQ(commErrors, 1);
    EXPECT_EQ(requests.size(), 1u) << "later groups are not requested";
    EXPECT_EQ(text("label_PAR_MPWR"), "?");
    EXPECT_EQ(text("label_PAR_M12V"), "?");
}

// Exactly kCapacity records fit. queueNumber refuses the next one by returning false and leaves
// BulkParIndex at kCapacity.
TEST_F(BulkReadTest, TheQueueHoldsAThousandRecords) {
    for (int i = 0; i < BulkRead::kCapacity; ++i) {
        ASSERT_TRUE(bulk.queueNumber(id("label_PAR_MPWR"), 1, 1, 1, 0));
    }
    EXPECT_FALSE(bulk.queueNumber(id("label_PAR_MPWR"), 1, 1, 1, 0));
    EXPECT_EQ(bulk.BulkParIndex, BulkRead::kCapacity);
}

} // namespace
} // namespace qcx::params
