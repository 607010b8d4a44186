#include "simulator/sim_codec.h"
#include "simulator/sim_command.h"

#include <array>
#include <optional>

// The control-channel commands that read and set any number parameter by a 16-bit id: "?VR"
// value, "?VL" limits, "?VM" metadata and "VS" set. A 16-bit id names the parameter with that
// full id, else the first parameter of the table whose id ends in those 16 bits.
namespace qcx::sim {
namespace {

const SimParameterStore::Entry* controlParameter(SimCommandContext& ctx, uint32_t& fullId) {
    uint32_t shortId = 0;
    uint32_t instance = 0;
    if (!ctx.field(ctx.payload().starts_with("?") ? 3 : 2, 4, shortId) ||
        !ctx.field(ctx.payload().starts_with("?") ? 7 : 6, 2, instance)) {
        ctx.fail(SimError::MalformedPayload);
        return nullptr;
    }
    const auto inst = static_cast<uint8_t>(instance);
    if (const auto* exact = ctx.state.parameters.find(shortId, inst)) {
        fullId = shortId;
        return exact;
    }
    for (const SimParameterDefinition& row : simParameterTable()) {
        if ((row.id & 0xFFFFu) == shortId && row.instance == inst) {
            if (const auto* entry = ctx.state.parameters.find(row.id, inst)) {
                fullId = row.id;
                return entry;
            }
        }
    }
    ctx.fail(SimError::UnknownParameter);
    return nullptr;
}

bool hasLength(SimCommandContext& ctx, size_t length) {
    if (ctx.payload().size() != length) {
        ctx.fail(SimError::MalformedPayload);
        return false;
    }
    return true;
}

std::optional<uint32_t> currentValue(SimCommandContext& ctx, uint32_t fullId,
                                     const SimParameterStore::Entry& entry) {
    return ctx.state.parameters.read(fullId, entry.definition.instance,
                                     ctx.state.secondsSincePowerUp);
}

void readValue(SimCommandContext& ctx) {
    uint32_t fullId = 0;
    if (!hasLength(ctx, 9)) {
        return;
    }
    const auto* entry = controlParameter(ctx, fullId);
    if (entry == nullptr) {
        return;
    }
    appendHex(ctx.answer(), currentValue(ctx, fullId, *entry).value_or(entry->bits), 8);
}

void readLimits(SimCommandContext& ctx) {
    uint32_t fullId = 0;
    if (!hasLength(ctx, 9)) {
        return;
    }
    const auto* entry = controlParameter(ctx, fullId);
    if (entry == nullptr) {
        return;
    }
    SimParameterStore::appendLimitRecord(ctx.answer(), entry->definition);
}

// Type (2), minimum (8), maximum (8), twelve reserved zeros, value (8): 38 characters.
void readMetaData(SimCommandContext& ctx) {
    uint32_t fullId = 0;
    if (!hasLength(ctx, 9)) {
        return;
    }
    const auto* entry = controlParameter(ctx, fullId);
    if (entry == nullptr) {
        return;
    }
    std::string& out = ctx.answer();
    SimParameterStore::appendLimitRecord(out, entry->definition);
    out.append(12, '0');
    appendHex(out, currentValue(ctx, fullId, *entry).value_or(entry->bits), 8);
}

void setValue(SimCommandContext& ctx) {
    uint32_t fullId = 0;
    uint32_t bits = 0;
    if (!hasLength(ctx, 16)) {
        return;
    }
    const auto* entry = controlParameter(ctx, fullId);
    if (entry == nullptr) {
        return;
    }
    if (!ctx.field(8, 8, bits)) {
        ctx.fail(SimError::MalformedPayload);
        return;
    }
    switch (ctx.state.parameters.write(fullId, entry->definition.instance, bits)) {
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

// "RS" on the control channel is served by the service command table, which takes both channels.
constexpr std::array kCommands{
    SimCommand{"?VR", kOnControl, readValue},
    SimCommand{"?VL", kOnControl, readLimits},
    SimCommand{"?VM", kOnControl, readMetaData},
    SimCommand{"VS", kOnControl, setValue},
};

} // namespace

std::span<const SimCommand> simControlCommands() {
    return kCommands;
}

} // namespace qcx::sim
