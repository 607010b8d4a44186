/*
 * Runs the firmware update one step at a time inside the service cycle. BootloaderRun calls
 * BootloaderExec up to ten times per cycle while gbButton_Bootloader is raised. status selects the
 * step, and a step either advances status or leaves it, so the next pass tries again. Steps talk
 * to the device through BootloaderControl or BL_Query, and answerStatus reads the hex status word
 * each answer carries. Every failure passes through BootloaderErrorSetState, which clears the
 * request, closes the file, restores the cycle interval and sets status back to 0.
 */
#include "firmware/bootloader.h"

#include "firmware/bootloader_errors.h"
#include "link/hex.h"

#include <array>
#include <cstdio>

namespace qcx::firmware {

namespace {

constexpr int kPassesPerCycle = 10;
constexpr uint32_t kStatusDigits = 8;
// The cycle interval set when the download begins, so that blocks follow each other quickly;
// BootloaderErrorSetState sets it back to the link's waiting period.
constexpr uint32_t kDownloadCycleMs = 1;

// Control command codes; BootloaderControl sends them as 8 hex digits after "?BC".
constexpr uint32_t kReportStatus = 0;
constexpr uint32_t kActivate = 1;
constexpr uint32_t kClearMemory = 2;
constexpr uint32_t kBoot = 4;

// Bits of the status word that the waiting steps poll for; the error bits are in
// kBootloaderErrorBits.
constexpr uint32_t kActive = 0x1;
constexpr uint32_t kCleared = 0x2;
constexpr uint32_t kVerified = 0x4;

constexpr link::STimeout kNormalTimeout = 0;
// Used only around the clear-memory command; it is restored to kNormalTimeout right after.
constexpr link::STimeout kClearTimeout = 2;

constexpr std::string_view kSuccessText =
    "New firmware successfully downloaded and verified.\nThe device is now decrypting and "
    "installing the new firmware.\nIt will automatically reboot after this. The communication "
    "is now interrupted.\nThis takes up to 60s.\n\n!!! DO NOT INTERRUPT POWER !!!";

} // namespace

std::string_view statusName(BootloaderSeSoTcpStatuses status) {
    switch (status) {
    case BootloaderSeSoTcpStatuses::Idle:
        return "Idle";
    case BootloaderSeSoTcpStatuses::Running:
        return "Running";
    case BootloaderSeSoTcpStatuses::Successful:
        return "Successful";
    case BootloaderSeSoTcpStatuses::Error:
        return "Error";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "Error";
}

Bootloader::Bootloader(BootloaderContext context)
    : ctx_(std::move(context)), statusText_(ctx_.fields.id("label_BootloaderStatus")),
      progressBar_(ctx_.fields.id("progressBar_Bootloader")),
      pathField_(ctx_.fields.id("textBox_BootloaderPath")) {}

void Bootloader::BootloaderRun() {
    // The request is checked again on each pass, so once a step ends the update, the remaining
    // passes do nothing.
    for (int pass = 0; pass < kPassesPerCycle; ++pass) {
        if (gbButton_Bootloader) {
            BootloaderExec();
        }
    }
    if (!gbButton_Bootloader) {
        setStepText("Idle");
    }
}

void Bootloader::BootloaderExec() {
    switch (status) {
    case 0:
        open();
        break;
    case 1:
        activate();
        break;
    case 2:
        waitForActivation();
        break;
    case 3:
        waitForClearedMemory();
        break;
    case 4:
        download();
        break;
    case 5:
        verifyAndBoot();
        break;
    // An unknown step restarts the update by opening the file on the next pass.
    default:
        status = 0;
        break;
    }
}

void Bootloader::open() {
    // The path is read once; later read errors name openedPath_ even if the field has since
    // changed.
    openedPath_ = ctx_.fields.get(pathField_).text;
    if (!source_.FirmwareSource_fopen(openedPath_)) {
        BootloaderErrorGeneral("Cannot open the chosen file.");
        return;
    }
    // Each LF adds one to the progress maximum, and download adds each block's linesCounted toward
    // it. For example, a 120-line file gives a maximum of 120, reached through twelve blocks of
    // ten lines.
    uint32_t lines = 0;
    while (!source_.FirmwareSource_IsEndOfFile()) {
        lines += source_.FirmwareSource_fgetc() == '\n' ? 1 : 0;
    }
    if (readFailed()) {
        return;
    }
    // Rewinding and resetting the block builder discard any line held back by an earlier pass, so
    // the download starts at the first character.
    source_.FirmwareSource_fseek(0);
    blocks_.reset();
    ctx_.fields.setProgressMaximum(progressBar_, static_cast<int>(lines));
    // The bar runs as a marquee while the device activates and clears, since no lines are sent
    // yet.
    setProgress(0, true);
    BootloaderSeSoTcpStatus = BootloaderSeSoTcpStatuses::Running;
    if (ctx_.beforeUpdate) {
        ctx_.beforeUpdate();
    }
    status = 1;
}

void Bootloader::activate() {
    setStepText("Activate bootloader...");
    if (BootloaderControl(kActivate) == -1) {
        BootloaderErrorGeneral("Com error during activation.");
        return;
    }
    status = 2;
}

// A false result without an error leaves status unchanged, so the next pass asks again; this is
// how each waiting step polls.
bool Bootloader::statusShows(uint32_t bit, std::string_view comErrorText) {
    const int32_t flags = BootloaderControl(kReportStatus);
    if (flags == -1) {
        BootloaderErrorGeneral(comErrorText);
        return false;
    }
    // Error bits come first: a word with an error and the awaited bit ends the update.
    return !BootloaderCheckAndOutputErrors(static_cast<uint32_t>(flags)) && (flags & bit) != 0;
}

void Bootloader::waitForActivation() {
    if (!statusShows(kActive, "Com error during waiting for activation.")) {
        return;
    }
    setStepText("Clearing update memory...");
    // The timeout is restored before the result is checked, so it is back to normal on failure as
    // well.
    ctx_.tx.CommSetTimeout(kClearTimeout);
    const int32_t cleared = BootloaderControl(kClearMemory);
    ctx_.tx.CommSetTimeout(kNormalTimeout);
    if (cleared == -1) {
        BootloaderErrorGeneral("Com error during clear memory.");
        return;
    }
    status = 3;
}

void Bootloader::waitForClearedMemory() {
    if (!statusShows(kCleared, "Com error during clear memory.")) {
        return;
    }
    ctx_.setCycleInterval(kDownloadCycleMs);
    setStepText("Downloading hex file...");
    // Dropping the marquee makes the bar count lines from here on.
    setProgress(ctx_.fields.get(progressBar_).progress, false);
    status = 4;
}

// A file that cannot be read to its end would send a cut image: the update ends instead.
bool Bootloader::readFailed() {
    if (source_.readError().empty()) {
        return false;
    }
    BootloaderErrorGeneral("Cannot read the chosen file " + openedPath_ + " (" +
                           source_.readError() + ").");
    return true;
}

void Bootloader::download() {
    // The end of the file is checked before a block is built, so the pass after the last block
    // moves on to verification; readFailed catches an end that was caused by a read error.
    const bool finished = blocks_.finished(source_);
    if (readFailed()) {
        return;
    }
    if (finished) {
        source_.FirmwareSource_fclose();
        setStepText("Verify downloaded application...");
        setProgress(ctx_.fields.get(progressBar_).progress, true);
        status = 5;
        return;
    }
    const BlockBuilder::Result block = blocks_.build(source_);
    if (readFailed()) {
        return;
    }
    // Progress advances even for a block that is then dropped or refused.
    setProgress(ctx_.fields.get(progressBar_).progress + static_cast<int>(block.linesCounted),
                false);
    switch (block.outcome) {
    // Nothing is sent; the next pass either finds the file finished or builds the next block.
    case BlockBuilder::Outcome::Drop:
        return;
    case BlockBuilder::Outcome::ShortBlock:
        BootloaderErrorGeneral("The chosen file leaves a block of fewer than 4 characters in the "
                               "middle of the file.");
        return;
    case BlockBuilder::Outcome::LineTooLong:
        BootloaderErrorGeneral("The chosen file holds a line too long for one block.");
        return;
    case BlockBuilder::Outcome::Send:
        break;
    }
    const auto payload = blocks_.payload();
    // Returns nonzero when the transaction failed, which includes an answer too short for
    // kStatusDigits hex digits.
    if (ctx_.tx.BL_Query(0, static_cast<uint32_t>(payload.size()), payload.data(), kStatusDigits)) {
        ctx_.comm.CommError();
        BootloaderErrorGeneral("Communication Timeout during downloading the hex file.");
        return;
    }
    // If no error bit is set, status stays 4, so the next pass sends the next block.
    BootloaderCheckAndOutputErrors(answerStatus());
}

void Bootloader::verifyAndBoot() {
    if (!statusShows(kVerified, "Com error during checking the update memory.")) {
        return;
    }
    if (BootloaderControl(kBoot) == -1) {
        BootloaderErrorGeneral("Com error during send boot command");
        return;
    }
    // Clearing the request stops the remaining passes of this cycle, and status 0 lets a new
    // request start again from the file.
    gbButton_Bootloader = false;
    ctx_.fields.setProgress(progressBar_, ctx_.fields.get(progressBar_).progressMaximum);
    ctx_.fields.setProgressMarquee(progressBar_, false);
    if (gbBootloaderShowMessageBoxes) {
        ctx_.toFrontEnd.messageBox("Bootloader", kSuccessText, model::MessageIcon::Information);
    }
    BootloaderSeSoTcpStatus = BootloaderSeSoTcpStatuses::Successful;
    status = 0;
}

int32_t Bootloader::BootloaderControl(uint32_t CMD) {
    // "?BC" and the 8 hex digits of CMD fill all 11 bytes; for example, kClearMemory sends "?BC"
    // followed by the eight digits of 2.
    std::array<uint8_t, 11> payload{'?', 'B', 'C'};
    link::AddUlHex(payload.data() + 3, CMD);
    // An answer too short to hold a status word fails the transaction.
    if (ctx_.tx.BL_Query(0, static_cast<uint32_t>(payload.size()), payload.data(), kStatusDigits)) {
        BootloaderErrorSetState();
        ctx_.comm.CommError();
        return -1;
    }
    return static_cast<int32_t>(answerStatus());
}

uint32_t Bootloader::answerStatus() const {
    return link::HexToUl(ctx_.rx.USB_FrameData);
}

bool Bootloader::BootloaderCheckAndOutputErrors(uint32_t flags) {
    // The first bit in table order wins: flags 0x18 report the CRC text, because 0x10 comes before
    // 0x8.
    for (const BootloaderErrorBit& error : kBootloaderErrorBits) {
        if ((flags & error.bit) == 0) {
            continue;
        }
        char hex[16];
        // The whole word is shown, not just the bit that matched.
        std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(flags));
        BootloaderSeSoTcpErrorText =
            "Firmware Update Error:\n" + std::string(error.text) + "\nFlags: " + hex;
        showError(BootloaderSeSoTcpErrorText);
        BootloaderErrorSetState();
        return true;
    }
    return false;
}

void Bootloader::BootloaderErrorGeneral(std::string_view text) {
    BootloaderErrorSetState();
    BootloaderSeSoTcpErrorText = "Firmware Update Error\n" + std::string(text);
    showError(BootloaderSeSoTcpErrorText);
}

void Bootloader::BootloaderErrorSetState() {
    // Restores the cycle interval that the download shortened.
    ctx_.setCycleInterval(ctx_.linkWaitingPeriod());
    gbButton_Bootloader = false;
    setProgress(0, false);
    BootloaderSeSoTcpStatus = BootloaderSeSoTcpStatuses::Error;
    source_.FirmwareSource_fclose();
    status = 0;
}

void Bootloader::showError(const std::string& message) {
    // With message boxes off, the error is still kept in BootloaderSeSoTcpErrorText.
    if (gbBootloaderShowMessageBoxes) {
        ctx_.toFrontEnd.messageBox("Bootloader Error", message, model::MessageIcon::Error);
    }
}

void Bootloader::setStepText(std::string_view text) {
    ctx_.fields.setText(statusText_, text);
}

void Bootloader::setProgress(int value, bool marquee) {
    ctx_.fields.setProgress(progressBar_, value);
    ctx_.fields.setProgressMarquee(progressBar_, marquee);
}

} // namespace qcx::firmware
