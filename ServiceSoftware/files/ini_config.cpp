/*
 * Reads and writes configuration files through the binding pass. The pass calls IniFile once per
 * row, and IniFile hands the row to importEntry or exportEntry by mode. During a pass, passFile_
 * holds the file read once, and fileValue and exportEntry work on it. Outside a pass, each call
 * reads the file at ini_path again. While comparing_ is set, both entry methods only record what
 * they see and change no field and no file. setIniPath must have stored a path before runImport or
 * runExport.
 */
#include "files/ini_config.h"

#include "files/ini_comparison.h"
#include "files/ini_text.h"
#include "params/binding_table.h"
#include "platform/number_format.h"
#include "platform/number_readers.h"

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace qcx::files {

namespace {

constexpr std::string_view kIniFilter = "config file (*.ini)|*.ini";
constexpr std::string_view kIniFileName = "Configuration file";
// Values in this section are texts. They are neither parsed nor reformatted as numbers.
constexpr std::string_view kTextSection = "BIG_PAR";
// The same name serves as the field name of the device's serial number and as the key of the
// file's serial number.
constexpr std::string_view kSerialKey = "labelM_PAR_VER_HW_SERNR";

// Relative paths are joined to the working directory; for example, "a.ini" in /home/x gives
// "/home/x/a.ini". If getcwd fails, the result is "/" followed by the path.
std::string absolutePath(std::string_view path) {
    if (!path.empty() && path.front() == '/') {
        return std::string(path);
    }
    std::string cwd;
    if (char* dir = ::getcwd(nullptr, 0)) {
        cwd = dir;
        ::free(dir);
    }
    if (cwd.empty() || cwd.back() != '/') {
        cwd += '/';
    }
    return cwd + std::string(path);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Checks the folder part of the path. For "/a.ini" the slash is at 0 and the folder is "/". A path
// with no slash is checked as a folder itself.
bool folderExists(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Ends the pass's hold on the file however the pass ends.
struct PassFileReset {
    std::optional<PrivateProfile>& file;
    // Clearing passFile_ on every return sends later calls of fileValue and exportEntry back to
    // reading the file for each entry.
    ~PassFileReset() { file.reset(); }
};

// Why an import pass did not reach a row that the file holds a value for.
ImportVerdict verdictOfSkippedRow(std::string_view key, bool hasEntry) {
    if (!hasEntry) {
        return ImportVerdict::DisplayOnly;
    }
    const auto rows = params::bindingTable();
    size_t index = 0;
    // The row index is found by display-field name. A key that names no row leaves the index at
    // rows.size().
    while (index < rows.size() && rows[index].display != key) {
        ++index;
    }
    for (const params::CalibrationGroup& g : params::calibrationGroups()) {
        if (index >= g.first && index < g.first + g.count) {
            return ImportVerdict::CalibrationKept;
        }
    }
    // A row with an entry field that the import pass did not reach, outside every calibration
    // group.
    return ImportVerdict::FactorySetting;
}

} // namespace

IniConfig::IniConfig(model::FieldModel& fields, model::CoreToFrontEnd& toFrontEnd,
                     params::BindingPass& binding, const platform::NumberFormat& numberFormat,
                     link::CommReporter& debug)
    : fields_(fields), toFrontEnd_(toFrontEnd), binding_(binding), numberFormat_(numberFormat),
      debug_(debug), serialNumber_(fields.id(kSerialKey)) {}

// ini_path changes only when iniPathRefusal finds nothing against the path.
std::optional<std::string> IniConfig::setIniPath(std::string_view path) {
    if (auto refusal = iniPathRefusal(path)) {
        return refusal;
    }
    ini_path.assign(path);
    return std::nullopt;
}

void IniConfig::ImportIniConfig() {
    auto chosen =
        toFrontEnd_.openFileDialog({"openFileDialog_Ini", kIniFilter, kIniFileName, {}, {}});
    // A dialog result under two characters counts as cancelled, and nothing happens.
    if (!chosen || characterCount(*chosen) < 2) {
        return;
    }
    if (auto refusal = setIniPath(*chosen)) {
        toFrontEnd_.messageBox("Error", *refusal, model::MessageIcon::Error);
        return;
    }
    // A missing or unreadable file imports nothing, without a message.
    IniResult result = runImport();
    if (!result.warning.empty()) {
        toFrontEnd_.messageBox("Import Config", result.warning, model::MessageIcon::Warning);
    }
}

void IniConfig::ExportIniConfig() {
    auto chosen =
        toFrontEnd_.saveFileDialog({"saveFileDialog_Ini", kIniFilter, kIniFileName, "ini", {}});
    if (!chosen || characterCount(*chosen) < 2) {
        return;
    }
    if (auto refusal = setIniPath(*chosen)) {
        toFrontEnd_.messageBox("Error", *refusal, model::MessageIcon::Error);
        return;
    }
    // The operator must learn that the configuration was not saved.
    IniResult result = runExport();
    if (!result.ok()) {
        toFrontEnd_.messageBox("Error", result.message, model::MessageIcon::Error);
    }
}

// Checks run in this order: empty path, refusal, no regular file. The INI path is left unchanged
// until all three pass.
IniResult IniConfig::importConfigFile(std::string_view path) {
    if (path.empty()) {
        return {IniOutcome::PathRefused, "No file path given."};
    }
    std::string full = absolutePath(path);
    if (auto refusal = iniPathRefusal(full)) {
        return {IniOutcome::PathRefused, *refusal};
    }
    if (!isRegularFile(full)) {
        return {IniOutcome::FileDoesNotExist, "file does not exist"};
    }
    // The refusal was already checked on this same full path, so the return value is not needed.
    setIniPath(full);
    return runImport();
}

IniResult IniConfig::exportConfigFile(std::string_view path) {
    if (path.empty()) {
        return {IniOutcome::PathRefused, "No file path given."};
    }
    std::string full = absolutePath(path);
    if (auto refusal = iniPathRefusal(full)) {
        return {IniOutcome::PathRefused, *refusal};
    }
    if (!folderExists(full)) {
        return {IniOutcome::DirectoryDoesNotExist, "Directory does not exist"};
    }
    setIniPath(full);
    return runExport();
}

void IniConfig::CompareIniConfig() {
    auto chosen =
        toFrontEnd_.openFileDialog({"openFileDialog_Ini", kIniFilter, kIniFileName, {}, {}});
    if (!chosen || characterCount(*chosen) < 2) {
        return;
    }
    // The comparison works on the chosen path directly and leaves ini_path as it was.
    const IniComparison comparison = compareConfigFile(*chosen);
    if (!comparison.result.ok()) {
        toFrontEnd_.messageBox("Compare with file", comparison.result.message,
                               model::MessageIcon::Error);
        return;
    }
    toFrontEnd_.showTable(comparisonTable(comparison));
}

IniComparison IniConfig::compareConfigFile(std::string_view path) {
    IniComparison comparison;
    if (path.empty()) {
        comparison.result = {IniOutcome::PathRefused, "No file path given."};
        return comparison;
    }
    comparison.path = absolutePath(path);
    if (auto refusal = iniPathRefusal(comparison.path)) {
        comparison.result = {IniOutcome::PathRefused, *refusal};
        return comparison;
    }
    if (!isRegularFile(comparison.path)) {
        comparison.result = {IniOutcome::FileDoesNotExist, "file does not exist"};
        return comparison;
    }
    FileRead read = readWholeFile(comparison.path);
    if (!read.error.empty()) {
        comparison.result = {IniOutcome::ReadFailed, read.error};
        return comparison;
    }
    // Both passes below read this one copy of the file.
    passFile_.emplace(read.content);
    PassFileReset reset{passFile_};
    CompareRecord record;
    // comparing_ points at a local record. stop is declared after record, so it clears the pointer
    // before record is destroyed, on every return.
    comparing_ = &record;
    struct StopRecording {
        CompareRecord*& record;
        ~StopRecording() { record = nullptr; }
    } stop{comparing_};
    // The export pass tells every row and what the device shows for it; the import pass, with
    // its own rules for the factory rows and the calibration groups, what it would take.
    binding_.PAR_Config(params::PassMode::ExportIni);
    binding_.PAR_Config(params::PassMode::ImportIni);

    for (const ComparedRow& row : record.rows) {
        const std::optional<std::string_view> inFile = passFile_->value(row.group, row.key);
        // importEntry ignores an empty value, so such rows are neither counted nor compared.
        if (!inFile || inFile->empty()) {
            continue; // an import leaves the row as it is
        }
        // Counts every row that has a non-empty value in the file, including rows whose value is
        // equal.
        ++comparison.entries;
        // The value is cut to the same length fileValue gives an import, so both sides see the
        // same text.
        const std::string_view value = inFile->substr(0, kIniValueMax);
        if (sameValue(row, value)) {
            continue;
        }
        // A key missing from imports means the import pass never called importEntry for this row.
        auto reached = record.imports.find(row.key);
        const model::Field& display = fields_.get(row.display);
        // The outermost page that holds the row names it as the window's tabs do.
        std::string page;
        // Walks up the parent chain, and each tab page found overwrites page, so the outermost one
        // is kept.
        for (const model::Field* f = &display; !f->parent.empty();) {
            f = &fields_.get(f->parent);
            if (f->kind == model::FieldKind::TabPage) {
                page = f->text;
            }
        }
        comparison.differences.push_back(
            {row.key, display.caption, page, display.text, fromFileText(value),
             reached != record.imports.end() ? reached->second
                                             : verdictOfSkippedRow(row.key, row.hasEntry)});
    }
    comparison.deviceLive = fields_.deviceLive();
    // The warning leaves result as Done, so CompareIniConfig still shows the table.
    if (comparison.entries == 0 && passFile_->holdsText()) {
        comparison.result.warning =
            "The file " + comparison.path + " holds none of the entries of a configuration file.";
    }
    return comparison;
}

// Texts are compared first. For number rows, the file is parsed in plain form and the device text
// in the regional format, then both are formatted alike. So "1.50" in the file and "1,5" under a
// comma format count as equal.
bool IniConfig::sameValue(const ComparedRow& row, std::string_view inFile) const {
    const std::string& shown = fields_.get(row.display).text;
    if (fromFileText(inFile) == shown) {
        return true;
    }
    if (!row.numberRow) {
        return false;
    }
    // Numbers are equal when they are the same number, however each is written.
    const auto fileNumber = platform::parsePlainDouble(inFile);
    const auto deviceNumber = platform::parseRegionalDouble(shown, numberFormat_);
    const platform::NumberFormat& invariant = platform::NumberFormat::invariant();
    return fileNumber && deviceNumber &&
           invariant.formatGeneral(*fileNumber) == invariant.formatGeneral(*deviceNumber);
}

IniResult IniConfig::runImport() {
    FileRead read = readWholeFile(ini_path);
    // On a read error the pass still runs, over an empty profile, and the error is returned after
    // it.
    passFile_.emplace(read.error.empty() ? PrivateProfile(read.content) : PrivateProfile());
    PassFileReset reset{passFile_};
    // Cleared before the pass; fileValue sets it whenever the pass file holds a looked-up entry.
    passFoundEntry_ = false;
    binding_.PAR_Config(params::PassMode::ImportIni);
    if (!read.error.empty()) {
        return {IniOutcome::ReadFailed, read.error};
    }
    IniResult result;
    // A file with text but none of the entries is most likely not a configuration file of this
    // device, or one in a form that cannot be read: importing nothing must not pass unnoticed.
    if (!passFoundEntry_ && passFile_->holdsText()) {
        debug_.DebugMsg("INI import: no known entry in " + ini_path);
        result.warning = "Nothing was imported: the file " + ini_path +
                         " holds none of the entries that an import reads.";
    }
    return result;
}

IniResult IniConfig::runExport() {
    // The old content is read so that the pass only sets its own keys and every other line of the
    // file stays.
    FileRead read = readWholeFile(ini_path);
    if (!read.error.empty()) {
        // Writing without the old content would lose the lines of other programs.
        return {IniOutcome::WriteFailed, "The configuration was not written: " + read.error};
    }
    passFile_.emplace(read.content);
    PassFileReset reset{passFile_};
    binding_.PAR_Config(params::PassMode::ExportIni);
    // The file is replaced once, after the pass, with the whole changed content. The test hook is
    // passed along.
    FileWrite written = replaceFile(ini_path, passFile_->content(), replaceHook_);
    if (!written.ok) {
        return {IniOutcome::WriteFailed, "The configuration was not written: " + written.error};
    }
    return {};
}

// During a pass, this reads from passFile_ and records any hit. Otherwise it reads the file at
// ini_path for this one value. It returns nothing for a missing key or an unreadable file, and
// cuts the value to kIniValueMax.
std::optional<std::string> IniConfig::fileValue(std::string_view Group, std::string_view KeyName) {
    std::optional<std::string_view> value;
    std::optional<PrivateProfile> single;
    if (passFile_) {
        value = passFile_->value(Group, KeyName);
        passFoundEntry_ = passFoundEntry_ || value.has_value();
    } else {
        FileRead read = readWholeFile(ini_path);
        if (!read.error.empty()) {
            return std::nullopt;
        }
        single.emplace(read.content);
        value = single->value(Group, KeyName);
    }
    if (!value) {
        return std::nullopt;
    }
    return std::string(value->substr(0, kIniValueMax));
}

std::string IniConfig::ReadIniFile(std::string_view Group, std::string_view KeyName,
                                   std::string_view Default) {
    Group = Group.substr(0, kIniNameMax);
    KeyName = KeyName.substr(0, kIniNameMax);
    // The default is cut to kIniNameMax, not kIniValueMax. A key that is present but empty returns
    // "ERROR" without falling back to the default.
    std::string text =
        fileValue(Group, KeyName).value_or(std::string(Default.substr(0, kIniNameMax)));
    if (text.empty()) {
        return "ERROR";
    }
    return fromFileText(text);
}

bool IniConfig::IsSerialNumberEqual() {
    auto device =
        platform::parseRegionalInteger<int32_t>(fields_.get(serialNumber_).text, numberFormat_);
    // A missing entry gives "---", which does not parse, so the serial numbers count as unequal. A
    // parse failure on either side has the same result.
    auto file = platform::parsePlainInteger<int32_t>(ReadIniFile("SRV_PAR", kSerialKey, "---"));
    return device && file && *device == *file;
}

void IniConfig::IniFile(params::PassMode Mode, std::string_view Group, std::string_view KeyName,
                        std::string_view Default, model::FieldId ValRead,
                        std::optional<model::FieldId> ValSave) {
    Group = Group.substr(0, kIniNameMax);
    KeyName = KeyName.substr(0, kIniNameMax);
    Default = Default.substr(0, kIniNameMax);
    // Import only touches rows with a field to save into, and any other mode is ignored. This is
    // why rows without ValSave are never reached by an import.
    if (Mode == params::PassMode::ImportIni && ValSave) {
        importEntry(Group, KeyName, Default, *ValSave);
    } else if (Mode == params::PassMode::ExportIni) {
        exportEntry(Group, KeyName, ValRead, ValSave);
    }
}

void IniConfig::importEntry(std::string_view Group, std::string_view KeyName,
                            std::string_view Default, model::FieldId ValSave) {
    std::string value = fileValue(Group, KeyName).value_or(std::string(Default));
    // An empty file value, or a missing one with an empty default, leaves the field as it is and
    // records no verdict.
    if (value.empty()) {
        return;
    }
    model::FieldModel& fields = fields_;
    const model::Field& target = fields.get(ValSave);
    ImportVerdict verdict = ImportVerdict::Taken;
    std::optional<int> item;
    std::string text;
    // The text section wins over the field kind. Choice fields then need an exact item match, with
    // the first match taken. Any other value must parse as a plain number and is written back in
    // the device's number format.
    if (profileNamesEqual(Group, kTextSection)) {
        text = fromFileText(value);
    } else if (target.kind == model::FieldKind::ComboBox) {
        const std::string wanted = fromFileText(value);
        for (size_t i = 0; i < target.items.size() && !item; ++i) {
            if (target.items[i] == wanted) {
                item = static_cast<int>(i);
            }
        }
        verdict = item ? ImportVerdict::Taken : ImportVerdict::NoSuchItem;
    } else if (auto number = platform::parsePlainDouble(value)) {
        text = numberFormat_.formatGeneral(*number);
    } else {
        verdict = ImportVerdict::NotANumber;
    }
    if (comparing_ != nullptr) {
        // Records the verdict by key and returns before touching the field. A later row with the
        // same key overwrites it.
        comparing_->imports[std::string(KeyName)] = verdict;
        return;
    }
    if (verdict != ImportVerdict::Taken) {
        return;
    }
    if (item) {
        fields.setSelectedIndex(ValSave, *item);
    } else {
        fields.setText(ValSave, text);
    }
}

void IniConfig::exportEntry(std::string_view Group, std::string_view KeyName,
                            model::FieldId ValRead, std::optional<model::FieldId> ValSave) {
    const model::FieldModel& fields = fields_;
    const std::string& shown = fields.get(ValRead).text;
    std::string value = shown;
    // Choice items and display texts are texts: written as shown, so that an import gives back
    // exactly what was exported.
    bool isChoice = ValSave && fields.get(*ValSave).kind == model::FieldKind::ComboBox;
    if (!isChoice && !profileNamesEqual(Group, kTextSection)) {
        // A number row shown in the regional format is written in the invariant format. Text that
        // does not parse is written as shown.
        if (auto number = platform::parseRegionalDouble(shown, numberFormat_)) {
            value = platform::NumberFormat::invariant().formatGeneral(*number);
        }
    }
    value = toFileText(value);
    if (comparing_ != nullptr) {
        // Every row the export pass reaches is recorded, including rows without an entry field,
        // which later become DisplayOnly differences.
        comparing_->rows.push_back({std::string(Group), std::string(KeyName), ValRead,
                                    ValSave.has_value(),
                                    !isChoice && !profileNamesEqual(Group, kTextSection)});
        return;
    }
    if (passFile_) {
        passFile_->setValue(Group, KeyName, value);
        return;
    }
    // A single entry outside a pass: the file is read and replaced for it alone.
    FileRead read = readWholeFile(ini_path);
    // If the file cannot be read, the single entry is not written.
    if (!read.error.empty()) {
        return;
    }
    PrivateProfile file(read.content);
    if (file.setValue(Group, KeyName, value)) {
        // The file is replaced only when setValue returns true.
        replaceFile(ini_path, file.content(), replaceHook_);
    }
}

} // namespace qcx::files
