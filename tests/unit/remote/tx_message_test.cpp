/*
 * Checks the answer lines TxMessage builds. begin starts a line, and each SeSoTCP_AddTxMessage
 * adds one element. complete(serviceComOK, wrongVersion) returns the line: '>' first, the elements
 * joined by '<', and CR LF at the end. Elements given as kOkIfNoComError are filled in from the
 * two flags when the line is completed.
 */
#include "remote/tx_message.h"

#include <gtest/gtest.h>

namespace qcx::remote {
namespace {

// The empty third element still gets its '<' separator, so the line ends in "<\r\n".
TEST(TxMessageTest, ElementsAreJoinedByLessThanAndTheLineEndsWithCrLf) {
    TxMessage tx;
    tx.begin();
    tx.SeSoTCP_AddTxMessage("OK");
    tx.SeSoTCP_AddTxMessage("Yes");
    tx.SeSoTCP_AddTxMessage("");
    EXPECT_EQ(tx.complete(true, false), ">OK<Yes<\r\n");
}

TEST(TxMessageTest, ThePlaceholderTakesTheVerdictOfTheLinkFlags) {
    struct Case {
        bool serviceComOK;
        bool wrongVersion;
        const char* line;
    };
    // When serviceComOK is true, wrongVersion has no effect. When it is false, wrongVersion
    // chooses between the version text and "ERROR COM". The literal "Yes" between the placeholders
    // is never replaced.
    const Case cases[] = {
        {true, false, ">OK<Yes<OK\r\n"},
        {true, true, ">OK<Yes<OK\r\n"},
        {false, true, ">WORNG_VERSION_CONNECTED<Yes<WORNG_VERSION_CONNECTED\r\n"},
        {false, false, ">ERROR COM<Yes<ERROR COM\r\n"},
    };
    for (const Case& c : cases) {
        TxMessage tx;
        tx.begin();
        tx.SeSoTCP_AddTxMessage(kOkIfNoComError);
        tx.SeSoTCP_AddTxMessage("Yes");
        tx.SeSoTCP_AddTxMessage(kOkIfNoComError);
        EXPECT_EQ(tx.complete(c.serviceComOK, c.wrongVersion), c.line);
    }
}

TEST(TxMessageTest, CharactersOutsideSevenBitAsciiAreSentAsQuestionMarks) {
    TxMessage tx;
    tx.begin();
    // The literal is split so that 'C' is not read as part of the \xB0 hex escape. The two bytes
    // C2 B0 each become one '?'.
    tx.SeSoTCP_AddTxMessage("25 \xC2\xB0"
                            "C");
    EXPECT_EQ(tx.complete(true, false), ">25 ??C\r\n");
}

} // namespace
} // namespace qcx::remote
