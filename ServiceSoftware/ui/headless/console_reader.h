#pragma once

#include "ui/headless/console_command.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace qcx::ui {

// Reads console commands from a file descriptor on a thread of its own and answers each on the
// output: a line that is no command gets one error line at once; a command is handed to
// `execute`, which runs it (on the core thread) and returns its answer lines. The end of the
// input ends the reader, nothing else.
class ConsoleReader {
public:
    using Execute = std::function<std::string(const ConsoleCommand&)>;

    ConsoleReader(int input, std::FILE* out, Execute execute);
    ~ConsoleReader();
    ConsoleReader(const ConsoleReader&) = delete;
    ConsoleReader& operator=(const ConsoleReader&) = delete;

    bool start();
    // Stops reading, also while waiting for input, and joins the thread.
    void stop();
    // The input has ended and every line of it was answered.
    bool finished() const { return finished_; }

    // The answer to one line, as the reader prints it.
    static std::string answerLine(std::string_view line, const Execute& execute);

private:
    void run();
    void print(const std::string& text);

    int input_;
    std::FILE* out_;
    Execute execute_;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> finished_{false};
};

} // namespace qcx::ui
