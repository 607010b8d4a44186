#pragma once

#include "port/front_end_port.h"
#include "ui/qt/field_mirror.h"
#include "ui/qt/window_to_core.h"

namespace qcx::ui::qt {

// Hands the operator's actions to the core's action layer as queued tasks, and tells the
// mirror when an edit has been applied, so that the window shows the core's state again.
class ActionInput final : public WindowToCore {
public:
    // Before the core starts: resolves the fields it treats apart.
    ActionInput(port::FrontEndPort& port, FieldMirror& mirror);

    void pressButton(model::FieldId button) override;
    void typeText(model::FieldId entry, std::string text) override;
    void chooseItem(model::FieldId choice, int index) override;
    void switchCheckBox(model::FieldId checkBox, bool checked) override;
    void selectPage(model::FieldId tabControl, int index) override;
    void saveSupportBundle(std::string path,
                           std::function<void(std::optional<std::string>)> done) override;
    bool stopCore(std::function<void()> whenWritten) override;
    void stopCoreNow() override;

private:
    // Runs an edit of `id` on the core thread; whatever the action layer answers, the edit has
    // been dealt with.
    void edit(model::FieldId id, port::TaskWeight weight,
              std::function<void(port::OperatorActions&)> action);

    port::FrontEndPort& port_;
    FieldMirror& mirror_;
    model::FieldId login_; // the login needs no device: it changes only pages and groups
};

} // namespace qcx::ui::qt
