/*
 * Gathers the core thread's field reports into one batch for the window thread, all under one
 * mutex. Each field holds a single entry, found through slots_, that is overwritten by later
 * states and counts applied inputs. The first entry of a batch calls the wake once, and settling
 * calls it once more. take hands over the batch and clears the index and both flags, so the next
 * change wakes the window again.
 */
#include "ui/qt/field_mirror.h"

namespace qcx::ui::qt {

std::vector<model::Field> FieldMirror::attach(model::FieldModel& fields) {
    std::vector<model::Field> snapshot;
    snapshot.reserve(fields.size());
    for (model::FieldId id = 0; id < fields.size(); ++id) {
        snapshot.push_back(fields.get(id));
    }
    fields.setObserver(this);
    return snapshot;
}

void FieldMirror::setWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
    // A new wake has not been called yet, so a batch already waiting (changes made before the
    // window hooked in) wakes it at once.
    wakeSent_ = false;
    if (!batch_.empty()) {
        wakeLocked();
    }
}

size_t FieldMirror::slotLocked(model::FieldId id) {
    // A new id gets the index its entry is about to take; a repeat id gets its old one, so three
    // changes to field 5 leave one entry.
    auto [it, fresh] = slots_.try_emplace(id, batch_.size());
    if (fresh) {
        batch_.push_back(Change{id, {}, false, 0});
    }
    return it->second;
}

// Under the lock, so that a wake being replaced is never called afterwards.
void FieldMirror::wakeLocked() {
    if (!wakeSent_ && wake_) {
        wakeSent_ = true;
        wake_();
    }
}

void FieldMirror::fieldChanged(model::FieldId id, const model::Field& field) {
    std::lock_guard lock(mutex_);
    Change& change = batch_[slotLocked(id)];
    change.field = field;
    change.hasState = true;
    wakeLocked();
}

void FieldMirror::inputApplied(model::FieldId id) {
    std::lock_guard lock(mutex_);
    // An entry made here alone keeps hasState false, so the window only lowers that field's
    // pending count.
    ++batch_[slotLocked(id)].inputsApplied;
    wakeLocked();
}

void FieldMirror::changesSettled() {
    std::lock_guard lock(mutex_);
    if (batch_.empty() || settled_) {
        return;
    }
    settled_ = true;
    // This ignores wakeSent_: a batch already woken for its first entry is woken a second time,
    // once, when it settles.
    if (wake_) {
        wake_();
    }
}

bool FieldMirror::settled() {
    std::lock_guard lock(mutex_);
    return settled_;
}

std::vector<FieldMirror::Change> FieldMirror::take() {
    std::lock_guard lock(mutex_);
    std::vector<Change> out;
    out.swap(batch_);
    slots_.clear();
    wakeSent_ = false;
    settled_ = false;
    return out;
}

} // namespace qcx::ui::qt
