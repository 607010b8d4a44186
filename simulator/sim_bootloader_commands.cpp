/*
 * Checks the two bootloader request payloads, passes them to the device's SimBootloader and turns
 * its Answer into the reply. A normal reply is the status word as 8 hex digits, with the answer's
 * delay and boot request. A cut download gets silence and maybe a hang-up instead.
 */
#include "simulator/sim_codec.h"
#include "simulator/sim_command.h"

#include <array>

// The bootloader's commands: "?BC" and a command number, "?BS" and a block of Intel HEX
// records. Both answer with the status word.
namespace qcx::sim {
namespace {

constexpr size_t kHeaderLength = 11; // the name and 8 hex digits

void reply(SimCommandContext& ctx, const SimBootloader::Answer& answer) {
    if (answer.unanswered) {
        ctx.silence();
        // SimCut::Silence maps to no hang-up, so the request just goes unanswered and the
        // connection stays open.
        ctx.reply.hangUp = answer.cut == SimCut::Close   ? SimHangUp::Close
                           : answer.cut == SimCut::Reset ? SimHangUp::Reset
                                                         : SimHangUp::None;
        return;
    }
    appendHex(ctx.answer(), answer.status, 8);
    ctx.reply.delay = answer.delay;
    // Set on every answered request, so a refused boot leaves bootRequested false.
    ctx.state.bootRequested = answer.boot;
}

void control(SimCommandContext& ctx) {
    uint32_t number = 0;
    if (ctx.payload().size() != kHeaderLength || !ctx.field(3, 8, number)) {
        ctx.fail(SimError::MalformedPayload);
        return;
    }
    reply(ctx, ctx.state.bootloader.control(number, ctx.state.config.bootloader, ctx.state.now));
}

void block(SimCommandContext& ctx) {
    uint32_t count = 0;
    // The count must match the data after the header: a count of 0000002B needs exactly 43
    // characters.
    if (ctx.payload().size() < kHeaderLength || !ctx.field(3, 8, count) ||
        count != ctx.payload().size() - kHeaderLength) {
        ctx.fail(SimError::MalformedPayload);
        return;
    }
    reply(ctx, ctx.state.bootloader.block(ctx.request.sequence, ctx.payload().substr(kHeaderLength),
                                          ctx.state.config.bootloader, ctx.state.now));
}

constexpr std::array kCommands{
    SimCommand{"?BC", kOnBoth, control},
    SimCommand{"?BS", kOnBoth, block},
};

} // namespace

std::span<const SimCommand> simBootloaderCommands() {
    return kCommands;
}

} // namespace qcx::sim
