/*
 * Button handlers only raise flags. ControlEvents, called from the service cycle, serves each
 * raised flag in table order and clears it before running its operation. Every operation reads the
 * ID and instance entries, builds a payload, and runs a transaction. On success it decodes
 * rx_.USB_FrameData into a line in the result list. A failed transaction calls reporter_.CommError
 * and stops the pass.
 */
#include "tools/control_tools.h"

#include "link/hex.h"
#include "platform/number_readers.h"
#include "tools/control_payloads.h"
#include "tools/result_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace qcx::tools {

// Entry and list fields are looked up by name once, here, and used by id afterwards.
ControlTools::ControlTools(link::Transactions& tx, const link::ReceiveState& rx,
                           link::CommReporter& reporter, model::FieldModel& fields,
                           const platform::NumberFormat& numberFormat,
                           std::function<void()> sendDumpLine)
    : Send_zrpar_FileString(std::move(sendDumpLine)), tx_(tx), rx_(rx), reporter_(reporter),
      fields_(fields), numberFormat_(numberFormat), parameterId_(fields.id("textBox_PramID")),
      parameterInstance_(fields.id("textBox_ParInst")),
      parameterValue_(fields.id("textBox_ParValue")),
      resultList_(fields.id("listBox_QueryResult")) {}

void ControlTools::button_ParRead_Click() {
    gbButton_ReadParameter = true;
}
void ControlTools::button_SetAsFloat32Param_Click() {
    gbButton_SetAsFloatParameter = true;
}
void ControlTools::button_SetAsint32Param_Click() {
    gbButton_SetAsintParameter = true;
}
void ControlTools::button_ResetDevice_Click() {
    gbButton_SendReset = true;
}
void ControlTools::button_ZrParCom_ReadLimit_Click() {
    gbButton_ReadLimit = true;
}

void ControlTools::ControlEvents() {
    struct Step {
        bool ControlTools::*flag;
        bool (ControlTools::*operation)();
    };
    // Table order is the serving order when several buttons were pressed before one cycle.
    static constexpr Step kSteps[] = {
        {&ControlTools::gbButton_ReadParameter, &ControlTools::Control_ReadParameter},
        {&ControlTools::gbButton_SetAsFloatParameter, &ControlTools::Control_SetAsFloatParameter},
        {&ControlTools::gbButton_SetAsintParameter, &ControlTools::Control_SetAsintParameter},
        {&ControlTools::gbButton_SendReset, &ControlTools::Control_SendReset},
        {&ControlTools::gbButton_ReadLimit, &ControlTools::Control_ReadLimit},
    };
    for (const Step& step : kSteps) {
        bool& flag = this->*step.flag;
        if (flag) {
            // The flag is cleared before the attempt, so a request whose transaction fails is not
            // retried; only the requests after it stay raised.
            flag = false;
            if ((this->*step.operation)()) {
                return;
            }
        }
    }
    // Reached only when no earlier step hit a link failure. Without a callback, the flag stays
    // raised.
    if (bgButton_zrpar_File_String && Send_zrpar_FileString) {
        bgButton_zrpar_File_String = false;
        Send_zrpar_FileString();
    }
}

void ControlTools::addResultLine(std::string_view line) {
    // The whole list is copied, extended and set back, so the model receives one replacement per
    // line.
    std::vector<std::string> items = fields_.get(resultList_).items;
    items.emplace_back(line);
    fields_.setItems(resultList_, std::move(items));
}

bool ControlTools::readTarget(Target& target) {
    const auto id = platform::parsePlainInteger<int32_t>(fields_.get(parameterId_).text);
    if (!id) {
        addResultLine("Error: Parameter ID is not a 32-bit integer");
        return false;
    }
    const auto instance =
        platform::parsePlainInteger<int32_t>(fields_.get(parameterInstance_).text);
    if (!instance) {
        addResultLine("Error: Parameter Instance is not a 32-bit integer");
        return false;
    }
    // Signed input is reinterpreted as bits: an ID of -1 becomes 0xFFFFFFFF, and the payload then
    // keeps 0xFFFF of it.
    target.id = static_cast<uint32_t>(*id);
    target.instance = static_cast<uint32_t>(*instance);
    return true;
}

