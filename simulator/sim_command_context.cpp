/*
 * Implements the context helpers. field checks the range before the strict hex read, written so
 * that pos + digits cannot overflow, and a short payload fails instead of reading past its end.
 * answer marks the reply as a data answer.
 */
#include "simulator/sim_codec.h"
#include "simulator/sim_command.h"

namespace qcx::sim {

bool SimCommandContext::field(size_t pos, size_t digits, uint32_t& value) const {
    const std::string_view text = request.payload;
    if (pos > text.size() || digits > text.size() - pos) {
        return false;
    }
    return parseHex(text.substr(pos, digits), value);
}

std::string& SimCommandContext::answer() {
    reply.kind = SimReply::Kind::Data;
    reply.data.clear();
    return reply.data;
}

} // namespace qcx::sim
