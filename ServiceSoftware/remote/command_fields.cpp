/*
 * Text helpers shared by the remote command handlers: splitting a command into fields, making text
 * fit for a reply element, and building the missing-field reply.
 */
#include "remote/command_fields.h"

namespace qcx::remote {

// Pieces are views into text, which must outlive them. "a||b" gives "a", "" and "b", and "" gives
// one empty piece, so the result is never empty.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string replyText(std::string_view message) {
    std::string text(message);
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        } else if (c == '<' || c == '>') {
            c = '?';
        }
    }
    return text;
}

std::string missingFieldReply(size_t index, std::string_view what, std::string_view prefix) {
    std::string reply(prefix);
    reply += "field " + std::to_string(index) + " (";
    reply += what;
    reply += ") is missing";
    return reply;
}

} // namespace qcx::remote
