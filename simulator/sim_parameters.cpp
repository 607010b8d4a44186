/*
 * Keeps the simulated device's parameter values. load and loadTexts seed two separate maps from
 * the definition tables: numbers as raw 32-bit patterns, texts as byte strings. read returns the
 * stored bits, or a freshly drifted value for moving parameters. write checks the value against
 * the row's limits, while force does not. Lookups before loading find nothing and report Unknown
 * or null.
 */
#include "simulator/sim_parameters.h"

#include "simulator/sim_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace qcx::sim {
namespace {

// Packs the key as the id shifted left eight bits with the instance in the low byte, e.g.
// 0x0106000C instance 3 gives 0x0106000C03; the 64-bit key keeps all 32 id bits.
uint64_t numberKey(uint32_t id, uint8_t instance) {
    return (static_cast<uint64_t>(id) << 8) | instance;
}

// Uses the same packing for 16-bit text ids, e.g. 0x1788 instance 2 gives 0x178802.
uint32_t textKey(uint16_t id, uint8_t instance) {
    return (static_cast<uint32_t>(id) << 8) | instance;
}

// A slow sine around the stored value, different in period and phase for every parameter so
// that a chart of several values does not show them moving in step.
double drift(const SimParameterDefinition& definition, double centre, double seconds) {
    const uint64_t key = numberKey(definition.id, definition.instance);
    const double amplitude = 0.01 * (definition.maximum - definition.minimum);
    // The period is 5 to 11 seconds and the phase 0 to 359 degrees, both taken from the key.
    const double period = 5.0 + static_cast<double>(key % 7);
    const double phase = static_cast<double>(key % 360) * std::numbers::pi / 180.0;
    const double value =
        centre + amplitude * std::sin(2.0 * std::numbers::pi * seconds / period + phase);
    return std::clamp(value, definition.minimum, definition.maximum);
}

} // namespace

uint32_t toBits(SimParType type, double value) {
    if (type == SimParType::Float) {
        return std::bit_cast<uint32_t>(static_cast<float>(value));
    }
    // Int32 values are rounded half away from zero and clamped to the int32 range before the cast,
    // since casting an out-of-range double to int32_t is undefined.
    const double clamped = std::clamp(std::round(value), -2147483648.0, 2147483647.0);
    return static_cast<uint32_t>(static_cast<int32_t>(clamped));
}

double fromBits(SimParType type, uint32_t bits) {
    if (type == SimParType::Float) {
        return std::bit_cast<float>(bits);
    }
    return static_cast<int32_t>(bits);
}

void SimParameterStore::load(std::span<const SimParameterDefinition> rows) {
    for (const SimParameterDefinition& row : rows) {
        numbers_[numberKey(row.id, row.instance)] = Entry{row, toBits(row.type, row.start)};
    }
}

void SimParameterStore::loadTexts(std::span<const SimTextDefinition> rows) {
    for (const SimTextDefinition& row : rows) {
        texts_[textKey(row.id, row.instance)] = std::string(row.start.substr(0, kTextCapacity));
    }
}

const SimParameterStore::Entry* SimParameterStore::find(uint32_t id, uint8_t instance) const {
    const auto it = numbers_.find(numberKey(id, instance));
    return it == numbers_.end() ? nullptr : &it->second;
}

std::optional<uint32_t> SimParameterStore::read(uint32_t id, uint8_t instance,
                                                double seconds) const {
    const Entry* entry = find(id, instance);
    if (entry == nullptr) {
        return std::nullopt;
    }
    // Moving parameters compute a new value from the elapsed seconds on every call and store
    // nothing, so writing one moves the centre of its drift.
    if (!entry->definition.moving) {
        return entry->bits;
    }
    const SimParType type = entry->definition.type;
    return toBits(type, drift(entry->definition, fromBits(type, entry->bits), seconds));
}

SimParameterStore::SetResult SimParameterStore::write(uint32_t id, uint8_t instance,
                                                      uint32_t bits) {
    const auto it = numbers_.find(numberKey(id, instance));
    if (it == numbers_.end()) {
        return SetResult::Unknown;
    }
    const SimParameterDefinition& definition = it->second.definition;
    const double value = fromBits(definition.type, bits);
    // The limits pass through the same bit conversion as the value, so a Float limit like 3.3 is
    // compared in its single-precision form.
    const double low = fromBits(definition.type, minimumBits(definition));
    const double high = fromBits(definition.type, maximumBits(definition));
    // The NaN test is needed because every comparison with NaN is false, so a NaN would pass both
    // range tests.
    if (std::isnan(value) || value < low || value > high) {
        return SetResult::OutOfRange;
    }
    it->second.bits = bits;
    return SetResult::Ok;
}

bool SimParameterStore::force(uint32_t id, uint8_t instance, uint32_t bits) {
    const auto it = numbers_.find(numberKey(id, instance));
    if (it == numbers_.end()) {
        return false;
    }
    it->second.bits = bits;
    return true;
}

const std::string* SimParameterStore::text(uint16_t id, uint8_t instance) const {
    const auto it = texts_.find(textKey(id, instance));
    return it == texts_.end() ? nullptr : &it->second;
}

SimParameterStore::SetResult SimParameterStore::writeText(uint16_t id, uint8_t instance,
                                                          std::string_view bytes) {
    const auto it = texts_.find(textKey(id, instance));
    if (it == texts_.end()) {
        return SetResult::Unknown;
    }
    // The count covers the raw bytes given, terminating zero included: 232 bytes are accepted,
    // while 233 give OutOfRange and leave the old text in place.
    if (bytes.size() > kTextCapacity) {
        return SetResult::OutOfRange;
    }
    it->second.assign(bytes);
    return SetResult::Ok;
}

uint32_t SimParameterStore::minimumBits(const SimParameterDefinition& definition) {
    return toBits(definition.type, definition.minimum);
}

uint32_t SimParameterStore::maximumBits(const SimParameterDefinition& definition) {
    return toBits(definition.type, definition.maximum);
}

// Appends the type, then the minimum and maximum bit patterns, passing the digit counts 2, 8 and 8
// to appendHex.
void SimParameterStore::appendLimitRecord(std::string& out,
                                          const SimParameterDefinition& definition) {
    appendHex(out, static_cast<uint32_t>(definition.type), 2);
    appendHex(out, minimumBits(definition), 8);
    appendHex(out, maximumBits(definition), 8);
}

} // namespace qcx::sim