bool ControlTools::query(const uint8_t* payload, uint32_t length, uint32_t answerCharacters) {
    // Any nonzero result counts as failure. rx_ is read only after a success.
    if (tx_.Control_Query(0, length, payload, answerCharacters)) {
        reporter_.CommError();
        return true;
    }
    return false;
}

bool ControlTools::set(const uint8_t* payload, uint32_t length) {
    if (tx_.Control_Set(0, length, payload) != 0) {
        reporter_.CommError();
        return true;
    }
    return false;
}

bool ControlTools::Control_ReadParameter() {
    Target t;
    if (!readTarget(t)) {
        return false;
    }
    const ControlPayload p = queryPayload("?VR", t.id, t.instance);
    if (query(p.bytes, p.length, kReadAnswerLength)) {
        return true;
    }
    // The 8 answer characters hold one 32-bit word, which is shown both as a float and as an
    // integer.
    addResultLine(readParameterLine(link::HexToUl(rx_.USB_FrameData)));
    return false;
}

bool ControlTools::Control_SetAsFloatParameter() {
    Target t;
    if (!readTarget(t)) {
        return false;
    }
    // A regional number as the window's entries take it, group separators included.
    const auto value =
        platform::parseRegionalFloat(fields_.get(parameterValue_).text, numberFormat_);
    if (!value) {
        addResultLine("Error: Parameter Value is not a number in the FLOAT32 range");
        return false;
    }
    // The float's IEEE bits are sent unchanged; 1.0 goes out as 0x3F800000.
    const ControlPayload p = setPayload(t.id, t.instance, std::bit_cast<uint32_t>(*value));
    return set(p.bytes, p.length);
}

bool ControlTools::Control_SetAsintParameter() {
    Target t;
    if (!readTarget(t)) {
        return false;
    }
    const auto value = platform::parsePlainInteger<int32_t>(fields_.get(parameterValue_).text);
    if (!value) {
        addResultLine("Error: Parameter Value is not a 32-bit integer");
        return false;
    }
    // Negative values go out in two's complement: -1 becomes 0xFFFFFFFF.
    const ControlPayload p = setPayload(t.id, t.instance, static_cast<uint32_t>(*value));
    return set(p.bytes, p.length);
}

bool ControlTools::Control_SendReset() {
    const ControlPayload p = resetPayload();
    return set(p.bytes, p.length);
}

bool ControlTools::Control_ReadLimit() {
    Target t;
    if (!readTarget(t)) {
        return false;
    }
    const ControlPayload p = queryPayload("?VL", t.id, t.instance);
    if (query(p.bytes, p.length, kLimitAnswerLength)) {
        return true;
    }
    // Answer layout: 2 hex characters of type, then 8 for the minimum and 8 for the maximum, 18 in
    // all, matching kLimitAnswerLength.
    const char* answer = rx_.USB_FrameData;
    addResultLine(readLimitLine(link::HexToUc(answer), link::HexToUl(answer + 2),
                                link::HexToUl(answer + 10)));
    return false;
}

bool ControlTools::Control_ReadMetaData(uint32_t ParamId, uint32_t ParamInst, char* answer,
                                        uint32_t maxLength) {
    const ControlPayload p = queryPayload("?VM", ParamId, ParamInst);
    if (query(p.bytes, p.length, kMetaDataAnswerLength)) {
        return true;
    }
    // Limited by the caller's buffer, the received length and the frame buffer. With maxLength 64
    // and a 38-byte frame, 38 bytes are copied and 26 zeroed.
    const uint32_t copied =
        std::min({maxLength, rx_.USB_FrameLength, static_cast<uint32_t>(sizeof rx_.USB_FrameData)});
    std::memcpy(answer, rx_.USB_FrameData, copied);
    std::memset(answer + copied, 0, maxLength - copied);
    return false;
}

} // namespace qcx::tools
