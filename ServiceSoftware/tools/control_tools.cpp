#include "tools/control_tools.h"

#include "app/service_core.h"
#include "link/hex.h"
#include "tools/control_payloads.h"
#include "tools/entry_numbers.h"
#include "tools/result_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace qcx::tools {

namespace {

constexpr std::string_view kResultList = "listBox_QueryResult";

} // namespace

void ControlTools::button_ParRead_Click() {
    core_.requests.gbButton_ReadParameter = true;
}
void ControlTools::button_SetAsFloat32Param_Click() {
    core_.requests.gbButton_SetAsFloatParameter = true;
}
void ControlTools::button_SetAsint32Param_Click() {
    core_.requests.gbButton_SetAsintParameter = true;
}
void ControlTools::button_ResetDevice_Click() {
    core_.requests.gbButton_SendReset = true;
}
void ControlTools::button_ZrParCom_ReadLimit_Click() {
    core_.requests.gbButton_ReadLimit = true;
}

void ControlTools::ControlEvents() {
    struct Step {
        bool app::RequestFlags::*flag;
        bool (ControlTools::*operation)();
    };
    static constexpr Step kSteps[] = {
        {&app::RequestFlags::gbButton_ReadParameter, &ControlTools::Control_ReadParameter},
        {&app::RequestFlags::gbButton_SetAsFloatParameter,
         &ControlTools::Control_SetAsFloatParameter},
        {&app::RequestFlags::gbButton_SetAsintParameter, &ControlTools::Control_SetAsintParameter},
        {&app::RequestFlags::gbButton_SendReset, &ControlTools::Control_SendReset},
        {&app::RequestFlags::gbButton_ReadLimit, &ControlTools::Control_ReadLimit},
    };
    for (const Step& step : kSteps) {
        bool& flag = core_.requests.*step.flag;
        if (flag) {
            flag = false;
            if ((this->*step.operation)()) {
                return;
            }
        }
    }
    if (core_.requests.bgButton_zrpar_File_String && Send_zrpar_FileString) {
        core_.requests.bgButton_zrpar_File_String = false;
        Send_zrpar_FileString();
    }
}

void ControlTools::addResultLine(std::string_view line) {
    const ui::FieldId list = core_.fields.id(kResultList);
    std::vector<std::string> items = core_.fields.get(list).items;
    items.emplace_back(line);
    core_.fields.setItems(list, std::move(items));
}

bool ControlTools::readTarget(Target& target) {
    const auto id = parseEntryInt32(core_.fields.text("textBox_PramID"));
    if (!id) {
        addResultLine("Error: Parameter ID is not a 32-bit integer");
        return false;
    }
    const auto instance = parseEntryInt32(core_.fields.text("textBox_ParInst"));
    if (!instance) {
        addResultLine("Error: Parameter Instance is not a 32-bit integer");
        return false;
    }
    target.id = static_cast<uint32_t>(*id);
    target.instance = static_cast<uint32_t>(*instance);
    return true;
}

bool ControlTools::query(const uint8_t* payload, uint32_t length, uint32_t answerCharacters) {
    // An answer too short to hold what is read is a failed exchange, not a value of zero.
    if (core_.tx.Control_Query(0, length, payload) || core_.rx.USB_FrameLength < answerCharacters) {
        core_.CommError();
        return true;
    }
    return false;
}

bool ControlTools::set(const uint8_t* payload, uint32_t length) {
    if (core_.tx.Control_Set(0, length, payload) != 0) {
        core_.CommError();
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
    addResultLine(readParameterLine(link::HexToUl(core_.rx.USB_FrameData)));
    return false;
}

bool ControlTools::Control_SetAsFloatParameter() {
    Target t;
    if (!readTarget(t)) {
        return false;
    }
    const auto value = parseEntryFloat32(core_.fields.text("textBox_ParValue"),
                                         core_.numberFormat.decimalSeparator());
    if (!value) {
        addResultLine("Error: Parameter Value is not a number in the FLOAT32 range");
        return false;
    }
    const ControlPayload p = setPayload(t.id, t.instance, std::bit_cast<uint32_t>(*value));
    return set(p.bytes, p.length);
}

bool ControlTools::Control_SetAsintParameter() {
    Target t;
    if (!readTarget(t)) {
        return false;
    }
    const auto value = parseEntryInt32(core_.fields.text("textBox_ParValue"));
    if (!value) {
        addResultLine("Error: Parameter Value is not a 32-bit integer");
        return false;
    }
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
    const char* answer = core_.rx.USB_FrameData;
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
    const uint32_t copied = std::min({maxLength, core_.rx.USB_FrameLength,
                                      static_cast<uint32_t>(sizeof core_.rx.USB_FrameData)});
    std::memcpy(answer, core_.rx.USB_FrameData, copied);
    std::memset(answer + copied, 0, maxLength - copied);
    return false;
}

} // namespace qcx::tools
