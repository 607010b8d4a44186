// Feeds arbitrary blocks to the simulated bootloader's record checker.

#include "simulator/sim_intel_hex.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte cuts the rest into blocks of 1 to 256 characters.
    if (size == 0) {
        return 0;
    }
    const size_t blockSize = static_cast<size_t>(data[0]) + 1;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    qcx::sim::SimHexChecker checker;
    while (!rest.empty()) {
        const std::string_view block = rest.substr(0, blockSize);
        rest.remove_prefix(block.size());
        if (checker.check(block) == qcx::sim::SimHexChecker::Result::EndOfFile &&
            !checker.endOfFile()) {
            std::abort();
        }
    }
    return 0;
}
