#pragma once

#include "ui/qt/field_widgets.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QGridLayout;

namespace qcx::ui::qt {

// Lays out the field widgets in their holders as the layout data says: pages in columns,
// groups as grids with each field in its cell, its row caption left of it, and the declared
// "Actual" and "New" headings.
class PageBuilder {
public:
    // Creates every field's widget into `views` (indexed by field id).
    PageBuilder(const std::vector<model::Field>& fields, std::vector<FieldView>& views);

    std::optional<model::FieldId> find(std::string_view name) const;
    const std::vector<model::FieldId>& children(model::FieldId holder) const;
    // The fields at the top level of the window, outside every holder.
    const std::vector<model::FieldId>& topLevel() const { return topLevel_; }

    // Lays out what a tab page holds; inner tab controls get their pages laid out too.
    void fillPage(model::FieldId page);

private:
    bool isNote(model::FieldId id) const;
    void fillGroup(model::FieldId group);
    void fillWholeRow(QGridLayout& grid, const std::vector<model::FieldId>& kids, int row);
    void fillTabControl(model::FieldId tabs);
    QWidget* widget(model::FieldId id) const { return views_[id].widget; }

    const std::vector<model::Field>& fields_;
    std::vector<FieldView>& views_;
    std::unordered_map<std::string, model::FieldId> ids_;
    std::vector<std::vector<model::FieldId>> children_;
    std::vector<model::FieldId> topLevel_;
    std::unordered_set<std::string> columnStarts_;
};

} // namespace qcx::ui::qt
