#pragma once

#include "link/link_host.h"
#include "link/receive_state.h"
#include "link/transactions.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "params/par_limits.h"

#include <cstdint>

namespace qcx::params {

// The service command vocabulary: each operation builds one request payload, runs one
// transaction and decodes the answer. Operations returning bool return true on failure.
class ServiceCommands {
public:
    ServiceCommands(link::Transactions& tx, const link::ReceiveState& rx,
                    link::CommReporter& reporter, model::FieldModel& fields,
                    model::CoreToFrontEnd& toFrontEnd);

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
    // A service-channel query whose answer must hold `answerCharacters`; a failed query runs
    // the communication-error handler. True on failure.
    bool serviceQuery(const uint8_t* payload, uint32_t length, uint32_t answerCharacters);
    bool serviceSet(const uint8_t* payload, uint32_t length);

    link::Transactions& tx_;
    const link::ReceiveState& rx_;
    link::CommReporter& reporter_;
    model::FieldModel& fields_;
    model::CoreToFrontEnd& toFrontEnd_;
    model::FieldId serviceComDisabled_;
    model::FieldId uniqueId_;
    model::FieldId setAddressDevType_;
    model::FieldId setAddressSerial_;
    model::FieldId setAddressOption_;
    model::FieldId setAddressNewAddress_;
    model::FieldId setAddressButton_;
};

} // namespace qcx::params
