/*
 * Checks how ProcessMessage turns a request of '<'-separated commands into a single '>'-led reply
 * line. Command names must match exactly, and each element gets one answer in request order. Flag
 * commands and reset set request flags on the stack. For flag commands, the connection flags
 * passed to tx.complete decide the answer text, not the moment the command ran.
 */
#include "remote/dispatcher.h"

#include "platform/clock.h"
#include "support/null_operator.h"
#include "support/remote_stack.h"

#include <gtest/gtest.h>

namespace qcx::remote {
namespace {

class DispatcherTest : public ::testing::Test {
protected:
    // Builds one reply the way the server does: begin the message, let ProcessMessage append one
    // element per command, then complete it with the current connection flags, which fill in the
    // elements whose verdict was left open.
    std::string reply(std::string_view request) {
        TxMessage tx;
        tx.begin();
        ProcessMessage(s.remoteContext, request, tx);
        return tx.complete(s.conn.gbServiceComOK, s.conn.gbWrongVersionConnected);
    }
    platform::SystemClock clock;
    test::NullOperator ui;
    test::RemoteStack s{clock, ui};
};

// Only the text before the first '|' names the command. Wrong case, a leading or trailing space,
// an empty name and a lowercase group word all fall through to 'Command not supported'.
TEST_F(DispatcherTest, CommandNamesAreComparedExactly) {
    s.conn.gbServiceComOK = true;
    const std::pair<const char*, const char*> cases[] = {
        {"Is Connected", ">OK\r\n"},
        {"Is Connected|anything|more", ">OK\r\n"},
        {"is connected", ">Command not supported\r\n"},
        {"Is Connected ", ">Command not supported\r\n"},
        {" Is Connected", ">Command not supported\r\n"},
        {"", ">Command not supported\r\n"},
        {"bootloader|Get Status", ">Command not supported\r\n"},
    };
    for (const auto& [request, expected] : cases) {
        EXPECT_EQ(reply(request), expected) << "request: '" << request << "'";
    }
}

// Empty elements around '<' still count, so '<' alone yields two 'Command not supported' answers.
TEST_F(DispatcherTest, EveryCommandAnswersOneElementInRequestOrder) {
    s.conn.gbServiceComOK = true;
    EXPECT_EQ(reply("Is Connected<IsFlashReady"), ">OK<Yes\r\n");
    EXPECT_EQ(reply("IsFlashReady<nonsense<Is Connected"), ">Yes<Command not supported<OK\r\n");
    EXPECT_EQ(reply("<"), ">Command not supported<Command not supported\r\n");
}

TEST_F(DispatcherTest, FlagCommandsLeaveTheVerdictToSendTime) {
    // With gbServiceComOK still false the open verdict becomes ERROR COM, yet the click flag is
    // set all the same.
    EXPECT_EQ(reply("Write Config"), ">ERROR COM\r\n");
    EXPECT_TRUE(s.requests.gbButton_WriteConfig_Clicked);
    s.conn.gbWrongVersionConnected = true;
    // The wrong-version flag decides the answer here even though the service flag is still false.
    EXPECT_EQ(reply("Read Config"), ">WORNG_VERSION_CONNECTED\r\n");
    EXPECT_TRUE(s.requests.gbButton_ReadConfig_Clicked);
}

TEST_F(DispatcherTest, ResetIsAnsweredAtOnceAndIsConnectedReportsThePendingReset) {
    // Reset answers OK while the service is down, unlike the flag commands.
    EXPECT_EQ(reply("Reset QCX"), ">OK\r\n");
    EXPECT_TRUE(s.requests.gbButton_Reset);
    // With a reset pending, Is Connected reports that instead of OK.
    s.conn.SeSoTCP_ResetIsPending = true;
    s.conn.gbServiceComOK = true;
    EXPECT_EQ(reply("Is Connected"), ">Reset is pending\r\n");
}

TEST_F(DispatcherTest, FlashReadinessFollowsTheResetButton) {
    // IsFlashReady reads the enabled state of the button_Reset field: Yes while enabled, No once
    // disabled.
    EXPECT_EQ(reply("IsFlashReady"), ">Yes\r\n");
    s.fields.setEnabled("button_Reset", false);
    EXPECT_EQ(reply("IsFlashReady"), ">No\r\n");
}

} // namespace
} // namespace qcx::remote
