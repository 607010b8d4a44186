#pragma once

#include "simulator/sim_parameter_table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qcx::sim {

// The device's parameter memory: 32-bit number parameters with type and limits, and the text
// parameters of the display lines.
class SimParameterStore {
public:
    enum class SetResult { Ok, Unknown, OutOfRange };

    struct Entry {
        SimParameterDefinition definition;
        uint32_t bits; // stored value; for a moving value the centre it drifts around
    };

    // Adds the rows; a row for an existing (id, instance) replaces it.
    void load(std::span<const SimParameterDefinition> rows);
    void loadTexts(std::span<const SimTextDefinition> rows);

    const Entry* find(uint32_t id, uint8_t instance) const;
    // The value as the device reports it `seconds` after power-up.
    std::optional<uint32_t> read(uint32_t id, uint8_t instance, double seconds) const;
    // Stores the bits when they lie within the limits (a NaN never does).
    SetResult write(uint32_t id, uint8_t instance, uint32_t bits);
    // Stores the bits without a limit check (the device's own values).
    bool force(uint32_t id, uint8_t instance, uint32_t bits);

    const std::string* text(uint16_t id, uint8_t instance) const;
    SetResult writeText(uint16_t id, uint8_t instance, std::string_view bytes);

    static uint32_t minimumBits(const SimParameterDefinition& definition);
    static uint32_t maximumBits(const SimParameterDefinition& definition);
    // The limit record as the limit queries answer it: type (2), minimum (8), maximum (8).
    static void appendLimitRecord(std::string& out, const SimParameterDefinition& definition);

private:
    std::unordered_map<uint64_t, Entry> numbers_;
    std::unordered_map<uint32_t, std::string> texts_;
};

// Conversions between plain numbers and the 32 bits of a parameter of the given type.
uint32_t toBits(SimParType type, double value);
double fromBits(SimParType type, uint32_t bits);

} // namespace qcx::sim
