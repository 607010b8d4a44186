#pragma once

#include "model/core_to_front_end.h"
#include "model/field_model.h"

#include <functional>
#include <optional>
#include <string>

namespace qcx::ui::qt {

// What the operator does in the window, by field id. Every call only queues the action for
// the core thread and returns at once; the window never waits for the core.
class WindowToCore {
public:
    virtual ~WindowToCore() = default;
    virtual void pressButton(model::FieldId button) = 0;
    virtual void typeText(model::FieldId entry, std::string text) = 0;
    virtual void chooseItem(model::FieldId choice, int index) = 0;
    virtual void switchCheckBox(model::FieldId checkBox, bool checked) = 0;
    virtual void selectPage(model::FieldId tabControl, int index) = 0;
    // Writes the support bundle at `path`; `done` runs on the core thread with the reason
    // when it could not be written.
    virtual void saveSupportBundle(std::string path,
                                   std::function<void(std::optional<std::string>)> done) = 0;

    // The window closes: the core stops its work after the device exchange in flight, but
    // finishes a write of the device's configuration under way. True when there is one; then
    // `whenWritten` runs, on the core thread, once it is through.
    virtual bool stopCore(std::function<void()> whenWritten) = 0;
    // The window closes without waiting: a write under way is cut as well.
    virtual void stopCoreNow() = 0;
};

} // namespace qcx::ui::qt
