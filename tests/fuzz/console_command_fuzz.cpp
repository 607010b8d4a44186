// The console's input on arbitrary bytes split at arbitrary points: the held text stays bounded,
// no line passed on is longer than the limit, and every line parses or is refused with a reason.
#include "ui/headless/console_command.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using qcx::ui::ConsoleLineSplitter;
    ConsoleLineSplitter splitter;
    std::vector<ConsoleLineSplitter::Line> lines;
    size_t at = 0;
    while (at < size) {
        const size_t chunk = 1 + data[at] % 128;
        const size_t take = chunk < size - at ? chunk : size - at;
        splitter.feed(std::string_view(reinterpret_cast<const char*>(data + at), take), lines);
        if (splitter.held() > qcx::ui::kMaxConsoleLine + 1) {
            std::abort();
        }
        at += take;
    }
    splitter.finish(lines);
    for (const auto& line : lines) {
        if (line.text.size() > qcx::ui::kMaxConsoleLine || (line.tooLong && !line.text.empty())) {
            std::abort();
        }
    }
    // The whole input as one line too, so that the parser sees long and odd lines directly.
    lines.push_back({std::string(reinterpret_cast<const char*>(data), size), false});
    for (const auto& line : lines) {
        const qcx::ui::ConsoleParse parse = qcx::ui::parseConsoleLine(line.text);
        if (parse.ok() && parse.command.field.find_first_of(" \t") != std::string::npos) {
            std::abort(); // a name never holds a blank
        }
    }
    return 0;
}
