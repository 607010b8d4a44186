#pragma once

#include "model/field.h"
#include "model/field_layout.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qcx::model {

// Receives every change of a field. The core calls it on its own thread.
class FieldObserver {
public:
    virtual ~FieldObserver() = default;
    virtual void fieldChanged(FieldId id, const Field& field) = 0;
    // The changes of one piece of work (a service cycle) are complete; a front end may show
    // them together.
    virtual void changesSettled() {}
};

// The window as a model of named fields. The logic reads and writes fields only through it;
// a window or the headless front end mirrors it through the observer.
class FieldModel {
public:
    FieldModel(); // every field of the window's layout in its start state
    // The fields of `layout` in their start state.
    explicit FieldModel(std::span<const FieldDeclaration> layout);

    // Resolves a name; an unknown name is a programming error and throws std::out_of_range.
    FieldId id(std::string_view name) const;
    bool contains(std::string_view name) const;
    size_t size() const { return fields_.size(); }

    const Field& get(FieldId id) const { return fields_.at(id); }
    const Field& get(std::string_view name) const { return fields_.at(id(name)); }

    const std::string& text(std::string_view name) const { return get(name).text; }
    bool checked(std::string_view name) const { return get(name).checked; }
    bool enabled(std::string_view name) const { return get(name).enabled; }

    void setText(FieldId id, std::string_view text);
    void setTag(FieldId id, std::string_view tag);
    void setEnabled(FieldId id, bool on);
    void setVisible(FieldId id, bool on);
    void setChecked(FieldId id, bool on);
    void setBackColor(FieldId id, Color c);
    void setItems(FieldId id, std::vector<std::string> items);
    void setSelectedIndex(FieldId id, int index);
    void setProgress(FieldId id, int value);
    void setProgressMaximum(FieldId id, int maximum);
    void setProgressMarquee(FieldId id, bool marquee);
    // Appends text to a multi-line field.
    void appendText(FieldId id, std::string_view text);
    void setHint(FieldId id, std::string_view hint);

    // Whether the device's readings are live. While they are, every text written to a device
    // value is a fresh reading; when they stop, every value read before is marked stale until
    // its next reading.
    void setDeviceLive(bool live);
    // The local time of day readings are taken at from now on ("14:02:31").
    void setReadingTime(std::string_view now) { now_.assign(now); }
    bool deviceLive() const { return live_; }

    void setText(std::string_view name, std::string_view t) { setText(id(name), t); }
    void setTag(std::string_view name, std::string_view t) { setTag(id(name), t); }
    void setEnabled(std::string_view name, bool on) { setEnabled(id(name), on); }
    void setVisible(std::string_view name, bool on) { setVisible(id(name), on); }
    void setChecked(std::string_view name, bool on) { setChecked(id(name), on); }
    void setBackColor(std::string_view name, Color c) { setBackColor(id(name), c); }
    void setSelectedIndex(std::string_view name, int i) { setSelectedIndex(id(name), i); }

    void setObserver(FieldObserver* observer) { observer_ = observer; }
    // Tells the observer that the changes made so far belong together.
    void settle() {
        if (observer_ != nullptr) {
            observer_->changesSettled();
        }
    }

private:
    void changed(FieldId id);
    // Sets one property of a field and tells the observer, unless it holds the value already.
    template <typename T, typename V> void assign(FieldId id, T Field::*property, const V& value) {
        Field& f = fields_.at(id);
        if (f.*property != value) {
            f.*property = value;
            changed(id);
        }
    }

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void noteReading(FieldId id);

    std::vector<Field> fields_;
    std::vector<std::string> readAt_; // per field: time of its last reading; empty when none
    bool live_ = false;
    std::string now_;
    std::unordered_map<std::string, FieldId, NameHash, std::equal_to<>> index_;
    FieldObserver* observer_ = nullptr;
};

} // namespace qcx::model
