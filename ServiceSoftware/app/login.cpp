/*
 * Reveals the service part of the window once the right pass word is entered. On a match, the
 * service tab pages are appended to the main tab control, skipping any already listed, and the
 * groups hidden at start are shown. The login level is set, and the entry and button are disabled
 * so the login cannot run twice.
 */
#include "app/login.h"

#include <algorithm>

namespace qcx::app {

// Every id is looked up by name once, here; the field model must already hold all these names.
Login::Login(model::FieldModel& fields, std::string passWord)
    : fields_(fields), passWord_(std::move(passWord)), entry_(fields.id("textBox_login")),
      button_(fields.id("button_login")),
      mainTabs_(fields.id("tabControl1")), servicePages_{fields.id("tabPage_ZR"),
                                                         fields.id("tabPage_Control"),
                                                         fields.id("tabPage_Debug")},
      hiddenGroups_{fields.id("groupBoxPowerStagePhaseMonitoring"),
                    fields.id("groupBoxPowerStageTemperatureMonitoring"),
                    fields.id("groupBoxLaserDiodeCharacteristics"),
                    fields.id("groupBox_SystemDebugValues")} {}

void Login::button_login_Click() {
    // Once logged in, the comparison is skipped, so any later press only empties the entry.
    if (!LoginLevelZR_ && fields_.get(entry_).text == passWord_) {
        // Works on a copy of the items so a page already listed is not added twice, and the
        // control gets a single setItems.
        std::vector<std::string> pages = fields_.get(mainTabs_).items;
        for (model::FieldId page : servicePages_) {
            const std::string& name = fields_.get(page).name;
            if (std::find(pages.begin(), pages.end(), name) == pages.end()) {
                pages.push_back(name);
            }
        }
        fields_.setItems(mainTabs_, std::move(pages));
        for (model::FieldId group : hiddenGroups_) {
            fields_.setVisible(group, true);
        }
        LoginLevelZR_ = true;
        fields_.setEnabled(button_, false);
        fields_.setEnabled(entry_, false);
    }
    fields_.setText(entry_, "");
}

} // namespace qcx::app
