/*
 * Builds the texts shown about a device's identification answer and firmware version. Versions
 * arrive in hundredths and are shown with two decimals.
 */
#include "link/identification.h"

#include "platform/round.h"

#include <cstdio>

namespace qcx::link {

std::string answerText(const ReceiveState& rx) {
    // Copies USB_FrameLength bytes, so the text ends where the payload ends.
    return std::string(rx.USB_FrameData, rx.USB_FrameLength);
}

namespace {
std::string versionText(const char* format, uint32_t version) {
    char buffer[256];
    // A version of 110 prints as "1.10". snprintf cuts any text longer than 255 characters.
    std::snprintf(buffer, sizeof buffer, format, platform::Round(version / 100.0, 2));
    return buffer;
}
} // namespace

std::string versionTooOldText(uint32_t version) {
    return versionText("The Device Firmware V %02.2f is too old. Please update the Device Firmware "
                       "by using this Software or use an older Service Software version!",
                       version);
}

std::string versionTooNewText(uint32_t version) {
    return versionText(
        "The Device Firmware V %02.2f is too new. Please use an newer Service Software version!",
        version);
}

} // namespace qcx::link
