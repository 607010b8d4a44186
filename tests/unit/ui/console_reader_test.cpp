// The console's reading thread: answers in input order, errors without running anything, the end
// of input, and stopping while it waits.
#include "ui/headless/console_reader.h"

#include "support/stream_text.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace qcx::ui {
namespace {

using test::streamText;

// Each test gets a pipe as the reader's input and a temporary file as its output: the reader reads
// input[0] and the test writes into input[1].
class ConsoleReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(input), 0);
        out = std::tmpfile();
    }
    void TearDown() override {
        // The reader is destroyed first, so it is gone before the pipe ends and the output file
        // handed to it are closed.
        reader.reset();
        for (int fd : input) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        std::fclose(out);
    }
    void write(const std::string& text) {
        ASSERT_EQ(::write(input[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void endInput() {
        ::close(input[1]);
        // Marking the closed end as -1 keeps TearDown from closing it a second time.
        input[1] = -1;
    }
    bool waitFinished() {
        return test::waitUntil([this] { return reader->finished(); });
    }

    int input[2] = {-1, -1};
    std::FILE* out = nullptr;
    std::vector<std::string> executed;
    std::unique_ptr<ConsoleReader> reader;
};

TEST_F(ConsoleReaderTest, AnswersEveryLineInOrderUntilTheInputEnds) {
    reader = std::make_unique<ConsoleReader>(input[0], out, [this](const ConsoleCommand& c) {
        executed.push_back(c.field);
        return "ok " + c.field + "\n";
    });
    ASSERT_TRUE(reader->start());
    // The input mixes a comment line, a blank line, an unknown command ending in CRLF, a line of
    // kMaxConsoleLine + 10 characters and a last command with no newline, so only the three get
    // commands reach the callback and each bad line gets its own error in its place.
    write("get a\n# note\n\nfly away\r\nget b\n" + std::string(kMaxConsoleLine + 10, 'x') +
          "\nget c");
    // Closing the write end is the end of input that lets the reader finish.
    endInput();
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(executed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(streamText(out), "ok a\n"
                               "error: unknown command \"fly\" (try help)\n"
                               "ok b\n"
                               "error: line longer than 4096 characters\n"
                               "ok c\n");
}

TEST_F(ConsoleReaderTest, StopsWhileWaitingForInput) {
    reader = std::make_unique<ConsoleReader>(input[0], out,
                                             [](const ConsoleCommand&) { return "ok\n"; });
    ASSERT_TRUE(reader->start());
    write("help\n");
    reader->stop(); // the input stays open: the reader is woken, not ended
    // finished stays false because the input never ended, so stopping alone does not count as
    // finishing.
    EXPECT_FALSE(reader->finished());
}

} // namespace
} // namespace qcx::ui
