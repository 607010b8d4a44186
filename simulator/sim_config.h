#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qcx::sim {

// What makes one simulated device differ from another.
struct SimConfig {
    uint8_t address = 0;
    std::string identification = "5917-QCX-720X G1    ";
    uint16_t version = 115; // hundredths: 115 is 1.15
    uint16_t build = 1;
    uint8_t status = 1;                // device status byte ("?DS"); 1 is ready
    uint32_t flashStatus = 0;          // 1 while the flash is busy
    uint32_t resetSilenceMs = 1000;    // silence after an acknowledged reset
    uint32_t initialLineSpeed = 57600; // serial line speed after power-up, bit/s
    std::array<uint16_t, 6> uniqueId{0x0012, 0xABCD, 0x0034, 0xEF56, 0x0078, 0xAB9C};
};

} // namespace qcx::sim
