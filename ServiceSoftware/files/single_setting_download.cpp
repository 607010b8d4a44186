/*
 * Turns the line typed in the send field into a "?SD" query with one byte per character, refusing
 * lines past the length limit. It sends the query through the control query and maps the first
 * character of the answer to a message box. Send_zrpar_FileString returns true only on a failed
 * exchange, after commError has run.
 */
#include "files/single_setting_download.h"

#include "link/hex.h"

namespace qcx::files {

namespace {

constexpr std::string_view kSendLineCaption = "Send zrpar String";

// Length of the UTF-8 sequence that starts with `lead` and its code bits; 0 when `lead` cannot
// start one.
size_t sequenceLength(unsigned char lead, uint32_t& code) {
    // A lead below 0x80 is a whole character and its own code.
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // 110xxxxx, 1110xxxx and 11110xxx leads keep their low 5, 4 or 3 bits; each continuation byte
    // then adds 6 bits.
    if ((lead & 0xE0) == 0xC0) {
        code = lead & 0x1Fu;
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0Fu;
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        code = lead & 0x07u;
        return 4;
    }
    // A continuation byte, or 0xF8 and above, cannot start a sequence.
    return 0;
}

} // namespace

std::optional<std::string> singleSettingPayload(std::string_view line, size_t maxCharacters) {
    std::string payload = "?SD";
    size_t characters = 0;
    // characters counts loop turns, and the limit is tested before each new character. So exactly
    // maxCharacters pass: with 80, an 80-character line is sent and an 81-character one gives
    // nothing.
    for (size_t i = 0; i < line.size(); ++characters) {
        if (characters == maxCharacters) {
            return std::nullopt;
        }
        const auto lead = static_cast<unsigned char>(line[i]);
        uint32_t code = 0;
        size_t length = sequenceLength(lead, code);
        for (size_t k = 1; k < length; ++k) {
            const auto next = i + k < line.size() ? static_cast<unsigned char>(line[i + k]) : 0;
            // A missing or wrong continuation byte, including one past the end of the line, makes
            // the lead count as one byte alone. The bytes after it are then read again as new
            // characters.
            if ((next & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            code = code << 6 | (next & 0x3Fu);
        }
        if (length == 0) {
            code = lead;
            length = 1;
        }
        // Example: "é" (C3 A9) gives code 0xE9 and the byte E9; "€" (E2 82 AC) gives 0x20AC and
        // keeps only AC.
        payload.push_back(static_cast<char>(code & 0xFF));
        i += length;
    }
    return payload;
}

SingleSettingDownload::SingleSettingDownload(model::FieldModel& fields,
                                             model::CoreToFrontEnd& toFrontEnd,
                                             ControlQuery controlQuery,
                                             std::function<void()> commError)
    : fields_(fields), toFrontEnd_(toFrontEnd), controlQuery_(std::move(controlQuery)),
      commError_(std::move(commError)), line_(fields.id("textBox_Send_zrpar_FileString")) {}

bool SingleSettingDownload::Send_zrpar_FileString() {
    const auto payload = singleSettingPayload(fields_.get(line_).text, kMaxLineCharacters);
    // Too long is reported as information and returns false: no exchange took place, so there is
    // no communication error.
    if (!payload) {
        toFrontEnd_.messageBox(kSendLineCaption, "String is too long!",
                               model::MessageIcon::Information);
        return false;
    }
    const std::optional<std::string> answer = controlQuery_(*payload);
    // An empty answer carries no verdict; it is a failed exchange, not an accepted string.
    if (!answer || answer->empty()) {
        commError_();
        return true;
    }
    // The verdict is the first character of the answer read as a hex digit: 0 accepted, 1 seal
    // wrong, anything else not understood.
    const auto digit = static_cast<uint8_t>(answer->front());
    switch (link::HexToDigit(&digit)) {
    case 0:
        toFrontEnd_.messageBox(kSendLineCaption, "String accepted",
                               model::MessageIcon::Information);
        break;
    case 1:
        toFrontEnd_.messageBox(
            kSendLineCaption,
            "CRC wrong: Possible causes:\n- The *.zrpar File has been modified\n- The firmware "
            "version is not exactly the same as it was while the *.zrpar file has been "
            "created\n- The *.zrpar File was created for an other device.",
            model::MessageIcon::Error);
        break;
    default:
        toFrontEnd_.messageBox(kSendLineCaption, "Unknown feedback from microcontroller",
                               model::MessageIcon::Error);
        break;
    }
    // Any verdict, a rejection included, counts as a working exchange.
    return false;
}

} // namespace qcx::files
