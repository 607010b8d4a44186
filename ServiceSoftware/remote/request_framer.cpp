#include "remote/request_framer.h"

namespace qcx::remote {

std::optional<std::string> RequestFramer::feed(std::string_view bytes) {
    // Held text never contains a CR, so only the new bytes need to be searched for one.
    size_t searchFrom = SeSoTCP_RxMessage.size();
    SeSoTCP_RxMessage.reserve(SeSoTCP_RxMessage.size() + bytes.size());
    for (char c : bytes) {
        SeSoTCP_RxMessage.push_back(static_cast<unsigned char>(c) > 127 ? '?' : c);
    }
    while (true) {
        const size_t cr = SeSoTCP_RxMessage.find('\r', searchFrom);
        if (cr == std::string::npos) {
            break;
        }
        const size_t start = SeSoTCP_RxMessage.rfind('>', cr);
        if (start != std::string::npos) {
            std::string request = SeSoTCP_RxMessage.substr(start + 1, cr - start - 1);
            SeSoTCP_RxMessage.clear();
            return request;
        }
        // Text up to a CR without a start marker is no request; it must not hide later ones.
        SeSoTCP_RxMessage.erase(0, cr + 1);
        searchFrom = 0;
    }
    if (SeSoTCP_RxMessage.size() > kMaxHeld) {
        // Only the text from the last start marker can still become a request.
        const size_t start = SeSoTCP_RxMessage.rfind('>');
        if (start != std::string::npos && SeSoTCP_RxMessage.size() - start <= kMaxHeld) {
            SeSoTCP_RxMessage.erase(0, start);
        } else {
            SeSoTCP_RxMessage.clear();
        }
    }
    return std::nullopt;
}

} // namespace qcx::remote
