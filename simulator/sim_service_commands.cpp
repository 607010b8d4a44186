/*
 * Implements the service-channel commands and offers them as a table through simServiceCommands().
 * Each handler gets a SimCommandContext whose payload includes the command name and reads
 * fixed-width fields at fixed offsets. It then reads or changes the shared state: the parameter
 * store, configuration, link speed, reset flag and counters. It ends by appending to the answer,
 * acknowledging, failing with a SimError or staying silent.
 */
#include "simulator/sim_codec.h"
#include "simulator/sim_command.h"

#include <array>

// The service-channel commands. Each checks the exact payload length first, so that a request
// the program built wrongly is refused instead of half understood.
namespace qcx::sim {
namespace {

// Upper bound on the entries of one "?PX", and the size of the array that holds the values read.
constexpr uint32_t kMaxBulkEntries = 50;

// Fails the command itself on a wrong length, so callers only return when it gives false.
bool hasLength(SimCommandContext& ctx, size_t length) {
    if (ctx.payload().size() != length) {
        ctx.fail(SimError::MalformedPayload);
        return false;
    }
    return true;
}

// Reads id (8 digits) and instance (2 digits) at pos.
bool parameterAddress(SimCommandContext& ctx, size_t pos, uint32_t& id, uint8_t& instance) {
    // On failure the command is already failed, so callers only return.
    uint32_t inst = 0;
    if (!ctx.field(pos, 8, id) || !ctx.field(pos + 8, 2, inst)) {
        ctx.fail(SimError::MalformedPayload);
        return false;
    }
    instance = static_cast<uint8_t>(inst);
    return true;
}

void readParameter(SimCommandContext& ctx) {
    uint32_t id = 0;
    uint8_t instance = 0;
    // 13 = the three letters "?PR", 8 for the id and 2 for the instance, so the address starts at
    // offset 3.
    if (!hasLength(ctx, 13) || !parameterAddress(ctx, 3, id, instance)) {
        return;
    }
    // Read at the current uptime, so a moving value is reported as it stands now; an unknown
    // address gives nullopt.
    const auto value = ctx.state.parameters.read(id, instance, ctx.state.secondsSincePowerUp);
    if (!value) {
        ctx.fail(SimError::UnknownParameter);
        return;
    }
    appendHex(ctx.answer(), *value, 8);
}

void writeParameter(SimCommandContext& ctx) {
    uint32_t id = 0;
    uint8_t instance = 0;
    uint32_t bits = 0;
    // 20 = "PS" (2) + id (8) + instance (2) + value bits (8), so the address starts at offset 2
    // and the bits at 12.
    if (!hasLength(ctx, 20) || !parameterAddress(ctx, 2, id, instance)) {
        return;
    }
    if (!ctx.field(12, 8, bits)) {
        ctx.fail(SimError::MalformedPayload);
        return;
    }
    // The store does the limit check; each of its three results maps to one reply.
    switch (ctx.state.parameters.write(id, instance, bits)) {
    case SimParameterStore::SetResult::Ok:
        ctx.acknowledge();
        break;
    case SimParameterStore::SetResult::Unknown:
        ctx.fail(SimError::UnknownParameter);
        break;
    case SimParameterStore::SetResult::OutOfRange:
        ctx.fail(SimError::OutOfRange);
        break;
    }
}

void readLimits(SimCommandContext& ctx) {
    uint32_t id = 0;
    uint8_t instance = 0;
    if (!hasLength(ctx, 13) || !parameterAddress(ctx, 3, id, instance)) {
        return;
    }
    const SimParameterStore::Entry* entry = ctx.state.parameters.find(id, instance);
    if (entry == nullptr) {
        ctx.fail(SimError::UnknownParameter);
        return;
    }
    // The record comes from the definition alone, without the current value.
    SimParameterStore::appendLimitRecord(ctx.answer(), entry->definition);
}

void readMany(SimCommandContext& ctx) {
    uint32_t count = 0;
    // The count is read first and then fixes the length: for count 3 the payload must be 5 + 30 =
    // 35 characters.
    if (!ctx.field(3, 2, count) || count == 0 || count > kMaxBulkEntries ||
        !hasLength(ctx, 5 + 10 * count)) {
        ctx.fail(SimError::MalformedPayload);
        return;
    }
    // All values are read before any is appended, so one unknown address fails the whole command
    // with no partial answer.
    std::array<uint32_t, kMaxBulkEntries> values{};
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t id = 0;
        uint8_t instance = 0;
        if (!parameterAddress(ctx, 5 + 10 * k, id, instance)) {
            return;
        }
        const auto value = ctx.state.parameters.read(id, instance, ctx.state.secondsSincePowerUp);
        if (!value) {
            ctx.fail(SimError::UnknownParameter);
            return;
        }
        values[k] = *value;
    }
    std::string& out = ctx.answer();
    for (uint32_t k = 0; k < count; ++k) {
        appendHex(out, values[k], 8);
    }
}

void deviceStatus(SimCommandContext& ctx) {
    if (hasLength(ctx, 3)) {
        appendHex(ctx.answer(), ctx.state.config.status, 2);
    }
}

// "RS" and "JB": the device acknowledges, then restarts. The built-in bootloader that "JB"
// starts does not speak this protocol, so to the program it looks like a reset as well.
void restart(SimCommandContext& ctx) {
    if (hasLength(ctx, 2)) {
        ctx.acknowledge();
        ctx.state.resetRequested = true;
    }
}

void uniqueId(SimCommandContext& ctx) {
    if (!hasLength(ctx, 3)) {
        return;
    }
    std::string& out = ctx.answer();
    // Each group becomes four hex digits, in stored order.
    for (uint16_t group : ctx.state.config.uniqueId) {
        appendHex(out, group, 4);
    }
}

void identification(SimCommandContext& ctx) {
    if (hasLength(ctx, 3)) {
        // The identification text is the whole answer, as stored.
        ctx.answer() = ctx.state.config.identification;
    }
}

void versionInfo(SimCommandContext& ctx) {
    if (!hasLength(ctx, 3)) {
        return;
    }
    std::string& out = ctx.answer();
    // Version, then build, four digits each: eight characters in all.
    appendHex(out, ctx.state.config.version, 4);
    appendHex(out, ctx.state.config.build, 4);
}

void changeSpeed(SimCommandContext& ctx) {
    uint32_t speed = 0;
    // 10 = "CS" (2) + speed (8).
    if (!hasLength(ctx, 10)) {
        return;
    }
    if (!ctx.field(2, 8, speed)) {
        ctx.fail(SimError::MalformedPayload);
        return;
    }
    // Zero is refused as out of range; any other speed is taken without further check.
    if (speed == 0) {
        ctx.fail(SimError::OutOfRange);
        return;
    }
    ctx.state.linkSpeed = speed;
    ++ctx.state.speedSwitches;
    ctx.acknowledge();
}

// Sent blindly before identification; never answered.
void branchId(SimCommandContext& ctx) {
    // No length check here: any payload is counted and left unanswered.
    ++ctx.state.branchIdQueries;
    ctx.silence();
}

// Pairs each command name with its handler; "RS" and "JB" share restart.
constexpr std::array kCommands{
    SimCommand{"?PR", kOnBoth, readParameter},  SimCommand{"PS", kOnBoth, writeParameter},
    SimCommand{"?PL", kOnBoth, readLimits},     SimCommand{"?PX", kOnBoth, readMany},
    SimCommand{"?DS", kOnBoth, deviceStatus},   SimCommand{"RS", kOnBoth, restart},
    SimCommand{"JB", kOnBoth, restart},         SimCommand{"?ID", kOnBoth, uniqueId},
    SimCommand{"?IF", kOnBoth, identification}, SimCommand{"?VI", kOnBoth, versionInfo},
    SimCommand{"CS", kOnBoth, changeSpeed},     SimCommand{"?BI", kOnBoth, branchId},
};

} // namespace

// A view of the static table, valid for the whole run of the program.
std::span<const SimCommand> simServiceCommands() {
    return kCommands;
}

} // namespace qcx::sim
