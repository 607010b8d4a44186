#pragma once

#include "app/core_buttons.h"
#include "files/ini_config.h"
#include "model/field_model.h"
#include "params/binding_pass.h"
#include "port/operator_actions.h"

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

private:
    Result usable(model::FieldId field) const;
    Result typable(model::FieldId entry) const;

    model::FieldModel& fields_;
    CoreButtons& buttons_;
    params::BindingPass& binding_;
    files::IniConfig& ini_;
};

} // namespace qcx::app
