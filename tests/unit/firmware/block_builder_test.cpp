/*
 * Drives BlockBuilder over text held in memory to check how the lines of a firmware file are
 * packed into frames. TextFile hands out characters, and buildAll calls finished and build in
 * turn, collecting each outcome, line count and payload until the file ends or an update-ending
 * outcome appears. A payload is "?BS", the data length as eight hex digits, then the lines with
 * their line ends removed. The cases fix the ten-line and character limits of a block, the longest
 * line allowed, and which short blocks are dropped or refused.
 */
#include "firmware/block_builder.h"
#include "support/intel_hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::firmware {
namespace {

// A file held in memory.
class TextFile final : public FirmwareCharacters {
public:
    explicit TextFile(std::string text) : text_(std::move(text)) {}
    // A position at or past the last character means the end of the file.
    bool FirmwareSource_IsEndOfFile() const override { return position_ >= text_.size(); }
    // at() throws past the end, so a builder that reads beyond the file fails the test instead of
    // reading garbage.
    uint8_t FirmwareSource_fgetc() override { return static_cast<uint8_t>(text_.at(position_++)); }

private:
    std::string text_;
    size_t position_ = 0;
};

struct Block {
    BlockBuilder::Outcome outcome;
    uint32_t linesCounted;
    std::string payload; // empty unless sent
};

// Builds blocks until the file is used up or a line is too long.
std::vector<Block> buildAll(const std::string& text) {
    TextFile file(text);
    BlockBuilder builder;
    std::vector<Block> blocks;
    while (!builder.finished(file)) {
        const auto result = builder.build(file);
        // The payload is read after build and copied only for Send, the one outcome whose payload
        // the tests check.
        const auto payload = builder.payload();
        blocks.push_back({result.outcome, result.linesCounted,
                          result.outcome == BlockBuilder::Outcome::Send
                              ? std::string(payload.begin(), payload.end())
                              : std::string()});
        // Both outcomes end the update, so no further block is built; Drop goes on to the next
        // block.
        if (result.outcome == BlockBuilder::Outcome::LineTooLong ||
            result.outcome == BlockBuilder::Outcome::ShortBlock) {
            break;
        }
    }
    return blocks;
}

std::string lines(int count, size_t width, const char* end = "\n") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // width - 3 letters, then a three-digit number starting at 100, so each line is width
        // characters without its end and no two lines are alike. lines(2, 43) gives 40 A's and
        // "100", then 40 A's and "101".
        text += std::string(width - 3, 'A') + std::to_string(100 + i) + end;
    }
    return text;
}

std::string header(size_t dataLength) {
    char digits[9];
    // Eight upper-case hex digits, zero-filled; the ninth char holds the terminating zero from
    // snprintf. header(430) is "?BS000001AE".
    std::snprintf(digits, sizeof digits, "%08zX", dataLength);
    return std::string("?BS") + digits;
}

TEST(BlockBuilder, TwentyFiveLinesGoAsTenTenAndFive) {
    const auto blocks = buildAll(lines(25, 43));
    ASSERT_EQ(blocks.size(), 3u);
    // Line ends do not travel, so ten 43-character lines give 430 characters of data.
    const size_t sizes[] = {10 * 43, 10 * 43, 5 * 43};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i].outcome, BlockBuilder::Outcome::Send);
        EXPECT_EQ(blocks[i].payload.substr(0, 11), header(sizes[i])) << i;
        EXPECT_EQ(blocks[i].payload.size(), 11 + sizes[i]) << i;
    }
    // The line that ends the file does not advance the progress.
    EXPECT_EQ(blocks[0].linesCounted, 10u);
    EXPECT_EQ(blocks[1].linesCounted, 10u);
    EXPECT_EQ(blocks[2].linesCounted, 4u);
}

TEST(BlockBuilder, LineEndsDoNotTravelAndBothStylesGiveTheSameBlocks) {
    const auto image = test::randomImage(3000, 7);
    // The same records, once with LF and once with CR LF line ends.
    const auto lf = buildAll(test::toIntelHex(image, {.crlf = false}));
    const auto crlf = buildAll(test::toIntelHex(image, {.crlf = true}));
    ASSERT_EQ(lf.size(), crlf.size());
    std::string data;
    for (size_t i = 0; i < lf.size(); ++i) {
        EXPECT_EQ(lf[i].payload, crlf[i].payload) << i;
        EXPECT_EQ(lf[i].linesCounted, crlf[i].linesCounted) << i;
        data += lf[i].payload.substr(11);
    }
    std::string records = test::toIntelHex(image);
    // The block data is exactly the records with their line ends removed, CR included, since both
    // styles give the same payloads.
    std::erase(records, '\n');
    EXPECT_EQ(data, records);
}

