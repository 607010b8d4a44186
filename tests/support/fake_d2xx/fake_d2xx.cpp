// A stand-in for the bridge vendor's driver library, built only for the tests: it exports the
// sixteen calls the program makes, and its devices are serial ports given by path.

#include "link/usb/d2xx_api.h"
#include "link/usb/ft_driver.h"
#include "platform/serial_port.h"
#include "support/fake_d2xx/fake_d2xx_control.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace qcx::link;
using qcx::platform::SerialError;
using qcx::platform::SerialPort;

// One opened device. Its address is the handle FT_Open hands out, and find and FT_Close match
// handles against these addresses.
struct FakeDevice {
    SerialPort port;
};

// Every export locks mutex before touching any other field, and the helpers below run with it
// held.
struct FakeState {
    std::mutex mutex;
    // Set by the first control call or the first environment read; after that the environment is
    // never read again. So a control call made before the first FT_CreateDeviceInfoList takes the
    // place of the variables.
    bool configured = false;
    std::vector<std::string> paths;
    // The device number FT_Open refuses. -1 matches no number it accepts.
    int held = -1;
    // FT_GetDeviceInfoList and FT_Open index this snapshot, so a new fake_d2xx_set_devices takes
    // effect only at the next FT_CreateDeviceInfoList.
    std::vector<std::string> listed; // the list of the last FT_CreateDeviceInfoList
    // Owns the opened devices; the erase in FT_Close destroys a device together with its port.
    std::vector<std::unique_ptr<FakeDevice>> open;
    std::string calls;
    // Holds the text that fake_d2xx_calls returns a pointer into. That pointer stays valid after
    // the lock is released, until the next fake_d2xx_calls.
    std::string callsCopy;
};

FakeState& state() {
    // Built on first use by whichever export runs first; the language makes that initialisation
    // thread-safe.
    static FakeState s;
    return s;
}

// Example: "/dev/pts/3:/dev/pts/5" gives two paths: the first end is the ':' at 10, the second is
// the string's end at 21, and start then passes the size. Empty parts such as in "a::b" are
// skipped, and an empty variable gives no devices.
void configureFromEnvironment(FakeState& s) {
    if (s.configured) {
        return;
    }
    s.configured = true;
    if (const char* devices = std::getenv("QCX_FAKE_D2XX_DEVICES")) {
        std::string list = devices;
        size_t start = 0;
        while (start <= list.size()) {
            const size_t end = std::min(list.find(':', start), list.size());
            if (end > start) {
                s.paths.push_back(list.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    // atoi gives 0 for text that is not a number, which marks device 0 as held.
    if (const char* held = std::getenv("QCX_FAKE_D2XX_HELD")) {
        s.held = std::atoi(held);
    }
}

void record(FakeState& s, const std::string& call) {
    // One newline-terminated line per call; callers already hold mutex.
    s.calls += call;
    s.calls += '\n';
}

// Returns nullptr for a handle never opened or already closed, which callers turn into
// kFtInvalidHandle.
FakeDevice* find(FakeState& s, d2xx::Handle handle) {
    for (const auto& device : s.open) {
        if (device.get() == handle) {
            return device.get();
        }
    }
    return nullptr;
}

// A call that only records itself and checks its handle.
d2xx::Status recordedCall(d2xx::Handle handle, const std::string& call) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    record(s, call);
    return find(s, handle) != nullptr ? kFtOk : kFtInvalidHandle;
}

#ifdef QCX_FAKE_D2XX_UNLOADABLE
// Never defined anywhere: the system loader refuses this variant of the library.
extern "C" void qcx_fake_d2xx_missing_dependency();
#endif

} // namespace

// extern "C" keeps the plain FT_ names, and default visibility exports them even from a build that
// hides symbols by default.
#define FAKE_D2XX_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_D2XX_EXPORT void fake_d2xx_set_devices(const char* const* paths, uint32_t count) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    // Setting configured stops a later FT_CreateDeviceInfoList from replacing this list with the
    // environment's.
    s.configured = true;
    s.paths.assign(paths, paths + count);
}

FAKE_D2XX_EXPORT void fake_d2xx_set_held(int index) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    s.configured = true;
    s.held = index;
}

FAKE_D2XX_EXPORT const char* fake_d2xx_calls() {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    s.callsCopy = s.calls;
    return s.callsCopy.c_str();
}

FAKE_D2XX_EXPORT void fake_d2xx_clear_calls() {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    // Only calls is cleared, so a pointer got earlier from fake_d2xx_calls still shows the old
    // text.
    s.calls.clear();
}

FAKE_D2XX_EXPORT d2xx::Status FT_CreateDeviceInfoList(uint32_t* numDevs) {
#ifdef QCX_FAKE_D2XX_UNLOADABLE
    // In that variant this reference to a function defined nowhere makes the system loader reject
    // the library.
    qcx_fake_d2xx_missing_dependency();
#endif
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    // Configured before the snapshot, so the first enumeration already sees the environment's
    // devices.
    configureFromEnvironment(s);
    s.listed = s.paths;
    *numDevs = static_cast<uint32_t>(s.listed.size());
    record(s, "FT_CreateDeviceInfoList");
    return kFtOk;
}

