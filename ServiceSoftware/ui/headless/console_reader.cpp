/*
 * A thread of its own polls the input descriptor together with the read end of a pipe, splits what
 * it reads into lines and prints the answer to each. start() makes the pipe and the thread. stop()
 * writes one byte into the pipe to wake the poll, joins the thread, then closes both pipe ends;
 * the destructor calls stop(). finished_ is set only when the input ends, never when the reader is
 * stopped.
 */
#include "ui/headless/console_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace qcx::ui {

ConsoleReader::ConsoleReader(int input, std::FILE* out, Execute execute)
    : input_(input), out_(out), execute_(std::move(execute)) {}

ConsoleReader::~ConsoleReader() {
    stop();
}

bool ConsoleReader::start() {
    // If the pipe fails, no thread is started and both ends stay -1, so stop() has nothing to
    // close.
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        return false;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void ConsoleReader::stop() {
    if (thread_.joinable()) {
        const char stopByte = 0;
        // Any readable byte wakes the poll; its value and the write result do not matter.
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &stopByte, 1);
        thread_.join();
    }
    // Closed only after the join, so the thread never polls a closed descriptor.
    for (int& fd : wake_) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

std::string ConsoleReader::answerLine(std::string_view line, const Execute& execute) {
    const ConsoleParse parse = parseConsoleLine(line);
    if (!parse.ok()) {
        // A line that is no command costs one error line and never reaches execute.
        return "error: " + parse.error + "\n";
    }
    switch (parse.command.verb) {
    case ConsoleVerb::None:
        return {};
    case ConsoleVerb::Help:
        return std::string(consoleHelpText()) + "ok\n";
    default:
        return execute(parse.command);
    }
}

void ConsoleReader::print(const std::string& text) {
    if (!text.empty()) {
        std::fputs(text.c_str(), out_);
        std::fflush(out_);
    }
}

void ConsoleReader::run() {
    ConsoleLineSplitter splitter;
    std::vector<ConsoleLineSplitter::Line> lines;
    char buffer[4096];
    bool ended = false;
    while (!ended) {
        // The wake end is checked first, so a stop wins even when input is readable as well.
        pollfd fds[2] = {{input_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Any other poll error ends the thread without setting finished_.
            return;
        }
        if (fds[1].revents != 0) {
            return; // stopped
        }
        const ssize_t n = ::read(input_, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        lines.clear();
        // A read of zero bytes, or a failing read other than EINTR or EAGAIN, ends the input; the
        // last unterminated line is still answered before the loop exits.
        if (n <= 0) {
            splitter.finish(lines);
            ended = true;
        } else {
            splitter.feed(std::string_view(buffer, static_cast<size_t>(n)), lines);
        }
        // Answers are printed in line order, and each execute call returns before the next line is
        // handled.
        for (const ConsoleLineSplitter::Line& line : lines) {
            print(line.tooLong ? "error: " + consoleLineTooLong() + "\n"
                               : answerLine(line.text, execute_));
        }
    }
    finished_ = true;
}

} // namespace qcx::ui
