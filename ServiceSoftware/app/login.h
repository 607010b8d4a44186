#pragma once

#include "model/field_model.h"

#include <array>
#include <string>

namespace qcx::app {

// The login that reveals the service pages ("ZR", "Control", "Debug") and the groups hidden at
// start. It succeeds once per run; there is no logout.
class Login {
public:
    Login(model::FieldModel& fields, std::string passWord);

    // Compares the login entry with the pass word (exact, whole text); on a match appends the
    // service pages, shows the hidden groups and disables the login controls. The entry is
    // emptied in every case; a wrong pass word gives no message.
    void button_login_Click();

    bool LoginLevelZR() const { return LoginLevelZR_; }
    // The pass word of the operator's settings (see OperatorSettings).
    void setPassWord(std::string passWord) { passWord_ = std::move(passWord); }

private:
    model::FieldModel& fields_;
    std::string passWord_;
    model::FieldId entry_;
    model::FieldId button_;
    model::FieldId mainTabs_;
    std::array<model::FieldId, 3> servicePages_;
    std::array<model::FieldId, 4> hiddenGroups_;
    bool LoginLevelZR_ = false;
};

} // namespace qcx::app
