#pragma once

#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "platform/clock.h"
#include "ui/headless/console_host.h"

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace qcx::ui {

// The front end without a window: each change of the status line prints one line with the
// local time to standard output; message boxes print "caption: text" to standard error and
// count as answered; a file dialog returns the path the console gave for it, else it counts as
// cancelled. While a console command holds them, message boxes go to its answer instead. With
// debugToStderr the debug lines are copied to standard error too.
class HeadlessFrontend final : public model::CoreToFrontEnd,
                               public model::FieldObserver,
                               public ConsoleHost {
public:
    HeadlessFrontend(const platform::Clock& clock, bool debugToStderr, std::FILE* out = stdout,
                     std::FILE* err = stderr);
    // Also prints the output monitoring values (actual current and voltage) once per service
    // cycle in which they changed.
    void setMonitorOutput(bool on) { monitorOutput_ = on; }
    // Where the service manager is told the program's state ("READY=1", "STATUS=..."): each
    // status line goes there too, and readiness once the remote interface listens.
    void setServiceNotifier(std::function<void(const std::string&)> notify) {
        notify_ = std::move(notify);
    }
    // Starts mirroring a field model; call before the model changes.
    void attach(model::FieldModel& fields);

    void messageBox(std::string_view caption, std::string_view text,
                    model::MessageIcon icon) override;
    std::optional<std::string> openFileDialog(const model::FileDialogRequest&) override {
        return dialogAnswer_;
    }
    std::optional<std::string> saveFileDialog(const model::FileDialogRequest&) override {
        return dialogAnswer_;
    }
    // ConsoleHost; core thread only.
    void answerDialogs(std::optional<std::string> path) override {
        dialogAnswer_ = std::move(path);
    }
    void holdMessages(std::function<bool()> belongs) override;
    std::vector<HeldMessage> releaseMessages() override;
    // Prints the line with the local time to standard output.
    void notice(std::string_view text) override;
    // Prints the table to standard output.
    void showTable(const model::TableReport& table) override;
    // Prints the reason with the local time to standard error.
    void connectionProblem(std::string_view reason) override;
    // Prints "Remote interface: listening on WHERE" and reports the program ready.
    void remoteInterfaceListening(std::string_view where) override;
    void fieldChanged(model::FieldId id, const model::Field& field) override;
    void changesSettled() override;

private:
    const platform::Clock& clock_;
    bool debugToStderr_;
    std::FILE* out_;
    std::FILE* err_;
    model::FieldId status_ = 0;
    model::FieldId debug_ = 0;
    bool attached_ = false;
    bool monitorOutput_ = false;
    model::FieldId current_ = 0;
    model::FieldId voltage_ = 0;
    std::string currentText_;
    std::string voltageText_;
    bool monitorChanged_ = false;
    size_t debugPrinted_ = 0;
    std::optional<std::string> dialogAnswer_;
    bool holding_ = false;
    std::function<bool()> belongs_;
    std::vector<HeldMessage> held_;
    std::function<void(const std::string&)> notify_;
    std::mutex mutex_;
};

} // namespace qcx::ui
