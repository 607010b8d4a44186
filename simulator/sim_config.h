#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qcx::sim {

// The timing of the device's bootloader, and what its boot installs.
struct SimBootloaderConfig {
    uint32_t activationMs = 300;   // from "activate" until the status word shows it active
    uint32_t clearMs = 4000;       // the answer to "clear" comes once the memory is clear
    uint32_t blockMs = 0;          // time the device takes to store one data block
    uint32_t verifyMs = 1000;      // from the end-of-file record until the image is verified
    uint32_t bootSilenceMs = 5000; // silence while the new firmware is installed
    std::optional<uint16_t> versionAfterBoot; // firmware version the boot installs, if new
    std::optional<uint16_t> buildAfterBoot;
};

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
    // The serial line is back at the initial speed whenever it starts anew: after a reset, when
    // the device is plugged in again, and when the program lets go of the port (a new run, a
    // port closed after a communication error). With this set, it keeps the speed of the last
    // "CS" through all but a reset or power-off instead.
    bool keepsHighSpeed = false;
    std::array<uint16_t, 6> uniqueId{0x0012, 0xABCD, 0x0034, 0xEF56, 0x0078, 0xAB9C};
    // The hardware serial number the device reports; the parameter table's default when unset.
    std::optional<uint32_t> serialNumber;
    SimBootloaderConfig bootloader;
};

} // namespace qcx::sim
