#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::remote {

// Cuts requests out of the received text: a request runs from the last ">" before a CR to that
// CR. The held text is bounded, so a client that sends junk cannot grow it without limit or keep
// later requests from being recognised.
class RequestFramer {
public:
    static constexpr size_t kMaxHeld = 64 * 1024;

    // Appends received bytes (a byte above 127 becomes "?") and looks for a request. When one is
    // found, the held text is emptied, including anything after the request's CR.
    std::optional<std::string> feed(std::string_view bytes);

    void clear() { SeSoTCP_RxMessage.clear(); }
    const std::string& held() const { return SeSoTCP_RxMessage; }

private:
    std::string SeSoTCP_RxMessage;
};

} // namespace qcx::remote
