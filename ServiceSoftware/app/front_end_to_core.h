#pragma once

#include "app/core_buttons.h"
#include "files/ini_config.h"
#include "model/field_model.h"
#include "params/binding_pass.h"
#include "port/operator_actions.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::app {

// The operator actions of every front end, carried out on the core's fields and its buttons:
// an action the operator could not take in the window (on a hidden, unshown or disabled
// field, or of the wrong kind) changes nothing and says why.
class FrontEndToCore final : public port::OperatorActions {
public:
    FrontEndToCore(model::FieldModel& fields, CoreButtons& buttons, params::BindingPass& binding,
                   files::IniConfig& ini)
        : fields_(fields), buttons_(buttons), binding_(binding), ini_(ini) {}

    Result type(model::FieldId entry, std::string_view text) override;
    Result enter(model::FieldId entry, std::string_view text, std::string& why) override;
    Result choose(model::FieldId field, int index) override;
    Result check(model::FieldId box, bool on) override;
    Result press(model::FieldId button) override;
    Work work(model::FieldId button) override { return buttons_.work(button); }
    bool busyWith(model::FieldId button) const override { return buttons_.busyWith(button); }
    std::string dropReason(model::FieldId button) const override {
        return buttons_.dropReason(button);
    }
    bool reachable(model::FieldId field) const override;
    FileComparison compareWithFile(std::string_view path) override;
    std::optional<std::string> saveSupportBundle(std::string_view path) override {
        return supportBundle_ ? supportBundle_(std::string(path))
                              : std::optional<std::string>("no support bundle");
    }
    using SupportBundle = std::function<std::optional<std::string>(const std::string&)>;
    // Set once by the program: what writes the bundle.
    void setSupportBundle(SupportBundle write) { supportBundle_ = std::move(write); }

private:
    Result usable(model::FieldId field) const;
    Result typable(model::FieldId entry) const;

    model::FieldModel& fields_;
    CoreButtons& buttons_;
    params::BindingPass& binding_;
    files::IniConfig& ini_;
    SupportBundle supportBundle_;
};

} // namespace qcx::app
