/*
 * Checks how RequestFramer turns chunks of received text into requests. Each call to feed returns
 * at most one request: the text between the last '>' and the first CR, once that CR arrives.
 * held() exposes the text still buffered. A table of chunk sequences runs through a fresh framer
 * per case. Separate tests cover bytes above 127, the held text being emptied after a hit, and the
 * kMaxHeld bound on buffered text.
 */
#include "remote/request_framer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qcx::remote {
namespace {

// One scenario: the chunks are fed in order and the requests listed are the ones the framer must
// return.
struct FramingCase {
    const char* label;
    std::vector<std::string> chunks;
    std::vector<std::string> requests; // in the order they are taken
};

// Feeds every chunk and keeps each request feed returns. Chunks that complete nothing add nothing,
// so an empty chunk list gives an empty result. Because feed returns an optional, one chunk yields
// at most one request.
std::vector<std::string> framedRequests(RequestFramer& framer,
                                        const std::vector<std::string>& chunks) {
    std::vector<std::string> found;
    for (const std::string& chunk : chunks) {
        if (auto request = framer.feed(chunk)) {
            found.push_back(*request);
        }
    }
    return found;
}

TEST(RequestFramerTest, TakesTheTextBetweenTheLastStartMarkerAndTheFirstCr) {
    // In the LF case the LF stays part of the request because only CR ends it. In the dropped case
    // only the first of two complete requests in one chunk comes back.
    const std::vector<FramingCase> cases = {
        {"plain", {">Is Connected\r"}, {"Is Connected"}},
        {"lead-in text is ignored", {"hello world >Is Connected\r\n"}, {"Is Connected"}},
        {"two start markers: the second opens", {">Write Config>Is Connected\r"}, {"Is Connected"}},
        {"empty request", {">\r"}, {""}},
        {"split over reads", {">Is Con", "nec", "ted\r"}, {"Is Connected"}},
        {"LF alone does not end a request", {">Is Connected\n", "\r"}, {"Is Connected\n"}},
        {"second request of the same read is dropped",
         {">Is Connected\r>IsFlashReady\r"},
         {"Is Connected"}},
        {"text up to a CR without a start marker is discarded",
         {"noise\r>Is Connected\r"},
         {"Is Connected"}},
        {"discarded noise spans reads", {"no", "ise\r", ">IsFlashReady\r"}, {"IsFlashReady"}},
        {"requests in later reads are each taken", {">A\r", ">B\r"}, {"A", "B"}},
        {"no CR, no request", {">Is Connected"}, {}},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new framer per case keeps held text from one case out of the next.
        RequestFramer framer;
        EXPECT_EQ(framedRequests(framer, c.chunks), c.requests);
    }
}

TEST(RequestFramerTest, BytesAbove127ReadAsQuestionMarks) {
    RequestFramer framer;
    EXPECT_EQ(framer.feed(">Get\xC3\xA9\r"), std::optional<std::string>("Get??"));
}

TEST(RequestFramerTest, AFoundRequestEmptiesTheHeldText) {
    RequestFramer framer;
    // The ">B" after the first CR is not kept, so the later "C\r" has no start marker and is
    // discarded as noise.
    ASSERT_TRUE(framer.feed(">A\r>B"));
    EXPECT_TRUE(framer.held().empty());
    // The dropped ">B" must not join the next request.
    EXPECT_EQ(framer.feed("C\r"), std::nullopt);
}

TEST(RequestFramerTest, HeldTextStaysBoundedAndLaterRequestsAreRecognised) {
    RequestFramer framer;
    const std::string junk(1024, 'x');
    // 1024 chunks of 1024 'x' make 1 MiB with no CR. After every feed the buffer must stay within
    // kMaxHeld, and a request that follows must still be found.
    for (int i = 0; i < 1024; ++i) { // 1 MiB without a CR
        EXPECT_FALSE(framer.feed(junk));
        ASSERT_LE(framer.held().size(), RequestFramer::kMaxHeld);
    }
    EXPECT_EQ(framer.feed(">Is Connected\r"), std::optional<std::string>("Is Connected"));
}

TEST(RequestFramerTest, AStartMarkerNearTheBoundSurvivesTheTrim) {
    RequestFramer framer;
    // This fills the buffer to exactly kMaxHeld, so ">Is Con" pushes it over the bound. Trimming
    // must keep the marker and what follows it for the request to complete in the next chunk.
    EXPECT_FALSE(framer.feed(std::string(RequestFramer::kMaxHeld, 'x')));
    EXPECT_FALSE(framer.feed(">Is Con"));
    EXPECT_EQ(framer.feed("nected\r"), std::optional<std::string>("Is Connected"));
}

TEST(RequestFramerTest, ARequestLongerThanTheBoundIsNotAnswered) {
    RequestFramer framer;
    // The request body is 10 characters longer than kMaxHeld, so the CR in "tail\r" yields
    // nothing. The framer must still recover for the next request.
    EXPECT_FALSE(framer.feed(">" + std::string(RequestFramer::kMaxHeld + 10, 'x')));
    EXPECT_FALSE(framer.feed("tail\r"));
    EXPECT_EQ(framer.feed(">IsFlashReady\r"), std::optional<std::string>("IsFlashReady"));
}

} // namespace
} // namespace qcx::remote
