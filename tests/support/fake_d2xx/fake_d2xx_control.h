#pragma once

// Controls of the test double of the bridge vendor's driver library. Its devices are serial
// ports given by path (pseudo-terminals of simulated devices). Without calls to these, it
// takes its devices from the environment: QCX_FAKE_D2XX_DEVICES (paths separated by ":") and
// QCX_FAKE_D2XX_HELD (index of a device another program holds).

#include <cstdint>

extern "C" {
// Replaces the device list.
void fake_d2xx_set_devices(const char* const* paths, uint32_t count);
// Marks device `index` as held by another program (opening it fails); -1 for none.
void fake_d2xx_set_held(int index);
// The calls made so far, one per line ("FT_SetBaudRate 57600"); cleared by the next function.
const char* fake_d2xx_calls();
void fake_d2xx_clear_calls();
}

namespace qcx::test::fake_d2xx {
using SetDevices = void (*)(const char* const*, uint32_t);
using SetHeld = void (*)(int);
using Calls = const char* (*)();
using ClearCalls = void (*)();
} // namespace qcx::test::fake_d2xx
