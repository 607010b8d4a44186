#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::ui {

// The operator console's commands, one per line:
//   list [PREFIX]          fields whose name begins with PREFIX
//   get FIELD              one field
//   set FIELD [TEXT]       types TEXT (the rest of the line) into an entry field
//   choose FIELD [ITEM]    selects the item with that text (the rest of the line) or index
//   check FIELD on|off     switches a check box
//   press BUTTON [PATH]    presses a button; PATH answers the file dialog it opens
//   compare PATH           the settings whose value in the INI file at PATH differs from the
//                          device's, and whether an import would take each
//   support PATH           writes the support bundle (.tar.gz) to PATH
//   help                   the command list
// Blank lines and lines beginning with "#" do nothing.
enum class ConsoleVerb { None, Help, List, Get, Set, Choose, Check, Press, Compare, Support };

struct ConsoleCommand {
    ConsoleVerb verb = ConsoleVerb::None;
    std::string field;    // field or button name; for list the prefix, possibly empty
    std::string argument; // set: the text; choose: the item; press, compare, support: the path
    bool on = false;      // check
};

struct ConsoleParse {
    ConsoleCommand command;
    std::string error; // why the line is not a command; empty when it is one
    bool ok() const { return error.empty(); }
};

// Longer lines are refused whole.
inline constexpr size_t kMaxConsoleLine = 4096;

ConsoleParse parseConsoleLine(std::string_view line);

// Why a line longer than kMaxConsoleLine is refused.
std::string consoleLineTooLong();

// The help text, one command per line.
std::string_view consoleHelpText();

// Cuts standard input into lines ("\n", with or without "\r" before it). A line longer than
// kMaxConsoleLine is dropped up to its end and reported once, so the held text stays bounded.
class ConsoleLineSplitter {
public:
    struct Line {
        std::string text;
        bool tooLong = false;
    };

    void feed(std::string_view bytes, std::vector<Line>& out);
    // End of input: a last line without a line end.
    void finish(std::vector<Line>& out);
    size_t held() const { return held_.size(); }

private:
    void emit(std::vector<Line>& out);

    std::string held_;
    bool overlong_ = false;
};

} // namespace qcx::ui
