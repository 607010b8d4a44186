#pragma once

#include "link/link_host.h"
#include "link/receive_state.h"
#include "link/transactions.h"
#include "model/field_model.h"
#include "platform/number_format.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace qcx::tools {

// Reading and setting any parameter by number on the control channel. The Control page's buttons
// raise request flags; ControlEvents carries them out inside the service cycle.
class ControlTools {
public:
    // `sendDumpLine` is the single-setting download that ControlEvents serves last; its result
    // is not looked at. Without one, its request stays pending.
    ControlTools(link::Transactions& tx, const link::ReceiveState& rx, link::CommReporter& reporter,
                 model::FieldModel& fields, const platform::NumberFormat& numberFormat,
                 std::function<void()> sendDumpLine = {});

    void button_ParRead_Click();
    void button_SetAsFloat32Param_Click();
    void button_SetAsint32Param_Click();
    void button_ResetDevice_Click();
    void button_ZrParCom_ReadLimit_Click();

    // Serves the raised requests in their fixed order; ends at the first failed transaction and
    // leaves the requests after it for a later cycle.
    void ControlEvents();

    // Each returns true when its transaction failed (the link-failure handling has then run).
    // A request whose entry fields hold no usable number is refused with a result line, sends
    // nothing and counts as served.
    bool Control_ReadParameter();
    bool Control_SetAsFloatParameter();
    bool Control_SetAsintParameter();
    bool Control_SendReset();
    bool Control_ReadLimit();
    // Copies the first maxLength bytes of the metadata answer to `answer` (zero-filled behind a
    // shorter answer); true on failure.
    bool Control_ReadMetaData(uint32_t ParamId, uint32_t ParamInst, char* answer,
                              uint32_t maxLength);

    // The requests of the Control page's buttons, served by ControlEvents.
    bool gbButton_ReadParameter = false;
    bool gbButton_SetAsFloatParameter = false;
    bool gbButton_SetAsintParameter = false;
    bool gbButton_SendReset = false;
    bool gbButton_ReadLimit = false;
    bool bgButton_zrpar_File_String = false;

private:
    std::function<void()> Send_zrpar_FileString;
    struct Target {
        uint32_t id = 0;
        uint32_t instance = 0;
    };
    bool readTarget(Target& target);
    void addResultLine(std::string_view line);
    bool query(const uint8_t* payload, uint32_t length, uint32_t answerCharacters);
    bool set(const uint8_t* payload, uint32_t length);

    link::Transactions& tx_;
    const link::ReceiveState& rx_;
    link::CommReporter& reporter_;
    model::FieldModel& fields_;
    const platform::NumberFormat& numberFormat_;
    model::FieldId parameterId_;
    model::FieldId parameterInstance_;
    model::FieldId parameterValue_;
    model::FieldId resultList_;
};

} // namespace qcx::tools
