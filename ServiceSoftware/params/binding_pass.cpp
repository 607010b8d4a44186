/*
 * Runs one pass over the binding table for each PassMode. The constructor resolves every row's
 * display and entry names to field ids once, and PAR_Config then walks the resolved rows in table
 * order, handing each to PAR_TextB, PAR_Combo or PAR_String by its kind. Number and choice rows
 * come first; in the read modes they only queue values on the bulk reader, which is flushed
 * between the two loops, and the text rows follow with one device read each. A write pass sends
 * entries from the snapshot held in writing_ for the length of the pass, so typing during the
 * write changes neither what is sent nor which entry is cleared afterwards.
 */
#include "params/binding_pass.h"

#include "params/display_text.h"
#include "params/error_texts.h"
#include "params/value_codec.h"
#include "platform/number_readers.h"

#include <cstring>

namespace qcx::params {

namespace {

// Section names given to the configuration-file handler: number and choice rows use the first,
// text rows the second.
constexpr std::string_view kNumberSection = "SRV_PAR";
constexpr std::string_view kTextSection = "BIG_PAR";
// Room for the longest display text plus a terminating zero; a read that fills the buffer without
// a zero is taken at full size.
constexpr size_t kTextBufferSize = kDisplayTextMaxLength + 1;

// A display text the device would not take: a character beyond 8 bits, too long for its
// buffer, or a format error.
bool displayTextRefused(std::string_view text) {
    // These are the same three checks the write path makes before Big_PAR_Set, so validation marks
    // exactly the texts a write would skip. A nonzero result from check_DisplayString counts as a
    // refusal.
    const DeviceText bytes = utf8ToLatin1(text);
    return !bytes.valid || bytes.bytes.size() > kDisplayTextMaxLength ||
           check_DisplayString(bytes.bytes, static_cast<int32_t>(bytes.bytes.size()));
}

} // namespace

// bulk_ is built before progress_ because of declaration order, so its progress callback, which
// reaches progress_ through this, must not run while bulk_ is being constructed.
BindingPass::BindingPass(const BindingContext& context)
    : parts_(context),
      bulk_(
          context.fields, context.limitStore, context.numberFormat, context.rx,
          [&tx = context.tx](const uint8_t* payload, uint32_t length, uint32_t answerCharacters) {
              return tx.Service_Query(0, length, payload, answerCharacters);
          },
          [&reporter = context.reporter] { reporter.CommError(); },
          [this](int32_t recordsDone) { progress_.advance(recordsDone); }),
      progress_(context.fields, context.betweenSteps), gpio_(context.fields),
      status_(context.fields.id("label_status")),
      errorNumber_(context.fields.id("label_CurrentErrorNumber")),
      errorDescription_(context.fields.id("label_ErrorDescription")), log_(context.monitorLog),
      dump_(context.settingsDump), ini_(context.iniRows) {
    const model::FieldModel& fields = context.fields;
    // rows_ keeps the table's order, so index i of rows_ is row i of bindingTable(); PAR_Config's
    // split into two loops and skippedOnImport both rely on this.
    for (const BindingRow& row : bindingTable()) {
        ResolvedRow r{&row, fields.id(row.display), std::nullopt};
        // A row without an entry name keeps entry empty. Choice and text rows have their entry
        // dereferenced later without a check, so each of them must name one.
        if (!row.entry.empty()) {
            r.entry = fields.id(row.entry);
        }
        rows_.push_back(r);
    }
    for (const CalibrationGroup& g : calibrationGroups()) {
        // Each group becomes the half-open index range [first, first + count); for example, {100,
        // 4} covers indices 100 to 103.
        importGroups_.push_back({g.first, g.first + g.count, fields.id(g.guardSwitch)});
    }
    // One skip decision per group, set by skippedOnImport when an import reaches the group's first
    // row.
    groupSkipped_.assign(importGroups_.size(), false);
}

void BindingPass::PAR_Config(PassMode iMode) {
    // A write cut short by closing the program would leave the device half configured.
    const link::Transactions::FinishingWrite finishing(parts_.tx, iMode == PassMode::WriteEntries);
    model::FieldModel& fields = parts_.fields;
    // The status text from before the pass, put back at the end unless a link failure has replaced
    // the pass's own text.
    const std::string savedStatus = fields.get(status_).text;
    if (iMode == PassMode::ReadAll) {
        fields.setText(status_, "Reading Parameter");
    } else if (iMode == PassMode::WriteEntries) {
        fields.setText(status_, "Writing Parameter");
    }
    // Read back from the field rather than taken from a literal: for modes that set no text this
    // equals the saved text, so the check at the end still holds.
    const std::string passStatus = fields.get(status_).text;
    if (iMode == PassMode::WriteEntries) {
        // A snapshot handed over through writeEntriesFrom is used once and then cleared; without
        // one, the entries are taken as they stand now.
        writing_ = nextWrite_ ? std::move(nextWrite_) : entrySnapshot();
        nextWrite_.reset();
    }
    // Clears writing_ on every exit, the early return on a link failure included, so that
    // writtenText and writtenChoice read the fields outside a write.
    struct EndWrite {
        std::optional<EntrySnapshot>& writing;
        ~EndWrite() { writing.reset(); }
    } endWrite{writing_};

    // The log pass only reads fields, and may run while another pass waits for the operator
    // to close a message box: it leaves that pass's bulk read as it is.
    const bool mayReadBulk = iMode != PassMode::LogMonitor;
    if (mayReadBulk) {
        // Reset before the rows queue their values, and reset again after the flush.
        bulk_.BulkParIndex = 0;
    }
    const size_t numberAndChoiceRows = bindingNumberAndChoiceRows().size();
    // Reading the limits steps through the number and choice rows, the other two through all.
    const bool reported = PassProgress::reported(iMode);
    // For example, ReadLimits steps through 171 rows, while the other reported modes step through
    // all 183.
    const int total =
        static_cast<int>(iMode == PassMode::ReadLimits ? numberAndChoiceRows : rows_.size());
    if (reported) {
        progress_.begin(iMode, total);
    }
    // Ends the progress display on every exit, the early return included.
    struct EndProgress {
        PassProgress& progress;
        bool reported;
        ~EndProgress() {
            if (reported) {
                progress.end();
            }
        }
    } endProgress{progress_, reported};
    // Rows that only queue a value for the bulk read step nothing of their own.
    const bool rowsAreSteps = iMode == PassMode::ReadLimits || iMode == PassMode::WriteEntries;
    for (size_t i = 0; i < numberAndChoiceRows; ++i) {
        // skippedOnImport must see the indices in ascending order, because it decides a group only
        // when the group's first index comes past.
        if (iMode == PassMode::ImportIni && skippedOnImport(i)) {
            continue;
        }
        // Only this first loop honours a stop request.
        if (runRow(iMode, rows_[i])) {
            return; // the link-failure handler has already set the status text
        }
        if (reported && rowsAreSteps) {
            // Progress counts the rows done (i + 1), not a separate step number.
            progress_.advance(static_cast<int>(i + 1));
        }
    }
    if (mayReadBulk) {
        // Sends every queued number and choice read together; the bulk reader advances the
        // progress itself through its callback.
        bulk_.BulkParMultipleValues();
        bulk_.BulkParIndex = 0;
    }
    // Text rows ignore the stop result, so every text row runs even after a failure.
    for (size_t i = numberAndChoiceRows; i < rows_.size(); ++i) {
        (void)runRow(iMode, rows_[i]);
        // In ReadLimits the total counts only number and choice rows, so the text rows add no
        // steps there.
        if (reported && iMode != PassMode::ReadLimits) {
            progress_.advance(static_cast<int>(i + 1));
        }
    }

    if (iMode == PassMode::RefreshMonitor) {
        // The error number label was filled by the bulk read just before; an empty or unparsable
        // text gives 0.
        const int32_t number =
            platform::parsePlainInteger<int32_t>(fields.get(errorNumber_).text).value_or(0);
        fields.setText(errorDescription_, GetErrorText(number));
    }
    // A link failure during the bulk read or the text rows has replaced the status; putting
    // the old one back would show a lost connection as working.
    if (fields.get(status_).text == passStatus) {
        fields.setText(status_, savedStatus);
    }
    // Runs after each completed pass, but not after the early return.
    gpio_.ServiceCom_UpdatePbcResxPins();
}

// Records the text and selected index of every row that has an entry, choice fields included.
EntrySnapshot BindingPass::entrySnapshot() const {
    EntrySnapshot snapshot;
    for (const ResolvedRow& r : rows_) {
        if (r.entry) {
            const model::Field& f = parts_.fields.get(*r.entry);
            snapshot.add(*r.entry, {f.text, f.selectedIndex});
        }
    }
    return snapshot;
}

std::string BindingPass::entryProblem(model::FieldId entry) const {
    // A linear search; the first row bound to this entry decides the result.
    for (const ResolvedRow& r : rows_) {
        if (r.entry != entry) {
            continue;
        }
        const std::string& text = parts_.fields.get(entry).text;
        // An empty entry is no problem, because validation shows it as neutral.
        if (text.empty()) {
            return {};
        }
        const BindingRow& row = *r.row;
        if (row.kind == RowKind::Number) {
            const sParLimits limits =
                parts_.limitStore.PAR_LimitStoreGetLimit(row.id, static_cast<uint8_t>(row.inst));
            // The parse is checked before the limits, so a text that is not a number gets its own
            // reason.
            if (!platform::parseRegionalDouble(text, parts_.numberFormat)) {
                return "not a number";
            }
            return validateEntry(text, row.factor, limits, parts_.numberFormat) == Validity::Invalid
                       ? "outside the device's limits"
                       : std::string();
        }
        if (row.kind == RowKind::Text) {
            return displayTextRefused(text) ? "not a display text the device takes" : std::string();
        }
        // Choice rows have no text that could be refused.
        return {};
    }
    return {};
}

std::string BindingPass::enterValue(model::FieldId entry, std::string_view text) {
    model::FieldModel& fields = parts_.fields;
    const std::string before = fields.get(entry).text;
    const model::Color colorBefore = fields.get(entry).backColor;
    fields.setText(entry, text);
    // A full Validate pass recolours every entry; the result is then judged only by this entry's
    // colour.
    PAR_Config(PassMode::Validate);
    if (fields.get(entry).backColor != model::colors::Invalid) {
        return {};
    }
    std::string why = entryProblem(entry);
    // Validation can mark an entry invalid for a reason entryProblem does not name; the fallback
    // keeps the result non-empty.
    if (why.empty()) {
        why = "the device would not take it";
    }
    // As it was, colour included: without limits a number keeps the colour it has.
    fields.setText(entry, before);
    fields.setBackColor(entry, colorBefore);
    return why;
}

std::string BindingPass::writtenText(model::FieldId entry) const {
    // Falls back to the field when no write is under way or the entry is not in the snapshot.
    if (writing_) {
        if (const EntryState* state = writing_->find(entry)) {
            return state->text;
        }
    }
    return parts_.fields.get(entry).text;
}

int BindingPass::writtenChoice(model::FieldId choice) const {
    if (writing_) {
        if (const EntryState* state = writing_->find(choice)) {
            return state->selectedIndex;
        }
    }
    return parts_.fields.get(choice).selectedIndex;
}

void BindingPass::replaceWrittenText(model::FieldId entry, const std::string& written,
                                     std::string_view replacement) {
    // For example, if "12" was written and the field now holds "13", the field keeps "13".
    if (parts_.fields.get(entry).text == written) {
        parts_.fields.setText(entry, replacement);
    }
}

bool BindingPass::skippedOnImport(size_t index) {
    // Factory rows are always left out, before any group is checked.
    if (index >= kFactoryFirstRow && index < kFactoryFirstRow + kFactoryRowCount) {
        return true;
    }
    for (size_t g = 0; g < importGroups_.size(); ++g) {
        const ImportGroup& group = importGroups_[g];
        if (index == group.first) {
            // A group is left out only when the file's serial number differs from the device's and
            // the guard switch is checked; without an ini handler the serial numbers count as
            // different.
            const bool equal = ini_ != nullptr && ini_->IsSerialNumberEqual();
            groupSkipped_[g] = !equal && parts_.fields.get(group.guardSwitch).checked;
        }
        if (index >= group.first && index < group.end) {
            // Inside a group, the decision made at its first row holds for the rest of the group.
            return groupSkipped_[g];
        }
    }
    return false;
}

bool BindingPass::runRow(PassMode iMode, const ResolvedRow& r) {
    const BindingRow& row = *r.row;
    switch (row.kind) {
    case RowKind::Number:
        return PAR_TextB(iMode, row.inst, row.id, r.display, r.entry, row.factor,
                         row.decimalsOrOffset);
    case RowKind::Choice:
        return PAR_Combo(iMode, row.inst, row.id, r.display, *r.entry, row.decimalsOrOffset);
    case RowKind::Text:
        return PAR_String(iMode, row.inst, row.id, r.display, *r.entry);
    }
    // Reached only for a kind outside the enum's three values.
    return false;
}

bool BindingPass::PAR_TextB(PassMode iMode, uint32_t Inst, uint32_t ParID,
                            model::FieldId labelValue, std::optional<model::FieldId> textBoxVal,
                            double Factor, int32_t NbDeci) {
    model::FieldModel& fields = parts_.fields;
    // The limits are looked up in every mode, including the modes that do not use them.
    const sParLimits limits =
        parts_.limitStore.PAR_LimitStoreGetLimit(ParID, static_cast<uint8_t>(Inst));
    switch (iMode) {
    case PassMode::ReadAll:
        bulk_.queueNumber(labelValue, Inst, ParID, Factor, NbDeci);
        return false;
    case PassMode::RefreshMonitor:
        // A monitor refresh reads only display-only rows; rows with an entry keep the value they
        // show.
        if (!textBoxVal) {
            bulk_.queueNumber(labelValue, Inst, ParID, Factor, NbDeci);
        }
        return false;
    case PassMode::WriteEntries:
        // A display-only row writes nothing.
        return textBoxVal &&
               writeNumberEntry(Inst, ParID, labelValue, *textBoxVal, Factor, NbDeci, limits);
    case PassMode::Validate:
        if (textBoxVal) {
            validateNumberEntry(*textBoxVal, Factor, limits);
        }
        return false;
    case PassMode::ReadLimits:
        parts_.limitStore.PAR_ReadLimitAndStore(parts_.commands, ParID, static_cast<int32_t>(Inst));
        // Reading the limits stops the pass as soon as the link reports a failure.
        return !parts_.conn.gbServiceComOK;
    case PassMode::ImportIni:
        // An import needs an entry to fill, while an export also writes display-only rows.
        if (textBoxVal && ini_ != nullptr) {
            ini_->IniFile(PassMode::ImportIni, kNumberSection, fields.get(labelValue).name, "",
                          labelValue, textBoxVal);
        }
        return false;
    case PassMode::ExportIni:
        if (ini_ != nullptr) {
            ini_->IniFile(PassMode::ExportIni, kNumberSection, fields.get(labelValue).name, "",
                          labelValue, textBoxVal);
        }
        return false;
    case PassMode::LogMonitor:
        // Only display-only rows are logged.
        if (!textBoxVal) {
            logMonitorValue(labelValue);
        }
        return false;
    case PassMode::SettingsDump:
        if (textBoxVal) {
            dumpNumberEntry(Inst, ParID, *textBoxVal, Factor, limits);
        }
        return false;
    default:
        return false;
    }
}

bool BindingPass::writeNumberEntry(uint32_t Inst, uint32_t ParID, model::FieldId labelValue,
                                   model::FieldId textBoxVal, double Factor, int32_t NbDeci,
                                   const sParLimits& limits) {
    model::FieldModel& fields = parts_.fields;
    const platform::NumberFormat& nf = parts_.numberFormat;
    // Taken from the write snapshot, so text typed during the pass does not change what is sent.
    const std::string text = writtenText(textBoxVal);
    const EntryResult entry = entryToDevice(text, Factor, limits, nf);
    // A text that is not a number is marked in place, unless the operator has typed anew since.
    if (entry.error == EntryError::TypeError) {
        replaceWrittenText(textBoxVal, text, "Typ Err");
        return false;
    }
    // Without a value and without a type error, nothing is sent and the entry keeps its text.
    if (!entry.value) {
        return false;
    }
    // A true result from PAR_Set stops the pass and leaves the entry as it is for a later attempt.
    if (parts_.conn.gbServiceComOK &&
        parts_.commands.PAR_Set(ParID, Inst, static_cast<int32_t>(entry.value->bits))) {
        return true;
    }
    // After a set, the display shows the value as it was sent, formatted as an integer or a float
    // according to the limits' type, and the tag holds the same value in general format.
    if (limits.type == kLimitTypeInteger) {
        fields.setText(labelValue, valueText(entry.value->shown, NbDeci, nf));
        fields.setTag(labelValue, nf.formatGeneral(entry.value->shown));
    } else {
        fields.setText(labelValue, valueText(entry.value->shownFloat, NbDeci, nf));
        fields.setTag(labelValue, nf.formatGeneral(entry.value->shownFloat));
    }
    replaceWrittenText(textBoxVal, text, "");
    return false;
}

void BindingPass::validateNumberEntry(model::FieldId textBoxVal, double Factor,
                                      const sParLimits& limits) {
    model::FieldModel& fields = parts_.fields;
    const std::string& text = fields.get(textBoxVal).text;
    if (text.empty()) {
        fields.setBackColor(textBoxVal, model::colors::Window);
        return;
    }
    const Validity v = validateEntry(text, Factor, limits, parts_.numberFormat);
    // Unknown leaves the colour unchanged.
    if (v != Validity::Unknown) {
        fields.setBackColor(textBoxVal,
                            v == Validity::Valid ? model::colors::Window : model::colors::Invalid);
    }
}

void BindingPass::logMonitorValue(model::FieldId labelValue) {
    if (log_ == nullptr) {
        return;
    }
    const model::Field& label = parts_.fields.get(labelValue);
    const std::string_view accessible = accessibleName(label.name);
    // For example, label_PAR_M12V has no accessible name and is logged as _label_PAR_M12V; the
    // logged value is the label's tag.
    const std::string column = accessible.empty() ? "_" + label.name : std::string(accessible);
    log_->CSV_SaveMonitorValueToMonitorTable(column, label.tag);
}

void BindingPass::dumpNumberEntry(uint32_t Inst, uint32_t ParID, model::FieldId textBoxVal,
                                  double Factor, const sParLimits& limits) {
    if (dump_ == nullptr) {
        return;
    }
    // Reads the field itself, not a snapshot, and marks a type error without checking whether the
    // entry was retyped.
    const EntryResult entry =
        entryToDevice(parts_.fields.get(textBoxVal).text, Factor, limits, parts_.numberFormat);
    if (entry.error == EntryError::TypeError) {
        parts_.fields.setText(textBoxVal, "Typ Err");
    } else if (entry.value) {
        dump_->CreateFile_zrpar_AddPar(ParID, static_cast<uint8_t>(Inst), entry.value->bits);
    }
}

bool BindingPass::PAR_Combo(PassMode iMode, uint32_t Inst, uint32_t ParID,
                            model::FieldId labelValue, model::FieldId comboBoxValue,
                            int32_t offset) {
    model::FieldModel& fields = parts_.fields;
    switch (iMode) {
    case PassMode::ReadAll:
        bulk_.queueChoice(labelValue, comboBoxValue, Inst, ParID, offset);
        return false;
    case PassMode::WriteEntries: {
        const model::Field& combo = fields.get(comboBoxValue);
        const int k = writtenChoice(comboBoxValue);
        // Index 0 requests nothing and is what the choice returns to after a write; k must name a
        // real item, so three items allow k to be 1 or 2.
        if (k <= 0 || static_cast<size_t>(k) >= combo.items.size()) {
            return false;
        }
        // Item k is sent as offset + k - 1: with offset 0 the first real item sends 0, and with
        // offset 1 it sends 1.
        if (parts_.conn.gbServiceComOK && parts_.commands.PAR_Set(ParID, Inst, offset + k - 1)) {
            return true;
        }
        fields.setText(labelValue, combo.items[static_cast<size_t>(k)]);
        // A choice the operator changed again since the request stays for the next write.
        if (combo.selectedIndex == k) {
            fields.setSelectedIndex(comboBoxValue, 0);
        }
        return false;
    }
    case PassMode::ImportIni:
    case PassMode::ExportIni:
        if (ini_ != nullptr) {
            ini_->IniFile(iMode, kNumberSection, fields.get(labelValue).name, "", labelValue,
                          comboBoxValue);
        }
        return false;
    case PassMode::SettingsDump: {
        const int k = fields.get(comboBoxValue).selectedIndex;
        if (k >= 1 && dump_ != nullptr) {
            dump_->CreateFile_zrpar_AddPar(ParID, static_cast<uint8_t>(Inst),
                                           static_cast<uint32_t>(offset + k - 1));
        }
        return false;
    }
    default:
        return false;
    }
}

bool BindingPass::PAR_String(PassMode iMode, uint32_t Inst, uint32_t ParNR,
                             model::FieldId labelValue, model::FieldId textBoxVal) {
    model::FieldModel& fields = parts_.fields;
    switch (iMode) {
    case PassMode::ReadAll: {
        uint8_t buffer[kTextBufferSize] = {};
        // A true result means the read failed.
        if (parts_.commands.BIG_PAR_Get(ParNR, Inst, buffer)) {
            std::memset(buffer, 0, sizeof buffer); // a failed read shows an empty text
        }
        // The length runs up to the first zero, or over the whole buffer when it holds none.
        const auto* end = static_cast<const uint8_t*>(std::memchr(buffer, 0, sizeof buffer));
        const size_t length = end != nullptr ? static_cast<size_t>(end - buffer) : sizeof buffer;
        fields.setText(labelValue, latin1ToUtf8(std::span(buffer, length)));
        return false;
    }
    case PassMode::WriteEntries: {
        const std::string text = writtenText(textBoxVal);
        if (text.empty()) {
            return false;
        }
        DeviceText bytes = utf8ToLatin1(text);
        const size_t length = bytes.bytes.size();
        // A text beyond the device's buffer is refused like a syntax error, never cut.
        if (bytes.valid && length <= kDisplayTextMaxLength &&
            !check_DisplayString(bytes.bytes, static_cast<int32_t>(length))) {
            // The terminating zero is sent too, so the length given is one more than the text's.
            bytes.bytes.push_back(0);
            if (!parts_.commands.Big_PAR_Set(ParNR, Inst, bytes.bytes.data(),
                                             static_cast<uint32_t>(length + 1))) {
                // A false result from Big_PAR_Set means the text was set, so the display shows it.
                fields.setText(labelValue, text);
            }
        }
        replaceWrittenText(textBoxVal, text, "");
        return false;
    }
    case PassMode::ImportIni:
    case PassMode::ExportIni:
        if (ini_ != nullptr) {
            ini_->IniFile(iMode, kTextSection, fields.get(labelValue).name, "", labelValue,
                          textBoxVal);
        }
        return false;
    case PassMode::Validate: {
        const std::string& text = fields.get(textBoxVal).text;
        if (text.empty()) {
            fields.setBackColor(textBoxVal, model::colors::Window);
            return false;
        }
        // The same refusal rule as a write, so the colour shows whether the write would send the
        // text.
        fields.setBackColor(textBoxVal, displayTextRefused(text) ? model::colors::Invalid
                                                                 : model::colors::Window);
        return false;
    }
    default:
        return false;
    }
}

} // namespace qcx::params
