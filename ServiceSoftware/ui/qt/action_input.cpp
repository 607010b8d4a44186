#include "ui/qt/action_input.h"

namespace qcx::ui::qt {

void ActionInput::pressButton(model::FieldId button) {
    port_.post([this, button] {
        (void)port_.actions().press(button); // a refused press changes nothing
        port_.fields().settle();
    });
}

void ActionInput::edit(model::FieldId id, std::function<void(app::OperatorActions&)> action) {
    port_.post([this, id, action = std::move(action)] {
        action(port_.actions());
        mirror_.inputApplied(id);
        port_.fields().settle();
    });
}

void ActionInput::typeText(model::FieldId entry, std::string text) {
    edit(entry, [entry, text = std::move(text)](app::OperatorActions& a) { a.type(entry, text); });
}

void ActionInput::chooseItem(model::FieldId choice, int index) {
    edit(choice, [choice, index](app::OperatorActions& a) { a.choose(choice, index); });
}

void ActionInput::switchCheckBox(model::FieldId checkBox, bool checked) {
    edit(checkBox, [checkBox, checked](app::OperatorActions& a) { a.check(checkBox, checked); });
}

void ActionInput::selectPage(model::FieldId tabControl, int index) {
    edit(tabControl, [tabControl, index](app::OperatorActions& a) { a.choose(tabControl, index); });
}

} // namespace qcx::ui::qt
