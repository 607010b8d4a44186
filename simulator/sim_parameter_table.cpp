#include "simulator/sim_parameter_table.h"

#include <array>

namespace qcx::sim {
namespace {

using enum SimParType;

// Rows: id, instance, type, minimum, maximum, start, moving.
constexpr std::array kParameters{
    // Output stage monitoring.
    SimParameterSpec{0x010100F0, 1, Float, 0.0, 30.0, 12.5, true},  // actual current, A
    SimParameterSpec{0x010100F1, 1, Float, 0.0, 60.0, 24.0, true},  // actual voltage, V
    SimParameterSpec{0x01010001, 1, Float, 0.0, 60.0, 48.0, true},  // driver input voltage, V
    SimParameterSpec{0x01010012, 1, Float, -40.0, 125.0, 31.5, true}, // device temperature
    SimParameterSpec{0x01010020, 1, Int32, 0.0, 255.0, 0.0, false}, // current error number
    // Firmware and hardware versions (version and build follow the configuration).
    SimParameterSpec{kParFirmwareVersion, 1, Int32, 0.0, 65535.0, 115.0, false},
    SimParameterSpec{kParBuildNumber, 1, Int32, 0.0, 65535.0, 1.0, false},
    SimParameterSpec{0x02010000, 1, Int32, 0.0, 65535.0, 100.0, false}, // hardware version
    SimParameterSpec{kParHardwareSerialNumber, 1, Int32, 0.0, 2147483647.0, 300.0, false},
    SimParameterSpec{kParDeviceType, 1, Int32, 0.0, 2147483647.0, 2.0, false},
    SimParameterSpec{0x02010005, 1, Int32, 0.0, 65535.0, 110.0, false}, // minimum firmware
    // Current controller settings.
    SimParameterSpec{0x00010107, 1, Float, 0.0, 10.0, 0.25, false}, // Kp
    // Flash state: 1 while the flash is busy.
    SimParameterSpec{kParFlashStatus, 1, Int32, 0.0, 1.0, 0.0, false},
};

// Display line texts: default, alternative and startup text of lines 1 to 4.
constexpr std::array kTexts{
    SimTextSpec{0x1788, 1, std::string_view("QCX-720X\0", 9)},
    SimTextSpec{0x1789, 1, std::string_view("\0", 1)},
    SimTextSpec{0x178A, 1, std::string_view("Starting\0", 9)},
    SimTextSpec{0x1788, 2, std::string_view("\0", 1)},
    SimTextSpec{0x1789, 2, std::string_view("\0", 1)},
    SimTextSpec{0x178A, 2, std::string_view("\0", 1)},
    SimTextSpec{0x1788, 3, std::string_view("\0", 1)},
    SimTextSpec{0x1789, 3, std::string_view("\0", 1)},
    SimTextSpec{0x178A, 3, std::string_view("\0", 1)},
    SimTextSpec{0x1788, 4, std::string_view("\0", 1)},
    SimTextSpec{0x1789, 4, std::string_view("\0", 1)},
    SimTextSpec{0x178A, 4, std::string_view("\0", 1)},
};

} // namespace

std::span<const SimParameterSpec> simParameterTable() { return kParameters; }
std::span<const SimTextSpec> simTextTable() { return kTexts; }

} // namespace qcx::sim
