#pragma once

#include "firmware/block_builder.h"
#include "firmware/firmware_source.h"
#include "link/link_host.h"
#include "link/receive_state.h"
#include "link/transactions.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qcx::firmware {

// The update's outcome as remote clients read it.
enum class BootloaderSeSoTcpStatuses : int32_t { Idle = 0, Running = 1, Successful = 2, Error = 3 };

std::string_view statusName(BootloaderSeSoTcpStatuses status);

// What the firmware update uses of the program around it.
struct BootloaderContext {
    link::Transactions& tx;
    const link::ReceiveState& rx;
    model::FieldModel& fields;
    model::CoreToFrontEnd& toFrontEnd;
    link::CommReporter& comm;
    std::function<void(uint32_t)> setCycleInterval; // of the service cycle's next tick
    std::function<uint32_t()> linkWaitingPeriod;    // the cycle interval outside a download
    std::function<void()> beforeUpdate;             // runs once the file is open
};

// The firmware update: a state machine that advances inside the service cycle. It activates
// the device's bootloader, clears its update memory, sends the file's lines in blocks, waits
// for the verification and sends the boot command.
class Bootloader {
public:
    explicit Bootloader(BootloaderContext context);

    // "Update": requests an update; a request while one runs changes nothing.
    void button_UpdateDevice_Click() { requestUpdate(); }
    // Raises gbButton_Bootloader, counting the raises as the service requests do.
    void requestUpdate() {
        gbButton_Bootloader = true;
        ++updateRequests;
    }
    // An update asked for that has not begun: it still waits for a link that can serve it.
    bool updateWaiting() const { return gbButton_Bootloader && status == 0; }
    // Up to ten steps while an update is requested; then "Idle" when none is.
    void BootloaderRun();
    void BootloaderExec();
    // Sends control command `CMD`; its status word, or -1 when the transaction failed.
    int32_t BootloaderControl(uint32_t CMD);
    // Reports the first error bit of `flags` and ends the update; false when it holds none.
    bool BootloaderCheckAndOutputErrors(uint32_t flags);
    void BootloaderErrorGeneral(std::string_view text);
    void BootloaderErrorSetState();

    // The update request of the "Update" button and of the remote start command.
    bool gbButton_Bootloader = false;
    uint64_t updateRequests = 0;
    bool gbBootloaderShowMessageBoxes = true;
    BootloaderSeSoTcpStatuses BootloaderSeSoTcpStatus = BootloaderSeSoTcpStatuses::Idle;
    std::string BootloaderSeSoTcpErrorText;
    uint32_t status = 0; // the step: 0 open, 1 activate, 2 wait for activation, 3 wait for
                         // cleared memory, 4 download, 5 verify and boot

private:
    void open();
    void activate();
    void waitForActivation();
    void waitForClearedMemory();
    void download();
    void verifyAndBoot();
    // Ends the update with an error naming the file when it could not be read to its end.
    bool readFailed();
    // Asks for the status word; true when it shows `bit` and no error. A failed query ends the
    // update with `comErrorText`, an error bit with its own text.
    bool statusShows(uint32_t bit, std::string_view comErrorText);
    // The status word of the answer just received.
    uint32_t answerStatus() const;
    void showError(const std::string& message);
    void setStepText(std::string_view text);
    void setProgress(int value, bool marquee);

    BootloaderContext ctx_;
    FirmwareSource source_;
    std::string openedPath_; // the file the running update reads
    BlockBuilder blocks_;
    model::FieldId statusText_;
    model::FieldId progressBar_;
    model::FieldId pathField_;
};

} // namespace qcx::firmware