FAKE_D2XX_EXPORT d2xx::Status FT_GetDeviceInfoList(void* records, uint32_t* numDevs) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    auto* list = static_cast<FtDeviceInfo*>(records);
    // records must hold at least listed.size() entries, since numDevs is only written here. LocId
    // is the index FT_Open takes. Description holds the path, cut to one byte less than its size.
    for (size_t i = 0; i < s.listed.size(); ++i) {
        FtDeviceInfo info;
        info.LocId = static_cast<uint32_t>(i);
        std::strncpy(info.Description, s.listed[i].c_str(), sizeof info.Description - 1);
        std::memcpy(&list[i], &info, sizeof info);
    }
    *numDevs = static_cast<uint32_t>(s.listed.size());
    record(s, "FT_GetDeviceInfoList");
    return kFtOk;
}

FAKE_D2XX_EXPORT d2xx::Status FT_Open(int deviceNumber, d2xx::Handle* handle) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    // Recorded before any check, so failed opens appear in the log too.
    record(s, "FT_Open " + std::to_string(deviceNumber));
    *handle = nullptr;
    // Example: with two listed devices and held set to 1, FT_Open 1 gives kFtDeviceNotOpened and
    // FT_Open 2 gives kFtDeviceNotFound. Every failure leaves the handle null.
    if (deviceNumber < 0 || static_cast<size_t>(deviceNumber) >= s.listed.size()) {
        return kFtDeviceNotFound;
    }
    if (deviceNumber == s.held) {
        return kFtDeviceNotOpened;
    }
    auto device = std::make_unique<FakeDevice>();
    SerialError error;
    // A path that cannot be opened is reported the same way as a device held elsewhere.
    if (!device->port.open(s.listed[static_cast<size_t>(deviceNumber)], error)) {
        return kFtDeviceNotOpened;
    }
    *handle = device.get();
    // Ownership moves to open only after a successful open; on any earlier return the new device
    // is destroyed.
    s.open.push_back(std::move(device));
    return kFtOk;
}

FAKE_D2XX_EXPORT d2xx::Status FT_SetBaudRate(d2xx::Handle handle, unsigned long baudRate) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    record(s, "FT_SetBaudRate " + std::to_string(baudRate));
    FakeDevice* device = find(s, handle);
    SerialError error;
    if (device == nullptr) {
        return kFtInvalidHandle;
    }
    // The rate is narrowed to 32 bits, and a speed the port refuses becomes kFtInvalidBaudRate.
    return device->port.setSpeed(static_cast<uint32_t>(baudRate), error) ? kFtOk
                                                                         : kFtInvalidBaudRate;
}

// The line settings are recorded; the pseudo-terminal carries whatever it is given.
FAKE_D2XX_EXPORT d2xx::Status FT_SetDataCharacteristics(d2xx::Handle handle,
                                                        unsigned char wordLength,
                                                        unsigned char stopBits,
                                                        unsigned char parity) {
    return recordedCall(handle, "FT_SetDataCharacteristics " + std::to_string(wordLength) + " " +
                                    std::to_string(stopBits) + " " + std::to_string(parity));
}

FAKE_D2XX_EXPORT d2xx::Status FT_SetFlowControl(d2xx::Handle handle, unsigned short flowControl,
                                                unsigned char xon, unsigned char xoff) {
    return recordedCall(handle, "FT_SetFlowControl " + std::to_string(flowControl) + " " +
                                    std::to_string(xon) + " " + std::to_string(xoff));
}

FAKE_D2XX_EXPORT d2xx::Status FT_SetTimeouts(d2xx::Handle handle, unsigned long readTimeout,
                                             unsigned long writeTimeout) {
    return recordedCall(handle, "FT_SetTimeouts " + std::to_string(readTimeout) + " " +
                                    std::to_string(writeTimeout));
}

FAKE_D2XX_EXPORT d2xx::Status FT_Purge(d2xx::Handle handle, unsigned long mask) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    record(s, "FT_Purge " + std::to_string(mask));
    FakeDevice* device = find(s, handle);
    if (device == nullptr) {
        return kFtInvalidHandle;
    }
    // Each bit is handled on its own, so a mask with both flushes both directions; other bits are
    // ignored.
    if ((mask & kFtPurgeRx) != 0) {
        device->port.flushInput();
    }
    if ((mask & kFtPurgeTx) != 0) {
        device->port.flushOutput();
    }
    return kFtOk;
}

FAKE_D2XX_EXPORT d2xx::Status FT_SetResetPipeRetryCount(d2xx::Handle handle, unsigned long count) {
    return recordedCall(handle, "FT_SetResetPipeRetryCount " + std::to_string(count));
}

FAKE_D2XX_EXPORT d2xx::Status FT_SetDeadmanTimeout(d2xx::Handle handle, unsigned long timeout) {
    return recordedCall(handle, "FT_SetDeadmanTimeout " + std::to_string(timeout));
}

