/*
 * Carries out the remote Bootloader command against a shared bootloader, request queue and field
 * model. Start stores the path in the window's path entry, turns the bootloader's message boxes
 * off and queues a firmware update, answering OK before the update has run. Get Status builds
 * STATE|PERCENT|TEXT from the progress bar and the bootloader's own status and error text. Both
 * field ids are looked up once, when the command is constructed.
 */
#include "remote/bootloader_command.h"

#include <cmath>

namespace qcx::remote {

namespace {
// This command reports its own failures under a lead-in of its own.
constexpr std::string_view kSeSoExceptionPrefix = "SeSo Exception: ";

std::string missingField(size_t index, std::string_view what) {
    return missingFieldReply(index, what, kSeSoExceptionPrefix);
}
} // namespace

BootloaderCommand::BootloaderCommand(firmware::Bootloader& bootloader,
                                     port::DeviceRequests& requests, model::FieldModel& fields)
    : bootloader_(bootloader), requests_(requests), fields_(fields),
      pathField_(fields.id("textBox_BootloaderPath")),
      progressBar_(fields.id("progressBar_Bootloader")) {}

void BootloaderCommand::TCPIF_Bootloader(const CommandFields& fields, TxMessage& tx) {
    const auto subCommand = commandField(fields, 1);
    if (!subCommand) {
        tx.SeSoTCP_AddTxMessage(missingField(1, "sub command"));
        return;
    }
    if (*subCommand == "Start") {
        const auto path = commandField(fields, 2);
        if (!path) {
            tx.SeSoTCP_AddTxMessage(missingField(2, "path"));
            return;
        }
        fields_.setText(pathField_, *path);
        bootloader_.gbBootloaderShowMessageBoxes = false;
        // This only queues the update, so the OK below means accepted, not done; a client polls
        // Get Status to learn the outcome.
        requests_.requestFirmwareUpdate();
        tx.SeSoTCP_AddTxMessage("OK");
    } else if (*subCommand == "Get Status") {
        tx.SeSoTCP_AddTxMessage(statusReply());
    } else {
        tx.SeSoTCP_AddTxMessage("Unknown sub command: " + replyText(*subCommand));
    }
}

std::string BootloaderCommand::statusReply() const {
    const model::Field& progress = fields_.get(progressBar_);
    long percent = 0;
    // A maximum of 0 leaves 0 percent. Otherwise, for example, progress 37 of 200 gives 18.5,
    // which lround rounds half away from zero to 19.
    if (progress.progressMaximum != 0) {
        percent = std::lround(static_cast<double>(progress.progress) * 100.0 /
                              static_cast<double>(progress.progressMaximum));
    }
    std::string errorText;
    // Each newline becomes ". ", so a two-line error reads as two sentences on one line; replyText
    // then blanks any CR and turns < or > into ?.
    for (char c : bootloader_.BootloaderSeSoTcpErrorText) {
        errorText += c == '\n' ? std::string(". ") : std::string(1, c);
    }
    return std::string(firmware::statusName(bootloader_.BootloaderSeSoTcpStatus)) + "|" +
           std::to_string(percent) + "|" + replyText(errorText);
}

} // namespace qcx::remote
