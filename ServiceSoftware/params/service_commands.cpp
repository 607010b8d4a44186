/*
 * Builds each service request as an ASCII-hex payload, sends it through the link's transactions
 * and decodes the answer from the receive buffer. Numeric parameters, limits, status, reset,
 * bootloader jump and the unique id use the service channel. Text parameters always use the
 * control channel, and the status query switches to it while service communication is disabled. A
 * failed transaction goes to the communication reporter; the text read reports a debug message
 * instead. The set-address feature reads four entry fields, checks them and sends one broadcast
 * that no device answers.
 */
#include "params/service_commands.h"

#include "link/frame_builder.h"
#include "link/hex.h"
#include "platform/number_readers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace qcx::params {

namespace {

using link::AddSlHex;
using link::AddUcHex;
using link::AddUiHex;
using link::AddUlHex;

// Text parameters take at most 231 characters plus the zero byte, which matches
// kDisplayTextMaxLength + 1.
constexpr uint32_t kTextBufferSize = 232;
constexpr uint32_t kTextAnswerHead = 6; // text length (4 digits) and line (2 digits)
// With the 1 ms pause after each try, a busy device is given at least about half a second.
constexpr uint32_t kMaxBigParSetAttempts = 501;
constexpr const char* kSetAddressError = "Set Address Error";

// Appends payload fields one after the other, without a terminator.
class Payload {
public:
    // Copies the characters without their zero byte, so payloads can be chained field after field.
    Payload& text(const char* s) {
        const size_t n = std::strlen(s);
        std::memcpy(bytes_ + length_, s, n);
        length_ += static_cast<uint32_t>(n);
        return *this;
    }
    // Writes two hex characters; only the low byte of `v` is sent.
    Payload& hex2(uint32_t v) {
        AddUcHex(bytes_ + length_, static_cast<uint8_t>(v));
        length_ += 2;
        return *this;
    }
    // Writes four hex characters.
    Payload& hex4(uint32_t v) {
        AddUiHex(bytes_ + length_, v);
        length_ += 4;
        return *this;
    }
    // Writes eight hex characters.
    Payload& hex8(uint32_t v) {
        AddUlHex(bytes_ + length_, v);
        length_ += 8;
        return *this;
    }
    // Writes eight hex characters of a signed value.
    Payload& hex8s(int32_t v) {
        AddSlHex(bytes_ + length_, v);
        length_ += 8;
        return *this;
    }
    const uint8_t* data() const { return bytes_; }
    uint32_t length() const { return length_; }

private:
    // The longest payload built here is 22 characters ("SA" with 8+8+2+2 digits, or the text-write
    // head), so 32 bytes leave room.
    uint8_t bytes_[32] = {};
    uint32_t length_ = 0;
};

} // namespace

ServiceCommands::ServiceCommands(link::Transactions& tx, const link::ReceiveState& rx,
                                 link::CommReporter& reporter, model::FieldModel& fields,
                                 model::CoreToFrontEnd& toFrontEnd)
    : tx_(tx), rx_(rx), reporter_(reporter), fields_(fields), toFrontEnd_(toFrontEnd),
      serviceComDisabled_(fields.id("checkBox_DisableSericeCom")),
      uniqueId_(fields.id("label_UniqueId")),
      setAddressDevType_(fields.id("textBox_SetAddress_DevType")),
      setAddressSerial_(fields.id("textBox_SetAddress_SN")),
      setAddressOption_(fields.id("textBox_SetAddress_Option")),
      setAddressNewAddress_(fields.id("textBox_SetAddress_NewAddress")),
      setAddressButton_(fields.id("button_SetAddress_Set")) {}

// Service_Query returns true on failure; the answer characters are then left in the receive state.
bool ServiceCommands::serviceQuery(const uint8_t* payload, uint32_t length,
                                   uint32_t answerCharacters) {
    if (tx_.Service_Query(0, length, payload, answerCharacters)) {
        reporter_.CommError();
        return true;
    }
    return false;
}

bool ServiceCommands::serviceSet(const uint8_t* payload, uint32_t length) {
    if (tx_.Service_Set(0, length, payload) != 0) {
        reporter_.CommError();
        return true;
    }
    return false;
}

