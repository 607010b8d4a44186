#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qcx::sim {

enum class SimParType : uint8_t { Float = 0, Int32 = 1 };

// One number parameter of the device. Limits and start value are written as plain numbers;
// the device turns them into IEEE-754 singles or signed 32-bit integers by type.
struct SimParameterDefinition {
    uint32_t id;
    uint8_t instance;
    SimParType type;
    double minimum;
    double maximum;
    double start;
    bool moving; // a live measurement that drifts around its value over time
};

// One text parameter of the control channel (16-bit id). The start text is stored with its
// terminating zero byte, as the program writes texts.
struct SimTextDefinition {
    uint16_t id;
    uint8_t instance;
    std::string_view start;
};

// Parameters whose values follow the device's configuration.
inline constexpr uint32_t kParFlashStatus = 0x010100A6;
inline constexpr uint32_t kParFirmwareVersion = 0x01010023;
inline constexpr uint32_t kParBuildNumber = 0x01010024;
inline constexpr uint32_t kParHardwareSerialNumber = 0x02010001;
inline constexpr uint32_t kParDeviceType = 0x02010002;

// Text buffers hold at most this many bytes, terminating zero included.
inline constexpr uint32_t kTextCapacity = 232;

std::span<const SimParameterDefinition> simParameterTable();
std::span<const SimTextDefinition> simTextTable();

} // namespace qcx::sim
