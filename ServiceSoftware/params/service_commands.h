#pragma once

#include "link/connection_state.h"
#include "link/link_channel.h"
#include "link/link_host.h"
#include "link/receive_state.h"
#include "link/transactions.h"
#include "params/par_limits.h"
#include "platform/number_format.h"
#include "ui/fields/field_model.h"

#include <cstdint>

namespace qcx::params {

// The service command vocabulary: each operation builds one request payload, runs one
// transaction and decodes the answer. Operations returning bool return true on failure.
class ServiceCommands {
public:
    ServiceCommands(link::Transactions& tx, link::ReceiveState& rx, link::ConnectionState& state,
                    link::LinkHost& host, ui::FieldModel& fields, link::LinkChannel& usb);
    // As above, parsing the address-setting entries with `numberFormat` (the operator's
    // format, which must outlive this object) instead of the process locale's.
    ServiceCommands(link::Transactions& tx, link::ReceiveState& rx, link::ConnectionState& state,
                    link::LinkHost& host, ui::FieldModel& fields, link::LinkChannel& usb,
                    const platform::NumberFormat* numberFormat);

    bool PAR_Get(uint32_t ParID, uint32_t Inst, int32_t& value);
    bool PAR_Set(uint32_t ParID, uint32_t Inst, int32_t value);
    sParLimits PAR_GetLimit(uint32_t ParID, uint32_t Inst);
    // Reads a text parameter into `buffer` (232 bytes); true on failure.
    bool BIG_PAR_Get(uint32_t ParID, uint32_t Inst, uint8_t* buffer);
    bool Big_PAR_Set(uint32_t ParID, uint32_t Inst, const uint8_t* buffer, uint32_t length);
    int32_t GetDeviceStatus(int32_t& Status);
    bool ResetTheDevice();
    bool JumpToInternalSTM32BootLoader();
    void UpdateUniqueId();
    void SetAddressFeature();
    void button_SetAddress_Set_Click() { gbButton_SetAddressAction = true; }

    bool gbButton_SetAddressAction = false;

private:
    // True when the last data answer holds at least `characters` payload characters.
    bool answerHolds(uint32_t characters) const;
    // A service-channel query whose answer must hold `answerCharacters`; a failed or short
    // answer runs the communication-error handler. True on failure.
    bool serviceQuery(const uint8_t* payload, uint32_t length, uint32_t answerCharacters);
    bool serviceSet(const uint8_t* payload, uint32_t length);

    link::Transactions& tx_;
    link::ReceiveState& rx_;
    link::ConnectionState& state_;
    link::LinkHost& host_;
    ui::FieldModel& fields_;
    link::LinkChannel& usb_;
    platform::NumberFormat ownFormat_;
    const platform::NumberFormat& numberFormat_;
};

} // namespace qcx::params
