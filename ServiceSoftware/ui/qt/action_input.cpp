/*
 * Turns each operator action into a closure posted to the core through the port with a task
 * weight, so no action runs on the window's thread. Field edits go through edit, which tells the
 * mirror after the action so the window shows the core's value again, and then settles the fields;
 * presses and support bundles leave the mirror alone.
 */
#include "ui/qt/action_input.h"

namespace qcx::ui::qt {

using port::TaskWeight;

ActionInput::ActionInput(port::FrontEndPort& port, FieldMirror& mirror)
    : port_(port), mirror_(mirror), login_(port.fields().id("button_login")) {}

void ActionInput::pressButton(model::FieldId button) {
    // Only the login button is posted with View weight; every other press takes Any.
    port_.postInput(button == login_ ? TaskWeight::View : TaskWeight::Any, [this, button] {
        (void)port_.actions().press(button); // a refused press changes nothing
        port_.fields().settle();
    });
}

void ActionInput::saveSupportBundle(std::string path,
                                    std::function<void(std::optional<std::string>)> done) {
    port_.postInput(TaskWeight::Any, [this, path = std::move(path), done = std::move(done)] {
        // done is called on the core thread with whatever the action layer returns.
        done(port_.actions().saveSupportBundle(path));
    });
}

void ActionInput::edit(model::FieldId id, TaskWeight weight,
                       std::function<void(port::OperatorActions&)> action) {
    port_.postInput(weight, [this, id, action = std::move(action)] {
        action(port_.actions());
        mirror_.inputApplied(id);
        port_.fields().settle();
    });
}

void ActionInput::typeText(model::FieldId entry, std::string text) {
    edit(entry, TaskWeight::Edit,
         [entry, text = std::move(text)](port::OperatorActions& a) { a.type(entry, text); });
}

void ActionInput::chooseItem(model::FieldId choice, int index) {
    edit(choice, TaskWeight::Edit,
         [choice, index](port::OperatorActions& a) { a.choose(choice, index); });
}

void ActionInput::switchCheckBox(model::FieldId checkBox, bool checked) {
    edit(checkBox, TaskWeight::Edit,
         [checkBox, checked](port::OperatorActions& a) { a.check(checkBox, checked); });
}

// Switching a page uses View weight, unlike the other edits, which use Edit.
void ActionInput::selectPage(model::FieldId tabControl, int index) {
    edit(tabControl, TaskWeight::View,
         [tabControl, index](port::OperatorActions& a) { a.choose(tabControl, index); });
}

bool ActionInput::stopCore(std::function<void()> whenWritten) {
    // When the port refuses to stop, nothing is posted and the caller learns it from false.
    if (!port_.requestStop()) {
        return false;
    }
    // A task runs after the cycle that holds the write: the write is through by then.
    port_.post(std::move(whenWritten));
    return true;
}

void ActionInput::stopCoreNow() {
    port_.requestStopNow();
}

} // namespace qcx::ui::qt
