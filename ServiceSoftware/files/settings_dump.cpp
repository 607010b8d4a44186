/*
 * Builds the settings dump file. The save dialog yields a path, and createDumpFile empties
 * zrparData and runs the dump pass. During the pass each record arrives through
 * CreateFile_zrpar_AddPar, is sealed by CalcDownloadSettingsCRC and is appended. The whole buffer
 * then replaces the file in one step. The seal reads the version and build display fields afresh
 * for each record.
 */
#include "files/settings_dump.h"

#include "files/download_seal.h"
#include "files/dump_record.h"
#include "platform/number_readers.h"

#include <cmath>
#include <optional>

namespace qcx::files {

namespace {

// Caption of every message box this file shows.
constexpr std::string_view kCaption = "Create zrpar File";

// The version as shown (1,15 or 1.15 by the operator's format) in hundredths, rounded to the
// nearest whole number, halves to the even one; nothing when it does not fit 32 unsigned bits.
std::optional<uint32_t> versionHundredths(const platform::NumberFormat& nf, std::string_view text) {
    const auto shown = platform::parseRegionalDouble(text, nf);
    if (!shown) {
        return std::nullopt;
    }
    // Rounding the hundredths absorbs binary error: 1.15 times 100 lands a hair off 115 and still
    // gives 115.
    const double hundredths = std::nearbyint(*shown * 100.0);
    // The negated test also turns away NaN, which fails both comparisons.
    if (!(hundredths >= 0.0 && hundredths <= 4294967295.0)) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(hundredths);
}

} // namespace

SettingsDump::SettingsDump(model::FieldModel& fields, const platform::NumberFormat& numberFormat,
                           model::CoreToFrontEnd& toFrontEnd, std::string_view identification,
                           std::function<void()> runDumpPass)
    : fields_(fields), numberFormat_(numberFormat), toFrontEnd_(toFrontEnd),
      identification_(identification), runDumpPass_(std::move(runDumpPass)),
      version_(fields.id("label_uc_Version")), build_(fields.id("label_uc_BuildNumber")) {}

// The dialog's empty result, when no path is chosen, writes nothing.
void SettingsDump::CreateFile_zrpar() {
    const model::FileDialogRequest request{
        "saveFileDialog_zrpar", "config file (*.zrpar)|*.zrpar", "Settings Dump File", "zrpar", {}};
    if (const auto path = toFrontEnd_.saveFileDialog(request)) {
        createDumpFile(*path);
    }
}

FileWrite SettingsDump::createDumpFile(const std::string& path) {
    // Emptied first so that records of an earlier dump never reach the new file. Without a pass
    // function the file is written empty.
    zrparData.clear();
    if (runDumpPass_) {
        runDumpPass_();
    }
    FileWrite written = replaceFile(path, zrparData, replaceHook_);
    if (!written.ok) {
        toFrontEnd_.messageBox(
            kCaption, "The settings dump could not be written to " + path + ":\n" + written.error,
            model::MessageIcon::Error);
    }
    return written;
}

void SettingsDump::CreateFile_zrpar_AddPar(uint32_t ParID, uint8_t Inst, uint32_t Value) {
    appendDumpRecord(zrparData, ParID, Inst, Value, CalcDownloadSettingsCRC(ParID, Inst, Value));
}

uint32_t SettingsDump::CalcDownloadSettingsCRC(uint32_t ParID, uint8_t Inst, uint32_t Value) {
    FirmwareIdentity firmware{identification_, 0, 0};
    const auto version = versionHundredths(numberFormat_, fields_.get(version_).text);
    // The build is parsed only when the version was. While either fails, each record is still
    // sealed, with 0 for what failed, and the error box is shown for it.
    const auto build =
        version ? platform::parsePlainInteger<uint32_t>(fields_.get(build_).text) : std::nullopt;
    if (version) {
        firmware.version = *version;
    }
    if (build) {
        firmware.build = *build;
    }
    if (!version || !build) {
        toFrontEnd_.messageBox(kCaption, "Firmware or Build Version conversion error.",
                               model::MessageIcon::Error);
    }
    return downloadSeal(firmware, ParID, Inst, Value);
}

} // namespace qcx::files
