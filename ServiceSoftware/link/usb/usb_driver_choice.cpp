/*
 * Turns a backend name into a driver kind and builds the chosen backend: the vendor library's
 * driver, which has no input waiter, or the serial driver, which is also its own waiter.
 */
#include "link/usb/usb_driver_choice.h"

#include "link/usb/d2xx_ft_driver.h"

namespace qcx::link {

std::optional<UsbDriverKind> usbDriverKindNamed(std::string_view name) {
    if (name == "serial") {
        return UsbDriverKind::Serial;
    }
    if (name == "d2xx") {
        return UsbDriverKind::D2xx;
    }
    return std::nullopt;
}

UsbDriver makeUsbDriver(const UsbDriverSettings& settings, FtDiagnostics& diagnostics) {
    if (settings.kind == UsbDriverKind::D2xx) {
        return UsbDriver{std::make_unique<D2xxFtDriver>(settings.library), nullptr};
    }
    auto serial = std::make_unique<SerialFtDriver>(settings.serial, diagnostics);
    // The waiter points into the serial driver owned by `calls`, so it is valid only while that
    // driver lives.
    FtInputWaiter* waiter = serial.get();
    return UsbDriver{std::move(serial), waiter};
}

void UsbDiagnostics::advise(const std::string& text) {
    reporter_.DebugMsg(text);
    if (adviceOut_ != nullptr) {
        std::fprintf(adviceOut_, "qcx-service: %s\n", text.c_str());
        std::fflush(adviceOut_);
    }
}

} // namespace qcx::link
