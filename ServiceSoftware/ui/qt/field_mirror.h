#pragma once

#include "model/core_to_front_end.h"
#include "model/field_model.h"

#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qcx::ui::qt {

// Carries field changes from the core thread to the window thread. The core reports every
// change; the mirror keeps only the latest state of each field until the window takes the
// batch, so a window that falls behind applies one change per field, never a backlog.
class FieldMirror final : public model::FieldObserver {
public:
    struct Change {
        model::FieldId id;
        model::Field field;
        bool hasState;     // false when the entry only acknowledges operator inputs
        int inputsApplied; // operator inputs to this field that the core applied meanwhile
    };

    // `wake` runs on the core thread when a batch gets its first entry, and once more when the
    // core says the batch's changes belong together (settled); it must only schedule work on
    // the window thread. After setWake returns, the previous one is never called again.
    void setWake(std::function<void()> wake);
    // Whether the core has settled the changes waiting now: a cycle is complete.
    bool settled();

    // Core thread: starts mirroring and returns every field's present state.
    std::vector<model::Field> attach(model::FieldModel& fields);
    // Core thread: an operator input to `id` has been applied to the model.
    void inputApplied(model::FieldId id);

    void fieldChanged(model::FieldId id, const model::Field& field) override;
    void changesSettled() override;

    // Window thread: the changes since the last call, in the order fields first changed.
    std::vector<Change> take();

private:
    size_t slotLocked(model::FieldId id);
    void wakeLocked();

    std::function<void()> wake_;
    std::mutex mutex_;
    std::vector<Change> batch_;
    std::unordered_map<model::FieldId, size_t> slots_; // field id -> index in batch_
    bool wakeSent_ = false;
    bool settled_ = false;
};

} // namespace qcx::ui::qt
