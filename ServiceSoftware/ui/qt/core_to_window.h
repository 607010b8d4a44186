#pragma once

#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "port/front_end_port.h"

#include <QPointer>
#include <QWidget>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace qcx::ui::qt {

// Shows the message boxes and file dialogs that the core asks for. The core thread waits for
// the answer (its dialog timers, such as the monitor logger's, still fire); the window thread
// shows the dialog without a nested wait of its own, so the window keeps painting and
// mirroring meanwhile.
class CoreToWindow final : public model::CoreToFrontEnd {
public:
    CoreToWindow() = default;
    ~CoreToWindow() override { shutDown(); }

    // Window thread: the window that owns the dialogs. Until then, and after shutDown, every
    // request is answered at once as cancelled.
    void attach(QWidget* window);
    // Before the core starts: the core's port, whose dialog timers go on firing while the core
    // waits for an answer. Without it the core thread simply blocks.
    void waitOn(port::FrontEndPort& port) { loop_ = &port; }
    // The core is gone: nothing is left to wake.
    void forgetLoop() { loop_ = nullptr; }

    // Core thread.
    void messageBox(std::string_view caption, std::string_view text,
                    model::MessageIcon icon) override;
    std::optional<std::string> openFileDialog(const model::FileDialogRequest& request) override;
    std::optional<std::string> saveFileDialog(const model::FileDialogRequest& request) override;
    // Shows the table beside the window and returns at once.
    void showTable(const model::TableReport& table) override;
    // Shows the line in a box beside the window and returns at once.
    void notice(std::string_view text) override;

    // Window thread: closes what is open, answers every waiting request as cancelled and
    // every later one at once. Called when the window closes.
    void shutDown();

private:
    struct Pending {
        bool answered = false;
        std::optional<std::string> answer;
    };
    std::optional<std::string> ask(std::function<QWidget*(std::shared_ptr<Pending>)> show);
    void answer(const std::shared_ptr<Pending>& pending, std::optional<std::string> value);
    std::optional<std::string> fileDialog(const model::FileDialogRequest& request, bool save);
    // Window thread, later: makes the widget `make` builds and shows it beside the window,
    // unless the window has closed by then.
    void showBeside(std::function<QWidget*(QWidget* window)> make);

    QWidget* window_ = nullptr; // guarded by mutex_
    std::mutex mutex_;
    std::condition_variable answered_;
    bool closed_ = false;
    std::vector<QPointer<QWidget>> open_; // window thread only
    port::FrontEndPort* loop_ = nullptr;
};

// Turns a "description|pattern|description|pattern" filter into the window's form.
QString dialogFilter(std::string_view filter);

} // namespace qcx::ui::qt
