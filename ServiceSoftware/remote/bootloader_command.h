#pragma once

#include "firmware/bootloader.h"
#include "model/field_model.h"
#include "port/device_requests.h"
#include "remote/command_fields.h"
#include "remote/tx_message.h"

namespace qcx::remote {

// The remote "Bootloader" command: "Start" with a firmware file path starts an update without
// message boxes; "Get Status" answers the outcome, the progress in percent and the last error.
class BootloaderCommand {
public:
    BootloaderCommand(firmware::Bootloader& bootloader, port::DeviceRequests& requests,
                      model::FieldModel& fields);

    void TCPIF_Bootloader(const CommandFields& fields, TxMessage& tx);

private:
    std::string statusReply() const;

    firmware::Bootloader& bootloader_;
    port::DeviceRequests& requests_;
    model::FieldModel& fields_;
    model::FieldId pathField_;
    model::FieldId progressBar_;
};

} // namespace qcx::remote