// Sends "?PR", 8 id digits and 2 instance digits (13 characters) and expects 8 hex digits back.
// These are read as unsigned 32 bits and reinterpreted as signed, so "FFFFFFFF" gives -1. On
// failure `value` is left untouched.
bool ServiceCommands::PAR_Get(uint32_t ParID, uint32_t Inst, int32_t& value) {
    Payload p;
    p.text("?PR").hex8(ParID).hex2(Inst);
    if (serviceQuery(p.data(), p.length(), 8)) {
        return true;
    }
    value = static_cast<int32_t>(link::HexToUl(rx_.USB_FrameData));
    return false;
}

bool ServiceCommands::PAR_Set(uint32_t ParID, uint32_t Inst, int32_t value) {
    Payload p;
    p.text("PS").hex8(ParID).hex2(Inst).hex8s(value);
    return serviceSet(p.data(), p.length());
}

// The 18 answer characters are the type (2 digits), minimum (8) and maximum (8). A failed query
// returns type 255, which the limit store also uses for a pair it does not hold.
sParLimits ServiceCommands::PAR_GetLimit(uint32_t ParID, uint32_t Inst) {
    Payload p;
    p.text("?PL").hex8(ParID).hex2(Inst);
    sParLimits limits;
    if (serviceQuery(p.data(), p.length(), 18)) {
        limits.type = kLimitTypeNone;
        return limits;
    }
    limits.type = link::HexToUc(rx_.USB_FrameData);
    limits.min = link::HexToUl(rx_.USB_FrameData + 2);
    limits.max = link::HexToUl(rx_.USB_FrameData + 10);
    return limits;
}

// The 6-character header gives the text length in bytes; the count is capped at 232 before the
// frame length is checked. A length of 10 needs 6 + 20 = 26 characters, and a shorter frame fails.
bool ServiceCommands::BIG_PAR_Get(uint32_t ParID, uint32_t Inst, uint8_t* buffer) {
    Payload p;
    p.text("?VB").hex4(ParID).hex2(Inst).text("00000000").hex4(kTextBufferSize);
    bool failed = tx_.Control_Query(0, p.length(), p.data(), kTextAnswerHead);
    uint32_t length = 0;
    if (!failed) {
        length = std::min(link::HexToUi(rx_.USB_FrameData), kTextBufferSize);
        // The text itself must be there too; how long it is, only its header says.
        failed = rx_.USB_FrameLength < kTextAnswerHead + 2 * length;
    }
    if (failed) {
        reporter_.DebugMsg("BIG_PAR_Get Error");
        return true;
    }
    // Decodes two hex characters per byte, starting after the header, into exactly `length` bytes
    // of `buffer`.
    link::HexToUcArray(reinterpret_cast<int8_t*>(buffer),
                       reinterpret_cast<const uint8_t*>(rx_.USB_FrameData + 6), length);
    return false;
}

// The frame holds a 22-character head and then two hex characters per byte, so the longest is 22 +
// 464 = 486 characters, the size of `payload`.
bool ServiceCommands::Big_PAR_Set(uint32_t ParID, uint32_t Inst, const uint8_t* buffer,
                                  uint32_t length) {
    if (length > kTextBufferSize) {
        length = kTextBufferSize; // keeps the payload within one request frame
    }
    uint8_t payload[22 + 2 * kTextBufferSize];
    Payload head;
    head.text("VB").hex4(ParID).hex2(Inst).text("00000000").hex4(length).text("01");
    std::memcpy(payload, head.data(), head.length());
    link::AddScArrayHex(payload + head.length(), reinterpret_cast<const int8_t*>(buffer), length);
    const uint32_t payloadLength = head.length() + 2 * length;

    // Only answer 2 leads to another try; a success returns at once unless it comes on the last
    // allowed attempt.
    for (uint32_t attempt = 1;; ++attempt) {
        const uint8_t result = tx_.Control_Set(0, payloadLength, payload);
        tx_.sleepMs(1);
        if (attempt >= kMaxBigParSetAttempts) {
            reporter_.CommError(); // a device busy this long counts as lost, whatever it answered
            return true;
        }
        if (result == 2) {
            continue; // an error answer: the device is busy, try again
        }
        if (result == 0) {
            return false;
        }
        // No acknowledge at all: the write is lost, like any other failed transaction.
        reporter_.CommError();
        return true;
    }
}