TEST(BlockBuilder, ShortFinalBlockIsDropped) {
    struct Case {
        const char* name;
        std::string tail;
        BlockBuilder::Outcome last;
    };
    // After ten lines sent as one block, the tail forms the last block. Fewer than four characters
    // are dropped; four are sent.
    const Case cases[] = {
        {"empty lines after the last record", "\r\n\n", BlockBuilder::Outcome::Drop},
        {"three characters", "ABC", BlockBuilder::Outcome::Drop},
        {"four characters", "ABCD", BlockBuilder::Outcome::Send},
    };
    for (const Case& c : cases) {
        const auto blocks = buildAll(lines(10, 43) + c.tail);
        ASSERT_EQ(blocks.size(), 2u) << c.name;
        EXPECT_EQ(blocks[1].outcome, c.last) << c.name;
    }
}

// Characters that cannot travel before the end of the file would leave a gap in the image, so
// they end the update; a block of nothing but empty lines loses nothing.
TEST(BlockBuilder, ShortBlockInTheMiddleOfTheFileIsRefused) {
    using Outcome = BlockBuilder::Outcome;
    struct Case {
        const char* name;
        std::string text;
        std::vector<Outcome> outcomes;
    };
    // 576 characters, the most one line may hold, so this line fills a block by itself.
    const std::string fullLine = std::string(576, 'F') + "\r\n";
    // In the second case "ABC" cannot share a block with the full line, since 3 + 576 characters
    // pass the limit, so it stands alone as a short block before the end. Ten one-character lines
    // fill a block by count yet hold one character; ten empty lines hold nothing and are dropped.
    const Case cases[] = {
        {"a short line before one that fills a block alone",
         "AB\n" + fullLine + lines(2, 43),
         {Outcome::ShortBlock}},
        {"three characters cut off by the limit",
         lines(10, 43) + "ABC\r\n" + fullLine,
         {Outcome::Send, Outcome::ShortBlock}},
        {"ten lines of one character",
         "A\n" + std::string(9, '\n') + lines(2, 43),
         {Outcome::ShortBlock}},
        {"ten empty lines", std::string(10, '\n') + lines(2, 43), {Outcome::Drop, Outcome::Send}},
        {"a short line before a full one at the end", "AB\n" + fullLine, {Outcome::ShortBlock}},
        {"four characters before a full line", "ABCD\n" + fullLine, {Outcome::Send, Outcome::Send}},
    };
    for (const Case& c : cases) {
        std::vector<Outcome> outcomes;
        for (const Block& block : buildAll(c.text)) {
            outcomes.push_back(block.outcome);
        }
        EXPECT_EQ(outcomes, c.outcomes) << c.name;
    }
}

TEST(BlockBuilder, LastLineWithoutLineEndIsSentWhole) {
    // The two lines join into 12 characters. Only the first line counts as progress, since the
    // second ends the file.
    const auto blocks = buildAll("ABCDEF\nGHIJKL");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].payload, header(12) + "ABCDEFGHIJKL");
    EXPECT_EQ(blocks[0].linesCounted, 1u);
}

TEST(BlockBuilder, BlockEndsBeforeTheLineThatWouldPassTheFrameLimit) {
    // Five lines of 100 characters fill 500; the sixth would make 600.
    const auto blocks = buildAll(lines(12, 100, "\r\n"));
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].payload.size(), 11u + 500);
    EXPECT_EQ(blocks[1].payload.size(), 11u + 500);
    EXPECT_EQ(blocks[2].payload.size(), 11u + 200);
    EXPECT_EQ(blocks[0].payload.substr(11 + 400, 100), lines(12, 100, "").substr(400, 100));
    // The sixth line, kept out of the first block, opens the second one, so nothing is lost at the
    // cut.
    EXPECT_EQ(blocks[1].payload.substr(11, 100), lines(12, 100, "").substr(500, 100));
    uint32_t counted = 0;
    for (const Block& b : blocks) {
        counted += b.linesCounted;
    }
    EXPECT_EQ(counted, 11u); // every line but the one that ends the file
}

TEST(BlockBuilder, SingleLineBeyondTheFrameLimitIsRefused) {
    struct Case {
        std::string text;
        BlockBuilder::Outcome first;
    };
    // 576 characters pass with or without a line end, and 577 are refused either way, so the line
    // end does not count toward the limit.
    const Case cases[] = {
        {std::string(576, 'A') + "\r\n", BlockBuilder::Outcome::Send},
        {std::string(576, 'A'), BlockBuilder::Outcome::Send},
        {std::string(577, 'A') + "\n", BlockBuilder::Outcome::LineTooLong},
        {std::string(577, 'A'), BlockBuilder::Outcome::LineTooLong},
        {std::string(5000, 'A') + "\n", BlockBuilder::Outcome::LineTooLong},
    };
    for (const Case& c : cases) {
        const auto blocks = buildAll(c.text);
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks[0].outcome, c.first) << c.text.size();
    }
    // A line kept back for the next block is refused there.
    const auto blocks = buildAll(lines(3, 43) + std::string(577, 'B') + "\n");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].outcome, BlockBuilder::Outcome::Send);
    EXPECT_EQ(blocks[1].outcome, BlockBuilder::Outcome::LineTooLong);
}

} // namespace
} // namespace qcx::firmware
