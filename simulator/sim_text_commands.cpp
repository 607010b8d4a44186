/*
 * Three control-channel handlers for display texts and the device address, listed in kCommands
 * with their prefixes and returned by simTextCommands(). Each checks the payload length and reads
 * fixed-width fields by offset with ctx.field(). Any mismatch answers MalformedPayload before the
 * parameter store or config is touched. Text bytes travel as two-character fields.
 */
#include "simulator/sim_codec.h"
#include "simulator/sim_command.h"

#include <algorithm>
#include <array>

// The control-channel commands for the display texts and the address broadcast.
namespace qcx::sim {
namespace {

// 3 + 4 + 2 + 8 + 4 = 21, and the fields start after the three prefix characters, at offsets 3, 7,
// 9 and 17.
constexpr size_t kReadTextLength = 21;  // "?VB" id4 inst2 "00000000" max4
// 2 + 4 + 2 + 8 + 4 + 2 = 22, with text bytes following at two characters each, so a 5-byte text
// makes a 32-character payload.
constexpr size_t kWriteTextHeader = 22; // "VB" id4 inst2 "00000000" len4 "01"
// 2 + 8 + 8 + 2 + 2 holds the prefix, type, serial, option and address, at offsets 2, 10, 18 and
// 20.
constexpr size_t kSetAddressLength = 22;

void readText(SimCommandContext& ctx) {
    uint32_t id = 0;
    uint32_t instance = 0;
    uint32_t reserved = 0;
    uint32_t maxLength = 0;
    // The reserved field must parse, but its value is never compared.
    if (ctx.payload().size() != kReadTextLength || !ctx.field(3, 4, id) ||
        !ctx.field(7, 2, instance) || !ctx.field(9, 8, reserved) || !ctx.field(17, 4, maxLength)) {
        ctx.fail(SimError::MalformedPayload);
        return;
    }
    const std::string* text =
        ctx.state.parameters.text(static_cast<uint16_t>(id), static_cast<uint8_t>(instance));
    if (text == nullptr) {
        ctx.fail(SimError::UnknownParameter);
        return;
    }
    // The answer is cut to the requested maximum. A 30-byte text with max 20 answers a length of
    // 20 followed by 40 characters of text.
    const size_t length = std::min<size_t>(text->size(), maxLength);
    std::string& out = ctx.answer();
    appendHex(out, static_cast<uint32_t>(length), 4);
    out.append("01");
    for (size_t i = 0; i < length; ++i) {
        appendHex(out, static_cast<uint8_t>((*text)[i]), 2);
    }
}

void writeText(SimCommandContext& ctx) {
    uint32_t id = 0;
    uint32_t instance = 0;
    uint32_t reserved = 0;
    uint32_t length = 0;
    uint32_t mode = 0;
    // Length is compared with the payload size only after the header fields parse. That keeps the
    // byte loop below within the payload, whose last field ends at 22 + 2 * length.
    if (!ctx.field(2, 4, id) || !ctx.field(6, 2, instance) || !ctx.field(8, 8, reserved) ||
        !ctx.field(16, 4, length) || !ctx.field(20, 2, mode) ||
        ctx.payload().size() != kWriteTextHeader + 2 * static_cast<size_t>(length)) {
        ctx.fail(SimError::MalformedPayload);
        return;
    }
    std::string bytes;
    bytes.reserve(length);
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t byte = 0;
        if (!ctx.field(kWriteTextHeader + 2 * i, 2, byte)) {
            ctx.fail(SimError::MalformedPayload);
            return;
        }
        bytes.push_back(static_cast<char>(byte));
    }
    // The store decides whether the id exists and whether the text fits, and each of its results
    // maps to one answer.
    switch (ctx.state.parameters.writeText(static_cast<uint16_t>(id),
                                           static_cast<uint8_t>(instance), bytes)) {
    case SimParameterStore::SetResult::Ok:
        ctx.acknowledge();
        break;
    case SimParameterStore::SetResult::Unknown:
        ctx.fail(SimError::UnknownParameter);
        break;
    case SimParameterStore::SetResult::OutOfRange:
        ctx.fail(SimError::OutOfRange);
        break;
    }
}

// Takes the new address only when device type and serial number are this device's. The
// broadcast address itself is refused: a device there could never be addressed alone again.
void setAddress(SimCommandContext& ctx) {
    uint32_t type = 0;
    uint32_t serial = 0;
    uint32_t option = 0;
    uint32_t address = 0;
    if (ctx.payload().size() != kSetAddressLength || !ctx.field(2, 8, type) ||
        !ctx.field(10, 8, serial) || !ctx.field(18, 2, option) || !ctx.field(20, 2, address)) {
        ctx.fail(SimError::MalformedPayload);
        return;
    }
    const auto ownType = ctx.state.parameters.read(kParDeviceType, 1, 0.0);
    const auto ownSerial = ctx.state.parameters.read(kParHardwareSerialNumber, 1, 0.0);
    if (ownType != type || ownSerial != serial) {
        // A different type or serial gets no answer at all rather than an error.
        ctx.silence();
        return;
    }
    if (address == kBroadcastAddress) {
        ctx.fail(SimError::OutOfRange);
        return;
    }
    ctx.state.config.address = static_cast<uint8_t>(address);
    ctx.acknowledge();
}

constexpr std::array kCommands{
    SimCommand{"?VB", kOnControl, readText},
    SimCommand{"VB", kOnControl, writeText},
    SimCommand{"SA", kOnControl, setAddress},
};

} // namespace

// The span views a static array, so it stays valid for the whole program.
std::span<const SimCommand> simTextCommands() {
    return kCommands;
}

} // namespace qcx::sim