FAKE_D2XX_EXPORT d2xx::Status FT_SetLatencyTimer(d2xx::Handle handle, unsigned char latency) {
    return recordedCall(handle, "FT_SetLatencyTimer " + std::to_string(latency));
}

// Status and data calls are not recorded: a transaction polls them every millisecond.
FAKE_D2XX_EXPORT d2xx::Status FT_GetStatus(d2xx::Handle handle, uint32_t* rxBytes,
                                           uint32_t* txBytes, uint32_t* eventStatus) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    // The outputs are zeroed before the handle check, so a failing call leaves zeros. Only the
    // receive count is ever filled; the transmit count and event status stay 0.
    FakeDevice* device = find(s, handle);
    *rxBytes = 0;
    *txBytes = 0;
    *eventStatus = 0;
    if (device == nullptr) {
        return kFtInvalidHandle;
    }
    const int waiting = device->port.bytesWaiting();
    if (waiting < 0) {
        return kFtIoError;
    }
    *rxBytes = static_cast<uint32_t>(waiting);
    return kFtOk;
}

FAKE_D2XX_EXPORT d2xx::Status FT_Read(d2xx::Handle handle, void* buffer, uint32_t bytesToRead,
                                      uint32_t* bytesReturned) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    FakeDevice* device = find(s, handle);
    *bytesReturned = 0;
    if (device == nullptr) {
        return kFtInvalidHandle;
    }
    // A negative result from the port becomes kFtIoError with zero bytes returned; 0 is success
    // with nothing read.
    const ssize_t n = device->port.read(static_cast<uint8_t*>(buffer), bytesToRead);
    if (n < 0) {
        return kFtIoError;
    }
    *bytesReturned = static_cast<uint32_t>(n);
    return kFtOk;
}

FAKE_D2XX_EXPORT d2xx::Status FT_Write(d2xx::Handle handle, void* buffer, uint32_t bytesToWrite,
                                       uint32_t* bytesWritten) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    FakeDevice* device = find(s, handle);
    *bytesWritten = 0;
    if (device == nullptr) {
        return kFtInvalidHandle;
    }
    // A short write still reports how many bytes went out, but returns kFtIoError.
    SerialError error;
    *bytesWritten = static_cast<uint32_t>(
        device->port.write(static_cast<const uint8_t*>(buffer), bytesToWrite, 100, error));
    return *bytesWritten == bytesToWrite ? kFtOk : kFtIoError;
}

FAKE_D2XX_EXPORT d2xx::Status FT_ResetPort(d2xx::Handle handle) {
    return recordedCall(handle, "FT_ResetPort");
}

FAKE_D2XX_EXPORT d2xx::Status FT_Close(d2xx::Handle handle) {
    FakeState& s = state();
    std::lock_guard lock(s.mutex);
    record(s, "FT_Close");
    // An unknown or already closed handle gives kFtInvalidHandle and is still recorded.
    for (auto it = s.open.begin(); it != s.open.end(); ++it) {
        if (it->get() == handle) {
            s.open.erase(it);
            return kFtOk;
        }
    }
    return kFtInvalidHandle;
}

// The exports must keep the types the program calls them with.
static_assert(std::is_same_v<decltype(&FT_CreateDeviceInfoList), d2xx::CreateDeviceInfoList>);
// A signature that no longer matches the program's function pointer types fails the build here.
static_assert(std::is_same_v<decltype(&FT_GetDeviceInfoList), d2xx::GetDeviceInfoList>);
static_assert(std::is_same_v<decltype(&FT_Open), d2xx::Open>);
static_assert(std::is_same_v<decltype(&FT_SetBaudRate), d2xx::SetBaudRate>);
static_assert(std::is_same_v<decltype(&FT_SetDataCharacteristics), d2xx::SetDataCharacteristics>);
static_assert(std::is_same_v<decltype(&FT_SetFlowControl), d2xx::SetFlowControl>);
static_assert(std::is_same_v<decltype(&FT_SetTimeouts), d2xx::SetTimeouts>);
static_assert(std::is_same_v<decltype(&FT_Purge), d2xx::Purge>);
static_assert(std::is_same_v<decltype(&FT_SetResetPipeRetryCount), d2xx::SetResetPipeRetryCount>);
static_assert(std::is_same_v<decltype(&FT_SetDeadmanTimeout), d2xx::SetDeadmanTimeout>);
static_assert(std::is_same_v<decltype(&FT_SetLatencyTimer), d2xx::SetLatencyTimer>);
static_assert(std::is_same_v<decltype(&FT_GetStatus), d2xx::GetStatus>);
static_assert(std::is_same_v<decltype(&FT_Read), d2xx::Read>);
static_assert(std::is_same_v<decltype(&FT_Write), d2xx::Write>);
static_assert(std::is_same_v<decltype(&FT_ResetPort), d2xx::ResetPort>);
static_assert(std::is_same_v<decltype(&FT_Close), d2xx::Close>);
