/*
 * Handles the remote commands that reach device values by name or by number. Set Parameter and Get
 * Parameter look a name up in the tables of parameter_names.h and use the same position in
 * context.names to find the window field, so those tables and context.names must stay in step;
 * Import Calibration does the same for its switches. Set Parameter only changes entries and
 * choices, which reach the device with a later Write Config, while Read ZrComParameter asks the
 * device directly through the control tools.
 */
#include "remote/parameter_handlers.h"

#include "link/hex.h"
#include "platform/number_format.h"
#include "platform/number_readers.h"
#include "remote/parameter_names.h"
#include "remote/remote_context.h"
#include "tools/result_lines.h"

#include <bit>
#include <cctype>
#include <limits>

namespace qcx::remote {

namespace {

constexpr std::string_view kNotSupported = "Error Parameter not supported";

// Turns each "$3E" into ">", since a raw ">" would open a new request; "a$3Eb" gives "a>b". The
// result views either value or storage, so storage must live as long as the result does. Only the
// exact upper-case escape counts.
std::string_view replaceEscapes(std::string_view value, std::string& storage) {
    constexpr std::string_view kEscape = "$3E";
    if (value.find(kEscape) == std::string_view::npos) {
        return value;
    }
    storage.clear();
    for (size_t pos = 0; pos < value.size();) {
        if (value.compare(pos, kEscape.size(), kEscape) == 0) {
            storage.push_back('>');
            pos += kEscape.size();
        } else {
            storage.push_back(value[pos++]);
        }
    }
    return storage;
}

// A value the device would not take is refused and leaves the entry as it was, so that a later
// Write Config never sends what the client was told was refused.
std::string_view SeSoTCP_SetTextBox(RemoteContext& context, model::FieldId field,
                                    std::string_view Value) {
    // enterValue returns an empty text when it took the value; any other text is answered as out
    // of range.
    return context.binding.enterValue(field, Value).empty() ? "OK" : "Error value out of Range";
}

std::string_view SeSoTCP_SetComboBox(RemoteContext& context, model::FieldId field,
                                     std::string_view Value) {
    const std::vector<std::string>& items = context.fields.get(field).items;
    // The first item with exactly this text is chosen. A value that matches no item leaves the
    // selection as it was.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == Value) {
            context.fields.setSelectedIndex(field, static_cast<int>(i));
            break;
        }
    }
    // The answer rests on the selection as it stands afterwards, so OK means the field now shows
    // Value.
    const model::Field& f = context.fields.get(field);
    const bool selected =
        f.selectedIndex >= 0 && f.items[static_cast<size_t>(f.selectedIndex)] == Value;
    return selected ? "OK" : "Error value not available";
}

// For example, field 1 "12a" gives: ERROR Exception: field 1 (parameter id) is not an unsigned
// 32-bit decimal number: '12a'.
std::string notANumberReply(size_t index, std::string_view what, std::string_view text) {
    std::string reply(kExceptionPrefix);
    reply += "field " + std::to_string(index) + " (";
    reply += what;
    reply += ") is not an unsigned 32-bit decimal number: '";
    reply += replyText(text);
    reply += "'";
    return reply;
}

std::string SeSoTCP_ReadZrComPar(RemoteContext& context, uint32_t ParamId, uint32_t ParamInst) {
    char answer[39];
    // A nonzero return means the device gave no answer, which is reported as kComError.
    if (context.controlTools.Control_ReadMetaData(ParamId, ParamInst, answer, sizeof answer)) {
        return std::string(kComError);
    }
    // The first hex byte of the answer gives the value type, and the hex digits from offset 30
    // give its raw 32 bits. Type 0 is reinterpreted as a float and type 1 as signed, so type 1
    // with bits 0xFFFFFFFF answers -1.
    const uint8_t type = link::HexToUc(answer);
    const uint32_t bits = link::HexToUl(answer + 30);
    switch (type) {
    case 0:
        return tools::formatE(std::bit_cast<float>(bits));
    case 1:
        return std::to_string(static_cast<int32_t>(bits));
    default:
        return "Error Parameter Type not supported";
    }
}

} // namespace

