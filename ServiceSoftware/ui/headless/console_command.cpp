/*
 * Parses one console line into a ConsoleCommand: the line is trimmed, its first word is matched
 * against the verb table, and the rest is checked against that verb's usage. The same table also
 * builds the help text. ConsoleLineSplitter cuts a byte stream into the lines this parser takes,
 * and it may be fed chunks cut anywhere. It holds at most about kMaxConsoleLine characters of an
 * unfinished line, and it reports an overlong line as too long instead of keeping its text.
 * finish() flushes a last line that has no line end.
 */
#include "ui/headless/console_command.h"

#include <algorithm>
#include <array>

namespace qcx::ui {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A "\r" is stripped only at the ends, so one inside the line stays part of a word; for example "
// get x\r" becomes "get x".
std::string_view trim(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first word; `rest` keeps what follows it, leading blanks removed.
std::string_view firstWord(std::string_view s, std::string_view& rest) {
    // For example, "set  name a b" gives the word "set" and the rest "name a b"; an empty input
    // gives an empty word and an empty rest.
    size_t end = 0;
    while (end < s.size() && !isBlank(s[end])) {
        ++end;
    }
    rest = s.substr(end);
    while (!rest.empty() && isBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    return s.substr(0, end);
}

// One command word of the console, the verb it stands for, how it is used and what it does
// (the help text; empty for a word the help leaves out).
struct VerbRow {
    std::string_view word;
    ConsoleVerb verb;
    std::string_view usage;
    std::string_view what = {};
};

// Rows are matched by exact, case-sensitive word, and their order is the order of the help text.
constexpr std::array kVerbs{
    VerbRow{"list", ConsoleVerb::List, "list [PREFIX]", "fields whose name begins with PREFIX"},
    VerbRow{"get", ConsoleVerb::Get, "get FIELD", "one field: kind, caption and text"},
    VerbRow{"set", ConsoleVerb::Set, "set FIELD [TEXT]", "type TEXT into an entry field"},
    VerbRow{"choose", ConsoleVerb::Choose, "choose FIELD [ITEM]",
            "select the item with that text (or that index)"},
    VerbRow{"check", ConsoleVerb::Check, "check FIELD on|off", "switch a check box"},
    VerbRow{"press", ConsoleVerb::Press, "press BUTTON [PATH]",
            "press a button; PATH answers its file dialog"},
    VerbRow{"compare", ConsoleVerb::Compare, "compare PATH",
            "settings whose value in the INI file at PATH differs from the device's"},
    VerbRow{"support", ConsoleVerb::Support, "support PATH",
            "writes the support bundle for a case to PATH (.tar.gz)"},
    VerbRow{"help", ConsoleVerb::Help, "help"},
};

// The command stays at its default (verb None), and a non-empty error makes ok() false.
ConsoleParse refuse(std::string error) {
    return ConsoleParse{{}, std::move(error)};
}

} // namespace

std::string_view consoleHelpText() {
    // Built once, on the first call. Each description is padded to two blanks past the longest
    // usage: that is "choose FIELD [ITEM]" at 19 characters, so "list [PREFIX]" (13) gets 8
    // blanks. Rows without a description, such as help, still count for the width.
    static const std::string text = [] {
        size_t width = 0;
        for (const VerbRow& v : kVerbs) {
            width = std::max(width, v.usage.size());
        }
        std::string help;
        for (const VerbRow& v : kVerbs) {
            if (!v.what.empty()) {
                help.append(v.usage).append(width + 2 - v.usage.size(), ' ');
                help.append(v.what).append("\n");
            }
        }
        return help;
    }();
    return text;
}

std::string consoleLineTooLong() {
    return "line longer than " + std::to_string(kMaxConsoleLine) + " characters";
}

ConsoleParse parseConsoleLine(std::string_view line) {
    // The length is checked before trimming, so surrounding blanks count toward the limit.
    if (line.size() > kMaxConsoleLine) {
        return refuse(consoleLineTooLong());
    }
    line = trim(line);
    // A blank line or a comment line gives an ok parse with verb None, and the reader prints
    // nothing for it.
    if (line.empty() || line.front() == '#') {
        return {};
    }
    std::string_view rest;
    const std::string_view word = firstWord(line, rest);
    const auto known = std::find_if(kVerbs.begin(), kVerbs.end(),
                                    [&](const VerbRow& v) { return v.word == word; });
    if (known == kVerbs.end()) {
        return refuse("unknown command \"" + std::string(word) + "\" (try help)");
    }
    ConsoleParse parse;
    ConsoleCommand& cmd = parse.command;
    cmd.verb = known->verb;
    // Each refusal quotes the usage string of the matched row.
    const auto usage = [&] { return refuse("usage: " + std::string(known->usage)); };

    if (cmd.verb == ConsoleVerb::Help) {
        // help takes no argument at all.
        return rest.empty() ? parse : usage();
    }
    if (cmd.verb == ConsoleVerb::Compare || cmd.verb == ConsoleVerb::Support) {
        // The whole remainder is the path, inner blanks included; outer blanks were already
        // trimmed.
        cmd.argument = rest; // a path may hold blanks
        return rest.empty() ? usage() : parse;
    }
    std::string_view after;
    // Every other verb takes the second word as its field; for list an empty word is an empty
    // prefix, which lists everything.
    const std::string_view name = firstWord(rest, after);
    cmd.field = name;
    switch (cmd.verb) {
    case ConsoleVerb::List:
        return after.empty() ? parse : usage();
    case ConsoleVerb::Get:
        return !name.empty() && after.empty() ? parse : usage();
    case ConsoleVerb::Set:
    case ConsoleVerb::Choose:
    case ConsoleVerb::Press:
        if (name.empty()) {
            return usage();
        }
        // The text after the name is kept as it stands with inner blanks, and it may be empty.
        cmd.argument = after;
        return parse;
    case ConsoleVerb::Check:
        // Only the exact lowercase words are accepted; "ON" or "yes" give the usage error.
        if (name.empty() || (after != "on" && after != "off")) {
            return usage();
        }
        cmd.on = after == "on";
        return parse;
    // These verbs returned earlier; listing them keeps the switch covering every enumerator.
    case ConsoleVerb::None:
    case ConsoleVerb::Help:
    case ConsoleVerb::Compare:
    case ConsoleVerb::Support:
        break;
    }
    return parse;
}

// The size check also catches a held line of kMaxConsoleLine+1 characters that passed feed's
// allowance but had no "\r" to drop. The state is reset for the next line.
void ConsoleLineSplitter::emit(std::vector<Line>& out) {
    if (overlong_ || held_.size() > kMaxConsoleLine) {
        out.push_back(Line{{}, true});
    } else {
        out.push_back(Line{held_, false});
    }
    held_.clear();
    overlong_ = false;
}

void ConsoleLineSplitter::feed(std::string_view bytes, std::vector<Line>& out) {
    while (!bytes.empty()) {
        const size_t newline = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, newline);
        if (!overlong_) {
            // The extra character lets a line of exactly kMaxConsoleLine characters end in "\r\n".
            // For example, held 4090 plus piece 7 makes 4097, which still fits. Once a line is
            // overlong, the rest of it up to "\n" is discarded and never held.
            if (held_.size() + piece.size() > kMaxConsoleLine + 1) { // room for a "\r"
                overlong_ = true;
                held_.clear();
            } else {
                held_.append(piece);
            }
        }
        // Without a newline the piece stays held until a later feed or finish.
        if (newline == std::string_view::npos) {
            return;
        }
        if (!held_.empty() && held_.back() == '\r') {
            held_.pop_back();
        }
        emit(out);
        // Continues with the next line in the same chunk.
        bytes.remove_prefix(newline + 1);
    }
}

void ConsoleLineSplitter::finish(std::vector<Line>& out) {
    // An empty fragment after the last "\n" yields no line.
    if (overlong_ || !held_.empty()) {
        if (!held_.empty() && held_.back() == '\r') {
            held_.pop_back();
        }
        emit(out);
    }
}

} // namespace qcx::ui
