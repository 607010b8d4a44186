#pragma once

#include "files/private_profile.h"
#include "files/profile_file.h"
#include "link/link_host.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "params/binding_pass.h"
#include "params/row_receivers.h"
#include "platform/number_format.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::files {

struct IniComparison;
enum class ImportVerdict;

enum class IniOutcome {
    Done,
    PathRefused,           // the path does not fit the INI path
    FileDoesNotExist,      // import: no file at the path
    DirectoryDoesNotExist, // export: the folder of the path is missing
    ReadFailed,            // the file exists but cannot be read
    WriteFailed,           // the export could not be stored; the old file is unchanged
};

struct IniResult {
    IniOutcome outcome = IniOutcome::Done;
    std::string message; // what went wrong, for the operator or a remote client
    // A pass that ran but did something the operator may not expect, such as an import that
    // found none of its entries; empty otherwise.
    std::string warning{};
    bool ok() const { return outcome == IniOutcome::Done; }
};

// Configuration files: export of the display fields into an INI file and import of such a file
// into the entry and choice fields, as two passes over the binding table. A pass reads the file
// once and an export replaces it once, as a whole, when the pass has ended.
class IniConfig final : public params::IniRowHandler {
public:
    // Runs `binding`'s import and export passes; the binding pass hands it their rows.
    IniConfig(model::FieldModel& fields, model::CoreToFrontEnd& toFrontEnd,
              params::BindingPass& binding, const platform::NumberFormat& numberFormat,
              link::CommReporter& debug);

    // The operator's actions: a file dialog, then the pass. An import that finds none of its
    // entries in a file with text warns the operator.
    void ImportIniConfig();
    void ExportIniConfig();

    // The same passes for a path without a dialog (the remote interface). A relative path is
    // taken from the working directory. A refused path, a missing file or a missing folder
    // changes nothing; ReadFailed and WriteFailed come after the INI path was set, and a failed
    // export leaves the old file as it was. An import that finds none of its entries in a file
    // with text is Done with a warning.
    IniResult importConfigFile(std::string_view path);
    IniResult exportConfigFile(std::string_view path);

    // The operator's comparison: the open dialog of an import, then the settings whose value in
    // the chosen file differs from the device's, shown as a table.
    void CompareIniConfig();
    // Holds the file at `path` against the device's values, as shown in the "Actual" column,
    // and tells for each difference what an import would do, by running the import's own pass
    // without letting it change a field. Changes nothing: no field, no file, not the INI path.
    IniComparison compareConfigFile(std::string_view path);

    // Rows of the binding pass (modes 5 and 6).
    void IniFile(params::PassMode Mode, std::string_view Group, std::string_view KeyName,
                 std::string_view Default, model::FieldId ValRead,
                 std::optional<model::FieldId> ValSave) override;
    bool IsSerialNumberEqual() override;
    // One value of the file at the INI path: the value, the default for a missing key or file,
    // "ERROR" when that is empty.
    std::string ReadIniFile(std::string_view Group, std::string_view KeyName,
                            std::string_view Default);

    // The file of the next pass. A path that does not fit is refused with the reason.
    const std::string& iniPath() const { return ini_path; }
    std::optional<std::string> setIniPath(std::string_view path);

    // Lets tests make the replacement of the file fail or stop at a chosen step.
    void setReplaceHook(ReplaceHook hook) { replaceHook_ = std::move(hook); }

private:
    IniResult runImport();
    IniResult runExport();
    std::optional<std::string> fileValue(std::string_view Group, std::string_view KeyName);
    void importEntry(std::string_view Group, std::string_view KeyName, std::string_view Default,
                     model::FieldId ValSave);
    void exportEntry(std::string_view Group, std::string_view KeyName, model::FieldId ValRead,
                     std::optional<model::FieldId> ValSave);

    // What the passes of a comparison saw, in place of what they would have changed.
    struct ComparedRow {
        std::string group;
        std::string key;
        model::FieldId display;
        bool hasEntry;  // an entry or choice field takes an import
        bool numberRow; // neither a choice nor a text
    };
    struct CompareRecord {
        std::vector<ComparedRow> rows;                // export pass: every row, in table order
        std::map<std::string, ImportVerdict> imports; // import pass: the entries it reached
    };
    bool sameValue(const ComparedRow& row, std::string_view inFile) const;

    model::FieldModel& fields_;
    model::CoreToFrontEnd& toFrontEnd_;
    params::BindingPass& binding_;
    const platform::NumberFormat& numberFormat_;
    link::CommReporter& debug_;
    model::FieldId serialNumber_; // the connected device's serial number
    std::string ini_path;
    // The file as read at the start of a pass; an export pass changes it and stores it at the end.
    std::optional<PrivateProfile> passFile_;
    bool passFoundEntry_ = false; // the import pass found at least one of the entries it reads
    CompareRecord* comparing_ = nullptr; // set while the passes only record for a comparison
    ReplaceHook replaceHook_;
};

} // namespace qcx::files
