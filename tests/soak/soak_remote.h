#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::soak {

// One exchange with the program's remote interface on a connection of its own: the reply line
// (CR LF included), or nothing when none came within `limit`.
std::optional<std::string> remoteAsk(uint16_t port, std::string_view request,
                                     std::chrono::milliseconds limit);

// A client that connects, sends `junk` and leaves without waiting for anything.
void remoteJunk(uint16_t port, std::string_view junk);

// A loopback TCP port that was free a moment ago.
uint16_t freeLoopbackPort();

// Reply elements of a reply line: the ">" and the line end left out, split at "<".
size_t replyElements(std::string_view reply);

} // namespace qcx::soak
