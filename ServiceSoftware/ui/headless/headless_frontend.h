#pragma once

#include "platform/clock.h"
#include "ui/fields/field_model.h"
#include "ui/fields/operator_interface.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace qcx::ui {

// The front end without a window: each change of the status line prints one line with the
// local time to standard output; message boxes print "caption: text" to standard error and
// count as answered; there are no file dialogs. With debugToStderr the debug lines are copied
// to standard error too.
class HeadlessFrontend final : public OperatorInterface, public FieldObserver {
public:
    HeadlessFrontend(const platform::Clock& clock, bool debugToStderr, std::FILE* out = stdout,
                     std::FILE* err = stderr);
    // Also prints the output monitoring values (actual current and voltage) once per service
    // cycle in which they changed.
    void setMonitorOutput(bool on) { monitorOutput_ = on; }
    // Starts mirroring a field model; call before the model changes.
    void attach(FieldModel& fields);

    void messageBox(std::string_view caption, std::string_view text, MessageIcon icon) override;
    std::optional<std::string> openFileDialog(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFileDialog(const FileDialogRequest&) override {
        return std::nullopt;
    }
    void fieldChanged(FieldId id, const Field& field) override;
    void changesSettled() override;

private:
    const platform::Clock& clock_;
    bool debugToStderr_;
    std::FILE* out_;
    std::FILE* err_;
    FieldId status_ = 0;
    FieldId debug_ = 0;
    bool attached_ = false;
    bool monitorOutput_ = false;
    FieldId current_ = 0;
    FieldId voltage_ = 0;
    std::string currentText_;
    std::string voltageText_;
    bool monitorChanged_ = false;
    size_t debugPrinted_ = 0;
    std::mutex mutex_;
};

} // namespace qcx::ui