// Returns 0 and sets `Status` from two hex digits on success. It returns 1 and leaves `Status` as
// it was on failure. When the service-communication checkbox is ticked, the query goes over the
// control channel instead of the service channel.
int32_t ServiceCommands::GetDeviceStatus(int32_t& Status) {
    static constexpr uint8_t kPayload[] = {'?', 'D', 'S'};
    constexpr uint32_t kStatusDigits = 2;
    const bool failed = fields_.get(serviceComDisabled_).checked
                            ? tx_.Control_Query(0, sizeof kPayload, kPayload, kStatusDigits)
                            : tx_.Service_Query(0, sizeof kPayload, kPayload, kStatusDigits);
    if (failed) {
        reporter_.CommError();
        return 1;
    }
    Status = link::HexToUc(rx_.USB_FrameData);
    return 0;
}

// Sends "RS" with no answer data; true on failure.
bool ServiceCommands::ResetTheDevice() {
    static constexpr uint8_t kPayload[] = {'R', 'S'};
    return serviceSet(kPayload, sizeof kPayload);
}

// Sends "JB" with no answer data; true on failure.
bool ServiceCommands::JumpToInternalSTM32BootLoader() {
    static constexpr uint8_t kPayload[] = {'J', 'B'};
    return serviceSet(kPayload, sizeof kPayload);
}

// Six groups of four hex digits (24 characters) become "XXXX-XXXX-XXXX-XXXX-XXXX-XXXX", which is
// 29 characters and fits in `text`. The field's text and tag both get it; a failed query leaves
// the field unchanged.
void ServiceCommands::UpdateUniqueId() {
    static constexpr uint8_t kPayload[] = {'?', 'I', 'D'};
    if (serviceQuery(kPayload, sizeof kPayload, 24)) {
        return;
    }
    uint32_t group[6];
    for (int i = 0; i < 6; ++i) {
        group[i] = link::HexToUi(rx_.USB_FrameData + 4 * i);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04X-%04X-%04X-%04X-%04X-%04X", group[0], group[1], group[2],
                  group[3], group[4], group[5]);
    fields_.setText(uniqueId_, text);
    fields_.setTag(uniqueId_, text);
}

// Called over and over. It enables the five set-address controls each time, but sends only after a
// button click has set the flag.
void ServiceCommands::SetAddressFeature() {
    for (model::FieldId id : {setAddressDevType_, setAddressSerial_, setAddressOption_,
                              setAddressNewAddress_, setAddressButton_}) {
        fields_.setEnabled(id, true);
    }
    if (!gbButton_SetAddressAction) {
        return;
    }
    // The flag is cleared before the checks, so a rejected entry needs another click.
    gbButton_SetAddressAction = false;

    // Whole numbers without group separators: "2,0,0" is no number.
    const auto devType = platform::parsePlainInteger<int32_t>(fields_.get(setAddressDevType_).text);
    const auto serial = platform::parsePlainInteger<int32_t>(fields_.get(setAddressSerial_).text);
    const auto option = platform::parsePlainInteger<uint32_t>(fields_.get(setAddressOption_).text);
    const auto address =
        platform::parsePlainInteger<uint32_t>(fields_.get(setAddressNewAddress_).text);
    if (!devType || !serial || !option || !address) {
        toFrontEnd_.messageBox(kSetAddressError, "Please write a decimal number to the fields!",
                               model::MessageIcon::Error);
        return;
    }
    // The first failing check is the only one reported; the sign checks come first, then the two
    // upper bounds.
    const char* problem = *devType < 0     ? "Device type is <0"
                          : *serial < 0    ? "Serial Number is <0"
                          : *option > 255  ? "Option Field is >255"
                          : *address > 255 ? "New Address Field is >255"
                                           : nullptr;
    if (problem != nullptr) {
        toFrontEnd_.messageBox(kSetAddressError, problem, model::MessageIcon::Error);
        return;
    }

    // After the checks, the device type and serial go as 8 signed hex digits each, and option and
    // address as 2 digits each.
    Payload p;
    p.text("SA").hex8s(*devType).hex8s(*serial).hex2(*option).hex2(*address);
    // Every device on the bus hears the broadcast; none answers it.
    tx_.SendUsbBroadcast(link::kControlChannel, p.length(), p.data());
    // The message only confirms that the package went out; no answer is awaited.
    toFrontEnd_.messageBox("Set Address", "Package sent!", model::MessageIcon::Information);
}

} // namespace qcx::params
