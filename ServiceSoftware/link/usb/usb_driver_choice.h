#pragma once

#include "link/link_host.h"
#include "link/usb/ft_driver.h"
#include "link/usb/serial_ft_driver.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::link {

// Which driver the USB link reaches the bridge through.
enum class UsbDriverKind { Serial, D2xx };

// "serial" or "d2xx"; nullopt for anything else.
std::optional<UsbDriverKind> usbDriverKindNamed(std::string_view name);

struct UsbDriverSettings {
    UsbDriverKind kind = UsbDriverKind::Serial;
    std::string library = "libftd2xx.so"; // the vendor library: a file name or a path
    SerialDriverConfig serial;
};

// The chosen backend, and its input waiter when it has one.
struct UsbDriver {
    std::unique_ptr<FtDriver> calls;
    FtInputWaiter* waiter = nullptr;
};

UsbDriver makeUsbDriver(const UsbDriverSettings& settings, FtDiagnostics& diagnostics);

// The backends' reports: reasons go to the debug output, and why a port cannot be used beside
// the connection status; advice also to `adviceOut` (standard error), once per
// line, since the user must see it without the debug page.
class UsbDiagnostics final : public FtDiagnostics {
public:
    explicit UsbDiagnostics(LinkHost& reporter, std::FILE* adviceOut = stderr)
        : reporter_(reporter), adviceOut_(adviceOut) {}
    void debug(const std::string& text) override { reporter_.DebugMsg(text); }
    void advise(const std::string& text) override;
    void portProblem(const std::string& reason) override { reporter_.showReason(reason); }

private:
    LinkHost& reporter_;
    std::FILE* adviceOut_;
};

} // namespace qcx::link