void TCPIF_SetParameter(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    const auto name = commandField(fields, 1);
    if (!name) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(1, "parameter name"));
        return;
    }
    const auto rawValue = commandField(fields, 2);
    if (!rawValue) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(2, "value"));
        return;
    }
    std::string storage;
    // Escapes are replaced in the value only, before the lookup; the name is compared as sent.
    const std::string_view value = replaceEscapes(*rawValue, storage);
    for (size_t i = 0; i < kWriteNames.size(); ++i) {
        const WriteName& entry = kWriteNames[i];
        if (entry.name != *name) {
            continue;
        }
        // Entry and Choice names carry a field, while Accepted ones have none and are never looked
        // up in context.names.
        switch (entry.target) {
        case WriteTarget::Entry:
            tx.SeSoTCP_AddTxMessage(SeSoTCP_SetTextBox(context, *context.names.write[i], value));
            return;
        case WriteTarget::Choice:
            tx.SeSoTCP_AddTxMessage(SeSoTCP_SetComboBox(context, *context.names.write[i], value));
            return;
        case WriteTarget::Accepted:
            tx.SeSoTCP_AddTxMessage("OK");
            return;
        }
    }
    tx.SeSoTCP_AddTxMessage(kNotSupported);
}

void TCPIF_GetParameter(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    const auto name = commandField(fields, 1);
    if (!name) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(1, "parameter name"));
        return;
    }
    for (size_t i = 0; i < kReadNames.size(); ++i) {
        if (kReadNames[i].name == *name) {
            const model::Field& field = context.fields.get(context.names.read[i]);
            // A value read before the connection was lost is no reading of the device as it
            // is now: a client must not take it for one.
            if (kReadNames[i].reading && field.stale) {
                tx.SeSoTCP_AddTxMessage(kComError);
                return;
            }
            tx.SeSoTCP_AddTxMessage(field.tag);
            return;
        }
    }
    tx.SeSoTCP_AddTxMessage(kNotSupported);
}

void TCPIF_ReadZrComParameter(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    const auto idText = commandField(fields, 1);
    if (!idText) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(1, "parameter id"));
        return;
    }
    const auto instanceText = commandField(fields, 2);
    if (!instanceText) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(2, "instance"));
        return;
    }
    // Both numbers are parsed only after both fields are present, so a missing instance is
    // reported before a bad id.
    const auto id = platform::parsePlainInteger<uint32_t>(*idText);
    if (!id) {
        tx.SeSoTCP_AddTxMessage(notANumberReply(1, "parameter id", *idText));
        return;
    }
    const auto instance = platform::parsePlainInteger<uint32_t>(*instanceText);
    if (!instance) {
        tx.SeSoTCP_AddTxMessage(notANumberReply(2, "instance", *instanceText));
        return;
    }
    tx.SeSoTCP_AddTxMessage(SeSoTCP_ReadZrComPar(context, *id, *instance));
}

void TCPIF_ImportCalibration(RemoteContext& context, const CommandFields& fields, TxMessage& tx) {
    const auto group = commandField(fields, 1);
    if (!group) {
        tx.SeSoTCP_AddTxMessage(missingFieldReply(1, "calibration group"));
        return;
    }
    for (size_t i = 0; i < kCalibrationSwitches.size(); ++i) {
        if (kCalibrationSwitches[i].group != *group) {
            continue;
        }
        // Field 2 is looked at only for a known group, so an unknown group answers the Field 1
        // error even without a field 2. "No" checks the switch and "Yes" clears it; any other
        // text, case included, changes nothing.
        const auto choice = commandField(fields, 2);
        if (!choice) {
            tx.SeSoTCP_AddTxMessage(missingFieldReply(2, "Yes or No"));
        } else if (*choice == "Yes" || *choice == "No") {
            // "Yes": import this group whatever the serial number says.
            context.fields.setChecked(context.names.calibration[i], *choice == "No");
            tx.SeSoTCP_AddTxMessage("OK");
        } else {
            tx.SeSoTCP_AddTxMessage("Error Field 2 Parameter not supported");
        }
        return;
    }
    tx.SeSoTCP_AddTxMessage("Error Field 1 Parameter not supported");
}

} // namespace qcx::remote
