// The remote request framing on arbitrary received text split at arbitrary points: the held
// text stays bounded and every request found is a whole request.
#include "remote/request_framer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qcx::remote::RequestFramer framer;
    size_t at = 0;
    while (at < size) {
        // Each chunk's length comes from its first byte, so splits vary with the input.
        const size_t chunk = 1 + data[at] % 64;
        const size_t take = chunk < size - at ? chunk : size - at;
        const auto request =
            framer.feed(std::string_view(reinterpret_cast<const char*>(data + at), take));
        if (request && request->find('\r') != std::string::npos &&
            request->find('\r') + 1 != request->size()) {
            std::abort(); // a request never carries text past its carriage return
        }
        if (framer.held().size() > qcx::remote::RequestFramer::kMaxHeld) {
            std::abort();
        }
        at += take;
    }
    return 0;
}
